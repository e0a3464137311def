// The caret, selection, scroll, box and bracket commands of an editor whose control takes no
// navigation keys itself (EOPT_NOKEYNAV): the main frame's key table turns the keys into these
// commands and the view that owns the control runs them here. The result text view runs them
// on its editor, the SQL editor view on its completion-capable one, whose moves go to the
// completion popup while it is shown. UI thread only.
#pragma once

#include "platform/base/win_types.h"

class CEditCtrl;
class CCodeAssistEditCtrl;
class CWnd;

// For the view of such a control: on its WM_EDIT_SETFOCUS the main frame takes its full key
// table, on WM_EDIT_KILLFOCUS the one without the editing and navigation keys; any other
// message changes nothing.
void FollowEditorFocus(CWnd* view, UINT message);
// For the same view on its control's WM_EDIT_CARETMOVED: the status bar's caret position
// follows the caret of the frame's active view only, also while the focus is in a dialog (a
// pane filled in the background moves its caret too).
void FollowEditorCaret(CWnd* view, UINT message, WPARAM column, LPARAM row);

bool IsEditCaretCommand(UINT id);
// Runs the command on edit and scrolls the caret into view (scrolls keep the caret where it
// is); false when id is none of these commands.
bool RunEditCaretCommand(CEditCtrl& edit, UINT id);
// The same for a completion-capable editor: line, page, start and end moves and the scrolls
// act on the popup while it is shown.
bool RunCodeAssistCaretCommand(CCodeAssistEditCtrl& edit, UINT id);
