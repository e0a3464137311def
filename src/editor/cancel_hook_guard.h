// CancelHookGuard: while completion asks the dictionary on the main session, the session's
// cancel callback answers "stop" when Esc is held down or when the lookup has kept the editor
// waiting longer than g_completion_wait_ms. Guards nest: the outermost one sets the callback and
// the time limit for all the lookups of one completion, and removes the callback again.
// UI thread only.
#pragma once

struct oci_session;

// How long one completion may wait for the dictionary before its queries are cancelled.
extern int g_completion_wait_ms;

class CancelHookGuard {
public:
    explicit CancelHookGuard(oci_session* session);
    ~CancelHookGuard();
    CancelHookGuard(const CancelHookGuard&) = delete;
    CancelHookGuard& operator=(const CancelHookGuard&) = delete;

    // TRUE once the callback asked a query of the current completion to stop.
    static bool Cancelled();

private:
    oci_session* m_session;
};
