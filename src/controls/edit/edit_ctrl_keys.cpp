// CEditCtrl keyboard, input method and focus: navigation and deletion keys, typed characters
// (read-only guard, selection replacement, overwrite mode, Tab indentation, bracket flash),
// Ctrl shortcuts, Esc keyword completion, reconversion and the caret across focus changes.
#include "controls/edit/edit_ctrl.h"

#include "platform/base/key_state.h"
#include "platform/ui/caret.h"
#include "platform/ui/control_char_command.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/ime.h"
#include "text/lex_class_cache.h"
#include "text/str_token.h"
#include "text/undo_list.h"

#include <algorithm>
#include <cstring>

namespace {

// Counted in UTF-16 units, not bytes. It sizes the keyword array and is also the limit handed to
// completeKeyword, so the two must stay equal.
constexpr int kCompletionBufferUnits = 200;
constexpr int kReconvertHeaderBytes = 32;

// The high bit of GetKeyState is set while the key is down. The low bit is the toggle state and is
// masked off, so a latched key does not count as held.
bool KeyHeld(int vk)
{
    return (GetKeyState(vk) & 0x8000) != 0;
}

// Returns 0 for a character that is not one of the four openers. FindBracketPair uses this for the
// opposite end of an opening bracket, so a new bracket kind needs a case here as well.
WCHAR ClosingFor(WCHAR open)
{
    switch (open) {
    case u'(':
        return u')';
    case u'<':
        return u'>';
    case u'[':
        return u']';
    case u'{':
        return u'}';
    default:
        return 0;
    }
}

// Characters up to 0xFF are looked up in the token's own delimiter set. Above that only five wide
// characters count: the ideographic space, comma and full stop, and the fullwidth comma and full
// stop.
bool IsCompletionDelimiter(const CStrToken* token, unsigned c)
{
    if (c <= 0xFF)
        return token->isDelimiter(static_cast<WCHAR>(c)) != 0;
    return c == 0x3000 || c == 0x3001 || c == 0x3002 || c == 0xFF0C || c == 0xFF0E;
}

// Copies byte by byte through memcpy, so the target needs no DWORD alignment.
void PutDword(BYTE* buffer, int offset, DWORD value)
{
    std::memcpy(buffer + offset, &value, sizeof value);
}

} // namespace

// The static is filled on the first call and returned unchanged afterwards, so a later change of
// the blink rate does not alter the value that OnKillFocus restores.
UINT CEditCtrl::SavedCaretBlinkTime()
{
    static const UINT saved = GetCaretBlinkTime();
    return saved;
}

// ---- keys

UINT CEditCtrl::OnGetDlgCode()
{
    // A box that leaves Tab to its dialog types a tab on Ctrl+Tab.
    if (!(m_dlgCode & (DLGC_WANTALLKEYS | DLGC_WANTTAB)) && KeyHeld(VK_CONTROL))
        return static_cast<UINT>(m_dlgCode) | DLGC_WANTTAB;
    return static_cast<UINT>(m_dlgCode);
}

