// The caret command table: each move with its selection-extending twin.
#include "controls/edit/edit_caret_commands.h"

#include "controls/edit/code_assist_edit_ctrl.h"
#include "controls/edit/edit_command_ids.h"
#include "platform/ui/accel.h"
#include "platform/ui/frame_wnd.h"

namespace {

using CaretMove = void (*)(CEditCtrl& edit, BOOL extend);
using PopupMove = void (*)(CCodeAssistEditCtrl& edit, BOOL extend);

// A move command and its extending twin (0: the move has none).
struct CaretCommand {
    UINT move;
    UINT extend;
    CaretMove run;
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
    {ID_CARET_CHAR_LEFT, ID_SELECT_CHAR_LEFT, [](CEditCtrl& e, BOOL x) { e.MoveCharLeft(x); }},
    {ID_CARET_CHAR_RIGHT, ID_SELECT_CHAR_RIGHT, [](CEditCtrl& e, BOOL x) { e.MoveCharRight(x); }},
    {ID_CARET_LINE_UP, ID_SELECT_LINE_UP,
     [](CEditCtrl& e, BOOL x) { e.MoveCaretRows(-1, x, FALSE); }},
    {ID_CARET_LINE_DOWN, ID_SELECT_LINE_DOWN,
     [](CEditCtrl& e, BOOL x) { e.MoveCaretRows(1, x, FALSE); }},
    {ID_CARET_WORD_LEFT, ID_SELECT_WORD_LEFT, [](CEditCtrl& e, BOOL x) { e.MoveWordLeft(x); }},
    {ID_CARET_WORD_RIGHT, ID_SELECT_WORD_RIGHT, [](CEditCtrl& e, BOOL x) { e.MoveWordRight(x); }},
    {ID_CARET_WORD_END_LEFT, ID_SELECT_WORD_END_LEFT,
     [](CEditCtrl& e, BOOL x) { MoveToWordBoundary(e, x, -1); }},
    {ID_CARET_WORD_END_RIGHT, ID_SELECT_WORD_END_RIGHT,
     [](CEditCtrl& e, BOOL x) { MoveToWordBoundary(e, x, 1); }},
    {ID_CARET_LINE_START, ID_SELECT_LINE_START,
     [](CEditCtrl& e, BOOL x) { e.MoveToLineStart(x, FALSE); }},
    {ID_CARET_LINE_END, ID_SELECT_LINE_END, [](CEditCtrl& e, BOOL x) { e.MoveToLineEnd(x); }},
    {ID_CARET_ROW_START, ID_SELECT_ROW_START, [](CEditCtrl& e, BOOL x) { e.MoveToRowStart(x); }},
    {ID_CARET_ROW_END, ID_SELECT_ROW_END, [](CEditCtrl& e, BOOL x) { e.MoveToRowEnd(x); }},
    {ID_CARET_TEXT_START, ID_SELECT_TEXT_START,
     [](CEditCtrl& e, BOOL x) { e.MoveToTextStart(x); }},
    {ID_CARET_TEXT_END, ID_SELECT_TEXT_END, [](CEditCtrl& e, BOOL x) { e.MoveToTextEnd(x); }},
    {ID_CARET_PAGE_UP, ID_SELECT_PAGE_UP, [](CEditCtrl& e, BOOL x) { e.PageUp(x); }},
    {ID_CARET_PAGE_DOWN, ID_SELECT_PAGE_DOWN, [](CEditCtrl& e, BOOL x) { e.PageDown(x); }},
    {0, ID_BOX_SELECT_CHAR_LEFT, [](CEditCtrl& e, BOOL) { ExtendBox(e, 0, -1); }},
    {0, ID_BOX_SELECT_CHAR_RIGHT, [](CEditCtrl& e, BOOL) { ExtendBox(e, 0, 1); }},
    {0, ID_BOX_SELECT_LINE_UP, [](CEditCtrl& e, BOOL) { ExtendBox(e, -1, 0); }},
    {0, ID_BOX_SELECT_LINE_DOWN, [](CEditCtrl& e, BOOL) { ExtendBox(e, 1, 0); }},
    {ID_SELECT_LINE, 0,
     [](CEditCtrl& e, BOOL) { e.SelectLine(e.m_pData->GetCaretPos().y, TRUE); }},
    {ID_SELECT_WORD, 0, [](CEditCtrl& e, BOOL) { e.SelectCurrentWord(); }},
    {ID_BOX_SELECT, 0, [](CEditCtrl& e, BOOL) { e.m_pData->m_disp.m_boxPending = 1; }},
    {ID_BRACKET_SHOW_MATCH, 0, [](CEditCtrl& e, BOOL) { e.ShowMatchingBracket(); }},
    {ID_BRACKET_GO_TO_MATCH, 0, [](CEditCtrl& e, BOOL) { e.GoToMatchingBracket(); }},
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

// The moves that go to the completion popup while it is shown.
struct PopupCommand {
    UINT move;
    UINT extend;
    PopupMove run;
};
const PopupCommand kPopupCommands[] = {
    {ID_CARET_LINE_UP, ID_SELECT_LINE_UP, [](CCodeAssistEditCtrl& e, BOOL x) { e.LineUp(x); }},
    {ID_CARET_LINE_DOWN, ID_SELECT_LINE_DOWN,
     [](CCodeAssistEditCtrl& e, BOOL x) { e.LineDown(x); }},
    {ID_CARET_PAGE_UP, ID_SELECT_PAGE_UP, [](CCodeAssistEditCtrl& e, BOOL x) { e.PageUp(x); }},
    {ID_CARET_PAGE_DOWN, ID_SELECT_PAGE_DOWN,
     [](CCodeAssistEditCtrl& e, BOOL x) { e.PageDown(x); }},
    {ID_CARET_LINE_START, ID_SELECT_LINE_START,
     [](CCodeAssistEditCtrl& e, BOOL x) { e.MoveToLineStart(x); }},
    {ID_CARET_LINE_END, ID_SELECT_LINE_END,
     [](CCodeAssistEditCtrl& e, BOOL x) { e.MoveToLineEnd(x); }},
    {ID_CARET_ROW_START, ID_SELECT_ROW_START,
     [](CCodeAssistEditCtrl& e, BOOL x) { e.MoveToRowStart(x); }},
    {ID_CARET_ROW_END, ID_SELECT_ROW_END,
     [](CCodeAssistEditCtrl& e, BOOL x) { e.MoveToRowEnd(x); }},
    {ID_CARET_TEXT_START, ID_SELECT_TEXT_START,
     [](CCodeAssistEditCtrl& e, BOOL x) { e.MoveToTextStart(x); }},
    {ID_CARET_TEXT_END, ID_SELECT_TEXT_END,
     [](CCodeAssistEditCtrl& e, BOOL x) { e.MoveToTextEnd(x); }},
};

} // namespace

void FollowEditorFocus(CWnd* view, UINT message)
{
    if (message != WM_EDIT_SETFOCUS && message != WM_EDIT_KILLFOCUS)
        return;
    if (CFrameWnd* frame = view->GetTopLevelFrame())
        frame->SetAccelMode(message == WM_EDIT_SETFOCUS ? ACCEL_MODE_FULL : ACCEL_MODE_NOEDIT);
}

bool IsEditCaretCommand(UINT id)
{
    for (const ScrollCommand& scroll : kScrollCommands)
        if (scroll.id == id)
            return true;
    for (const CaretCommand& command : kCaretCommands)
        if (command.move == id || command.extend == id)
            return true;
    return false;
}

bool RunEditCaretCommand(CEditCtrl& edit, UINT id)
{
    for (const ScrollCommand& scroll : kScrollCommands) {
        if (scroll.id == id) {
            edit.OnVScroll(scroll.code, 0, nullptr);
            return true;
        }
    }
    for (const CaretCommand& command : kCaretCommands) {
        if (command.move != id && command.extend != id)
            continue;
        command.run(edit, command.extend == id ? TRUE : FALSE);
        edit.UpdateCaret(TRUE, FALSE);
        return true;
    }
    return false;
}

bool RunCodeAssistCaretCommand(CCodeAssistEditCtrl& edit, UINT id)
{
    if (!edit.m_popupShown)
        return RunEditCaretCommand(edit, id);
    for (const ScrollCommand& scroll : kScrollCommands) {
        if (scroll.id == id) {
            edit.m_popup.OnVScroll(scroll.code, 0, nullptr);
            return true;
        }
    }
    for (const PopupCommand& command : kPopupCommands) {
        if (command.move == id || command.extend == id) {
            command.run(edit, command.extend == id ? TRUE : FALSE);
            return true;
        }
    }
    return RunEditCaretCommand(edit, id);
}
