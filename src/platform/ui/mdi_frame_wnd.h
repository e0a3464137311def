// MDI: CMDIFrameWnd keeps its document frames (CMDIChildWnd) in a QMdiArea in the middle of
// the main window: activation with its order (most recent first), maximised children, cascade
// and tile, the window list at the end of the Window menu, and the menu of the active child's
// document template on the menu bar. Commands go to the active child first. The MDI frame
// destroys its children with itself. UI thread only.
#pragma once

#include "platform/ui/frame_wnd.h"

#include <vector>

class QMdiArea;
class QMdiSubWindow;
class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
public:
    // Activates child: WM_MDIACTIVATE to the child losing and the one gaining activation, the
    // views told, the menu bar switched to the child's menu.
    void MDIActivate(CWnd* child);
    // The active child (maximized: whether it is shown maximised); null when there is none.
    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    // Whether the child opening shows maximised: the active one is, or with no other one
    // left, the last active one was when it closed.
    bool OpensMaximized(const CMDIChildWnd* opening) const;
    // Activates the child after the active one in activation order (previous: before it).
    void MDINext();
    void MDIMaximize(CWnd* child);
    void MDIRestore(CWnd* child);
    void MDICascade();
    void MDITile(int how = 0);
    // The children, most recently activated first (those never activated last).
    const std::vector<CMDIChildWnd*>& GetChildrenByActivation() const { return m_children; }
    QMdiArea* GetMdiArea() const { return m_mdiArea; }

    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;
    HACCEL GetDefaultAccelerator() override;
    BOOL OnCmdMsg(UINT id, int code, void* extra) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    // Shows the active child's menu, or the frame's own without children.
    void OnUpdateFrameMenu();

    // For CMDIChildWnd: a child joins the MDI area, leaves it.
    void AddChild(CMDIChildWnd* child);
    void RemoveChild(CMDIChildWnd* child);
    // Shows the active child's minimise, restore and close buttons in the menu bar while it is
    // maximised.
    void UpdateChildButtons();

protected:
    QWidget* CreateCentralWidget() override;
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    void OnWindowCommand(UINT id);
    void OnUpdateWindowCommand(CCmdUI* ui);

private:
    void SubWindowActivated(QMdiSubWindow* window);
    void ShowActive(CMDIChildWnd* child);
    // WM_MDIACTIVATE to the child losing activation (may be null) and the one gaining it.
    void NotifyActivation(CMDIChildWnd* old, CMDIChildWnd* child);
    QMdiArea* m_mdiArea = nullptr;
    QWidget* m_childButtons = nullptr;
    std::vector<CMDIChildWnd*> m_children; // most recently activated first
    CMDIChildWnd* m_active = nullptr;
    bool m_lastClosedMaximized = false;
    bool m_activating = false;
    DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
public:
    // A child of the MDI frame parent; the menu and accelerators of resourceId are those its
    // document's template shares.
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
    CMDIFrameWnd* GetMDIFrame() const { return m_mdiFrame; }
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();
    void ActivateFrame(int cmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    QMdiSubWindow* GetSubWindow() const { return m_subWindow; }

    HMENU m_hMenuShared = nullptr; // the template's menu, shown while this child is active

protected:
    // wParam: activated (TRUE) or not; lParam: the other child's handle.
    virtual void OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd* deactivateWnd);
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CMDIFrameWnd* m_mdiFrame = nullptr;
    QMdiSubWindow* m_subWindow = nullptr;
};
