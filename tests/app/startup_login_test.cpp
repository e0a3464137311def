// The "-USER=" login at start-up, on its thread: the password comes from the environment only
// for a named user without one, and a login started but never taken up is logged out.
#include "app/command_line_password.h"
#include "app/startup_login.h"
#include "oracle/main_session.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_select.h"
#include "support/scott_session.h"
#include "support/u16.h"

#include <cstdlib>

namespace {

class StartupLoginTest : public ScottSessionTest {
protected:
    // Logs the session out while the library is still loaded, and clears the shared pointer before
    // the library goes.
    void TearDown() override
    {
        oci_ora_logout(g_session, nullptr);
        g_session = nullptr;
        oci_free_library();
    }
    // The count includes the asking session itself, so tests compare it with an earlier count, not
    // with a fixed number. A failed query is reported by EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    static int SessionCount()
    {
        int count = -1;
        WCHAR msg[OCI_MSG_LEN] = {};
        EXPECT_EQ(oci_select_int(g_session, u"select count(*) from v$session", &count, msg, u""),
                  ORARC_OK)
            << to_utf8(msg);
        return count;
    }
};

TEST_F(StartupLoginTest, ThePasswordVariableIsTakenOnlyForANamedUserWithoutOne)
{
    struct Case {
        const char16_t* value;
        const char* user;
        bool takes_variable;
        bool logs_in;
    } const cases[] = {
        {u"SCOTT@TESTDB", "SCOTT", true, true},
        {u"SCOTT/tiger@TESTDB", "SCOTT", false, true},
        // The operating-system login needs no password and must leave the variable alone.
        {u"/@TESTDB", "", false, false},
    };
    for (const Case& c : cases) {
        // Set again for each case, since a login that takes the password also removes the
        // variable.
        setenv(kPasswordVariable, "tiger", 1);
        StartupLogin login;
        login.Start(c.value);
        EXPECT_EQ(to_utf8(login.m_user.GetString()), c.user) << to_utf8(c.value);
        // Checked before Finish: the variable must already be gone when Start returns.
        EXPECT_EQ(std::getenv(kPasswordVariable) == nullptr, c.takes_variable) << to_utf8(c.value);
        oci_session* session = nullptr;
        WCHAR msg[OCI_MSG_LEN] = {};
        int warning = 0;
        const int rc = login.Finish(&session, msg, &warning);
        EXPECT_EQ(rc == ORARC_OK, c.logs_in) << to_utf8(c.value) << ": " << to_utf8(msg);
        // Only a successful login hands over a session to log out.
        if (rc == ORARC_OK)
            oci_ora_logout(session, msg);
    }
    // The last two cases leave the variable set, and later tests in this process would see it.
    unsetenv(kPasswordVariable);
}

TEST_F(StartupLoginTest, ALoginStartedButNotTakenUpIsLoggedOut)
{
    // The first block proves that such a login raises the count by one; without it, the final
    // comparison could pass for a login that never happened.
    const int before = SessionCount();
    {
        StartupLogin login;
        login.Start(u"SCOTT/tiger@TESTDB");
        oci_session* session = nullptr;
        WCHAR msg[OCI_MSG_LEN] = {};
        int warning = 0;
        ASSERT_EQ(login.Finish(&session, msg, &warning), ORARC_OK) << to_utf8(msg);
        EXPECT_EQ(SessionCount(), before + 1);
        oci_ora_logout(session, msg);
    }
    EXPECT_EQ(SessionCount(), before);
    {
        // Finish is not called, so the destructor at the closing brace has to have the login ended
        // before the count below is taken.
        StartupLogin abandoned;
        abandoned.Start(u"SCOTT/tiger@TESTDB");
    }
    EXPECT_EQ(SessionCount(), before);
}

} // namespace
