// CGridCtrl search, timers and column auto-fit: column-border dragging, fitting columns to
// their contents (cancellable from a worker), the header tip, and the searches over cell texts
// and column names.
#include "controls/common/search_messages.h"
#include "controls/common/search_pattern_cache.h"
#include "controls/grid/grid_ctrl.h"

#include "platform/base/message_box.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/mouse_input.h"
#include "text/regex/regex.h"

#include <algorithm>
#include <climits>

namespace {

// The comparisons in HitTestColBorder are strict, so the reach is two pixels to either side: a
// border at 100 is hit from 98 to 102.
constexpr int kBorderSlop = 3;
constexpr int kFitPadding = 4;
constexpr int kFitMargin = 10;
constexpr UINT kColResizeMs = 100;
constexpr UINT kHeaderTipMs = 200;

// The start of the column search: clears *wrapped, then gives the compiled pattern (the
// caller's), or nullptr when there is nothing to look for or the pattern is bad (already told).
rx_pattern* CompileFindPattern(HWND wnd, const WCHAR* pattern, BOOL matchCase, BOOL matchWidth,
                               BOOL isRegex, int* wrapped)
{
    if (wrapped != nullptr)
        *wrapped = 0;
    if (pattern == nullptr || pattern[0] == 0)
        return nullptr;
    rx_pattern* compiled = CompileSearchPattern(pattern, matchCase, matchWidth, isRegex);
    if (compiled == nullptr)
        ShowBadPattern(wnd);
    return compiled;
}

// Frees the pattern FindColumn compiled on each way out of it. The holder is filled before the
// null check there, so rx_free also gets a null pointer after an empty or bad pattern.
struct PatternHolder {
    rx_pattern* rx;
    ~PatternHolder() { rx_free(rx); }
};

} // namespace

// Gives the column whose right border lies near x, or -1, and sets the mouse cursor to match as a
// side effect. It adds up column widths from the row header's edge; where two borders are both in
// reach, the left one wins.
int CGridCtrl::HitTestColBorder(int x, int y)
{
    int hit = -1;
    if (y < m_headerHeight) {
        int h = FirstCol();
        int e = h;
        // Zero-width columns just before the first visible one end at the row header's edge.
        // Starting from the first of them lets that edge be hit, so they can be dragged open
        // again.
        while (e > 0 && GetColWidth(e - 1) == 0)
            --e;
        int cols = m_pGridData->GetColCount();
        int last = std::min(h + GetHPageCount() - 1, cols - 1);
        int c = m_rowHeaderWidth;
        for (int col = e; col <= last; ++col) {
            c += GetColWidth(col);
            if (c - kBorderSlop < x && x < c + kBorderSlop) {
                hit = col;
                break;
            }
        }
        // Zero-width columns share the border of the column before them, and the side of the
        // border decides which one is meant. With column 2 visible and 3 and 4 at width 0, an x on
        // or left of the border gives 2, while an x right of it gives 4.
        if (hit >= 0 && x > c)
            while (hit + 1 < cols && GetColWidth(hit + 1) == 0 && c - kBorderSlop <= x)
                ++hit;
    }
    SetCursor(LoadCursor(nullptr, hit >= 0 ? IDC_SIZEWE : IDC_ARROW));
    return hit;
}

// Records the press without changing a width yet: EndColumnResize stores a new width only if the
// state has gone on to GRID_RESIZE_DRAGGING, so a plain click leaves the column alone. The capture
// and timer taken here are given back there.
void CGridCtrl::BeginColumnResize(int col, CPoint point)
{
    m_resizeCol = col;
    m_resizeStartX = point.x;
    m_resizeStartY = point.y;
    m_resizeState = GRID_RESIZE_PRESSED;
    SetCapture();
    SetTimer(kGridTimerColResize, kColResizeMs);
}

