// The login of "-USER=" at start-up runs on a thread of its own while the UI thread makes the
// main frame, so that the window is not held back by both one after the other; its outcome is
// taken up at the point of the start-up where the login always was. UI thread, except the
// login itself.
#pragma once

#include "oracle/oci_result.h"
#include "platform/base/cstring.h"

#include <thread>

struct oci_session;

class StartupLogin {
public:
    StartupLogin() = default;
    ~StartupLogin();
    StartupLogin(const StartupLogin&) = delete;
    StartupLogin& operator=(const StartupLogin&) = delete;

    // Splits the "-USER=" value (the password also from the environment) and starts the login
    // when a client library is loaded.
    void Start(const WCHAR* value);
    // Waits for the login started; its code, with the session in *session, the client's message
    // in msg (OCI_MSG_LEN units at least) and the warning flag in *warning. ORARC_NOT_LOADED
    // when no login was started.
    int Finish(oci_session** session, WCHAR* msg, int* warning);

    CString m_user;
    CString m_password;
    CString m_tns;

private:
    void Run();

    std::thread m_thread;
    bool m_started = false;
    int m_rc = ORARC_NOT_LOADED;
    int m_warning = 0;
    oci_session* m_session = nullptr;
    WCHAR m_msg[OCI_MSG_LEN] = {};
};
