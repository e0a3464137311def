// The main window's watchers: pop-ups that close when the user clicks the main window outside
// them, moves it or leaves the application. The main frame feeds the events; a window registers
// while it shows a pop-up. The registry never owns a watcher. UI thread only.
#pragma once

#include "platform/base/win_types.h"

class CWnd;

class CMainFrameWatcher {
public:
    virtual ~CMainFrameWatcher() = default;
    // A button went down on the main window's frame or in any window inside it.
    virtual void OnMainFrameClick() = 0;
    // The main window moved or changed size.
    virtual void OnMainFrameMoved() = 0;
    // The application gained (TRUE) or lost (FALSE) the activation.
    virtual void OnMainFrameActivateApp(BOOL active) = 0;
};

// Adding a watcher twice or removing one that is not there changes nothing.
void MainFrameHookAdd(CMainFrameWatcher* watcher);
void MainFrameHookRemove(CMainFrameWatcher* watcher);
int MainFrameHookCount();

// The application's main window (null before the frame exists).
void SetMainFrameWnd(CWnd* frame);
CWnd* GetMainFrameWnd();

// What the main frame reports. Every watcher hears each event, also one that removes itself.
void MainFrameNotifyClick();
void MainFrameNotifyMoved();
void MainFrameNotifyActivateApp(BOOL active);
// The frame's answer to WM_NCACTIVATE(FALSE): while a pop-up is shown the title stays active.
BOOL MainFrameKeepsActiveTitle();
