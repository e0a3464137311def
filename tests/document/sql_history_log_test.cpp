// The SQL history and the SQL log files: the history's limit, the log's exact bytes and file
// modes, numbered files per start and day, reported failures, and several processes sharing
// one log through the named mutex (none interleaves inside an entry; a writer killed while it
// holds the lock does not block the next).
#include "document/sql_history.h"
#include "document/sql_logger.h"
#include "platform/base/msg_buf.h"
#include "platform/base/process.h"
#include "platform/base/profile_store.h"
#include "platform/base/utf8.h"
#include "support/profile_sandbox.h"
#include "support/u16.h"
#include "support/wait_until.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Tests the history and the logger inside this process first, then lets several processes write to
// one log. A logger may hold entries back until Flush, a change of folder or its own end, so the
// tests read a file after one of these. Files are decoded from their raw bytes, and their names
// are rebuilt from the local date in the way the logger forms them. Each sandbox is created before
// the loggers that use it and so outlives them. The sharing tests depend on the separate writer
// program and its exit codes.
bool IsClock(const std::string& text)
{
    // Checks the shape and not the value: "09:05:00" passes, and so would "99:99:99". The length
    // comes first because the indexes below rely on it, and the casts keep isdigit defined for
    // bytes above 7F.
    return text.size() == 8 && text[2] == ':' && text[5] == ':' &&
           std::isdigit(static_cast<unsigned char>(text[0])) &&
           std::isdigit(static_cast<unsigned char>(text[7]));
}

// The log file's text after its byte-order mark; "<no mark>" when the mark is missing.
std::string ReadLog(const std::string& path)
{
    const std::string bytes = read_file_bytes(path);
    if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0)
        return "<no mark>";
    std::u16string text;
    // Joins two bytes, low one first: 68 88 gives 0x8868. The unsigned casts stop a byte above 7F
    // from spreading its sign into the high half, and the bound leaves out a single byte left at
    // the end.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             static_cast<unsigned char>(bytes[i + 1]) << 8));
    return to_utf8(text);
}

