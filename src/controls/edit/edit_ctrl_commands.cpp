// CEditCtrl commands: clipboard transfer with the box marker, pasting strings, undo and redo,
// selecting all or whole lines, deleting ranges and lines, line copy, paste, reverse and sort,
// indenting and width conversion. Called by the control's keys and mouse, the editor views,
// the grid's in-place editor and the script builtins.
#include "controls/edit/edit_ctrl.h"

#include "platform/base/code_page.h"
#include "platform/base/message_box.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/cursor.h"
#include "platform/ui/qt_convert.h"
#include "text/undo_list.h"

#include <QApplication>
#include <QClipboard>

#include <algorithm>
#include <vector>

namespace {

// A lower bound, not a fixed size: BoxMarkerBlock pads a shorter block up to this many bytes and
// leaves a longer one whole.
constexpr std::size_t kBoxMarkerBytes = 20;

std::string BoxMarkerBlock(BOOL asBox)
{
    std::string block = clipboard_text_block(asBox ? u"TRUE" : u"FALSE");
    // The padding is zero bytes after the text, so a reader that stops at the terminator still
    // sees just TRUE or FALSE. Taking the larger size keeps resize from ever cutting the text.
    block.resize(std::max(block.size(), kBoxMarkerBytes), '\0');
    return block;
}

const QMimeData* ClipboardMime()
{
    // QGuiApplication::clipboard() needs a live application object, so without one the result is
    // null and callers must expect that.
    return QApplication::instance() != nullptr ? QGuiApplication::clipboard()->mimeData() : nullptr;
}

} // namespace

// Decodes a clipboard block in the ANSI code page. The block may be larger than its text, so it is
// cut at the first zero byte: "ab\0cd" yields "ab". With no zero byte, find returns npos and
// substr takes the whole block.
CString GlobalTextToString(const std::string& block)
{
    std::size_t n = block.find('\0');
    std::string bytes = block.substr(0, n);
    // MultiByteToWideChar treats a length of zero as an error, so empty text is answered before
    // the call.
    if (bytes.empty())
        return CString();
    // Text from another program that does not decode is refused rather than half-read.
    int units = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(),
                                    static_cast<int>(bytes.size()), nullptr, 0);
    if (units <= 0)
        return CString();
    std::u16string text(static_cast<std::size_t>(units), u'\0');
    // Same flags and byte count as the sizing call, so exactly the measured number of units is
    // written. The length is explicit, so no terminator is counted or stored.
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                        text.data(), units);
    return CString(std::move(text));
}

// Tries Unicode first because it needs no code page conversion, then the two byte formats. On
// FALSE neither output is written, so callers should initialise both. The return value tells that
// a format was present, not that text came out: bytes that fail to decode give TRUE with an empty
// string.
BOOL EditReadDataText(const QMimeData* mime, UINT boxFormat, CString* text, BOOL* isBox)
{
    std::string block;
    if (clipboard_get_block(mime, CF_UNICODETEXT, &block))
        *text = CString(clipboard_block_text(block));
    else if (clipboard_get_block(mime, CF_OEMTEXT, &block) ||
             clipboard_get_block(mime, CF_TEXT, &block))
        *text = GlobalTextToString(block);
    else
        return FALSE;
    // A missing marker is not an error: text copied by other programs has none and counts as an
    // ordinary, non-box text.
    std::string marker;
    *isBox =
        clipboard_get_block(mime, boxFormat, &marker) && clipboard_block_text(marker) == u"TRUE";
    return TRUE;
}

// ---- clipboard

CString CEditCtrl::GetSelectedString()
{
    if (!HasSelection())
        return CString();
    return m_pData->m_disp.m_boxSel ? m_pData->GetBoxSelectedString()
                                    : m_pData->GetSelectedString();
}

BOOL CEditCtrl::CanCopy()
{
    return (m_options & EOPT_COPYLINE) ? TRUE : HasSelection();
}

