// The SQL editor view's command table: the keys of the main frame's full table arrive here as
// commands (the control takes no navigation keys itself), together with the menu and context
// menu items. Each command has its effect and its enable rule; the editing commands go to a
// focused filter box of the object bars instead.
#include "controls/common/filter_box_commands.h"
#include "controls/edit/edit_caret_commands.h"
#include "document/pevrane_doc.h"
#include "editor/sql_edit_view.h"
#include "editor/sql_edit_view_blocks.h"
#include "platform/ui/accel.h"
#include "platform/ui/command_ids.h"
#include "settings/option_data.h"
#include "text/edit_line.h"

#include <functional>

namespace {

using ViewAction = void (*)(CSQLEditView& view);
using ViewRule = bool (*)(CSQLEditView& view);

// One row of the command table. Both functions receive the view as their only argument and are
// plain function pointers, so a lambda used here cannot capture anything. Answer calls run only
// when the rule allows it.
struct ViewCommand {
    UINT id;
    ViewAction run;
    ViewRule enabled; // null: always
};

bool Writable(CSQLEditView& v)
{
    return v.m_edit.m_readOnly == 0;
}

// The rule for reversing and sorting, which need at least two rows to have an effect.
bool SelectionSpansRows(CSQLEditView& v)
{
    return v.m_edit.IsMultiLineSelection() != FALSE;
}

CSqlEditCtrl& Edit(CSQLEditView& v)
{
    return v.m_edit;
}

POINT Caret(CSQLEditView& v)
{
    return v.m_edit.m_pData->GetCaretPos();
}

// The typed word's start or end with the completion popup up: Backspace or Delete there would
// leave the word, so they close the popup instead.
bool AtCompletionWordEdge(CSQLEditView& v, bool start)
{
    CSqlEditCtrl& edit = v.m_edit;
    // With a selection the key deletes the selection and not the character beside the caret, so
    // the word's edges do not matter.
    if (!edit.m_popupShown || edit.HasSelection())
        return false;
    const POINT caret = Caret(v);
    // Backspace asks about the start of the word being completed, Delete about its end.
    const POINT edge = start ? edit.m_replaceStart : edit.m_replaceEnd;
    return caret.y == edge.y && caret.x == edge.x;
}

void RefilterPopup(CSqlEditCtrl& edit)
{
    // The deletion has changed the typed word, so the list is filtered by what is left: "SEL" cut
    // to "SE" can show more entries. The flag is read after the deletion, in case the popup has
    // closed meanwhile.
    if (edit.m_popupShown)
        edit.m_popup.FilterList(edit.GetTypedWord());
}

void DeleteForward(CSQLEditView& v)
{
    // Tested before the deletion, while the caret and the word's bounds still belong together. At
    // the edge the key only closes the popup and the text stays as it is.
    if (AtCompletionWordEdge(v, false)) {
        v.m_edit.HideCodeAssist();
        return;
    }
    v.m_edit.DeleteChar();
    RefilterPopup(v.m_edit);
}

void DeleteBackward(CSQLEditView& v)
{
    if (AtCompletionWordEdge(v, true)) {
        v.m_edit.HideCodeAssist();
        return;
    }
    v.m_edit.Backspace();
    RefilterPopup(v.m_edit);
}

void ToggleOverwrite(CSQLEditView& v)
{
    CSqlEditCtrl& edit = v.m_edit;
    edit.m_overwrite = edit.m_overwrite ? 0 : 1;
    // The system caret belongs to the window with the focus, so its shape is rebuilt only then.
    // Otherwise just the mode changes.
    if (CWnd::GetFocus() == &edit) {
        edit.CreateEditCaret(TRUE);
        edit.UpdateCaret(FALSE, FALSE);
    }
}

void DeleteToLineEnd(CSQLEditView& v)
{
    const POINT caret = Caret(v);
    // The range ends at the row's length, so the line break stays and the next row is not pulled
    // up. POINT holds the column in x and the row in y.
    v.m_edit.DeleteText(caret, POINT{v.m_edit.m_pData->GetLineLength(caret.y), caret.y});
}

void DeleteToLineStart(CSQLEditView& v)
{
    const POINT caret = Caret(v);
    v.m_edit.DeleteText(POINT{0, caret.y}, caret);
}

// From the caret to the next word's start (forward) or to the start of the word before it.
void DeleteWord(CSQLEditView& v, int direction)
{
    // The data's own caret serves as a probe: it is moved to find the other end of the range,
    // read, and put back.
    CEditData& data = *v.m_edit.m_pData;
    const POINT caret = data.GetCaretPos();
    // The order of the two steps differs by direction. In "foo  bar" forward from 0 passes the
    // word to 3 and the blanks to 5, which leaves "bar". Backward from 5 passes the blanks to 3
    // and the word to 0, which removes the same five characters.
    if (direction > 0) {
        data.MoveWord(1);
        data.SkipBlanks(1);
    } else {
        data.SkipBlanks(-1);
        data.MoveWord(-1);
    }
    POINT other = data.GetCaretPos();
    // The caret returns to the user's place before the text changes, so the deletion does not
    // start from the probe's position.
    data.m_caret = caret;
    data.NormalizePos(&data.m_caret);
    // DeleteText gets the earlier position first in both directions.
    if (direction > 0)
        v.m_edit.DeleteText(caret, other);
    else
        v.m_edit.DeleteText(other, caret);
}

void IndentOrPopupTab(CSQLEditView& v, BOOL unindent)
{
    CSqlEditCtrl& edit = v.m_edit;
    // With the popup up, both commands hand it a tab and leave the indentation alone; the
    // direction plays no part there.
    if (edit.m_popupShown) {
        edit.HandlePopupChar(u'\t');
        return;
    }
    edit.IndentSelection(unindent);
}

bool PopupClosesOnEscape(CSQLEditView& v)
{
    const CSqlEditCtrl& edit = v.m_edit;
    // The popup must be shown and Esc must be bound to completion. A context list then closes in
    // any case, a keyword list only if the option is 1; with 0 the command goes on to
    // CompleteKeyword.
    return edit.m_popupShown && g_escape_cmd == static_cast<int>(ID_COMPLETE_KEYWORD) &&
           (edit.m_contextList || g_option.KEYWORD_COMPLETION_ESC_CANCEL == 1);
}

void CompleteKeyword(CSQLEditView& v)
{
    // Esc bound to completion closes a context list, and a keyword list when asked to.
    if (PopupClosesOnEscape(v))
        v.m_edit.HideCodeAssist();
    else
        v.m_edit.CompleteKeyword(FALSE);
}

void FindSelection(CSQLEditView& v)
{
    // Held in a local so that the pointer stays valid during the search. An empty text makes
    // FindText return at once, which keeps the last search.
    const CString text = v.m_edit.GetSelectedString();
    v.FindText(text.GetString());
}

// Searched from the top, so an id must stand here only once: a second row with the same id would
// never run. A null rule keeps the command enabled even in a read-only editor, so a new command
// that changes text needs Writable or a check of its own.
const ViewCommand kViewCommands[] = {
    {ID_EDIT_DELETE, DeleteForward, nullptr},
    {ID_EDIT_BACKSPACE, DeleteBackward, nullptr},
    {ID_EDIT_INSERT_LINE_BREAK, [](CSQLEditView& v) { v.m_edit.TypeChar(u'\r'); }, Writable},
    {ID_TOGGLE_OVERWRITE, ToggleOverwrite, nullptr},
    {ID_DELETE_LINE, [](CSQLEditView& v) { v.m_edit.DeleteCurrentLine(); }, Writable},
    {ID_DELETE_TO_LINE_END, DeleteToLineEnd, Writable},
    {ID_DELETE_TO_LINE_START, DeleteToLineStart, Writable},
    {ID_DELETE_WORD_AFTER, [](CSQLEditView& v) { DeleteWord(v, 1); }, Writable},
    {ID_DELETE_WORD_BEFORE, [](CSQLEditView& v) { DeleteWord(v, -1); }, Writable},
    {ID_COPY_LINE,
     [](CSQLEditView& v) {
         v.m_edit.CopyLine();
         // Drops the selection after copying, so that the command leaves no row marked.
         v.m_edit.ClearSelection(TRUE);
     },
     nullptr},
    {ID_CUT_LINE,
     [](CSQLEditView& v) {
         // The row is deleted only after a successful copy; otherwise its text would be gone
         // without being on the clipboard.
         if (v.m_edit.CopyLine())
             v.m_edit.DeleteCurrentLine();
     },
     Writable},
    {ID_PASTE_LINE_BELOW, [](CSQLEditView& v) { v.m_edit.PasteLine(FALSE); }, Writable},
    {ID_PASTE_LINE_ABOVE, [](CSQLEditView& v) { v.m_edit.PasteLine(TRUE); }, Writable},
    {ID_JOIN_LINES, [](CSQLEditView& v) { JoinRows(Edit(v)); }, Writable},
    {ID_LAST_EDIT_POSITION, [](CSQLEditView& v) { GoToLastEditPosition(Edit(v)); }, nullptr},
    {ID_TOGGLE_BREAKPOINT,
     [](CSQLEditView& v) { ToggleCaretRowFlag(Edit(v), LINE_BREAKPOINT); }, nullptr},
    {ID_FIND_SELECTION, FindSelection, nullptr},
    {ID_CLEAR_SEARCH_MARKS, [](CSQLEditView& v) { v.m_edit.ClearSearchMarks(); }, nullptr},
    // Block commands: without a selection case conversion and comments take the caret's row.
    {ID_TO_LOWER_CASE, [](CSQLEditView& v) { ConvertCaseOfSelection(Edit(v), false); }, Writable},
    {ID_TO_UPPER_CASE, [](CSQLEditView& v) { ConvertCaseOfSelection(Edit(v), true); }, Writable},
    {ID_REVERSE_LINES, [](CSQLEditView& v) { v.m_edit.ReverseLines(); }, SelectionSpansRows},
    {ID_SORT_LINES_ASCENDING, [](CSQLEditView& v) { v.m_edit.SortLines(FALSE); },
     SelectionSpansRows},
    {ID_SORT_LINES_DESCENDING, [](CSQLEditView& v) { v.m_edit.SortLines(TRUE); },
     SelectionSpansRows},
    {ID_INSERT_COMMENT, [](CSQLEditView& v) { CommentRows(Edit(v), true); }, Writable},
    {ID_REMOVE_COMMENT, [](CSQLEditView& v) { CommentRows(Edit(v), false); }, Writable},
    {ID_INDENT, [](CSQLEditView& v) { IndentOrPopupTab(v, FALSE); }, nullptr},
    {ID_UNINDENT, [](CSQLEditView& v) { IndentOrPopupTab(v, TRUE); }, nullptr},
    {ID_TABS_TO_SPACES, [](CSQLEditView& v) { ConvertLeadingBlanks(Edit(v), true); },
     Writable},
    {ID_SPACES_TO_TABS, [](CSQLEditView& v) { ConvertLeadingBlanks(Edit(v), false); },
     Writable},
    // Bookmarks
    {ID_BOOKMARK_TOGGLE, [](CSQLEditView& v) { ToggleCaretRowFlag(Edit(v), LINE_BOOKMARK); },
     nullptr},
    {ID_BOOKMARK_NEXT, [](CSQLEditView& v) { JumpToNextBookmark(Edit(v), true, FALSE); }, nullptr},
    {ID_BOOKMARK_PREV, [](CSQLEditView& v) { JumpToNextBookmark(Edit(v), false, FALSE); },
     nullptr},
    {ID_BOOKMARK_NEXT_EXTEND, [](CSQLEditView& v) { JumpToNextBookmark(Edit(v), true, TRUE); },
     nullptr},
    {ID_BOOKMARK_PREV_EXTEND, [](CSQLEditView& v) { JumpToNextBookmark(Edit(v), false, TRUE); },
     nullptr},
    {ID_BOOKMARK_CLEAR_ALL, [](CSQLEditView& v) { ClearAllBookmarks(Edit(v)); }, nullptr},
    {ID_BOOKMARK_EACH_SQL,
     [](CSQLEditView& v) { BookmarkEachStatement(Edit(v), *v.GetDocument()); }, nullptr},
    // Full and half width: without a selection the caret's row.
    {ID_TO_FULL_WIDTH, [](CSQLEditView& v) { ConvertWidthOfSelection(Edit(v), true, TRUE, TRUE); },
     Writable},
    {ID_TO_FULL_WIDTH_ALNUM,
     [](CSQLEditView& v) { ConvertWidthOfSelection(Edit(v), true, TRUE, FALSE); }, Writable},
    {ID_TO_FULL_WIDTH_KANA,
     [](CSQLEditView& v) { ConvertWidthOfSelection(Edit(v), true, FALSE, TRUE); }, Writable},
    {ID_TO_HALF_WIDTH,
     [](CSQLEditView& v) { ConvertWidthOfSelection(Edit(v), false, TRUE, TRUE); }, Writable},
    {ID_TO_HALF_WIDTH_ALNUM,
     [](CSQLEditView& v) { ConvertWidthOfSelection(Edit(v), false, TRUE, FALSE); }, Writable},
    {ID_TO_HALF_WIDTH_KANA,
     [](CSQLEditView& v) { ConvertWidthOfSelection(Edit(v), false, FALSE, TRUE); }, Writable},
    // Completion and hints
    {ID_COMPLETE_KEYWORD, CompleteKeyword, nullptr},
    {ID_COMPLETE_KEYWORD_BACK, [](CSQLEditView& v) { v.m_edit.CompleteKeyword(TRUE); }, nullptr},
    {ID_COMPLETE_KEYWORD_CANCEL, [](CSQLEditView& v) { v.m_edit.HideCodeAssist(); }, nullptr},
    {ID_CODE_ASSIST, [](CSQLEditView& v) { v.m_edit.RunCodeAssist(); }, nullptr},
    {ID_SHOW_FUNCTION_PARAMS, [](CSQLEditView& v) { v.m_edit.ShowHint(); }, nullptr},
    {ID_FILE_PRINT, [](CSQLEditView& v) { v.PrintText(); }, nullptr},
};

const ViewCommand* FindViewCommand(UINT id)
{
    for (const ViewCommand& command : kViewCommands)
        if (command.id == id)
            return &command;
    // Null is no error: OnCmdMsg goes on to the caret commands and the other cases.
    return nullptr;
}

// The result grid's copy formats: nothing to copy from here.
bool IsGridCopyFormat(UINT id)
{
    // Compares a range, so the ids between these two must remain copy formats of the grid. An
    // unrelated id placed between them would be disabled in this view.
    return id >= ID_COPY_TAB && id <= ID_COPY_IN_CLAUSE;
}

// Answers one command: its update (enabled), a query for its handler, or its run.
BOOL Answer(int code, void* extra, bool enabled, const std::function<void()>& run)
{
    if (code == CN_UPDATE_COMMAND_UI) {
        // An update without a CCmdUI object still counts as answered, but there is nothing to
        // enable.
        if (extra != nullptr)
            static_cast<CCmdUI*>(extra)->Enable(enabled ? TRUE : FALSE);
        return TRUE;
    }
    // A query only asks whether a handler exists, so it must not run the command. A disabled
    // command does not run either.
    if (extra != kCmdQueryOnly && enabled)
        run();
    // TRUE even for a disabled command: it ends the routing, so no later target picks the command
    // up.
    return TRUE;
}

} // namespace

