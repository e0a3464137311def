/*
 * Records, from the engine's shared-memory lock calls, which open file holds the write lock of
 * each WAL path, and per thread the path last refused. The holders sit in one map for the process
 * behind a mutex; the refusal is thread_local and needs none. A write lock taken clears the
 * thread's refusal, and an unlock or a close removes the holder.
 */
#include "write_locks.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace ocilite {
namespace {

// The engine's write lock of a WAL file is the first of its shared-memory locks.
constexpr int kWriteLockSlot = 0;

struct Holders {
    std::mutex mutex;
    std::map<std::string, const void*> by_path;
};

Holders& holders()
{
    static Holders h;
    return h;
}

thread_local std::string t_refused;

} // namespace

void note_shm_lock(const void* file, const char* path, int offset, int flags, int rc)
{
    if (!path || offset != kWriteLockSlot || !(flags & SQLITE_SHM_EXCLUSIVE))
        return;
    if ((flags & SQLITE_SHM_LOCK) && rc == SQLITE_BUSY) {
        t_refused = path;
        return;
    }
    Holders& h = holders();
    if ((flags & SQLITE_SHM_LOCK) && rc == SQLITE_OK) {
        t_refused.clear();
        std::lock_guard lock(h.mutex);
        h.by_path[path] = file;
    } else if (flags & SQLITE_SHM_UNLOCK) {
        std::lock_guard lock(h.mutex);
        auto it = h.by_path.find(path);
        // Only the recorded holder may remove the entry: an unlock through another handle of the
        // same path leaves it.
        if (it != h.by_path.end() && it->second == file)
            h.by_path.erase(it);
    }
}

void note_file_closed(const void* file)
{
    Holders& h = holders();
    std::lock_guard lock(h.mutex);
    std::erase_if(h.by_path, [file](const auto& held) { return held.second == file; });
}

const std::string& refused_write_lock()
{
    return t_refused;
}

void forget_refused_write_lock()
{
    t_refused.clear();
}

std::vector<std::string> write_locks_held(const std::vector<const void*>& files)
{
    std::vector<std::string> held;
    Holders& h = holders();
    std::lock_guard lock(h.mutex);
    for (const auto& [path, file] : h.by_path)
        if (std::find(files.begin(), files.end(), file) != files.end())
            held.push_back(path);
    return held;
}

} // namespace ocilite
