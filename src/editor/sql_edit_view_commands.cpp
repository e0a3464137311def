// The SQL editor view's window messages (control notices, go to line, the search dialogs'
// messages), its commands (search dialogs, line jump, editing) and the insertion of names.
#include "controls/edit/edit_caret_commands.h"
#include "controls/search/search_commands.h"
#include "controls/search/search_param.h"
#include "controls/search/search_result.h"
#include "document/app_services.h"
#include "document/pevrane_doc.h"
#include "editor/line_jump_dlg.h"
#include "editor/sql_edit_context_menu.h"
#include "editor/sql_edit_convert.h"
#include "editor/sql_edit_view.h"
#include "platform/base/message_box.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/menu.h"
#include "settings/option_data.h"
#include "text/str_token.h"

// These entries are reached through CView::OnCmdMsg, after the view's own OnCmdMsg has passed the
// command on. An id that is also in kViewCommands is answered there, and its entry here would not
// run.
BEGIN_MESSAGE_MAP(CSQLEditView, CView)
ON_COMMAND(ID_EDIT_FIND, OnFind)
ON_COMMAND(ID_EDIT_REPLACE, OnReplace)
ON_COMMAND(ID_EDIT_FILTER, OnFilter)
ON_COMMAND(ID_EDIT_FIND_NEXT, OnFindNext)
ON_COMMAND(ID_EDIT_FIND_PREV, OnFindPrev)
ON_COMMAND(ID_EDIT_LINE_JUMP, OnLineJump)
ON_COMMAND(ID_EDIT_PASTE, OnPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdatePaste)
ON_COMMAND(ID_EDIT_CUT, OnCut)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateCut)
ON_COMMAND(ID_EDIT_COPY, OnCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateCopy)
ON_COMMAND(ID_EDIT_UNDO, OnUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateUndo)
ON_COMMAND(ID_EDIT_REDO, OnRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateRedo)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnSelectAll)
ON_COMMAND(ID_GREP, OnGrep)
ON_COMMAND_RANGE(ID_TEXT_CONVERT_FIRST, ID_TEXT_CONVERT_LAST, OnConvert)
ON_UPDATE_COMMAND_UI_RANGE(ID_TEXT_CONVERT_FIRST, ID_TEXT_CONVERT_LAST, OnUpdateConvert)
ON_COMMAND(ID_FORMAT_SQL, OnFormatSql)
ON_UPDATE_COMMAND_UI(ID_FORMAT_SQL, OnUpdateFormatSql)
END_MESSAGE_MAP()

namespace {

// Above this line size a name that would pass it goes onto a new row.
constexpr int kMinNameLineSize = 20;

bool IsNameDelimiter(const CEditData& text, unsigned c)
{
    // The tokenizer is asked only about characters below 256. Above that only the ideographic
    // space, comma and full stop and the fullwidth comma and full stop count, so kanji and kana
    // are parts of names.
    if (c < 256)
        return text.GetStrToken()->isDelimiter(static_cast<WCHAR>(c)) != 0;
    return c == 0x3000 || c == 0x3001 || c == 0x3002 || c == 0xFF0C || c == 0xFF0E;
}

// The word that ends at the dot before the caret, with the dot: an alias or a schema.
CString QualifierBeforeCaret(const CEditData& text)
{
    const POINT caret = text.GetCaretPos();
    const WCHAR* line = text.GetLineText(caret.y);
    // Needs a dot right before the caret, and starts on that dot without testing it. In "select
    // e." the caret is at 9 and start at 8; "e" moves it to 7, the blank at 6 stops it, and the
    // result is "e.".
    int start = caret.x - 1;
    while (start > 0 && !IsNameDelimiter(text, line[start - 1]))
        --start;
    return CString(line + start, caret.x - start);
}

} // namespace

// A view without a parent frame has nowhere to show the text, which is then dropped.
void CSQLEditView::ShowStatus(const CString& status)
{
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetMessageText(status);
}

void CSQLEditView::OnGrep()
{
    // The search box takes one line: a selection over several rows gives no text.
    const bool oneRow = m_edit.HasSelection() && !m_edit.IsMultiLineSelection();
    // The selected text is a temporary string that lives only until ShowGrep returns.
    if (CAppServices* app = GetAppServices())
        app->ShowGrep(oneRow ? m_edit.GetSelectedString().GetString() : u"");
}

void CSQLEditView::GotoLine(int row)
{
    MoveCaretToRowStart(row);
    // Takes the row from the caret and not from the argument, because the move has clamped a row
    // outside the text.
    m_edit.SelectLine(m_edit.m_pData->GetCaretPos().y, FALSE);
}

