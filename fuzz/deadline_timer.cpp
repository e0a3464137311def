// The harnesses' timer thread.
#include "deadline_timer.h"

#include <thread>

DeadlineTimer::DeadlineTimer(std::chrono::milliseconds after, std::function<void()> on_expiry)
    : after_(after), on_expiry_(std::move(on_expiry))
{
    std::thread([this] { run(); }).detach();
}

void DeadlineTimer::arm()
{
    std::lock_guard lock(mutex_);
    deadline_ = std::chrono::steady_clock::now() + after_;
    armed_ = true;
    cv_.notify_all();
}

void DeadlineTimer::disarm()
{
    std::lock_guard lock(mutex_);
    armed_ = false;
}

void DeadlineTimer::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        cv_.wait(lock, [this] { return armed_; });
        if (cv_.wait_until(lock, deadline_, [this] { return !armed_; }))
            continue;
        // A break that lands between two calls (an execute that ended as it came, before the
        // fetch that runs on for ever) ends nothing: the input is broken off again, as a user
        // presses the cancel key again.
        on_expiry_();
        deadline_ = std::chrono::steady_clock::now() + after_;
    }
}
