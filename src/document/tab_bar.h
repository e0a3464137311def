// CTabBar: the docking bar above the documents with one tab per open SQL document, on the file
// tab control. The documents keep their tabs current through it (added when made or opened,
// renamed with the title, removed on close); the main frame's tab commands move, sort, cycle
// and close through it. Its one instance g_tab_bar lives as long as the program; its window
// as long as the main frame. Every operation does nothing while the bar has no window.
// UI thread only.
#pragma once

#include "controls/common/file_tab_ctrl.h"
#include "platform/ui/font.h"
#include "platform/ui/sizing_control_bar.h"

#include <memory>
#include <string>
#include <vector>

class CDocument;
class CPevraneDoc;

inline constexpr UINT IDC_TAB_CTRL = 301;
inline constexpr UINT IDR_TAB_MENU = 160;
inline constexpr int kTabTextMax = 260;

class CTabBar : public CSizingControlBar {
public:
    // The caption of doc's tab: with TAB_TITLE_IS_PATH_NAME the last two parts of its path
    // (and " *" while modified), else its title.
    CString GetTabText(CPevraneDoc* doc) const;
    // Adds doc's tab at the end when it has none, and selects it.
    void AddDocTab(CPevraneDoc* doc);
    // Selects doc's tab when it has one (a document window was activated).
    void SelectDocTab(const CDocument* doc);
    // -1 for null or a document without tab.
    int FindDocTab(const CDocument* doc) const;
    // Null for an index out of range.
    CPevraneDoc* GetTabDoc(int index) const;
    void SetDocTabText(int index);
    // Makes the frame of the tab's document the active document window; 0 when the tab, its
    // document, its view or its frame is missing.
    LRESULT ActivateDocTab(int index);
    // An index at or past the end appends; the moved tab's document is activated.
    void MoveTab(int from, int to);
    // Closes the tab's document as its close command does (asking to save first).
    void CloseTab(int index);
    // Removes the tab of a closing document, activating the one left of it first.
    void RemoveDocTab(const CDocument* doc);
    int HasTabsRight() const;
    // The current tab's caption without the " *" of a modified document; empty without tabs.
    CString GetCurrentTabName() const;
    int GetTabCount() const;
    int GetCurrentTab() const;
    std::u16string GetTabCaption(int index) const;
    void ApplyTabStyle();
    void UpdateFont();

    // Made with the bar's window (the program makes the bar before it has an application).
    std::unique_ptr<CFileTabCtrl> m_tabCtrl;
    // The tab that was current before AddDocTab or a frame's activation selected another.
    int m_prevTab = -1;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool HasTabs() const { return m_tabCtrl != nullptr && m_tabCtrl->m_hWnd != nullptr; }
    void OnTabNotify(NMHDR* header);

    CFont m_font;
};

extern CTabBar g_tab_bar;

// Orders the tabs by caption (code-unit order, so upper case before lower case).
void SortTabs();
// Append the documents of the tabs left, respectively right, of the current one, in tab order.
void CollectTabsLeft(std::vector<CPevraneDoc*>& docs);
void CollectTabsRight(std::vector<CPevraneDoc*>& docs);
// Closes the documents one after the other as one group close (the close query offers "save
// all" and "save none"); a cancel stops there. The tab current before is activated again.
void CloseDocs(const std::vector<CPevraneDoc*>& docs);
