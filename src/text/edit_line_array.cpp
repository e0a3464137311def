// The gap array of rows: growth, gap moves, bulk insertion and removal.
#include "text/edit_line_array.h"

#include "text/alloc_fail_hook.h"

#include <sys/mman.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Tables from this size on live on mappings of their own: growing one moves its pages instead of
// copying them, so two copies are never alive at once, and freeing one gives the memory back at
// once (the heap keeps freed blocks, and glibc raises its own mapping threshold after each
// freed mapping, so the next big table would come from the heap).
constexpr std::size_t kRowTableMappedBytes = 1u << 20;
constexpr std::size_t kRowTablePage = 4096;

bool IsMappedTable(std::size_t bytes)
{
    return bytes >= kRowTableMappedBytes;
}

std::size_t MappedTableBytes(std::size_t bytes)
{
    return (bytes + kRowTablePage - 1) / kRowTablePage * kRowTablePage;
}

void FreeRowTable(CEditLine** items, std::size_t bytes)
{
    if (IsMappedTable(bytes))
        munmap(items, MappedTableBytes(bytes));
    else
        std::free(items);
}

void* MapRowTable(std::size_t bytes)
{
    void* table = mmap(nullptr, MappedTableBytes(bytes), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (table == MAP_FAILED)
        return nullptr;
    // A big load's table would otherwise take a page fault per 4 KiB as it fills. The advice
    // covers the whole mapping: advice on a part would split it, and mremap moves only whole
    // mappings.
    madvise(table, MappedTableBytes(bytes), MADV_HUGEPAGE);
    return table;
}

// The table moved to `bytes`, keeping its first `keep` entries; null (the old table untouched)
// when out of memory. Null `items` with 0 `oldBytes` is an empty table.
CEditLine** ResizeRowTable(CEditLine** items, std::size_t oldBytes, std::size_t bytes, int keep)
{
    if (!IsMappedTable(oldBytes) && !IsMappedTable(bytes))
        return static_cast<CEditLine**>(std::realloc(items, bytes));
    if (IsMappedTable(oldBytes) && IsMappedTable(bytes)) {
        void* moved =
            mremap(items, MappedTableBytes(oldBytes), MappedTableBytes(bytes), MREMAP_MAYMOVE);
        return moved == MAP_FAILED ? nullptr : static_cast<CEditLine**>(moved);
    }
    void* fresh = IsMappedTable(bytes) ? MapRowTable(bytes) : std::malloc(bytes);
    if (fresh == nullptr)
        return nullptr;
    if (keep > 0)
        std::memcpy(fresh, items, sizeof(CEditLine*) * static_cast<std::size_t>(keep));
    FreeRowTable(items, oldBytes);
    return static_cast<CEditLine**>(fresh);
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
    auto* items = ResizeRowTable(m_items, sizeof(CEditLine*) * static_cast<std::size_t>(m_capacity),
                                 sizeof(CEditLine*) * static_cast<std::size_t>(n), m_count);
    if (items == nullptr)
        return 1;
    // The new entries are gap, never read before a row is put there; leaving them untouched
    // keeps the pages of a large table from becoming resident before they are used.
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
    FreeRowTable(m_items, sizeof(CEditLine*) * static_cast<std::size_t>(m_capacity));
    m_items = nullptr;
    m_count = m_capacity = m_gapStart = m_gapEnd = 0;
}
