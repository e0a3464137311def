// The parameter-hint editor: opening the hint, paging overloads, tracking the argument under
// the caret, and closing the hint when the caret leaves the call or the text before it changes.
#include "controls/edit/param_assist_edit_ctrl.h"

#include "platform/base/key_state.h"
#include "text/lex_class_cache.h"

#include <algorithm>

namespace {

// The hint sits this many pixels below the caret's line.
constexpr int kHintGap = 2;
// The background of the hint is the editor's with its blue channel scaled by this.
constexpr double kHintBlueScale = 0.9;

// Positions compare in reading order, row first and then column, so column 9 of row 2 is before
// column 0 of row 3. Equal positions are not before each other, which puts a caret standing right
// on the "(" outside the arguments.
bool PosBefore(POINT a, POINT b)
{
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

} // namespace

CParamAssistEditCtrl::CParamAssistEditCtrl() = default;

CParamAssistEditCtrl::~CParamAssistEditCtrl()
{
    m_hintWnd.DestroyWindow();
}

CParamAssistEditCtrl::TextMark CParamAssistEditCtrl::CurrentTextMark() const
{
    // Two marks are equal when both the undo step and the length match, so a change in either one
    // counts as an edit.
    return {m_pData->GetUndoList()->GetCurrentId(), m_pData->m_charCount};
}

void CParamAssistEditCtrl::SetFontObject(CFont* font)
{
    m_hintWnd.m_pFont = font;
    // Before the view has a window only the pointer is kept; the popup uses it for the "n of m"
    // area.
    if (m_hintWnd.m_view.m_hWnd != nullptr)
        m_hintWnd.m_view.SetFontObject(font);
    CCodeAssistEditCtrl::SetFontObject(font);
}

void CParamAssistEditCtrl::SetColor(int index, COLORREF color)
{
    // The index is checked here because the view gets the colour directly; the base class gets the
    // index unfiltered.
    if (index >= 0 && index < kEditColorCount) {
        COLORREF hint = color;
        if (index == kColorBackground) {
            // The product is cut to a whole number: blue 255 gives 229, so a white editor
            // background becomes a light yellow hint (255, 255, 229).
            const int blue = std::min(255, static_cast<int>(GetBValue(color) * kHintBlueScale));
            hint = RGB(GetRValue(color), GetGValue(color), static_cast<BYTE>(blue));
        }
        m_hintWnd.m_view.SetColor(index, hint);
    }
    CCodeAssistEditCtrl::SetColor(index, color);
}

void CParamAssistEditCtrl::HideCodeAssist()
{
    HideHint();
    CCodeAssistEditCtrl::HideCodeAssist();
}

BOOL CParamAssistEditCtrl::ShowHint()
{
    if (m_hintMaker == nullptr || m_hintWnd.m_hWnd == nullptr)
        return FALSE;
    POINT nameStart;
    POINT parenPos;
    // The lookup fills a local buffer, so a failed one leaves the signatures on show untouched.
    CEditData found;
    found.m_strToken = m_pData->m_strToken;
    if (!m_hintMaker->FindRoutine(&found, m_pData, &nameStart, &parenPos))
        return FALSE;
    if (m_hintShown) {
        // The same name start means the same call, so asking again pages to the next overload
        // instead of opening the hint anew.
        if (nameStart.x == m_nameStart.x && nameStart.y == m_nameStart.y) {
            m_hintWnd.StepOverload(1);
            return TRUE;
        }
        HideHint();
    }
    m_nameStart = nameStart;
    m_parenPos = parenPos;
    m_signatures.m_strToken = m_pData->m_strToken;
    m_signatures.SetText(found.GetAllText().GetString());
    // The anchor and right limit must be set before ShowOverload, whose Reposition reads them. The
    // popup is still hidden here, so PlaceHint does not move it itself.
    PlaceHint();
    m_hintWnd.m_pSignatures = &m_signatures;
    m_hintWnd.m_text.m_strToken = m_pData->m_strToken;
    // TrackCurrentArg finds 0 or more, so -1 makes it see a change and highlight even when the
    // caret is not past the "(".
    m_hintWnd.m_currentArg = -1;
    m_hintWnd.ShowOverload(0);
    m_hintWnd.ShowWindow(SW_SHOWNA);
    TrackCurrentArg();
    HookMainFrame();
    m_hintShown = 1;
    m_textMark = CurrentTextMark();
    return TRUE;
}

void CParamAssistEditCtrl::HideHint()
{
    // The flag keeps UnhookMainFrame paired with the HookMainFrame call in ShowHint, so hiding
    // twice does nothing.
    if (!m_hintShown)
        return;
    m_hintWnd.ShowWindow(SW_HIDE);
    UnhookMainFrame();
    m_hintShown = 0;
}

void CParamAssistEditCtrl::PlaceHint()
{
    const POINT caret = m_pData->m_caret;
    POINT disp;
    POINT client;
    TextPosToDispPos(caret.x, caret.y, &disp, FALSE);
    DispPosToClient(&client, disp.x, disp.y);
    RECT window;
    GetWindowRect(&window);
    CWnd* frame = GetMainFrameWnd();
    // The editor's own right edge is the limit when there is no main frame window.
    RECT limit = window;
    if (frame != nullptr && frame->m_hWnd != nullptr)
        frame->GetWindowRect(&limit);
    m_hintWnd.m_anchor = {client.x + window.left, client.y + m_lineHeight + window.top + kHintGap};
    m_hintWnd.m_rightLimit = limit.right;
    if (m_hintWnd.IsWindowVisible())
        m_hintWnd.Reposition();
    m_placedAt = caret;
}

// Walks from the call's "(" to the caret and counts the commas that belong to this call. In "f(a,
// g(b, c), d" with the caret at the end, the count starts at 1, the first comma makes it 2, g's
// brackets are jumped and the last comma makes it 3. A caret at or before the "(" gives 0. The
// data's caret is the same on return.
void CParamAssistEditCtrl::TrackCurrentArg()
{
    const POINT caret = m_pData->m_caret;
    int arg = 0;
    if (PosBefore(m_parenPos, caret)) {
        arg = 1;
        CLexClassCache cache;
        POINT pos = m_parenPos;
        m_pData->MovePos(&pos, 1);
        while (PosBefore(pos, caret)) {
            const unsigned c = m_pData->GetCharAt(pos.y, pos.x);
            // The lexical class is asked for commas and brackets alone; those inside strings or
            // comments are not LEX_CODE and are passed over.
            if ((c == u',' || c == u'(') &&
                m_pData->GetLexClassAt(pos.y, pos.x, &cache) == LEX_CODE) {
                if (c == u',') {
                    ++arg;
                } else {
                    // A nested call's commas are its own: jump past its ")".
                    POINT close;
                    // The bracket search is run with the data's caret on the nested "(", and the
                    // real caret is put back before the result is looked at, so the early exit
                    // leaves it right too.
                    m_pData->m_caret = pos;
                    const int found =
                        m_pData->FindMatchingBracket(u')', u'(', 1, &caret, u';', 1, &close);
                    m_pData->m_caret = caret;
                    // With no closing bracket found, the caret counts as being within the nested
                    // call, and the number of the outer argument holding that call stands.
                    if (!found)
                        break;
                    pos = close;
                }
            }
            const POINT before = pos;
            m_pData->MovePos(&pos, 1);
            // At the end of the text the position stops moving; without this test the loop would
            // not end.
            if (pos.x == before.x && pos.y == before.y)
                break;
        }
    } else if (m_hintWnd.m_currentArg == 0) {
        return;
    }
    m_pData->m_caret = caret;
    if (arg != m_hintWnd.m_currentArg) {
        m_hintWnd.m_currentArg = arg;
        m_hintWnd.HighlightArg();
    }
}

// Judges by where the caret is. Before the routine's name it is outside. Past the "(", a backward
// search must find an open bracket that is not before the name; one further left belongs to an
// enclosing call. Between the name and the "(", it is inside as long as the text has not changed
// since the last mark.
BOOL CParamAssistEditCtrl::CaretInsideCall()
{
    const POINT caret = m_pData->m_caret;
    if (PosBefore(caret, m_nameStart))
        return FALSE;
    if (PosBefore(m_parenPos, caret)) {
        POINT open;
        const int found =
            m_pData->FindMatchingBracket(u'(', u')', 1, &m_nameStart, u';', -1, &open);
        m_pData->m_caret = caret;
        return found && !PosBefore(open, m_nameStart);
    }
    return CurrentTextMark() == m_textMark;
}

void CParamAssistEditCtrl::OnCaretMoved()
{
    CCodeAssistEditCtrl::OnCaretMoved();
    if (!m_hintShown)
        return;
    if (!CaretInsideCall()) {
        // Hiding first clears m_hintShown, so ShowHint looks up the call now around the caret,
        // such as the outer one after a nested call is closed, and cannot mistake the request for
        // paging.
        HideHint();
        ShowHint();
        return;
    }
    // The popup moves when the caret goes below the row it was placed for, where it would cover
    // the line being typed. Moves along the row or upwards leave it in place.
    if (m_pData->m_caret.y > m_placedAt.y)
        PlaceHint();
    TrackCurrentArg();
    // Edits made among the arguments are taken into the mark, so they do not close the hint when
    // the caret later goes back to the name.
    m_textMark = CurrentTextMark();
}

LRESULT CParamAssistEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CODEASSIST_HIDE && m_hintShown) {
        HideHint();
        CWnd* frame = GetMainFrameWnd();
        // The hint popup passes on the wParam of WM_ACTIVATEAPP, where 0 means that the
        // application loses activation. The frame is then told to draw its caption inactive,
        // unless the completion popup is still open.
        if (wParam == 0 && !m_popupShown && frame != nullptr && frame->m_hWnd != nullptr)
            frame->PostMessage(WM_NCACTIVATE, FALSE, 0);
    }
    return CCodeAssistEditCtrl::WindowProc(message, wParam, lParam);
}

