// Tab layout, painting, hit testing and selection by mouse.
#include "platform/ui/tab_ctrl.h"

#include "platform/ui/dc.h"
#include "platform/ui/font.h"
#include "platform/ui/sys_color.h"

#include <algorithm>

namespace {

// Each scroll arrow is this many pixels wide.
constexpr int kTabArrowWidth = 16;

} // namespace

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(nullptr, u"", style | WS_CHILD, rect, parent, id);
}

// An index past the end appends. When no tab is current, tab 0 becomes current wherever the new
// one went, and the parent gets no notice. Otherwise an insert at or before the current tab moves
// m_cur along with it: with m_cur 1, an insert at 1 gives 2.
int CTabCtrl::InsertItem(int index, const WCHAR* text, LPARAM data)
{
    if (index < 0)
        return -1;
    index = std::min(index, GetItemCount());
    m_items.insert(m_items.begin() + index, Item{text ? text : u"", data, CRect()});
    if (m_cur < 0)
        m_cur = 0;
    else if (index <= m_cur)
        ++m_cur;
    Relayout();
    return index;
}

// Deleting the current tab leaves none current, without choosing a neighbour; deleting an earlier
// one lowers m_cur so that it stays on its tab.
BOOL CTabCtrl::DeleteItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return FALSE;
    m_items.erase(m_items.begin() + index);
    if (m_items.empty() || index == m_cur)
        m_cur = -1;
    else if (index < m_cur)
        --m_cur;
    Relayout();
    return TRUE;
}

BOOL CTabCtrl::DeleteAllItems()
{
    m_items.clear();
    m_cur = -1;
    Relayout();
    return TRUE;
}

std::u16string CTabCtrl::GetItemText(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[index].text : std::u16string();
}

BOOL CTabCtrl::SetItemText(int index, const WCHAR* text)
{
    if (index < 0 || index >= GetItemCount())
        return FALSE;
    m_items[index].text = text ? text : u"";
    Relayout();
    return TRUE;
}

LPARAM CTabCtrl::GetItemData(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[index].data : 0;
}

// Sends the parent no notice; SelectAsUser wraps this call in the two notices. It may scroll the
// row to show the tab.
int CTabCtrl::SetCurSel(int index)
{
    if (index < 0 || index >= GetItemCount())
        return -1;
    int old = m_cur;
    m_cur = index;
    BringIntoView(index);
    Invalidate();
    return old;
}

BOOL CTabCtrl::GetItemRect(int index, RECT* rect) const
{
    if (index < 0 || index >= GetItemCount())
        return FALSE;
    *rect = m_items[index].rect;
    return TRUE;
}

// The arrows lie over the tabs, so a point on them hits no tab even where a tab's rectangle runs
// on beneath.
int CTabCtrl::HitTest(TCHITTESTINFO* info) const
{
    const bool onArrows = m_arrows && info->pt.x >= ArrowRect(0).left &&
                          info->pt.y < ArrowRect(0).bottom;
    for (int i = 0; i < GetItemCount() && !onArrows; ++i)
        if (m_items[i].rect.PtInRect(info->pt)) {
            info->flags = TCHT_ONITEM;
            return i;
        }
    info->flags = TCHT_NOWHERE;
    return -1;
}

void CTabCtrl::SetPadding(CSize padding)
{
    m_padding = padding;
    Relayout();
}

int CTabCtrl::SetMinTabWidth(int width)
{
    int old = m_minWidth;
    m_minWidth = width;
    Relayout();
    return old;
}

