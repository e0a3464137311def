// The document's commands on the document as a whole: switching and clearing the result pane,
// naming the tab, executing and then showing the grid, swapping the grid's rows and columns,
// and the status bar's calculation over the grid selection.
#include "controls/common/status_texts.h"
#include "document/name_input_dlg.h"
#include "document/pevrane_doc.h"
#include "document/result_pane_host.h"
#include "document/tab_bar.h"
#include "document/view_hints.h"
#include "platform/base/message_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"
#include "settings/option_data.h"

#include <utility>

namespace {

constexpr int kGridCalcNone = 5;

void* PaneObject(int pane)
{
    return reinterpret_cast<void*>(static_cast<INT_PTR>(pane));
}

// The lower pane the document's first frame shows; 0 without a frame that tells.
int ShownResultPane(CDocument* doc)
{
    if (doc->GetViews().empty())
        return 0;
    auto* host = dynamic_cast<CResultPaneHost*>(doc->GetViews().front()->GetParentFrame());
    return host != nullptr ? host->GetResultPane() : 0;
}

bool StatusBarHidden()
{
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (main == nullptr)
        return false;
    CControlBar* bar = main->GetControlBar(AFX_IDW_STATUS_BAR);
    return bar != nullptr && !bar->IsVisible();
}

} // namespace

void CPevraneDoc::OnToggleResultPane()
{
    UpdateAllViews(nullptr, HINT_SHOW_RESULT_PANE, PaneObject(RESULT_PANE_TOGGLE));
}

void CPevraneDoc::OnDebugStart()
{
    MessageBox(nullptr, u"この機能は開発中です", u"Error", MB_OK | MB_ICONWARNING);
}

void CPevraneDoc::OnClearResult()
{
    UpdateAllViews(nullptr, HINT_OUTPUT_CLEAR);
}

void CPevraneDoc::OnNameTab()
{
    CNameInputDlg dialog;
    dialog.m_caption = u"タブに名前を付ける";
    dialog.m_name = g_tab_bar.GetCurrentTabName();
    if (dialog.DoModal() != IDOK)
        return;
    SetDocTitle(dialog.m_name);
}

void CPevraneDoc::OnUpdateNameTab(CCmdUI* ui)
{
    ui->Enable(!(g_option.TAB_TITLE_IS_PATH_NAME == 1 && !GetPathName().IsEmpty()));
}

void CPevraneDoc::OnExecuteAndActivateGrid()
{
    OnExecute();
    if (ShownResultPane(this) == RESULT_PANE_GRID)
        UpdateAllViews(nullptr, HINT_ACTIVATE_GRID, PaneObject(RESULT_PANE_GRID));
}

void CPevraneDoc::OnSwapRowCol()
{
    UpdateAllViews(nullptr, HINT_GRID_SWAPPED, PaneObject(RESULT_PANE_GRID));
}

void CPevraneDoc::OnUpdateSwapRowCol(CCmdUI* ui)
{
    ui->Enable(ShownResultPane(this) == RESULT_PANE_GRID);
    ui->SetCheck(m_swapRowCol == 1 ? 1 : 0);
}

void CPevraneDoc::CalcGridSelection()
{
    g_grid_calc_status_text.Empty();
    if (IsRunning() || ShownResultPane(this) != RESULT_PANE_GRID)
        return;
    CGridData* shown = GetActiveGridData();
    POINT start = shown->m_selStart;
    POINT end = shown->m_selEnd;
    if (start.y < 0 || end.y < 0 || (start.x == end.x && start.y == end.y))
        return;
    if (g_option.GRID_CALC_TYPE == kGridCalcNone || StatusBarHidden())
        return;
    // The calculation always runs over the result as it was fetched.
    if (m_swapRowCol == 1) {
        std::swap(start.x, start.y);
        std::swap(end.x, end.y);
    }
    g_grid_calc_status_text = m_gridData.GetStatisticsText(g_option.GRID_CALC_TYPE, start, end);
}
