// The caret command table: each move with its selection-extending twin.
#include "controls/edit/edit_caret_commands.h"

#include "controls/common/status_texts.h"
#include "controls/edit/code_assist_edit_ctrl.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/accel.h"
#include "platform/ui/frame_wnd.h"

namespace {

using CaretMove = void (*)(CEditCtrl& edit, BOOL extend);
using PopupMove = void (*)(CCodeAssistEditCtrl& edit, BOOL extend);

// A move command and its extending twin (0: the move has none).
struct CaretCommand {
    UINT move;
    // The id that matched decides the BOOL handed to run: this one gives TRUE, move gives FALSE.
    // The box entries and the entries without a twin ignore it.
    UINT extend;
    CaretMove run;
};

// To the previous or next word boundary only, without passing blanks.
void MoveToWordBoundary(CEditCtrl& edit, BOOL extend, int direction)
{
    // PrepareExtend has to run while the caret is still at its old place. ExtendSelection below
    // then gets the place MoveWord reached, so swapping the two would lose the start of the
    // selection.
    edit.PrepareExtend(extend);
    edit.m_pData->EndUndoRecording();
    edit.m_pData->MoveWord(direction);
    if (extend)
        edit.ExtendSelection(FALSE, edit.m_pData->GetCaretPos().x, edit.m_pData->GetCaretPos().y);
}

// A box selection grows from the caret when there is none yet.
void ExtendBox(CEditCtrl& edit, int rows, int chars)
{
    // The flag is set before the move that starts the selection. A selection that exists already
    // is left in the form it has and simply grows.
    if (!edit.HasSelection())
        edit.m_pData->m_disp.m_boxPending = 1;
    // The table passes one nonzero distance per call, (-1, 0) or (0, 1) for instance. With both
    // nonzero, rows would win and chars would be dropped.
    if (rows != 0)
        edit.MoveCaretRows(rows, TRUE, FALSE);
    else
        edit.MoveCaretBy(0, chars, TRUE, TRUE);
}

// Lookups walk this table from the top and stop at the first match, so an id listed twice would
// run its first entry. The lambdas capture nothing, which is what lets them convert to the plain
// function pointer in run.
const CaretCommand kCaretCommands[] = {
    {ID_CHAR_LEFT, ID_CHAR_LEFT_EXTEND, [](CEditCtrl& e, BOOL x) { e.MoveCharLeft(x); }},
    {ID_CHAR_RIGHT, ID_CHAR_RIGHT_EXTEND, [](CEditCtrl& e, BOOL x) { e.MoveCharRight(x); }},
    {ID_LINE_UP, ID_LINE_UP_EXTEND,
     [](CEditCtrl& e, BOOL x) { e.MoveCaretRows(-1, x, FALSE); }},
    {ID_LINE_DOWN, ID_LINE_DOWN_EXTEND,
     [](CEditCtrl& e, BOOL x) { e.MoveCaretRows(1, x, FALSE); }},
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
    {ID_TEXT_START, ID_TEXT_START_EXTEND,
     [](CEditCtrl& e, BOOL x) { e.MoveToTextStart(x); }},
    {ID_TEXT_END, ID_TEXT_END_EXTEND, [](CEditCtrl& e, BOOL x) { e.MoveToTextEnd(x); }},
    {ID_PAGE_UP, ID_PAGE_UP_EXTEND, [](CEditCtrl& e, BOOL x) { e.PageUp(x); }},
    {ID_PAGE_DOWN, ID_PAGE_DOWN_EXTEND, [](CEditCtrl& e, BOOL x) { e.PageDown(x); }},
    {0, ID_CHAR_LEFT_EXTEND_BOX, [](CEditCtrl& e, BOOL) { ExtendBox(e, 0, -1); }},
    {0, ID_CHAR_RIGHT_EXTEND_BOX, [](CEditCtrl& e, BOOL) { ExtendBox(e, 0, 1); }},
    {0, ID_LINE_UP_EXTEND_BOX, [](CEditCtrl& e, BOOL) { ExtendBox(e, -1, 0); }},
    {0, ID_LINE_DOWN_EXTEND_BOX, [](CEditCtrl& e, BOOL) { ExtendBox(e, 1, 0); }},
    {ID_SELECT_LINE, 0,
     [](CEditCtrl& e, BOOL) { e.SelectLine(e.m_pData->GetCaretPos().y, TRUE); }},
    {ID_SELECT_WORD, 0, [](CEditCtrl& e, BOOL) { e.SelectCurrentWord(); }},
    {ID_BOX_SELECT, 0, [](CEditCtrl& e, BOOL) { e.m_pData->m_disp.m_boxPending = 1; }},
    {ID_SHOW_MATCHING_BRACKET, 0, [](CEditCtrl& e, BOOL) { e.ShowMatchingBracket(); }},
    {ID_GO_TO_MATCHING_BRACKET, 0, [](CEditCtrl& e, BOOL) { e.GoToMatchingBracket(); }},
};

// Scrolling keeps the caret where it is.
struct ScrollCommand {
    UINT id;
    // Goes unchanged to OnVScroll as its scroll code, either the editor's or the popup's.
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
    // Takes the completion-capable type, so the calls below resolve to that class's own moves;
    // MoveToLineStart, for example, takes one argument here and two in the table above.
    PopupMove run;
};
// Character, word and box moves are left out on purpose of the lookup: they fall through to
// RunEditCaretCommand and move the caret in the text even while the popup is up. Each id here is
// also in kCaretCommands, which serves it when the popup is hidden.
const PopupCommand kPopupCommands[] = {
    {ID_LINE_UP, ID_LINE_UP_EXTEND, [](CCodeAssistEditCtrl& e, BOOL x) { e.LineUp(x); }},
    {ID_LINE_DOWN, ID_LINE_DOWN_EXTEND,
     [](CCodeAssistEditCtrl& e, BOOL x) { e.LineDown(x); }},
    {ID_PAGE_UP, ID_PAGE_UP_EXTEND, [](CCodeAssistEditCtrl& e, BOOL x) { e.PageUp(x); }},
    {ID_PAGE_DOWN, ID_PAGE_DOWN_EXTEND,
     [](CCodeAssistEditCtrl& e, BOOL x) { e.PageDown(x); }},
    {ID_LINE_START, ID_LINE_START_EXTEND,
     [](CCodeAssistEditCtrl& e, BOOL x) { e.MoveToLineStart(x); }},
    {ID_LINE_END, ID_LINE_END_EXTEND,
     [](CCodeAssistEditCtrl& e, BOOL x) { e.MoveToLineEnd(x); }},
    {ID_ROW_START, ID_ROW_START_EXTEND,
     [](CCodeAssistEditCtrl& e, BOOL x) { e.MoveToRowStart(x); }},
    {ID_ROW_END, ID_ROW_END_EXTEND,
     [](CCodeAssistEditCtrl& e, BOOL x) { e.MoveToRowEnd(x); }},
    {ID_TEXT_START, ID_TEXT_START_EXTEND,
     [](CCodeAssistEditCtrl& e, BOOL x) { e.MoveToTextStart(x); }},
    {ID_TEXT_END, ID_TEXT_END_EXTEND,
     [](CCodeAssistEditCtrl& e, BOOL x) { e.MoveToTextEnd(x); }},
};

} // namespace

