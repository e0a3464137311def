// CFileTabCtrl: the strip of document tabs in the main window's tab bar. Owner-drawn tabs in
// two background colours, close buttons (CCloseBtn) on the current tab or on every tab,
// closing by middle click, moving a tab by dragging it onto another place, and a tip whose
// text the parent supplies. It never changes its tabs itself: every user action reaches the
// parent as WM_NOTIFY with an FTN_* code, and the parent changes the tabs. The tab bar owns
// the control; the control owns its buttons and tip. UI thread only.
#pragma once

#include "controls/common/drop_target_tmpl.h"
#include "controls/common/tip_wnd.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/tab_ctrl.h"

#include <memory>
#include <vector>

inline constexpr DWORD FTS_DRAGMOVE = 0x1;
inline constexpr DWORD FTS_TIPS = 0x2;
inline constexpr DWORD FTS_CLOSEACTIVE = 0x4;
inline constexpr DWORD FTS_CLOSEALL = 0x10;

inline constexpr UINT FTN_MCLICK = 0x8501;
inline constexpr UINT FTN_MOVED = 0x8502;
inline constexpr UINT FTN_CLOSE = 0x8503;
inline constexpr UINT FTN_GETTIPTEXT = 0x8504;

inline constexpr int kFileTabTipTextSize = 1024;
inline constexpr UINT IDC_TAB_CLOSE_BTN = 294;
inline constexpr UINT_PTR kFileTabTipTimer = 102;
// The drag data's clipboard format: 4 bytes holding the dragged tab's index.
inline constexpr const WCHAR* kFileTabDragFormat = u"MIRET_EditCtrl_CF_TAB_IDX";

// FTN_GETTIPTEXT: the parent writes at most kFileTabTipTextSize - 1 units and a NUL.
struct FileTabTipText {
    NMHDR hdr;
    WCHAR text[kFileTabTipTextSize];
};

class CCloseBtn : public CButton {
public:
    CCloseBtn();
    BOOL Create(CWnd* parent);

    BYTE m_glyph[14];
    int m_edge = 1;
    int m_width = 16;
    int m_glyphOffset = 4;
    COLORREF m_bkColor;
    int m_tabIndex = 0;

protected:
    void DrawItem(LPDRAWITEMSTRUCT item) override;
};

class CFileTabCtrl : public CTabCtrl {
public:
    CFileTabCtrl();
    ~CFileTabCtrl() override;

    void SetTabStyle(DWORD style);
    void UpdateCloseButtons(BOOL repaint);

    // The drop target's side of a tab drag (through m_dropTarget); only data in the tab format
    // is taken. OnDropTargetDrop answers TRUE when it moved a tab (FTN_MOVED was sent).
    DROPEFFECT OnDropTargetEnter(COleDataObject* data, CPoint point);
    DROPEFFECT OnDropTargetOver(COleDataObject* data, CPoint point);
    BOOL OnDropTargetDrop(COleDataObject* data, DROPEFFECT effect, CPoint point);
    void OnDropTargetLeave();

    DropTargetTmpl<CFileTabCtrl> m_dropTarget;
    CPoint m_mclickPoint{-1, -1};
    COLORREF m_textColor;
    COLORREF m_activeTabColor;
    COLORREF m_otherTabColor;
    COLORREF m_activeBtnColor;
    DWORD m_style = 0;
    int m_dropMark = -1;
    UINT m_tabFormat;
    CCloseBtn m_closeBtn;
    CPoint m_tipPoint{0, 0};
    int m_tipTab = -1;
    CTipWindow m_tip;
    int m_btnOffset = 2;
    std::vector<std::unique_ptr<CCloseBtn>> m_tabButtons;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void OnTabsScrolled() override { UpdateCloseButtons(TRUE); }
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    // Off the tabs, the double click is the bar's (its option may open a document).
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMButtonDown(UINT flags, CPoint point) override;
    void OnMButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnDestroy() override;

private:
    int TabAt(CPoint point) const;
    LRESULT Notify(UINT code, int tab, NMHDR* header = nullptr);
    void PlaceButton(CCloseBtn& button, int tab, BOOL repaint);
    void ShowTip();
    void SetDropMark(int mark);
    // The tab index the drag data carries, or -1 when it is not in the tab format.
    int DraggedTab(COleDataObject* data) const;
};
