// The SQL editor view's block, row and bookmark commands.
#include "editor/sql_edit_view_blocks.h"

#include "document/pevrane_doc.h"
#include "editor/sql_edit_ctrl.h"
#include "platform/base/message_box.h"
#include "text/edit_line.h"
#include "text/undo_list.h"

#include <cwctype>

namespace {

// Without a non-empty selection the caret's row becomes the selection for one conversion, and
// afterwards the selection goes and the caret stands where it stood.
class CaretRowSelection {
public:
    // The initialisers read the selection and the caret before the body calls SelectLines, which
    // changes both. Reading them later would make m_active false and lose the user's caret.
    explicit CaretRowSelection(CSqlEditCtrl& edit)
        : m_edit(edit), m_active(!edit.HasSelection()), m_caret(edit.m_pData->GetCaretPos())
    {
        if (m_active)
            edit.SelectLines();
    }
    ~CaretRowSelection()
    {
        if (!m_active)
            return;
        // The selection goes first and the caret is set last, so that clearing cannot move it
        // again. m_caret was taken before the conversion, so the position passes through
        // NormalizePos before the caret is drawn there.
        m_edit.ClearSelection(TRUE);
        CEditData& data = *m_edit.m_pData;
        data.SetCaretPos(m_caret.y, m_caret.x);
        data.NormalizePos(&data.m_caret);
        m_edit.UpdateCaret(TRUE, FALSE);
    }
    CaretRowSelection(const CaretRowSelection&) = delete;
    CaretRowSelection& operator=(const CaretRowSelection&) = delete;

private:
    CSqlEditCtrl& m_edit;
    bool m_active;
    POINT m_caret;
};

// True means the user has been told and the command must stop. With no selection the box flag is
// not considered, and the command goes on with the caret's row.
bool RefuseBoxSelection(CSqlEditCtrl& edit)
{
    if (!edit.HasSelection() || !edit.m_pData->m_disp.m_boxSel)
        return false;
    MessageBox(edit.m_hWnd, u"矩形選択には対応していません", u"メッセージ",
               MB_OK | MB_ICONINFORMATION);
    return true;
}

WCHAR MapCase(WCHAR c, bool upper)
{
    // Surrogate halves have no case of their own.
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    const auto wide = static_cast<wint_t>(c);
    const wint_t mapped = upper ? std::towupper(wide) : std::towlower(wide);
    // A mapping that does not fit one UTF-16 unit keeps the original character, so the text never
    // changes its length. ConvertCaseOfSelection relies on this when it selects the old range
    // again.
    return mapped <= 0xFFFF ? static_cast<WCHAR>(mapped) : c;
}

} // namespace

void ConvertCaseOfSelection(CSqlEditCtrl& edit, bool upper)
{
    if (edit.m_readOnly || RefuseBoxSelection(edit))
        return;
    // Read before CaretRowSelection selects the row; afterwards the answer would no longer tell
    // the user's selection from the borrowed one.
    const bool selected = edit.HasSelection() != FALSE;
    CaretRowSelection row(edit);
    const CEditDispData& disp = edit.m_pData->m_disp;
    const POINT caret = edit.m_pData->GetCaretPos();
    // The selection's end away from the caret. With columns 2 to 6 selected and the caret at 2,
    // other is 6; passing other first and the caret last below keeps the caret on its side.
    const POINT other = TextPosEqual(caret, disp.m_selStart) ? disp.m_selEnd : disp.m_selStart;
    CString text = edit.GetSelectedString();
    std::u16string mapped(text.GetString(), static_cast<size_t>(text.GetLength()));
    for (WCHAR& c : mapped)
        c = MapCase(c, upper);
    // Text that is already in the wanted case is not pasted, so it adds no undo step. The
    // destructor of row still puts the caret back.
    if (mapped == std::u16string_view(text.GetString()))
        return;
    edit.PasteString(mapped.c_str(), FALSE);
    // Each unit maps to one unit, so the text selected is where it was: it stays selected for
    // the next conversion.
    if (selected)
        edit.SetSelection(other.x, other.y, caret.x, caret.y, FALSE);
}

