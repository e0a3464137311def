// Non-blocking execution: cancel through the flag and the Esc callback, pause and resume, idle
// polling and the poll sleeps. Waits are bounded conditions, never timing assertions.
#include "oci_fixture.h"

#include "oracle/oci_define.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_result.h"
#include "platform/base/key_state.h"
#include "support/u16.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <future>

namespace {

struct RunResult {
    int rc = -1;
    double cpu_seconds = 0;
    std::u16string text;
};

// Runs a query on its own thread, as the SQL worker does.
std::future<RunResult> run_async(oci_session* s, const char16_t* sql, const oci_cancel_flag* flag)
{
    return std::async(std::launch::async, [=] {
        RunResult r;
        WCHAR text[OCI_MSG_LEN] = {};
        timespec a{}, b{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        oci_cursor cursor;
        oci_init_cursor(&cursor);
        r.rc = oci_cre_sel_cursor(s, &cursor, sql, 1, 0, text);
        if (r.rc == ORARC_OK)
            r.rc = oci_exec_non_block_cursor(s, &cursor, text, flag, 1, 1);
        oci_close_cursor(s, &cursor, nullptr);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
        r.cpu_seconds = static_cast<double>(b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) / 1e9;
        r.text = text;
        return r;
    });
}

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

TEST_F(OciTest, PauseHoldsTheStatementAndResumeLetsItFinish)
{
    ASSERT_EQ(load(), ORARC_OK);
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    oci_cancel_flag flag{CANCEL_FLAG_PAUSE};
    auto run = run_async(session, u"select ocilite_sleep(0.2) from dual", &flag);
    EXPECT_EQ(run.wait_for(std::chrono::milliseconds(1500)), std::future_status::timeout);
    flag = CANCEL_FLAG_RUN;
    ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(run.get().rc, ORARC_OK);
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

TEST_F(OciTest, PollingLeavesTheProcessorIdle)
{
    ASSERT_EQ(load(), ORARC_OK);
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    oci_cancel_flag flag{CANCEL_FLAG_RUN};
    auto run = run_async(session, u"select ocilite_sleep(2) from dual", &flag);
    ASSERT_EQ(run.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    RunResult r = run.get();
    EXPECT_EQ(r.rc, ORARC_OK) << to_utf8(r.text);
    // Two seconds of polling cost a small part of one processor.
    EXPECT_LT(r.cpu_seconds, 0.5);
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
