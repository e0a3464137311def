// The list control's rows, states and their notices, sorting, scrolling with its bars, mouse
// and keys, and a plain painting of the header and the visible rows.
#include "platform/ui/list_ctrl.h"

#include "platform/base/key_state.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/context_menu_anchor.h"
#include "platform/ui/dc.h"
#include "platform/ui/font.h"
#include "platform/ui/messages.h"
#include "platform/ui/scroll_info.h"
#include "platform/ui/sys_color.h"

#include <algorithm>
#include <climits>

namespace {

// Holds rows and columns in vectors and turns clicks and keys into state changes on rows. Input
// finds a row through HitTest or OnKeyDown, then ChooseRow or ExtendTo calls ChangeState, which
// stores the bits and notifies the parent before returning. The parent's handler may delete rows
// or destroy the window, so the loops that change states test the window and the row count on each
// pass. Changes to the row count, columns, size or font go through UpdateScrollBars, which keeps
// the top row and the sideways offset in range. Painting and hit testing share those offsets and
// the row height.
constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);

// The position a bar's scroll code asks for, from pos with steps of line and page.
int BarTarget(CWnd* wnd, int bar, UINT code, int pos, int line, int page)
{
    // The result is not limited here: a page up near the start can be negative, and SB_BOTTOM
    // gives INT_MAX. ScrollTo and ScrollToX clamp it. Unhandled codes return pos, which they take
    // as no move.
    switch (code) {
    case SB_LINEUP:
        return pos - line;
    case SB_LINEDOWN:
        return pos + line;
    case SB_PAGEUP:
        return pos - page;
    case SB_PAGEDOWN:
        return pos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The message's position has only 16 bits.
        SCROLLINFO info;
        wnd->GetScrollInfo(bar, &info, SIF_TRACKPOS);
        return info.nTrackPos;
    }
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return INT_MAX;
    default:
        return pos;
    }
}

} // namespace

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(nullptr, u"", style | WS_CHILD, rect, parent, id);
}

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle)
{
    // The whole style is replaced, so a caller adding one flag must pass the present ones too.
    // Only switching check boxes on touches the rows, and it writes the bits directly, without
    // LVN_ITEMCHANGED. Switching them off leaves the bits, so earlier checks reappear when they
    // are switched on again.
    DWORD old = m_exStyle;
    m_exStyle = exStyle;
    // Check boxes start unchecked on every row.
    if ((exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (Row& row : m_rows)
            if ((row.state & LVIS_STATEIMAGEMASK) == 0)
                row.state |= kUnchecked;
    UpdateScrollBars();
    Invalidate();
    return old;
}

int CListCtrl::InsertColumn(int column, const WCHAR* heading, int format, int width)
{
    column = std::clamp(column, 0, GetColumnCount());
    m_columns.insert(m_columns.begin() + column,
                     Column{heading ? heading : u"", width < 0 ? 100 : width, format});
    // A row stores texts only up to the last column set, and missing ones read as empty. A row
    // with one text needs no change when a column goes in at 1, but one with two must shift its
    // second text to 2.
    for (Row& row : m_rows)
        if (static_cast<int>(row.texts.size()) > column)
            row.texts.insert(row.texts.begin() + column, std::u16string());
    UpdateScrollBars();
    Invalidate();
    return column;
}

BOOL CListCtrl::DeleteColumn(int column)
{
    if (column < 0 || column >= GetColumnCount())
        return FALSE;
    m_columns.erase(m_columns.begin() + column);
    for (Row& row : m_rows)
        if (static_cast<int>(row.texts.size()) > column)
            row.texts.erase(row.texts.begin() + column);
    UpdateScrollBars();
    Invalidate();
    return TRUE;
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= GetColumnCount())
        return FALSE;
    // A negative width becomes 0 here, while InsertColumn takes it as a request for 100.
    m_columns[column].width = std::max(0, width);
    UpdateScrollBars();
    Invalidate();
    return TRUE;
}

int CListCtrl::GetColumnWidth(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[column].width : 0;
}

int CListCtrl::GetColumnFormat(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[column].format : -1;
}

int CListCtrl::InsertItem(int row, const WCHAR* text)
{
    if (row < 0)
        return -1;
    // An index past the end appends: row 10 in a list of three becomes 3. Only a negative index is
    // refused.
    row = std::min(row, GetItemCount());
    Row added;
    added.texts.emplace_back(text ? text : u"");
    // The first state is part of the new row, so the parent gets no notice for it.
    if (m_exStyle & LVS_EX_CHECKBOXES)
        added.state = kUnchecked;
    m_rows.insert(m_rows.begin() + row, std::move(added));
    UpdateScrollBars();
    Invalidate();
    return row;
}

BOOL CListCtrl::DeleteItem(int row)
{
    if (!Valid(row))
        return FALSE;
    m_rows.erase(m_rows.begin() + row);
    // With fewer rows the top row may be out of range; this call clamps it once the window exists.
    UpdateScrollBars();
    Invalidate();
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    m_rows.clear();
    // These are reset by hand because UpdateScrollBars returns early without a window and does not
    // touch the anchor. The sideways offset depends on the columns, so it stays.
    m_top = 0;
    m_anchor = -1;
    UpdateScrollBars();
    Invalidate();
    return TRUE;
}

BOOL CListCtrl::SetItemText(int row, int column, const WCHAR* text)
{
    if (!Valid(row) || column < 0)
        return FALSE;
    auto& texts = m_rows[row].texts;
    // Setting column 3 on a row with one text grows it to four, with columns 1 and 2 empty. The
    // column is not checked against the header, so texts may be set before their columns are
    // inserted.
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

void CListCtrl::Notify(UINT code, int row, int column, UINT oldState, UINT newState)
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    // The notice lives on this stack frame, so the parent must copy what it wants to keep after
    // its handler returns.
    NMLISTVIEW notice;
    notice.hdr.hwndFrom = m_hWnd;
    notice.hdr.idFrom = GetDlgCtrlID();
    notice.hdr.code = code;
    notice.iItem = row;
    notice.iSubItem = column;
    notice.uOldState = oldState;
    notice.uNewState = newState;
    notice.uChanged = code == LVN_ITEMCHANGED ? LVIF_STATE : 0;
    // The row's value travels with the notice; a header click or a click below the rows passes row
    // -1 and so gets 0.
    notice.lParam = Valid(row) ? static_cast<LPARAM>(m_rows[row].data) : 0;
    parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&notice));
}

