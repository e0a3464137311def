// Bounded waits for another thread's work.
#include "wait_until.h"

#include <thread>

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    // A steady clock keeps the bound unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        // The last check catches work finished since the loop's own test.
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
