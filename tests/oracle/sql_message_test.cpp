// The SQL message table: loading the Shift_JIS data file with its malformed lines, formatting
// an entry without ever using the file's text as a format, and the file the program ships.
#include "oracle/sql_message.h"

#include "platform/base/msg_buf.h"
#include "platform/base/code_page.h"
#include "platform/base/utf8.h"
#include "support/alloc_failer.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The message table is global, so it is emptied before and after each test; otherwise entries from
// one file would satisfy checks meant for another.
class SqlMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clear();
        // mkdtemp writes the final name over the X's, so this has to be a writable array. The
        // unique name keeps test processes running at once out of each other's files.
        char tmpl[] = "/tmp/tarnwick_messages_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override
    {
        Clear();
        fs::remove_all(m_dir);
    }
    static void Clear()
    {
        for (SqlMessage& m : g_sql_messages)
            m = SqlMessage{};
    }

    // Writes the text in Shift_JIS; raw bytes go in unchanged.
    std::u16string Write(const std::u16string& text, const std::string& raw = "") const
    {
        // The raw bytes follow the encoded text, which lets a test end the file with bytes no
        // valid text encodes to.
        std::string bytes;
        cp_encode(CP_SHIFT_JIS, text.data(), text.size(), true, bytes);
        std::ofstream(m_dir / "messages.txt", std::ios::binary) << bytes << raw;
        return utf8_to_u16((m_dir / "messages.txt").string());
    }

    fs::path m_dir;
};

// Shows an entry without text as "(none)", so it cannot be mistaken for a loaded one. The index is
// not checked: the code must be from 0 to 255.
std::string Text(int code)
{
    const SqlMessage& m = g_sql_messages[code];
    return m.text ? to_utf8(m.text.get()) : "(none)";
}

} // namespace

TEST_F(SqlMessages, LoadsShiftJisLinesAndSkipsMalformedOnes)
{
    // "//" and 253 x's make exactly 255 characters, so the first piece read is all comment and the
    // second begins at "11,0,2".
    std::u16string longComment = u"//" + std::u16string(253, u'x') + u"11,0,2,切れ端";
    // A line holds code, row flag, category and text. Blanks and a plus sign before the code are
    // accepted; a code outside the table, a missing field, letters for numbers or an empty text
    // skips that line and loading goes on.
    std::u16string file = u"// 3,1,1,コメント\r\n"
                          u"3,1,1,%d行が挿入されました。 後ろは捨てる\r\n"
                          u"\r\n"
                          u"  +5, 1,0,%d行が更新されました。\n"
                          u"300,0,0,範囲外\n"
                          u"-1,0,0,負\n"
                          u"1,2,カンマが二つ\n"
                          u"a,b,c,文字\n"
                          u"9,0,0,\n"
                          u"10,0,2,ビューが作成されました。\r\n"
                          u"3,1,0,%d行を追加しました。\n" +
                          longComment + u"\n" + u"255,0,0,最後\n";
    // 0x81 opens a two-byte character, but a line end follows it. The line end must not be
    // swallowed as the second byte, or entry 52 would be lost.
    std::u16string path = Write(file, "12,0,0,\x81\n52,0,0,100%%\x8a\xae\x97\xb9");
    ASSERT_EQ(SqlMessageCreator::InitMessage(path.c_str()), 0);

    EXPECT_EQ(Text(3), "%d行を追加しました。"); // the later line wins
    EXPECT_EQ(g_sql_messages[3].with_rows, 1);
    EXPECT_EQ(g_sql_messages[3].category, 0);
    EXPECT_EQ(Text(5), "%d行が更新されました。");
    EXPECT_EQ(Text(10), "ビューが作成されました。");
    EXPECT_EQ(g_sql_messages[10].category, SQL_MSG_CATEGORY_DDL);
    EXPECT_EQ(Text(1), "(none)");
    EXPECT_EQ(Text(9), "(none)");
    EXPECT_EQ(Text(255), "最後");
    // A line longer than 255 characters is read in pieces; the second piece is a line.
    EXPECT_EQ(Text(11), "切れ端");
    EXPECT_EQ(Text(12), "\xEF\xBF\xBD"); // an invalid byte reads as U+FFFD
    EXPECT_EQ(Text(52), "100%%完了");    // the last line needs no line end
}

TEST_F(SqlMessages, MissingFileReportsAndEveryStatementFallsBack)
{
    std::u16string path = utf8_to_u16((m_dir / "none.txt").string());
    EXPECT_EQ(SqlMessageCreator::InitMessage(path.c_str()), 1);
    EXPECT_EQ(to_utf8(g_msg_buf),
              "SqlMessageCreator::InitMessage(): fopen error(" + to_utf8(path) + ")");
    // Without a text the fallback names the statement code and ignores the row count. A code
    // beyond the table, such as 300, takes the same path.
    EXPECT_EQ(to_utf8(SqlMessageCreator::FormatMessage(3, 5, nullptr)),
              "SQLが実行されました(ft:3)");
    EXPECT_EQ(to_utf8(SqlMessageCreator::FormatMessage(300, 5, u"ORA-24344")),
              "SQLが実行されました(ft:300) Warning(ORA-24344)");
    // An empty entry inside the table has category 0, while a code outside it gives -1.
    EXPECT_EQ(SqlMessageCreator::GetCategory(3), 0);
    EXPECT_EQ(SqlMessageCreator::GetCategory(256), -1);
    EXPECT_EQ(SqlMessageCreator::GetCategory(-1), -1);
}