// Text height in the control's font plus the padding above and below: a height of 16 with padding
// 3 gives 22. It is 0 while there is no window to measure with.
int CTabCtrl::RowHeight() const
{
    if (m_hWnd == nullptr)
        return 0;
    CClientDC dc(const_cast<CTabCtrl*>(this));
    dc.SelectObject(GetFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    return tm.tmHeight + 2 * m_padding.cy;
}

// With a row height of 22, the window rectangle (0, 0, 200, 100) gives the display area (2, 24,
// 198, 98), and larger turns that back. A rectangle too small for the borders shrinks to zero size
// instead of inverting, so that one does not convert back.
void CTabCtrl::AdjustRect(BOOL larger, RECT* rect) const
{
    constexpr int kBorder = 2;
    const int top = RowHeight() + kBorder;
    if (larger) {
        rect->left -= kBorder;
        rect->right += kBorder;
        rect->top -= top;
        rect->bottom += kBorder;
        return;
    }
    rect->left += kBorder;
    rect->right = std::max(rect->left, rect->right - kBorder);
    rect->top += top;
    rect->bottom = std::max(rect->top, rect->bottom - kBorder);
}

// Recomputes the tab rectangles, the need for arrows and the first tab shown. Painting, hit
// testing and scrolling read these stored results, so a change to the texts, font, padding,
// minimum width or client size must be followed by this call. Without a window nothing can be
// measured and the old values stay.
void CTabCtrl::Relayout()
{
    if (m_hWnd == nullptr)
        return;
    CClientDC dc(this);
    dc.SelectObject(GetFont());
    const int height = RowHeight();
    std::vector<int> widths;
    int total = 0;
    for (Item& item : m_items) {
        int width = dc.GetTextExtent(item.text.c_str(), static_cast<int>(item.text.size())).cx +
                    2 * m_padding.cx;
        widths.push_back(std::max(width, m_minWidth));
        total += widths.back();
    }
    CRect client;
    GetClientRect(&client);
    m_arrows = GetItemCount() > 1 && total > client.Width();
    // Scrolled no further than the last tabs fill the room left of the arrows.
    const int room = client.Width() - 2 * kTabArrowWidth;
    int last = GetItemCount() - 1;
    // Walks back from the last tab while tabs still fit. Widths 50, 60, 70, 80 in a client width
    // of 182 leave a room of 150: 80 and 70 fit, 60 does not, so m_firstTab may be 2 at most.
    for (int fill = 0; last > 0 && fill + widths[static_cast<size_t>(last)] <= room; --last)
        fill += widths[static_cast<size_t>(last)];
    m_firstTab = m_arrows ? std::clamp(m_firstTab, 0, std::max(0, last + 1)) : 0;
    // Tabs before the first one shown get negative positions: with widths 50 and 60 scrolled off,
    // x starts at -110 and tab 2 lands at 0.
    int x = 0;
    for (int i = 0; i < m_firstTab; ++i)
        x -= widths[static_cast<size_t>(i)];
    for (size_t i = 0; i < m_items.size(); ++i) {
        m_items[i].rect = CRect(x, 0, x + widths[i], height);
        x += widths[i];
    }
    Invalidate();
}

// In a client width of 182, arrow 0 (left) spans 150 to 166 and arrow 1 (right) 166 to 182. The
// left edge of arrow 0 is where the visible part of the tabs ends.
CRect CTabCtrl::ArrowRect(int which) const
{
    CRect client;
    GetClientRect(&client);
    const int left = client.right - (2 - which) * kTabArrowWidth;
    return CRect(left, 0, left + kTabArrowWidth, RowHeight());
}

// Relayout applies the upper limit to m_firstTab, so only the comparison after it tells whether
// the row moved; OnTabsScrolled is not called when it did not.
bool CTabCtrl::ScrollTabs(int first)
{
    const int before = m_firstTab;
    m_firstTab = std::max(0, first);
    Relayout();
    if (m_firstTab == before)
        return false;
    OnTabsScrolled();
    return true;
}

// A tab off the left end becomes the first one shown. For one past the arrows, leading tabs are
// dropped until its right edge fits: with widths 50, 60, 70 and a limit of 150, tab 2 ends at 180,
// and dropping the first brings it to 130.
void CTabCtrl::BringIntoView(int index)
{
    if (!m_arrows || index < 0 || index >= GetItemCount())
        return;
    if (index < m_firstTab) {
        ScrollTabs(index);
        return;
    }
    const int limit = ArrowRect(0).left;
    int first = m_firstTab;
    int right = m_items[static_cast<size_t>(index)].rect.right;
    // Stopping at index keeps a tab wider than the room from being scrolled off itself.
    while (right > limit && first < index) {
        right -= m_items[static_cast<size_t>(first)].rect.Width();
        ++first;
    }
    if (first != m_firstTab)
        ScrollTabs(first);
}

void CTabCtrl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    Relayout();
}

LRESULT CTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CDlgControl::WindowProc(message, wParam, lParam);
    // The tabs take the width of their text in the new font before anyone asks where they are.
    if (message == WM_SETFONT)
        Relayout();
    return result;
}

void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC& dc = *item->hDC;
    const std::u16string text = GetItemText(static_cast<int>(item->itemID));
    // The current tab stands out in the window colour.
    dc.SetBkColor(GetSysColor((item->itemState & ODS_SELECTED) ? COLOR_WINDOW : COLOR_BTNFACE));
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    // ETO_OPAQUE fills the whole tab rectangle with the background colour as the text is drawn, so
    // no separate fill is needed.
    dc.ExtTextOut(item->rcItem.left + m_padding.cx, item->rcItem.top + m_padding.cy, ETO_OPAQUE,
                  &item->rcItem, text.c_str(), static_cast<UINT>(text.size()), nullptr);
}

