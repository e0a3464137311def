// The result grid view: creation, settings, the document's hints, status texts, the row and
// column swap and the sort by the cursor's column.
#include "document/grid_view.h"

#include "controls/common/editor_font.h"
#include "controls/edit/edit_ctrl.h"
#include "document/grid_option_values.h"
#include "document/pevrane_doc.h"
#include "document/result_pane_host.h"
#include "document/view_hints.h"
#include "oracle/connection_state.h"
#include "platform/ui/cursor.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/splitter_wnd.h"
#include "settings/option_data.h"

namespace {

// Keeps a grid control in step with the document: OnUpdate receives the document's hints and calls
// the method that answers each. A new result goes through OnNewResult, which resets cursor,
// selection and sort state and then lays out at once or, while a script runs, may leave that to a
// timer. m_resultLayoutDue joins the two paths: the timer or a hint, whichever comes first, does
// the layout and clears it. Swapping gives the grid the document's other table, while sorting
// reorders the result and tells the views to lay out again.
constexpr UINT kInitialStyle =
    GS_COLHEADER | GS_ROWHEADER | GS_MULTISELECT | GS_FINDINSEL | GS_CURCOLHEADER;
constexpr UINT kHeaderBits = GS_COLHEADER | GS_ROWHEADER;
// A running script's results lay out the grid at most once per display frame.
constexpr auto kGridDisplayFrame = std::chrono::milliseconds(16);
constexpr UINT_PTR kResultLayoutTimer = 1;

} // namespace

// The division drops the remainder: 1023 gives "1023", 1024 gives "1k" and 2047 still gives "1k".
CString FormatSizeText(long long n)
{
    CString text;
    if (n >= 1024)
        text.Format(u"%lldk", n / 1024);
    else
        text.Format(u"%lld", n);
    return text;
}

CPevraneDoc* CGridView::GetDocument() const
{
    return static_cast<CPevraneDoc*>(m_pDocument);
}

int CGridView::OnCreate(LPCREATESTRUCT cs)
{
    if (CView::OnCreate(cs) == -1)
        return -1;
    m_grid.SetGridData(GetDocument()->GetActiveGridData());
    m_grid.m_useParentBars = TRUE;
    CRect client;
    GetClientRect(&client);
    if (!m_grid.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, client,
                       this, 0))
        return -1;
    m_grid.SetGridStyle(kInitialStyle, FALSE);
    if (g_editor_font.IsCreated())
        m_grid.SetGridFont(&g_editor_font);
    ApplySettings();
    m_grid.m_scrollFlags = SWF_KEEP_OWN_BARS;
    return 0;
}

void CGridView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    if (m_grid.GetSafeHwnd() == nullptr)
        return;
    // The grid is made larger than the view by one scroll bar each way, so its own bars fall
    // outside the view and are clipped. With 17-pixel bars an 800 by 600 view holds an 817 by 617
    // grid.
    if (m_grid.m_useParentBars) {
        cx += GetSystemMetrics(SM_CXVSCROLL);
        cy += GetSystemMetrics(SM_CYHSCROLL);
    }
    m_grid.MoveWindow(0, 0, cx, cy);
}

void CGridView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    UpdatePaneHeaders();
}

void CGridView::OnSetFocus(CWnd* oldWnd)
{
    CView::OnSetFocus(oldWnd);
    if (m_grid.GetSafeHwnd() != nullptr)
        m_grid.SetFocus();
}

// The view receives the scroll message and hands it to the grid. The position is not passed on:
// the grid gets 0 and its scroll bar instead.
void CGridView::OnHScroll(UINT code, UINT, CScrollBar*)
{
    m_grid.OnHScroll(code, 0, m_grid.GetScrollBarCtrl(SB_HORZ));
}

void CGridView::OnVScroll(UINT code, UINT, CScrollBar*)
{
    m_grid.OnVScroll(code, 0, m_grid.GetScrollBarCtrl(SB_VERT));
}

void CGridView::OnDraw(CDC*)
{
}

void CGridView::ApplySettings()
{
    ApplyGridOptionValues(&m_grid, ReadGridOptionValues());
    // Comes after the option values, so that a connection's own colour wins over the general
    // background.
    if (g_conn_custom_color != 0)
        m_grid.SetColor(GCI_BACKGROUND, g_conn_grid_bg_color);
    const UINT transposed = GetDocument()->m_swapRowCol != 0 ? GS_TRANSPOSED : 0;
    const BOOL changed = (m_grid.m_style & GS_TRANSPOSED) != transposed;
    m_grid.SetGridStyle((m_grid.m_style & ~GS_TRANSPOSED) | transposed, changed);
    if (m_grid.GetSafeHwnd() != nullptr) {
        m_grid.Invalidate(TRUE);
        m_grid.UpdateWindow();
    }
}