void ConvertWidthOfSelection(CSqlEditCtrl& edit, bool toFull, BOOL alphanumerics, BOOL katakana)
{
    if (edit.m_readOnly || RefuseBoxSelection(edit))
        return;
    // Must live until the conversion is done: its destructor drops the borrowed row selection and
    // restores the caret.
    CaretRowSelection row(edit);
    if (toFull)
        edit.ToFullWidth(alphanumerics, katakana);
    else
        edit.ToHalfWidth(alphanumerics, katakana);
}

void CommentRows(CSqlEditCtrl& edit, bool comment)
{
    if (edit.m_readOnly)
        return;
    // Taken before SelectLines, which makes a selection of its own; it decides at the end whether
    // the rows stay selected.
    const bool hadSelection = edit.HasSelection() != FALSE;
    edit.SelectLines();
    int count = 0;
    // An empty row: a replace with no selection would go through the whole text.
    if (!edit.HasSelection()) {
        if (comment)
            edit.PasteString(u"--", FALSE);
        return;
    }
    // The pattern for adding matches the empty start of each row, so "a" and "b" become "--a" and
    // "--b". In the other pattern \K keeps the leading blanks out of the match: "  --a" becomes "
    // a" with its indentation intact.
    if (comment)
        edit.ReplaceString(u"^", u"--", TRUE, TRUE, TRUE, TRUE, &count);
    else
        edit.ReplaceString(u"^\\s*\\K--", u"", TRUE, TRUE, TRUE, TRUE, &count);
    if (!hadSelection)
        edit.ClearSelection(TRUE);
}

void ConvertLeadingBlanks(CSqlEditCtrl& edit, bool tabsToSpaces)
{
    if (edit.m_readOnly)
        return;
    const bool hadSelection = edit.HasSelection() != FALSE;
    edit.SelectLines();
    POINT start;
    POINT end;
    CEditData& data = *edit.m_pData;
    // An empty row gives no selection and has no leading blanks to convert.
    if (!data.m_disp.GetOrderedSelection(&start, &end))
        return;
    // These calls change the text data directly and not through the control, so the selection and
    // the views are brought up to date by hand below.
    if (tabsToSpaces)
        data.LeadingTabsToSpaces(start, end);
    else
        data.LeadingSpacesToTabs(start, end);
    // The last row's length may have changed.
    edit.SetSelection(start.x, start.y, data.GetLineLength(end.y), end.y, FALSE);
    edit.RecalcAllViews(FALSE);
    if (!hadSelection)
        edit.ClearSelection(TRUE);
}

void JoinRows(CSqlEditCtrl& edit)
{
    if (edit.m_readOnly)
        return;
    // Only the line breaks go, and nothing takes their place: "a" and "b" on two rows become "ab".
    if (edit.IsMultiLineSelection()) {
        int count = 0;
        edit.ReplaceString(u"\\n", u"", FALSE, TRUE, TRUE, TRUE, &count);
        return;
    }
    CEditData& data = *edit.m_pData;
    // The last row has nothing below it to join: with 3 rows the caret on row 2 stops here.
    if (data.GetCaretPos().y + 1 >= data.GetLineCount())
        return;
    // Groups the caret record and the deletion into one undo step. The caret is recorded before it
    // moves to the row's end, so the record holds the place where the user left it.
    CUndoGroupGuard group(data.GetUndoList(), 0);
    data.RecordCaretUndo();
    edit.ClearSelection(TRUE);
    edit.CEditCtrl::MoveToLineEnd(FALSE);
    // At the row's end the next character is the line break, so deleting it pulls the following
    // row up.
    edit.DeleteChar();
    edit.UpdateCaret(TRUE, FALSE);
}