BOOL CSQLEditView::OnCmdMsg(UINT id, int code, void* extra)
{
    // Only commands and their updates are handled here; other notification codes follow the normal
    // route.
    if (code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI)
        return CView::OnCmdMsg(id, code, extra);
    // Comes before the table, so that Delete or Backspace typed in a focused filter box does not
    // change the SQL text behind it.
    if (RouteToFocusedFilterBox(id, code, extra))
        return TRUE;
    if (const ViewCommand* command = FindViewCommand(id)) {
        // The rule is evaluated for each call, also when the command is run. A key pressed while
        // the rule fails therefore does nothing, whatever state the menu last showed.
        const bool enabled = command->enabled == nullptr || command->enabled(*this);
        return Answer(code, extra, enabled, [this, command] { command->run(*this); });
    }
    // Moving the caret changes no text, so these commands are enabled in a read-only editor too.
    // They go through the completion helper with the control.
    if (IsEditCaretCommand(id))
        return Answer(code, extra, true, [this, id] { RunCodeAssistCaretCommand(m_edit, id); });
    // The indicator is enabled while overwrite mode is on. Only its update is answered here; any
    // other call with this id goes on below.
    if (id == ID_INDICATOR_OVR && code == CN_UPDATE_COMMAND_UI && extra != nullptr) {
        static_cast<CCmdUI*>(extra)->Enable(m_edit.m_overwrite ? TRUE : FALSE);
        return TRUE;
    }
    // Answered as disabled with an empty action, so the grid's copy items are greyed while this
    // view handles the commands.
    if (IsGridCopyFormat(id))
        return Answer(code, extra, false, [] {});
    // Everything else reaches the message map, which holds find, paste, undo, conversion and
    // formatting.
    return CView::OnCmdMsg(id, code, extra);
}
