// The harnesses' timer: breaks off an input that runs too long, as a user would (OCIBreak, the
// cancel key). Armed before an input and disarmed after it, its thread runs the action under the
// timer's lock each time the period passes while it is armed. Made once per process and never
// destroyed: its thread waits on it until the process ends.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class DeadlineTimer {
public:
    DeadlineTimer(std::chrono::milliseconds after, std::function<void()> on_expiry);
    DeadlineTimer(const DeadlineTimer&) = delete;
    DeadlineTimer& operator=(const DeadlineTimer&) = delete;

    void arm();
    void disarm();

private:
    void run();

    const std::chrono::milliseconds after_;
    const std::function<void()> on_expiry_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::chrono::steady_clock::time_point deadline_;
    bool armed_ = false;
};
