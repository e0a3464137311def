// The secondary session against ocilite: login on first use and reuse, logout at every release
// with no idle time, idle logout after the limit, holders that overlap, a refused login, the UI
// thread's try that never waits, and the end at logout of the main connection.
#include "access_fixture.h"

#include "oracle/oci_exec.h"
#include "oracle/oci_sub_session.h"
#include "support/u16.h"
#include "support/wait_until.h"

#include <thread>

namespace {

// A tick so long that only the ticks a test gives count.
constexpr int kTestTicksOnly = 1000000;
// A short second, for the idle thread's own count.
constexpr int kTickMs = 5;
// An idle limit no test reaches.
constexpr int kLongIdle = 1000000;

// Each test builds its own secondary session through start, choosing the idle limit, password and
// tick length, and the fixture owns it from then on.
class SubSessionTest : public AccessTest {
protected:
    void TearDown() override
    {
        // The pointer is null when a test has already freed the session itself. Stop has to come
        // before free because it ends the idle thread that belongs to the object.
        if (sub) {
            oci_sub_session_stop(sub);
            oci_sub_session_free(sub);
        }
        AccessTest::TearDown();
    }
    // A failed ASSERT here returns from this helper alone, so the test body would still go on to
    // its next line.
    void start(int idle_limit, const char16_t* password = u"tiger", int tick_ms = kTestTicksOnly)
    {
        sub = oci_sub_session_create(u"SCOTT", password, u"TESTDB", nullptr, CONNECT_MODE_NORMAL,
                                     idle_limit, tick_ms);
        ASSERT_NE(sub, nullptr);
        ASSERT_EQ(g_sub_session, sub);
    }
    // The idle thread can change the state at any moment, so it is read under the lock. The mutex
    // is not recursive: a test that already holds it must not call this.
    int state()
    {
        std::lock_guard<std::mutex> guard(sub->lock);
        return sub->state;
    }
    std::u16string sub_query(const char16_t* sql) { return query_first(sub->session, sql); }

    oci_sub_session* sub = nullptr;
};

TEST_F(SubSessionTest, AcquireLogsInOnceAndReusesTheHeldSession)
{
    start(kLongIdle);
    ASSERT_EQ(oci_sub_session_login(sub), ORARC_OK) << to_utf8(sub->msg_buf.get());
    EXPECT_EQ(sub->reused, 0);
    oci_session* first = sub->session;
    EXPECT_EQ(sub_query(u"select user from dual"), u"SCOTT");
    // Two different SIDs prove that the secondary login did not simply hand back the main
    // connection.
    EXPECT_NE(sub_query(u"select sid from v$mystat where rownum = 1"),
              query_first(session, u"select sid from v$mystat where rownum = 1"))
        << "a session of its own";
    oci_sub_session_release(sub);
    // Idle states count upwards from SUB_SESSION_IDLE, one per tick, so "at least idle" holds
    // however many ticks have passed.
    EXPECT_GE(state(), SUB_SESSION_IDLE);

    ASSERT_EQ(oci_sub_session_login(sub), ORARC_OK);
    EXPECT_EQ(sub->reused, 1);
    EXPECT_EQ(sub->session, first);
    oci_sub_session_release(sub);
}

TEST_F(SubSessionTest, NoIdleTimeLogsOutAtEveryRelease)
{
    start(0);
    // The second round matters: a login that is again not reused shows that the first release
    // really closed the session.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(oci_sub_session_login(sub), ORARC_OK);
        EXPECT_EQ(sub->reused, 0);
        oci_sub_session_release(sub);
        EXPECT_EQ(state(), SUB_SESSION_NONE);
        EXPECT_EQ(sub->session, nullptr);
    }
}

TEST_F(SubSessionTest, IdleSessionIsLoggedOutAfterItsLimitAndKeptWhileUsed)
{
    // With a limit of 3, one tick passes before the session is taken again. Were that tick still
    // counted after the second release, the next two would make three and log out too early, which
    // the check for a session after them would catch.
    start(3);
    ASSERT_EQ(oci_sub_session_login(sub), ORARC_OK);
    oci_sub_session_release(sub);
    // Taken again while idle: the count starts over and the session is the same.
    EXPECT_EQ(oci_sub_session_tick(sub), ORARC_OK);
    EXPECT_EQ(state(), SUB_SESSION_IDLE + 1);
    ASSERT_EQ(oci_sub_session_login(sub), ORARC_OK);
    EXPECT_EQ(sub->reused, 1);
    EXPECT_EQ(state(), SUB_SESSION_IN_USE);
    oci_sub_session_tick(sub); // a held session counts nothing
    EXPECT_EQ(state(), SUB_SESSION_IN_USE);
    oci_sub_session_release(sub);
    oci_sub_session_tick(sub);
    oci_sub_session_tick(sub);
    EXPECT_NE(sub->session, nullptr) << "kept until the third tick";
    EXPECT_EQ(oci_sub_session_tick(sub), ORARC_OK);
    EXPECT_EQ(state(), SUB_SESSION_NONE);
    EXPECT_EQ(sub->session, nullptr);

    // The next acquire logs in again.
    ASSERT_EQ(oci_sub_session_login(sub), ORARC_OK);
    EXPECT_EQ(sub->reused, 0);
    oci_sub_session_release(sub);
}