BOOL CEditCtrl::CanPaste()
{
    return IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT);
}

void CEditCtrl::Copy()
{
    CopySelection();
    if ((m_options & EOPT_CLEARAFTERCOPY) && HasSelection())
        ClearSelection(TRUE);
}

// Falls back to the caret's line when nothing is selected and EOPT_COPYLINE is set. Cut tests
// HasSelection first, so it does not reach that fallback and then delete nothing.
BOOL CEditCtrl::CopySelection()
{
    POINT start;
    POINT end;
    if (m_pData->m_disp.GetOrderedSelection(&start, &end))
        return CopyRangeToClipboard(start, end, m_pData->m_disp.m_boxSel);
    if (m_options & EOPT_COPYLINE)
        return CopyLine();
    return FALSE;
}

// For a box the text comes from the current selection and start and end are ignored; they matter
// only for a plain range. Once the clipboard is open, each way out must close it again, or other
// programs stay locked out.
BOOL CEditCtrl::CopyRangeToClipboard(POINT start, POINT end, BOOL asBox)
{
    CString text = asBox ? m_pData->GetBoxSelectedString() : m_pData->GetRangeString(start, end);
    if (!OpenClipboard(m_hWnd)) {
        AfxMessageBox(u"Cannot open the Clipboard");
        return FALSE;
    }
    if (!EmptyClipboard()) {
        AfxMessageBox(u"Cannot empty the Clipboard");
        CloseClipboard();
        return FALSE;
    }
    // The marker is written for plain text too, as FALSE, and only after the text itself was
    // stored.
    BOOL stored = SetClipboardData(CF_UNICODETEXT, clipboard_text_block(text.str())) &&
                  SetClipboardData(m_boxFormat, BoxMarkerBlock(asBox));
    if (!stored)
        AfxMessageBox(u"Unable to set Clipboard data");
    // CloseClipboard stands first in the condition so that it runs even when storing failed.
    return CloseClipboard() && stored;
}

void CEditCtrl::Cut()
{
    if (m_readOnly || !HasSelection())
        return;
    // A text that did not reach the clipboard would be lost: it stays.
    if (CopySelection())
        DeleteSelection();
}

// With asTyped the text goes straight into the data and any box marker is ignored. That path does
// no change notice, comment scan or caret update, so the caller has to refresh the views, as
// PasteLine does.
void CEditCtrl::Paste(BOOL asTyped)
{
    if (m_readOnly)
        return;
    CString text;
    BOOL isBox = FALSE;
    if (!EditReadDataText(ClipboardMime(), m_boxFormat, &text, &isBox))
        return;
    if (asTyped) {
        m_pData->InsertText(text.str());
        return;
    }
    PasteString(text, isBox);
}

// Does not test m_readOnly; Paste and IndentLines do so before calling. The caret row, line count
// and display row count are read before the edit because NotifyTextChanged needs the state from
// before it.
void CEditCtrl::PasteString(const WCHAR* text, BOOL asBox)
{
    if (text == nullptr)
        return;
    int row = m_pData->m_caret.y;
    int lineCount = m_pData->GetLineCount();
    int rowsBefore = DispRowCount(row);
    int firstRow = row;
    if (asBox && !HasSelection()) {
        PasteBox(text);
        lineCount = -1;
    } else if (!HasSelection()) {
        m_pData->InsertText(text);
    } else {
        CEditDispData& disp = m_pData->m_disp;
        POINT start;
        POINT end;
        disp.GetOrderedSelection(&start, &end);
        // The shape of the existing selection decides here, not asBox: box text pasted over an
        // ordinary selection replaces it as a plain range.
        if (disp.m_boxSel)
            m_pData->PasteBox(text);
        else
            m_pData->ReplaceRange(start, end, text);
        // The caret may sit at the lower end of the selection. With rows 3 to 6 selected and the
        // caret on 6, the change starts at row 3, so firstRow is moved up.
        if (start.y != end.y) {
            firstRow = start.y;
            lineCount = -1;
        }
        ClearSelection(TRUE);
    }
    m_completionIndex = -1;
    NotifyTextChanged(lineCount, 0, rowsBefore, firstRow);
    UpdateCommentState(std::min(firstRow, m_pData->m_caret.y), m_pData->m_caret.y);
    UpdateCaret(TRUE, TRUE);
}

