// The main frame's commands and messages: docking-bar toggles, the grid
// calculation kind, the status panes' update handlers, the status bar's context menu, the
// status text message and the closing of the main window.
#include "app/main_frame.h"

#include "app/app_resources.h"
#include "controls/common/status_texts.h"
#include "document/close_all_state.h"
#include "document/view_hints.h"
#include "objects/object_detail_bar.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/document.h"
#include "platform/ui/frame_messages.h"
#include "platform/ui/main_frame_hook.h"
#include "platform/ui/sizing_control_bar.h"
#include "settings/option_data.h"

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_COMMAND_RANGE(ID_VIEW_OBJECT_BAR, ID_VIEW_OBJECT_DETAIL_BAR, OnViewDockingBar)
ON_COMMAND_RANGE(ID_VIEW_TAB_BAR, ID_VIEW_TAB_BAR, OnViewDockingBar)
ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_OBJECT_BAR, ID_VIEW_OBJECT_DETAIL_BAR, OnUpdateViewDockingBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_TAB_BAR, OnUpdateViewDockingBar)
ON_COMMAND(ID_VIEW_COLUMN_NAME_FILTER, OnViewColumnNameFilter)
ON_UPDATE_COMMAND_UI(ID_VIEW_COLUMN_NAME_FILTER, OnUpdateViewColumnNameFilter)
ON_COMMAND(ID_NEXT_WINDOW, OnNextWindow)
ON_COMMAND(ID_PREV_WINDOW, OnPrevWindow)
ON_UPDATE_COMMAND_UI(ID_NEXT_WINDOW, OnUpdateWindowCycle)
ON_UPDATE_COMMAND_UI(ID_PREV_WINDOW, OnUpdateWindowCycle)
ON_COMMAND_RANGE(ID_TAB_MOVE_LEFT, ID_TAB_MOVE_LAST, OnMoveTab)
ON_UPDATE_COMMAND_UI_RANGE(ID_TAB_MOVE_LEFT, ID_TAB_MOVE_LAST, OnUpdateMoveTab)
ON_COMMAND(ID_TAB_SORT, OnSortTabs)
ON_UPDATE_COMMAND_UI(ID_TAB_SORT, OnUpdateSortTabs)
ON_COMMAND_RANGE(ID_TAB_CLOSE_RIGHT, ID_TAB_CLOSE_OTHERS, OnCloseTabs)
ON_UPDATE_COMMAND_UI_RANGE(ID_TAB_CLOSE_RIGHT, ID_TAB_CLOSE_OTHERS, OnUpdateCloseTabs)
ON_COMMAND(ID_FILE_CLOSE_ALL, OnCloseAll)
ON_COMMAND_RANGE(ID_GRID_CALC_SUM, ID_GRID_CALC_NONE, OnGridCalc)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRID_CALC_SUM, ID_GRID_CALC_NONE, OnUpdateGridCalc)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_GRID_CALC, OnUpdateGridCalcPane)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_FILE_FORMAT, OnUpdateFileFormatPane)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SESSION, OnUpdateSessionPane)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CARET, OnUpdateCaretPane)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_END, OnUpdateEndPane)
ON_COMMAND(ID_KEY_ASSIGN, OnKeyAssign)
ON_COMMAND(ID_SHORTCUT_SQL_SETTINGS, OnShortcutSqlSettings)
END_MESSAGE_MAP()

namespace {

// The caret pane's remembered position while it shows no caret (rows and columns count from 1).
constexpr int kNoCaretShown = 0;

// Bar id of a view command.
UINT bar_of_command(UINT id)
{
    switch (id) {
    case ID_VIEW_OBJECT_BAR:
        return IDW_OBJECT_BAR;
    case ID_VIEW_OBJECT_DETAIL_BAR:
        return IDW_OBJECT_DETAIL_BAR;
    default:
        return IDW_TAB_BAR;
    }
}

} // namespace

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SET_STATUS_TEXT:
        SetMessageText(reinterpret_cast<LPCWSTR>(wParam));
        break;
    case WM_MOVE:
        SendHintToActiveDocument(HINT_FRAME_MOVED);
        break;
    case WM_NCACTIVATE:
        // A pop-up of the editor keeps the main window's title active while it shows.
        if (wParam == FALSE && MainFrameKeepsActiveTitle())
            return CMDIFrameWnd::WindowProc(message, TRUE, lParam);
        break;
    default:
        break;
    }
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::OnClose()
{
    g_close_all_state = CLOSE_ALL_STATE_CLOSING;
    const HWND self = m_hWnd;
    CMDIFrameWnd::OnClose();
    // A close the user cancelled leaves later single closes as they were.
    if (IsWindow(self))
        g_close_all_state = CLOSE_ALL_STATE_NONE;
}

