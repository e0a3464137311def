#include "lock_waits.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "conn.h"
#include "write_locks.h"

namespace ocilite {
namespace {

struct Waiter {
    std::string wanted;              // the file whose write lock it waits for
    std::vector<const void*> files;  // the files of its connection
    bool holds(const void* file) const
    {
        return std::find(files.begin(), files.end(), file) != files.end();
    }
};

struct Waits {
    std::mutex mutex;
    std::map<const Conn*, Waiter> by_session;
};

Waits& waits()
{
    static Waits w;
    return w;
}

// The engine's handles of the files c has open (its own schema's, the attached ones).
std::vector<const void*> open_files(Conn& c)
{
    std::vector<const void*> files;
    for (int i = 0; const char* name = sqlite3_db_name(c.db, i); ++i) {
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(c.db, name, SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
            file)
            files.push_back(file);
    }
    return files;
}

} // namespace

bool wait_closes_circle(Conn& c)
{
    const std::string& wanted = refused_write_lock();
    if (wanted.empty())
        return false;
    Waits& w = waits();
    std::lock_guard lock(w.mutex);
    Waiter& own = w.by_session[&c];
    if (own.wanted != wanted || own.files.empty()) {
        own.wanted = wanted;
        own.files = open_files(c);
    }
    c.lock_waiting = true;
    // From the holder of what c waits for to the holder of what that one waits for, and on:
    // back at c, the waits are a circle; a holder that waits for nothing ends the chain.
    const Waiter* at = &own;
    for (size_t step = 0; step < w.by_session.size(); ++step) {
        const void* holder = write_lock_holder(at->wanted);
        if (!holder)
            return false;
        if (step > 0 && own.holds(holder)) {
            w.by_session.erase(&c);
            c.lock_waiting = false;
            return true;
        }
        auto next = std::find_if(w.by_session.begin(), w.by_session.end(),
                                 [&](const auto& waiter) { return waiter.second.holds(holder); });
        // A session that holds what it waited for has its lock: it waits no more.
        if (next == w.by_session.end() || next->first == &c ||
            next->second.holds(write_lock_holder(next->second.wanted)))
            return false;
        at = &next->second;
    }
    return false;
}

void end_wait(Conn& c)
{
    if (!c.lock_waiting)
        return;
    forget_refused_write_lock();
    Waits& w = waits();
    std::lock_guard lock(w.mutex);
    w.by_session.erase(&c);
    c.lock_waiting = false;
}

} // namespace ocilite
