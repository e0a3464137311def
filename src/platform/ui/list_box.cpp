// The list box: items, selection, scrolling by rows, mouse and arrow keys, plain painting.
#include "platform/ui/list_box.h"

#include "platform/base/virtual_keys.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dc.h"
#include "platform/ui/font.h"
#include "platform/ui/sys_color.h"

#include <algorithm>

// Keeps the items, the selected index and the top row in three members that the other methods
// share. Calls that change them finish with a repaint request, and OnPaint draws from the top row
// down. Mouse and arrow keys work out an index and hand it to SelectByUser, which adds the
// parent's notice to what SetCurSel does. Hit testing, scrolling and painting all measure with
// RowHeight, so they agree on where a row lies.
BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(nullptr, u"", style | WS_CHILD, rect, parent, id);
}

int CListBox::AddString(const WCHAR* text)
{
    std::u16string value = text ? text : u"";
    return InsertString(StringItemAddPosition(m_items, value, GetStyle() & LBS_SORT),
                        value.c_str());
}

int CListBox::InsertString(int index, const WCHAR* text)
{
    index = StringItemInsert(m_items, m_cur, index, text);
    Invalidate();
    return index;
}

int CListBox::DeleteString(int index)
{
    if (!Valid(index))
        return LB_ERR;
    StringItemErase(m_items, m_cur, index);
    // Deleting near the end can leave the top row past the last item: with 5 items and top 4, one
    // deletion brings top to 3. An emptied list gets 0.
    m_top = std::clamp(m_top, 0, std::max(0, GetCount() - 1));
    Invalidate();
    return GetCount();
}

void CListBox::ResetContent()
{
    m_items.clear();
    m_cur = -1;
    m_top = 0;
    Invalidate();
}

int CListBox::SetCurSel(int index)
{
    m_cur = Valid(index) ? index : -1;
    if (m_cur >= 0)
        EnsureVisible(m_cur);
    Invalidate();
    return Valid(index) ? index : LB_ERR;
}

std::u16string CListBox::GetText(int index) const
{
    return Valid(index) ? m_items[index].text : std::u16string();
}

int CListBox::SetItemData(int index, DWORD_PTR data)
{
    if (!Valid(index))
        return LB_ERR;
    m_items[index].data = data;
    return 0;
}

DWORD_PTR CListBox::GetItemData(int index) const
{
    // The error value is -1 cast to unsigned, so an item whose own value has all bits set looks
    // the same as a bad index.
    return Valid(index) ? m_items[index].data : static_cast<DWORD_PTR>(LB_ERR);
}

int CListBox::RowHeight() const
{
    TEXTMETRIC tm{};
    FillTextMetrics(GetFont()->GetQFont(), &tm);
    return std::max<int>(1, tm.tmHeight + 2);
}

int CListBox::VisibleRows() const
{
    CRect client;
    GetClientRect(&client);
    return std::max(1, client.Height() / RowHeight());
}

void CListBox::EnsureVisible(int index)
{
    if (index < m_top)
        m_top = index;
    else if (index >= m_top + VisibleRows())
        m_top = index - VisibleRows() + 1;
}

int CListBox::ItemFromPoint(CPoint point) const
{
    int index = m_top + point.y / RowHeight();
    // Division truncates toward zero, so a point slightly above the client area would otherwise
    // hit the top row.
    return point.y >= 0 && Valid(index) ? index : LB_ERR;
}

void CListBox::SelectByUser(int index)
{
    // Choosing the selected item again sends no second LBN_SELCHANGE.
    if (!Valid(index) || index == m_cur)
        return;
    SetCurSel(index);
    if (GetStyle() & LBS_NOTIFY)
        NotifyCommand(LBN_SELCHANGE);
}

void CListBox::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    SelectByUser(ItemFromPoint(point));
}

void CListBox::OnLButtonDblClk(UINT, CPoint point)
{
    if (ItemFromPoint(point) != LB_ERR && (GetStyle() & LBS_NOTIFY))
        NotifyCommand(LBN_DBLCLK);
}

void CListBox::OnKeyDown(UINT nChar, UINT, UINT)
{
    // With nothing selected (-1), either arrow selects item 0; in an empty list Down yields -1,
    // which SelectByUser refuses.
    if (nChar == VK_DOWN)
        SelectByUser(std::min(m_cur + 1, GetCount() - 1));
    else if (nChar == VK_UP)
        SelectByUser(std::max(m_cur - 1, 0));
}

BOOL CListBox::OnMouseWheel(UINT, short delta, CPoint)
{
    // One wheel notch is 120, so it moves three rows; a positive delta moves toward the start.
    m_top = std::clamp(m_top - delta / 40, 0, std::max(0, GetCount() - VisibleRows()));
    Invalidate();
    return TRUE;
}

UINT CListBox::OnGetDlgCode()
{
    return DLGC_WANTARROWS;
}

void CListBox::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    const int height = RowHeight();
    // The last row may be only partly in view and is still drawn.
    for (int index = m_top, y = 0; index < GetCount() && y < client.bottom; ++index, y += height) {
        if (index == m_cur) {
            CRect row(0, y, client.right, y + height);
            dc.FillSolidRect(&row, RGB(0, 120, 215));
            dc.SetTextColor(RGB(255, 255, 255));
        } else {
            dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        }
        const std::u16string& text = m_items[index].text;
        dc.TextOut(2, y + 1, text.c_str(), static_cast<int>(text.size()));
    }
}
