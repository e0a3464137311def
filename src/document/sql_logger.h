// The SQL log: with logging on, every statement the engine ran successfully is appended to the
// day's log file in the log folder, as UTF-16LE with a byte-order mark, a two-line header and
// one entry per statement ("--user@tns hh:mm:ss", the statement, "/", an empty line). All
// running instances of the program share the files; the named mutex keeps their entries whole.
// Passwords in a statement (IDENTIFIED BY, CONNECT u/p, ...) are masked before it is written;
// folders are made 0700 and files 0600 all the same. A script's entries are gathered and
// written together (at most a second or kFlushBytes late, and at the end of each run), so the
// log costs a script little; an entry after a pause is written at once.
// g_sql_logger is made at start-up and lives until exit (its end writes what is gathered).
// SetLogDir runs on the UI thread between runs, Write and Flush on the execution worker.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/named_mutex.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

// The name all instances share for the log's mutex.
inline constexpr char kSqlLogMutexName[] = "Tarnwick_CSqlLogger_Mutex";

class CSqlLogger {
public:
    // uniqueFile: SQL_LOG_UNIQ_FILE; 1 gives every start of the program its own file per day.
    explicit CSqlLogger(int uniqueFile);
    ~CSqlLogger();
    CSqlLogger(const CSqlLogger&) = delete;
    CSqlLogger& operator=(const CSqlLogger&) = delete;

    // Takes the folder (one final "/" kept) and chooses the file; the same folder again
    // changes nothing. What was gathered goes to the file it was meant for first.
    void SetLogDir(const WCHAR* folder);
    // Appends one entry, gathered or written at once: 1 when a write failed (what was gathered
    // is then lost), with the reason in g_msg_buf; else 0.
    int Write(const WCHAR* user, const WCHAR* connectString, const WCHAR* sql);
    // Writes what is gathered: 0, or 1 with the reason in g_msg_buf.
    int Flush();

    const CString& GetFilePath() const { return m_filePath; }

private:
    int FlushLocked();
    // Appends m_pending to the file under the named mutex: 0, or 1 with the reason in g_msg_buf.
    int WritePending();

    NamedMutex m_mutex;
    CString m_logDir;
    CString m_filePath;
    int m_uniqueFile;
    std::mutex m_lock;     // guards the gathered entries
    std::string m_pending; // UTF-16LE bytes of the entries not written yet
    std::chrono::steady_clock::time_point m_lastFlush;
    std::time_t m_timeOfText = -1; // the second m_timeText shows
    CString m_timeText;
};

extern std::unique_ptr<CSqlLogger> g_sql_logger;

// The file of today in folder (which ends with "/"): "yyyymmdd_u.sql", or in unique-file mode
// "yyyymmdd_u_nnn.sql" with the next number of the day, kept in the settings section TEMP.
CString MakeLogFileName(const WCHAR* folder, int uniqueFile);
// Write of g_sql_logger; 1 when there is none.
int WriteSqlLog(const WCHAR* user, const WCHAR* connectString, const WCHAR* sql);
// Flush of g_sql_logger; 0 when there is none.
int FlushSqlLog();
