// CTabCtrl: a row of tabs, each with a text and a caller's value, one of them current. The
// control lays the tabs out itself (text width plus padding, a minimum width), selects a tab
// on a left press and tells the parent with WM_NOTIFY TCN_SELCHANGING / TCN_SELCHANGE; with
// TCS_OWNERDRAWFIXED each tab is painted by the virtual DrawItem. The parent owns the control;
// item texts are copied. UI thread only.
#pragma once

#include "platform/ui/dlg_controls.h"
#include "platform/ui/notify.h"

#include <string>
#include <vector>

inline constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;
inline constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
inline constexpr UINT TCN_SELCHANGING = static_cast<UINT>(-552);

inline constexpr UINT TCHT_NOWHERE = 0x1;
inline constexpr UINT TCHT_ONITEM = 0x6;

struct TCHITTESTINFO {
    POINT pt = {0, 0};
    UINT flags = 0;
};

class CTabCtrl : public CDlgControl {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // The new tab's index, or -1.
    int InsertItem(int index, const WCHAR* text, LPARAM data = 0);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    std::u16string GetItemText(int index) const;
    BOOL SetItemText(int index, const WCHAR* text);
    LPARAM GetItemData(int index) const;
    int GetCurSel() const { return m_cur; }
    // The previous current tab, or -1 when index names no tab.
    int SetCurSel(int index);
    // Makes index current as a click on it does: the parent is asked first (TCN_SELCHANGING)
    // and told after (TCN_SELCHANGE). False when index names no tab or the parent said no.
    bool SelectAsUser(int index);
    BOOL GetItemRect(int index, RECT* rect) const;
    // The tab under the point (client coordinates), or -1.
    int HitTest(TCHITTESTINFO* info) const;
    // larger FALSE: the display area below the tab row inside a window rectangle; TRUE: the
    // window rectangle around a display area.
    void AdjustRect(BOOL larger, RECT* rect) const;
    void SetPadding(CSize padding);
    int SetMinTabWidth(int width);

protected:
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Relayout();
    int RowHeight() const;
    BOOL NotifyParent(UINT code);
    // After the row was scrolled by its arrows or to show the current tab.
    virtual void OnTabsScrolled() {}

private:
    struct Item {
        std::u16string text;
        LPARAM data = 0;
        CRect rect;
    };
    std::vector<Item> m_items;
    int m_cur = -1;
    CSize m_padding{6, 3};
    int m_minWidth = -1;
    // Tabs wider than the control scroll by whole tabs: the first one shown, and the two arrows
    // at the right end of the row while they are needed.
    int m_firstTab = 0;
    bool m_arrows = false;

    CRect ArrowRect(int which) const;
    bool ScrollTabs(int first);
    void BringIntoView(int index);
};