// Moves the drag line by inverting pixels: inverting the same rectangle a second time restores
// what was below it. first must be TRUE on the first call of a drag, when no old line is there to
// take away.
void CGridCtrl::TrackColumnResize(BOOL first, int x)
{
    if (!first && x == m_dragLineRect.left)
        return;
    RECT line = {x, 2, x + 2, ClientHeight() - 2};
    if (CDC* dc = GetDC()) {
        if (!first)
            dc->PatBlt(m_dragLineRect.left, m_dragLineRect.top,
                       m_dragLineRect.right - m_dragLineRect.left,
                       m_dragLineRect.bottom - m_dragLineRect.top, DSTINVERT);
        dc->PatBlt(line.left, line.top, line.right - line.left, line.bottom - line.top, DSTINVERT);
        ReleaseDC(dc);
    }
    // The next call erases exactly this rectangle, so it must match what was just drawn.
    m_dragLineRect = line;
    RECT band = {0, 0, ClientWidth(), m_rowHeight};
    InvalidateRect(&band, TRUE);
}

// Ends a resize from whichever state it is in: the width changes only after a real drag, but
// timer, capture, state and drag line are reset regardless.
void CGridCtrl::EndColumnResize(int x)
{
    if (m_resizeState == GRID_RESIZE_DRAGGING) {
        // The distance moved since the press is added to the old width: 100 wide, pressed at 250
        // and released at 180 gives 30, which is then raised to m_minColWidth if that is greater.
        int width = GetColWidth(m_resizeCol) + x - m_resizeStartX;
        if (width < m_minColWidth)
            width = m_minColWidth;
        // The upper bound keeps the width within the entry's 15 bits; 32768 would be masked to 0.
        m_pGridData->SetColWidth(m_resizeCol, std::min<int>(width, GRID_COL_WIDTH_MASK));
        RelayoutAllViews();
        POINT cell = {m_resizeCol, FirstRow()};
        EnsureVisible(&cell);
    }
    KillTimer(kGridTimerColResize);
    // Another window may have taken the capture meanwhile, and that one must not lose it here.
    if (CWnd::GetCapture() == this)
        ReleaseCapture();
    m_resizeState = GRID_RESIZE_NONE;
    m_dragLineRect = RECT{0, 0, 0, 0};
    UpdateEditorPos();
}

// The header text with the not-null mark added. AutoFitColumn measures this same text, so a fitted
// column has room for the mark too.
CString CGridCtrl::GetColHeaderDispText(int col)
{
    CString text(m_pGridData->GetColHeaderText(col));
    if ((m_style & GS_NOTNULLMARK) && !m_pGridData->IsColNullable(col))
        text += u"(*)";
    return text;
}

// Stores the widest of cell texts, minimum character count and, if asked, header, plus padding.
// Returns 0, also for a hidden column it skips, or kAutoFitCancelled with the old width left in
// place. It does no relayout; that is up to the caller.
int CGridCtrl::AutoFitColumn(int col, BOOL useHeader, BOOL noLimit,
                             const std::atomic<int>* cancelFlag)
{
    CGridData* data = m_pGridData;
    // A hidden column must be left out, because SetColWidth with a positive width would show it
    // again.
    if (col < data->m_colWidthCount && !(data->GetColWidthEntry(col) & GRID_COL_SHOWN))
        return 0;
    CRect client;
    GetViewClientRect(&client);
    int room = client.Width() - m_rowHeaderWidth - client.left;
    int limit = noLimit ? INT_MAX : room;
    std::unique_ptr<CMeasureDC> dc = NewMeasureDC();
    // The cell type in row 0 decides for the whole column whether the trimming measurement is
    // used; the row count is tested first so that row 0 exists.
    int width = (m_style & GS_TRIMFIT) && data->GetRowCount() > 0 &&
                        data->GetCellType(0, col) == GRID_CELL_PADDED_TEXT
                    ? data->GetColMaxTextWidthTrim(col, limit, dc.get(), cancelFlag)
                    : data->GetColMaxTextWidth(col, limit, dc.get(), cancelFlag);
    // A cancelled measurement returns the widest text found so far, so this test has to come
    // before anything is stored.
    if (cancelFlag != nullptr && cancelFlag->load() != 0)
        return kAutoFitCancelled;
    width = std::max(width, m_minFitChars * m_avgCharWidth);
    if (useHeader) {
        CString header = GetColHeaderDispText(col);
        width = std::max(width, data->MeasureText(header.GetString(), limit, dc.get()));
    }
    width += kFitPadding;
    // Keeps a fitted column a little narrower than the view: with a client 500 wide, left at 0 and
    // a row header of 50, texts are measured up to 450 and the column gets at most 440. In a very
    // narrow window this can fall below m_minColWidth, which the clamp below puts right.
    if (!noLimit)
        width = std::min(width, client.Width() - (m_rowHeaderWidth + client.left + kFitMargin));
    // The width entry holds 15 bits: a wider text must not wrap to a narrow column.
    data->SetColWidth(col, std::clamp<int>(width, m_minColWidth, GRID_COL_WIDTH_MASK));
    return 0;
}