void CSQLEditView::MoveCaretToRowStart(int row)
{
    const POINT caret = m_edit.m_pData->GetCaretPos();
    // MoveCaretBy takes distances. From row 3 to row 10 it moves by 7; the column is read again
    // afterwards, since the row move may have changed it, and is then taken back to 0.
    m_edit.MoveCaretBy(row - caret.y, 0, FALSE, FALSE);
    m_edit.MoveCaretBy(0, -m_edit.m_pData->GetCaretPos().x, FALSE, TRUE);
    // The row is shown even while the focus is still on its way back from the dialog or the
    // window that asked for it.
    m_edit.UpdateCaret(TRUE, TRUE);
}

LRESULT CSQLEditView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CString status;
    // Both followers see every message before the switch, including those that return without
    // reaching the base class.
    FollowEditorFocus(this, message);
    FollowEditorCaret(this, message, wParam, lParam);
    switch (message) {
    case WM_EDIT_UPDATED:
    case WM_EDIT_SCROLLED:
        Invalidate(TRUE);
        break;
    // A caret notice is also the moment at which the document compares its modified state again.
    case WM_EDIT_CARETMOVED:
        GetDocument()->UpdateModifiedState();
        break;
    case WM_GOTO_LINE:
        GotoLine(static_cast<int>(wParam));
        break;
    case WM_SEARCH_FIND: {
        // The sender gets the search result as the message's return value, so this case does not
        // go on to the base class.
        const LRESULT result = SearchFindInEdit(&m_edit, g_search_param, &status);
        ShowStatus(status);
        return result;
    }
    case WM_SEARCH_REPLACE:
        // Replacing can change the text, so the document's modified state is refreshed before the
        // status is shown. The filter case does the same.
        SearchReplaceInEdit(&m_edit, g_search_param, &status);
        GetDocument()->UpdateModifiedState();
        ShowStatus(status);
        break;
    case WM_SEARCH_FILTER:
        SearchFilterInEdit(&m_edit, g_search_param, &status);
        GetDocument()->UpdateModifiedState();
        ShowStatus(status);
        return 0;
    default:
        break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

void CSQLEditView::FindText(const WCHAR* text)
{
    // An empty text leaves the shared search settings and the status line as they are.
    if (text != nullptr && text[0] == 0)
        return;
    // Writes the shared settings, so Find Next and Find Previous afterwards repeat this search.
    // Whatever the search dialog had set for these fields is replaced.
    g_search_param.direction = 1;
    g_search_param.match_case = 0;
    g_search_param.match_width = 1;
    g_search_param.use_regex = 0;
    g_search_param.find_text = text;
    CString status;
    SearchFindInEdit(&m_edit, g_search_param, &status);
    ShowStatus(status);
}

void CSQLEditView::InsertNames(const WCHAR* text)
{
    CEditData& data = *m_edit.m_pData;
    const POINT caret = data.GetCaretPos();
    const unsigned next = data.GetCharAt(caret.y, caret.x);
    const unsigned prev = data.GetPrevChar();
    const bool selected = m_edit.HasSelection() != FALSE;
    // With the caret inside or right before a word and nothing selected, nothing is inserted,
    // since the name would run into that word.
    if (!selected && !IsNameDelimiter(data, next))
        return;
    CString insert;
    // After a dot, a qualifier that is already typed is not repeated: behind "e." the name
    // "e.ENAME" inserts only "ENAME". The comparison is case-sensitive, and a name with another
    // prefix leaves insert empty for the rules below.
    if (prev == u'.') {
        const CString prefix = QualifierBeforeCaret(data);
        const std::u16string_view name(text);
        if (name.substr(0, static_cast<size_t>(prefix.GetLength())) ==
            std::u16string_view(prefix.GetString()))
            insert = CString(text + prefix.GetLength());
    }
    if (insert.IsEmpty()) {
        // Over a selection, after "@" or after a delimiter other than a double quote the name goes
        // in as it is. After a word or a closing quote it continues a list with ", ". With a line
        // size of 80, column 75 and 10 characters, 85 passes the limit and the name starts a new
        // row; a line size of 20 or less never breaks.
        const int length = CString(text).GetLength();
        if (selected || prev == u'@' || (prev != u'"' && IsNameDelimiter(data, prev)))
            insert = text;
        else if (g_option.PASTE_OBJECT_NAME_LINE_SIZE > kMinNameLineSize &&
                 caret.x + length > g_option.PASTE_OBJECT_NAME_LINE_SIZE)
            insert = CString(u",\n\t") + text;
        else
            insert = CString(u", ") + text;
    }
    // Goes through PasteText so that the tab of a new row follows TAB_AS_SPACE. The view then
    // becomes active and takes the focus, so the user can type on.
    PasteText(insert);
    ActivateInFrame();
    m_edit.SetFocus();
}

void CSQLEditView::OnContextMenu(CWnd*, CPoint point)
{
    // Comes before LoadMenu, which looks the menu up by its id.
    RegisterSqlEditContextMenu();
    CMenu menu;
    if (!menu.LoadMenu(IDR_SQL_EDIT_CONTEXT_MENU))
        return;
    CFrameWnd* frame = GetParentFrame();
    // The menu's commands go to its owner: the outer frame if there is one, else the view's own
    // frame, else the view itself.
    CWnd* owner = frame != nullptr && frame->GetParentFrame() != nullptr
                      ? static_cast<CWnd*>(frame->GetParentFrame())
                      : static_cast<CWnd*>(frame);
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y,
                                       owner != nullptr ? owner : this);
}

