// The application's calls into the script bridge: creating the interpreter with its start-up
// scripts, ending it, and the connect events. The script subsystem installs its bridge once at
// start-up; until it does, every call does nothing (the program runs without macros).
// scm_app_init runs on the start-up worker, the others on the UI thread.
#pragma once

#include <memory>

class CWnd;

inline constexpr int SCM_APP_EVENT_CONNECTED = 1;
inline constexpr int SCM_APP_EVENT_DISCONNECTED = 2;

class ScriptBridge {
public:
    virtual ~ScriptBridge() = default;
    // Creates the interpreter and runs the start-up scripts; false when it failed (the bridge
    // told the user).
    virtual bool Init(CWnd* mainFrame) = 0;
    virtual void Term() = 0;
    // Runs the procedure set for the event, when there is one.
    virtual void RunEvent(int event) = 0;
};

// Takes the bridge the calls below go to; null returns to doing nothing.
void SetScriptBridge(std::unique_ptr<ScriptBridge> bridge);

// 1 when the interpreter is ready, 0 when it failed or no bridge is installed.
int scm_app_init(CWnd* mainFrame);
void scm_app_term();
void scm_app_run_event(int event);
