// The in-memory SQL history: numbered, time-stamped entries, the oldest pushed out past the
// maximum.
#include "document/sql_history.h"

#include <ctime>

std::unique_ptr<CSqlHistory> g_sql_history;

CSqlHistoryEntry::CSqlHistoryEntry(int number, const WCHAR* sql) : m_number(number), m_sql(sql)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_time.Format(u"%.2d:%.2d:%.2d", local.tm_hour, local.tm_min, local.tm_sec);
}

void CSqlHistory::Add(const WCHAR* sql)
{
    m_entries.push_back(std::make_unique<CSqlHistoryEntry>(m_nextNumber, sql));
    if (GetCount() > m_max)
        m_entries.erase(m_entries.begin());
    ++m_nextNumber;
}
