// Zero-filled memory regions for data that a process writes at once and keeps as a whole (a big
// query result): mapped on their own and, where the system offers it, backed by huge pages, so
// that filling them costs a page fault per 2 MiB instead of one per 4 KiB. Any thread may call.
#pragma once

#include <cstddef>

// Regions are multiples of this size; a request is rounded up to it.
inline constexpr size_t kLargeRegionAlign = size_t{2} << 20;

// bytes rounded up to a multiple of kLargeRegionAlign.
inline constexpr size_t RoundUpToLargeRegion(size_t bytes)
{
    return (bytes + kLargeRegionAlign - 1) / kLargeRegionAlign * kLargeRegionAlign;
}

// A region of at least bytes (rounded up to kLargeRegionAlign), aligned to kLargeRegionAlign;
// nullptr when the system refuses.
void* AllocLargeRegion(size_t bytes);
// Frees a region with the size it was asked for; a prefault of it stops first.
void FreeLargeRegion(void* region, size_t bytes);

// Starts faulting in [memory, memory + bytes) of a region on a thread of its own, ahead of a fill
// that will write there, so that the system zeroes those pages while the fill works; what the
// region holds stays as it is.
void PrefaultAhead(void* memory, size_t bytes);
// Gives back the whole pages of a region after its first used bytes, which read as zero again
// when touched; a prefault of them stops first.
void TrimLargeRegion(void* region, size_t bytes, size_t used);

// Heap memory of bytes aligned to kLargeRegionAlign and advised for huge pages, for blocks that a
// big load fills at once; freed with std::free. nullptr when the system refuses.
void* AllocHugeAligned(size_t bytes);