// Each handled key still reaches CScrollWnd after the switch. Ctrl turns Up, Down, Page Up and
// Page Down into pure scrolling that leaves the caret alone, while Shift is passed to the caret
// moves as their extend flag.
void CEditCtrl::OnKeyDown(UINT nChar, UINT repCnt, UINT flags)
{
    BOOL shift = KeyHeld(VK_SHIFT);
    BOOL ctrl = KeyHeld(VK_CONTROL);
    // Without key navigation only Esc has an effect here, dropping a selection. Every key then
    // goes to the base class, and the editing keys below are skipped.
    if (m_options & EOPT_NOKEYNAV) {
        if (nChar == VK_ESCAPE && HasSelection())
            ClearSelection(TRUE);
        CScrollWnd::OnKeyDown(nChar, repCnt, flags);
        return;
    }
    switch (nChar) {
    case VK_BACK:
        Backspace();
        break;
    case VK_TAB:
        // No character comes with Ctrl+Tab.
        if (ctrl && !(m_dlgCode & (DLGC_WANTALLKEYS | DLGC_WANTTAB)))
            TypeChar(u'\t');
        break;
    case VK_ESCAPE:
        // The first Esc only removes the selection. Completion starts with an Esc pressed while
        // nothing is selected, and Shift makes it run backwards.
        if (HasSelection())
            ClearSelection(TRUE);
        else
            CycleKeywordCompletion(shift);
        break;
    case VK_PRIOR:
        if (ctrl)
            OnVScroll(SB_PAGEUP, 0, nullptr);
        else
            PageUp(shift);
        break;
    case VK_NEXT:
        if (ctrl)
            OnVScroll(SB_PAGEDOWN, 0, nullptr);
        else
            PageDown(shift);
        break;
    case VK_END:
        if (ctrl)
            MoveToTextEnd(shift);
        else
            MoveToLineEnd(shift);
        break;
    case VK_HOME:
        if (ctrl)
            MoveToTextStart(shift);
        else
            MoveToLineStart(shift, FALSE);
        break;
    case VK_LEFT:
        if (ctrl)
            MoveWordLeft(shift);
        else
            MoveCharLeft(shift);
        break;
    case VK_RIGHT:
        if (ctrl)
            MoveWordRight(shift);
        else
            MoveCharRight(shift);
        break;
    case VK_UP:
        if (ctrl)
            OnVScroll(SB_LINEUP, 0, nullptr);
        else
            MoveCaretRows(-1, shift, FALSE);
        break;
    case VK_DOWN:
        if (ctrl)
            OnVScroll(SB_LINEDOWN, 0, nullptr);
        else
            MoveCaretRows(1, shift, FALSE);
        break;
    case VK_DELETE:
        DeleteChar();
        break;
    default:
        break;
    }
    CScrollWnd::OnKeyDown(nChar, repCnt, flags);
}

// Without Ctrl the character is typed and passed on to the base class. With Ctrl it is a control
// code that must not enter the text: it either maps to a command or is dropped, and the base class
// does not see it.
void CEditCtrl::OnChar(UINT nChar, UINT repCnt, UINT flags)
{
    if (!KeyHeld(VK_CONTROL)) {
        TypeChar(static_cast<WCHAR>(nChar));
        CScrollWnd::OnChar(nChar, repCnt, flags);
        return;
    }
    if (!(m_options & EOPT_CTRLKEYS))
        return;
    switch (ControlCharCommandOf(nChar)) {
    case ControlCharCommand::SelectAll:
        SelectAll();
        break;
    case ControlCharCommand::Copy:
        Copy();
        break;
    case ControlCharCommand::Paste:
        Paste(FALSE);
        break;
    case ControlCharCommand::Cut:
        Cut();
        break;
    case ControlCharCommand::Redo:
        Redo();
        break;
    case ControlCharCommand::Undo:
        Undo();
        break;
    case ControlCharCommand::None:
        break;
    }
}

// Moves one row less than a page so that a row of context stays in view: 20 visible rows give a
// move of 19. With one row or none the move is still 1, so the key never stalls.
void CEditCtrl::PageUp(BOOL extend)
{
    int n = GetVPageCount();
    MoveCaretRows(-(n > 1 ? n - 1 : 1), extend, TRUE);
}

void CEditCtrl::PageDown(BOOL extend)
{
    int n = GetVPageCount();
    MoveCaretRows(n > 1 ? n - 1 : 1, extend, TRUE);
}

// ---- typing

int CEditCtrl::InputChar(WCHAR c)
{
    // A tab depends on measured text, so it needs a device context. Other characters go straight
    // to the data object. The result is 0 on success, which TypeChar relies on when it chains a
    // deletion and an insertion.
    if (c == u'\t') {
        std::unique_ptr<CMeasureDC> dc = NewMeasureDC();
        return m_pData->InputTab(dc.get());
    }
    return m_pData->TypeChar(c);
}

