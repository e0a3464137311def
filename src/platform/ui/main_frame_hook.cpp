// The main-window watcher registry: a plain list walked on each event, and the application's
// activation changes from Qt fed in as the frame's own.
#include "platform/ui/main_frame_hook.h"

#include <QGuiApplication>

#include <algorithm>
#include <vector>

namespace {

// Delivers clicks, moves and activation changes of the main window to registered watchers through
// TellAll, which the three notify functions share. Adding a watcher also tries to hook up Qt's
// application state, so activation needs no call from the frame. The same list decides whether the
// title stays active, while the main window pointer is kept apart from it.
std::vector<CMainFrameWatcher*>& Watchers()
{
    static std::vector<CMainFrameWatcher*> watchers;
    return watchers;
}

CWnd* g_mainFrame = nullptr;

// Watchers remove themselves while they are told; each one still listed is told once.
template <class Event> void TellAll(Event event)
{
    // Walking a copy keeps the loop valid when a handler adds or removes watchers; one added
    // meanwhile waits for the next event.
    const std::vector<CMainFrameWatcher*> snapshot = Watchers();
    for (CMainFrameWatcher* watcher : snapshot) {
        const auto& now = Watchers();
        if (std::find(now.begin(), now.end(), watcher) != now.end())
            event(watcher);
    }
}

void ListenToApplicationState()
{
    // Set only once an application object exists, so a watcher added earlier leaves the connection
    // to a later add.
    static bool connected = false;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (connected || app == nullptr)
        return;
    connected = true;
    QObject::connect(app, &QGuiApplication::applicationStateChanged,
                     [](Qt::ApplicationState state) {
                         // Inactive, hidden and suspended all count as lost activation.
                         MainFrameNotifyActivateApp(state == Qt::ApplicationActive);
                     });
}

} // namespace

void MainFrameHookAdd(CMainFrameWatcher* watcher)
{
    auto& watchers = Watchers();
    if (watcher == nullptr ||
        std::find(watchers.begin(), watchers.end(), watcher) != watchers.end())
        return;
    ListenToApplicationState();
    watchers.push_back(watcher);
}

void MainFrameHookRemove(CMainFrameWatcher* watcher)
{
    auto& watchers = Watchers();
    watchers.erase(std::remove(watchers.begin(), watchers.end(), watcher), watchers.end());
}

int MainFrameHookCount()
{
    return static_cast<int>(Watchers().size());
}

void SetMainFrameWnd(CWnd* frame)
{
    g_mainFrame = frame;
}

CWnd* GetMainFrameWnd()
{
    return g_mainFrame;
}

void MainFrameNotifyClick()
{
    TellAll([](CMainFrameWatcher* w) { w->OnMainFrameClick(); });
}

void MainFrameNotifyMoved()
{
    TellAll([](CMainFrameWatcher* w) { w->OnMainFrameMoved(); });
}

void MainFrameNotifyActivateApp(BOOL active)
{
    TellAll([active](CMainFrameWatcher* w) { w->OnMainFrameActivateApp(active); });
}

BOOL MainFrameKeepsActiveTitle()
{
    return Watchers().empty() ? FALSE : TRUE;
}
