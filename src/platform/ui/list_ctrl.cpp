// The list control's rows, states, scrolling and a plain painting of the visible rows.
#include "platform/ui/list_ctrl.h"

#include "platform/ui/dc.h"
#include "platform/ui/font.h"
#include "platform/ui/sys_color.h"

#include <algorithm>

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(nullptr, u"", style | WS_CHILD, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, const WCHAR* heading)
{
    column = std::clamp(column, 0, GetColumnCount());
    m_headings.insert(m_headings.begin() + column, heading ? heading : u"");
    for (Row& row : m_rows)
        if (static_cast<int>(row.texts.size()) > column)
            row.texts.insert(row.texts.begin() + column, std::u16string());
    return column;
}

int CListCtrl::InsertItem(int row, const WCHAR* text)
{
    if (row < 0)
        return -1;
    row = std::min(row, GetItemCount());
    Row added;
    added.texts.emplace_back(text ? text : u"");
    m_rows.insert(m_rows.begin() + row, std::move(added));
    Invalidate();
    return row;
}

BOOL CListCtrl::SetItemText(int row, int column, const WCHAR* text)
{
    if (!Valid(row) || column < 0)
        return FALSE;
    auto& texts = m_rows[row].texts;
    if (static_cast<int>(texts.size()) <= column)
        texts.resize(column + 1);
    texts[column] = text ? text : u"";
    Invalidate();
    return TRUE;
}

std::u16string CListCtrl::GetItemText(int row, int column) const
{
    if (!Valid(row) || column < 0 || column >= static_cast<int>(m_rows[row].texts.size()))
        return {};
    return m_rows[row].texts[column];
}

BOOL CListCtrl::SetItemData(int row, UINT_PTR data)
{
    if (!Valid(row))
        return FALSE;
    m_rows[row].data = data;
    return TRUE;
}

UINT_PTR CListCtrl::GetItemData(int row) const
{
    return Valid(row) ? m_rows[row].data : 0;
}

BOOL CListCtrl::SetItemImage(int row, int image)
{
    if (!Valid(row))
        return FALSE;
    m_rows[row].image = image;
    return TRUE;
}

int CListCtrl::GetItemImage(int row) const
{
    return Valid(row) ? m_rows[row].image : -1;
}

BOOL CListCtrl::SetItemState(int row, UINT state, UINT mask)
{
    if (!Valid(row))
        return FALSE;
    if (mask & state & LVIS_FOCUSED)
        for (Row& other : m_rows)
            other.state &= ~LVIS_FOCUSED;
    m_rows[row].state = (m_rows[row].state & ~mask) | (state & mask);
    Invalidate();
    return TRUE;
}

UINT CListCtrl::GetItemState(int row, UINT mask) const
{
    return Valid(row) ? m_rows[row].state & mask : 0;
}

int CListCtrl::RowHeight() const
{
    TEXTMETRIC tm{};
    FillTextMetrics(GetFont()->GetQFont(), &tm);
    return std::max<int>(1, tm.tmHeight + 2);
}

BOOL CListCtrl::EnsureVisible(int row, BOOL)
{
    if (!Valid(row))
        return FALSE;
    CRect client;
    GetClientRect(&client);
    const int visible = std::max(1, client.Height() / RowHeight());
    if (row < m_top)
        m_top = row;
    else if (row >= m_top + visible)
        m_top = row - visible + 1;
    Invalidate();
    return TRUE;
}

void CListCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    const int height = RowHeight();
    const int columns = std::max(1, GetColumnCount());
    const int width = std::max(1, client.Width() / columns);
    for (int row = m_top, y = 0; row < GetItemCount() && y < client.bottom; ++row, y += height)
        for (int column = 0; column < columns; ++column) {
            const std::u16string text = GetItemText(row, column);
            dc.TextOut(column * width + 2, y + 1, text.c_str(), static_cast<int>(text.size()));
        }
}
