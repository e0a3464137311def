// Character widths of one font, measured once per UTF-16 unit, and the text measuring built on
// them: advances with tabs and character spacing, pixel x to character index. Used by the text
// model (display columns, wrap positions), the editor, the grid and printing.
// Ownership: the cache owns its 65,536-entry table. Threads: the owner's thread only.
#pragma once

#include "platform/base/win_types.h"
#include "text/measure_dc.h"

#include <climits>

inline constexpr int kCharWidthTableSize = 0x10000;
inline constexpr int kDefaultTabSize = 4;

class CCharWidthCache {
public:
    CCharWidthCache() = default;
    ~CCharWidthCache();
    CCharWidthCache(const CCharWidthCache&) = delete;
    CCharWidthCache& operator=(const CCharWidthCache&) = delete;

    // Forgets every width and measures the basics again for the font of dc (on a font change).
    // 0, or 1 when the table cannot be allocated.
    int Reset(CMeasureDC* dc);
    // Width of a code point; measured on first use (above U+FFFF: every time).
    int GetWidth(CMeasureDC* dc, unsigned cp);
    // The width stored for a unit, -1 when not measured.
    int GetStoredWidth(WCHAR c) const { return m_widths != nullptr ? m_widths[c] : -1; }
    // Advance of a character: its width plus the spacing, twice the spacing when it is wide.
    int GetAdvance(CMeasureDC* dc, unsigned cp);
    // Pixel width of one tab stop.
    int GetTabStop() const;

    int* m_widths = nullptr;
    int m_tabSize = kDefaultTabSize;
    int m_spacing = 0;
    int m_wideThreshold = INT_MAX; // width of U+3042; nothing is wide before Reset
    int m_oddWidth = 0;
    int m_oddWidthFlag = 0;
};

// Width of one character on the measuring context; 0 without one.
int MeasureCharWidth(CMeasureDC* dc, unsigned cp);
// Pixel width of the first n units of text (n < 0: up to its NUL).
int MeasureTextWidth(const WCHAR* text, CCharWidthCache& cache, CMeasureDC* dc, int n);
// The same for text that starts startX pixels after the row's start: tabs reach the row's stops.
int MeasureTextWidthFrom(const WCHAR* text, CCharWidthCache& cache, CMeasureDC* dc, int n,
                         int startX);
// Number of units that lie left of pixel x (x at or past a character's middle selects the
// position behind it). n < 0: the text runs to its NUL.
int CharIndexFromX(const WCHAR* text, CCharWidthCache& cache, CMeasureDC* dc, int x, int n = -1);
