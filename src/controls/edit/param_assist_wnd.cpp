// The parameter hint popup: laying one overload out with its arguments' positions, wrapping at
// the wrap width, sizing and placing itself, paging between overloads and painting the paging
// area with its arrows.
#include "controls/edit/param_assist_wnd.h"

#include "controls/edit/code_assist_wnd.h"

#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "platform/ui/topmost.h"

#include <algorithm>

namespace {

// Turns one signature line into wrapped text, shows it in a child view and remembers where the
// arguments start, so that the one at the caret can be selected. CreatePopup comes first; the
// owner then sets the signature lines, the anchor and the right limit before it calls
// ShowOverload, which lays out, sizes and highlights in that order. Paging, by the owner or by a
// click, goes through StepOverload back to ShowOverload. The width from GetPagingWidth is shared
// by sizing, hit testing and painting, so the three agree on where the paging area ends.
constexpr COLORREF kArrowBoxColor = 0xCCCCCC;
constexpr int kPagingPadding = 10;

} // namespace

CParamAssistWnd::CParamAssistWnd()
{
    m_view.m_pData = &m_text;
}

CParamAssistWnd::~CParamAssistWnd()
{
    // The view shows m_text; it must go while the text is alive.
    DestroyWindow();
}

BOOL CParamAssistWnd::CreatePopup(CWnd* owner)
{
    m_pOwner = owner;
    if (!CreateEx(0, u"MCtrl_ParamAssistWnd", u"", WS_POPUP, CRect(0, 0, 100, 100), owner, 0))
        return FALSE;
    MakeTopmostNoActivate(this);
    m_view.m_scrollFlags = SWF_HSCROLL_NOBAR | SWF_VSCROLL_NOBAR;
    if (!m_view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), this, 1))
        return FALSE;
    m_view.m_readOnly = 1;
    // Reposition, the hit test and OnPaint measure by the view's line height and character width,
    // so these must be ready before the first overload is shown.
    m_view.RecalcFontMetrics();
    return TRUE;
}

int CParamAssistWnd::GetOverloadCount() const
{
    return m_pSignatures != nullptr ? m_pSignatures->GetLineCount() : 0;
}

// The end position is the row and column in the shown text where the next character goes, and it
// must move with each append. With a wrap width of 80 and end at column 75, a segment of 4
// characters still fits (75 + 1 + 4 = 80), while one of 5 starts a new line.
void CParamAssistWnd::AppendSegment(std::u16string* out, POINT* end, std::u16string_view segment,
                                    bool isArg)
{
    const int length = static_cast<int>(segment.size());
    if (m_wrapWidth < end->x + 1 + length) {
        out->append(u"\n\t");
        ++end->y;
        // Columns count characters, not screen cells, so the leading tab counts as 1.
        end->x = 1;
    } else if (!out->empty() && out->back() != u'(') {
        out->push_back(u' ');
        ++end->x;
    }
    if (isArg && !segment.empty()) {
        // Arguments past the table's end are still counted but get no position; HighlightArg
        // limits its index to match.
        if (m_argCount < kParamAssistMaxArgs)
            m_argPos[m_argCount] = *end;
        ++m_argCount;
    }
    out->append(segment);
    end->x += length;
}

