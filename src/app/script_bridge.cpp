// The script bridge the application calls, or nothing while none is installed.
#include "app/script_bridge.h"

namespace {

std::unique_ptr<ScriptBridge>& Bridge()
{
    static std::unique_ptr<ScriptBridge> bridge;
    return bridge;
}

} // namespace

void SetScriptBridge(std::unique_ptr<ScriptBridge> bridge)
{
    Bridge() = std::move(bridge);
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

void scm_app_run_event(int event)
{
    if (Bridge())
        Bridge()->RunEvent(event);
}
