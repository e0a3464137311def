// The SQL log: with logging on, every statement the engine ran successfully is appended to the
// day's log file in the log folder, as UTF-16LE with a byte-order mark, a two-line header and
// one entry per statement ("--user@tns hh:mm:ss", the statement, "/", an empty line). All
// running instances of the program share the files; the named mutex keeps their entries whole.
// Passwords in a statement (IDENTIFIED BY, CONNECT u/p, ...) are masked before it is written;
// folders are made 0700 and files 0600 all the same.
// g_sql_logger is made at start-up and lives until exit. SetLogDir runs on the UI thread
// between runs, Write on the execution worker.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/named_mutex.h"

#include <memory>

// The name all instances share for the log's mutex.
inline constexpr char kSqlLogMutexName[] = "Tarnwick_CSqlLogger_Mutex";

class CSqlLogger {
public:
    // uniqueFile: SQL_LOG_UNIQ_FILE; 1 gives every start of the program its own file per day.
    explicit CSqlLogger(int uniqueFile);

    // Takes the folder (one final "/" kept) and chooses the file; the same folder again
    // changes nothing.
    void SetLogDir(const WCHAR* folder);
    // Appends one entry: 0 written, 1 not, with the reason in g_msg_buf.
    int Write(const WCHAR* user, const WCHAR* connectString, const WCHAR* sql);

    const CString& GetLogDir() const { return m_logDir; }
    const CString& GetFilePath() const { return m_filePath; }

private:
    NamedMutex m_mutex;
    CString m_logDir;
    CString m_filePath;
    int m_uniqueFile;
};

extern std::unique_ptr<CSqlLogger> g_sql_logger;

// The file of today in folder (which ends with "/"): "yyyymmdd_u.sql", or in unique-file mode
// "yyyymmdd_u_nnn.sql" with the next number of the day, kept in the settings section TEMP.
CString MakeLogFileName(const WCHAR* folder, int uniqueFile);
// Write of g_sql_logger; 1 when there is none.
int WriteSqlLog(const WCHAR* user, const WCHAR* connectString, const WCHAR* sql);