void CParamAssistWnd::ShowOverload(int n)
{
    const int count = GetOverloadCount();
    m_overload = n;
    m_pageText.Format(u"%d of %d", n + 1, count);
    // Slot 0 stands for "no argument", so real arguments count from 1, as they do in
    // TrackCurrentArg.
    m_argCount = 1;
    m_argPos[0] = {0, 0};
    std::u16string_view line;
    // An overload number out of range leaves the line empty, and the popup then shows empty text.
    if (n >= 0 && n < count)
        line = std::u16string_view(m_pSignatures->GetLineText(n),
                                   static_cast<size_t>(m_pSignatures->GetLineLength(n)));
    std::u16string shown;
    POINT end = {0, 0};
    const size_t open = line.find(u'(');
    if (open == std::u16string_view::npos) {
        shown.assign(line);
    } else {
        // The column is taken from the text as cut, not from the place of the "(", so the argument
        // positions stay right for an overlong head.
        shown.assign(line.substr(0, std::min<size_t>(open + 1, kParamAssistHeadMax)));
        end.x = static_cast<LONG>(shown.size());
        size_t pos = open + 1;
        // The call's ")" is the first one after its last comma (or after its "(").
        const size_t lastComma = line.find_last_of(u',');
        const size_t close =
            line.find(u')', lastComma == std::u16string_view::npos ? pos : lastComma);
        while (pos < line.size()) {
            size_t comma = line.find(u',', pos);
            size_t stop = comma != std::u16string_view::npos ? comma : close;
            if (stop == std::u16string_view::npos)
                break;
            // A segment takes its comma or ")" along. "F(a,b)" gives "a," at column 2 and, after
            // an added space, "b)" at column 5. In "F()" the segment is just ")", with stop equal
            // to pos, so no argument is recorded.
            AppendSegment(&shown, &end, line.substr(pos, stop + 1 - pos), stop > pos);
            pos = stop + 1;
            if (stop == close) {
                std::u16string_view rest = line.substr(pos);
                if (!rest.empty())
                    AppendSegment(&shown, &end, rest, false);
                break;
            }
        }
    }
    m_text.SetText(shown);
    m_text.SetCaretPos(0, 0);
    // The layout must be up to date before Reposition measures the rows. The highlight comes last
    // because it needs the argument positions and the text just set.
    m_view.RecalcLayout(FALSE);
    Reposition();
    HighlightArg();
}

void CParamAssistWnd::HighlightArg()
{
    if (m_view.m_hWnd == nullptr)
        return;
    // A signature with two arguments has m_argCount 3, so 1 and 2 can be selected. The values -1
    // and 0, or a third argument typed for this overload, drop the selection.
    if (m_currentArg > 0 && m_currentArg < std::min(m_argCount, kParamAssistMaxArgs)) {
        const POINT at = m_argPos[m_currentArg];
        m_text.SetCaretPos(at.y, at.x);
        m_view.SelectCurrentWord();
    } else {
        m_view.ClearSelection(TRUE);
    }
    m_view.Invalidate(FALSE);
}

int CParamAssistWnd::GetPagingWidth()
{
    if (GetOverloadCount() < 2)
        return 0;
    CClientDC dc(&m_view);
    // Measured in the font OnPaint draws with; another font would put the divider in the wrong
    // place.
    CFont* old = m_pFont != nullptr ? dc.SelectObject(m_pFont) : nullptr;
    SIZE size = dc.GetTextExtent(m_pageText.GetString(), m_pageText.GetLength());
    if (old != nullptr)
        dc.SelectObject(old);
    return size.cx + 2 * m_view.m_charWidth + kPagingPadding;
}

void CParamAssistWnd::Reposition()
{
    if (m_hWnd == nullptr)
        return;
    const int paging = GetPagingWidth();
    const int rows = m_text.GetLineCount();
    const int height = m_view.m_lineHeight * rows;
    int widest = 0;
    for (int row = 0; row < rows; ++row) {
        POINT disp;
        POINT client;
        // The end of a row is turned into pixels through the view, so tabs and character widths
        // count as they are displayed.
        m_view.TextPosToDispPos(m_text.GetLineLength(row), row, &disp, TRUE);
        m_view.DispPosToClient(&client, disp.x, disp.y);
        widest = std::max<int>(widest, client.x);
    }
    const int width = widest + 5 + paging;
    int x = m_anchor.x;
    // The popup slides left to stay within the limit: with the anchor at 900, a width of 300 and a
    // limit of 1000 it opens at 700.
    if (x + width > m_rightLimit)
        x = m_rightLimit - width;
    x = std::max(x, 0);
    SetWindowPos(nullptr, x, m_anchor.y, width, height + 5, SWP_NOACTIVATE | SWP_NOZORDER);
    m_view.SetWindowPos(nullptr, paging + 1, 1, width - paging - 2, height + 3,
                        SWP_NOACTIVATE | SWP_NOZORDER);
    Invalidate(TRUE);
}

