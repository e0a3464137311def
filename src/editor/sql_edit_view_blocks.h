// The SQL editor view's commands that work on whole rows or on the selection as a block: case
// and width conversion, comments, tabs and spaces at the start of rows, joining rows, the last
// edit position and bookmarks. Without a selection the conversions and comments act on the
// caret's row. The view's command table (sql_edit_view_keys.cpp) calls them. UI thread only.
#pragma once

#include "platform/base/win_types.h"

class CSqlEditCtrl;
class CEditData;
class CPevraneDoc;

void ConvertCaseOfSelection(CSqlEditCtrl& edit, bool upper);
// alphanumerics / katakana: which characters change width.
void ConvertWidthOfSelection(CSqlEditCtrl& edit, bool toFull, BOOL alphanumerics, BOOL katakana);
void CommentRows(CSqlEditCtrl& edit, bool comment);
void ConvertLeadingBlanks(CSqlEditCtrl& edit, bool tabsToSpaces);
void JoinRows(CSqlEditCtrl& edit);
void GoToLastEditPosition(CSqlEditCtrl& edit);
// The flag (LINE_BOOKMARK or the breakpoint mark) on the caret's row, toggled and redrawn.
void ToggleCaretRowFlag(CSqlEditCtrl& edit, int flag);
void JumpToNextBookmark(CSqlEditCtrl& edit, bool forward, BOOL extend);
void ClearAllBookmarks(CSqlEditCtrl& edit);
// A bookmark on the first non-empty row of every statement of the document's SQL text.
void BookmarkEachStatement(CSqlEditCtrl& edit, CPevraneDoc& doc);
