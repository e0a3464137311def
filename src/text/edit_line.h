// The row record of the text model (`CEditLine`) and its text-buffer primitives. Row texts live
// in the text pool g_mem_pool; a row that never held characters points at one shared empty
// string. Records come from g_EditLinePool and belong to the text model's row array.
// Threads: a row belongs to one text model and is used by that model's thread only.
#pragma once

#include "platform/base/win_types.h"
#include "text/fixed_block_pool.h"

inline constexpr int LINE_IN_COMMENT = 1;
inline constexpr int LINE_IN_TAG = 4;
inline constexpr int LINE_DIRTY = 8;
inline constexpr int LINE_BOOKMARK = 0x10;
// The row's text is a slice of its text model's load blocks (CTextBlocks), not a g_mem_pool
// buffer: edited in place, moved into the pool when it must grow, never freed on its own. It
// belongs to the record, not to the row's other state, so it stays when flags are copied.
inline constexpr int LINE_BLOCK_TEXT = 0x20;
// The breakpoint mark the editor toggles on a row; nothing else reads it.
inline constexpr int LINE_BREAKPOINT = 0x40;

inline constexpr int kRowWidthUnmeasured = -1;

// A shrinking row gives its buffer back only when more than this would stay spare.
inline constexpr int kLineSpareBytes = 128;

// The capacities of both buffers are read from the pool's block headers rather than stored,
// which keeps a million rows small.
struct CEditLine {
    WCHAR* m_text;    // NUL-terminated; may hold NULs inside: m_len1 counts
    int m_len1;       // UTF-16 units including the terminator
    int m_width;      // pixel width of the whole row, kept by the display layer;
                      // kRowWidthUnmeasured until it measures the row
    int m_flags;      // LINE_*
    int m_changeMark; // undo step id of the last change since unmodified; -1 = none
    // Kept by the display layer, from g_mem_pool (null = none): the number of display rows
    // after the first under the last wrapping, then the start offset of each of them.
    int* m_wrapOffsets;

    // A fresh empty row from g_EditLinePool; null when out of memory.
    static CEditLine* Create();
    // Rows for loading: n records at once (null entries when out of memory), each made a row
    // on `units` (NUL-terminated, `length` units before the NUL) of a load block.
    static int CreateMany(CEditLine** rows, int n);
    void SetBlockText(WCHAR* units, int length);
    // Frees the buffers and returns the record to the pool.
    static void Destroy(CEditLine* line);

    int GetLength() const { return m_len1 - 1; }
    bool OwnsBuffer() const;
    // Usable bytes of the text buffer (0 for the shared empty string).
    int GetCapacity() const;
    int GetWrapCapacity() const;

    // 0, or 1 when the buffer cannot grow (the row is then unchanged).
    int InsertChars(int index, const WCHAR* units, int n);
    void DeleteChars(int index, int n);
    BOOL IsLeadSurrogateAt(int index) const;
    // Grows the buffer by InsertChars' rule so that it holds `units` units and the terminator;
    // the text stays as it is. 0, or 1 when out of memory.
    int Reserve(long long units);
    // Gives the buffer back to the pool when more than kLineSpareBytes are spare.
    void ShrinkIfSpare();

private:
    int GrowTo(long long bytes);
};

inline constexpr int kEditLinesPerChunk = 256;
extern CFixedBlockPool g_EditLinePool;

// The text of every row without characters.
extern WCHAR g_emptyLineText[1];
