// The gap array of rows: growth, gap moves, bulk insertion and removal.
#include "text/edit_line_array.h"

#include "text/alloc_fail_hook.h"

#include <sys/mman.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uintptr_t kRowTableHugePage = 2u * 1024 * 1024;

// A big load's table would otherwise take a page fault per 4 KiB as it fills.
void AdviseHugePages(void* items, std::size_t bytes)
{
    const auto start = reinterpret_cast<std::uintptr_t>(items);
    const std::uintptr_t first = (start + kRowTableHugePage - 1) & ~(kRowTableHugePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(kRowTableHugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace

CEditLineArray::~CEditLineArray()
{
    FreeAll();
}

int CEditLineArray::NextCapacity(int capacity)
{
    if (capacity < kEditLineArrayInitial)
        return kEditLineArrayInitial;
    if (capacity < kEditLineArrayStep)
        return capacity * 2;
    return capacity > INT_MAX - kEditLineArrayStep ? INT_MAX : capacity + kEditLineArrayStep;
}

int CEditLineArray::Reserve(int extra)
{
    long long need = static_cast<long long>(m_count) + extra + kEditLineArraySlack;
    if (need < m_capacity)
        return 0;
    if (need >= INT_MAX)
        return 1;
    int capacity = m_capacity;
    while (need >= capacity)
        capacity = NextCapacity(capacity);
    return Resize(capacity);
}

int CEditLineArray::Resize(int n)
{
    if (n <= 0)
        n = kEditLineArrayInitial;
    if (n < m_count)
        return 1;
    if (AllocShouldFail())
        return 1;
    MoveGap(m_count);
    auto* items = static_cast<CEditLine**>(std::realloc(m_items, sizeof(CEditLine*) * n));
    if (items == nullptr)
        return 1;
    // The new entries are gap, never read before a row is put there; leaving them untouched
    // keeps the pages of a large table from becoming resident before they are used.
    AdviseHugePages(items, sizeof(CEditLine*) * static_cast<std::size_t>(n));
    m_items = items;
    m_capacity = n;
    m_gapStart = m_count;
    m_gapEnd = n;
    return 0;
}

void CEditLineArray::MoveGap(int at)
{
    if (at == m_gapStart)
        return;
    int gap = m_gapEnd - m_gapStart;
    if (at < m_gapStart) {
        int n = m_gapStart - at;
        std::memmove(m_items + at + gap, m_items + at, sizeof(CEditLine*) * n);
        std::memset(m_items + at, 0, sizeof(CEditLine*) * (n < gap ? n : gap));
    } else {
        int n = at - m_gapStart;
        std::memmove(m_items + m_gapStart, m_items + m_gapEnd, sizeof(CEditLine*) * n);
        int clear_from = at > m_gapEnd ? at : m_gapEnd;
        std::memset(m_items + clear_from, 0, sizeof(CEditLine*) * (at + gap - clear_from));
    }
    m_gapStart = at;
    m_gapEnd = at + gap;
}

void CEditLineArray::InsertRows(int at, CEditLine* const* rows, int n)
{
    MoveGap(at);
    std::memcpy(m_items + m_gapStart, rows, sizeof(CEditLine*) * n);
    m_gapStart += n;
    m_count += n;
}

void CEditLineArray::RemoveRows(int at, int n)
{
    if (n <= 0)
        return;
    MoveGap(at);
    std::memset(m_items + m_gapEnd, 0, sizeof(CEditLine*) * n);
    m_gapEnd += n;
    m_count -= n;
}

void CEditLineArray::FreeAll()
{
    for (int i = 0; i < m_count; ++i)
        CEditLine::Destroy(Get(i));
    std::free(m_items);
    m_items = nullptr;
    m_count = m_capacity = m_gapStart = m_gapEnd = 0;
}
