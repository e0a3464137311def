// Autotrace statistics: ten session statistics of the main session read before and after a
// statement through the secondary session (so that reading them does not count), and the
// report of their differences. The SQL worker calls these; g_session_sid is written by the
// post-login steps on the UI thread while no worker runs.
#pragma once

#include "oracle/oci_dataset.h"
#include "platform/base/win_types.h"

inline constexpr int SESSION_STAT_COUNT = 10;

// 64-bit: redo size and bytes sent pass 2^31 in a long session.
struct SessionStats {
    long long values[SESSION_STAT_COUNT];
};

// The v$statname names of SessionStats::values, in order.
extern const WCHAR* const kSessionStatNames[SESSION_STAT_COUNT];

// The main session's SID, -1 when unknown.
extern int g_session_sid;

// The SID of g_session: -1 unless exactly one row answers.
int GetSessionSid();
// All counters 0, then filled from the secondary session; a layer code.
int ReadSessionStats(SessionStats* stats);
// The value (second column) of the first row whose first column is name; 0 when none.
long long lookup_stat_value(const oci_dataset* ds, const WCHAR* name);
// Eleven lines "%-40s %10lld\n": each difference, then "rows processed". out is emptied first
// and holds at least SESSION_STATS_REPORT_UNITS units (a 64-bit figure may pass ten digits).
void PrintSessionStatsDelta(const SessionStats* before, const SessionStats* after, long long rows,
                            WCHAR* out);
inline constexpr int SESSION_STATS_REPORT_UNITS = 11 * 62 + 1;
