// The SQL log files: choosing the day's file, creating it with its header, and appending the
// gathered entries under the named mutex.
#include "document/sql_logger.h"
#include "oracle/sql_secrets.h"

#include "platform/base/file.h"
#include "platform/base/file_utils.h"
#include "platform/base/msg_buf.h"
#include "platform/base/profile_store.h"
#include "platform/base/wformat.h"

#include <algorithm>
#include <bit>
#include <ctime>
#include <string>

std::unique_ptr<CSqlLogger> g_sql_logger;

namespace {

// A script's entries are written together at most this late, or once they fill this much.
constexpr auto kFlushAge = std::chrono::seconds(1);
constexpr size_t kFlushBytes = 256 * 1024;
// The numbers of a day's log files; a damaged stored number starts again below it.
constexpr int kMaxLogFileId = 999999;

std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The text as UTF-16LE bytes, whatever the machine's byte order.
void AppendUtf16Le(std::string& out, std::u16string_view text)
{
    if constexpr (std::endian::native == std::endian::little) {
        out.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
    } else {
        for (WCHAR c : text) {
            out.push_back(static_cast<char>(c & 0xFF));
            out.push_back(static_cast<char>(c >> 8));
        }
    }
}

bool WriteAll(CFile& file, const std::string& bytes)
{
    return file.Write(bytes.data(), static_cast<UINT>(bytes.size())) != FALSE;
}

void FileError(const WCHAR* path)
{
    wfmt_snprintf(g_msg_buf, kMsgBufSize, u"ファイルが開けませんでした(%s)", path);
}

// A new log file holds the mark and the header from its first byte.
bool CreateLogFile(const WCHAR* path)
{
    const std::tm now = LocalNow();
    CString header;
    header.Format(u"-- tarnwick log file\n-- date: %.4d-%.2d-%.2d\n\n", now.tm_year + 1900,
                  now.tm_mon + 1, now.tm_mday);
    std::string bytes = "\xFF\xFE";
    AppendUtf16Le(bytes, header.str());
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::modePrivate) ||
        !WriteAll(file, bytes) || !file.Close()) {
        FileError(path);
        return false;
    }
    return true;
}

bool OpenLogFile(const WCHAR* path, CFile& file)
{
    if ((!FileExists(path) || DirectoryExists(path)) && !CreateLogFile(path))
        return false;
    if (!file.Open(path, CFile::modeReadWrite)) {
        FileError(path);
        return false;
    }
    return true;
}

} // namespace

CSqlLogger::CSqlLogger(int uniqueFile) : m_mutex(kSqlLogMutexName), m_uniqueFile(uniqueFile)
{
}

CSqlLogger::~CSqlLogger()
{
    Flush();
}

void CSqlLogger::SetLogDir(const WCHAR* folder)
{
    CString normalized(folder);
    if (!normalized.IsEmpty() && normalized[normalized.GetLength() - 1] == u'/')
        normalized.Delete(normalized.GetLength() - 1);
    normalized.AppendChar(u'/');
    std::lock_guard lock(m_lock);
    if (normalized == m_logDir)
        return;
    FlushLocked();
    m_logDir = normalized;
    m_filePath = MakeLogFileName(m_logDir, m_uniqueFile);
}

int CSqlLogger::Write(const WCHAR* user, const WCHAR* connectString, const WCHAR* sql)
{
    const std::u16string masked = mask_sql_secrets(sql ? sql : u"");
    std::lock_guard lock(m_lock);
    // A script logs thousands of entries a second: the clock's text is made once a second.
    const std::time_t now = std::time(nullptr);
    if (now != m_timeOfText) {
        std::tm local{};
        localtime_r(&now, &local);
        m_timeText.Format(u"%.2d:%.2d:%.2d", local.tm_hour, local.tm_min, local.tm_sec);
        m_timeOfText = now;
    }
    for (std::u16string_view part :
         {std::u16string_view(u"--"), std::u16string_view(user ? user : u""),
          std::u16string_view(u"@"), std::u16string_view(connectString ? connectString : u""),
          std::u16string_view(u" "), std::u16string_view(m_timeText.str()),
          std::u16string_view(u"\n"), std::u16string_view(masked), std::u16string_view(u"\n/\n\n")})
        AppendUtf16Le(m_pending, part);
    // An entry after a pause is written at once: its failure is said when it happens.
    if (m_pending.size() < kFlushBytes &&
        std::chrono::steady_clock::now() - m_lastFlush < kFlushAge)
        return 0;
    return FlushLocked();
}

int CSqlLogger::Flush()
{
    std::lock_guard lock(m_lock);
    return FlushLocked();
}

int CSqlLogger::FlushLocked()
{
    if (m_pending.empty())
        return 0;
    m_lastFlush = std::chrono::steady_clock::now();
    const int result = WritePending();
    // Whatever happened, the gathered entries are done with: a log that cannot be written loses
    // them, as it would lose each one written alone. The storage stays for the next ones, so a
    // script's log does not fault in fresh pages for every batch.
    m_pending.clear();
    return result;
}

int CSqlLogger::WritePending()
{
    NamedMutex::Hold hold = m_mutex.Lock();
    if (!hold.owns()) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"ログファイルをロックできません(%hs)",
                      m_mutex.path().c_str());
        return 1;
    }
    if (!DirectoryExists(m_logDir) && CreateDirectories(m_logDir, 0700) != 0)
        return 1;
    CFile file;
    if (!OpenLogFile(m_filePath, file))
        return 1;
    if (file.Seek(0, CFile::end) < 0 || !WriteAll(file, m_pending) || !file.Close()) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"ファイルに書き込めませんでした(%s)",
                      m_filePath.GetString());
        return 1;
    }
    return 0;
}

CString MakeLogFileName(const WCHAR* folder, int uniqueFile)
{
    const std::tm now = LocalNow();
    CString base;
    base.Format(u"%.4d%.2d%.2d_u", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    CString path;
    if (uniqueFile == 0) {
        path.Format(u"%s%s.sql", folder, base.GetString());
        return path;
    }
    const CString lastDate = GetProfileString(u"TEMP", u"LAST_LOG_FILE_DATE", u"");
    const int number =
        lastDate.IsEmpty() || lastDate != base
            ? 1
            : std::clamp(GetProfileInt(u"TEMP", u"LAST_LOG_FILE_ID", 0), 0, kMaxLogFileId - 1) + 1;
    path.Format(u"%s%s_%.3d.sql", folder, base.GetString(), number);
    WriteProfileString(u"TEMP", u"LAST_LOG_FILE_DATE", base);
    WriteProfileInt(u"TEMP", u"LAST_LOG_FILE_ID", number);
    return path;
}

int WriteSqlLog(const WCHAR* user, const WCHAR* connectString, const WCHAR* sql)
{
    if (!g_sql_logger) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"ログファイルが設定されていません");
        return 1;
    }
    return g_sql_logger->Write(user, connectString, sql);
}

int FlushSqlLog()
{
    return g_sql_logger ? g_sql_logger->Flush() : 0;
}
