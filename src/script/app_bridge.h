// The application bridge: the one interpreter of the program with its bridge state, the key
// bindings and events that scripts set, and the macro run that wraps every script the program
// starts (one undo group, the status text, the output and error boxes). The bridge object is
// installed into the application at start-up (app/script_bridge.h); it owns the interpreter
// from Init to Term. Init runs on the start-up worker, everything else on the UI thread.
#pragma once

#include "app/script_bridge.h"
#include "platform/base/cstring.h"
#include "script/scm_ctx.h"

#include <atomic>
#include <map>
#include <memory>

class CEditData;
class CUndoList;

struct ScmKeyBinding {
    CString keyText;
    CString extraText;
    scm_cell* procedure;
};

struct ScmAppEvent {
    int index;
    const WCHAR* name;
    scm_cell* procedure;
};
inline constexpr int kScmAppEventCount = 2;
extern ScmAppEvent g_scm_app_events[kScmAppEventCount];

struct ScmAppState;
using ScmRunCallback = void (*)(ScmAppState* state);

struct ScmAppState {
    int error = 0;
    int keepStatus = 0;
    CString errorText;
    std::unique_ptr<CEditData> output;
    std::map<DWORD, std::unique_ptr<ScmKeyBinding>> keys;
    ScmAppEvent* events = g_scm_app_events;
    int eventCount = kScmAppEventCount;
    ScmRunCallback beforeRun = nullptr;
    ScmRunCallback afterRun = nullptr;
    // What the bridge was made with: the program's folder (ending in '/') and its command line
    // without the program name and without a login password.
    CString toolDir;
    CString commandLine;
    // The undo list the current run opened its group on; the group is closed on that list only.
    CUndoList* runUndo = nullptr;
};

// The interpreter, or null while none exists. Set by the start-up worker once the start-up
// scripts have run; the UI thread's key dispatch may read it meanwhile.
extern std::atomic<scm_ctx*> g_scm;

inline ScmAppState* scm_app_state(scm_ctx* ctx)
{
    return static_cast<ScmAppState*>(ctx->app_data);
}

// One macro run of the procedure or of the text's expressions; 1 and 0 as the bridge's
// entry points answer. Nothing for a null interpreter.
int scm_app_run_proc(scm_ctx* ctx, scm_cell* procedure);
int scm_app_run_string(scm_ctx* ctx, const WCHAR* text);

// The bridge for a program in toolDir (ending in '/') started with commandLine.
std::unique_ptr<ScriptBridge> MakeScmAppBridge(const CString& toolDir, const CString& commandLine);
