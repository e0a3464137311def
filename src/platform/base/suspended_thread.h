// A worker thread created suspended: it starts its work only when Resume is called (the
// modal dialog that watches it resumes it once its window exists). The creator owns the
// object; Resume may be called from any thread, Join and the destructor from the creator only.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class SuspendedThread {
public:
    explicit SuspendedThread(std::function<void()> work);
    // Joins.
    ~SuspendedThread();
    SuspendedThread(const SuspendedThread&) = delete;
    SuspendedThread& operator=(const SuspendedThread&) = delete;

    void Resume();
    // Waits for the thread to end; a thread never resumed ends without running its work (the
    // dialog that should have resumed it could not open).
    void Join();

private:
    std::mutex m_lock;
    std::condition_variable m_gate;
    bool m_resumed = false;
    bool m_cancelled = false;
    std::function<void()> m_work;
    std::thread m_thread;
};
