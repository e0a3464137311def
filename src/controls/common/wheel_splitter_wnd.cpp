// CWheelSplitterWnd: wheel to the active pane, scroll positions kept across a split, the join
// hint.
#include "controls/common/wheel_splitter_wnd.h"

#include "platform/ui/document.h"
#include "platform/ui/view.h"

#include <vector>

// Turns the wheel into line scrolls of the active pane and wraps the base splitter's split and
// delete calls. Both split methods read the scroll positions before the base call and write them
// to the panes after it, when the new panes exist. Both delete methods let the base remove the
// panes first and then notify the document's views. The wheel message counts as handled even when
// no pane is active.
BOOL CWheelSplitterWnd::OnMouseWheel(UINT, short delta, CPoint)
{
    // One line a message, whatever the size of the delta.
    if (CWnd* pane = GetActivePane())
        pane->SendMessage(WM_VSCROLL, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return TRUE;
}

BOOL CWheelSplitterWnd::SplitRow(int cyBefore)
{
    if (GetActivePane() == nullptr)
        SetActivePane(0, 0);
    CWnd* first = GetPane(0, 0);
    int vertical = first ? first->GetScrollPos(SB_VERT) : 0;
    // Panes in one column share a horizontal position, so one is kept for each column, while the
    // vertical one comes from the top left pane alone.
    std::vector<int> horizontal;
    for (int c = 0; c < GetColumnCount(); ++c)
        horizontal.push_back(GetPane(0, c) ? GetPane(0, c)->GetScrollPos(SB_HORZ) : 0);
    BOOL result = CSplitterWnd::SplitRow(cyBefore);
    // With columns at 5 and 12 and a vertical position of 40, both rows get 5 and 12, and every
    // pane gets 40.
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount() && static_cast<size_t>(c) < horizontal.size(); ++c)
            if (CWnd* pane = GetPane(r, c)) {
                pane->SetScrollPos(SB_HORZ, horizontal[static_cast<size_t>(c)], TRUE);
                pane->SetScrollPos(SB_VERT, vertical, TRUE);
                pane->Invalidate(TRUE);
            }
    return result;
}

BOOL CWheelSplitterWnd::SplitColumn(int cxBefore)
{
    if (GetActivePane() == nullptr)
        SetActivePane(0, 0);
    CWnd* first = GetPane(0, 0);
    int horizontal = first ? first->GetScrollPos(SB_HORZ) : 0;
    // The mirror of SplitRow: one vertical position for each row, one horizontal position for all
    // panes.
    std::vector<int> vertical;
    for (int r = 0; r < GetRowCount(); ++r)
        vertical.push_back(GetPane(r, 0) ? GetPane(r, 0)->GetScrollPos(SB_VERT) : 0);
    BOOL result = CSplitterWnd::SplitColumn(cxBefore);
    for (int r = 0; r < GetRowCount() && static_cast<size_t>(r) < vertical.size(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
            if (CWnd* pane = GetPane(r, c)) {
                pane->SetScrollPos(SB_HORZ, horizontal, TRUE);
                pane->SetScrollPos(SB_VERT, vertical[static_cast<size_t>(r)], TRUE);
                pane->Invalidate(TRUE);
            }
    return result;
}

void CWheelSplitterWnd::DeleteRow(int row)
{
    CSplitterWnd::DeleteRow(row);
    SendJoinHint();
}

void CWheelSplitterWnd::DeleteColumn(int col)
{
    CSplitterWnd::DeleteColumn(col);
    SendJoinHint();
}

void CWheelSplitterWnd::SendJoinHint()
{
    if (m_joinHint == 0)
        return;
    // Sends nothing when the top left pane is no view or has no document. The null sender means
    // that no view is left out.
    if (auto* view = dynamic_cast<CView*>(GetPane(0, 0)); view && view->GetDocument())
        view->GetDocument()->UpdateAllViews(nullptr, m_joinHint, nullptr);
}
