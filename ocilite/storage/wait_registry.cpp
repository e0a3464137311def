/*
 * Publishes each waiting session as a small text file in a folder that every process on the
 * database shares, and reads back the files of the others. The constructor takes an exclusive lock
 * that the destructor gives up, so the calls made on one object form a single step for everybody
 * else. When the lock cannot be had, lock_fd_ stays negative and the other methods do nothing or
 * return an empty list.
 */
#include "wait_registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string_view>

namespace ocilite {
namespace {

// An entry's name: the waiting process's id, a dot, the session's own name.
std::string entry_name(const std::string& session)
{
    return std::to_string(getpid()) + "." + session;
}

// The process of an entry, or 0 for a name that is no entry (the lock file, a file being written).
pid_t process_of(const char* name)
{
    // "412.s1" stops at the dot and gives 412; "lock" has no digits, gives 0 and is passed over.
    char* end = nullptr;
    const long pid = std::strtol(name, &end, 10);
    return pid > 0 && end && *end == '.' ? static_cast<pid_t>(pid) : 0;
}

// A process that ended while it waited left its entry: the entry counts for nothing.
bool running(pid_t pid)
{
    // Signal 0 sends nothing and only tests for the process; EPERM means that it exists under
    // another user.
    return kill(pid, 0) == 0 || errno == EPERM;
}

struct CloseDir {
    void operator()(DIR* d) const { closedir(d); }
};

} // namespace

WaitRegistry::WaitRegistry(const std::string& database_folder) : folder_(database_folder + "/waits")
{
    if (mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST)
        return;
    const std::string lock = folder_ + "/lock";
    lock_fd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // flock belongs to the open file, so two registries in one process shut each other out too;
    // the call blocks until the holder closes.
    if (lock_fd_ >= 0 && flock(lock_fd_, LOCK_EX) != 0) {
        close(lock_fd_);
        lock_fd_ = -1;
    }
}

WaitRegistry::~WaitRegistry()
{
    if (lock_fd_ >= 0)
        close(lock_fd_);
}

void WaitRegistry::publish(const std::string& session, const PublishedWait& wait)
{
    if (lock_fd_ < 0)
        return;
    const std::string path = folder_ + "/" + entry_name(session);
    const std::string written = path + "~";
    {
        std::ofstream out(written, std::ios::trunc);
        out << wait.wanted << '\n';
        for (const std::string& held : wait.held)
            out << held << '\n';
        if (!out.flush())
            return;
    }
    chmod(written.c_str(), 0600);
    // The rename puts the whole entry in place at once, over an earlier one of the same session.
    if (rename(written.c_str(), path.c_str()) != 0)
        unlink(written.c_str());
}

void WaitRegistry::withdraw(const std::string& session)
{
    if (lock_fd_ >= 0)
        unlink((folder_ + "/" + entry_name(session)).c_str());
}

std::vector<PublishedWait> WaitRegistry::other_processes() const
{
    std::vector<PublishedWait> waits;
    if (lock_fd_ < 0)
        return waits;
    std::unique_ptr<DIR, CloseDir> dir(opendir(folder_.c_str()));
    if (!dir)
        return waits;
    const pid_t own = getpid();
    while (const dirent* e = readdir(dir.get())) {
        const pid_t pid = process_of(e->d_name);
        if (pid == 0 || pid == own || std::string_view(e->d_name).ends_with('~'))
            continue;
        const std::string path = folder_ + "/" + e->d_name;
        if (!running(pid)) {
            unlink(path.c_str());
            continue;
        }
        std::ifstream in(path);
        PublishedWait wait;
        if (!std::getline(in, wait.wanted) || wait.wanted.empty())
            continue;
        for (std::string held; std::getline(in, held);)
            if (!held.empty())
                wait.held.push_back(held);
        waits.push_back(std::move(wait));
    }
    return waits;
}

} // namespace ocilite