// Formats the current local time. The result must fit the 32-byte buffer with its terminator,
// which is ample for the date patterns used here.
std::string Today(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// Keeps the permission bits and drops the file type. A path that does not exist gives 0, which
// matches none of the expected modes.
unsigned Mode(const std::string& path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(SqlHistoryTest, TheHundredAndFirstEntryPushesOutTheOldest)
{
    CSqlHistory history;
    for (int i = 0; i < 101; ++i)
        history.Add(utf8_to_u16("select " + std::to_string(i) + " from dual").c_str());
    ASSERT_EQ(history.GetCount(), 100);
    // Numbers start at 0 and are not reused: after 101 additions "select 0" is gone, entry 0 has
    // number 1, entry 99 has number 100 and the next will be 101.
    EXPECT_EQ(history.GetEntry(0).m_number, 1);
    EXPECT_EQ(to_utf8(history.GetEntry(0).m_sql.str()), "select 1 from dual");
    EXPECT_EQ(history.GetEntry(99).m_number, 100);
    EXPECT_EQ(history.GetNextNumber(), 101);
    EXPECT_TRUE(IsClock(to_utf8(history.GetEntry(99).m_time.str())));
}

// Kept at namespace scope so that the clock below can read it without a capture, while the test
// moves the time forward.
std::time_t g_history_now = 0;

TEST(SqlHistoryTest, AnEntryOfAFullHistoryShowsTheTimeItWasAdded)
{
    const CSqlHistory::Clock clock = [] { return g_history_now; };
    g_history_now = 1000000;
    CSqlHistory history(2, clock);
    history.Add(u"select 1 from dual");
    history.Add(u"select 2 from dual");
    // Moves the hour, the minute and the second at once, so an old time text cannot equal the new
    // one.
    g_history_now += 3600 + 60 + 1;
    history.Add(u"select 3 from dual"); // in the first entry's place
    // A new history with the same clock supplies the expected time text, which spares the test
    // from working out the local time zone itself.
    CSqlHistory fresh(2, clock);
    fresh.Add(u"select 3 from dual");
    ASSERT_EQ(history.GetCount(), 2);
    EXPECT_EQ(to_utf8(history.GetEntry(1).m_sql.str()), "select 3 from dual");
    EXPECT_EQ(history.GetEntry(1).m_time.str(), fresh.GetEntry(0).m_time.str());
    // Entry 0 is now "select 2 from dual", which still carries the time before the jump.
    EXPECT_NE(history.GetEntry(1).m_time.str(), history.GetEntry(0).m_time.str());
}

TEST(SqlLoggerTest, EntriesFollowTheHeaderAsUtf16LeInPrivateFolderAndFile)
{
    ProfileSandbox sandbox;
    // Neither "logs" nor "today" exists yet, so the logger has to create both levels; their modes
    // are checked at the end.
    const std::string folder = sandbox.folder() + "logs/today";
    const std::string path = folder + "/" + Today("%Y%m%d") + "_u.sql";
    const std::string later = sandbox.folder() + "logs/later";
    {
        // The logger lives in an inner block so that its destructor has written the last entry
        // before the files are read.
        CSqlLogger logger(0);
        logger.SetLogDir(utf8_to_u16(folder).c_str());
        EXPECT_EQ(to_utf8(logger.GetFilePath().str()), path);
        ASSERT_EQ(logger.Write(u"SCOTT", u"TESTDB", u"select '表'\nfrom dual"), 0)
            << to_utf8(g_msg_buf);
        // The password must not reach the file; the check further down expects *** in its place.
        ASSERT_EQ(logger.Write(u"SCOTT", u"TESTDB", u"create user u identified by pw"), 0);
        // What was gathered goes to the file it was meant for before the folder changes.
        logger.SetLogDir(utf8_to_u16(later).c_str());
        ASSERT_EQ(logger.Write(u"SCOTT", u"TESTDB", u"select 3 from dual"), 0);
    } // the logger's end writes what it gathered
    const std::string laterText = ReadLog(later + "/" + Today("%Y%m%d") + "_u.sql");
    EXPECT_NE(laterText.find("select 3 from dual"), std::string::npos) << laterText;
    EXPECT_EQ(laterText.find("identified"), std::string::npos) << laterText;

    const std::string text = ReadLog(path);
    const std::string header = "-- tarnwick log file\n-- date: " + Today("%Y-%m-%d") + "\n\n";
    ASSERT_EQ(text.compare(0, header.size(), header), 0) << text;
    std::istringstream lines(text.substr(header.size()));
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);)
        got.push_back(line);
    // The first entry takes five lines (head, two rows of SQL, "/" and a blank) and the second
    // takes four, so the heads are at 0 and 5.
    ASSERT_EQ(got.size(), 9u) << text;
    for (int entry : {0, 5}) {
        // The prefix "--SCOTT@TESTDB " is 15 characters long, and the time follows directly.
        EXPECT_EQ(got[entry].substr(0, 15), "--SCOTT@TESTDB ");
        EXPECT_TRUE(IsClock(got[entry].substr(15))) << got[entry];
    }
    const std::vector<std::string> rest = {"select '表'", "from dual", "/", ""};
    EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.begin() + 5), rest);
    EXPECT_EQ(got[6], "create user u identified by ***");
    EXPECT_EQ(got[7], "/");
    EXPECT_EQ(text.back(), '\n');

    EXPECT_EQ(Mode(sandbox.folder() + "logs"), 0700u);
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(Mode(path), 0600u);
}