void CListCtrl::ChangeState(int row, UINT state, UINT mask)
{
    // Kept in a local so that the window tests after a notice ask about the handle this call began
    // with.
    HWND hwnd = m_hWnd;
    // Taking the focus (or, in a single-selection list, the selection) clears the others first.
    UINT exclusive =
        mask & state & (LVIS_FOCUSED | ((GetStyle() & LVS_SINGLESEL) ? LVIS_SELECTED : 0));
    // Only bits being set count, so clearing a bit leaves other rows alone. Setting focus and
    // selection (3) gives 1 in a multiple-selection list and 3 in a single-selection one. The
    // nested calls pass state 0, so they go no deeper.
    if (exclusive != 0)
        for (int other = 0; other < GetItemCount() && IsWindow(hwnd); ++other)
            if (other != row && (m_rows[other].state & exclusive))
                ChangeState(other, 0, exclusive);
    // The notices just sent may have removed this row or the window.
    if (!IsWindow(hwnd) || !Valid(row))
        return;
    const UINT old = m_rows[row].state;
    // Bits outside the mask survive: a focused, unchecked row 0x1001 given state 0x2000 with mask
    // 0xF000 becomes 0x2001.
    const UINT now = (old & ~mask) | (state & mask);
    if (now == old)
        return;
    // Stored before the notice, so a handler reading the state sees the new one, and a handler
    // setting the same state again ends at the equality test above instead of recursing.
    m_rows[row].state = now;
    Invalidate();
    Notify(LVN_ITEMCHANGED, row, 0, old, now);
}

BOOL CListCtrl::SetItemState(int row, UINT state, UINT mask)
{
    if (!Valid(row))
        return FALSE;
    ChangeState(row, state, mask);
    return TRUE;
}

UINT CListCtrl::GetItemState(int row, UINT mask) const
{
    return Valid(row) ? m_rows[row].state & mask : 0;
}

BOOL CListCtrl::SetCheck(int row, BOOL check)
{
    return SetItemState(row, check ? kChecked : kUnchecked, LVIS_STATEIMAGEMASK);
}