void CEditCtrl::IndentSelection(BOOL unindent)
{
    IndentLines(unindent, m_pData->m_tabAsSpaces, m_pData->m_disp.m_widthCache.m_tabSize);
}

// The row and line counts are taken before the edit because NotifyTextChanged compares the old
// layout with the new one. A character that is ignored returns 0, the same as one that was typed.
int CEditCtrl::TypeChar(WCHAR c)
{
    if (m_readOnly)
        return 0;
    if (c == u'\t') {
        if (m_options & EOPT_FIELDMODE)
            return 0;
        // Tab over several lines shifts those lines instead of replacing them, and Shift reverses
        // the direction.
        if (IsMultiLineSelection()) {
            IndentSelection(KeyHeld(VK_SHIFT));
            return 0;
        }
    }
    // Backspace and Esc arrive as characters too, after OnKeyDown has already acted on them, so
    // they are dropped here. A single-field box also refuses Enter.
    if (c == 8 || c == 27 || (c == u'\r' && (m_options & EOPT_FIELDMODE)))
        return 0;
    int row = m_pData->m_caret.y;
    int lineCount = m_pData->GetLineCount();
    int rowsBefore = DispRowCount(row);
    int firstRow = row;
    int result = 0;
    CEditDispData& disp = m_pData->m_disp;
    if (HasSelection()) {
        POINT a = disp.m_selStart;
        POINT b = disp.m_selEnd;
        // The selection may have been made backwards. The ends are put in text order because the
        // deletion and firstRow both need the earlier one.
        if (b.y < a.y || (b.y == a.y && b.x < a.x))
            std::swap(a, b);
        {
            // The guard's scope groups the deletion and the insertion in the undo list, and it
            // closes before the selection and the views are updated.
            CUndoGroupGuard group(m_pData->GetUndoList(), 0);
            result =
                disp.m_boxSel ? m_pData->DeleteBoxSelection() : m_pData->DeleteRange(a, b, 0, 1);
            // A nonzero result from the deletion skips the insertion and is returned to the
            // caller.
            if (result == 0)
                result = InputChar(c);
        }
        ClearSelection(TRUE);
        firstRow = a.y;
        // No real line count equals -1, so the later comparison is bound to see a change when the
        // selection spanned lines.
        if (a.y != b.y)
            lineCount = -1;
        UpdateCommentState(std::min(firstRow, m_pData->m_caret.y), m_pData->m_caret.y);
    } else {
        if (!m_overwrite || m_pData->IsCaretAtEnd()) {
            result = InputChar(c);
        } else if (c == u'\r') {
            // In overwrite mode Enter inserts nothing. It goes to the start of the next line, and
            // on the last line it does nothing.
            if (row + 1 < m_pData->GetLineCount())
                m_pData->SetCaretPos(row + 1, 0);
        } else {
            CUndoGroupGuard group(m_pData->GetUndoList(), 0);
            result = m_pData->DeleteChar();
            if (result == 0)
                result = InputChar(c);
        }
        // Highlighting of following lines can change only if the character can take part in a
        // comment mark or the number of lines changed, so the rescan is skipped otherwise.
        if (AffectsCommentState(c) || lineCount != m_pData->GetLineCount())
            UpdateCommentState(row, m_pData->m_caret.y);
    }
    m_completionIndex = -1;
    NotifyTextChanged(lineCount, 0, rowsBefore, firstRow);
    UpdateCaret(TRUE, FALSE);
    if ((m_options & EOPT_FLASHBRACKET) && m_pData->GetStrToken()->isCloseBracket(c)) {
        POINT caret = m_pData->m_caret;
        // The bracket search reads m_caret, which now stands after the typed character. It is
        // stepped back onto the bracket for the search and then restored.
        m_pData->MovePos(&m_pData->m_caret, -1);
        FlashMatchingBracket(c);
        m_pData->m_caret = caret;
        m_pData->NormalizePos(&m_pData->m_caret);
        m_pData->m_colMemory = -1;
        m_pData->EndUndoRecording();
    }
    return result;
}

