// Login and logout on behalf of the tool commands.
#include "document/connection_service.h"

#include "document/app_services.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_env.h"
#include "oracle/oci_result.h"
#include "oracle/oci_session.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "settings/option_data.h"

namespace {

const WCHAR kCancelled[] = u"キャンセルしました\n";

// False with the reason in msg when the person keeps an open transaction.
bool MayLeaveConnection(CAppServices* app, WCHAR* msg)
{
    // The option is tested first, so with it off CanLogout is never called and the answer is yes
    // at once.
    if (g_option.CONFIRM_LOGOUT_IN_TRANSACTION != 0 && app->CanLogout() == 0) {
        // Bounded by kMsgBufSize, so every msg handed to login or logout must have room for that
        // many units.
        wfmt_snprintf(msg, kMsgBufSize, u"%s", kCancelled);
        return false;
    }
    return true;
}

// Without an application (the engine run headless) only the session and its names change.
void AdoptSession(oci_session* session, const WCHAR* user, const WCHAR* tns)
{
    // g_connected is derived from the pointer, so the two cannot disagree; logout passes null with
    // empty names and clears all four globals together.
    g_session = session;
    g_connected = session != nullptr ? 1 : 0;
    g_user = user;
    g_tns = tns;
}

} // namespace

int ConnectionLogin(const WCHAR* user, const WCHAR* password, const WCHAR* tns, int mode,
                    WCHAR* msg)
{
    CAppServices* app = GetAppServices();
    // Asked before the new login is attempted, so a refusal returns 1 with g_session untouched.
    if (app != nullptr && !MayLeaveConnection(app, msg))
        return 1;
    oci_session* session = nullptr;
    // The new session lands in a local first; a failed login returns before anything is adopted,
    // and the globals still describe the former connection.
    if (oci_login2(&session, user, password, tns, g_oci_trace_path.c_str(), mode, msg, nullptr) !=
        ORARC_OK)
        return 1;
    if (app != nullptr)
        app->SetConnection(session, user, tns, password, mode);
    else
        AdoptSession(session, user, tns);
    return 0;
}

int ConnectionLogout(WCHAR* msg)
{
    CAppServices* app = GetAppServices();
    if (app == nullptr) {
        // Without a session the call is skipped and the result is still 0, so a repeated headless
        // logout succeeds. The logout's own result is not looked at, and the globals are cleared
        // after it, since it needs g_session.
        if (g_session != nullptr)
            oci_ora_logout(g_session, msg);
        AdoptSession(nullptr, u"", u"");
        return 0;
    }
    if (!MayLeaveConnection(app, msg))
        return 1;
    app->Logout();
    return 0;
}

void ConnectionAfterDdl(bool refreshObjectList)
{
    CAppServices* app = GetAppServices();
    if (app == nullptr)
        return;
    app->AfterDdl(refreshObjectList);
}
