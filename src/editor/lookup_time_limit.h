// The bound on a dictionary look-up made for completion or a parameter hint while the user
// types: for the scope of one LookupTimeLimit the session's query breaks off when Esc is held
// or the time runs out, and a look-up that breaks off counts as failed. UI thread only.
#pragma once

#include <chrono>

struct oci_session;

// How long one completion or hint may wait for the dictionary: about the time a popup may
// take to appear, so that typing is never held up for longer (500 ms).
extern std::chrono::milliseconds g_completionLookupBudget;

class LookupTimeLimit {
public:
    LookupTimeLimit(oci_session* session, std::chrono::milliseconds budget);
    ~LookupTimeLimit();
    LookupTimeLimit(const LookupTimeLimit&) = delete;
    LookupTimeLimit& operator=(const LookupTimeLimit&) = delete;

private:
    oci_session* m_session;
};
