// The application bridge: start-up and end of the interpreter, the macro run with its undo
// group, status text and report, and the bridge object the application calls.
#include "script/app_bridge.h"

#include "document/pevrane_doc.h"
#include "editor/sql_edit_ctrl.h"
#include "platform/base/message_box.h"
#include "platform/base/utf8.h"
#include "platform/base/wformat.h"
#include "script/app_builtins.h"
#include "script/app_targets.h"
#include "script/ports.h"
#include "text/edit_data.h"
#include "text/undo_list.h"

#include <unistd.h>

ScmAppEvent g_scm_app_events[kScmAppEventCount] = {
    {SCM_APP_EVENT_CONNECTED, u"on-connected", nullptr},
    {SCM_APP_EVENT_DISCONNECTED, u"on-disconnected", nullptr},
};

std::atomic<scm_ctx*> g_scm{nullptr};

namespace {

const WCHAR kRunningText[] = u"マクロ実行中...";
const WCHAR kCancelledText[] = u"キャンセルしました";
const WCHAR kInitFailedText[] = u"マクロの初期化に失敗しました。";
const WCHAR kStartupScripts[][16] = {u"init.scm", u"tarnwick.scm"};

// A text as a Scheme string literal's contents: a quote or backslash in a path stays text.
CString EscapeForLiteral(const WCHAR* text)
{
    CString escaped;
    for (const WCHAR* p = text; *p; ++p) {
        if (*p == u'\\' || *p == u'"')
            escaped += u'\\';
        escaped += *p;
    }
    return escaped;
}

HWND MainHwnd()
{
    CWnd* main = GetScriptMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

void OnOutput(scm_ctx* ctx, const WCHAR* text)
{
    CEditData* output = scm_app_state(ctx)->output.get();
    output->InsertText(text);
    // The buffer is a collector of what a run prints, never edited back.
    output->ResetUndo();
}

void OnError(scm_ctx* ctx, const WCHAR* text)
{
    ScmAppState* state = scm_app_state(ctx);
    state->error = 1;
    state->errorText += text;
}

void ResetRunOutput(ScmAppState* state)
{
    state->error = 0;
    state->errorText.Empty();
    state->output->Reset();
}

// A run's changes to the active editor are one undo step.
void BeforeRun(ScmAppState* state)
{
    state->runUndo = nullptr;
    if (CSqlEditCtrl* edit = GetActiveSqlEditCtrl()) {
        state->runUndo = edit->m_pData->GetUndoList();
        state->runUndo->BeginGroup(1);
    }
}

void AfterRun(ScmAppState* state)
{
    // The run may have made another document active, or closed the one it began on: the group
    // is closed on the list it was opened on while that list's document is open (a new
    // document's list at a freed one's address has no group open).
    CPevraneDoc* runDoc = FindOpenSqlDocOfUndo(state->runUndo);
    if (runDoc != nullptr && state->runUndo->m_groupDepth > 0) {
        state->runUndo->EndGroup();
        runDoc->UpdateModifiedState();
    }
    state->runUndo = nullptr;
    if (CPevraneDoc* doc = GetActiveSqlDoc())
        doc->UpdateModifiedState();
}

void Report(scm_ctx* ctx, ScmAppState* state)
{
    if (ctx->cancelled && GetScriptMainWnd() != nullptr) {
        state->keepStatus = 1;
        SetScriptStatusText(kCancelledText);
        return;
    }
    if (state->error) {
        MessageBox(MainHwnd(), state->errorText, u"scheme error", MB_ICONWARNING);
        return;
    }
    if (!state->output->IsEmpty())
        MessageBox(MainHwnd(), state->output->GetAllText(), u"scheme output", MB_ICONINFORMATION);
}

template <class Run> void MacroRun(scm_ctx* ctx, Run run)
{
    ScmAppState* state = scm_app_state(ctx);
    state->beforeRun(state);
    ResetRunOutput(state);
    SetScriptStatusText(kRunningText);
    state->keepStatus = 0;
    run();
    Report(ctx, state);
    if (!state->keepStatus)
        SetScriptStatusText(u"");
    state->keepStatus = 0;
    state->afterRun(state);
}

bool FileExists(const CString& path)
{
    return access(u16_to_utf8(path.GetString()).c_str(), F_OK) == 0;
}

// Steps of start-up that can fail; false sends start-up to its failure message.
bool SetUp(scm_ctx* ctx, ScmAppState* state)
{
    ctx->app_data = state;
    ResetRunOutput(state);
    const CString loadPath = EscapeForLiteral(state->toolDir + u"scmlib");
    scm_eval_string(ctx,
                    wfmt_format(u"(define *load-path* '(\"%s\"))", loadPath.GetString()).c_str());
    scm_port_of(ctx->outport)->output = OnOutput;
    scm_port_of(ctx->errport)->output = OnError;
    for (int i = 0; i < g_scm_app_builtin_count; ++i) {
        const ScmAppBuiltin& row = g_scm_app_builtins[i];
        if (scm_def_foreign(ctx, row.name, row.function, row.min, row.max, row.letters) != 0)
            return false;
    }
    for (const WCHAR* name : kStartupScripts) {
        const CString path = state->toolDir + u"scmlib/" + name;
        if (!FileExists(path))
            continue;
        if (scm_load(ctx, path) != 0)
            return false;
        if (state->error)
            MessageBox(MainHwnd(), state->errorText, u"scheme error", MB_ICONWARNING);
    }
    return true;
}

class ScmAppBridge : public ScriptBridge {
public:
    ScmAppBridge(const CString& toolDir, const CString& commandLine)
        : m_toolDir(toolDir), m_commandLine(commandLine)
    {
    }
    ~ScmAppBridge() override { Term(); }

    bool Init(CWnd*) override
    {
        auto state = std::make_unique<ScmAppState>();
        state->output = std::make_unique<CEditData>();
        state->beforeRun = BeforeRun;
        state->afterRun = AfterRun;
        state->toolDir = m_toolDir;
        state->commandLine = m_commandLine;
        scm_ctx* ctx = scm_create();
        if (ctx == nullptr || !SetUp(ctx, state.get())) {
            MessageBox(MainHwnd(), kInitFailedText, u"Error", MB_ICONWARNING);
            ForgetEvents();
            scm_destroy(ctx);
            g_scm = nullptr;
            return false;
        }
        m_state = std::move(state);
        m_ctx = ctx;
        g_scm = ctx;
        return true;
    }

    void Term() override
    {
        if (m_ctx == nullptr)
            return;
        g_scm = nullptr;
        // The procedures go with the interpreter; the static event rows must not outlive it.
        ForgetEvents();
        m_state.reset();
        scm_destroy(m_ctx);
        m_ctx = nullptr;
    }

    int RunEvent(int event) override
    {
        scm_ctx* ctx = g_scm;
        if (ctx == nullptr || event < 0 || event >= kScmAppEventCount)
            return 0;
        scm_cell* procedure = g_scm_app_events[event].procedure;
        return procedure ? scm_app_run_proc(ctx, procedure) : 0;
    }

    bool RunKey(DWORD keyCode) override
    {
        scm_ctx* ctx = g_scm;
        if (ctx == nullptr)
            return false;
        auto& keys = scm_app_state(ctx)->keys;
        auto found = keys.find(keyCode);
        if (found == keys.end())
            return false;
        return scm_app_run_proc(ctx, found->second->procedure) != 0;
    }

    void RunString(const WCHAR* text) override { scm_app_run_string(g_scm, text); }

    void LoadFile(const WCHAR* path) override
    {
        scm_ctx* ctx = g_scm;
        if (ctx == nullptr || path == nullptr)
            return;
        // Inside a procedure, so that the file's definitions stay local to this run.
        const CString text = u"((lambda () (load \"" + EscapeForLiteral(path) + u"\")))";
        scm_app_run_string(ctx, text);
    }

    void KeepStatus() override
    {
        if (scm_ctx* ctx = g_scm)
            scm_app_state(ctx)->keepStatus = 1;
    }

private:
    static void ForgetEvents()
    {
        for (ScmAppEvent& row : g_scm_app_events)
            row.procedure = nullptr;
    }

    CString m_toolDir;
    CString m_commandLine;
    std::unique_ptr<ScmAppState> m_state;
    scm_ctx* m_ctx = nullptr;
};

} // namespace

int scm_app_run_proc(scm_ctx* ctx, scm_cell* procedure)
{
    if (ctx == nullptr)
        return 0;
    MacroRun(ctx, [&] { scm_call0(ctx, procedure); });
    return 1;
}

int scm_app_run_string(scm_ctx* ctx, const WCHAR* text)
{
    if (ctx == nullptr || text == nullptr)
        return 0;
    MacroRun(ctx, [&] { scm_eval_string(ctx, text); });
    return 0;
}

std::unique_ptr<ScriptBridge> MakeScmAppBridge(const CString& toolDir, const CString& commandLine)
{
    return std::make_unique<ScmAppBridge>(toolDir, commandLine);
}
