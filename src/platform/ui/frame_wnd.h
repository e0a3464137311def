// CFrameWnd: a window that frames views. A top-level frame holds a menu bar, its control bars
// (toolbar, status bar, docking bars) and a central area; a child frame (MDI) holds its view
// or splitter. The frame routes commands (active view and its document, then itself, then the
// application), runs the update handlers when a menu opens and when the program is idle,
// translates keys through its accelerator table before the focused window sees them, shows
// command prompts in the status bar and keeps its title from the active document. The program
// owns the frame object until PostNcDestroy deletes it (frames are made with new).
// UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/accel.h"
#include "platform/ui/menu.h"
#include "platform/ui/wnd.h"

#include <vector>

class CControlBar;
class CDocument;
class CView;
class QBoxLayout;
class QMainWindow;
class QMenuBar;
class QWidget;
struct CCreateContext;

inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD FWS_ADDTOTITLE = 0x8000;
inline constexpr DWORD FWS_PREFIXTITLE = 0x4000;

// Docking sides (CBRS_ALIGN_*) for EnableDocking and the bars.
inline constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
inline constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
inline constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP;
inline constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;
inline constexpr DWORD CBRS_TOOLTIPS = 0x0010;
inline constexpr DWORD CBRS_FLYBY = 0x0020;
inline constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
inline constexpr DWORD CBRS_GRIPPER = 0x00400000;

class CFrameWnd : public CWnd {
public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    // Makes the frame from resource id: the menu resource id, the title from the string
    // resource id (its first line), the accelerator table registered under id. A top-level
    // frame without a parent; an MDI child with its MDI frame.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);

    // Views and documents
    CView* GetActiveView() const { return m_pViewActive; }
    // Makes view the active one (notify: the views are told with OnActivateView) and gives it
    // the focus when the frame has it.
    void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The frame whose view is active: the frame itself; an MDI frame's active child.
    virtual CFrameWnd* GetActiveFrame();
    // The view class of context in a new pane with id; null when it cannot be made.
    CWnd* CreateView(CCreateContext* context, UINT id = 0xE900);
    void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
    virtual void ActivateFrame(int cmdShow = -1);
    // Places the control bars and the pane (AFX_IDW_PANE_FIRST) over the client area.
    virtual void RecalcLayout(BOOL notify = TRUE);
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    void SetTitle(LPCWSTR title) { m_strTitle = title ? title : u""; }
    const CString& GetTitle() const { return m_strTitle; }

    // Menus
    CMenu* GetMenu() const;
    // Shows menu on the frame's menu bar (null: none); the frame does not own it.
    BOOL SetMenu(CMenu* menu);
    void DrawMenuBar();
    HMENU m_hMenuDefault = nullptr; // the menu of LoadFrame, owned by the frame

    // Accelerators: the table keys are translated with (the frame does not own it).
    HACCEL m_hAccelTable = nullptr;
    virtual HACCEL GetDefaultAccelerator() { return m_hAccelTable; }
    // ACCEL_MODE_FULL while an editor control has the focus, ACCEL_MODE_NOEDIT when it leaves;
    // a frame with one table ignores it.
    virtual void SetAccelMode(int) {}

    // Control bars
    void EnableDocking(DWORD dockStyle);
    // Docks bar on a side: AFX_IDW_DOCKBAR_TOP .. BOTTOM, 0 for the bar's first allowed side.
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0);
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    CControlBar* GetControlBar(UINT id) const;
    const std::vector<CControlBar*>& GetControlBars() const { return m_controlBars; }
    // The placement of the control bars under "<profileName>-Summary" and
    // "<profileName>-Bar<n>": id, visibility, dock side and floating position.
    void SaveBarState(LPCWSTR profileName) const;
    void LoadBarState(LPCWSTR profileName);

    // Status bar message pane
    void SetMessageText(LPCWSTR text);
    void SetMessageText(UINT id);
    // The prompt of a command id (its string resource up to the line feed); the idle text for
    // AFX_IDS_IDLEMESSAGE.
    virtual void GetMessageString(UINT id, CString& message) const;
    // Runs the update handlers of the control bars.
    virtual void OnIdleUpdateCmdUI();

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL ClaimsKey(const MSG* msg) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra) override;

    // For the window layer's bars: the Qt parts of a top-level frame (null in a child frame).
    QMainWindow* GetDockHost() const { return m_dockHost; }
    QBoxLayout* GetBarLayout() const { return m_barLayout; }
    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);

    BOOL m_bAutoMenuEnable = TRUE;  // items without handlers show greyed
    bool* m_pDeletedFlag = nullptr; // set to true when the object is deleted

protected:
    // Makes the client: the view of the context, if it names one.
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    virtual void OnInitMenu(CMenu* menu);
    // Runs the update handlers over the popup's items.
    virtual void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    virtual void OnMenuSelect(UINT itemId, UINT flags, HMENU menu);
    // The central widget of a top-level frame; an MDI frame puts its MDI area there.
    virtual QWidget* CreateCentralWidget();
    // Views (and bars) get the focus instead of the frame.
    void OnSetFocus(CWnd* oldWnd) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnClose() override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnUpdateControlBarMenu(CCmdUI* ui);
    void OnUpdateKeyIndicator(CCmdUI* ui);

    CView* m_pViewActive = nullptr;
    CString m_strTitle;
    UINT m_nIDHelp = 0;
    std::vector<CControlBar*> m_controlBars;
    DWORD m_dockStyle = 0;
    QMainWindow* m_dockHost = nullptr;
    QBoxLayout* m_barLayout = nullptr;
    QMenuBar* m_menuBar = nullptr;
    HMENU m_hMenuShown = nullptr;
    CString m_lastMessage;
    UINT m_lastPromptId = 0;
    bool m_inDestructor = false;

private:
    void OnViewBar(UINT id);
    DECLARE_MESSAGE_MAP()
};
