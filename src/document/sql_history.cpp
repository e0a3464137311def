// The in-memory SQL history: numbered, time-stamped entries, the oldest pushed out past the
// maximum.
#include "document/sql_history.h"

#include <ctime>

std::unique_ptr<CSqlHistory> g_sql_history;

const CString& CSqlHistory::TimeText()
{
    const std::time_t now = m_clock != nullptr ? m_clock() : std::time(nullptr);
    if (now != m_timeOfText) {
        std::tm local{};
        localtime_r(&now, &local);
        m_timeText.Format(u"%.2d:%.2d:%.2d", local.tm_hour, local.tm_min, local.tm_sec);
        m_timeOfText = now;
    }
    return m_timeText;
}

// A big script adds an entry per statement: once full, the oldest entry's storage is reused.
void CSqlHistory::Add(const WCHAR* sql)
{
    if (GetCount() >= m_max && m_max > 0) {
        std::unique_ptr<CSqlHistoryEntry> entry = std::move(m_entries.front());
        m_entries.pop_front();
        entry->m_number = m_nextNumber;
        entry->m_sql = sql;
        entry->m_time = TimeText();
        m_entries.push_back(std::move(entry));
    } else {
        m_entries.push_back(std::make_unique<CSqlHistoryEntry>(m_nextNumber, sql, TimeText()));
        if (GetCount() > m_max)
            m_entries.pop_front();
    }
    ++m_nextNumber;
}