// Paints in layers: background, tabs through DrawItem, outlines, then the arrows last because they
// must cover the tabs that run beneath them.
void CTabCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    dc.SelectObject(GetFont());
    for (int i = 0; i < GetItemCount(); ++i) {
        DRAWITEMSTRUCT draw;
        draw.CtlType = ODT_TAB;
        draw.CtlID = GetDlgCtrlID();
        draw.itemID = static_cast<UINT>(i);
        draw.itemState = i == m_cur ? ODS_SELECTED : 0;
        draw.hwndItem = m_hWnd;
        draw.hDC = &dc;
        draw.rcItem = m_items[i].rect;
        draw.itemData = static_cast<UINT_PTR>(m_items[i].data);
        DrawItem(&draw);
    }
    // Outlines: each tab on three sides, the page area below the row, open under the current tab.
    const COLORREF edge = GetSysColor(COLOR_BTNSHADOW);
    const int rowBottom = RowHeight();
    if (client.bottom > rowBottom + 2) {
        dc.FillSolidRect(0, rowBottom, client.Width(), 1, edge);
        dc.FillSolidRect(0, rowBottom, 1, client.bottom - rowBottom, edge);
        dc.FillSolidRect(client.right - 1, rowBottom, 1, client.bottom - rowBottom, edge);
        dc.FillSolidRect(0, client.bottom - 1, client.Width(), 1, edge);
    }
    for (int i = 0; i < GetItemCount(); ++i) {
        const CRect& tab = m_items[i].rect;
        dc.FillSolidRect(tab.left, tab.top, tab.Width(), 1, edge);
        dc.FillSolidRect(tab.left, tab.top, 1, tab.Height(), edge);
        dc.FillSolidRect(tab.right - 1, tab.top, 1, tab.Height(), edge);
        // Paints over the page's top line between the tab's side lines, under the same height
        // condition that drew that line.
        if (i == m_cur && client.bottom > rowBottom + 2)
            dc.FillSolidRect(tab.left + 1, rowBottom, tab.Width() - 2, 1,
                             GetSysColor(COLOR_WINDOW));
    }
    if (!m_arrows)
        return;
    // Two arrow buttons over the end of the row; one that can go no further is greyed.
    const bool canMove[2] = {m_firstTab > 0,
                             !m_items.empty() && m_items.back().rect.right > ArrowRect(0).left};
    for (int which = 0; which < 2; ++which) {
        const CRect box = ArrowRect(which);
        dc.FillSolidRect(&box, GetSysColor(COLOR_BTNFACE));
        CPen pen(PS_SOLID, 1, edge);
        CPen* oldPen = dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(&box);
        CBrush mark(GetSysColor(canMove[which] ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
        CBrush* oldBrush = dc.SelectObject(&mark);
        // The triangle is filled without an outline; the box above was the reverse, outlined but
        // not filled.
        dc.SelectStockObject(NULL_PEN);
        const int midY = (box.top + box.bottom) / 2;
        // For the left arrow in a box from 150 to 166 the tip is at 155 and the back at 160; the
        // right arrow mirrors this.
        const int tip = which == 0 ? box.left + 5 : box.right - 6;
        const int back = which == 0 ? box.right - 6 : box.left + 5;
        const POINT triangle[3] = {{tip, midY}, {back, midY - 4}, {back, midY + 4}};
        dc.Polygon(triangle, 3);
        // The brush and pen are locals of this loop pass, so they are selected out of the DC
        // before they are destroyed.
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
    }
}

// The header lives on the stack, so the parent may use it only while handling the message. Without
// a parent the answer is FALSE, which SelectAsUser takes as consent.
BOOL CTabCtrl::NotifyParent(UINT code)
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return FALSE;
    NMHDR header;
    header.hwndFrom = m_hWnd;
    header.idFrom = GetDlgCtrlID();
    header.code = code;
    return static_cast<BOOL>(
        parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&header)));
}

// Arrows are tested before tabs because they lie over them. A press on the current tab sends no
// notices, and a press beside the tabs gives -1, which SelectAsUser rejects.
void CTabCtrl::OnLButtonDown(UINT, CPoint point)
{
    for (int which = 0; m_arrows && which < 2; ++which)
        if (ArrowRect(which).PtInRect(point)) {
            ScrollTabs(m_firstTab + (which == 0 ? -1 : 1));
            return;
        }
    TCHITTESTINFO hit;
    hit.pt = point;
    const int index = HitTest(&hit);
    if (index != m_cur)
        SelectAsUser(index);
}

bool CTabCtrl::SelectAsUser(int index)
{
    if (index < 0 || index >= GetItemCount())
        return false;
    // A parent answering TRUE to the first notice keeps the current tab.
    if (NotifyParent(TCN_SELCHANGING))
        return false;
    // Set between the notices: GetCurSel still gives the old tab during TCN_SELCHANGING and the
    // new one during TCN_SELCHANGE.
    SetCurSel(index);
    NotifyParent(TCN_SELCHANGE);
    return true;
}
