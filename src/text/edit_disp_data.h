// Display and selection state of one text, embedded in every CEditData so that all windows
// showing that text (split panes) share one selection, wrap layout, colours and width cache.
// The text model reads the selection and the width cache; the editor windows change the rest.
// Ownership: owns its row table, width cache, the window layer's objects and kept measuring
// context; the view handles are not owned. Threads: the thread of the owning text (the UI thread once
// windows show it).
#pragma once

#include "platform/base/win_types.h"
#include "text/char_width_cache.h"
#include "text/disp_row_table.h"
#include "text/line_attr_cache.h"
#include "text/measure_dc.h"

#include <memory>

inline constexpr int kEditMaxViews = 4;
inline constexpr int kEditColorCount = 13;
inline constexpr int kNoWrap = 0x7FFFFFFF;
// m_widthsPendingFrom when every row's width is known.
inline constexpr int kAllWidthsMeasured = 0x7FFFFFFF;
inline constexpr int kColorBackground = 3;
inline constexpr int kColorImeCaret = 11;
// m_mouseSelState: no mouse selection, the button held down, auto-scrolling outside the text.
inline constexpr int kMouseSelNone = 0;
inline constexpr int kMouseSelHeld = 1;
inline constexpr int kMouseSelScrolling = 2;

inline constexpr COLORREF kEditDefaultColors[kEditColorCount] = {
    0x000000, 0xCD0000, 0x007800, 0xFFFFFF, 0x969600, 0x0000DC, 0x32FFFF,
    0x320000, 0x006400, 0x000080, 0xC08000, 0x00A000, 0xB4B4B4,
};

// What the window layer keeps per text beside its display state (the painter's pens, the caret
// bitmap), so that the windows showing one text share it; the text layer only owns it.
class CEditDispWindowData {
public:
    virtual ~CEditDispWindowData() = default;
};

class CEditDispData {
public:
    CEditDispData();
    virtual ~CEditDispData();
    CEditDispData(const CEditDispData&) = delete;
    CEditDispData& operator=(const CEditDispData&) = delete;

    // The slot used, or kEditMaxViews when every slot is taken.
    virtual int AddView(HWND view);
    // The slot cleared, or kEditMaxViews when the window is not registered.
    virtual int RemoveView(HWND view);

    // Drops the selection (the anchor and a pending box stay) and a kept measuring context.
    void ResetSelection();
    // The selection with its start before its end; FALSE when there is none or it is empty.
    BOOL GetOrderedSelection(POINT* start, POINT* end) const;

    CDispRowTable m_rowTable;
    int m_rowCount = 0;
    int m_dragSource = 0;
    int m_droppedHere = 0;
    int m_wrapMode = 0;
    int m_wrapCols = kNoWrap;
    int m_wrapWidth = kNoWrap;
    // Unwrapped big texts are measured after their first paint: no row before this one is left
    // unmeasured (kAllWidthsMeasured: none is).
    int m_widthsPendingFrom = kAllWidthsMeasured;
    int m_mouseSelState = kMouseSelNone;
    POINT m_anchor = {-1, -1};
    POINT m_wordStart = {-1, -1};
    POINT m_wordEnd = {-1, -1};
    POINT m_selStart = {-1, -1};
    POINT m_selEnd = {-1, -1};
    int m_anchorX = 0;
    int m_boxRightX = 0;
    int m_boxSel = 0;
    int m_boxPending = 0;
    int m_wordDrag = 0;
    std::unique_ptr<CMeasureDC> m_measureDC;
    HWND m_views[kEditMaxViews] = {};
    int m_caretDispCol = 0;
    int m_caretDispRow = 0;
    CLineAttrCache m_lineCache; // its owner is set by the first editor window on the text
    POINT m_flashPos[2] = {{-1, -1}, {-1, -1}};
    POINT m_encloseOpen = {-1, -1};
    POINT m_encloseClose = {-1, -1};
    COLORREF m_colors[kEditColorCount];
    std::unique_ptr<CEditDispWindowData> m_windowData; // made by the first window that needs it
    CCharWidthCache m_widthCache;
};
