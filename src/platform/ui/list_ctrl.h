// CListCtrl: a report-style list of rows with texts in columns, each row with a value, an
// image index and selected / focused state. It scrolls by whole rows. The parent owns the
// control; texts are copied. UI thread only.
#pragma once

#include "platform/ui/dlg_controls.h"

#include <string>
#include <vector>

inline constexpr UINT LVIS_FOCUSED = 0x1;
inline constexpr UINT LVIS_SELECTED = 0x2;

class CListCtrl : public CDlgControl {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The new column's index.
    int InsertColumn(int column, const WCHAR* heading);
    // The number of columns, as the list's header reports it.
    int GetColumnCount() const { return static_cast<int>(m_headings.size()); }
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    // The new row's index, or -1.
    int InsertItem(int row, const WCHAR* text);
    BOOL SetItemText(int row, int column, const WCHAR* text);
    std::u16string GetItemText(int row, int column) const;
    BOOL SetItemData(int row, UINT_PTR data);
    UINT_PTR GetItemData(int row) const;
    BOOL SetItemImage(int row, int image);
    int GetItemImage(int row) const;
    // Only one row is focused: focusing a row takes the focus from the others.
    BOOL SetItemState(int row, UINT state, UINT mask);
    UINT GetItemState(int row, UINT mask) const;
    // Scrolls so that the row is in view.
    BOOL EnsureVisible(int row, BOOL partialOK);
    int GetTopIndex() const { return m_top; }

protected:
    void OnPaint() override;

private:
    struct Row {
        std::vector<std::u16string> texts;
        UINT_PTR data = 0;
        int image = -1;
        UINT state = 0;
    };
    int RowHeight() const;
    bool Valid(int row) const { return row >= 0 && row < GetItemCount(); }

    std::vector<std::u16string> m_headings;
    std::vector<Row> m_rows;
    int m_top = 0;
};
