// The result text pane's commands: caret moves and selection extensions (the control leaves the
// navigation keys to the main frame's key table), scrolling, the editing commands that belong to
// a focused filter box of the object bars, the commands that mean nothing here, the search
// repeats and the context menu.
#include "app/option_data.h"
#include "document/sql_explain_view.h"
#include "editor/search_param.h"
#include "editor/search_result.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/edit.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/menu.h"

namespace {

constexpr UINT kResultMenuId = 152;

using Move = void (*)(CEditCtrl& edit, BOOL extend);

// A move command and its extending twin (0: the move has none).
struct CaretCommand {
    UINT move;
    UINT extend;
    Move run;
};

// To the previous or next word boundary only, without passing blanks.
void MoveToWordBoundary(CEditCtrl& edit, BOOL extend, int direction)
{
    edit.PrepareExtend(extend);
    edit.m_pData->EndUndoRecording();
    edit.m_pData->MoveWord(direction);
    if (extend)
        edit.ExtendSelection(FALSE, edit.m_pData->GetCaretPos().x, edit.m_pData->GetCaretPos().y);
}

// A box selection grows from the caret when there is none yet.
void ExtendBox(CEditCtrl& edit, int rows, int chars)
{
    if (!edit.HasSelection())
        edit.m_pData->m_disp.m_boxPending = 1;
    if (rows != 0)
        edit.MoveCaretRows(rows, TRUE, FALSE);
    else
        edit.MoveCaretBy(0, chars, TRUE, TRUE);
}

const CaretCommand kCaretCommands[] = {
    {ID_CHAR_LEFT, ID_CHAR_LEFT_EXTEND, [](CEditCtrl& e, BOOL x) { e.MoveCharLeft(x); }},
    {ID_CHAR_RIGHT, ID_CHAR_RIGHT_EXTEND, [](CEditCtrl& e, BOOL x) { e.MoveCharRight(x); }},
    {ID_LINE_UP, ID_LINE_UP_EXTEND, [](CEditCtrl& e, BOOL x) { e.MoveCaretRows(-1, x, FALSE); }},
    {ID_LINE_DOWN, ID_LINE_DOWN_EXTEND, [](CEditCtrl& e, BOOL x) { e.MoveCaretRows(1, x, FALSE); }},
    {ID_WORD_LEFT, ID_WORD_LEFT_EXTEND, [](CEditCtrl& e, BOOL x) { e.MoveWordLeft(x); }},
    {ID_WORD_RIGHT, ID_WORD_RIGHT_EXTEND, [](CEditCtrl& e, BOOL x) { e.MoveWordRight(x); }},
    {ID_WORD_EDGE_LEFT, ID_WORD_EDGE_LEFT_EXTEND,
     [](CEditCtrl& e, BOOL x) { MoveToWordBoundary(e, x, -1); }},
    {ID_WORD_EDGE_RIGHT, ID_WORD_EDGE_RIGHT_EXTEND,
     [](CEditCtrl& e, BOOL x) { MoveToWordBoundary(e, x, 1); }},
    {ID_LINE_START, ID_LINE_START_EXTEND,
     [](CEditCtrl& e, BOOL x) { e.MoveToLineStart(x, FALSE); }},
    {ID_LINE_END, ID_LINE_END_EXTEND, [](CEditCtrl& e, BOOL x) { e.MoveToLineEnd(x); }},
    {ID_ROW_START, ID_ROW_START_EXTEND, [](CEditCtrl& e, BOOL x) { e.MoveToRowStart(x); }},
    {ID_ROW_END, ID_ROW_END_EXTEND, [](CEditCtrl& e, BOOL x) { e.MoveToRowEnd(x); }},
    {ID_TEXT_START, ID_TEXT_START_EXTEND, [](CEditCtrl& e, BOOL x) { e.MoveToTextStart(x); }},
    {ID_TEXT_END, ID_TEXT_END_EXTEND, [](CEditCtrl& e, BOOL x) { e.MoveToTextEnd(x); }},
    {ID_PAGE_UP, ID_PAGE_UP_EXTEND, [](CEditCtrl& e, BOOL x) { e.PageUp(x); }},
    {ID_PAGE_DOWN, ID_PAGE_DOWN_EXTEND, [](CEditCtrl& e, BOOL x) { e.PageDown(x); }},
    {0, ID_CHAR_LEFT_EXTEND_BOX, [](CEditCtrl& e, BOOL) { ExtendBox(e, 0, -1); }},
    {0, ID_CHAR_RIGHT_EXTEND_BOX, [](CEditCtrl& e, BOOL) { ExtendBox(e, 0, 1); }},
    {0, ID_LINE_UP_EXTEND_BOX, [](CEditCtrl& e, BOOL) { ExtendBox(e, -1, 0); }},
    {0, ID_LINE_DOWN_EXTEND_BOX, [](CEditCtrl& e, BOOL) { ExtendBox(e, 1, 0); }},
    {ID_SELECT_LINE, 0, [](CEditCtrl& e, BOOL) { e.SelectLine(e.m_pData->GetCaretPos().y, TRUE); }},
    {ID_BOX_SELECT, 0, [](CEditCtrl& e, BOOL) { e.m_pData->m_disp.m_boxPending = 1; }},
    {ID_SHOW_MATCHING_BRACKET, 0, [](CEditCtrl& e, BOOL) { e.ShowMatchingBracket(); }},
    {ID_GO_TO_MATCHING_BRACKET, 0, [](CEditCtrl& e, BOOL) { e.GoToMatchingBracket(); }},
};

// Scrolling keeps the caret where it is.
struct ScrollCommand {
    UINT id;
    UINT code;
};
const ScrollCommand kScrollCommands[] = {{ID_SCROLL_LINE_UP, SB_LINEUP},
                                         {ID_SCROLL_LINE_DOWN, SB_LINEDOWN},
                                         {ID_SCROLL_PAGE_UP, SB_PAGEUP},
                                         {ID_SCROLL_PAGE_DOWN, SB_PAGEDOWN}};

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

bool IsCaretCommand(UINT id)
{
    for (const ScrollCommand& scroll : kScrollCommands)
        if (scroll.id == id)
            return true;
    for (const CaretCommand& command : kCaretCommands)
        if (command.move == id || command.extend == id)
            return true;
    return false;
}

bool IsFilterOnlyCommand(UINT id)
{
    return id == ID_EDIT_CUT || id == ID_EDIT_PASTE || id == ID_EDIT_DELETE || id == ID_EDIT_UNDO;
}

// The object bars' filter boxes are the only edit boxes that can hold the focus while this view
// takes the commands.
CEdit* FocusedFilterEdit()
{
    return dynamic_cast<CEdit*>(CWnd::GetFocus());
}

void RegisterResultMenu()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterMenuResource(
        kResultMenuId,
        {MenuPopup(u"結果", {MenuItem(ID_EDIT_COPY, u"コピー(&C)"),
                             MenuItem(ID_EDIT_SELECT_ALL, u"すべて選択"), MenuSeparator(),
                             MenuItem(ID_TOGGLE_RESULT_PANE, u"ビューの切り替え"),
                             MenuItem(ID_CLEAR_RESULT, u"実行結果をクリア")})});
}

} // namespace

