// The cancel callback of completion's dictionary lookups: Esc or the time limit.
#include "editor/cancel_hook_guard.h"

#include "oracle/oci_exec.h"
#include "oracle/oci_session.h"

// Lets a running dictionary query ask whether it should stop, through a callback that the
// outermost guard puts on the session. The guards share one depth count, one pair of deadlines and
// one cancelled flag, so nested lookups use up the same time. WaitForWholeList moves the deadline
// only while a guard is alive.
int g_completion_wait_ms = 500;
CompletionClock g_completion_clock = &std::chrono::steady_clock::now;

namespace {

using TimePoint = std::chrono::steady_clock::time_point;

int g_guardDepth = 0;
TimePoint g_deadline;
TimePoint g_wholeDeadline;
bool g_cancelled = false;

int CompletionCancelWanted(int)
{
    if (oci_esc_key_pressed(0) || g_completion_clock() >= g_deadline)
        g_cancelled = true;
    // The flag stays set until the next outermost guard, so later queries stop too, even after Esc
    // is released.
    return g_cancelled ? 1 : 0;
}

} // namespace

CancelHookGuard::CancelHookGuard(oci_session* session) : m_session(session)
{
    if (g_guardDepth++ > 0)
        return;
    const TimePoint start = g_completion_clock();
    g_deadline = start + std::chrono::milliseconds(g_completion_wait_ms);
    // With the defaults, 500 ms times 10 gives 5 seconds from the same start.
    g_wholeDeadline = start + std::chrono::milliseconds(g_completion_wait_ms) * kWholeListWaits;
    g_cancelled = false;
    if (m_session != nullptr) {
        m_session->cancel_cb = CompletionCancelWanted;
        m_session->cancel_arg = 0;
    }
}

CancelHookGuard::~CancelHookGuard()
{
    if (--g_guardDepth > 0 || m_session == nullptr)
        return;
    m_session->cancel_cb = nullptr;
    m_session->cancel_arg = 0;
}

bool CancelHookGuard::Cancelled()
{
    return g_cancelled;
}

void CancelHookGuard::WaitForWholeList()
{
    if (g_guardDepth > 0)
        g_deadline = g_wholeDeadline;
}
