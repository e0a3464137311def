// The start gate of a suspended worker.
#include "platform/base/suspended_thread.h"

// Starts a thread that waits at a gate until Resume or Join sets its flag under the lock and
// notifies. Both flags stay set, so a call made before the thread reaches the wait still counts.
SuspendedThread::SuspendedThread(std::function<void()> work) : m_work(std::move(work))
{
    m_thread = std::thread([this] {
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_gate.wait(guard, [this] { return m_resumed || m_cancelled; });
            // m_resumed decides even when both flags are set, so a Join that follows Resume waits
            // for the work instead of skipping it.
            if (!m_resumed)
                return;
        }
        m_work();
    });
}

SuspendedThread::~SuspendedThread()
{
    Join();
}

void SuspendedThread::Resume()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_resumed = true;
    }
    m_gate.notify_all();
}

void SuspendedThread::Join()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_cancelled = true;
    }
    m_gate.notify_all();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}
