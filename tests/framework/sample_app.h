// A small MDI application on the framework, for the framework's tests and screenshot: a main
// frame with menu, toolbar, status bar, a docking bar and accelerators that can be rebuilt; a
// document template whose child frames split their views with a wheel splitter. Handlers
// record what reached them, in order, in Trail().
#pragma once

#include "controls/common/wheel_splitter_wnd.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/sizing_control_bar.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"

#include <string>
#include <vector>

inline constexpr UINT IDR_MAINFRAME = 128;
inline constexpr UINT IDR_SAMPLETYPE = 129;
// Commands; which classes handle each is in the message maps of sample_app.cpp.
inline constexpr UINT ID_ROUTE_ALL = 33001;   // view, document, child, main frame and app
inline constexpr UINT ID_ROUTE_DOC = 33002;   // document, child, main frame and app
inline constexpr UINT ID_ROUTE_CHILD = 33003; // child, main frame and app
inline constexpr UINT ID_ROUTE_MAIN = 33004;  // main frame and app
inline constexpr UINT ID_ROUTE_APP = 33005;   // app only
inline constexpr UINT ID_LOCKED = 33010;      // disabled while the document is locked
inline constexpr UINT ID_MARK_FIRST = 33020;  // a range of three radio items
inline constexpr UINT ID_MARK_LAST = 33022;
inline constexpr UINT ID_VIEW_SAMPLEBAR = 33030;
inline constexpr UINT ID_INDICATOR_MARK = 33040;
inline constexpr UINT IDW_SAMPLEBAR = 59425;
inline constexpr int kHintText = 1001;
inline constexpr int kHintSplit = 2001;

std::vector<std::string>& Trail();
// Registers the sample's menus, strings, toolbar and accelerators.
void RegisterSampleResources();

class CSampleDoc : public CDocument {
public:
    bool m_locked = false;
    std::u16string m_text;

private:
    void OnRouteAll() { Trail().push_back("doc:all"); }
    void OnRouteDoc() { Trail().push_back("doc:doc"); }
    void OnLocked() { Trail().push_back("doc:locked"); }
    void OnUpdateLocked(CCmdUI* ui) { ui->Enable(!m_locked); }
    DECLARE_MESSAGE_MAP()
};

class CSampleView : public CView {
public:
    struct Hint {
        LPARAM hint;
        std::u16string text;
    };
    std::vector<Hint> m_hints;
    int m_initialUpdates = 0;
    int m_activations = 0;
    int m_lineDowns = 0;
    int m_lineUps = 0;
    int m_keyDowns = 0;

    CSampleDoc* GetDocument() const { return static_cast<CSampleDoc*>(m_pDocument); }
    void OnInitialUpdate() override { ++m_initialUpdates; }
    void OnUpdate(CView* sender, LPARAM hint, void* hintObject) override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;

protected:
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnKeyDown(UINT, UINT, UINT) override { ++m_keyDowns; }

private:
    void OnRouteAll() { Trail().push_back("view:all"); }
    DECLARE_MESSAGE_MAP()
};

class CSampleChildFrame : public CMDIChildWnd {
public:
    CWheelSplitterWnd m_splitter;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;

private:
    void OnRouteAll() { Trail().push_back("child:all"); }
    void OnRouteDoc() { Trail().push_back("child:doc"); }
    void OnRouteChild() { Trail().push_back("child:child"); }
    DECLARE_MESSAGE_MAP()
};

class CSampleBar : public CSizingControlBar {};

class CSampleMainFrame : public CMDIFrameWnd {
public:
    CToolBar m_toolBar;
    CStatusBar m_statusBar;
    CSampleBar m_sampleBar;
    int m_mark = 0;
    // Replaces the frame's accelerator table by entries, as a key-assignment dialog would.
    void BuildAccelerators(const std::vector<ACCEL>& entries);

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;

private:
    void OnRouteAll() { Trail().push_back("main:all"); }
    void OnRouteDoc() { Trail().push_back("main:doc"); }
    void OnRouteChild() { Trail().push_back("main:child"); }
    void OnRouteMain() { Trail().push_back("main:main"); }
    void OnMark(UINT id) { m_mark = static_cast<int>(id - ID_MARK_FIRST); }
    void OnUpdateMark(CCmdUI* ui) { ui->SetRadio(ui->m_nID == ID_MARK_FIRST + m_mark); }
    void OnUpdateMarkPane(CCmdUI* ui);
    void OnViewSampleBar() { ShowControlBar(&m_sampleBar, !m_sampleBar.IsVisible(), FALSE); }
    void OnUpdateViewSampleBar(CCmdUI* ui) { ui->SetCheck(m_sampleBar.IsVisible()); }
    DECLARE_MESSAGE_MAP()
};

class CSampleApp : public CWinApp {
public:
    CSampleApp() : CWinApp(u"Sample") {}
    BOOL InitInstance() override;
    CSampleMainFrame* MainFrame() const { return static_cast<CSampleMainFrame*>(m_pMainWnd); }

private:
    void OnRouteAll() { Trail().push_back("app:all"); }
    void OnRouteDoc() { Trail().push_back("app:doc"); }
    void OnRouteChild() { Trail().push_back("app:child"); }
    void OnRouteMain() { Trail().push_back("app:main"); }
    void OnRouteApp() { Trail().push_back("app:app"); }
    DECLARE_MESSAGE_MAP()
};
