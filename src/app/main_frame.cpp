// CMainFrame: creation with its bars and the docking bars' places, the window placement kept in
// the section WINDOW, the docking layout kept under "BarState", the status panes and the
// watcher that tells the code-assist pop-ups about clicks and moves of the main window.
#include "app/main_frame.h"

#include "app/app_resources.h"
#include "app/default_bar_state.h"
#include "controls/common/status_texts.h"
#include "document/clob_dialog.h"
#include "objects/bar_support.h"
#include "objects/object_bar.h"
#include "objects/object_commands.h"
#include "objects/object_detail_bar.h"
#include "platform/base/profile_store.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/frame_messages.h"
#include "platform/ui/main_frame_hook.h"
#include "platform/ui/sizing_control_bar.h"
#include "platform/ui/work_area.h"
#include "settings/option_data.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace {

// Builds the main window in a fixed order and stores its state when it closes. Bars registered
// through SetDockingBar before creation are created, docked and only then given their saved layout
// in OnCreate. The window's position is read by PlaceWindow and written by SaveWindowPlacement,
// the bars' state is written in DestroyWindow while their windows still exist. A filter on the
// whole application reports clicks and moves from OnCreate until OnDestroy removes it.
constexpr const WCHAR* kWindowSection = u"WINDOW";
constexpr const WCHAR* kBarState = u"BarState";
constexpr DWORD kTitleStyles = FWS_ADDTOTITLE | FWS_PREFIXTITLE;

// ID_INDICATOR_END has to stay last: SetStatusIndicators leaves it out by passing a count one
// smaller. The order also fixes which pane each entry of kPaneWidths applies to.
const UINT kIndicators[] = {
    ID_SEPARATOR,         ID_INDICATOR_GRID_CALC, ID_INDICATOR_FILE_FORMAT,
    ID_INDICATOR_SESSION, ID_INDICATOR_CARET,     ID_INDICATOR_OVR,
    ID_INDICATOR_CAPS,    ID_INDICATOR_NUM,       ID_INDICATOR_END,
};
// Widths of panes 1 to 4 after creation.
constexpr int kPaneWidths[] = {120, 100, 120, 90};

// Parallel to kDockingBarPlaces: the same index names a place and its bar. The pointers are
// borrowed, and nothing here deletes them.
CSizingControlBar* g_docking_bars[kDockingBarCount] = {};

int place_index(UINT id)
{
    for (int i = 0; i < kDockingBarCount; ++i)
        if (kDockingBarPlaces[i].id == id)
            return i;
    return -1;
}

// Tells the pop-ups watching the main window about clicks inside it and its moves, and turns
// the top-level window's moves into WM_MOVE for the frame.
class TopLevelWatcher : public QObject {
public:
    TopLevelWatcher(CMainFrame* frame, QObject* parent) : QObject(parent), m_frame(frame) {}

protected:
    // Installed on the application, so it sees the events of every object, not just the frame's.
    // It returns false throughout, so that it only observes and each event still reaches its
    // target.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Looked up for each event because the frame may have no widget; then top is null and
        // nothing matches.
        QWidget* top = m_frame->GetWidget() ? m_frame->GetWidget()->window() : nullptr;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            // A click on any child widget counts, since its window() is the top-level one; a click
            // inside a pop-up with a window of its own does not.
            if (top != nullptr && widget->window() == top)
                MainFrameNotifyClick();
            break;
        case QEvent::Move:
            // Only the top-level widget itself: children also get move events when the layout
            // changes, and those must not be reported as moves of the main window.
            if (widget == top) {
                m_frame->SendMessage(WM_MOVE, 0, 0);
                MainFrameNotifyMoved();
            }
            break;
        case QEvent::Resize:
            if (widget == top)
                MainFrameNotifyMoved();
            break;
        default:
            break;
        }
        return false;
    }

private:
    CMainFrame* m_frame;
};

} // namespace

HACCEL g_edit_accel = nullptr;

const DockingBarPlace kDockingBarPlaces[kDockingBarCount] = {
    {IDW_OBJECT_BAR, u"ObjectBar", CSize(80, 80), CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_RIGHT},
    {IDW_OBJECT_DETAIL_BAR, u"ObjectDetailBar", CSize(80, 80), CBRS_ALIGN_ANY,
     AFX_IDW_DOCKBAR_RIGHT},
    {IDW_TAB_BAR, u"TabBar", CSize(300, 10), CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM,
     AFX_IDW_DOCKBAR_TOP},
};

