// The connection's own state: what Conn (conn.h) does by itself, and the calls through which
// every folder reaches the session's work with the engine (registered_calls.h).
#include "conn.h"

#include <chrono>

#include "registered_calls.h"

namespace ocilite {

bool Conn::reach_schema(const std::string& name)
{
    return g_registered_calls.reach_schema(*this, name);
}

int Conn::step(sqlite3_stmt* st)
{
    return g_registered_calls.step(*this, st);
}

bool Conn::exec(const char* sql, ErrorRecord& err)
{
    return g_registered_calls.exec(*this, sql, err);
}

bool Conn::commit(ErrorRecord& err)
{
    return g_registered_calls.commit(*this, err);
}

bool Conn::rollback(ErrorRecord& err)
{
    return g_registered_calls.rollback(*this, err);
}

sqlite3* catalog_connection(Conn& c, ErrorRecord& err)
{
    return g_registered_calls.catalog_connection(c, err);
}

ErrorRecord sqlite_error(sqlite3* db, int rc, Writing writing)
{
    return g_registered_calls.sqlite_error(db, rc, writing);
}

std::string owner_database(Conn& c, const std::string& owner)
{
    // The session's own file is open as main, not under the schema's name, so it must not go
    // through reach_schema.
    if (owner.empty() || owner == c.schema)
        return "main";
    // The result is not looked at: the name is returned whether or not the file could be attached.
    c.reach_schema(owner);
    return owner;
}

bool Conn::begin_if_needed(ErrorRecord& err)
{
    // SQLite refuses a BEGIN inside a transaction, so an open one answers true at once and leaves
    // err untouched.
    return in_transaction() || exec("BEGIN", err);
}

void Conn::forget(const void* owner)
{
    std::unique_lock lock(state_mutex);
    for (auto it = jobs.begin(); it != jobs.end(); ++it) {
        if ((*it)->owner != owner)
            continue;
        Job* j = it->get();
        // A job still queued is marked done here, so the wait below returns at once; for a running
        // one the wait releases state_mutex, which lets the worker finish it.
        if (!j->done) {
            // Not started yet: take it off the queue; running: let it end.
            for (auto q = queue.begin(); q != queue.end(); ++q)
                if (*q == j) {
                    queue.erase(q);
                    // Keeps the count that the worker reads without the lock in step with the
                    // queue.
                    queued.store(queue.size(), std::memory_order_release);
                    --busy;
                    j->done = true;
                    j->finished.store(true, std::memory_order_release);
                    break;
                }
            state_cv.wait(lock, [j] { return j->done; });
        }
        // The queue holds bare pointers into jobs, so a job is dropped only after it has left the
        // queue.
        jobs.erase(it);
        return;
    }
}

bool Conn::sleep_interruptible(double seconds)
{
    // The steady clock keeps the length of the sleep free of changes to the system time; 0.25
    // seconds becomes 250000 microseconds.
    auto until = std::chrono::steady_clock::now() +
                 std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
    std::unique_lock lock(state_mutex);
    // wait_until answers the predicate's last value, so a break or a stopping connection gives
    // false and a full sleep true. A break requested beforehand ends it at once.
    return !state_cv.wait_until(lock, until, [this] { return break_requested.load() || stopping; });
}

bool numeric_characters(std::string_view value, char& decimal_mark, char& group_mark)
{
    // Two different single-byte characters, neither a digit nor a sign nor < >.
    if (value.size() != 2 || value[0] == value[1])
        return false;
    // The size check alone would let one two-byte UTF-8 character through as two marks; the 0x80
    // test refuses it.
    for (char ch : value)
        if ((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '<' || ch == '>' ||
            static_cast<unsigned char>(ch) >= 0x80)
            return false;
    // Written only after every check, so a refused value leaves the caller's marks as they were.
    // The value ",." makes the comma the decimal mark and the dot the group separator.
    decimal_mark = value[0];
    group_mark = value[1];
    return true;
}

} // namespace ocilite
