// The script bridge the application calls, or nothing while none is installed.
#include "app/script_bridge.h"

#include "app/main_frame.h"

namespace {

// Keeps the installed bridge in one function-local static and forwards the scm_app_ calls to it;
// while the pointer is null they do nothing or return 0.
std::unique_ptr<ScriptBridge>& Bridge()
{
    static std::unique_ptr<ScriptBridge> bridge;
    return bridge;
}

} // namespace

void SetScriptBridge(std::unique_ptr<ScriptBridge> bridge)
{
    Bridge() = std::move(bridge);
    // The handler looks the bridge up at each key instead of capturing it, so replacing the
    // bridge, which destroys the previous one, leaves no stale pointer behind.
    if (Bridge())
        SetScriptKeyHandler([](DWORD keyCode) { return Bridge() && Bridge()->RunKey(keyCode); });
    else
        SetScriptKeyHandler(nullptr);
}

int scm_app_init(CWnd* mainFrame)
{
    return Bridge() && Bridge()->Init(mainFrame) ? 1 : 0;
}

void scm_app_term()
{
    if (Bridge())
        Bridge()->Term();
}

int scm_app_run_event(int event)
{
    return Bridge() ? Bridge()->RunEvent(event) : 0;
}

void scm_app_run_string(const WCHAR* text)
{
    if (Bridge())
        Bridge()->RunString(text);
}

void scm_app_load_file(const WCHAR* path)
{
    if (Bridge())
        Bridge()->LoadFile(path);
}

void scm_app_keep_status()
{
    if (Bridge())
        Bridge()->KeepStatus();
}
