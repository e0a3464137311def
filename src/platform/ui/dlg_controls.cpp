// Static text, push button and progress bar drawn by the window layer's own painting.
#include "platform/ui/dlg_controls.h"

#include "platform/ui/dc.h"
#include "platform/ui/font.h"

#include <algorithm>

namespace {

constexpr COLORREF kFaceColor = RGB(240, 240, 240);
constexpr COLORREF kEdgeColor = RGB(160, 160, 160);
constexpr COLORREF kBarColor = RGB(6, 176, 37);

void DrawCenteredText(CDC& dc, const RECT& rect, const std::u16string& text)
{
    CSize size = dc.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
    int x = rect.left + (rect.right - rect.left - size.cx) / 2;
    int y = rect.top + (rect.bottom - rect.top - size.cy) / 2;
    dc.TextOut(x, y, text.c_str(), static_cast<int>(text.size()));
}

} // namespace

void CDlgControl::SetFont(CFont* font, BOOL redraw)
{
    m_font = font;
    if (redraw)
        Invalidate();
}

CFont* CDlgControl::GetFont() const
{
    return m_font ? m_font : const_cast<CFont*>(&DefaultGuiFont());
}

BOOL CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(nullptr, text, style | WS_CHILD, rect, parent, id);
}

void CStatic::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kFaceColor);
    dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    std::u16string text = GetWindowText();
    dc.TextOut(0, 0, text.c_str(), static_cast<int>(text.size()));
}

BOOL CButton::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(nullptr, text, style | WS_CHILD, rect, parent, id);
}

void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
}

void CButton::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if ((GetStyle() & 0xF) == BS_OWNERDRAW) {
        DRAWITEMSTRUCT draw;
        draw.CtlType = ODT_BUTTON;
        draw.CtlID = GetDlgCtrlID();
        draw.itemState = m_pressed ? ODS_SELECTED : 0;
        draw.hwndItem = m_hWnd;
        draw.hDC = &dc;
        draw.rcItem = client;
        DrawItem(&draw);
        return;
    }
    dc.FillSolidRect(&client, m_pressed ? kEdgeColor : kFaceColor);
    CPen pen(PS_SOLID, 1, kEdgeColor);
    CPen* oldPen = dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&client);
    dc.SelectObject(oldPen);
    dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    DrawCenteredText(dc, client, GetWindowText());
}

void CButton::OnLButtonDown(UINT, CPoint)
{
    m_pressed = true;
    SetCapture();
    Invalidate();
}

void CButton::OnLButtonUp(UINT, CPoint point)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (GetCapture() == this)
        ReleaseCapture();
    Invalidate();
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point) && GetParent() != nullptr)
        GetParent()->SendMessage(WM_COMMAND,
                                 MAKELONG(static_cast<WORD>(GetDlgCtrlID()), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(m_hWnd));
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(nullptr, u"", style | WS_CHILD, rect, parent, id);
}

void CProgressCtrl::SetRange32(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    m_pos = std::clamp(m_pos, std::min(lower, upper), std::max(lower, upper));
    Invalidate();
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    lower = m_lower;
    upper = m_upper;
}

int CProgressCtrl::SetPos(int pos)
{
    int old = m_pos;
    m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    Invalidate();
    return old;
}

int CProgressCtrl::SetStep(int step)
{
    int old = m_step;
    m_step = step;
    return old;
}

int CProgressCtrl::StepIt()
{
    int old = m_pos;
    long long next = static_cast<long long>(m_pos) + m_step;
    if (next > m_upper || next < m_lower)
        next = m_lower;
    m_pos = static_cast<int>(next);
    Invalidate();
    return old;
}

void CProgressCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kFaceColor);
    long long span = static_cast<long long>(m_upper) - m_lower;
    if (span > 0) {
        CRect bar = client;
        bar.right = bar.left + static_cast<int>(client.Width() * (m_pos - m_lower) / span);
        dc.FillSolidRect(&bar, kBarColor);
    }
}