bool CSQLExplainView::RunCaretCommand(UINT id)
{
    for (const ScrollCommand& scroll : kScrollCommands) {
        if (scroll.id == id) {
            m_edit.OnVScroll(scroll.code, 0, nullptr);
            return true;
        }
    }
    for (const CaretCommand& command : kCaretCommands) {
        if (command.move != id && command.extend != id)
            continue;
        command.run(m_edit, command.extend == id ? TRUE : FALSE);
        m_edit.UpdateCaret(TRUE, FALSE);
        return true;
    }
    return false;
}

bool CSQLExplainView::RouteToFocusedFilter(UINT id)
{
    CEdit* filter = FocusedFilterEdit();
    if (filter == nullptr)
        return false;
    switch (id) {
    case ID_EDIT_COPY:
        filter->Copy();
        return true;
    case ID_EDIT_SELECT_ALL:
        filter->SetSel(0, -1);
        return true;
    case ID_EDIT_CUT: {
        int start = 0;
        int end = 0;
        filter->GetSel(start, end);
        if (start == end)
            filter->SetSel(0, -1);
        filter->Cut();
        return true;
    }
    case ID_EDIT_PASTE:
        filter->Paste();
        return true;
    case ID_EDIT_DELETE:
        filter->ReplaceSel(u"", TRUE);
        return true;
    case ID_EDIT_UNDO:
        filter->Undo();
        return true;
    default:
        return false;
    }
}

BOOL CSQLExplainView::OnCmdMsg(UINT id, int code, void* extra)
{
    const bool filterOnly = IsFilterOnlyCommand(id);
    if (code == CN_UPDATE_COMMAND_UI && extra != nullptr) {
        auto* ui = static_cast<CCmdUI*>(extra);
        if (IsDisabledHere(id) || filterOnly) {
            ui->Enable(filterOnly && FocusedFilterEdit() != nullptr);
            return TRUE;
        }
    }
    if (code == CN_COMMAND) {
        const bool ours = IsCaretCommand(id) || IsDisabledHere(id) || filterOnly;
        if (extra == kCmdQueryOnly) {
            if (ours)
                return TRUE;
        } else {
            if (RunCaretCommand(id))
                return TRUE;
            if ((filterOnly || id == ID_EDIT_COPY || id == ID_EDIT_SELECT_ALL) &&
                RouteToFocusedFilter(id))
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
    RegisterResultMenu();
    CMenu menu;
    if (!menu.LoadMenu(kResultMenuId))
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