// Shared tail of Backspace and DeleteChar. The counts and the row must be taken before the
// deletion, and affects must come from the character that was removed, since it can no longer be
// read here.
void CEditCtrl::AfterDelete(int lineCount, int rowsBefore, int row, BOOL affects)
{
    m_completionIndex = -1;
    // Backspace at the start of a line joins it to the one above, so the caret's row can be
    // smaller than the old row. The refresh starts at the smaller of the two.
    NotifyTextChanged(lineCount, 0, rowsBefore, std::min(row, m_pData->m_caret.y));
    if (affects || lineCount != m_pData->GetLineCount())
        UpdateCommentState(m_pData->m_caret.y, m_pData->m_caret.y);
    UpdateCaret(TRUE, FALSE);
}

void CEditCtrl::Backspace()
{
    if (m_readOnly)
        return;
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    if (m_pData->IsCaretAtStart())
        return;
    int row = m_pData->m_caret.y;
    int lineCount = m_pData->GetLineCount();
    int rowsBefore = DispRowCount(row);
    // Read before the deletion, because AfterDelete has to know whether the lost character
    // belonged to a comment mark.
    WCHAR deleted = static_cast<WCHAR>(m_pData->GetPrevChar());
    m_pData->Backspace();
    AfterDelete(lineCount, rowsBefore, row, AffectsCommentState(deleted));
}

void CEditCtrl::DeleteChar()
{
    if (m_readOnly)
        return;
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    if (m_pData->IsCaretAtEnd())
        return;
    int row = m_pData->m_caret.y;
    int lineCount = m_pData->GetLineCount();
    int rowsBefore = DispRowCount(row);
    WCHAR deleted = static_cast<WCHAR>(m_pData->GetCharAt(row, m_pData->m_caret.x));
    m_pData->DeleteChar();
    AfterDelete(lineCount, rowsBefore, row, AffectsCommentState(deleted));
}

// ---- keyword completion

void CEditCtrl::CycleKeywordCompletion(BOOL backwards)
{
    if (HasSelection()) {
        ClearSelection(TRUE);
        return;
    }
    if (m_readOnly)
        return;
    CStrToken* token = m_pData->GetStrToken();
    POINT caret = m_pData->m_caret;
    // Completion works only at the end of a word, so the character at the caret must be a
    // delimiter.
    if (!IsCompletionDelimiter(token, m_pData->GetCharAt(caret.y, caret.x)))
        return;
    int index = m_completionIndex;
    // An index other than -1 means the previous Esc inserted a keyword. Undoing it brings back the
    // typed prefix, so the next candidate replaces the prefix and not the earlier keyword.
    if (index != -1) {
        m_pData->Undo();
        caret = m_pData->m_caret;
    }
    if (caret.x == 0) {
        m_completionIndex = -1;
        return;
    }
    // MoveWord works on the caret itself, so the caret is moved to find the word start and then
    // put back.
    m_pData->MoveWord(-1);
    POINT wordStart = m_pData->m_caret;
    m_pData->m_caret = caret;
    // The word move may end on an earlier line. The prefix is then cut at column 0 of the caret's
    // line.
    if (wordStart.y != caret.y)
        wordStart = {0, caret.y};
    // The prefix is stored only on the first Esc of a cycle, and later presses search with the
    // same one. It may hold 99 units at most: 99 plus the terminator is 200 bytes, while 100 would
    // give 202.
    if (index == -1) {
        CString prefix = m_pData->GetRangeString(wordStart, caret);
        // The table compares against a 100-unit buffer with its terminator.
        if (static_cast<std::size_t>(prefix.GetLength() + 1) * sizeof(WCHAR) > 200)
            return;
        std::copy_n(prefix.GetString(), prefix.GetLength() + 1, m_completionPrefix);
    }
    WCHAR keyword[kCompletionBufferUnits] = {};
    m_completionIndex = token->completeKeyword(m_completionPrefix, index, keyword,
                                               kCompletionBufferUnits, backwards ? -1 : 1);
    if (m_completionIndex != -1)
        m_pData->ReplaceRange(wordStart, caret, keyword);
    // The index is saved across the refresh calls and written back, so the next Esc continues from
    // this keyword whatever they do to it.
    int kept = m_completionIndex;
    UpdateScrollBars();
    OnTextChanged(m_pData->GetLineCount(), DispRowCount(caret.y), caret.y, TRUE);
    RedrawLineAllViews(m_pData->m_caret.y);
    UpdateCaret(TRUE, FALSE);
    m_completionIndex = kept;
}

