// The application's calls into the script bridge: creating the interpreter with its start-up
// scripts, ending it, the connect events, key bindings, macro texts and files, and the status
// text a run must keep. The script subsystem installs its bridge once at start-up; until it
// does, every call does nothing (the program runs without macros). scm_app_init runs on the
// start-up worker, the others on the UI thread.
#pragma once

#include "platform/base/win_types.h"

#include <memory>

class CWnd;

inline constexpr int SCM_APP_EVENT_CONNECTED = 0;
inline constexpr int SCM_APP_EVENT_DISCONNECTED = 1;

class ScriptBridge {
public:
    virtual ~ScriptBridge() = default;
    // Creates the interpreter and runs the start-up scripts; false when it failed (the bridge
    // told the user).
    virtual bool Init(CWnd* mainFrame) = 0;
    virtual void Term() = 0;
    // Runs the procedure set for the event, when there is one: 1 when one ran, else 0.
    virtual int RunEvent(int event) = 0;
    // Runs the procedure bound to an ACCEL_KEY_CODE; true when a binding took the key.
    virtual bool RunKey(DWORD keyCode) = 0;
    virtual void RunString(const WCHAR* text) = 0;
    virtual void LoadFile(const WCHAR* path) = 0;
    // A status text shown during a run stays after it.
    virtual void KeepStatus() = 0;
};

// Takes the bridge the calls below go to, and offers the main frame's keys to it; null
// returns to doing nothing.
void SetScriptBridge(std::unique_ptr<ScriptBridge> bridge);

// 1 when the interpreter is ready, 0 when it failed or no bridge is installed.
int scm_app_init(CWnd* mainFrame);
void scm_app_term();
int scm_app_run_event(int event);
// The text's expressions, or the file, as one macro run.
void scm_app_run_string(const WCHAR* text);
void scm_app_load_file(const WCHAR* path);
void scm_app_keep_status();
