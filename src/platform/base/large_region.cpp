// Large regions on anonymous mappings, aligned so that transparent huge pages can back them.
#include "platform/base/large_region.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

struct PrefaultRequest {
    char* memory;
    size_t bytes;
};

// One thread for every prefault of the process, started at the first and never ended: it waits
// for requests, and an exiting process takes it along.
struct Prefaulter {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<PrefaultRequest> queue;
    PrefaultRequest current{nullptr, 0}; // being faulted in
    std::atomic<bool> stop{false};       // the current one is wanted back
    bool started = false;

    void Run()
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            changed.wait(guard, [this] { return !queue.empty(); });
            const PrefaultRequest request = queue.front();
            queue.pop_front();
            current = request;
            stop = false;
            guard.unlock();
            // A page at a time, so that a region wanted back is let go soon.
            for (size_t done = 0; done < request.bytes && !stop; done += kLargeRegionAlign) {
                const size_t step = std::min(kLargeRegionAlign, request.bytes - done);
                // Without the advice (an older system) the fill faults its pages in itself.
                if (madvise(request.memory + done, step, MADV_POPULATE_WRITE) != 0)
                    break;
            }
            guard.lock();
            current = PrefaultRequest{nullptr, 0};
            changed.notify_all();
        }
    }
};

Prefaulter& ThePrefaulter()
{
    // Never destroyed: the thread may still wait on it while the process exits.
    static auto* prefaulter = new Prefaulter;
    return *prefaulter;
}

bool Overlaps(const PrefaultRequest& r, const char* memory, size_t bytes)
{
    const auto first = reinterpret_cast<uintptr_t>(r.memory);
    const auto from = reinterpret_cast<uintptr_t>(memory);
    return r.bytes > 0 && first < from + bytes && from < first + r.bytes;
}

// Drops the waiting prefaults of [memory, memory + bytes) and stops a running one.
void FinishPrefault(void* memory, size_t bytes)
{
    Prefaulter& p = ThePrefaulter();
    const char* from = static_cast<const char*>(memory);
    std::unique_lock<std::mutex> guard(p.lock);
    std::erase_if(p.queue,
                  [from, bytes](const PrefaultRequest& r) { return Overlaps(r, from, bytes); });
    if (!Overlaps(p.current, from, bytes))
        return;
    p.stop = true;
    p.changed.wait(guard, [&p, from, bytes] { return !Overlaps(p.current, from, bytes); });
}

} // namespace

void* AllocLargeRegion(size_t bytes)
{
    if (bytes == 0 || bytes > SIZE_MAX / 2)
        return nullptr;
    const size_t size = RoundUpToLargeRegion(bytes);
    // Map one alignment more than needed and give back what lies outside the aligned part.
    const size_t span = size + kLargeRegionAlign;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kLargeRegionAlign - 1) & ~(kLargeRegionAlign - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    const uintptr_t end = start + span;
    if (end > aligned + size)
        munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    void* region = reinterpret_cast<void*>(aligned);
    // Only advice: without huge pages the region works the same, page by page.
    madvise(region, size, MADV_HUGEPAGE);
    return region;
}

void FreeLargeRegion(void* region, size_t bytes)
{
    if (region == nullptr)
        return;
    FinishPrefault(region, RoundUpToLargeRegion(bytes));
    munmap(region, RoundUpToLargeRegion(bytes));
}

void PrefaultAhead(void* memory, size_t bytes)
{
    if (memory == nullptr || bytes == 0)
        return;
    Prefaulter& p = ThePrefaulter();
    std::lock_guard<std::mutex> guard(p.lock);
    if (!p.started) {
        try {
            std::thread([&p] { p.Run(); }).detach();
        } catch (const std::system_error&) {
            return; // no thread: the fill faults its pages in itself
        }
        p.started = true;
    }
    p.queue.push_back(PrefaultRequest{static_cast<char*>(memory), bytes});
    p.changed.notify_all();
}

void TrimLargeRegion(void* region, size_t bytes, size_t used)
{
    const size_t size = RoundUpToLargeRegion(bytes);
    const size_t kept = RoundUpToLargeRegion(used);
    if (region == nullptr || kept >= size)
        return;
    FinishPrefault(static_cast<char*>(region) + kept, size - kept);
    madvise(static_cast<char*>(region) + kept, size - kept, MADV_DONTNEED);
}

void* AllocHugeAligned(size_t bytes)
{
    void* memory = nullptr;
    if (posix_memalign(&memory, kLargeRegionAlign, bytes) != 0)
        return nullptr;
    madvise(memory, bytes, MADV_HUGEPAGE);
    return memory;
}