int CParamAssistEditCtrl::OnCreate(LPCREATESTRUCT cs)
{
    if (CCodeAssistEditCtrl::OnCreate(cs) == -1)
        return -1;
    m_hintWnd.m_text.m_strToken = m_pData->m_strToken;
    // Without the hint popup the editor still works; it only shows no hints.
    if (!m_hintWnd.CreatePopup(this))
        m_hintWnd.DestroyWindow();
    return 0;
}

void CParamAssistEditCtrl::OnDestroy()
{
    // The hint is hidden and the frame unhooked before the base class and the popup's window are
    // torn down.
    HideCodeAssist();
    CCodeAssistEditCtrl::OnDestroy();
    m_hintWnd.DestroyWindow();
}

void CParamAssistEditCtrl::OnChar(UINT nChar, UINT repCnt, UINT flags)
{
    CCodeAssistEditCtrl::OnChar(nChar, repCnt, flags);
    if (!m_paramAssist || nChar != u'(')
        return;
    // The base class has already handled the key, so a typed "(" is now just left of the caret.
    // Reading it back from the text shows whether it was really inserted, and as code rather than
    // in a string or comment.
    POINT typed = m_pData->m_caret;
    m_pData->MovePos(&typed, -1);
    if (m_pData->GetCharAt(typed.y, typed.x) == u'(' &&
        m_pData->GetLexClassAt(typed.y, typed.x, nullptr) == LEX_CODE)
        ShowHint();
}

void CParamAssistEditCtrl::OnKeyDown(UINT nChar, UINT repCnt, UINT flags)
{
    // Tested before the base class sees the key. While the completion popup is open, Escape is
    // left to it and the hint stays.
    if (nChar == VK_ESCAPE && !m_popupShown)
        HideHint();
    CCodeAssistEditCtrl::OnKeyDown(nChar, repCnt, flags);
}
