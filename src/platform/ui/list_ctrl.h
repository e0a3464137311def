// CListCtrl: a report-style list (header of columns, rows of texts) where each row has a
// value, an image index, selected / focused state and a state image (the check box of
// LVS_EX_CHECKBOXES: 1 unchecked, 2 checked). Every state change, by code or by the user, tells
// the parent WM_NOTIFY LVN_ITEMCHANGED with the old and new state; a header click tells
// LVN_COLUMNCLICK. SortItems orders the rows by the caller's comparison of their values. It
// scrolls by whole rows and, when its columns are wider than it, sideways by pixels, the header
// with the rows; its own bars show only while there is something to scroll. The parent owns
// the control; texts are copied. UI thread only.
#pragma once

#include "platform/ui/dlg_controls.h"
#include "platform/ui/notify.h"

#include <string>
#include <vector>

inline constexpr DWORD LVS_REPORT = 0x1;
inline constexpr DWORD LVS_SINGLESEL = 0x4;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x8;
inline constexpr DWORD LVS_EX_CHECKBOXES = 0x4;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;

// Column alignment (InsertColumn's format).
inline constexpr int LVCFMT_LEFT = 0x0;
inline constexpr int LVCFMT_RIGHT = 0x1;
inline constexpr int LVCFMT_CENTER = 0x2;

inline constexpr UINT LVIS_FOCUSED = 0x1;
inline constexpr UINT LVIS_SELECTED = 0x2;
inline constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT index)
{
    return index << 12;
}
inline constexpr UINT LVIF_STATE = 0x8;

inline constexpr UINT LVNI_ALL = 0x0;
inline constexpr UINT LVNI_FOCUSED = 0x1;
inline constexpr UINT LVNI_SELECTED = 0x2;

inline constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
inline constexpr UINT LVN_COLUMNCLICK = static_cast<UINT>(-108);
// A double click on a row (iItem) or below the rows (-1).
inline constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
// A right click on a row (iItem, chosen first unless already selected) or below the rows (-1).
inline constexpr UINT NM_RCLICK = static_cast<UINT>(-5);

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction = {0, 0};
    LPARAM lParam = 0;
};
using LPNMLISTVIEW = NMLISTVIEW*;

// Negative, zero or positive as the row with value1 sorts before, with or after value2.
using PFNLVCOMPARE = int (*)(LPARAM value1, LPARAM value2, LPARAM sortData);

class CListCtrl : public CDlgControl {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    DWORD SetExtendedStyle(DWORD exStyle);
    DWORD GetExtendedStyle() const { return m_exStyle; }
    // The new column's index.
    int InsertColumn(int column, const WCHAR* heading, int format = 0, int width = -1);
    // The number of columns, as the list's header reports it.
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    // The rows lose the column's texts.
    BOOL DeleteColumn(int column);
    BOOL SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    // The LVCFMT_ alignment the column was made with; -1 for no such column.
    int GetColumnFormat(int column) const;
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    // The new row's index, or -1.
    int InsertItem(int row, const WCHAR* text);
    BOOL DeleteItem(int row);
    BOOL DeleteAllItems();
    BOOL SetItemText(int row, int column, const WCHAR* text);
    std::u16string GetItemText(int row, int column) const;
    BOOL SetItemData(int row, UINT_PTR data);
    UINT_PTR GetItemData(int row) const;
    BOOL SetItemImage(int row, int image);
    // Only one row is focused: focusing a row takes the focus from the others; with
    // LVS_SINGLESEL selecting a row takes the selection too.
    BOOL SetItemState(int row, UINT state, UINT mask);
    UINT GetItemState(int row, UINT mask) const;
    BOOL SetCheck(int row, BOOL check = TRUE);
    BOOL GetCheck(int row) const;
    // The next row after start (-1: from the top) with all the LVNI_ flags; -1 when none.
    int GetNextItem(int start, UINT flags) const;
    UINT GetSelectedCount() const;
    // Orders the rows by compare on their values (stable); states and values move with them.
    BOOL SortItems(PFNLVCOMPARE compare, LPARAM sortData);
    // Scrolls so that the row is in view.
    BOOL EnsureVisible(int row, BOOL partialOK);
    int GetTopIndex() const { return m_top; }
    // How far, in pixels, the header and the rows are scrolled to the left.
    int GetScrollOffsetX() const { return m_left; }
    // The rows that fit wholly below the header (at least one).
    int GetCountPerPage() const;
    // The row under a client point, or -1; *onCheck tells whether the point is on its check box.
    int HitTest(CPoint point, bool* onCheck = nullptr) const;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT repCnt, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    UINT OnGetDlgCode() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Column {
        std::u16string heading;
        int width = 100;
        int format = LVCFMT_LEFT;
    };
    struct Row {
        std::vector<std::u16string> texts;
        UINT_PTR data = 0;
        int image = -1;
        UINT state = 0;
    };
    int RowHeight() const;
    int HeaderHeight() const { return RowHeight(); }
    int CheckWidth() const;
    // The check box and all the columns.
    int TotalWidth() const;
    int CountPerPage(int clientHeight) const;
    // Shows the bars the rows and columns need and sets their ranges; the offsets are clamped.
    void UpdateScrollBars();
    // Clamped moves of the top row and of the sideways offset, the bars following.
    void ScrollTo(int top);
    void ScrollToX(int left);
    // The row a Page Up / Page Down key takes the focus to.
    int PageTarget(int focused, bool down) const;
    bool Valid(int row) const { return row >= 0 && row < GetItemCount(); }
    // Sets the state bits and tells the parent when they changed.
    void ChangeState(int row, UINT state, UINT mask);
    void Notify(UINT code, int row, int column, UINT oldState, UINT newState);
    // A click or key choosing a row: focus and select it (others cleared unless adding).
    void ChooseRow(int row, bool adding);
    // A Shift click or key: select the rows from the anchor to row (others cleared unless
    // adding) and focus row; the anchor stays.
    void ExtendTo(int row, bool adding);

    DWORD m_exStyle = 0;
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    int m_top = 0;
    int m_left = 0;
    bool m_placingBars = false; // showing a bar resizes the window, whose OnSize asks again
    int m_anchor = -1;          // the row the last plain choice took, where a Shift range starts
};