// ---- brackets

BOOL CEditCtrl::FindBracketPair(WCHAR c, POINT* out)
{
    if (c > 0xFF)
        return FALSE;
    const CStrToken* token = m_pData->GetStrToken();
    bool closing = token->isCloseBracket(c) != 0;
    const std::u16string& closers = token->getCloseBrackets();
    // Openers are not listed separately; c counts as one if some closer maps back to it.
    bool opening = std::any_of(closers.begin(), closers.end(),
                               [c](WCHAR close) { return GetOpenBracket(close) == c; });
    if (!closing && !opening)
        return FALSE;
    POINT caret = m_pData->m_caret;
    // Brackets inside strings, comments and other non-code classes are not matched. The class is
    // read at the caret, so the caret must stand on c.
    if (m_pData->GetLexClassAt(caret.y, caret.x, nullptr) != LEX_CODE)
        return FALSE;
    if (opening)
        return m_pData->FindMatchingBracket(c, ClosingFor(c), -1, nullptr, 0, 1, out);
    return m_pData->FindMatchingBracket(GetOpenBracket(c), c, 1, nullptr, 0, -1, out);
}

void CEditCtrl::FlashMatchingBracket(WCHAR c)
{
    // The blink time is also the length of the flash, so zero or less turns flashing off.
    if (m_caretBlinkTime <= 0)
        return;
    ClearBracketFlash();
    KillTimer(kEditTimerBracketFlash);
    POINT partner;
    if (!FindBracketPair(c, &partner))
        return;
    CEditDispData& disp = m_pData->m_disp;
    // Both ends are marked, and their lines are redrawn in all views. The timer later clears them
    // through ClearBracketFlash.
    disp.m_flashPos[0] = partner;
    disp.m_flashPos[1] = m_pData->m_caret;
    RedrawLineAllViews(partner.y);
    RedrawLineAllViews(m_pData->m_caret.y);
    SetTimer(kEditTimerBracketFlash, static_cast<UINT>(m_caretBlinkTime));
}

unsigned CEditCtrl::CodePointAtCaret()
{
    POINT caret = m_pData->m_caret;
    const WCHAR* text = m_pData->GetLineText(caret.y);
    int length = m_pData->GetLineLength(caret.y);
    int x = caret.x;
    // A caret between the halves of a surrogate pair steps back to the high half. For D83D DE00
    // with the caret at 1, the character is read at 0.
    if (x > 0 && x < length && text[x] >= 0xDC00 && text[x] <= 0xDFFF && text[x - 1] >= 0xD800 &&
        text[x - 1] <= 0xDBFF)
        --x;
    return m_pData->GetCharAt(caret.y, x);
}

void CEditCtrl::ShowMatchingBracket()
{
    unsigned c = CodePointAtCaret();
    // Wider code points are rejected before the cast, which would otherwise cut them down to an
    // unrelated 16-bit character.
    if (c <= 0xFFFF)
        FlashMatchingBracket(static_cast<WCHAR>(c));
}

BOOL CEditCtrl::GoToMatchingBracket()
{
    unsigned c = CodePointAtCaret();
    POINT partner;
    if (c > 0xFFFF || !FindBracketPair(static_cast<WCHAR>(c), &partner))
        return FALSE;
    m_pData->EndUndoRecording();
    m_pData->SetCaretPos(partner.y, partner.x);
    m_pData->m_colMemory = -1;
    UpdateCaret(TRUE, TRUE);
    return TRUE;
}