// An id without a place is ignored. The bar has to be registered before the frame's OnCreate,
// which creates and docks what it finds here.
void SetDockingBar(UINT id, CSizingControlBar* bar)
{
    if (int i = place_index(id); i >= 0)
        g_docking_bars[i] = bar;
}

CSizingControlBar* GetDockingBar(UINT id)
{
    int i = place_index(id);
    return i >= 0 ? g_docking_bars[i] : nullptr;
}

CMainFrame::~CMainFrame()
{
    DestroyAccelerators();
    // Repeats the check in OnDestroy for a frame that goes away without it; the comparison keeps
    // another registered frame from being cleared.
    if (GetMainFrameWnd() == this)
        SetMainFrameWnd(nullptr);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // The title is the application's (the connection label), never the document's.
    cs.style &= ~kTitleStyles;
    if (GetProfileInt(kWindowSection, u"ZOOMED", 0) != 0)
        cs.style |= WS_MAXIMIZE;
    return CMDIFrameWnd::PreCreateWindow(cs);
}

// Returning -1 at any step gives up the creation of the window.
int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CMDIFrameWnd::OnCreate(cs) == -1)
        return -1;
    PlaceWindow();
    if (!m_wndToolBar.CreateEx(this, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndStatusBar.Create(this) || !SetStatusIndicators())
        return -1;
    if (!CreateDockingBars())
        return -1;
    for (int i = 0; i < static_cast<int>(std::size(kPaneWidths)); ++i) {
        UINT id = 0, style = 0;
        int width = 0;
        // The id and style are read first so that SetPaneInfo changes the width alone. Pane 0 is
        // skipped: i = 0 sets pane 1, the grid calculation, to 120, and i = 3 sets pane 4, the
        // caret, to 90.
        m_wndStatusBar.GetPaneInfo(i + 1, id, style, width);
        m_wndStatusBar.SetPaneInfo(i + 1, id, style, kPaneWidths[i]);
    }
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY |
                             CBRS_SIZE_DYNAMIC);
    EnableDocking(CBRS_ALIGN_ANY);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    for (const DockingBarPlace& place : kDockingBarPlaces)
        if (CSizingControlBar* bar = GetDockingBar(place.id); bar != nullptr && bar->m_hWnd) {
            bar->SetBarStyle(bar->GetBarStyle() | CBRS_SIZE_DYNAMIC);
            bar->EnableDocking(place.dockStyle);
            DockControlBar(bar, place.dockBarId);
            // Read at start-up only: the options sheet says a restart applies it.
            if (g_option.FIX_FLOATING_BAR == 1)
                bar->SetFixed(true);
        }
    // The defaults are written before the two loads, and the loads come after docking because they
    // arrange bars that already exist.
    write_default_bar_state();
    CSizingControlBar::GlobalLoadState(this, kBarState);
    LoadBarState(kBarState);
    m_wndMDIClient.SubclassArea(GetMdiArea());
    SetMainFrameWnd(this);
    // The lambda captures nothing and asks for the main frame at each call, so it does nothing
    // after the frame has been unregistered instead of using a dead pointer.
    SetMenuShortcutTextWriter([](CMenu* menu) {
        if (auto* frame = dynamic_cast<CMainFrame*>(GetMainFrameWnd()))
            frame->UpdateMenuShortcutText(menu);
    });
    WatchTopLevelWindow();
    return 0;
}

BOOL CMainFrame::CreateDockingBars()
{
    for (const DockingBarPlace& place : kDockingBarPlaces) {
        CSizingControlBar* bar = GetDockingBar(place.id);
        // A place without a bar is no failure; only a bar that cannot be created stops the frame.
        if (bar == nullptr)
            continue;
        if (!bar->Create(place.title, this, place.size, TRUE, place.id,
                         WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER))
            return FALSE;
    }
    return TRUE;
}

BOOL CMainFrame::SetStatusIndicators()
{
    // All 9 indicators with END_KEY_LIKE_EXCEL set, otherwise 9 - 1 = 8.
    const int count =
        static_cast<int>(std::size(kIndicators)) - (g_option.END_KEY_LIKE_EXCEL ? 0 : 1);
    return m_wndStatusBar.SetIndicators(kIndicators, count);
}

