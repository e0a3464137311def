#include "lock_waits.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "conn.h"
#include "wait_registry.h"
#include "write_locks.h"

namespace ocilite {
namespace {

struct Waiter {
    std::string wanted;             // the file whose write lock it waits for
    std::vector<const void*> files; // the files of its connection
    bool published = false;         // told to other processes (wait_registry.h)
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
        if (sqlite3_file_control(c.db, name, SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file)
            files.push_back(file);
    }
    return files;
}

// c's name in the registry, which no other session of the process shares while c lives.
std::string registry_name(const Conn& c)
{
    char name[32];
    std::snprintf(name, sizeof name, "%p", static_cast<const void*>(&c));
    return name;
}

bool holds(const PublishedWait& w, const std::string& path)
{
    return std::find(w.held.begin(), w.held.end(), path) != w.held.end();
}

// From what own waits for to the waiter that holds it, to what that one waits for, and on:
// back at a file own holds, the waits are a circle; a file that no waiter holds ends the chain.
bool closes_circle(const PublishedWait& own, const std::vector<PublishedWait>& others)
{
    const std::string* at = &own.wanted;
    for (size_t step = 0; step < others.size(); ++step) {
        auto next = std::find_if(others.begin(), others.end(),
                                 [&](const PublishedWait& w) { return holds(w, *at); });
        if (next == others.end())
            return false;
        at = &next->wanted;
        if (holds(own, *at))
            return true;
    }
    return false;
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
    const bool changed = own.wanted != wanted || own.files.empty();
    if (changed) {
        own.wanted = wanted;
        own.files = open_files(c);
    }
    c.lock_waiting = true;
    // The waits of this process and of the others are read and this one's told under one lock
    // of the registry, so that of two processes closing a circle at once only the later one's
    // wait finds it.
    WaitRegistry registry(c.database->folder());
    const PublishedWait mine{own.wanted, write_locks_held(own.files)};
    if (changed || !own.published) {
        registry.publish(registry_name(c), mine);
        own.published = true;
    }
    std::vector<PublishedWait> others = registry.other_processes();
    for (const auto& [session, waiter] : w.by_session) {
        if (session == &c)
            continue;
        PublishedWait other{waiter.wanted, write_locks_held(waiter.files)};
        // A session that holds what it waited for has its lock: it waits no more.
        if (!holds(other, other.wanted))
            others.push_back(std::move(other));
    }
    if (!closes_circle(mine, others))
        return false;
    registry.withdraw(registry_name(c));
    w.by_session.erase(&c);
    c.lock_waiting = false;
    return true;
}

void end_wait(Conn& c)
{
    if (!c.lock_waiting)
        return;
    forget_refused_write_lock();
    Waits& w = waits();
    std::lock_guard lock(w.mutex);
    if (auto it = w.by_session.find(&c); it != w.by_session.end()) {
        if (it->second.published)
            WaitRegistry(c.database->folder()).withdraw(registry_name(c));
        w.by_session.erase(it);
    }
    c.lock_waiting = false;
}

} // namespace ocilite
