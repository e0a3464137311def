// The start-up login on its own thread.
#include "app/startup_login.h"

#include "app/command_line_password.h"
#include "oracle/oci_env.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_session.h"

#include <algorithm>
#include <system_error>

// Start splits the connect value and has Run log in on m_thread; Finish joins the thread and hands
// the session over. m_started stays true until Finish has taken the result, so the destructor
// waits for a login nobody collected and logs it out. Until that join, Run may be using the
// members, so they must not be changed.
StartupLogin::~StartupLogin()
{
    oci_session* unused = nullptr;
    int warning = 0;
    WCHAR msg[OCI_MSG_LEN] = {};
    if (m_started && Finish(&unused, msg, &warning) == ORARC_OK)
        oci_ora_logout(unused, nullptr);
}

void StartupLogin::Start(const WCHAR* value)
{
    WCHAR user[OCI_CONNECT_BUF_SIZE] = {};
    WCHAR password[OCI_CONNECT_BUF_SIZE] = {};
    WCHAR tns[OCI_CONNECT_BUF_SIZE] = {};
    oci_parse_connect_str(value, user, password, tns);
    m_user = user;
    m_tns = tns;
    m_password = password;
    std::fill(std::begin(password), std::end(password), u'\0');
    if (m_password.IsEmpty() && user[0] != 0)
        m_password = TakePasswordFromEnvironment();
    if (g_oci_module == nullptr)
        return;
    m_started = true;
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // Without a thread the login runs here and blocks Start; Finish then has nothing to join.
        Run();
    }
}

void StartupLogin::Run()
{
    m_rc = oci_login2(&m_session, m_user, m_password, m_tns, g_oci_trace_path.c_str(),
                      CONNECT_MODE_NORMAL, m_msg, &m_warning);
}

int StartupLogin::Finish(oci_session** session, WCHAR* msg, int* warning)
{
    if (m_thread.joinable())
        m_thread.join();
    if (!m_started)
        return ORARC_NOT_LOADED;
    // A second Finish, the destructor's included, now gets ORARC_NOT_LOADED instead of the same
    // session.
    m_started = false;
    *session = m_session;
    m_session = nullptr;
    *warning = m_warning;
    std::copy(std::begin(m_msg), std::end(m_msg), msg);
    return m_rc;
}
