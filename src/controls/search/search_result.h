// The status text after a search of the find, replace and filter dialogs, and what a view does
// for each WM_SEARCH_* message over its editor or grid control: it runs the search on the
// control with the record's fields and hands back the result to return and the text for the
// status bar of its frame. A pattern the control refused (already told in a message box) leaves
// the status empty; a search the engine gave up on says so, never "not found". UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CEditCtrl;
class CGridCtrl;
struct SearchParam;

// "見つかりません" (with the exclamation beep) when notFound is non-zero; after a wrap the end or
// the start of the text that was passed; otherwise empty.
const WCHAR* search_result_message(int notFound, int direction, int wrapped);

// WM_SEARCH_FIND: 0 when a match was selected, else 1.
LRESULT SearchFindInEdit(CEditCtrl* edit, const SearchParam& param, CString* status);
LRESULT SearchFindInGrid(CGridCtrl* grid, const SearchParam& param, CString* status);
// WM_SEARCH_REPLACE: the current match, or every match (in the selection with in_selection);
// the control's result. The caller then renews the document's modified state.
LRESULT SearchReplaceInEdit(CEditCtrl* edit, const SearchParam& param, CString* status);
// WM_SEARCH_FILTER: deletes the matching lines (direction 1) or the others (0) of the selected
// rows when the selection spans rows, else of the whole text, as one undo step; 0.
LRESULT SearchFilterInEdit(CEditCtrl* edit, const SearchParam& param, CString* status);