TEST_F(SqlMessages, TextIsNeverUsedAsAFormat)
{
    std::u16string path = Write(u"3,1,1,%s%n%d行:%d\n"
                                u"4,1,0,%5d件%-4d|\n"
                                u"5,0,1,%d行%%\n"
                                u"6,1,0,%%d=%03ld\n"
                                u"7,1,0,%*d\n");
    ASSERT_EQ(SqlMessageCreator::InitMessage(path.c_str()), 0);
    struct Case {
        int code;
        long long rows;
        const char* text;
    };
    // The first plain number directive takes the row count if the row flag is set; other
    // directives are copied as text. So "%5d" with 42 gives "   42" while the later "%-4d" stays,
    // and "%03ld" with -7 gives "-07". "%*d" is copied because its width would need another
    // argument. "%%" becomes "%" even with the flag off, as in entry 5. 3000000000 is above
    // 2147483647, so a count cut to 32 bits would show.
    const Case kCases[] = {
        {3, 5, "%s%n5行:%d"}, {4, 42, "   42件%-4d|"}, {5, 9, "%d行%"},
        {6, -7, "%d=-07"},    {7, 3, "%*d"},           {3, 3000000000LL, "%s%n3000000000行:%d"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(to_utf8(SqlMessageCreator::FormatMessage(c.code, c.rows, nullptr)), c.text)
            << c.code;
    EXPECT_EQ(to_utf8(SqlMessageCreator::FormatMessage(5, 1, u"ORA-28002")),
              "%d行% Warning(ORA-28002)");
}

TEST_F(SqlMessages, AllocationFailureKeepsWhatWasLoaded)
{
    std::u16string path = Write(u"1,0,2,表が作成されました。\n2,0,0,二つ目\n");
    {
        // The inner block ends the failures before the checks below, whose strings allocate as
        // well.
        AllocFailer fail(2);
        EXPECT_EQ(SqlMessageCreator::InitMessage(path.c_str()), 1);
    }
    EXPECT_EQ(to_utf8(g_msg_buf), "SqlMessageCreator::InitMessage(): memory allocate error");
    // The load is not rolled back: the line read before the failure stays in the table.
    EXPECT_EQ(Text(1), "表が作成されました。");
    EXPECT_EQ(Text(2), "(none)");
}

TEST_F(SqlMessages, ShippedFileCoversEveryReportedStatement)
{
    char exe[4096];
    // readlink adds no terminating zero, so one byte is held back for it.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    // The data is looked up beside the executable, so the test does not depend on the working
    // directory.
    fs::path file = fs::path(exe).parent_path() / "data" / "messages.txt";
    ASSERT_TRUE(fs::exists(file)) << file;
    ASSERT_EQ(SqlMessageCreator::InitMessage(utf8_to_u16(file.string()).c_str()), 0);

    // Queries, DML, MERGE, DDL of each object kind, PL/SQL, transactions, ALTER SESSION.
    const int kReported[] = {1,  3,  4,  5,  7,  8,  9,  10, 11, 13, 14, 16, 19, 20, 21,  24,
                             26, 27, 28, 29, 30, 31, 34, 35, 37, 38, 41, 52, 53, 54, 55,  56,
                             59, 61, 62, 68, 77, 78, 81, 85, 91, 93, 94, 96, 97, 99, 157, 189};
    for (int code : kReported)
        EXPECT_NE(Text(code), "(none)") << code;
    // Without the flag these messages would print their "%d" as it stands, as entry 5 does in the
    // format test.
    for (int code : {3, 5, 9, 189})
        EXPECT_EQ(g_sql_messages[code].with_rows, 1) << code;
    for (int code : {1, 8, 10, 24, 26, 59, 91, 94, 97, 157})
        EXPECT_EQ(SqlMessageCreator::GetCategory(code), SQL_MSG_CATEGORY_DDL) << code;
    for (int code : {3, 4, 34, 52, 54, 55})
        EXPECT_NE(SqlMessageCreator::GetCategory(code), SQL_MSG_CATEGORY_DDL) << code;
    EXPECT_EQ(to_utf8(SqlMessageCreator::FormatMessage(3, 2, nullptr)), "2行が挿入されました。");
    EXPECT_EQ(to_utf8(SqlMessageCreator::FormatMessage(54, 0, nullptr)),
              "コミットが完了しました。");
}