// Fits the columns from left to right and stops at the first result other than 0. Columns done
// before a cancel keep their new widths, but the views are not laid out again then.
int CGridCtrl::AutoFitColumns(const GridAutoFit& fit)
{
    // On the SQL worker the cancel dialog owns the cursor.
    bool ui = IsUiThread();
    HCURSOR previous = ui ? SetCursor(LoadCursor(nullptr, IDC_WAIT)) : nullptr;
    BOOL useHeader = fit.useHeader;
    // Without rows there is no cell text to measure, so the headers decide the widths.
    if (!useHeader && m_pGridData->GetRowCount() == 0)
        useHeader = TRUE;
    int result = 0;
    for (int col = 0, cols = m_pGridData->GetColCount(); col < cols && result == 0; ++col)
        result = AutoFitColumn(col, useHeader, fit.noLimit, fit.cancelFlag);
    if (result == 0 && fit.relayoutAll)
        RelayoutAllViews();
    if (ui)
        SetCursor(previous);
    return result;
}

// Fits one column, or all columns of the selection when col is part of a whole-column selection.
// The relayout comes once at the end rather than per column.
void CGridCtrl::AutoFitFromBorder(int col)
{
    BOOL useHeader = !(m_style & GS_FITNOHEADER);
    CGridData* data = m_pGridData;
    if (IsWholeColumnSelected(col)) {
        // A selection can run from right to left, so its ends are put in order first.
        int first = std::min(data->m_selStart.x, data->m_selEnd.x);
        int last = std::max(data->m_selStart.x, data->m_selEnd.x);
        for (int c = first; c <= last; ++c)
            AutoFitColumn(c, useHeader, FALSE, nullptr);
    } else {
        AutoFitColumn(col, useHeader, FALSE, nullptr);
    }
    RelayoutAllViews();
}

// Restarts the tip delay while the mouse moves over a header. ShowHeaderTip compares the stored
// point with the mouse, so the tip appears only after a rest. A column whose tip is already up is
// left alone; leaving the headers clears m_tipCol, so coming back can show it again.
void CGridCtrl::TrackHeaderTip(CPoint point)
{
    int col = HitTestColHeader(point.x, point.y);
    if (col >= 0 && col == m_tipCol)
        return;
    if (col >= 0) {
        SetTimer(kGridTimerHeaderTip, kHeaderTipMs);
        m_tipX = point.x;
        m_tipY = point.y;
    }
    m_tipCol = -1;
}

