// The completion-capable editor: opening the popup from the keyword table or a list maker,
// following the typed word, accepting and inserting a candidate, and closing the popup on
// Esc, clicks, focus loss, caret moves and main-window events.
#include "controls/edit/code_assist_edit_ctrl.h"

#include "platform/base/key_state.h"
#include "platform/ui/topmost.h"
#include "text/str_token.h"

#include <algorithm>

namespace {

// Candidates reach the popup by two paths: CompleteWord fills m_candidates from the keyword table,
// ShowListFromMaker lets the list maker fill it, and both record the range to replace before
// ShowPopup hands the list over. While m_popupShown is set, OnChar and OnKeyDown refilter the list
// with GetTypedWord, and OnCaretMoved stretches or shrinks m_replaceEnd with the line.
// AcceptCompletion closes the popup first and then has InsertRow select that range and paste. Each
// shown popup holds one main-window hook, taken in ShowPopup and released in HideCodeAssist.
bool IsAcceptKey(WCHAR ch)
{
    return ch == u'\t' || ch == u'\n' || ch == u'\r';
}

bool Held(int vk)
{
    return (GetKeyState(vk) & 0x8000) != 0;
}

// The popup is placed this many pixels left of the word, so its text lines up with the word.
constexpr int kPopupLeftShift = 5;

} // namespace

CCodeAssistEditCtrl::CCodeAssistEditCtrl() : m_pListMaker(&m_defaultListMaker)
{
}

CCodeAssistEditCtrl::~CCodeAssistEditCtrl()
{
    // The hook is registered once however many holds are counted, so one removal is enough;
    // without it the main window would go on calling a destroyed watcher.
    if (m_hookCount > 0)
        MainFrameHookRemove(this);
    // The popup shows lists of this control: it goes first.
    m_popup.DestroyWindow();
}

// ---- virtual hooks

void CCodeAssistEditCtrl::HideCodeAssist()
{
    // The test pairs each release of the hook with the hold ShowPopup took, so a second call does
    // nothing. Calls qualified with the class name close this popup alone, while plain calls also
    // reach a subclass's override.
    if (!m_popupShown)
        return;
    m_popup.ShowWindow(SW_HIDE);
    m_popupShown = 0;
    UnhookMainFrame();
}

void CCodeAssistEditCtrl::InsertCompletion(const WCHAR* text, const WCHAR*, const WCHAR*)
{
    PasteString(text, FALSE);
}

BOOL CCodeAssistEditCtrl::IsCompletionChar(WCHAR ch)
{
    if (IsAcceptKey(ch))
        return TRUE;
    return IsWordEndChar(ch);
}

BOOL CCodeAssistEditCtrl::IsWordEndChar(WCHAR ch)
{
    // Control characters (Backspace's, Esc's) edit or close; they never end a word.
    if (ch < u' ')
        return FALSE;
    return m_pData->GetStrToken()->isDelimiter(ch) ? TRUE : FALSE;
}

BOOL CCodeAssistEditCtrl::IsAutoPopupChar(WCHAR)
{
    return FALSE;
}

BOOL CCodeAssistEditCtrl::IsListTriggerChar(WCHAR ch)
{
    return IsAutoPopupChar(ch);
}

BOOL CCodeAssistEditCtrl::UseListMaker()
{
    return FALSE;
}

void CCodeAssistEditCtrl::AddCandidates(CCodeAssistData*, const WCHAR*)
{
}

void CCodeAssistEditCtrl::SetFontObject(CFont* font)
{
    m_popup.SetGridFont(font);
    CEditCtrl::SetFontObject(font);
}

// ---- commands

void CCodeAssistEditCtrl::RunCodeAssist()
{
    if (m_popupShown) {
        m_popup.SelectNextMatch(TRUE, u"");
        return;
    }
    // UseListMaker may leave the caret at the start of the typed word, which then runs to here.
    POINT caret = m_pData->m_caret;
    if (!UseListMaker()) {
        CompleteWord(FALSE);
        return;
    }
    // The list maker may move the caret to the start of the typed word. The saved caret becomes
    // the end of the range to replace and is then put back, and FilterList gets the text between
    // the two.
    ShowListFromMaker(&caret);
    m_pData->m_caret = caret;
    m_pData->NormalizePos(&m_pData->m_caret);
    UpdateCaret(TRUE, FALSE);
    if (m_popupShown)
        m_popup.FilterList(GetTypedWord());
}

void CCodeAssistEditCtrl::CompleteKeyword(BOOL backwards)
{
    if (HasSelection()) {
        ClearSelection(TRUE);
        return;
    }
    if (m_readOnly)
        return;
    if (m_keywordWindow)
        CompleteWord(backwards);
    else
        CycleKeywordCompletion(backwards);
}

