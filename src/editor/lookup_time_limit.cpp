// The session's cancel callback for completion look-ups: Esc, or the end of the time allowed.
#include "editor/lookup_time_limit.h"

#include "oracle/oci_exec.h"
#include "oracle/oci_session.h"

#include <atomic>

// Stops a session's query on Esc or at a deadline: the constructor sets the deadline and the
// callback, the query polls it, and the destructor removes it.
std::chrono::milliseconds g_completionLookupBudget{500};

namespace {

using Clock = std::chrono::steady_clock;

// Kept at file level because the callback receives only an int and could not reach the guard.
std::atomic<Clock::rep> g_lookupDeadline{0};

int LookupCancelled(int arg)
{
    if (oci_esc_key_pressed(arg) != 0)
        return 1;
    return Clock::now().time_since_epoch().count() >= g_lookupDeadline.load() ? 1 : 0;
}

} // namespace

LookupTimeLimit::LookupTimeLimit(oci_session* session, std::chrono::milliseconds budget)
    : m_session(session)
{
    g_lookupDeadline = (Clock::now() + budget).time_since_epoch().count();
    m_session->cancel_cb = LookupCancelled;
    m_session->cancel_arg = 0;
}

LookupTimeLimit::~LookupTimeLimit()
{
    m_session->cancel_cb = nullptr;
    m_session->cancel_arg = 0;
}