void GoToLastEditPosition(CSqlEditCtrl& edit)
{
    CEditData& data = *edit.m_pData;
    if (edit.HasSelection())
        edit.ClearSelection(TRUE);
    // Closes the record still being written before the list is walked.
    data.EndUndoRecording();
    const CUndoList* undo = data.GetUndoList();
    // An id of 0 means there is nothing to undo; newest is then null and the caret stays.
    // Otherwise the loop below follows m_next to the last record of the current slot, since the
    // search runs from newest to oldest.
    const CUndoRecord* newest = undo->GetCurrentId() != 0 ? undo->GetSlot(undo->m_curSlot) : nullptr;
    while (newest != nullptr && newest->m_next != nullptr)
        newest = newest->m_next;
    for (const CUndoRecord* record = newest; record != nullptr; record = record->m_prev) {
        // After an insertion the caret goes behind the new text: 3 characters inserted at column 5
        // put it at column 8. After a deletion it goes to the recorded place, and deletions of
        // length 0 are passed over.
        if (record->m_type == UNDO_INSERT) {
            data.SetCaretPos(record->m_row, record->m_column);
            data.MovePos(&data.m_caret, record->m_length);
            break;
        }
        if ((record->m_type == UNDO_BACKSPACE || record->m_type == UNDO_DELETE) &&
            record->m_length != 0) {
            data.SetCaretPos(record->m_row, record->m_column);
            break;
        }
    }
    data.m_colMemory = -1;
    edit.UpdateCaret(TRUE, FALSE);
}

void ToggleCaretRowFlag(CSqlEditCtrl& edit, int flag)
{
    const POINT caret = edit.m_pData->GetCaretPos();
    // Only the given bit flips, so toggling a bookmark leaves a breakpoint on the same row alone.
    if (CEditLine* line = edit.m_pData->GetLine(caret.y))
        line->m_flags ^= flag;
    POINT disp;
    edit.TextPosToDispPos(caret.x, caret.y, &disp, FALSE);
    edit.RedrawMargin(disp.y);
}

void JumpToNextBookmark(CSqlEditCtrl& edit, bool forward, BOOL extend)
{
    const int row = edit.m_pData->GetCaretPos().y;
    const int count = edit.m_pData->GetLineCount();
    // The end row is exclusive, and the second call wraps round. With 10 rows and the caret on row
    // 4, forward tries 5 to 9, then 0 to 4; backward tries 3 to 0, then 9 to 4. The caret's own
    // row comes last.
    const bool found = forward ? edit.JumpToBookmark(row + 1, count, 1, extend) ||
                                     edit.JumpToBookmark(0, row + 1, 1, extend)
                               : edit.JumpToBookmark(row - 1, -1, -1, extend) ||
                                     edit.JumpToBookmark(count - 1, row - 1, -1, extend);
    if (found)
        edit.UpdateCaret(TRUE, FALSE);
}

void ClearAllBookmarks(CSqlEditCtrl& edit)
{
    CEditData& data = *edit.m_pData;
    for (int row = 0; row < data.GetLineCount(); ++row)
        if (CEditLine* line = data.GetLine(row))
            line->m_flags &= ~LINE_BOOKMARK;
    edit.RedrawAllViews();
}

void BookmarkEachStatement(CSqlEditCtrl& edit, CPevraneDoc& doc)
{
    // The marks go into the document's text; edit serves only for the redraw.
    CEditData& data = doc.m_sqlText;
    const int rows = data.GetLineCount();
    for (int start = 0; start < rows;) {
        const int first = doc.SkipBlankLines(start, &data);
        if (first >= rows)
            break;
        // Sets the bit instead of toggling it, so running the command twice keeps the marks.
        if (CEditLine* line = data.GetLine(first))
            line->m_flags |= LINE_BOOKMARK;
        const int next = doc.m_sqlBuffer.GetNextSql(first, &data);
        // A statement that ends where it began would never let the loop move on.
        if (next < 0 || next <= first)
            break;
        start = next;
    }
    // Without a window the bookmarks are still set, and only the redraw is left out.
    if (edit.m_hWnd != nullptr) {
        edit.Invalidate(TRUE);
        edit.RedrawAllViews();
    }
}
