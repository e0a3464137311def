// The result text pane's commands: caret moves and selection extensions (the control leaves the
// navigation keys to the main frame's key table), scrolling, the editing commands that belong to
// a focused filter box of the object bars, the commands that mean nothing here, the search
// repeats and the context menu.
#include "controls/common/filter_box_commands.h"
#include "controls/edit/edit_caret_commands.h"
#include "controls/search/search_param.h"
#include "controls/search/search_result.h"
#include "document/sql_explain_view.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/menu.h"
#include "settings/option_data.h"

namespace {

// Grid copy formats, indentation, case and line conversions, bookmarks, program-literal and
// width conversions: the result text is read-only and no grid.
struct IdRange {
    UINT first;
    UINT last;
};
const IdRange kDisabledCommands[] = {{ID_COPY_TAB, ID_COPY_IN_CLAUSE},
                                     {ID_INDENT, ID_UNINDENT},
                                     {ID_TO_LOWER_CASE, ID_SORT_LINES_DESCENDING},
                                     {ID_BOOKMARK_TOGGLE, ID_BOOKMARK_EACH_SQL},
                                     {ID_TEXT_TO_C, ID_TEXT_FROM_PLSQL},
                                     {ID_TO_FULL_WIDTH, ID_TO_HALF_WIDTH_ALNUM}};

bool IsDisabledHere(UINT id)
{
    for (const IdRange& range : kDisabledCommands)
        if (id >= range.first && id <= range.last)
            return true;
    return false;
}

bool IsFilterOnlyCommand(UINT id)
{
    return id == ID_EDIT_CUT || id == ID_EDIT_PASTE || id == ID_EDIT_DELETE || id == ID_EDIT_UNDO;
}

} // namespace

void RegisterResultTextMenu()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterMenuResource(
        IDR_RESULT_TEXT_MENU,
        {MenuPopup(u"結果", {MenuItem(ID_EDIT_COPY, u"コピー(&C)"),
                             MenuItem(ID_EDIT_SELECT_ALL, u"すべて選択"), MenuSeparator(),
                             MenuItem(ID_TOGGLE_RESULT_PANE, u"ビューの切り替え"),
                             MenuItem(ID_CLEAR_RESULT, u"実行結果をクリア")})});
}

BOOL CSQLExplainView::OnCmdMsg(UINT id, int code, void* extra)
{
    if (RouteToFocusedFilterBox(id, code, extra))
        return TRUE;
    const bool filterOnly = IsFilterOnlyCommand(id);
    if (code == CN_UPDATE_COMMAND_UI && extra != nullptr) {
        auto* ui = static_cast<CCmdUI*>(extra);
        if (IsDisabledHere(id) || filterOnly) {
            // Without a focused filter box (routed above) nothing here takes them.
            ui->Enable(FALSE);
            return TRUE;
        }
    }
    if (code == CN_COMMAND) {
        const bool ours = IsEditCaretCommand(id) || IsDisabledHere(id) || filterOnly;
        if (extra == kCmdQueryOnly) {
            if (ours)
                return TRUE;
        } else {
            if (RunEditCaretCommand(m_edit, id))
                return TRUE;
            // Greyed here, or an editing command with no filter box to take it.
            if (ours)
                return TRUE;
        }
    }
    return CView::OnCmdMsg(id, code, extra);
}

void CSQLExplainView::OnContextMenu(CWnd*, CPoint point)
{
    RegisterResultTextMenu();
    CMenu menu;
    if (!menu.LoadMenu(IDR_RESULT_TEXT_MENU))
        return;
    CFrameWnd* frame = GetParentFrame();
    CWnd* owner = frame != nullptr && frame->GetParentFrame() != nullptr
                      ? static_cast<CWnd*>(frame->GetParentFrame())
                      : static_cast<CWnd*>(frame);
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y,
                                       owner != nullptr ? owner : this);
}

// Find next and previous repeat the last search one way, leaving its direction as it was.
void CSQLExplainView::FindAgain(int direction)
{
    SearchParam param = g_search_param;
    param.direction = direction;
    CString status;
    SearchFindInEdit(&m_edit, param, &status);
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetMessageText(status);
}

void CSQLExplainView::OnFindNext()
{
    FindAgain(1);
}

void CSQLExplainView::OnFindPrev()
{
    FindAgain(-1);
}

void CSQLExplainView::OnClearSearchMarks()
{
    m_edit.ClearSearchMarks();
}