void FollowEditorFocus(CWnd* view, UINT message)
{
    if (message != WM_EDIT_SETFOCUS && message != WM_EDIT_KILLFOCUS)
        return;
    // A view that is not inside a frame yet has no key table to switch, so a null frame is
    // skipped.
    if (CFrameWnd* frame = view->GetTopLevelFrame())
        frame->SetAccelMode(message == WM_EDIT_SETFOCUS ? ACCEL_MODE_FULL : ACCEL_MODE_NOEDIT);
}

void FollowEditorCaret(CWnd* view, UINT message, WPARAM column, LPARAM row)
{
    if (message != WM_EDIT_CARETMOVED)
        return;
    CFrameWnd* frame = view->GetParentFrame();
    // Just the two addresses are compared; nothing is read through the cast pointer.
    if (frame == nullptr || reinterpret_cast<CWnd*>(frame->GetActiveView()) != view)
        return;
    // The message counts from 0 and the status bar from 1: column 0, row 4 is stored as 1 and 5.
    g_caret_col = static_cast<int>(column) + 1;
    g_caret_row = static_cast<int>(row) + 1;
}

// Searches the same two tables as RunEditCaretCommand, so the two agree on which ids they know.
// The popup table needs no search, as its ids are in kCaretCommands too.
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
            // The position is 0 and the scroll bar null because line and page codes carry neither.
            edit.OnVScroll(scroll.code, 0, nullptr);
            // Returns before the UpdateCaret call below, which would pull the view back to the
            // caret and undo the scroll.
            return true;
        }
    }
    for (const CaretCommand& command : kCaretCommands) {
        if (command.move != id && command.extend != id)
            continue;
        command.run(edit, command.extend == id ? TRUE : FALSE);
        // Runs after every entry of the table, also those that just select or look for a bracket,
        // so the caret ends up in view.
        edit.UpdateCaret(TRUE, FALSE);
        return true;
    }
    return false;
}

bool RunCodeAssistCaretCommand(CCodeAssistEditCtrl& edit, UINT id)
{
    // The popup state is read again for each command, so a popup that closes between two keys
    // hands the next move back to the text.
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
    // Reached by the commands the popup has no use for. The scroll ids were handled above, so here
    // the call can match only caret commands.
    return RunEditCaretCommand(edit, id);
}