TEST_F(SubSessionTest, IdleThreadCountsTheTicksItself)
{
    // One tick of 5 ms is the whole limit here, and the test calls no tick itself, so a logout can
    // come only from the thread.
    start(1, u"tiger", kTickMs);
    ASSERT_EQ(oci_sub_session_login(sub), ORARC_OK);
    oci_sub_session_release(sub);
    EXPECT_TRUE(WaitUntil([&] { return state() == SUB_SESSION_NONE; }));
    EXPECT_EQ(sub->session, nullptr);
}

TEST_F(SubSessionTest, FirstOfTwoHoldersReleasingKeepsTheOthersWork)
{
    start(kLongIdle);
    exec(u"create table work (n number)");
    // Two logins without a release between them stand for two holders, though both come from the
    // same thread.
    ASSERT_EQ(oci_sub_session_login(sub), ORARC_OK);
    ASSERT_EQ(oci_sub_session_login(sub), ORARC_OK);
    ASSERT_EQ(oci_exec_sql(sub->session, u"insert into work values (1)", msg), ORARC_OK)
        << to_utf8(msg);
    oci_sub_session_release(sub);
    EXPECT_EQ(state(), SUB_SESSION_IN_USE);
    // The row is uncommitted, but a session sees its own changes, so a count of 1 means that the
    // first release did not roll back.
    EXPECT_EQ(sub_query(u"select count(*) from work"), u"1") << "not rolled back under a holder";
    oci_sub_session_release(sub);
    EXPECT_GE(state(), SUB_SESSION_IDLE);
    // No one holds the session now. The query still works because the long idle limit keeps it
    // open after the rollback.
    EXPECT_EQ(sub_query(u"select count(*) from work"), u"0") << "the last release rolls back";
    oci_sub_session_release(sub);
    EXPECT_GE(state(), SUB_SESSION_IDLE) << "a release without a holder changes nothing";
    EXPECT_NE(sub->session, nullptr);
}

TEST_F(SubSessionTest, RefusedLoginLeavesNoSessionAndTheUiThreadNeverWaits)
{
    // Creating the object succeeds even with a wrong password, since the login is put off until
    // the first use.
    start(60, u"wrong");
    EXPECT_NE(oci_sub_session_login(sub), ORARC_OK);
    EXPECT_EQ(state(), SUB_SESSION_NONE);
    EXPECT_EQ(sub->session, nullptr);
    WCHAR text[OCI_MSG_LEN] = {};
    oci_sub_session_message(sub, text);
    EXPECT_NE(to_utf8(text).find("ORA-01017"), std::string::npos) << to_utf8(text);

    std::unique_lock<std::mutex> busy(sub->lock);
    int rc = -1;
    // The try runs on a second thread because a thread may not try to lock a std::mutex it already
    // owns. If the call waited for the lock, the join would hang, as this thread keeps holding it.
    std::thread ui([&] { rc = oci_sub_session_try_login(sub); });
    ui.join();
    EXPECT_EQ(rc, ORARC_BUSY);
}

TEST_F(SubSessionTest, StopLogsOutAHeldSessionAndEndsTheThread)
{
    // Unlike a limit of 0, a limit of -1 lets the session survive its release.
    start(-1);
    ASSERT_EQ(oci_sub_session_login(sub), ORARC_OK);
    oci_sub_session_release(sub);
    EXPECT_EQ(state(), SUB_SESSION_IDLE);
    oci_sub_session_stop(sub);
    EXPECT_FALSE(sub->thread.joinable());
    EXPECT_EQ(sub->session, nullptr);
    EXPECT_EQ(sub->thread_rc, ORARC_OK);
    oci_sub_session_free(sub);
    // Clearing the pointer keeps TearDown from stopping and freeing the same object again.
    sub = nullptr;
    EXPECT_EQ(g_sub_session, nullptr);
}

} // namespace