void CCodeAssistEditCtrl::CompleteWord(BOOL backwards)
{
    if (m_popupShown) {
        if (backwards)
            m_popup.SelectPrevMatch(TRUE, u"");
        else
            m_popup.SelectNextMatch(TRUE, u"");
        return;
    }
    const POINT caret = m_pData->m_caret;
    if (caret.x == 0)
        return;
    // MoveCaretToDelimiter works on the caret itself, so the caret serves to find the word's start
    // and is restored afterwards.
    m_pData->MoveCaretToDelimiter(-1);
    POINT start = m_pData->m_caret;
    m_pData->NormalizePos(&start);
    m_pData->m_caret = caret;
    CString word = m_pData->GetRangeString(start, caret);
    if (word.IsEmpty())
        return;
    m_candidates.Reset(FALSE);
    m_pData->GetStrToken()->fillCompletionList(m_candidates, word);
    AddCandidates(&m_candidates, word);
    if (m_candidates.GetRowCount() == 0)
        return;
    // The range runs from the word's start to the caret. With m_openPoint at the caret,
    // backspacing past the place where the popup opened closes it: opened at column 3, it goes
    // when the caret reaches column 2.
    m_replaceStart = start;
    m_replaceEnd = caret;
    m_openPoint = caret;
    m_contextList = 0;
    ShowPopup(1);
    if (!m_popupShown)
        return;
    m_popup.SetSoftSelection(0);
    m_popup.MoveCursorTo(0, backwards ? m_popup.GetShownList()->GetRowCount() - 1 : 0);
}

void CCodeAssistEditCtrl::ShowListFromMaker(const POINT* end)
{
    if (m_popupShown || m_pListMaker == nullptr)
        return;
    if (!m_pListMaker->MakeList(&m_candidates, m_pData))
        return;
    if (m_candidates.GetRowCount() == 0)
        return;
    // Taken after MakeList, which may have moved the caret to the word's start. Here m_openPoint
    // is that start, so the typed word can be deleted back to nothing with the popup still open. A
    // null end gives an empty range.
    m_replaceStart = m_pData->m_caret;
    m_openPoint = m_replaceStart;
    m_replaceEnd = end != nullptr ? *end : m_replaceStart;
    m_contextList = 1;
    ShowPopup(0);
}

// Expects the replace range to be set and no popup to be shown: a second call without a
// HideCodeAssist between would leave one hook hold unreleased.
void CCodeAssistEditCtrl::ShowPopup(int mode)
{
    // With m_incremental off SetData shows m_candidates itself, and InsertRow reads the row from
    // the popup's shown list, so nothing has to be visible.
    if (mode == 1 && m_candidates.GetRowCount() == 1) {
        m_popup.m_incremental = FALSE;
        m_popup.SetData(&m_candidates);
        InsertRow(0);
        return;
    }
    // Colours, grey flag and m_incremental go in before SetData, which picks the list to show by
    // m_incremental and copies the colours into the private list.
    const COLORREF* colors = m_pData->m_disp.m_colors;
    m_candidates.m_keywordColor = colors[1];
    m_candidates.m_keyword2Color = colors[10];
    m_candidates.m_otherColor = colors[0];
    m_candidates.m_blendColor = colors[kColorBackground];
    m_candidates.m_grey = m_greyCandidates;
    m_candidates.m_dispData->m_widthCache.m_spacing = m_pData->m_disp.m_widthCache.m_spacing;
    m_popup.m_incremental = m_incrementalSearch;
    m_popup.SetData(&m_candidates);
    m_popup.HideCursor();
    m_popup.SetSoftSelection(1);
    PlaceAtWord();
    // SW_SHOWNA shows the window without activating it, so the editor keeps the keyboard focus.
    m_popup.ShowWindow(SW_SHOWNA);
    HookMainFrame();
    m_popupShown = 1;
    m_lineLength = m_pData->GetLineLength(m_replaceStart.y);
}

void CCodeAssistEditCtrl::PlaceAtWord()
{
    POINT disp;
    TextPosToDispPos(m_replaceStart.x, m_replaceStart.y, &disp, FALSE);
    POINT client;
    DispPosToClient(&client, disp.x, disp.y);
    RECT window;
    GetWindowRect(&window);
    // Screen position of the line below the word: with the window at 100 and the word at 40, the
    // popup's left edge is 135. PlacePopup needs the line height to go above the line instead.
    m_popup.m_anchor = {window.left + client.x - kPopupLeftShift,
                        window.top + client.y + m_lineHeight};
    m_popup.m_anchorLineHeight = m_lineHeight;
    m_popup.PlacePopup();
}