BOOL CListCtrl::GetCheck(int row) const
{
    return GetItemState(row, LVIS_STATEIMAGEMASK) == kChecked ? TRUE : FALSE;
}

int CListCtrl::GetNextItem(int start, UINT flags) const
{
    // The flags are tested directly against the state bits, which works because LVNI_FOCUSED and
    // LVNI_SELECTED have the same values as their LVIS_ counterparts. LVNI_ALL is 0 and matches
    // every row.
    for (int row = std::max(0, start + 1); row < GetItemCount(); ++row)
        if ((m_rows[row].state & flags) == flags)
            return row;
    return -1;
}

UINT CListCtrl::GetSelectedCount() const
{
    return static_cast<UINT>(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& row) {
        return (row.state & LVIS_SELECTED) != 0;
    }));
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, LPARAM sortData)
{
    if (compare == nullptr)
        return FALSE;
    // The callback receives the rows' values, not their indexes, so SetItemData must come first.
    // It must order values consistently, as std::stable_sort requires.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
        return compare(static_cast<LPARAM>(a.data), static_cast<LPARAM>(b.data), sortData) < 0;
    });
    Invalidate();
    return TRUE;
}

int CListCtrl::RowHeight() const
{
    TEXTMETRIC tm{};
    FillTextMetrics(GetFont()->GetQFont(), &tm);
    // At least 1, because other methods divide by it. It is measured anew on each call, so a font
    // change needs no cached height updated.
    return std::max<int>(1, tm.tmHeight + 2);
}

int CListCtrl::CheckWidth() const
{
    // The check box column is as wide as a row is high, and takes no room without the style.
    return (m_exStyle & LVS_EX_CHECKBOXES) ? RowHeight() : 0;
}

int CListCtrl::TotalWidth() const
{
    int width = CheckWidth();
    for (const Column& column : m_columns)
        width += column.width;
    return width;
}

int CListCtrl::CountPerPage(int clientHeight) const
{
    // A client height of 200 with rows of 18 gives (200 - 18) / 18 = 10. The minimum of 1 keeps
    // paging moving when the control is lower than its header.
    return std::max(1, (clientHeight - HeaderHeight()) / RowHeight());
}

int CListCtrl::GetCountPerPage() const
{
    CRect client;
    GetClientRect(&client);
    return CountPerPage(client.Height());
}

void CListCtrl::UpdateScrollBars()
{
    // ShowScrollBar below can lead back here through OnSize. The nested call returns at once, and
    // the outer one then works with the final client area.
    if (m_hWnd == nullptr || m_placingBars)
        return;
    // The needs are judged on the area without bars, so a bar shown cannot take itself away.
    CRect client;
    GetClientRect(&client);
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    const int width = client.Width() + ((GetStyle() & WS_VSCROLL) ? barWidth : 0);
    const int height = client.Height() + ((GetStyle() & WS_HSCROLL) ? barHeight : 0);
    // May be 0, unlike CountPerPage, so that one row in an area too low for it still asks for a
    // bar.
    auto rowsFit = [this](int h) { return std::max(0, (h - HeaderHeight()) / RowHeight()); };
    bool needH = TotalWidth() > width;
    const bool needV = GetItemCount() > rowsFit(height - (needH ? barHeight : 0));
    // Each bar takes room from the other, so the width is judged again. Columns of 190 in a width
    // of 200 need no bar alone, but a 17-pixel vertical bar leaves 183 and then they do. The rows
    // need no second look: this answer changes only when the vertical bar is already needed, and
    // less height cannot undo that.
    needH = TotalWidth() > width - (needV ? barWidth : 0);
    m_placingBars = true;
    ShowScrollBar(SB_VERT, needV);
    ShowScrollBar(SB_HORZ, needH);
    m_placingBars = false;

    // Read again because the bars may have changed the area.
    GetClientRect(&client);
    const int page = CountPerPage(client.Height());
    // The last page stays full: 30 rows with 10 per page allow a top row of at most 20.
    const int top = std::clamp(m_top, 0, std::max(0, GetItemCount() - page));
    const int left = std::clamp(m_left, 0, std::max(0, TotalWidth() - client.Width()));
    if (top != m_top || left != m_left)
        Invalidate();
    m_top = top;
    m_left = left;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range is inclusive and the bar stops at nMax - nPage + 1, here 29 - 10 + 1 = 20 for the
    // same 30 rows, which matches the clamp above.
    info.nMax = std::max(0, GetItemCount() - 1);
    info.nPage = static_cast<UINT>(page);
    info.nPos = m_top;
    SetScrollInfo(SB_VERT, &info);
    info.nMax = std::max(0, TotalWidth() - 1);
    info.nPage = static_cast<UINT>(std::max(0, client.Width()));
    info.nPos = m_left;
    SetScrollInfo(SB_HORZ, &info);
}

