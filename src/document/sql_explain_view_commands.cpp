// The result text pane's commands: caret moves and selection extensions (the control leaves the
// navigation keys to the main frame's key table), scrolling, the editing commands that belong to
// a focused filter box of the object bars, the commands that mean nothing here, the search
// repeats and the context menu.
#include "app/option_data.h"
#include "document/sql_explain_view.h"
#include "editor/search_param.h"
#include "editor/search_result.h"
#include "platform/ui/edit.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/menu.h"

namespace {

constexpr UINT kResultMenuId = 152;
constexpr UINT ID_VIEW_SWITCH_PANE = 32774;
constexpr UINT ID_RESULT_CLEAR = 32825;
constexpr UINT ID_EDIT_CUT_TEXT = 57635;
constexpr UINT ID_EDIT_PASTE_TEXT = 57637;
constexpr UINT ID_EDIT_DELETE_TEXT = 32939;
constexpr UINT ID_EDIT_UNDO_TEXT = 57643;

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
    {32946, 32959, [](CEditCtrl& e, BOOL x) { e.MoveCharLeft(x); }},
    {32947, 32960, [](CEditCtrl& e, BOOL x) { e.MoveCharRight(x); }},
    {32949, 32961, [](CEditCtrl& e, BOOL x) { e.MoveCaretRows(-1, x, FALSE); }},
    {32950, 32962, [](CEditCtrl& e, BOOL x) { e.MoveCaretRows(1, x, FALSE); }},
    {32951, 32963, [](CEditCtrl& e, BOOL x) { e.MoveWordLeft(x); }},
    {32964, 32966, [](CEditCtrl& e, BOOL x) { e.MoveWordRight(x); }},
    {33648, 33652, [](CEditCtrl& e, BOOL x) { MoveToWordBoundary(e, x, -1); }},
    {33649, 33653, [](CEditCtrl& e, BOOL x) { MoveToWordBoundary(e, x, 1); }},
    {32952, 32967, [](CEditCtrl& e, BOOL x) { e.MoveToLineStart(x, FALSE); }},
    {32953, 32968, [](CEditCtrl& e, BOOL x) { e.MoveToLineEnd(x); }},
    {33451, 33453, [](CEditCtrl& e, BOOL x) { e.MoveToRowStart(x); }},
    {33452, 33455, [](CEditCtrl& e, BOOL x) { e.MoveToRowEnd(x); }},
    {32954, 32969, [](CEditCtrl& e, BOOL x) { e.MoveToTextStart(x); }},
    {32956, 32970, [](CEditCtrl& e, BOOL x) { e.MoveToTextEnd(x); }},
    {32971, 32973, [](CEditCtrl& e, BOOL x) { e.PageUp(x); }},
    {32972, 32974, [](CEditCtrl& e, BOOL x) { e.PageDown(x); }},
    {0, 33629, [](CEditCtrl& e, BOOL) { ExtendBox(e, 0, -1); }},
    {0, 33631, [](CEditCtrl& e, BOOL) { ExtendBox(e, 0, 1); }},
    {0, 33632, [](CEditCtrl& e, BOOL) { ExtendBox(e, -1, 0); }},
    {0, 33633, [](CEditCtrl& e, BOOL) { ExtendBox(e, 1, 0); }},
    {32984, 0, [](CEditCtrl& e, BOOL) { e.SelectLine(e.m_pData->GetCaretPos().y, TRUE); }},
    {32988, 0, [](CEditCtrl& e, BOOL) { e.m_pData->m_disp.m_boxPending = 1; }},
    {33608, 0, [](CEditCtrl& e, BOOL) { e.ShowMatchingBracket(); }},
    {33609, 0, [](CEditCtrl& e, BOOL) { e.GoToMatchingBracket(); }},
};

// Scrolling keeps the caret where it is.
struct ScrollCommand {
    UINT id;
    UINT code;
};
const ScrollCommand kScrollCommands[] = {
    {32981, SB_LINEUP}, {32980, SB_LINEDOWN}, {32982, SB_PAGEUP}, {32983, SB_PAGEDOWN}};

// Grid copy formats, indentation, case and line conversions, bookmarks, program-literal and
// width conversions: the result text is read-only and no grid.
struct IdRange {
    UINT first;
    UINT last;
};
const IdRange kDisabledCommands[] = {{32840, 32847}, {32850, 32851}, {32900, 32904},
                                     {32910, 32914}, {32805, 32819}, {33499, 33504}};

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
    return id == ID_EDIT_CUT_TEXT || id == ID_EDIT_PASTE_TEXT || id == ID_EDIT_DELETE_TEXT ||
           id == ID_EDIT_UNDO_TEXT;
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
                             MenuItem(ID_VIEW_SWITCH_PANE, u"ビューの切り替え"),
                             MenuItem(ID_RESULT_CLEAR, u"実行結果をクリア")})});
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
    case ID_EDIT_CUT_TEXT: {
        int start = 0;
        int end = 0;
        filter->GetSel(start, end);
        if (start == end)
            filter->SetSel(0, -1);
        filter->Cut();
        return true;
    }
    case ID_EDIT_PASTE_TEXT:
        filter->Paste();
        return true;
    case ID_EDIT_DELETE_TEXT:
        filter->ReplaceSel(u"", TRUE);
        return true;
    case ID_EDIT_UNDO_TEXT:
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