// With nothing selected, an empty box selection is made at the caret to give the data's PasteBox
// its position. It is reset afterwards so that it does not remain as a selection.
void CEditCtrl::PasteBox(const WCHAR* text)
{
    if (!HasSelection()) {
        POINT caret = m_pData->m_caret;
        SetSelection(caret.x, caret.y, caret.x, caret.y, TRUE);
    }
    m_pData->PasteBox(text);
    m_pData->m_disp.ResetSelection();
}

// ---- undo, selection, deletion

void CEditCtrl::Undo()
{
    if (!m_readOnly)
        ReplayStep(false);
}

void CEditCtrl::Redo()
{
    if (!m_readOnly)
        ReplayStep(true);
}

void CEditCtrl::ReplayStep(bool redo)
{
    // As after typing, the comment state is scanned again from the rows the step touched on,
    // and further only while it differs: a held Ctrl+Z in a long text stays quick.
    int first = 0;
    int last = -1;
    // Must be asked before the replay, since it describes the step that is about to run. The
    // result chooses between updating the rows first to last and recalculating everything.
    const bool near = m_pData->NextStepRows(redo, &first, &last);
    if (redo)
        m_pData->Redo();
    else
        m_pData->Undo();
    // The selection refers to positions in the text before the step, which may no longer exist.
    ClearSelection(TRUE);
    if (!near) {
        RecalcAllViews(TRUE);
        return;
    }
    RecalcLayoutEx(TRUE, TRUE, first, last);
    BroadcastToViews(WM_EDIT_SYNC_RELAYOUT, TRUE, 0);
}

// The caret is placed at the end of the text and the selection is then extended back to the
// origin. With three lines, the last of 5 characters, the end is column 5 of row 2.
void CEditCtrl::SelectAll()
{
    int last = m_pData->GetLineCount() - 1;
    POINT end = {m_pData->GetLineLength(last), last};
    PlaceCaret(end.x, end.y);
    ExtendSelection(FALSE, 0, 0);
    m_pData->m_disp.m_wordStart = {0, 0};
    m_pData->m_disp.m_wordEnd = end;
    RedrawAllViews();
}

void CEditCtrl::SelectLines()
{
    POINT start;
    POINT end;
    if (m_pData->m_disp.GetOrderedSelection(&start, &end)) {
        // A selection ending at column 0 of a later row covers nothing of that row, so it is left
        // out: from column 2 of row 1 to column 0 of row 4 becomes rows 1 to 3.
        int last = end.y;
        if (end.x == 0 && end.y > start.y)
            --last;
        ClearSelection(TRUE);
        SetSelection(m_pData->GetLineLength(last), last, 0, start.y, FALSE);
        return;
    }
    int row = m_pData->m_caret.y;
    // On an empty row both ends coincide, so callers must check HasSelection afterwards, as
    // IndentLines does.
    SetSelection(0, row, m_pData->GetLineLength(row), row, FALSE);
}

// Cannot be undone, since the undo list is reset along with the text. Cached lines are invalidated
// before the views are recalculated, so that none of the old text is drawn.
void CEditCtrl::ClearText()
{
    m_pData->m_disp.ResetSelection();
    m_pData->ClearText();
    m_pData->ResetUndo();
    m_pData->m_disp.m_lineCache.Invalidate();
    ClearSelection(TRUE);
    RecalcAllViews(TRUE);
}