void CListCtrl::ScrollTo(int top)
{
    top = std::clamp(top, 0, std::max(0, GetItemCount() - GetCountPerPage()));
    if (top == m_top)
        return;
    m_top = top;
    SetScrollPos(SB_VERT, m_top);
    Invalidate();
}

void CListCtrl::ScrollToX(int left)
{
    CRect client;
    GetClientRect(&client);
    left = std::clamp(left, 0, std::max(0, TotalWidth() - client.Width()));
    if (left == m_left)
        return;
    m_left = left;
    SetScrollPos(SB_HORZ, m_left);
    Invalidate();
}

BOOL CListCtrl::EnsureVisible(int row, BOOL)
{
    if (!Valid(row))
        return FALSE;
    // A row counts as visible only when it fits wholly. With top 0 and 10 rows per page, row 12
    // moves the top to 3, making it the last full row.
    const int visible = GetCountPerPage();
    if (row < m_top)
        ScrollTo(row);
    else if (row >= m_top + visible)
        ScrollTo(row - visible + 1);
    return TRUE;
}

int CListCtrl::HitTest(CPoint point, bool* onCheck) const
{
    if (onCheck != nullptr)
        *onCheck = false;
    // Tested first, since a point in the header would give a negative offset that truncates to the
    // top row.
    if (point.y < HeaderHeight())
        return -1;
    int row = m_top + (point.y - HeaderHeight()) / RowHeight();
    if (!Valid(row))
        return -1;
    // The box scrolls sideways with the rows, so the offset is added back: x 5 with an offset of
    // 10 is 15, inside an 18-pixel box. The row itself is hit at any x, even right of the last
    // column.
    if (onCheck != nullptr)
        *onCheck = point.x + m_left >= 0 && point.x + m_left < CheckWidth();
    return row;
}

void CListCtrl::ChooseRow(int row, bool adding)
{
    HWND hwnd = m_hWnd;
    // The others are cleared first, so the parent hears of the lost selections before the new one.
    if (!adding)
        for (int other = 0; other < GetItemCount() && IsWindow(hwnd); ++other)
            if (other != row)
                ChangeState(other, 0, LVIS_SELECTED);
    if (IsWindow(hwnd))
        ChangeState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (IsWindow(hwnd)) {
        // Set only after the notices, so the next Shift range starts from this row.
        m_anchor = row;
        EnsureVisible(row, FALSE);
    }
}

void CListCtrl::ExtendTo(int row, bool adding)
{
    // Without an anchor there is no range to build, so the row is chosen plainly and becomes the
    // anchor.
    if ((GetStyle() & LVS_SINGLESEL) || !Valid(m_anchor)) {
        ChooseRow(row, adding);
        return;
    }
    HWND hwnd = m_hWnd;
    // The range works in both directions: anchor 5 and row 2 select rows 2 to 5. Its ends are
    // fixed before any notice is sent.
    const int first = std::min(m_anchor, row);
    const int last = std::max(m_anchor, row);
    for (int other = 0; other < GetItemCount() && IsWindow(hwnd); ++other)
        if (other >= first && other <= last)
            ChangeState(other, LVIS_SELECTED, LVIS_SELECTED);
        else if (!adding)
            ChangeState(other, 0, LVIS_SELECTED);
    if (IsWindow(hwnd))
        ChangeState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    if (IsWindow(hwnd))
        EnsureVisible(row, FALSE);
}

void CListCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    SetFocus();
    if (point.y < HeaderHeight()) {
        // Starts at the left edge of column 0 and grows to each column's right edge; the first
        // edge beyond the point names the column. With an 18-pixel box and widths 100 and 50, a
        // click at 130 passes 118 and stops at 168, column 1. A click above the check boxes counts
        // as column 0, and one past the last column does nothing.
        int x = CheckWidth() - m_left;
        for (int column = 0; column < GetColumnCount(); ++column) {
            x += m_columns[column].width;
            if (point.x < x) {
                Notify(LVN_COLUMNCLICK, -1, column, 0, 0);
                return;
            }
        }
        return;
    }
    bool onCheck = false;
    int row = HitTest(point, &onCheck);
    if (row < 0)
        return;
    // Toggling a check box leaves selection, focus and anchor as they were.
    if (onCheck) {
        SetCheck(row, !GetCheck(row));
        return;
    }
    // Ctrl has no effect in a single-selection list.
    const bool adding = (flags & MK_CONTROL) && !(GetStyle() & LVS_SINGLESEL);
    if (flags & MK_SHIFT)
        ExtendTo(row, adding);
    else
        ChooseRow(row, adding);
}

void CListCtrl::OnLButtonDblClk(UINT, CPoint point)
{
    // HitTest gives -1 for the header too, which the parent would read as a click below the rows.
    if (point.y >= HeaderHeight())
        Notify(NM_DBLCLK, HitTest(point), 0, 0, 0);
}

void CListCtrl::OnRButtonDown(UINT, CPoint point)
{
    SetFocus();
    const int row = point.y >= HeaderHeight() ? HitTest(point) : -1;
    // A row already selected keeps the whole selection, so the parent can act on all of it when
    // NM_RCLICK follows on release.
    if (row >= 0 && (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) == 0)
        ChooseRow(row, false);
}

void CListCtrl::OnRButtonUp(UINT, CPoint point)
{
    if (point.y >= HeaderHeight())
        Notify(NM_RCLICK, HitTest(point), 0, 0, 0);
}

int CListCtrl::PageTarget(int focused, bool down) const
{
    // The first key goes to the edge of the rows in view, the next ones a page further.
    const int step = std::max(1, GetCountPerPage() - 1);
    if (down) {
        const int bottom = std::min(GetItemCount() - 1, m_top + GetCountPerPage() - 1);
        return focused < bottom ? bottom : std::min(GetItemCount() - 1, focused + step);
    }
    // From row 18 with top 9, Page Up goes to 9 and then to 0. With no focused row (-1) it goes to
    // 0.
    return focused > m_top ? m_top : std::max(0, focused - step);
}

void CListCtrl::OnKeyDown(UINT nChar, UINT, UINT)
{
    int focused = GetNextItem(-1, LVNI_FOCUSED);
    int target = -1;
    switch (nChar) {
    case VK_HOME:
        target = GetItemCount() > 0 ? 0 : -1;
        break;
    case VK_END:
        target = GetItemCount() - 1;
        break;
    case VK_PRIOR:
    case VK_NEXT:
        if (GetItemCount() > 0)
            target = PageTarget(focused, nChar == VK_NEXT);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        // Scrolls only; the target stays -1, so selection and focus do not move.
        ScrollToX(m_left + (nChar == VK_RIGHT ? RowHeight() : -RowHeight()));
        break;
    case VK_DOWN:
        // With no focused row this gives 0, so the first Down takes the first row.
        if (focused + 1 < GetItemCount())
            target = focused + 1;
        break;
    case VK_UP:
        if (focused > 0)
            target = focused - 1;
        break;
    case VK_SPACE:
        if (focused >= 0 && (m_exStyle & LVS_EX_CHECKBOXES))
            SetCheck(focused, !GetCheck(focused));
        break;
    default:
        break;
    }
    if (target < 0)
        return;
    // The high bit of GetKeyState tells that the key is down.
    if (GetKeyState(VK_SHIFT) & 0x8000)
        ExtendTo(target, false);
    else
        ChooseRow(target, false);
}

BOOL CListCtrl::OnMouseWheel(UINT, short delta, CPoint)
{
    ScrollTo(m_top - delta / 40);
    return TRUE;
}

void CListCtrl::OnSize(UINT type, int cx, int cy)
{
    CDlgControl::OnSize(type, cx, cy);
    UpdateScrollBars();
}

void CListCtrl::OnVScroll(UINT code, UINT, CScrollBar*)
{
    ScrollTo(BarTarget(this, SB_VERT, code, m_top, 1, GetCountPerPage()));
}

