// CancelHookGuard: while completion asks the dictionary on the main session, the session's
// cancel callback answers "stop" when Esc is held down or when the lookup has kept the editor
// waiting longer than g_completion_wait_ms. A schema's object list, sorted whole before its first
// row comes (tens of thousands of objects), is waited for up to kWholeListWaits times that limit
// in all, so that it shows rather than being dropped. Guards nest: the outermost one sets the
// callback and the time limit for all the lookups of one completion, and removes the callback
// again. UI thread only.
#pragma once

#include <chrono>

struct oci_session;

// How long one completion may wait for the dictionary before its queries are cancelled.
extern int g_completion_wait_ms;
// How many times g_completion_wait_ms a completion waits in all for a schema's object list.
inline constexpr int kWholeListWaits = 10;

// The clock the time limit reads; tests set their own.
using CompletionClock = std::chrono::steady_clock::time_point (*)();
extern CompletionClock g_completion_clock;

class CancelHookGuard {
public:
    explicit CancelHookGuard(oci_session* session);
    ~CancelHookGuard();
    CancelHookGuard(const CancelHookGuard&) = delete;
    CancelHookGuard& operator=(const CancelHookGuard&) = delete;

    // TRUE once the callback asked a query of the current completion to stop.
    static bool Cancelled();
    // The current completion goes on to a schema's object list: it waits for it up to the
    // whole-list limit, counted from the completion's start.
    static void WaitForWholeList();

private:
    oci_session* m_session;
};