// While a box selection exists it is deleted and start and end are ignored. Read-only mode is not
// tested here; the callers in this group do it.
void CEditCtrl::DeleteRange(POINT start, POINT end, BOOL updateCaret)
{
    int row = m_pData->m_caret.y;
    int lineCount = m_pData->GetLineCount();
    int rowsBefore = DispRowCount(row);
    CEditDispData& disp = m_pData->m_disp;
    POINT selStart;
    POINT selEnd;
    if (disp.m_boxSel && disp.GetOrderedSelection(&selStart, &selEnd)) {
        m_pData->DeleteBoxSelection();
        // The row count includes both ends: a box over rows 2 to 5 gives 4.
        UpdateWrapRows(FALSE, selStart.y, selEnd.y - selStart.y + 1);
        RedrawAllViews();
    } else {
        m_pData->DeleteRange(start, end, 0, 1);
    }
    NotifyTextChanged(lineCount, 0, rowsBefore, std::min(row, m_pData->m_caret.y));
    ClearSelection(TRUE);
    if (updateCaret)
        UpdateCaret(TRUE, FALSE);
    UpdateCommentState(m_pData->m_caret.y, m_pData->m_caret.y);
}

void CEditCtrl::DeleteSelection()
{
    POINT start;
    POINT end;
    if (m_readOnly || !m_pData->m_disp.GetOrderedSelection(&start, &end))
        return;
    DeleteRange(start, end, TRUE);
}

void CEditCtrl::DeleteText(POINT start, POINT end)
{
    // An empty range returns before the undo group is opened.
    if (m_readOnly || (start.x == end.x && start.y == end.y))
        return;
    CUndoGroupGuard group(m_pData->GetUndoList(), 0);
    DeleteRange(start, end, TRUE);
}

void CEditCtrl::DeleteCaretLineRange()
{
    if (m_readOnly)
        return;
    POINT start;
    POINT end;
    int row = m_pData->m_caret.y;
    m_pData->GetLinesRange(row, row, &start, &end);
    // The caret update is left to the caller, because DeleteCurrentLine still has to choose the
    // column.
    DeleteRange(start, end, FALSE);
}

// Keeps the caret at the same horizontal position rather than the same character index, which
// matters with characters of differing width. The x position must be measured before the line
// goes. The caret is recorded before and after the deletion inside one undo group.
void CEditCtrl::DeleteCurrentLine()
{
    if (m_readOnly || (m_pData->GetLineCount() == 1 && m_pData->GetLineLength(0) == 0))
        return;
    CCharWidthCache& cache = m_pData->m_disp.m_widthCache;
    std::unique_ptr<CMeasureDC> dc = NewMeasureDC();
    POINT caret = m_pData->m_caret;
    int x = MeasureTextWidth(m_pData->GetLineText(caret.y), cache, dc.get(), caret.x);
    {
        CUndoGroupGuard group(m_pData->GetUndoList(), 0);
        m_pData->RecordCaretUndo();
        DeleteCaretLineRange();
        // Deleting the last row leaves the old index out of range: with 5 rows and the caret on
        // row 4, it moves to row 3.
        int row = std::min(caret.y, m_pData->GetLineCount() - 1);
        int column = CharIndexFromX(m_pData->GetLineText(row), cache, dc.get(), x,
                                    m_pData->GetLineLength(row));
        m_pData->SetCaretPos(row, column);
        m_pData->RecordCaretUndo();
    }
    m_pData->m_colMemory = -1;
    UpdateCaret(TRUE, TRUE);
}

// ---- whole lines

BOOL CEditCtrl::CopyLine()
{
    int row = m_pData->m_caret.y;
    POINT start = {0, row};
    // Ending at the start of the next row takes the line break along. The last row has no next
    // row, so it is copied without a break.
    POINT end = row + 1 < m_pData->GetLineCount() ? POINT{0, row + 1}
                                                  : POINT{m_pData->GetLineLength(row), row};
    return CopyRangeToClipboard(start, end, FALSE);
}

