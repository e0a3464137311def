// Growth of the display-row table: doubling up to a step, then by the step; the identity form
// freeing both arrays.
#include "text/disp_row_table.h"

#include "text/alloc_fail_hook.h"

#include <climits>
#include <cstdlib>

CDispRowTable::~CDispRowTable()
{
    std::free(m_rows);
    std::free(m_firstRows);
}

void CDispRowTable::SetIdentity()
{
    std::free(m_rows);
    std::free(m_firstRows);
    m_rows = m_firstRows = nullptr;
    m_capacity = 0;
    m_laidOutLines = m_laidOutRows = m_keptLines = 0;
    m_identity = true;
}

BOOL CDispRowTable::Grow(int** array, int capacity)
{
    if (AllocShouldFail())
        return FALSE;
    auto* grown = static_cast<int*>(std::realloc(*array, sizeof(int) * capacity));
    if (grown == nullptr)
        return FALSE;
    *array = grown;
    return TRUE;
}

BOOL CDispRowTable::Reserve(int n)
{
    if (m_capacity > n)
        return TRUE;
    long long capacity = m_capacity > 0 ? m_capacity : kDispRowTableFirst;
    while (capacity <= n)
        capacity = capacity < kDispRowTableStep ? capacity * 2 : capacity + kDispRowTableStep;
    if (capacity > INT_MAX)
        return FALSE;
    // The capacity counts only once both arrays have it, so a failure keeps the old one.
    if (!Grow(&m_rows, static_cast<int>(capacity)) ||
        !Grow(&m_firstRows, static_cast<int>(capacity)))
        return FALSE;
    m_capacity = static_cast<int>(capacity);
    return TRUE;
}
