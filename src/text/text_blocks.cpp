// Text blocks: huge-page sized and aligned where the system offers huge pages, since a big load
// otherwise spends more time taking page faults than copying its text. Each is a mapping of its
// own, so closing a big text gives its memory back to the system at once.
#include "text/text_blocks.h"

#include "platform/base/large_region.h"
#include "text/alloc_fail_hook.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::size_t kBlockUnits = 2 * kLargeRegionAlign / sizeof(WCHAR);

} // namespace

CTextBlocks::~CTextBlocks()
{
    FreeAll();
}

WCHAR* CTextBlocks::Take(std::size_t n)
{
    if (!m_blocks.empty() && m_blocks.back().size - m_used >= n) {
        WCHAR* slice = m_blocks.back().units + m_used;
        m_used += n;
        return slice;
    }
    if (AllocShouldFail() || n > SIZE_MAX / sizeof(WCHAR) - kLargeRegionAlign)
        return nullptr;
    const std::size_t units = n > kBlockUnits ? n : kBlockUnits;
    const std::size_t bytes = RoundUpToLargeRegion(units * sizeof(WCHAR));
    void* memory = AllocLargeRegion(bytes);
    if (memory == nullptr)
        return nullptr;
    try {
        m_blocks.push_back({static_cast<WCHAR*>(memory), bytes / sizeof(WCHAR)});
    } catch (...) {
        FreeLargeRegion(memory, bytes);
        return nullptr;
    }
    m_used = n;
    return m_blocks.back().units;
}

void CTextBlocks::ReleaseSpare()
{
    if (m_blocks.empty())
        return;
    const Block& block = m_blocks.back();
    constexpr std::uintptr_t page = 4096;
    const auto used = reinterpret_cast<std::uintptr_t>(block.units + m_used);
    const std::uintptr_t from = (used + page - 1) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(block.units + block.size);
    if (end > from)
        madvise(reinterpret_cast<void*>(from), end - from, MADV_DONTNEED);
}

void CTextBlocks::FreeAll()
{
    for (const Block& block : m_blocks)
        FreeLargeRegion(block.units, block.size * sizeof(WCHAR));
    m_blocks.clear();
    m_used = 0;
}