// In a two by two split the top left pane shows both headers, the top right the column headers,
// the bottom left the row headers and the bottom right none, so the panes read as one table.
// Outside a splitter the style stays as it is.
void CGridView::UpdatePaneHeaders()
{
    CSplitterWnd* splitter = GetParentSplitter();
    int row = 0;
    int col = 0;
    if (splitter == nullptr || !splitter->IsChildPane(this, &row, &col))
        return;
    UINT headers = 0;
    if (row == 0 && col == 0)
        headers = kHeaderBits;
    else if (row == 0)
        headers = GS_COLHEADER;
    else if (col == 0)
        headers = GS_ROWHEADER;
    m_grid.SetGridStyle((m_grid.m_style & ~kHeaderBits) | headers, TRUE);
}

void CGridView::UpdateStatusText()
{
    CPevraneDoc* doc = GetDocument();
    doc->CalcGridSelection();
    CString text;
    CView* first = doc->GetViews().empty() ? nullptr : doc->GetViews().front();
    CFrameWnd* frame = first != nullptr ? first->GetParentFrame() : nullptr;
    const auto* host = dynamic_cast<const CResultPaneHost*>(frame);
    if (host != nullptr && host->GetResultPane() == RESULT_PANE_GRID)
        text = m_resultMessage;
    if (CFrameWnd* top = GetTopLevelFrame())
        top->SetMessageText(text);
}

void CGridView::OnNewResult(const WCHAR* sql)
{
    if (sql != nullptr) {
        m_resultSql = sql;
    } else {
        m_resultSql.Empty();
        m_resultMessage.Empty();
    }
    CGridData* data = m_grid.GetGridData();
    // The upper bound is tested last, so an empty table ends at -1: with count 0, a cursor at 5
    // becomes -1. With 10 rows a cursor at 25 moves to 9.
    const auto clamp = [](LONG& at, int count) {
        if (at < 0)
            at = 0;
        if (at >= count)
            at = count - 1;
    };
    clamp(data->m_cursor.x, data->GetColCount());
    clamp(data->m_cursor.y, data->GetRowCount());
    data->m_selStart.y = -1;
    data->m_selEnd.y = -1;
    data->m_selAnchor.y = -1;
    data->m_selKind = GRID_SEL_CELLS;
    data->m_mouseSelState = GRID_MOUSE_SEL_NONE;
    // Makes the next sort start with order 1, even on the column sorted last.
    m_sortColumn = -1;
    m_resultLayoutDue = true;
    // A running script's result that comes within the frame of the last one leaves the grid's
    // pixels as they are until the frame is over.
    const auto now = std::chrono::steady_clock::now();
    // A last layout 5 ms ago leaves 11 ms; one 20 ms ago gives -4 ms, and the result is laid out
    // at once.
    const auto frameLeft = m_lastResultLayout + kGridDisplayFrame - now;
    if (GetDocument()->IsRunning() == 0 ||
        frameLeft <= std::chrono::steady_clock::duration::zero()) {
        LayoutNewResult();
        return;
    }
    // One timer serves the results that arrive while it waits. If SetTimer fails the flag stays
    // false, so the next result tries again, and m_resultLayoutDue still lets a later hint do the
    // layout.
    if (!m_resultTimerSet && m_hWnd != nullptr) {
        // Rounded up so that the timer is not set to end before the frame does: 10.2 ms left
        // becomes 11.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(frameLeft).count();
        m_resultTimerSet = SetTimer(kResultLayoutTimer, static_cast<UINT>(wait)) != 0;
    }
}

void CGridView::OnTimer(UINT_PTR id)
{
    if (id != kResultLayoutTimer) {
        CView::OnTimer(id);
        return;
    }
    // A window timer repeats until it is killed, and one firing is enough here.
    KillTimer(kResultLayoutTimer);
    m_resultTimerSet = false;
    if (m_resultLayoutDue)
        LayoutNewResult();
}

void CGridView::LayoutNewResult()
{
    m_resultLayoutDue = false;
    m_lastResultLayout = std::chrono::steady_clock::now();
    m_grid.Relayout();
    UpdateStatusText();
}

bool CGridView::IsFirstGridView() const
{
    for (CView* view : GetDocument()->GetViews())
        if (auto* grid = dynamic_cast<CGridView*>(view))
            return grid == this;
    return false;
}

void CGridView::FitColumnsToData(const oci_cancel_flag* cancel)
{
    if (!IsWindowVisible() || m_grid.GetSafeHwnd() == nullptr || !m_grid.IsWindowVisible())
        return;
    GridAutoFit fit;
    fit.useHeader = g_option.ADJUST_COL_WIDTH_NO_USE_COLNAME == 0;
    fit.cancelFlag = cancel;
    m_grid.AutoFitColumns(fit);
    // This view gets the hint too, but its handler only lays out and does not fit, so the two
    // cannot call each other without end.
    GetDocument()->UpdateAllViews(nullptr, HINT_GRID_CHANGED, nullptr);
}

