// The process-wide poll sleeper; atomic so that a worker reads it without a lock.
#include "platform/base/poll_sleep.h"

#include <atomic>
#include <thread>

namespace {

std::atomic<PollSleeper> g_sleeper{nullptr};

} // namespace

void poll_sleep(std::chrono::milliseconds ms)
{
    if (PollSleeper sleeper = g_sleeper.load())
        sleeper(ms);
    else
        std::this_thread::sleep_for(ms);
}

void poll_sleep_set(PollSleeper sleeper)
{
    g_sleeper.store(sleeper);
}
