// Control bars of a top-level frame: CControlBar (what the frame asks of every bar: update
// handlers on idle, visibility, docking), CToolBar (command buttons with icons and tool tips
// from the commands' short names) and CStatusBar (panes by id: the message pane, then fixed
// panes whose texts the update handlers or SetPaneText set). Bars are child windows of their
// frame, which destroys them with itself; the program owns the objects. UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/frame_wnd.h"

#include <vector>

class QAction;
class QDockWidget;
class QLabel;
class QStatusBar;
class QToolBar;

class CControlBar : public CWnd {
public:
    ~CControlBar() override;
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style) { m_dwStyle = style; }
    // The sides the bar may dock on (CBRS_ALIGN_*).
    void EnableDocking(DWORD style);
    virtual BOOL IsVisible() const;
    virtual BOOL IsFloating() const;
    // Runs the update handlers of the bar's items against target.
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) = 0;

    // For the frame: placement on the sides (AFX_IDW_DOCKBAR_*), floating, visibility.
    virtual void DockAt(UINT dockBarId);
    virtual void FloatAt(CPoint point);
    virtual void ShowBar(bool show);
    virtual UINT GetDockBarId() const;
    virtual void GetFloatingRect(RECT* rect) const;
    CFrameWnd* m_pDockSite = nullptr;

protected:
    // Makes the bar's window in frame and places it at the top or bottom of the frame.
    BOOL CreateBar(CWnd* parent, DWORD style, UINT id, bool bottom);
    // Makes the bar's window inside a dock widget of the frame, titled title.
    BOOL CreateDockingBar(LPCWSTR title, CWnd* parent, CSize size, DWORD style, UINT id);
    void OnDestroy() override;
    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
    QDockWidget* m_dock = nullptr; // a docking bar's dock widget
    UINT m_dockBarId = 0;          // the side it was last docked on
};

class CToolBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = 0xE800);
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, CRect borders = CRect(),
                  UINT id = 0xE800);
    // The buttons of the toolbar resource id.
    BOOL LoadToolBar(UINT resourceId);
    // Command ids, ID_SEPARATOR between groups.
    BOOL SetButtons(const UINT* ids, int count);
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    // The button's Qt action (for tests and the screenshot): null for a separator.
    QAction* GetButtonAction(int index) const;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

private:
    QToolBar* m_toolBar = nullptr;
    std::vector<UINT> m_buttons;
    std::vector<QAction*> m_actions;
};

inline constexpr UINT SBPS_NORMAL = 0x0000;
inline constexpr UINT SBPS_NOBORDERS = 0x0100;
inline constexpr UINT SBPS_POPOUT = 0x0200;
inline constexpr UINT SBPS_DISABLED = 0x04000000;
inline constexpr UINT SBPS_STRETCH = 0x08000000;

class CStatusBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = 0xE801);
    // Pane 0 is the message pane when its id is ID_SEPARATOR; the others start with the
    // string resource of their id as text and its width.
    BOOL SetIndicators(const UINT* ids, int count);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    BOOL SetPaneText(int index, LPCWSTR text, BOOL update = TRUE);
    CString GetPaneText(int index) const;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

private:
    struct Pane {
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        CString text;
        QLabel* label = nullptr;
    };
    void ShowPane(Pane& pane);
    QStatusBar* m_statusBar = nullptr;
    std::vector<Pane> m_panes;
};