TEST(SqlLoggerTest, UniqueFilesAreNumberedPerStartAndDay)
{
    ProfileSandbox sandbox;
    const std::string day = Today("%Y%m%d") + "_u";
    const std::u16string folder = sandbox.folder_u16() + u"logs";
    // Gives the file name without its folder. The number is already fixed when SetLogDir returns,
    // so nothing has to be written to see it.
    auto fileOf = [&](const CSqlLogger& logger) {
        const std::string path = to_utf8(logger.GetFilePath().str());
        return path.substr(path.rfind('/') + 1);
    };

    CSqlLogger first(1);
    first.SetLogDir(folder.c_str());
    EXPECT_EQ(fileOf(first), day + "_001.sql");
    first.SetLogDir((folder + u"/").c_str()); // the same folder keeps its file
    EXPECT_EQ(fileOf(first), day + "_001.sql");

    CSqlLogger second(1);
    second.SetLogDir(folder.c_str());
    EXPECT_EQ(fileOf(second), day + "_002.sql");
    // A different folder takes the next number although no log exists there: the count runs per
    // day and not per folder.
    second.SetLogDir((folder + u"2").c_str());
    EXPECT_EQ(fileOf(second), day + "_003.sql");

    // Pretends that the last numbered file belonged to another day, which makes the count start
    // again at 001.
    WriteProfileString(u"TEMP", u"LAST_LOG_FILE_DATE", u"19990101_u");
    CSqlLogger nextDay(1);
    nextDay.SetLogDir(folder.c_str());
    EXPECT_EQ(fileOf(nextDay), day + "_001.sql");

    CSqlLogger shared(0);
    shared.SetLogDir(folder.c_str());
    EXPECT_EQ(fileOf(shared), day + ".sql");
}

TEST(SqlLoggerTest, AFailedWriteReportsWhy)
{
    ProfileSandbox sandbox;
    // An ordinary file in the place of a parent folder makes creating "logs" fail whatever rights
    // the user running the tests has.
    write_file_bytes(sandbox.folder() + "blocker", "x");
    CSqlLogger logger(0);
    logger.SetLogDir(utf8_to_u16(sandbox.folder() + "blocker/logs").c_str());
    // Emptied first so that a message left by an earlier test cannot satisfy the check.
    g_msg_buf[0] = 0;
    EXPECT_EQ(logger.Write(u"SCOTT", u"TESTDB", u"select 1 from dual"), 1);
    EXPECT_NE(to_utf8(g_msg_buf).find("ディレクトリが作成できません"), std::string::npos);

    // Here the folder is fine and opening the file is what fails, so a different message is
    // expected.
    CSqlLogger onFolder(0);
    onFolder.SetLogDir(sandbox.folder_u16().c_str());
    mkdir(to_utf8(onFolder.GetFilePath().str()).c_str(), 0700); // the file's name is a folder
    EXPECT_EQ(onFolder.Write(u"SCOTT", u"TESTDB", u"select 1 from dual"), 1);
    EXPECT_NE(to_utf8(g_msg_buf).find("ファイルが開けませんでした"), std::string::npos);
    // The entries that failed are gone: the next ones go into the file alone.
    const std::string path = to_utf8(onFolder.GetFilePath().str());
    rmdir(path.c_str());
    EXPECT_EQ(onFolder.Write(u"SCOTT", u"TESTDB", u"select 2 from dual"), 0);
    // Write may only have gathered the entry, so Flush puts it into the file before the file is
    // read.
    EXPECT_EQ(onFolder.Flush(), 0) << to_utf8(g_msg_buf);
    const std::string text = ReadLog(path);
    EXPECT_EQ(text.find("select 1"), std::string::npos) << text;
    EXPECT_NE(text.find("select 2 from dual\n/\n"), std::string::npos) << text;

    // Without a global logger the function reports failure by returning 1.
    g_sql_logger.reset();
    EXPECT_EQ(WriteSqlLog(u"SCOTT", u"TESTDB", u"select 1 from dual"), 1);
}

