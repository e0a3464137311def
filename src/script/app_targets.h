// What the application builtins and the macro run act on, looked up anew at every call: the
// SQL editor control and the grid control of the active SQL document, and the main window.
// UI thread only; the pointers are valid until the next message is handled.
#pragma once

#include "platform/base/win_types.h"

class CGridCtrl;
class CPevraneDoc;
class CSqlEditCtrl;
class CUndoList;
class CWnd;

// The control of the active document's first SQL editor view whose window exists, or null.
CSqlEditCtrl* GetActiveSqlEditCtrl();
// The open SQL document whose text keeps its history in undo, or null (a macro may have closed
// it meanwhile).
CPevraneDoc* FindOpenSqlDocOfUndo(const CUndoList* undo);
// The control of the active document's first grid view, when its window exists, or null.
CGridCtrl* GetActiveGridCtrl();
// The application's main window while it exists, or null.
CWnd* GetScriptMainWnd();
// The main window's message-pane text (from any thread); nothing without a main window.
void SetScriptStatusText(const WCHAR* text);