void CGridView::ToggleRowColSwap()
{
    CPevraneDoc* doc = GetDocument();
    if (CSplitterWnd* splitter = GetParentSplitter()) {
        if (splitter->GetRowCount() > 1)
            splitter->DeleteRow(1);
        if (splitter->GetColumnCount() > 1)
            splitter->DeleteColumn(1);
    }
    const CGridData* shown = m_grid.GetGridData();
    // Cursor and selection are copied before the flip, because SetGridData switches the grid to
    // another table with its own.
    const POINT cursor = shown->m_cursor;
    const bool hadSelection = m_grid.HasSelection() != FALSE;
    const POINT anchor = shown->m_selAnchor;
    const POINT farCorner = shown->m_selEnd.x == anchor.x && shown->m_selEnd.y == anchor.y
                                ? shown->m_selStart
                                : shown->m_selEnd;
    doc->m_swapRowCol = doc->m_swapRowCol != 0 ? 0 : 1;
    // The transposed copy is built when first needed and reused while m_swapDataCurrent is
    // nonzero.
    if (doc->m_swapRowCol != 0 && doc->m_swapDataCurrent == 0) {
        doc->m_swapGridData.Refresh(TRUE);
        doc->m_swapDataCurrent = 1;
    }
    m_grid.SetGridData(doc->GetActiveGridData());
    doc->CalcGridSelection();
    ApplySettings();
    if (hadSelection) {
        // Cells are mirrored by exchanging x and y: column 3, row 10 becomes column 10, row 3.
        m_grid.SelectRange({cursor.y, cursor.x}, anchor.y, anchor.x, farCorner.y, farCorner.x);
    } else if (m_grid.GetSafeHwnd() != nullptr) {
        POINT swapped = {cursor.y, cursor.x};
        m_grid.SetCursorCell(&swapped, FALSE, FALSE);
    }
}

void CGridView::SortByCurrentColumn()
{
    CPevraneDoc* doc = GetDocument();
    const int key = doc->m_gridData.m_cursor.x;
    // Repeated calls on one column give 1, -1, 1 and so on; another column starts again at 1.
    const int order = key == m_sortColumn ? -m_sortOrder : 1;
    {
        CWaitCursor wait;
        doc->m_gridData.SortRows(&key, &order, 1);
    }
    doc->UpdateAllViews(nullptr, HINT_GRID_CHANGED, nullptr);
    m_sortColumn = key;
    m_sortOrder = order;
}

// The hint alone tells what hintObject points to, such as a font, a cancel flag or a text, so
// sender and receiver must agree on it.
void CGridView::OnUpdate(CView*, LPARAM hint, void* hintObject)
{
    switch (hint) {
    case HINT_FRAME_MOVED: {
        CFrameWnd* frame = GetParentFrame();
        if (frame == nullptr || frame->GetActiveView() != this)
            break;
        if (m_grid.m_pEdit != nullptr && m_grid.m_pEdit->GetSafeHwnd() != nullptr &&
            m_grid.m_pEdit->IsWindowVisible())
            m_grid.m_pEdit->UpdateCaret(FALSE, TRUE);
        else
            m_grid.UpdateEditorPos();
        break;
    }
    case HINT_FONT_CHANGED:
        m_grid.SetGridFont(static_cast<CFont*>(hintObject));
        // Widths the program fitted were measured in the old font.
        if (g_option.ADJUST_COL_WIDTH_AFTER_SELECT != 0)
            FitColumnsToData(nullptr);
        break;
    case HINT_GRID_AUTOFIT:
        if (IsFirstGridView())
            FitColumnsToData(static_cast<const oci_cancel_flag*>(hintObject));
        break;
    case HINT_RELAYOUT:
    case HINT_GRID_CHANGED:
        // An owed layout is done even if the view is hidden, and without waiting for the timer;
        // otherwise a hidden view has nothing to do.
        if (m_resultLayoutDue)
            LayoutNewResult();
        else if (IsWindowVisible())
            m_grid.Relayout();
        break;
    case HINT_RESULT_PANE_CHANGED:
    case HINT_CHILD_FOCUSED:
        UpdateStatusText();
        break;
    case HINT_GRID_RESULT:
        OnNewResult(static_cast<const WCHAR*>(hintObject));
        break;
    case HINT_GRID_MESSAGE:
        // Stored but not shown yet; the next UpdateStatusText puts it in the status line.
        m_resultMessage = hintObject != nullptr ? static_cast<const WCHAR*>(hintObject) : u"";
        break;
    case HINT_GRID_CALC_CHANGED:
        GetDocument()->CalcGridSelection();
        break;
    case HINT_ACTIVATE_GRID:
        if (ResultPaneOf(hintObject) == RESULT_PANE_GRID)
            if (CFrameWnd* frame = GetParentFrame())
                frame->SetActiveView(this);
        break;
    case HINT_GRID_SWAPPED:
        ToggleRowColSwap();
        break;
    case HINT_APPLY_SETTINGS:
        ApplySettings();
        break;
    case HINT_GRID_SPLIT:
        UpdatePaneHeaders();
        break;
    default:
        break;
    }
}
