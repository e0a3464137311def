// CListBox: a single-selection list of texts with a value each, scrolled by whole rows. A click
// selects and tells the parent LBN_SELCHANGE, a double click LBN_DBLCLK; selecting by code
// tells nobody. The parent owns the control; texts are copied. UI thread only.
#pragma once

#include "platform/ui/dlg_controls.h"
#include "platform/ui/string_items.h"

#include <string>
#include <vector>

inline constexpr DWORD LBS_NOTIFY = 0x1;
inline constexpr DWORD LBS_SORT = 0x2;
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_DBLCLK = 2;
inline constexpr int LB_ERR = -1;

class CListBox : public CDlgControl {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The new item's index (in order with LBS_SORT).
    int AddString(const WCHAR* text);
    int InsertString(int index, const WCHAR* text);
    // The number of items left, or LB_ERR.
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_cur; }
    // LB_ERR (and no selection) for an index outside the list.
    int SetCurSel(int index);
    std::u16string GetText(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int GetTopIndex() const { return m_top; }
    // The item under a client point, or LB_ERR.
    int ItemFromPoint(CPoint point) const;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT repCnt, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    UINT OnGetDlgCode() override;

private:
    using Item = StringItem;
    bool Valid(int index) const { return index >= 0 && index < GetCount(); }
    int RowHeight() const;
    int VisibleRows() const;
    void EnsureVisible(int index);
    void SelectByUser(int index);

    std::vector<Item> m_items;
    int m_cur = -1;
    int m_top = 0;
};