void CEditCtrl::PasteLine(BOOL above)
{
    if (m_readOnly)
        return;
    {
        CUndoGroupGuard group(m_pData->GetUndoList(), 0);
        m_pData->RecordCaretUndo();
        if (HasSelection())
            ClearSelection(TRUE);
        int row = m_pData->m_caret.y;
        // Both branches leave the caret on a new empty row: above, the break pushes the current
        // line down and the caret steps back up; below, the break at the line's end carries the
        // caret along.
        if (above) {
            m_pData->SetCaretPos(row, 0);
            m_pData->InsertText(u"\n");
            m_pData->SetCaretPos(row, 0);
        } else {
            m_pData->SetCaretPos(row, m_pData->GetLineLength(row));
            m_pData->InsertText(u"\n");
        }
        Paste(TRUE);
        // Text that ended in a line break leaves the caret at the start of one row too many.
        // Pasting "abc" with a break below row 2 ends on row 4, and Backspace joins that row back
        // to row 3.
        if (m_pData->m_caret.x == 0)
            m_pData->Backspace();
        m_pData->SetCaretPos(m_pData->m_caret.y, 0);
        m_pData->RecordCaretUndo();
    }
    RecalcAllViews(TRUE);
}

// Uses the same rule as SelectLines for a selection ending at column 0. The outputs are set only
// when TRUE is returned.
BOOL CEditCtrl::SelectedRowRange(int* first, int* last)
{
    POINT start;
    POINT end;
    if (!m_pData->m_disp.GetOrderedSelection(&start, &end))
        return FALSE;
    *first = start.y;
    *last = (end.x == 0 && end.y > start.y) ? end.y - 1 : end.y;
    return TRUE;
}

// Puts the caret at the start of the row after the handled ones, or at the end of the last line if
// there is none. Moved lines can open or close comments anywhere below, so the comment state is
// redone for the whole text.
void CEditCtrl::FinishLineCommand(int last)
{
    ClearSelection(TRUE);
    if (last + 1 < m_pData->GetLineCount())
        m_pData->SetCaretPos(last + 1, 0);
    else
        m_pData->SetCaretPos(last, m_pData->GetLineLength(last));
    UpdateWrapRows(TRUE, 0, 0);
    UpdateCommentState(0, m_pData->GetLineCount() - 1);
    UpdateCaret(TRUE, FALSE);
    RedrawAllViews();
}

void CEditCtrl::ReverseLines()
{
    int first;
    int last;
    if (m_readOnly || !SelectedRowRange(&first, &last))
        return;
    CWaitCursor wait;
    {
        CUndoGroupGuard group(m_pData->GetUndoList(), 0);
        m_pData->RecordCaretUndo();
        // Swaps pairs from the outside in: for rows 2 to 6 it swaps 2 with 6 and 3 with 5, and row
        // 4 stays. A non-zero result from SwapLines ends the loop.
        for (int a = first, b = last; a < b; ++a, --b)
            if (m_pData->SwapLines(a, b, 1) != 0)
                break;
    }
    FinishLineCommand(last);
}

void CEditCtrl::SortLines(BOOL descending)
{
    int first;
    int last;
    if (m_readOnly || !SelectedRowRange(&first, &last))
        return;
    CWaitCursor wait;
    {
        CUndoGroupGuard group(m_pData->GetUndoList(), 0);
        m_pData->RecordCaretUndo();
        if (descending)
            m_pData->SortLinesDesc(first, last);
        else
            m_pData->SortLinesAsc(first, last);
    }
    FinishLineCommand(last);
}

