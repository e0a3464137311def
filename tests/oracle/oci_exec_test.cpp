// Non-blocking execution: cancel through the flag and the Esc callback, pause and resume, and
// the poll loops' sleeps. Waits are bounded conditions; the poll sleeper stands in for the time a
// pause would take, so no test waits to see that nothing happens.
#include "oci_fixture.h"

#include "oracle/oci_define.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_result.h"
#include "platform/base/key_state.h"
#include "platform/base/poll_sleep.h"
#include "support/u16.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

struct RunResult {
    int rc = -1;
    std::u16string text;
};

// Runs a query on its own thread, as the SQL worker does.
std::future<RunResult> run_async(oci_session* s, const char16_t* sql, const oci_cancel_flag* flag)
{
    return std::async(std::launch::async, [=] {
        RunResult r;
        WCHAR text[OCI_MSG_LEN] = {};
        oci_cursor cursor;
        oci_init_cursor(&cursor);
        r.rc = oci_cre_sel_cursor(s, &cursor, sql, 1, 0, text);
        if (r.rc == ORARC_OK)
            r.rc = oci_exec_non_block_cursor(s, &cursor, text, flag, 1, 1);
        oci_close_cursor(s, &cursor, nullptr);
        r.text = text;
        return r;
    });
}

// The poll sleeper of these tests: records every sleep, sleeps a poll round for real (the
// statement runs meanwhile) and, instead of sleeping through a pause, ends it after three rounds
// by setting the flag to the state the test chose.
struct PollLog {
    std::vector<int> sleeps;
    oci_cancel_flag* flag = nullptr;
    int after_pause = CANCEL_FLAG_RUN;
};
PollLog g_poll;

void recording_sleep(std::chrono::milliseconds ms)
{
    g_poll.sleeps.push_back(static_cast<int>(ms.count()));
    if (ms.count() != OCI_PAUSE_SLEEP_MS) {
        std::this_thread::sleep_for(ms);
    } else if (std::count(g_poll.sleeps.begin(), g_poll.sleeps.end(), OCI_PAUSE_SLEEP_MS) == 3) {
        g_poll.flag->store(g_poll.after_pause);
    }
}

class RecordedPolls {
public:
    RecordedPolls(oci_cancel_flag* flag, int after_pause)
    {
        g_poll = PollLog{{}, flag, after_pause};
        poll_sleep_set(recording_sleep);
    }
    ~RecordedPolls() { poll_sleep_set(nullptr); }
};

} // namespace

TEST_F(OciTest, CancelFlagBreaksALongStatementUnderBothCallSets)
{
    for (const char* variant : {"", "no_oci8"}) {
        SCOPED_TRACE(variant);
        ASSERT_EQ(load(variant), ORARC_OK);
        session = login(u"", u"");
        ASSERT_NE(session, nullptr) << to_utf8(msg);
        oci_cancel_flag flag{CANCEL_FLAG_RUN};
        auto run = run_async(session, u"select ocilite_sleep(30) from dual", &flag);
        flag = CANCEL_FLAG_CANCEL;
        // Far below the statement's 30 s: only a cancel ends it in time.
        ASSERT_EQ(run.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        RunResult r = run.get();
        EXPECT_EQ(r.rc, ORARC_CANCELLED) << to_utf8(r.text);
        EXPECT_EQ(to_utf8(r.text), "キャンセルしました\n");
        EXPECT_EQ(query_first(session, u"select 1 from dual"), u"1");
        oci_ora_logout(session, msg);
        session = nullptr;
        oci_free_library();
    }
}

TEST_F(OciTest, PauseHoldsTheStatementUntilResumedOrCancelled)
{
    ASSERT_EQ(load(), ORARC_OK);
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    struct Case {
        int after_pause;
        const char16_t* sql;
        int rc;
    };
    // A resumed statement ends normally; a cancelled one is broken off, so it must run long.
    // Both outlast the moment in which the server answers a short statement at once.
    const Case kCases[] = {
        {CANCEL_FLAG_RUN, u"select ocilite_sleep(0.1) from dual", ORARC_OK},
        {CANCEL_FLAG_CANCEL, u"select ocilite_sleep(30) from dual", ORARC_CANCELLED}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.after_pause);
        RunResult r;
        // A machine under load may keep the caller away longer than the short statement runs;
        // then the server answered before the first poll, nothing was paused, and it runs again.
        for (int attempt = 0; attempt < 5 && (attempt == 0 || g_poll.sleeps.empty()); ++attempt) {
            oci_cancel_flag flag{CANCEL_FLAG_PAUSE};
            RecordedPolls polls(&flag, c.after_pause);
            auto run = run_async(session, c.sql, &flag);
            ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready);
            r = run.get();
        }
        EXPECT_EQ(r.rc, c.rc) << to_utf8(r.text);
        // The worker polled nothing while paused: its first sleeps are the pause's.
        ASSERT_GE(g_poll.sleeps.size(), 3u);
        EXPECT_EQ(std::vector<int>(g_poll.sleeps.begin(), g_poll.sleeps.begin() + 3),
                  std::vector<int>(3, OCI_PAUSE_SLEEP_MS));
    }
}