CString CCodeAssistEditCtrl::GetTypedWord()
{
    if (!m_popupShown || m_replaceEnd.x <= m_replaceStart.x)
        return CString();
    const int length = m_pData->GetLineLength(m_replaceStart.y);
    const int start = std::min(m_replaceStart.x, length);
    const int end = std::min(m_replaceEnd.x, length);
    return CString(m_pData->GetLineText(m_replaceStart.y) + start, end - start);
}

BOOL CCodeAssistEditCtrl::AcceptCompletion()
{
    if (!m_popupShown)
        return FALSE;
    // List and row are read before closing. The popup closes ahead of the insertion so that caret
    // moves during the paste find m_popupShown 0 and OnCaretMoved leaves the range alone.
    CCodeAssistData* list = m_popup.GetShownList();
    const int row = m_popup.GetGridData()->m_cursor.y;
    // Accepting leaves other popups of a subclass (the parameter hint) alone.
    CCodeAssistEditCtrl::HideCodeAssist();
    // A soft cursor is a mere suggestion and inserts nothing, yet the popup is closed by then;
    // HandlePopupChar tests for it beforehand to keep the popup open.
    if (m_popup.m_softCursor || list == nullptr || row < 0 || row >= list->GetRowCount())
        return FALSE;
    InsertRow(row);
    return TRUE;
}

int CCodeAssistEditCtrl::InsertRow(int row)
{
    CCodeAssistData* list = m_popup.GetShownList();
    // Copies: the insertion may rebuild the lists.
    const CString text = list->GetCellText(row, CA_COL_TEXT);
    const CString kind = list->GetCellText(row, CA_COL_KIND);
    const CString extra = list->GetCellText(row, CA_COL_EXTRA);
    if (m_pData->m_caret.x != m_replaceStart.x) {
        const int endX = std::min(m_replaceEnd.x, m_pData->GetLineLength(m_replaceEnd.y));
        SetSelection(m_replaceStart.x, m_replaceStart.y, endX, m_replaceEnd.y, FALSE);
    }
    InsertCompletion(text, kind, extra);
    return 1;
}

BOOL CCodeAssistEditCtrl::HandlePopupChar(WCHAR ch)
{
    // On a soft cursor the first Tab or Enter just firms the highlight, and the second one
    // inserts; other characters go back to OnChar.
    if (m_popup.m_softCursor) {
        if (!IsAcceptKey(ch))
            return FALSE;
        m_popup.SetSoftSelection(0);
        if (m_popup.GetGridData()->m_cursor.y < 0)
            m_popup.MoveCursorTo(0, 0);
        return TRUE;
    }
    // FALSE after an insertion for an auto-popup character lets OnChar type it and open the next
    // list. Another delimiter is typed here behind the candidate, while Tab and Enter are
    // swallowed.
    if (!AcceptCompletion() || IsAutoPopupChar(ch))
        return FALSE;
    if (!IsAcceptKey(ch))
        TypeChar(ch);
    return TRUE;
}

// ---- hook of the main window

void CCodeAssistEditCtrl::HookMainFrame()
{
    if (m_hookCount++ == 0)
        MainFrameHookAdd(this);
}

void CCodeAssistEditCtrl::UnhookMainFrame()
{
    if (m_hookCount == 0)
        return;
    if (--m_hookCount == 0)
        MainFrameHookRemove(this);
}

void CCodeAssistEditCtrl::OnMainFrameClick()
{
    HideCodeAssist();
}

void CCodeAssistEditCtrl::OnMainFrameMoved()
{
    HideCodeAssist();
}

void CCodeAssistEditCtrl::OnMainFrameActivateApp(BOOL active)
{
    // Gaining the activation leaves a popup alone: only leaving the program closes it.
    if (!active)
        PostMessage(WM_CODEASSIST_HIDE, 0, 0);
}

void CCodeAssistEditCtrl::OnCodeAssistHide(WPARAM active)
{
    if (!m_popupShown)
        return;
    CCodeAssistEditCtrl::HideCodeAssist();
    CWnd* frame = GetMainFrameWnd();
    if (active == 0 && frame != nullptr && frame->m_hWnd != nullptr)
        frame->PostMessage(WM_NCACTIVATE, FALSE, 0);
}

// ---- messages

LRESULT CCodeAssistEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CODEASSIST_ACCEPT) {
        AcceptCompletion();
        return 0;
    }
    if (message == WM_CODEASSIST_HIDE) {
        OnCodeAssistHide(wParam);
        return 0;
    }
    LRESULT result = CEditCtrl::WindowProc(message, wParam, lParam);
    if (message == WM_IME_CHAR && m_popupShown)
        m_popup.FilterList(GetTypedWord());
    return result;
}

