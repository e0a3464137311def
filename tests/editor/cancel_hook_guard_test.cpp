// Completion's time limit on a clock of the test's own: a lookup is stopped at the limit, and
// one that goes on to a schema's object list at the whole-list limit, both counted from the
// completion's start.
#include "editor/cancel_hook_guard.h"

#include "oracle/oci_session.h"

#include <gtest/gtest.h>

namespace {

using TimePoint = std::chrono::steady_clock::time_point;
using std::chrono::milliseconds;

TimePoint g_now;

TimePoint TestNow()
{
    return g_now;
}

class CancelHookGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_completion_clock = TestNow;
        g_completion_wait_ms = kWaitMs;
    }
    void TearDown() override
    {
        g_completion_clock = m_savedClock;
        g_completion_wait_ms = m_savedWait;
    }
    // Whether the callback asks to stop at ms after the guard began.
    static bool StopsAt(oci_session& session, int ms)
    {
        g_now = TimePoint{} + milliseconds(ms);
        return session.cancel_cb(session.cancel_arg) != 0;
    }

    static constexpr int kWaitMs = 500;
    CompletionClock m_savedClock = g_completion_clock;
    int m_savedWait = g_completion_wait_ms;
};

TEST_F(CancelHookGuardTest, ASchemasObjectListIsWaitedForUpToTheWholeListLimit)
{
    struct Case {
        const char* what;
        int whole_list_at; // ms after the start; -1: never
        int asked_at;
        bool stops;
    };
    constexpr int kWhole = kWaitMs * kWholeListWaits;
    const Case cases[] = {
        {"a lookup, just inside the limit", -1, kWaitMs - 1, false},
        {"a lookup, at the limit", -1, kWaitMs, true},
        {"an object list, past the limit", 300, kWhole - 1, false},
        {"an object list, at the whole-list limit", 300, kWhole, true},
    };
    for (const Case& c : cases) {
        oci_session session{};
        g_now = TimePoint{};
        CancelHookGuard guard(&session);
        ASSERT_NE(session.cancel_cb, nullptr);
        if (c.whole_list_at >= 0) {
            EXPECT_FALSE(StopsAt(session, c.whole_list_at)) << c.what;
            CancelHookGuard::WaitForWholeList();
        }
        EXPECT_EQ(StopsAt(session, c.asked_at), c.stops) << c.what;
        EXPECT_EQ(CancelHookGuard::Cancelled(), c.stops) << c.what;
    }
}

TEST_F(CancelHookGuardTest, AStoppedLookupStaysStoppedWhenItGoesOnToTheObjectList)
{
    oci_session session{};
    g_now = TimePoint{};
    CancelHookGuard guard(&session);
    EXPECT_TRUE(StopsAt(session, kWaitMs));
    CancelHookGuard::WaitForWholeList();
    EXPECT_TRUE(StopsAt(session, kWaitMs + 1));
}

} // namespace
