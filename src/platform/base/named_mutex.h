// A mutex shared by every process of the user under one name, where the program would use a
// named mutex of the platform: an exclusive flock on a lock file (mode 0600) in
// $XDG_RUNTIME_DIR, else in the per-user data folder. The system drops the lock when its
// holder's descriptor closes, also when the holder is killed, so a dead holder never blocks the
// next. Any thread: every Lock opens its own descriptor, so threads of one process exclude each
// other as processes do.
#pragma once

#include <string>

class NamedMutex {
public:
    // name: a plain file name (no "/"); the lock file is name + ".lock".
    explicit NamedMutex(const char* name);

    // The lock while it lives; owns() false when the lock file could not be opened or locked.
    class Hold {
    public:
        Hold() = default;
        explicit Hold(int fd) : m_fd(fd) {}
        ~Hold();
        Hold(Hold&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
        Hold& operator=(Hold&&) = delete;
        bool owns() const { return m_fd >= 0; }

    private:
        int m_fd = -1;
    };

    // Waits without a time limit.
    Hold Lock() const;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};