void CListCtrl::OnHScroll(UINT code, UINT, CScrollBar*)
{
    CRect client;
    GetClientRect(&client);
    // A line step sideways is one row height, the same as the arrow keys, and a page is the
    // visible width.
    ScrollToX(BarTarget(this, SB_HORZ, code, m_left, RowHeight(), client.Width()));
}

UINT CListCtrl::OnGetDlgCode()
{
    return DLGC_WANTARROWS;
}

LRESULT CListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A menu opened from the keyboard opens at the row with the keys, or the first selected one.
    if (message == WM_QUERY_MENU_ANCHOR) {
        int row = GetNextItem(-1, LVNI_FOCUSED);
        if (row < 0)
            row = GetNextItem(-1, LVNI_SELECTED);
        // The top row is never negative, so this also catches -1, when no row is focused or
        // selected.
        if (row < m_top || row >= m_top + GetCountPerPage())
            return FALSE;
        auto* anchor = reinterpret_cast<POINT*>(lParam);
        anchor->x = RowHeight();
        // The bottom edge of the row: row 4 with top 2 and rows of 18 gives 18 + 3 * 18 = 72, so
        // the menu opens beneath it.
        anchor->y = HeaderHeight() + (row - m_top + 1) * RowHeight();
        return TRUE;
    }
    const LRESULT result = CDlgControl::WindowProc(message, wParam, lParam);
    // The rows' height follows the font.
    if (message == WM_SETFONT)
        UpdateScrollBars();
    return result;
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
    // The x of column 0, from the same sum that OnLButtonDown uses, so clicks match the drawn
    // headings.
    const int check = CheckWidth() - m_left;
    CRect header(0, 0, client.right, HeaderHeight());
    dc.FillSolidRect(&header, GetSysColor(COLOR_BTNFACE));
    // Each heading and cell is clipped to its column, as the platform's list draws them.
    auto drawCell = [&dc](int x, int y, int width, int height, const std::u16string& text) {
        CRect cell(x, y, x + std::max(0, width), y + height);
        cell.DeflateRect(2, 0);
        dc.ExtTextOut(cell.left, y + 1, ETO_CLIPPED, &cell, text.c_str(),
                      static_cast<UINT>(text.size()), nullptr);
    };
    // Headings stand apart by a line at each column's right edge and one under the row.
    const COLORREF divider = GetSysColor(COLOR_BTNSHADOW);
    // The step adds the current column's width and only then advances the index.
    for (int column = 0, x = check; column < GetColumnCount(); x += m_columns[column++].width) {
        drawCell(x, 0, m_columns[column].width, HeaderHeight(), m_columns[column].heading);
        dc.FillSolidRect(x + m_columns[column].width - 1, 0, 1, HeaderHeight(), divider);
    }
    dc.FillSolidRect(0, HeaderHeight() - 1, client.right, 1, divider);
    // With no columns, each row still shows its first text across the client width.
    const int columns = std::max(1, GetColumnCount());
    for (int row = m_top, y = HeaderHeight(); row < GetItemCount() && y < client.bottom;
         ++row, y += height) {
        const bool selected = m_rows[row].state & LVIS_SELECTED;
        if (selected) {
            // The band starts after the check box, which keeps its own colours on a selected row.
            CRect band(check, y, client.right, y + height);
            dc.FillSolidRect(&band, RGB(0, 120, 215));
        }
        dc.SetTextColor(selected ? RGB(255, 255, 255) : GetSysColor(COLOR_WINDOWTEXT));
        if (CheckWidth() > 0) {
            // Two pixels inside the square: a row of 18 gives a 14-pixel box, and the mark, inset
            // by two more, is 10.
            CRect box(check - CheckWidth() + 2, y + 2, check - 2, y + height - 2);
            dc.FillSolidRect(&box, GetSysColor(COLOR_BTNSHADOW));
            if (GetCheck(row)) {
                box.DeflateRect(2, 2);
                dc.FillSolidRect(&box, RGB(0, 0, 0));
            }
        }
        for (int column = 0, x = check; column < columns; ++column) {
            const int width = column < GetColumnCount() ? m_columns[column].width : client.Width();
            drawCell(x, y, width, height, GetItemText(row, column));
            x += width;
        }
    }
}
