// The SQL history: the last statements the execution engine ran successfully, kept in memory
// while logging to files is off, for the history dialog to list and hand back to a document.
// g_sql_history is made at start-up and lives until exit; the engine appends from its worker
// while the UI thread waits in the cancel dialog, and the dialog reads it only between runs, so
// it needs no lock. The history owns its entries.
#pragma once

#include "platform/base/cstring.h"

#include <ctime>
#include <deque>
#include <memory>

// The most entries the history keeps.
inline constexpr int g_sql_history_max = 100;

struct CSqlHistoryEntry {
    CSqlHistoryEntry(int number, const WCHAR* sql, const CString& time)
        : m_number(number), m_sql(sql), m_time(time)
    {
    }

    int m_number; // 0-based, shown as number + 1
    CString m_sql;
    CString m_time; // local time of the entry, "%.2d:%.2d:%.2d"
};

class CSqlHistory {
public:
    // The seconds the entries' times show; the system clock unless a test gives its own.
    using Clock = std::time_t (*)();

    explicit CSqlHistory(int maximum = g_sql_history_max, Clock clock = nullptr)
        : m_max(maximum), m_clock(clock)
    {
    }

    // Appends the statement under the next number; once more than the maximum are held the
    // oldest goes.
    void Add(const WCHAR* sql);
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // Oldest first; index must be below GetCount().
    const CSqlHistoryEntry& GetEntry(int index) const { return *m_entries[index]; }
    int GetNextNumber() const { return m_nextNumber; }

private:
    // The local time as entries show it, formatted again only when the second changes.
    const CString& TimeText();

    int m_nextNumber = 0;
    int m_max;
    Clock m_clock;
    std::deque<std::unique_ptr<CSqlHistoryEntry>> m_entries;
    std::time_t m_timeOfText = -1;
    CString m_timeText;
};

extern std::unique_ptr<CSqlHistory> g_sql_history;