void CCodeAssistEditCtrl::OnCaretMoved()
{
    CEditCtrl::OnCaretMoved();
    if (!m_popupShown)
        return;
    const int length = m_pData->GetLineLength(m_replaceStart.y);
    if (length != m_lineLength) {
        // An edit on the line moves the end of the word by as much as the line grew: length 20 to
        // 21 takes an end of 10 to 11, and a deletion takes it back.
        m_replaceEnd.x += length - m_lineLength;
        m_lineLength = length;
    }
    const POINT caret = m_pData->m_caret;
    if (caret.y != m_replaceStart.y || caret.x < m_openPoint.x || caret.x > m_replaceEnd.x)
        CCodeAssistEditCtrl::HideCodeAssist();
}

int CCodeAssistEditCtrl::OnCreate(LPCREATESTRUCT cs)
{
    if (CEditCtrl::OnCreate(cs) == -1)
        return -1;
    m_candidates.Reset(FALSE);
    m_popup.SetGridData(&m_candidates);
    m_popup.m_pOwner = this;
    if (!m_popup.Create(nullptr, u"", WS_POPUP | WS_BORDER, CRect(0, 0, 100, 100), this, 0))
        return -1;
    MakeTopmostNoActivate(&m_popup);
    m_popup.SetGridStyle(m_popup.m_style | GS_CENTERROW, FALSE);
    return 0;
}

void CCodeAssistEditCtrl::OnDestroy()
{
    HideCodeAssist();
    CEditCtrl::OnDestroy();
    m_popup.DestroyWindow();
}

void CCodeAssistEditCtrl::OnChar(UINT nChar, UINT repCnt, UINT flags)
{
    const WCHAR ch = static_cast<WCHAR>(nChar);
    if (m_popupShown && IsCompletionChar(ch)) {
        // The character is first tried as part of the word. With v typed and a candidate v$x, a $
        // still matches and is simply typed, even if it is a delimiter; it can accept a candidate
        // only when none starts with the longer word.
        CString probe = GetTypedWord();
        probe += ch;
        int best = -1;
        if (!m_popup.MatchPrefix(probe, &best, TRUE)) {
            if (HandlePopupChar(ch))
                return;
            // A delimiter that nothing accepted ends the word and the popup with it.
            if (m_popupShown && IsWordEndChar(ch))
                HideCodeAssist();
        }
    } else if (m_popupShown && IsWordEndChar(ch)) {
        HideCodeAssist();
    }
    CEditCtrl::OnChar(nChar, repCnt, flags);
    if (m_popupShown)
        m_popup.FilterList(GetTypedWord());
    else if (m_autoPopup && IsAutoPopupChar(ch))
        ShowListFromMaker(nullptr);
}

void CCodeAssistEditCtrl::OnKeyDown(UINT nChar, UINT repCnt, UINT flags)
{
    // Esc closes the completion popup only; a parameter hint waits for a second Esc.
    if (nChar == VK_ESCAPE)
        CCodeAssistEditCtrl::HideCodeAssist();
    if (m_popupShown && RouteKeyToPopup(nChar, Held(VK_SHIFT), Held(VK_CONTROL)))
        return;
    CEditCtrl::OnKeyDown(nChar, repCnt, flags);
    // Deleting inside the typed word changes it as typing does.
    if (m_popupShown && (nChar == VK_BACK || nChar == VK_DELETE))
        m_popup.FilterList(GetTypedWord());
}

BOOL CCodeAssistEditCtrl::RouteKeyToPopup(UINT key, BOOL shift, BOOL ctrl)
{
    switch (key) {
    case VK_UP:
        LineUp(shift);
        return TRUE;
    case VK_DOWN:
        LineDown(shift);
        return TRUE;
    case VK_PRIOR:
        PageUp(shift);
        return TRUE;
    case VK_NEXT:
        PageDown(shift);
        return TRUE;
    case VK_HOME:
        if (ctrl)
            MoveToTextStart(shift);
        else
            MoveToLineStart(shift);
        return TRUE;
    case VK_END:
        if (ctrl)
            MoveToTextEnd(shift);
        else
            MoveToLineEnd(shift);
        return TRUE;
    // Left, Right and the rest go to the editor; OnCaretMoved closes the popup if the caret leaves
    // the word.
    default:
        return FALSE;
    }
}

void CCodeAssistEditCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    HideCodeAssist();
    CEditCtrl::OnLButtonDown(flags, point);
}

void CCodeAssistEditCtrl::OnKillFocus(CWnd* newWnd)
{
    // A click on the popup gives it the focus for a moment before its OnSetFocus hands it back,
    // which must not close the list.
    const bool ours =
        newWnd != nullptr && (newWnd == this || newWnd == &m_popup || newWnd == GetParent());
    if (!ours)
        HideCodeAssist();
    CEditCtrl::OnKillFocus(newWnd);
}
