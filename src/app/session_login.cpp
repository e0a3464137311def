// The main session's login and logout for scripts.
#include "app/session_login.h"

#include "app/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_result.h"
#include "oracle/oci_session.h"

// Swaps the main session: a login first logs the old one out, and the globals for session, flag,
// user and TNS name are filled only after oci_login2 succeeds.
int LogoutMainSession(WCHAR* msg)
{
    if (g_session != nullptr)
        oci_ora_logout(g_session, msg);
    g_session = nullptr;
    g_connected = 0;
    g_user = u"";
    g_tns = u"";
    return 0;
}

int LoginMainSession(const WCHAR* user, const WCHAR* password, const WCHAR* tns, int mode,
                     WCHAR* msg)
{
    LogoutMainSession(msg);
    // Held locally until then, so a failed login leaves the globals as the logout cleared them.
    oci_session* session = nullptr;
    if (oci_login2(&session, user, password, tns, nullptr, mode, msg, nullptr) != ORARC_OK)
        return 1;
    g_session = session;
    g_connected = 1;
    g_user = user;
    g_tns = tns;
    return 0;
}
