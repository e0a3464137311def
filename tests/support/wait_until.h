// Waiting on a test's own thread for what another thread does, where that thread gives no
// signal to wait on (a state it sets, a file a child process makes): the condition is checked
// again after each short blocking pause, up to a bound. The pause leaves the processor to the
// thread being waited for, which a loop of yield() takes away from it on a busy machine. The
// bound only ends a wait that would never end; it is generous for a loaded two-core machine
// under ThreadSanitizer.
#pragma once

#include <chrono>
#include <functional>

// True as soon as done() holds; false when it still does not after bound.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds bound = std::chrono::seconds(30));
