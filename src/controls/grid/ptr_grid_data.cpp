// The pointer grid model: a row-major array of borrowed text pointers that grows by doubling,
// and the quicksort of the completion lists.
#include "controls/grid/ptr_grid_data.h"

#include "text/alloc_fail_hook.h"
#include "text/wstr.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

const WCHAR g_emptyGridText[] = u"";

namespace {

constexpr const WCHAR* kDefaultColName = u"test";

// Bytes of n pointers, or 0 when that cannot be allocated on this machine.
size_t PointerBytes(int64_t n)
{
    if (n <= 0 || static_cast<uint64_t>(n) > SIZE_MAX / sizeof(const WCHAR*))
        return 0;
    return static_cast<size_t>(n) * sizeof(const WCHAR*);
}

const WCHAR** Reallocate(const WCHAR** block, size_t bytes)
{
    if (bytes == 0 || AllocShouldFail())
        return nullptr;
    return static_cast<const WCHAR**>(std::realloc(block, bytes));
}

} // namespace

CPtrGridData::~CPtrGridData()
{
    FreeCells();
}

int CPtrGridData::GetColCount()
{
    return m_colCount;
}

int CPtrGridData::GetRowCount()
{
    return m_rowCount;
}

const WCHAR* CPtrGridData::GetCellText(int row, int col)
{
    if (row < 0 || row >= m_rowCount || col < 0 || col >= m_colCount)
        return g_emptyGridText;
    return CellRef(row, col);
}

const WCHAR* CPtrGridData::GetColName(int col)
{
    if (m_colNames == nullptr || col < 0 || col >= m_colCount)
        return g_emptyGridText;
    return m_colNames[col];
}

int CPtrGridData::AllocCells(int rowCapacity, int columnCount)
{
    // An empty table still gets one slot, so that a grown array is never a null one.
    const int64_t count = static_cast<int64_t>(rowCapacity) * columnCount;
    const size_t bytes = PointerBytes(count > 0 ? count : 1);
    const WCHAR** grown = Reallocate(m_cells, bytes);
    if (grown == nullptr)
        return 0;
    m_cells = grown;
    m_rowCapacity = rowCapacity;
    return 1;
}

void CPtrGridData::FreeCells()
{
    std::free(m_cells);
    std::free(m_colNames);
    m_cells = nullptr;
    m_colNames = nullptr;
    m_colCount = 0;
    m_rowCount = 0;
    m_rowCapacity = 0;
}

int CPtrGridData::InitRow(int row)
{
    for (int col = 0; col < m_colCount; ++col)
        CellRef(row, col) = g_emptyGridText;
    return m_colCount;
}

int CPtrGridData::Init(int columnCount, int rowCapacity)
{
    FreeCells();
    // Growth doubles the capacity, so it must start at one row at least.
    if (rowCapacity < 1)
        rowCapacity = 1;
    if (columnCount < 0 || !AllocCells(rowCapacity, columnCount))
        return 1;
    m_colNames = Reallocate(nullptr, PointerBytes(columnCount > 0 ? columnCount : 1));
    if (m_colNames == nullptr) {
        FreeCells();
        return 1;
    }
    for (int col = 0; col < columnCount; ++col)
        m_colNames[col] = kDefaultColName;
    m_colCount = columnCount;
    m_rowCount = 0;
    m_initRowCapacity = rowCapacity;
    InitColWidths();
    return 0;
}

int CPtrGridData::AddRow()
{
    if (m_cells == nullptr)
        return 1;
    if (m_rowCount >= m_rowCapacity) {
        const int64_t wanted = 2 * static_cast<int64_t>(m_rowCount > 0 ? m_rowCount : 1);
        if (wanted > INT32_MAX || !AllocCells(static_cast<int>(wanted), m_colCount))
            return 1;
    }
    InitRow(m_rowCount);
    ++m_rowCount;
    return 0;
}

int CPtrGridData::ClearRows()
{
    m_rowCount = 0;
    return 0;
}

void CPtrGridData::SwapRowCells(int rowA, int rowB)
{
    for (int col = 0; col < m_colCount; ++col)
        std::swap(CellRef(rowA, col), CellRef(rowB, col));
}

void CPtrGridData::SortByFirstColumn(int first, int last)
{
    if (m_colCount == 0)
        return;
    while (first < last) {
        SwapRowCells(first, first + (last - first) / 2);
        int c = first;
        for (int i = first + 1; i <= last; ++i) {
            if (wstr_icmp(CellRef(i, 0), CellRef(first, 0)) < 0) {
                ++c;
                SwapRowCells(c, i);
            }
        }
        SwapRowCells(first, c);
        // The smaller side recurses, the larger one loops, so the stack stays logarithmic.
        if (c - first < last - c) {
            SortByFirstColumn(first, c - 1);
            first = c + 1;
        } else {
            SortByFirstColumn(c + 1, last);
            last = c - 1;
        }
    }
}