void CMainFrame::PlaceWindow()
{
    CRect window;
    GetWindowRect(&window);
    int left = BoundedWindowCoordinate(GetProfileInt(kWindowSection, u"LEFT", window.left));
    int top = BoundedWindowCoordinate(GetProfileInt(kWindowSection, u"TOP", window.top));
    int width = BoundedWindowSize(GetProfileInt(kWindowSection, u"WIDTH", 0));
    int height = BoundedWindowSize(GetProfileInt(kWindowSection, u"HEIGHT", 0));
    const RECT work = GetWorkAreaAt(POINT{left, top});
    // WIDTH and HEIGHT default to 0, so without a stored size the window stays where the system
    // put it. An empty work area is also left alone.
    if (width != 0 && height != 0 && work.right > work.left && work.bottom > work.top) {
        // A placement saved on a larger screen is brought inside this one's work area.
        const int workWidth = work.right - work.left;
        const int workHeight = work.bottom - work.top;
        top = std::max(top, static_cast<int>(work.top));
        left = std::max(left, static_cast<int>(work.left));
        if (top + height > work.bottom) {
            top = work.top;
            height = std::min(height, workHeight);
        }
        // A window that sticks out moves to the work area's edge and shrinks only if it is still
        // too wide. With a work area from 0 to 1920, left 1500 and width 800 end at 2300, so left
        // becomes 0 and the width stays 800.
        if (left + width > work.right) {
            left = work.left;
            width = std::min(width, workWidth);
        }
        SetWindowPos(nullptr, left, top, width, height, SWP_NOZORDER);
    }
    // A second instance started meanwhile opens one caption lower and to the right.
    GetWindowRect(&window);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    // With the window at top 100 and a caption of 30, 130 is stored for the next instance to read.
    // Closing this window in its normal state overwrites it with the real position.
    WriteProfileInt(kWindowSection, u"TOP", window.top + caption);
    WriteProfileInt(kWindowSection, u"LEFT", window.left + caption);
}

void CMainFrame::WatchTopLevelWindow()
{
    // One watcher per window; a second call, or a call without an application object, does
    // nothing.
    if (m_windowWatcher != nullptr || QApplication::instance() == nullptr)
        return;
    m_windowWatcher = new TopLevelWatcher(this, GetWidget());
    QApplication::instance()->installEventFilter(m_windowWatcher);
}

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra)
{
    if (CMDIFrameWnd::OnCmdMsg(id, code, extra))
        return TRUE;
    // Reached only when neither the documents nor the frame took the command, so they have
    // precedence over the object bars.
    return RouteObjectCommand(id, code, extra);
}

BOOL CMainFrame::DestroyWindow()
{
    // Everything is saved before the base call destroys the bars; without a window there is
    // nothing to save.
    if (m_hWnd != nullptr) {
        g_object_bar.SaveColumnWidths();
        g_object_detail_bar.SaveColumnWidths();
        CSizingControlBar::GlobalSaveState(this, kBarState);
        SaveBarState(kBarState);
    }
    return CMDIFrameWnd::DestroyWindow();
}

void CMainFrame::OnDestroy()
{
    // Removed first, so that no event reaches the watcher's frame pointer while the window is
    // being taken down. Deleting it also detaches it from its parent widget, which therefore does
    // not delete it again.
    if (m_windowWatcher != nullptr) {
        QApplication::instance()->removeEventFilter(m_windowWatcher);
        delete m_windowWatcher;
        m_windowWatcher = nullptr;
    }
    hide_clob_dialog();
    SaveWindowPlacement();
    m_wndMDIClient.SubclassArea(nullptr);
    if (GetMainFrameWnd() == this)
        SetMainFrameWnd(nullptr);
    CMDIFrameWnd::OnDestroy();
}

void CMainFrame::SaveWindowPlacement()
{
    // A maximized window stores only the flag, which leaves the last normal position and size in
    // place for later. A minimized one stores nothing, as its rectangle is not a usable placement.
    if (IsZoomed()) {
        WriteProfileInt(kWindowSection, u"ZOOMED", 1);
        return;
    }
    if (IsIconic())
        return;
    CRect window;
    GetWindowRect(&window);
    // Lives to the end of the function and so spans all five writes.
    CProfileBatch batch;
    WriteProfileInt(kWindowSection, u"LEFT", window.left);
    WriteProfileInt(kWindowSection, u"TOP", window.top);
    WriteProfileInt(kWindowSection, u"WIDTH", window.Width());
    WriteProfileInt(kWindowSection, u"HEIGHT", window.Height());
    WriteProfileInt(kWindowSection, u"ZOOMED", 0);
}

void CMainFrame::GetMessageString(UINT id, CString& message) const
{
    // The idle text is the frame's own m_idleMessage instead of a string resource; other ids go to
    // the base.
    if (id == AFX_IDS_IDLEMESSAGE) {
        message = m_idleMessage;
        return;
    }
    CMDIFrameWnd::GetMessageString(id, message);
}
