// The spin button: range, position, the buddy's text, steps with their notices, painting.
#include "platform/ui/spin_button.h"

#include "platform/base/virtual_keys.h"
#include "platform/ui/dc.h"
#include "platform/ui/ddx.h"
#include "platform/ui/sys_color.h"

#include <algorithm>
#include <string>

// Keeps a number within a range and moves it by one for a press or an arrow key. Both lead to
// Step, which starts from GetPos32, so a valid number typed into the buddy counts, asks the
// parent, and stores the result through SetPos32. That clamps the number and writes it to the
// buddy before the parent is told of the change.
BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(nullptr, u"", style | WS_CHILD, rect, parent, id);
}

void CSpinButtonCtrl::SetRange32(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    m_pos = Clamp(m_pos);
}

// The bounds are sorted because std::clamp needs its low bound not above the high one; a range of
// 100 to 0 holds the same numbers as 0 to 100.
int CSpinButtonCtrl::Clamp(int pos) const
{
    return std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
}

int CSpinButtonCtrl::SetPos32(int pos)
{
    int old = m_pos;
    m_pos = Clamp(pos);
    ShowInBuddy();
    return old;
}

// Text that is no number or lies outside the range is passed over: with range 0 to 100 and m_pos
// 7, a typed 250 gives 7.
int CSpinButtonCtrl::GetPos32() const
{
    long long typed = 0;
    if (m_buddy != nullptr && (GetStyle() & UDS_SETBUDDYINT) &&
        ParseDialogInteger(m_buddy->GetWindowText(), &typed) &&
        typed >= std::min(m_lower, m_upper) && typed <= std::max(m_lower, m_upper))
        return static_cast<int>(typed);
    return m_pos;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy)
{
    CWnd* old = m_buddy;
    m_buddy = buddy;
    ShowInBuddy();
    return old;
}

void CSpinButtonCtrl::ShowInBuddy()
{
    if (m_buddy == nullptr || !(GetStyle() & UDS_SETBUDDYINT))
        return;
    std::string digits = std::to_string(m_pos);
    m_buddy->SetWindowText(std::u16string(digits.begin(), digits.end()).c_str());
}

void CSpinButtonCtrl::Step(int delta)
{
    // The arrows count towards the upper bound, whichever way round the range is.
    const int direction = m_upper >= m_lower ? delta : -delta;
    HWND hwnd = m_hWnd;
    const int from = GetPos32();
    if (CWnd* parent = GetParent()) {
        NMUPDOWN notice;
        notice.hdr.hwndFrom = m_hWnd;
        notice.hdr.idFrom = GetDlgCtrlID();
        notice.hdr.code = UDN_DELTAPOS;
        notice.iPos = from;
        notice.iDelta = direction;
        if (parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&notice)))
            return;
        // The parent's handler may have destroyed this window, so the test uses the handle saved
        // before the call.
        if (!IsWindow(hwnd))
            return;
    }
    // Wider than int, so a step from the largest int cannot overflow. In 0 to 100, a step up from
    // 100 gives 101, which becomes 0 with UDS_WRAP and 100 without.
    long long next = static_cast<long long>(from) + direction;
    const int low = std::min(m_lower, m_upper);
    const int high = std::max(m_lower, m_upper);
    if (next < low)
        next = (GetStyle() & UDS_WRAP) ? high : low;
    else if (next > high)
        next = (GetStyle() & UDS_WRAP) ? low : high;
    SetPos32(static_cast<int>(next));
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, static_cast<WORD>(m_pos)),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

void CSpinButtonCtrl::OnLButtonDown(UINT, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    Step(point.y < client.Height() / 2 ? 1 : -1);
}

void CSpinButtonCtrl::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar == VK_UP)
        Step(1);
    else if (nChar == VK_DOWN)
        Step(-1);
}

UINT CSpinButtonCtrl::OnGetDlgCode()
{
    // Without this answer a dialog keeps the arrow keys for moving between its controls.
    return (GetStyle() & UDS_ARROWKEYS) ? DLGC_WANTARROWS : 0;
}

void CSpinButtonCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect upper(client.left, client.top, client.right, client.Height() / 2);
    CRect lower(client.left, client.Height() / 2, client.right, client.bottom);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&upper);
    dc.Rectangle(&lower);
}