void CGridCtrl::ShowHeaderTip()
{
    // The timer would repeat, but one check per rest is enough; the next move over a header starts
    // it anew.
    KillTimer(kGridTimerHeaderTip);
    POINT mouse;
    GetCursorPos(&mouse);
    ScreenToClient(&mouse);
    if (mouse.x != m_tipX || mouse.y != m_tipY)
        return;
    int col = HitTestColHeader(mouse.x, mouse.y);
    if (col < 0)
        return;
    CTipWindow& tip = m_pGridData->m_dispData->m_tip;
    // The constructor of CGridDispData already tries to create the tip; this tries again if that
    // gave 0.
    if (m_pGridData->m_dispData->m_tipCreated == 0)
        m_pGridData->m_dispData->m_tipCreated = tip.Create(nullptr);
    // The windows of one data share the tip, so the font is set before each showing to that of the
    // window asking.
    tip.m_font = &m_font;
    tip.SetText(CString(m_pGridData->GetColName(col)));
    RECT rect;
    GetColExtent(col, &rect);
    rect.top = 0;
    rect.bottom = m_headerHeight;
    ClientToScreen(&rect);
    rect.top -= 1;
    tip.Show(static_cast<int>(GetDlgCtrlID()), &rect);
    m_tipCol = col;
}

void CGridCtrl::SetSearchHighlight(const WCHAR* pattern, BOOL matchCase, BOOL matchWidth,
                                   BOOL isRegex)
{
    m_searchCache.m_marksOn = TRUE;
    m_searchCache.GetPattern(pattern, matchCase, matchWidth, isRegex);
    InvalidateAllViews(TRUE);
}

// Returns 0 when a cell was found and 1 otherwise, the reverse of the data's FindCell. A search
// that stopped early leaves its negative code in m_searchStatus, and the cursor stays where it
// was.
int CGridCtrl::FindCell(const WCHAR* pattern, int direction, BOOL matchCase, BOOL matchWidth,
                        BOOL isRegex, int, int* wrapped)
{
    if (wrapped != nullptr)
        *wrapped = 0;
    m_searchStatus = RX_NOT_FOUND;
    if (pattern == nullptr || pattern[0] == 0)
        return 1;
    // Compiled once into the cache: the same pattern then paints the hits.
    rx_pattern* compiled = m_searchCache.GetPattern(pattern, matchCase, matchWidth, isRegex);
    if (compiled == nullptr) {
        ShowBadPattern(m_hWnd);
        return 1;
    }
    // Done before the search, so the hits in view are marked even if no further cell is found.
    SetSearchHighlight(pattern, matchCase, matchWidth, isRegex);
    CGridData* data = m_pGridData;
    BOOL inSelection = (m_style & GS_FINDINSEL) && HasSelection();
    POINT hit = {-1, -1};
    int found = data->FindCell(data->m_cursor.x, data->m_cursor.y, &hit, direction, 0, wrapped, 0,
                               inSelection, compiled);
    if (found < 0) {
        m_searchStatus = found;
        ReportSearchStop(m_hWnd, found);
        return 1;
    }
    if (found == 0)
        return 1;
    SetCursorCell(&hit, FALSE, inSelection);
    return 0;
}

// Works like FindCell on column names, with the same return values, but compiles a pattern of its
// own and leaves the highlight cache alone.
int CGridCtrl::FindColumn(const WCHAR* pattern, int direction, BOOL matchCase, BOOL matchWidth,
                          BOOL isRegex, int, int* wrapped)
{
    m_searchStatus = RX_NOT_FOUND;
    PatternHolder compiled{
        CompileFindPattern(m_hWnd, pattern, matchCase, matchWidth, isRegex, wrapped)};
    if (compiled.rx == nullptr)
        return 1;
    CGridData* data = m_pGridData;
    bool transposed = (m_style & GS_TRANSPOSED) != 0;
    // In a transposed grid the data's columns run downwards, so the cursor's y is the column to
    // start from and the hit is selected as a row.
    int start = transposed ? data->m_cursor.y : data->m_cursor.x;
    int col = -1;
    int found = data->FindColName(start, &col, direction, 0, wrapped, FALSE, compiled.rx);
    if (found < 0) {
        m_searchStatus = found;
        ReportSearchStop(m_hWnd, found);
        return 1;
    }
    if (found == 0)
        return 1;
    if (transposed)
        SelectRowsFromHeader(col);
    else
        SelectColumnsFromHeader(col);
    return 0;
}