TEST_F(OciTest, HeldEscBreaksThroughTheSessionCallback)
{
    ASSERT_EQ(load(), ORARC_OK);
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    session->cancel_cb = oci_esc_key_pressed;
    session->cancel_arg = 0;
    EXPECT_EQ(oci_esc_key_pressed(0), 0);
    key_state_set(VK_ESCAPE, true);
    EXPECT_EQ(oci_esc_key_pressed(0), 1);
    auto run = run_async(session, u"select ocilite_sleep(30) from dual", nullptr);
    ASSERT_EQ(run.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(run.get().rc, ORARC_CANCELLED);
}

TEST_F(OciTest, PollingSleepsBetweenLooksAndLongerEachTime)
{
    ASSERT_EQ(load(), ORARC_OK);
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    oci_cancel_flag flag{CANCEL_FLAG_RUN};
    RecordedPolls polls(&flag, CANCEL_FLAG_RUN);
    auto run = run_async(session, u"select ocilite_sleep(0.3) from dual", &flag);
    ASSERT_EQ(run.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    RunResult r = run.get();
    EXPECT_EQ(r.rc, ORARC_OK) << to_utf8(r.text);
    // Each look at a busy statement is followed by a sleep: the execute's loop and then the
    // fetch's each start short and grow. The execute may be answered at once, leaving all the
    // waiting to the fetch.
    ASSERT_GE(g_poll.sleeps.size(), 2u);
    EXPECT_TRUE(g_poll.sleeps[0] == OCI_EXEC_FIRST_SLEEP_MS ||
                g_poll.sleeps[0] == OCI_FETCH_FIRST_SLEEP_MS)
        << g_poll.sleeps[0];
    for (size_t i = 1; i < g_poll.sleeps.size(); ++i)
        EXPECT_TRUE(g_poll.sleeps[i] == oci_next_poll_sleep(g_poll.sleeps[i - 1]) ||
                    g_poll.sleeps[i] == OCI_FETCH_FIRST_SLEEP_MS)
            << i << ": " << g_poll.sleeps[i];
}

TEST(OciPoll, SleepsGrowByTenMillisecondsUpToTheLimit)
{
    int ms = OCI_EXEC_FIRST_SLEEP_MS;
    std::vector<int> seen;
    for (int i = 0; i < 55; ++i) {
        seen.push_back(ms);
        ms = oci_next_poll_sleep(ms);
    }
    EXPECT_EQ(seen[0], 5);
    EXPECT_EQ(seen[1], 15);
    EXPECT_EQ(seen[49], 495);
    EXPECT_EQ(seen[50], 505);
    EXPECT_EQ(seen[54], 505);
    ms = OCI_FETCH_FIRST_SLEEP_MS;
    for (int i = 0; i < 60; ++i)
        ms = oci_next_poll_sleep(ms);
    EXPECT_EQ(ms, 500);
}
