// PL/SQL goes thousands of calls deep, past what a thread's own stack holds of the
// interpreter's frames (a sanitizer's build's frames more so). Once a thread's stack runs low,
// the calls go on on a stack of the thread's own, far larger, switched to on the same thread
// (which holds the session's locks) and back; the depth reached is then what that stack holds,
// measured as the calls go rather than counted.
// Threads: each thread has its own; nothing is shared.
#pragma once

#include <cstddef>
#include <functional>

namespace ocilite {

// The bytes of stack left below the caller on the stack it runs on.
std::size_t stack_left();

// Whether the caller is to go on on the deep stack: the stack it is on runs low.
bool needs_deep_stack();

// Runs fn on the next segment of the thread's deep stack; what fn throws is thrown here.
void run_on_deep_stack(const std::function<void()>& fn);

// Runs fn in place while there is room, else on the deep stack.
template <class F> void run_with_room(F&& fn)
{
    if (needs_deep_stack())
        run_on_deep_stack(std::function<void()>(std::ref(fn)));
    else
        fn();
}

} // namespace ocilite