void CParamAssistWnd::StepOverload(int step)
{
    const int count = GetOverloadCount();
    // An empty list must stop here, since the remainder below would divide by zero.
    if (count == 0)
        return;
    // The remainder of a negative number is negative in C++, hence the added count: from overload
    // 0 of 3, step -1 gives -1, then 2, which is the last one.
    ShowOverload(((m_overload + step) % count + count) % count);
}

LRESULT CParamAssistWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    if (message == WM_ACTIVATEAPP && m_pOwner != nullptr)
        m_pOwner->PostMessage(WM_CODEASSIST_HIDE, wParam, 0);
    return result;
}

void CParamAssistWnd::OnSetFocus(CWnd* oldWnd)
{
    CWnd::OnSetFocus(oldWnd);
    // Focus goes back to the window that had it, or to the owner when that one is unknown, so
    // typing continues in the editor.
    if (oldWnd != nullptr && oldWnd->m_hWnd != nullptr)
        oldWnd->SetFocus();
    else if (m_pOwner != nullptr)
        m_pOwner->SetFocus();
}

void CParamAssistWnd::OnLButtonDown(UINT flags, CPoint point)
{
    const int paging = GetPagingWidth();
    if (paging > 0 && point.x >= 0 && point.x <= paging + 1 && point.y >= 0 &&
        point.y <= m_view.m_lineHeight + 2)
        StepOverload(point.x < 2 * m_view.m_charWidth ? -1 : 1);
    CWnd::OnLButtonDown(flags, point);
}

void CParamAssistWnd::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.MoveTo(client.left, client.top);
    // The right and bottom edges of a client rectangle lie just outside it, so the last visible
    // pixel is one less.
    dc.LineTo(client.right - 1, client.top);
    dc.LineTo(client.right - 1, client.bottom - 1);
    dc.LineTo(client.left, client.bottom - 1);
    dc.LineTo(client.left, client.top);
    const int paging = GetPagingWidth();
    if (paging == 0)
        return;
    RECT area = {client.left + 1, client.top + 1, paging, client.bottom - 1};
    dc.MoveTo(area.right, area.top);
    dc.LineTo(area.right, area.bottom);
    const int charWidth = m_view.m_charWidth;
    const int lineHeight = m_view.m_lineHeight;
    CFont* oldFont = m_pFont != nullptr ? dc.SelectObject(m_pFont) : nullptr;
    dc.SetTextColor(m_text.m_disp.m_colors[0]);
    dc.SetBkColor(m_text.m_disp.m_colors[kColorBackground]);
    dc.ExtTextOut(charWidth + area.left + 5, 3, ETO_CLIPPED, &area, m_pageText.GetString(),
                  static_cast<UINT>(m_pageText.GetLength()), nullptr);
    if (oldFont != nullptr)
        dc.SelectObject(oldFont);
    const RECT left = {area.left + 3, area.top + 3, area.left + 3 + charWidth, lineHeight};
    const RECT right = {area.right - charWidth - 3, area.top + 3, area.right - 3, lineHeight};
    CBrush box(kArrowBoxColor);
    dc.FillRect(&left, &box);
    dc.FillRect(&right, &box);
    CBrush black(RGB(0, 0, 0));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush* oldBrush = dc.SelectObject(&black);
    CPen* oldPen = dc.SelectObject(&pen);
    auto middle = [](const RECT& r) { return r.top + (r.bottom - r.top) / 2; };
    const POINT leftArrow[3] = {{left.right - 3, left.top + 2},
                                {left.right - 3, left.bottom - 3},
                                {left.left + 1, middle(left)}};
    const POINT rightArrow[3] = {{right.left + 2, right.top + 2},
                                 {right.left + 2, right.bottom - 3},
                                 {right.right - 2, middle(right)}};
    dc.Polygon(leftArrow, 3);
    dc.Polygon(rightArrow, 3);
    // GDI cannot delete an object that is still selected, so the old brush and pen go back before
    // the local ones are destroyed.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}
