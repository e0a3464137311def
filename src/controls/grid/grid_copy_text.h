// The text of the grid's copy layouts (GridCopyFormat): separated values, fixed-width columns,
// the column names, single-quoted value lists and a WHERE condition that selects the copied
// rows. One writer serves the size pass and the fill pass, so the two cannot disagree.
// Used by CGridCtrl's copy commands. Reads the data: UI thread (or the data's owning thread).
#pragma once

#include "platform/base/win_types.h"

#include <cstddef>
#include <string_view>

class CGridData;

// GridCopyFormat
inline constexpr int GCF_CSV = 1;
inline constexpr int GCF_TAB = 2;
inline constexpr int GCF_CSV_HEADER = 3;
inline constexpr int GCF_TAB_HEADER = 4;
inline constexpr int GCF_FIXED = 5;
inline constexpr int GCF_FIXED_HEADER = 6;
inline constexpr int GCF_NAMES = 7;
inline constexpr int GCF_QUOTED_LIST = 8;
inline constexpr int GCF_WHERE = 9;
inline constexpr int GCF_QUOTED_LIST5 = 10;

// Copy flags, read by GCF_WHERE only: double-quote every name; write CR and LF inside values as
// string concatenations with chr().
inline constexpr int GCF_FLAG_QUOTE_NAMES = 1;
inline constexpr int GCF_FLAG_CHR_LINE_BREAKS = 2;

// Where a layout's text goes: only counted (no buffer), or stored as little-endian UTF-16 units
// into a buffer of a fixed number of units, never past its end. The buffer is the caller's.
class CCopyTextSink {
public:
    CCopyTextSink() = default;
    CCopyTextSink(char* buffer, size_t units) : m_buffer(buffer), m_capacity(units) {}
    // Writes the units themselves, in the machine's order.
    CCopyTextSink(WCHAR* units, size_t capacity) : m_units(units), m_capacity(capacity) {}

    void Put(WCHAR unit) { Put(std::u16string_view(&unit, 1)); }
    void Put(std::u16string_view text);
    // Units written or counted so far.
    size_t Length() const { return m_length; }
    // A store went past the buffer (what did not fit was dropped).
    bool Overflowed() const { return m_overflowed; }

private:
    char* m_buffer = nullptr;
    WCHAR* m_units = nullptr;
    size_t m_capacity = 0;
    size_t m_length = 0;
    bool m_overflowed = false;
};

// The value writers of the layouts.
void CopyWriteDoubleQuoted(CCopyTextSink& out, std::u16string_view value);
void CopyWriteSingleQuoted(CCopyTextSink& out, std::u16string_view value);
// Double-quoted when the value starts with a double quote or holds a tab or a line break.
void CopyWriteQuotedIfNeeded(CCopyTextSink& out, std::u16string_view value);
void CopyWritePlain(CCopyTextSink& out, std::u16string_view value);
// The value in exactly width display columns (wide characters take two), cut so that at least
// one blank follows; a surrogate pair is never split. Nothing for a width of 0 or less.
void CopyWritePadded(CCopyTextSink& out, std::u16string_view value, int width);

struct GridCopyLayout {
    int format = GCF_TAB;
    int flags = 0;
    // GS_QUOTEIFNEEDED: the TAB and names layouts quote only where needed.
    bool quoteIfNeeded = false;
    // GS_TRANSPOSED: the grid's rows are the fields of the data.
    bool transposed = false;
};

struct GridCopyRange {
    int firstRow;
    int lastRow;
    int firstCol;
    int lastCol;
};

// TRUE for a format that is a layout and a range of cells of the table (first not after last).
BOOL IsGridCopyRequestValid(CGridData* data, int format, const GridCopyRange& range);
// Writes the text of the range in the layout, without a terminator; FALSE (nothing written)
// when the request is not valid.
BOOL WriteGridCopyText(CGridData* data, const GridCopyLayout& layout, const GridCopyRange& range,
                       CCopyTextSink& out);
