// The find, replace and filter commands of the views: each prepares the search record from the
// view's selection and runs its dialog modally with the view as owner, so that a view's command
// handler is one call. The view must answer the dialog's messages (search_result.h) meanwhile.
// UI thread only.
#pragma once

#include "platform/base/win_types.h"

class CEditCtrl;
class CWnd;

// A selection on one row that is not empty becomes the find text.
void TakeFindTextFromSelection(CEditCtrl* edit);
// The find dialog over an editor (the selection taken first) or, with edit null, over a grid.
void RunSearchDialog(CWnd* view, CEditCtrl* edit, int closeOnFound);
// The find dialog under another caption, sending message to the view (the grid's column names).
void RunSearchDialogAs(CWnd* view, UINT message, const WCHAR* caption, int closeOnFound);
// The replace dialog: a selection over several rows becomes the range.
void RunReplaceDialog(CWnd* view, CEditCtrl* edit);
void RunFilterDialog(CWnd* view, CEditCtrl* edit);
