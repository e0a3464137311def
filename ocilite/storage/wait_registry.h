// The sessions of every process on one database that wait for another's write lock: a file per
// waiting session in the database folder's "waits" folder, naming the file whose write lock it
// waits for and the files whose write locks it holds. Sessions of two processes find a circle of
// waits through it as sessions of one process do through their shared memory (lock_waits.h).
// Any thread; a registry object is used by one thread while it lives.
#pragma once

#include <string>
#include <vector>

namespace ocilite {

struct PublishedWait {
    std::string wanted;
    std::vector<std::string> held;
};

// The registry of the database in folder, locked against every other use of it (in this process
// and in others) while the object lives. Without a usable folder it holds nothing and publishes
// nothing: waits are then told within the process only.
class WaitRegistry {
public:
    explicit WaitRegistry(const std::string& database_folder);
    ~WaitRegistry();
    WaitRegistry(const WaitRegistry&) = delete;
    WaitRegistry& operator=(const WaitRegistry&) = delete;

    // session names a session of this process for good (no other of its sessions shares it).
    void publish(const std::string& session, const PublishedWait& wait);
    void withdraw(const std::string& session);
    // The waits published by sessions of other processes that are still running.
    std::vector<PublishedWait> other_processes() const;

private:
    std::string folder_;
    int lock_fd_ = -1;
};

} // namespace ocilite
