// Large regions on anonymous mappings, aligned so that transparent huge pages can back them.
#include "platform/base/large_region.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {

size_t RoundUp(size_t bytes)
{
    return (bytes + kLargeRegionAlign - 1) / kLargeRegionAlign * kLargeRegionAlign;
}

} // namespace

void* AllocLargeRegion(size_t bytes)
{
    if (bytes == 0 || bytes > SIZE_MAX / 2)
        return nullptr;
    const size_t size = RoundUp(bytes);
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
    if (region)
        munmap(region, RoundUp(bytes));
}

void* AllocHugeAligned(size_t bytes)
{
    void* memory = nullptr;
    if (posix_memalign(&memory, kLargeRegionAlign, bytes) != 0)
        return nullptr;
    madvise(memory, bytes, MADV_HUGEPAGE);
    return memory;
}