void CMainFrame::SendHintToActiveDocument(LPARAM hint, void* hintObject)
{
    if (CDocument* doc = GetActiveDocument())
        doc->UpdateAllViews(nullptr, hint, hintObject);
}

void CMainFrame::OnViewDockingBar(UINT id)
{
    if (CControlBar* bar = GetControlBar(bar_of_command(id)))
        ShowControlBar(bar, !bar->IsVisible(), FALSE);
}

void CMainFrame::OnUpdateViewDockingBar(CCmdUI* ui)
{
    CControlBar* bar = GetControlBar(bar_of_command(ui->m_nID));
    ui->Enable(bar != nullptr);
    ui->SetCheck(bar != nullptr && bar->IsVisible() ? 1 : 0);
}

void CMainFrame::OnViewColumnNameFilter()
{
    g_option.DISP_COLUMN_NAME_FILTER = g_option.DISP_COLUMN_NAME_FILTER ? 0 : 1;
    g_object_detail_bar.RecalcLayout();
    g_object_detail_bar.ApplyFilter();
}

void CMainFrame::OnUpdateViewColumnNameFilter(CCmdUI* ui)
{
    ui->SetCheck(g_option.DISP_COLUMN_NAME_FILTER ? 1 : 0);
}

void CMainFrame::OnUpdateWindowCycle(CCmdUI* ui)
{
    ui->Enable(GetChildrenByActivation().size() > 1);
}

void CMainFrame::OnGridCalc(UINT id)
{
    g_option.GRID_CALC_TYPE = static_cast<int>(id - ID_GRID_CALC_SUM);
    SendHintToActiveDocument(HINT_GRID_CALC_CHANGED);
}

void CMainFrame::OnUpdateGridCalc(CCmdUI* ui)
{
    ui->SetCheck(ui->m_nID == ID_GRID_CALC_SUM + static_cast<UINT>(g_option.GRID_CALC_TYPE));
}

// The grid calculation, the file format and the caret describe the active document: without
// one they go back to their start, and the next document's views set them anew.
void CMainFrame::OnUpdateGridCalcPane(CCmdUI* ui)
{
    if (MDIGetActive() == nullptr)
        g_grid_calc_status_text.Empty();
    ui->SetText(g_grid_calc_status_text);
}

void CMainFrame::OnUpdateFileFormatPane(CCmdUI* ui)
{
    if (MDIGetActive() == nullptr)
        g_file_format_status_text.Empty();
    ui->SetText(g_file_format_status_text);
}

void CMainFrame::OnUpdateSessionPane(CCmdUI* ui)
{
    ui->SetText(g_session_status_text);
}

void CMainFrame::OnUpdateCaretPane(CCmdUI* ui)
{
    if (MDIGetActive() == nullptr) {
        g_caret_row = 1;
        g_caret_col = 1;
        if (m_shownCaretRow != kNoCaretShown) {
            m_shownCaretRow = kNoCaretShown;
            m_shownCaretCol = kNoCaretShown;
            ui->SetText(u"");
        }
        return;
    }
    // Only a change rewrites the pane, so a text put there otherwise stays until then.
    if (g_caret_row == m_shownCaretRow && g_caret_col == m_shownCaretCol)
        return;
    m_shownCaretRow = g_caret_row;
    m_shownCaretCol = g_caret_col;
    CString text;
    text.Format(u" %d 行，%d 列", g_caret_row, g_caret_col);
    ui->SetText(text);
    ui->Enable(TRUE);
}

void CMainFrame::OnUpdateEndPane(CCmdUI* ui)
{
    ui->SetText(u"");
}

void CMainFrame::OnContextMenu(CWnd*, CPoint point)
{
    if (!m_wndStatusBar.IsVisible())
        return;
    CRect status;
    m_wndStatusBar.GetWindowRect(&status);
    if (!status.PtInRect(point))
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_GRID_CALC_MENU))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == nullptr)
        return;
    // The menu opens upwards from the click, as if it stood on the status bar.
    const int above = GetSystemMetrics(SM_CYMENU) * (popup->GetMenuItemCount() - 1);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y - above, this);
}