void CEditCtrl::IndentLines(BOOL unindent, BOOL useSpaces, int tabWidth)
{
    if (m_readOnly)
        return;
    POINT start;
    POINT end;
    BOOL hasSel = m_pData->m_disp.GetOrderedSelection(&start, &end);
    BOOL box = hasSel && m_pData->m_disp.m_boxSel;
    // Whole-line indenting applies to a selection over several rows or exactly one full row.
    // Anything less is treated as typing a tab.
    BOOL lineSel =
        hasSel && (start.y != end.y || (start.x == 0 && end.x == m_pData->GetLineLength(end.y)));
    int count = 0;
    // The width becomes both a string length and the upper count in the pattern below, so it must
    // be at least 1: 0 becomes 1 and 100 becomes 32.
    tabWidth = std::clamp(tabWidth, 1, 32);
    if (!unindent) {
        if (!lineSel) {
            TypeChar(u'\t');
            return;
        }
        std::u16string indent = useSpaces ? std::u16string(static_cast<std::size_t>(tabWidth), u' ')
                                          : std::u16string(u"\t");
        if (!box)
            SelectLines();
        // An empty row: a replace with no selection would go through the whole text.
        if (!HasSelection())
            PasteString(indent.c_str(), FALSE);
        else
            ReplaceString(box ? u"\\=^" : u"^", indent.c_str(), TRUE, TRUE, TRUE, TRUE, &count);
        return;
    }
    POINT caret = m_pData->m_caret;
    int lengthBefore = m_pData->GetLineLength(caret.y);
    {
        CUndoGroupGuard group(m_pData->GetUndoList(), 0);
        m_pData->RecordCaretUndo();
        CString pattern;
        // Removes one tab or up to tabWidth white-space characters per row. With a width of 4, six
        // leading spaces become two, and two become none.
        if (box)
            pattern.Format(u"\\=^((\\t)|(\\s{1,%d}))", tabWidth);
        else
            pattern.Format(u"^((\\t)|(\\s{1,%d}))", tabWidth);
        if (!box)
            SelectLines();
        if (HasSelection())
            ReplaceString(pattern, u"", TRUE, TRUE, TRUE, TRUE, &count);
    }
    // Without a selection of the user's own, the one made by SelectLines was only a means to run
    // the replace, so it is cleared and the caret restored below.
    if (hasSel)
        return;
    ClearSelection(TRUE);
    // Shifts the caret by what was removed: column 6 in a line that shrank from 20 to 16 becomes
    // 2. Column 2 would become -2, so it is taken to the start of the line.
    int column = caret.x - (lengthBefore - m_pData->GetLineLength(caret.y));
    if (column < 0) {
        m_pData->SetCaretPos(caret.y, 0);
        MoveToLineStart(FALSE, TRUE);
    } else {
        m_pData->SetCaretPos(caret.y, column);
    }
    UpdateCaret(TRUE, TRUE);
}

// Returns -1 when there is no selection, 0 when the text is read-only or the selection is a box,
// and otherwise the result of the conversion.
int CEditCtrl::ConvertWidth(BOOL toFullWidth, BOOL alphanumerics, BOOL katakana)
{
    CEditDispData& disp = m_pData->m_disp;
    if (disp.m_selStart.y < 0 || disp.m_selEnd.y < 0)
        return -1;
    POINT start;
    POINT end;
    if (m_readOnly || !disp.GetOrderedSelection(&start, &end))
        return 0;
    if (disp.m_boxSel) {
        MessageBox(m_hWnd, u"矩形選択には対応していません", u"メッセージ",
                   MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    // The end is passed by address because conversion can change the length: a voiced katakana is
    // one full-width character but two half-width ones. The selection is then set again so that it
    // covers the converted text.
    int result = m_pData->ConvertRangeWidth(start, &end, alphanumerics, katakana, toFullWidth);
    disp.m_selStart = start;
    disp.m_selEnd = end;
    SyncAnchorAfterReplace();
    RecalcAllViews(FALSE);
    return result;
}

int CEditCtrl::ToFullWidth(BOOL alphanumerics, BOOL katakana)
{
    return ConvertWidth(TRUE, alphanumerics, katakana);
}

int CEditCtrl::ToHalfWidth(BOOL alphanumerics, BOOL katakana)
{
    return ConvertWidth(FALSE, alphanumerics, katakana);
}

void CEditCtrl::RecalcLayout(BOOL scrollCaret)
{
    RecalcLayoutEx(scrollCaret, TRUE);
}