void CEditCtrl::ClearBracketFlash()
{
    // A negative row marks an unused slot. The slot is reset before the redraw, so the line is
    // painted without the mark.
    for (POINT& pos : m_pData->m_disp.m_flashPos) {
        if (pos.y < 0)
            continue;
        int line = pos.y;
        pos = {-1, -1};
        RedrawLineAllViews(line);
    }
}

// ---- focus

void CEditCtrl::OnSetFocus(CWnd* oldWnd)
{
    CScrollWnd::OnSetFocus(oldWnd);
    CreateEditCaret(FALSE);
    UpdateCaret(FALSE, FALSE);
    if (!m_font.IsCreated())
        return;
    LOGFONT lf;
    m_font.GetLogFont(&lf);
    HIMC imc = ImmGetContext(m_hWnd);
    if (imc != nullptr) {
        // The input method draws its composition text in the edit font. The context must be
        // released after use.
        ImmSetCompositionFontW(imc, &lf);
        ImmReleaseContext(m_hWnd, imc);
    }
    NotifyParent(WM_EDIT_SETFOCUS, reinterpret_cast<WPARAM>(oldWnd));
}

void CEditCtrl::OnKillFocus(CWnd* newWnd)
{
    CScrollWnd::OnKillFocus(newWnd);
    HideCaret();
    // The system has one caret per message queue, so a window gives it up when it loses focus. The
    // blink rate is system-wide and is put back for other windows.
    DestroyCaret();
    SetCaretBlinkTime(SavedCaretBlinkTime());
    // A drag cannot continue without focus, so a running mouse selection is ended first and the
    // parent is told afterwards.
    if (m_pData->m_disp.m_mouseSelState != kMouseSelNone)
        EndMouseSelect();
    NotifyParent(WM_EDIT_KILLFOCUS, reinterpret_cast<WPARAM>(newWnd));
}

// ---- input method

LRESULT CEditCtrl::OnImeRequest(WPARAM wParam, LPARAM lParam)
{
    POINT start = m_pData->m_disp.m_selStart;
    POINT end = m_pData->m_disp.m_selEnd;
    // Only a selection within one line is offered for reconversion. Returning 0 declines the
    // request.
    if (wParam != IMR_RECONVERTSTRING || !HasSelection() || start.y != end.y)
        return 0;
    if (end.x < start.x)
        std::swap(start, end);
    int count = end.x - start.x;
    // Header, text and a two-byte terminator: three selected units need 6 + 32 + 2 = 40 bytes. The
    // input method first asks with lParam 0 for this size, then again with a buffer.
    DWORD size = static_cast<DWORD>(2 * count + kReconvertHeaderBytes + 2);
    if (lParam == 0)
        return static_cast<LRESULT>(size);
    m_pData->SetCaretPos(start.y, start.x);
    UpdateCaret(TRUE, TRUE);
    auto* buffer = reinterpret_cast<BYTE*>(lParam);
    // The eight DWORDs follow the RECONVERTSTRING layout. Lengths are in characters and offsets in
    // bytes; the composition and target strings both cover the whole text, so their offsets are 0.
    PutDword(buffer, 0, size);
    PutDword(buffer, 4, 0);
    PutDword(buffer, 8, static_cast<DWORD>(count));
    PutDword(buffer, 12, kReconvertHeaderBytes);
    PutDword(buffer, 16, static_cast<DWORD>(count));
    PutDword(buffer, 20, 0);
    PutDword(buffer, 24, static_cast<DWORD>(count));
    PutDword(buffer, 28, 0);
    const WCHAR* text = m_pData->GetLineText(start.y) + start.x;
    std::memcpy(buffer + kReconvertHeaderBytes, text,
                sizeof(WCHAR) * static_cast<std::size_t>(count));
    std::memset(buffer + kReconvertHeaderBytes + 2 * count, 0, sizeof(WCHAR));
    return lParam;
}
