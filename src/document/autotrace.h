// What autotrace adds after a statement that succeeded: its execution plan and the session
// statistics it cost, both read through the secondary session between statements (never while
// the cancel dialog polls it). Runs on the execution worker; output goes through the link.
#pragma once

#include "document/exec_worker_link.h"
#include "oracle/session_stats.h"

// The plan header, then the plan lines of p (the statement from its first token) and an empty
// line, or "Error" and the reason the plan could not be made.
void PrintAutotracePlan(ExecWorkerLink* link, const WCHAR* p);
// The statistics header, one line per counter difference, the rows processed, an empty line.
void PrintStatistics(ExecWorkerLink* link, const SessionStats* before, const SessionStats* after,
                     long long rows);
