// Growth of the display-row table: doubling up to a step, then by the step.
#include "text/disp_row_table.h"

#include "text/alloc_fail_hook.h"

#include <climits>
#include <cstdlib>

CDispRowTable::~CDispRowTable()
{
    std::free(m_rows);
}

BOOL CDispRowTable::Reserve(int n)
{
    if (m_capacity > n)
        return TRUE;
    long long capacity = m_capacity > 0 ? m_capacity : kDispRowTableFirst;
    while (capacity <= n)
        capacity = capacity < kDispRowTableStep ? capacity * 2 : capacity + kDispRowTableStep;
    if (capacity > INT_MAX || AllocShouldFail())
        return FALSE;
    auto* rows = static_cast<int*>(std::realloc(m_rows, sizeof(int) * capacity));
    if (rows == nullptr)
        return FALSE;
    m_rows = rows;
    m_capacity = static_cast<int>(capacity);
    return TRUE;
}