void CSQLEditView::OnFind()
{
    RunSearchDialog(this, &m_edit, g_option.SEARCH_DLG_CLOSE_AT_FOUND);
}

void CSQLEditView::OnReplace()
{
    RunReplaceDialog(this, &m_edit);
}

void CSQLEditView::OnFilter()
{
    RunFilterDialog(this, &m_edit);
}

// Find next and previous repeat the last search one way, leaving its direction as it was.
void CSQLEditView::FindAgain(int direction)
{
    // Works on a copy, because only this one search takes the new direction.
    SearchParam param = g_search_param;
    param.direction = direction;
    CString status;
    SearchFindInEdit(&m_edit, param, &status);
    ShowStatus(status);
}

void CSQLEditView::OnFindNext()
{
    FindAgain(1);
}

void CSQLEditView::OnFindPrev()
{
    FindAgain(-1);
}

void CSQLEditView::PrintText()
{
    CPevraneDoc* doc = GetDocument();
    // The text and title come from the document, the number of line number digits from the
    // control.
    if (CAppServices* app = GetAppServices())
        app->PrintText(&doc->m_sqlText, doc->GetPlainTitle().GetString(),
                       m_edit.m_lineNumberDigits);
}

void CSQLEditView::OnLineJump()
{
    CLineJumpDlg dlg;
    if (dlg.DoModal() == IDOK)
        MoveCaretToRowStart(dlg.m_line - 1);
}

void CSQLEditView::OnPaste()
{
    m_edit.Paste(FALSE);
}

void CSQLEditView::OnUpdatePaste(CCmdUI* ui)
{
    ui->Enable(m_edit.m_readOnly == 0 && CEditCtrl::CanPaste());
}

void CSQLEditView::OnCut()
{
    m_edit.Cut();
}

void CSQLEditView::OnUpdateCut(CCmdUI* ui)
{
    ui->Enable(m_edit.m_readOnly == 0 && m_edit.HasSelection());
}

void CSQLEditView::OnCopy()
{
    m_edit.Copy();
}

void CSQLEditView::OnUpdateCopy(CCmdUI* ui)
{
    // Copying changes nothing, so unlike cut and paste it has no read-only condition.
    ui->Enable(m_edit.CanCopy());
}

void CSQLEditView::OnUndo()
{
    // Tested here as well as in the update handler, so that a command sent without an update first
    // cannot change a read-only text.
    if (m_edit.m_readOnly != 0)
        return;
    // Undo works on the text data below the control. The old selection may no longer fit the text,
    // so it is cleared before the views are computed again.
    m_edit.m_pData->Undo();
    m_edit.ClearSelection(TRUE);
    m_edit.RecalcAllViews(TRUE);
}

void CSQLEditView::OnUpdateUndo(CCmdUI* ui)
{
    ui->Enable(m_edit.m_readOnly == 0 && m_edit.m_pData->GetUndoList()->GetCurrentId() != 0);
}

void CSQLEditView::OnRedo()
{
    if (m_edit.m_readOnly != 0)
        return;
    m_edit.m_pData->Redo();
    m_edit.ClearSelection(TRUE);
    m_edit.RecalcAllViews(TRUE);
}

void CSQLEditView::OnUpdateRedo(CCmdUI* ui)
{
    const CUndoList* undo = m_edit.m_pData->GetUndoList();
    // Redo looks at the slot after the current one; an empty slot there means there is nothing to
    // repeat.
    ui->Enable(m_edit.m_readOnly == 0 && undo->GetSlot(undo->NextSlot(undo->m_curSlot)) != nullptr);
}

void CSQLEditView::OnSelectAll()
{
    m_edit.SelectAll();
}
