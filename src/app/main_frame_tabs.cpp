// The main frame's tab commands: cycling the document windows in tab order, moving and sorting
// tabs, and closing groups of tabs or all of them.
#include "app/main_frame.h"
#include "document/pevrane_doc.h"
#include "document/tab_bar.h"
#include "platform/ui/command_ids.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Without tabs the windows cycle in the order they were opened.
void CycleByCreation(CMDIFrameWnd* frame, int step)
{
    QList<QMdiSubWindow*> windows = frame->GetMdiArea()->subWindowList(QMdiArea::CreationOrder);
    CMDIChildWnd* active = frame->MDIGetActive();
    if (windows.size() < 2 || active == nullptr)
        return;
    const qsizetype index = windows.indexOf(active->GetSubWindow());
    QMdiSubWindow* target = windows[(index + windows.size() + step) % windows.size()];
    for (CMDIChildWnd* child : frame->GetChildrenByActivation())
        if (child->GetSubWindow() == target)
            frame->MDIActivate(child);
}

void CycleTabs(CMDIFrameWnd* frame, int step)
{
    const int count = g_tab_bar.GetTabCount();
    if (count < 2) {
        CycleByCreation(frame, step);
        return;
    }
    g_tab_bar.ActivateDocTab((g_tab_bar.GetCurrentTab() + count + step) % count);
}

} // namespace

void CMainFrame::OnNextWindow()
{
    CycleTabs(this, 1);
}

void CMainFrame::OnPrevWindow()
{
    CycleTabs(this, -1);
}

void CMainFrame::OnMoveTab(UINT id)
{
    const int current = g_tab_bar.GetCurrentTab();
    if (current < 0)
        return;
    switch (id) {
    case ID_TAB_MOVE_LEFT:
        if (current > 0)
            g_tab_bar.MoveTab(current, current - 1);
        break;
    case ID_TAB_MOVE_RIGHT:
        if (g_tab_bar.HasTabsRight())
            g_tab_bar.MoveTab(current, current + 1);
        break;
    case ID_TAB_MOVE_FIRST:
        g_tab_bar.MoveTab(current, 0);
        break;
    default:
        g_tab_bar.MoveTab(current, g_tab_bar.GetTabCount());
        break;
    }
}

void CMainFrame::OnUpdateMoveTab(CCmdUI* ui)
{
    const bool leftward = ui->m_nID == ID_TAB_MOVE_LEFT || ui->m_nID == ID_TAB_MOVE_FIRST;
    ui->Enable(leftward ? g_tab_bar.GetCurrentTab() > 0 : g_tab_bar.HasTabsRight() != 0);
}

void CMainFrame::OnSortTabs()
{
    SortTabs();
}

void CMainFrame::OnUpdateSortTabs(CCmdUI* ui)
{
    ui->Enable(g_tab_bar.GetTabCount() > 1);
}

void CMainFrame::OnCloseTabs(UINT id)
{
    std::vector<CPevraneDoc*> docs;
    if (id != ID_TAB_CLOSE_RIGHT)
        CollectTabsLeft(docs);
    if (id != ID_TAB_CLOSE_LEFT)
        CollectTabsRight(docs);
    CloseDocs(docs);
}

void CMainFrame::OnUpdateCloseTabs(CCmdUI* ui)
{
    switch (ui->m_nID) {
    case ID_TAB_CLOSE_LEFT:
        ui->Enable(g_tab_bar.GetCurrentTab() > 0);
        break;
    case ID_TAB_CLOSE_RIGHT:
        ui->Enable(g_tab_bar.HasTabsRight());
        break;
    default:
        ui->Enable(g_tab_bar.GetTabCount() > 1);
        break;
    }
}

void CMainFrame::OnCloseAll()
{
    // From the active document on, each asked in turn; its tab hands the turn to the tab on its
    // left (the first tab's to the next). A cancelled question ends it there.
    for (;;) {
        auto* doc = dynamic_cast<CPevraneDoc*>(GetActiveDocument());
        if (doc == nullptr || !doc->SaveModified())
            return;
        const int tab = g_tab_bar.FindDocTab(doc);
        CPevraneDoc* next = tab >= 0 ? g_tab_bar.GetTabDoc(tab > 0 ? tab - 1 : 1) : nullptr;
        doc->OnCloseDocument();
        if (const int nextTab = g_tab_bar.FindDocTab(next); nextTab >= 0)
            g_tab_bar.ActivateDocTab(nextTab);
        if (GetActiveDocument() == doc)
            return;
    }
}