// The writers are other processes; their lock file goes into the sandbox.
class SqlLogSharingTest : public ::testing::Test {
protected:
    // Set before a writer is started, because a child process takes over the environment as it is
    // at that moment.
    void SetUp() override { setenv("XDG_RUNTIME_DIR", m_sandbox.folder().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    static PROCESS_INFORMATION Start(const std::vector<std::string>& args)
    {
        std::vector<std::u16string> argv = {utf8_to_u16(SQL_LOG_WRITER)};
        for (const std::string& a : args)
            argv.push_back(utf8_to_u16(a));
        PROCESS_INFORMATION info;
        EXPECT_TRUE(CreateProcess(argv, nullptr, &info));
        return info;
    }
    // Waits up to a minute and closes the handle, so the info must not be used afterwards. On a
    // timeout the process is killed and the result stays STILL_ACTIVE, which the callers'
    // comparisons reject.
    static DWORD Finish(PROCESS_INFORMATION& info)
    {
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(info.hProcess, 60000) == WAIT_OBJECT_0)
            GetExitCodeProcess(info.hProcess, &code);
        else
            TerminateProcess(info.hProcess, 1);
        CloseHandle(info.hProcess);
        return code;
    }

    ProfileSandbox m_sandbox;
};

TEST_F(SqlLogSharingTest, FourWritersNeverInterleaveInsideAnEntry)
{
    const std::string folder = m_sandbox.folder() + "shared";
    constexpr int kWriters = 4, kEntries = 1000;
    std::vector<PROCESS_INFORMATION> writers;
    // The four are started before the first is waited for; otherwise they would run one after
    // another and never compete.
    for (int w = 0; w < kWriters; ++w)
        writers.push_back(Start({"write", folder, std::to_string(w), std::to_string(kEntries)}));
    for (auto& writer : writers)
        EXPECT_EQ(Finish(writer), 0u);

    const std::string text = ReadLog(folder + "/" + Today("%Y%m%d") + "_u.sql");
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "-- tarnwick log file");
    int next[kWriters] = {};
    // Skips the two header lines and the blank line after them. A second header written by another
    // process would shift the groups of six and fail the checks below.
    size_t i = 3;
    for (; i + 6 <= lines.size(); i += 6) {
        const std::string& head = lines[i];
        // A head such as "--w2@TESTDB 09:05:00" has 20 characters: the writer's digit at index 3,
        // the "@" at 4 and the time from 12.
        ASSERT_TRUE(head.size() == 20 && head.compare(0, 3, "--w") == 0 &&
                    head.compare(4, 8, "@TESTDB ") == 0 && IsClock(head.substr(12)))
            << "line " << i << ": " << head;
        const int w = head[3] - '0';
        ASSERT_TRUE(w >= 0 && w < kWriters) << head;
        const std::vector<std::string> entry(lines.begin() + static_cast<long>(i) + 1,
                                             lines.begin() + static_cast<long>(i) + 6);
        // Entries of different writers may come in any order, but those of one writer must count
        // up from 0 without a gap.
        const std::vector<std::string> expected = {"select " + std::to_string(next[w]) + " as n,",
                                                   "       'padding to make the entry long' as p",
                                                   "  from dual", "/", ""};
        ASSERT_EQ(entry, expected) << "line " << i;
        ++next[w];
    }
    // No partial entry is left over: 3 + 4 * 1000 * 6 = 24003 lines.
    EXPECT_EQ(i, lines.size());
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(next[w], kEntries) << w;
}

TEST_F(SqlLogSharingTest, AWriterKilledWhileHoldingTheLockDoesNotBlockTheNext)
{
    const std::string marker = m_sandbox.folder() + "holding";
    PROCESS_INFORMATION holder = Start({"hold", marker});
    // The holder creates the marker after it has taken the mutex, so once the file exists the lock
    // is known to be held.
    ASSERT_TRUE(WaitUntil([&] { return access(marker.c_str(), F_OK) == 0; }))
        << "the holder never took the lock";
    TerminateProcess(holder.hProcess, 1);
    // 137 stands for death by signal 9. It proves that the holder was killed while waiting and had
    // not ended by itself with code 2.
    EXPECT_EQ(Finish(holder), 128u + 9u);

    CSqlLogger logger(0);
    logger.SetLogDir(utf8_to_u16(m_sandbox.folder() + "after").c_str());
    EXPECT_EQ(logger.Write(u"SCOTT", u"TESTDB", u"select 1 from dual"), 0) << to_utf8(g_msg_buf);
}

} // namespace
