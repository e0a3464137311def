// The sessions of this process and their statistics, as the V$ views show them: a registry of
// live sessions (SID, AUDSID, user, logon time, the statement running and since when) and the
// counters the engine keeps per session (calls, statements, rows, sorts, scans, pages, bytes).
// Threads: counters are atomics; the registry has its own lock; any thread may read.
#pragma once
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#include "conn.h"

namespace ocilite {

enum Stat {
    kRecursiveCalls,
    kDbBlockGets,
    kConsistentGets,
    kPhysicalReads,
    kRedoSize,
    kBytesSent,
    kBytesReceived,
    kRoundTrips,
    kSortsMemory,
    kSortsDisk,
    kSortRows,
    kUserCalls,
    kExecuteCount,
    kParseCount,
    kTableScans,
    kTableScanRows,
    kUserCommits,
    kUserRollbacks,
    kStatCount
};

struct SessionStats {
    long long sid = 0;
    long long audsid = 0;
    std::string username, schema, logon_time;
    std::atomic<long long> values[kStatCount] = {};
    std::atomic<long long> steps{0}; // engine steps of the running statement
    std::mutex running_mutex;        // guards the fields below
    std::string running_sql;
    std::string running_target;
    std::chrono::steady_clock::time_point running_since{};
    std::time_t running_start = 0; // shown only by V$SESSION_LONGOPS: formatted when read
    bool running = false;
    void add(Stat s, long long n = 1) { values[s].fetch_add(n, std::memory_order_relaxed); }
};

// Registers the session (gives it a SID) and its V$ functions; the registry forgets it when its
// statistics are released.
void register_session(Conn& c);
// Marks the start and end of a statement's work on the engine (for V$SESSION_LONGOPS), and
// adds its engine counters to the session's statistics at the end.
void statement_started(Conn& c, const std::string& sql, const std::string& target);
void statement_finished(Conn& c, sqlite3_stmt* st);
// A fetch continues the statement's work: the session is active while it runs.
void fetch_started(Conn& c);
void fetch_finished(Conn& c, sqlite3_stmt* st);

} // namespace ocilite
