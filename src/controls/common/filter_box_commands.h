// The editing commands of an object bar's filter box: while its edit box has the focus, copy,
// cut, paste, delete, undo and select all that reach a view through the main frame act on the
// box instead of the view. The views that take these commands ask here first. UI thread only.
#pragma once

#include "platform/base/win_types.h"

class CEdit;

// The edit box that has the focus, or null. Inside the main window the only edit boxes that
// can hold the focus while a view takes the commands are the filter boxes.
CEdit* FocusedFilterEdit();
// One of the six editing commands on edit (cut with nothing selected cuts the whole text);
// false for any other id.
bool RunFilterEditCommand(CEdit& edit, UINT id);
// For a view's OnCmdMsg: while a filter box has the focus, updates (enabled; redo greyed,
// the box keeps none), queries or runs one of the editing commands or redo on it and returns
// TRUE; FALSE for other ids or with no filter box focused.
BOOL RouteToFocusedFilterBox(UINT id, int code, void* extra);
