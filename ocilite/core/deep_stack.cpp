#include "deep_stack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>

#include <exception>
#include <functional>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define OCILITE_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OCILITE_ASAN_FIBERS 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define OCILITE_TSAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OCILITE_TSAN_FIBERS 1
#endif
#endif
#ifdef OCILITE_ASAN_FIBERS
#include <sanitizer/common_interface_defs.h>
#endif
#ifdef OCILITE_TSAN_FIBERS
#include <sanitizer/tsan_interface.h>
#endif

namespace ocilite {

namespace {

// The deep stack is a chain of segments, each reserved when first reached and taken from the
// system page by page as the calls reach it. A segment is small: a sanitizer clears the part of
// the stack a throw leaves at every throw, and a failing call deep down throws at every level
// on its way out. A call goes on on the next segment while this much is left of the one it is
// on; the last one's end is the budget.
constexpr std::size_t kSegmentBytes = std::size_t{8} << 20;
constexpr int kSegments = 12;
constexpr std::size_t kSwitchBelow = std::size_t{3} << 19;
constexpr std::size_t kGuardBytes = 64 << 10;

struct Segment {
    char* base = nullptr; // the lowest address, a guard below the usable part
    Segment() = default;
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;
    ~Segment()
    {
        if (base)
            munmap(base, kSegmentBytes);
    }
    char* low() const { return base + kGuardBytes; }
    static constexpr std::size_t usable() { return kSegmentBytes - kGuardBytes; }
};

thread_local Segment t_segments[kSegments];
thread_local int t_running = -1;           // the segment the thread runs on; -1: its own stack
thread_local char* t_thread_low = nullptr; // the lowest address of the thread's own stack

// One switch to the deep stack and back.
struct Switch {
    const std::function<void()>* fn = nullptr;
    std::exception_ptr error;
    ucontext_t caller{}, callee{};
#ifdef OCILITE_ASAN_FIBERS
    void* fake_stack = nullptr;
    const void* caller_bottom = nullptr;
    std::size_t caller_size = 0;
#endif
#ifdef OCILITE_TSAN_FIBERS
    void* caller_fiber = nullptr;
    void* callee_fiber = nullptr;
#endif
};

thread_local Switch* t_switch = nullptr;

char* own_stack_low()
{
    if (!t_thread_low) {
        pthread_attr_t attr;
        void* addr = nullptr;
        std::size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            pthread_attr_getstack(&attr, &addr, &size);
            pthread_attr_destroy(&attr);
        }
        t_thread_low = static_cast<char*>(addr);
    }
    return t_thread_low;
}

void on_deep_stack()
{
    Switch& sw = *t_switch;
#ifdef OCILITE_ASAN_FIBERS
    __sanitizer_finish_switch_fiber(nullptr, &sw.caller_bottom, &sw.caller_size);
#endif
    try {
        (*sw.fn)();
    } catch (...) {
        sw.error = std::current_exception();
    }
#ifdef OCILITE_ASAN_FIBERS
    __sanitizer_start_switch_fiber(nullptr, sw.caller_bottom, sw.caller_size);
#endif
#ifdef OCILITE_TSAN_FIBERS
    __tsan_switch_to_fiber(sw.caller_fiber, 0);
#endif
    // uc_link returns to the caller.
}

} // namespace

void run_on_deep_stack(const std::function<void()>& fn)
{
    const int outer = t_running;
    Segment& seg = t_segments[outer + 1];
    if (!seg.base) {
        void* p = mmap(nullptr, kSegmentBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        seg.base = static_cast<char*>(p);
        mprotect(seg.base, kGuardBytes, PROT_NONE);
    }
    Switch sw;
    sw.fn = &fn;
    getcontext(&sw.callee);
    sw.callee.uc_stack.ss_sp = seg.low();
    sw.callee.uc_stack.ss_size = Segment::usable();
    sw.callee.uc_link = &sw.caller;
    makecontext(&sw.callee, on_deep_stack, 0);
    t_switch = &sw;
    t_running = outer + 1;
#ifdef OCILITE_TSAN_FIBERS
    sw.caller_fiber = __tsan_get_current_fiber();
    sw.callee_fiber = __tsan_create_fiber(0);
    __tsan_switch_to_fiber(sw.callee_fiber, 0);
#endif
#ifdef OCILITE_ASAN_FIBERS
    __sanitizer_start_switch_fiber(&sw.fake_stack, seg.low(), Segment::usable());
#endif
    swapcontext(&sw.caller, &sw.callee);
#ifdef OCILITE_ASAN_FIBERS
    __sanitizer_finish_switch_fiber(sw.fake_stack, nullptr, nullptr);
#endif
#ifdef OCILITE_TSAN_FIBERS
    __tsan_destroy_fiber(sw.callee_fiber);
#endif
    t_running = outer;
    // The pages a deep recursion took go back; the segment keeps its place for the next.
    madvise(seg.low(), Segment::usable(), MADV_DONTNEED);
    if (sw.error)
        std::rethrow_exception(sw.error);
}

std::size_t stack_left()
{
    char* here = static_cast<char*>(__builtin_frame_address(0));
    char* low = t_running >= 0 ? t_segments[t_running].low() : own_stack_low();
    return low && here > low ? static_cast<std::size_t>(here - low) : 0;
}

bool needs_deep_stack()
{
    return t_running + 1 < kSegments && stack_left() < kSwitchBelow;
}

} // namespace ocilite
