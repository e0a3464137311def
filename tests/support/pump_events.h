// Waiting on the Qt main thread for what arrives as an event, a handler's work or a worker's
// state: the thread's events are handled until done() holds, up to a bound. Between rounds the
// thread blocks until an event comes or a millisecond passes, leaving the processor to the
// threads it waits for, which a loop of processEvents() calls takes away from them on a busy
// machine. The bound only ends a wait that would never end; it is generous for a loaded
// two-core machine under ThreadSanitizer.
#pragma once

#include <chrono>
#include <functional>

// True as soon as done() holds; false when it still does not after bound.
bool PumpEventsUntil(const std::function<bool()>& done,
                     std::chrono::milliseconds bound = std::chrono::seconds(30));
