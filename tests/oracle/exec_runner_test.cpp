// Statement runners on g_session: result messages from the message table, bind variables and
// their read-back after PL/SQL, queries into datasets, CSV and TXT downloads read back with a
// CSV parser, cancel every 100 rows and write failures.
#include "oci_fixture.h"

#include "oracle/dictionary.h"
#include "oracle/exec_runner.h"
#include "oracle/full_value_formats.h"
#include "oracle/main_session.h"
#include "oracle/oci_exec.h"
#include "oracle/sql_message.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/base/msg_buf.h"
#include "platform/base/utf8.h"
#include "support/profile_sandbox.h"
#include "support/progress_recorder.h"
#include "support/u16.h"
#include "text/text_file.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using Table = std::vector<std::vector<std::string>>;

// RFC 4180 records: quoted fields may hold separators, doubled quotes and line ends.
Table parse_csv(const std::string& text, char sep)
{
    // Works byte by byte. That is enough for UTF-8, because separators, quotes and line ends are
    // ASCII and never occur inside a multibyte sequence.
    Table rows;
    std::vector<std::string> row;
    std::string field;
    // quoted holds between an opening quote and its closing one. any holds once the current record
    // has taken a character, so the end of the text can tell an unfinished record from a finished
    // one.
    bool quoted = false, any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (quoted) {
            // Tested before the closing quote below, which would otherwise end the field at the
            // first quote of a pair. A quoted "say ""hi""" comes back as say "hi".
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                // The field is not pushed yet. The separator or line end that follows does it, so
                // an empty quoted field still yields an empty string.
                quoted = false;
            } else {
                field += ch;
            }
            continue;
        }
        any = true;
        if (ch == '"') {
            quoted = true;
        } else if (ch == sep) {
            row.push_back(field);
            field.clear();
        } else if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // The CR of a CRLF is dropped and the LF ends the record on the next pass. A CR
            // without an LF is kept as data.
            continue;
        } else if (ch == '\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            any = false;
        } else {
            field += ch;
        }
    }
    // A last record without a line end is still returned, while text ending in a newline adds no
    // empty row, so row counts match the records written.
    if (any) {
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

// Tab-separated lines, taken literally.
Table parse_tsv(const std::string& text)
{
    // Quotes are ordinary characters here, and a lone LF does not end a line, so a file with the
    // wrong line ends comes back as one row and fails the comparison.
    Table rows;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::vector<std::string> row;
        std::string line = text.substr(start, end - start);
        // The field is pushed before the end test, so a trailing tab yields an empty last field:
        // 1, tab, plain, tab gives "1", "plain" and "".
        for (size_t a = 0;;) {
            size_t b = line.find('\t', a);
            row.push_back(line.substr(a, b == std::string::npos ? std::string::npos : b - a));
            if (b == std::string::npos)
                break;
            a = b + 1;
        }
        rows.push_back(row);
        // When no CRLF was found, end is the text's size and start moves past it, which ends the
        // loop.
        start = end + 2;
    }
    return rows;
}

// Sets the flag when the runner reports the given row count.
class CancelOnText : public ProgressRecorder {
public:
    CancelOnText(oci_cancel_flag& flag, const char16_t* text) : m_flag(flag), m_text(text) {}
    void SetText(int line, const WCHAR* text) override
    {
        // Recorded before the flag is set, so the text that triggers the cancel is among the
        // events a test reads afterwards.
        ProgressRecorder::SetText(line, text);
        if (m_text == text)
            m_flag = CANCEL_FLAG_CANCEL;
    }

private:
    // A reference to the flag whose address the test also hands to the runner. The flag must be
    // declared before this object and outlive it.
    oci_cancel_flag& m_flag;
    std::u16string m_text;
};

// Gives each test a logged-in session, an empty table r and two known message texts, and takes the
// global state back afterwards. GoogleTest skips the test body when SetUp fails fatally but still
// runs TearDown, so TearDown must cope with a half-finished set-up.
class RunnerTest : public OciTest {
protected:
    void SetUp() override
    {
        OciTest::SetUp();
        ASSERT_EQ(load(), ORARC_OK);
        session = login();
        ASSERT_NE(session, nullptr) << to_utf8(msg);
        // The runners take no session argument and work on this global, so it has to be set before
        // a test calls one.
        g_session = session;
        exec(u"create table r (id number(6), name varchar2(40), note varchar2(40))");
        // The index is the statement's code: 5 for an update, 1 for a create table. with_rows 1
        // means the text holds a %d for the row count. Code 9, the delete, is left without a text
        // so that a test sees the fallback message.
        set_message(5, 1, 0, u"%d行更新されました。");
        set_message(1, 0, SQL_MSG_CATEGORY_DDL, u"表が作成されました。");
    }
    void TearDown() override
    {
        // The table is global, so texts left in it would show up in later tests.
        for (auto& m : g_sql_messages)
            m = SqlMessage{};
        // Most tests leave ds null, so this call has to accept a null dataset.
        oci_delete_dataset(&ds);
        g_session = nullptr;
        OciTest::TearDown();
    }
    void exec(const std::u16string& sql)
    {
        // A failed ASSERT returns from this helper, not from the calling test, which is marked as
        // failed but runs on.
        ASSERT_EQ(oci_exec_sql(session, sql.c_str(), msg), ORARC_OK)
            << to_utf8(sql) << ": " << to_utf8(msg);
    }
    static void set_message(int code, int with_rows, int category, const char16_t* text)
    {
        std::u16string t(text);
        g_sql_messages[code].with_rows = with_rows;
        g_sql_messages[code].category = category;
        // One element more than the length, for the terminating null that the copy below includes.
        g_sql_messages[code].text.reset(new WCHAR[t.size() + 1]);
        std::copy(t.c_str(), t.c_str() + t.size() + 1, g_sql_messages[code].text.get());
    }
    // Rows 1 to 3 hold the awkward values; rows 4 to n are ('n' || id, 'x'), doubled by each
    // statement so that a thousand rows take ten round trips instead of a thousand.
    void insert_rows(int n)
    {
        // Oracle stores '' as NULL, so the notes of rows 1 and 3 both read back as empty strings.
        exec(u"insert into r values (1, 'plain', NULL)");
        exec(u"insert into r values (2, 'a,comma', 'say \"hi\"')");
        exec(u"insert into r values (3, '日本語', '')");
        if (n < 4)
            return;
        exec(u"insert into r values (4, 'n4', 'x')");
        std::u16string last = utf8_to_u16(std::to_string(n));
        // have counts the rows from id 4 on, so 3 + have is the highest id. For n = 250 the last
        // step has have = 128: ids run to 131, the step could reach 259, and the id condition
        // stops it at 250.
        for (int have = 1; 3 + have < n; have *= 2) {
            std::u16string step = utf8_to_u16(std::to_string(have));
            // An insert from a select on the same table reads the rows as they were when the
            // statement began, so a step never copies its own new rows.
            exec(u"insert into r select id + " + step + u", 'n' || (id + " + step +
                 u"), 'x' from r where id >= 4 and id + " + step + u" <= " + last);
        }
    }
    // Runs a download into path and returns the runner's code.
    int download(const std::string& path, const char16_t* sql, int header, int quote,
                 ProgressSink* progress = nullptr, const oci_cancel_flag* flag = nullptr)
    {
        std::u16string wpath = utf8_to_u16(path);
        CTextFile file;
        // EXPECT instead of ASSERT, because a fatal assertion can be used only in a function
        // returning void.
        EXPECT_TRUE(file.Open(wpath.c_str(), u"w", KANJI_CODE_UTF8N, LINE_END_CRLF));
        int rc =
            exec_query_to_file(file, wpath.c_str(), sql, header, nullptr, quote, progress, flag);
        // Closed before returning, so that a caller can read the complete file back from path.
        EXPECT_TRUE(file.Close());
        return rc;
    }

    // Null until a test calls oci_init_dataset. TearDown deletes it, so a test that stops at a
    // failed ASSERT needs no clean-up of its own.
    oci_dataset* ds = nullptr;
};

TEST_F(RunnerTest, NonQueriesReportTheirMessageCodeAndRows)
{
    insert_rows(5);
    // No result expected below is -1, so an output the runner leaves unwritten fails its check.
    int code = -1, category = -1;
    long long rows = -1;
    ASSERT_EQ(exec_non_query(u"update r set note = 'u' where id <= 3", &code, &category, nullptr,
                             nullptr, &rows),
              ORARC_OK)
        << to_utf8(g_msg_buf);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(category, 0);
    EXPECT_EQ(std::u16string(g_msg_buf), u"3行更新されました。");

    ASSERT_EQ(
        exec_non_query(u"create table r2 (a number)", &code, &category, nullptr, nullptr, nullptr),
        ORARC_OK);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(category, SQL_MSG_CATEGORY_DDL);
    EXPECT_EQ(std::u16string(g_msg_buf), u"表が作成されました。");

    // An empty map must behave like the null pointer the other calls pass.
    exec_bind_map empty;
    ASSERT_EQ(
        exec_non_query(u"delete from r where id = 5", &code, &category, &empty, nullptr, &rows),
        ORARC_OK);
    EXPECT_EQ(code, 9);
    EXPECT_EQ(std::u16string(g_msg_buf), u"SQLが実行されました(ft:9)");

    EXPECT_EQ(exec_non_query(u"update missing_table set a = 1", &code, &category, nullptr, nullptr,
                             nullptr),
              ORARC_OCI_ERROR);
}

TEST_F(RunnerTest, BindsAreReadBackAfterPlsqlEvenWhenTheValueGrows)
{
    insert_rows(3);
    // Names include the colon, and the values serve as both input and output. :unused does not
    // occur in the block and must neither fail the call nor change.
    exec_bind_map binds{{u":b", u"x"}, {u":n", u"keep"}, {u":id", u"2"}, {u":unused", u"u"}};
    // :b goes in with 1 character and comes back with 38, so its buffer cannot be sized from the
    // bound value. :n is assigned twice and the select's value is the one read back.
    ASSERT_EQ(exec_non_query(u"begin :b := 'a value much longer than the one bound'; :n := NULL; "
                             u"select name into :n from r where id = :id; end;",
                             nullptr, nullptr, &binds, nullptr, nullptr),
              ORARC_OK)
        << to_utf8(g_msg_buf);
    EXPECT_EQ(binds[u":b"], u"a value much longer than the one bound");
    EXPECT_EQ(binds[u":n"], u"a,comma");
    EXPECT_EQ(binds[u":id"], u"2");
    EXPECT_EQ(binds[u":unused"], u"u");

    // The map now carries the 38 characters from the first call. A NULL must replace them with an
    // empty string, and the names this block does not use must be tolerated.
    ASSERT_EQ(exec_non_query(u"begin :b := NULL; end;", nullptr, nullptr, &binds, nullptr, nullptr),
              ORARC_OK)
        << to_utf8(g_msg_buf);
    EXPECT_EQ(binds[u":b"], u"");
}

TEST_F(RunnerTest, QueriesFillTheDatasetWithBinds)
{
    insert_rows(250);
    // Smaller than the result, so that the rows do not fit into one fetch of 100.
    g_fetch_record_cnt = 100;
    oci_init_dataset(&ds);
    exec_bind_map binds{{u":lo", u"3"}};
    long long rows = 0;
    ProgressRecorder progress;
    ASSERT_EQ(exec_query_to_dataset(ds, u"select id, name from r where id >= :lo order by id",
                                    &binds, &progress, nullptr, &rows),
              ORARC_OK)
        << to_utf8(g_msg_buf);
    // Ids 3 to 250 are 248 rows. Rows and columns of the dataset count from 0, so row 0 is id 3
    // and row 247 is id 250.
    EXPECT_EQ(rows, 248);
    ASSERT_EQ(ds->row_cnt, 248);
    EXPECT_EQ(std::u16string(oci_get_data(ds, 0, 1)), u"日本語");
    EXPECT_EQ(std::u16string(oci_get_data(ds, 247, 0)), u"250");
    EXPECT_FALSE(progress.events(WM_WORKER_FETCHCOUNT).empty());
}

TEST_F(RunnerTest, CsvAndTxtDownloadsReadBackFieldForField)
{
    insert_rows(3);
    // sep is only what the test parses with and is never passed to download. The first two cases
    // differ in nothing but the file name, so the runner must take the separator from it, with the
    // extension in either case.
    struct Case {
        const char* file;
        char sep;
        int quote;
    };
    const Case cases[] = {{"x.csv", ',', 1}, {"x.TXT", '\t', 1}, {"plain.csv", ',', 0}};
    for (const auto& c : cases) {
        std::string path = db->home() + "/" + c.file;
        ASSERT_EQ(download(path, u"select id, name, note from r order by id", 1, c.quote), ORARC_OK)
            << to_utf8(g_msg_buf);
        std::string text = read_file_bytes(path);
        // The rfind from position 0 asks whether the text starts with a quote. The TXT file must
        // not, although its case also passes quote 1.
        EXPECT_EQ(text.rfind('"', 0) == 0, c.quote == 1 && c.sep == ',') << c.file;
        Table rows = c.sep == '\t' ? parse_tsv(text) : parse_csv(text, c.sep);
        if (c.quote == 0 && c.sep == ',') {
            // Unquoted CSV cannot keep a comma inside a field: only the shape of line 1 is
            // checked here.
            ASSERT_EQ(rows.size(), 4u);
            EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "plain", ""}));
            continue;
        }
        Table expected = {{"ID", "NAME", "NOTE"},
                          {"1", "plain", ""},
                          {"2", "a,comma", "say \"hi\""},
                          {"3", "日本語", ""}};
        EXPECT_EQ(rows, expected) << c.file;
        // parse_csv also accepts a bare LF, so the line ends are checked on the raw text.
        EXPECT_NE(text.find("\r\n"), std::string::npos);
    }
}

TEST_F(RunnerTest, ObjectAndCollectionColumnsDownloadAsTheirTexts)
{
    exec(u"create type point_t as object (x number, label varchar2(10))");
    exec(u"create type marks_t as table of varchar2(10)");
    exec(u"create table plots (id number, at point_t, marks marks_t) nested table marks store "
         u"as plot_marks");
    // The two rows set a null element inside a collection apart from a null object and an empty
    // collection: NULL inside the constructor text, an empty field, and MARKS_T() with nothing in
    // it.
    exec(u"insert into plots values (1, point_t(1.5, '北'), marks_t('a', null))");
    exec(u"insert into plots values (2, null, marks_t())");
    std::string path = db->home() + "/plots.csv";
    ASSERT_EQ(download(path, u"select id, at, marks from plots order by id", 1, 1), ORARC_OK)
        << to_utf8(g_msg_buf);
    Table expected = {{"ID", "AT", "MARKS"},
                      {"1", "POINT_T(1.5,'北')", "MARKS_T('a',NULL)"},
                      {"2", "", "MARKS_T()"}};
    EXPECT_EQ(parse_csv(read_file_bytes(path), ','), expected);
}

// A download writes every field of a date or timestamp, whatever part of it the session's
// format shows; a format that shows it all is kept, and the session's formats are back after.
TEST_F(RunnerTest, DownloadsWriteWholeDatetimesUnderAnySessionFormat)
{
    exec(u"create table dt (d date, t timestamp(6), z timestamp(6) with time zone)");
    // Explicit formats keep the stored values independent of the session's settings.
    exec(u"insert into dt values (to_date('1981-11-17 09:30:15', 'YYYY-MM-DD HH24:MI:SS'), "
         u"to_timestamp('2020-01-02 03:04:05.123456', 'YYYY-MM-DD HH24:MI:SS.FF9'), "
         u"to_timestamp_tz('2021-06-01 12:00:00.25 +05:30', 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM'))");
    // The layout expected when a session format hides more than fraction digits. The six digits
    // are the columns' precision, so .25 is written as .250000.
    const std::string full =
        "1981-11-17 09:30:15,2020-01-02 03:04:05.123456,2021-06-01 12:00:00.250000 +05:30\r\n";
    struct Case {
        const char16_t* date;
        const char16_t* timestamp;
        const char16_t* zoned;
        std::string written;
    };
    // In the third case the formats show everything and are kept: FF gives the column's six digits
    // and FF9 gives nine. In the last, FF3 alone would give .123, yet .123456 is expected.
    const Case kCases[] = {
        {u"YYYY-MM-DD", u"YYYY-MM-DD HH24:MI:SS.FF3", u"YYYY-MM-DD HH24:MI TZH:TZM", full},
        {u"DD-MON-RR", u"HH24:MI", u"TZR", full},
        {u"DD.MM.YYYY HH24:MI:SS", u"DD.MM.YYYY HH24:MI:SS.FF", u"YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM",
         "17.11.1981 09:30:15,02.01.2020 03:04:05.123456,2021-06-01 12:00:00.250000000 +05:30\r\n"},
        // Cut fraction digits are all written, in the session's own layout as its dates are.
        {u"DD.MM.YYYY HH24:MI:SS", u"DD.MM.YYYY HH24:MI:SS.FF3", u"DD.MM.YYYY HH24:MI:SS.FF2 TZH:TZM",
         "17.11.1981 09:30:15,02.01.2020 03:04:05.123456,01.06.2021 12:00:00.250000 +05:30\r\n"},
    };
    const std::string path = db->home() + "/dt.csv";
    for (const Case& c : kCases) {
        exec(u"alter session set nls_date_format = '" + std::u16string(c.date) + u"'");
        exec(u"alter session set nls_timestamp_format = '" + std::u16string(c.timestamp) + u"'");
        exec(u"alter session set nls_timestamp_tz_format = '" + std::u16string(c.zoned) + u"'");
        ASSERT_EQ(download(path, u"select d, t, z from dt", 0, 0), ORARC_OK) << to_utf8(g_msg_buf);
        EXPECT_EQ(read_file_bytes(path), c.written) << to_utf8(c.date);
        CString value;
        // Read from the session itself, so a format the download changed and did not put back is
        // caught.
        ASSERT_EQ(get_nls_session_param(session, value, u"NLS_DATE_FORMAT", msg), ORARC_OK);
        EXPECT_EQ(to_utf8(value.GetString()), to_utf8(c.date));
        ASSERT_EQ(get_nls_session_param(session, value, u"NLS_TIMESTAMP_TZ_FORMAT", msg), ORARC_OK);
        EXPECT_EQ(to_utf8(value.GetString()), to_utf8(c.zoned));
    }
    // A literal in the session's own format still means its date in the query's condition.
    exec(u"alter session set nls_date_format = 'YYYY-MM-DD'");
    // The literal means midnight of that day, so the row at 09:30:15 is later and matches, and the
    // file still shows its time.
    ASSERT_EQ(download(path, u"select d from dt where d > '1981-11-17'", 0, 0), ORARC_OK)
        << to_utf8(g_msg_buf);
    EXPECT_EQ(read_file_bytes(path), "1981-11-17 09:30:15\r\n");
}

TEST(FullValueFormats, FormatsShowingEveryFieldAreKnown)
{
    struct Case {
        const char16_t* parameter;
        const char16_t* format;
        bool whole;
    };
    // RR hides the century, HH without AM or PM leaves 09 open between morning and evening, and a
    // quoted "MI" is literal text, not minutes. FF6 can cut a timestamp of nine digits, while
    // plain FF follows the column's precision.
    const Case kCases[] = {
        {u"NLS_DATE_FORMAT", u"YYYY-MM-DD HH24:MI:SS", true},
        {u"NLS_DATE_FORMAT", u"dd-mon-rrrr hh:mi:ss am", true},
        {u"NLS_DATE_FORMAT", u"YYYY-MM-DD", false},
        {u"NLS_DATE_FORMAT", u"DD-MON-RR HH24:MI:SS", false},
        {u"NLS_DATE_FORMAT", u"YYYY-MM-DD HH:MI:SS", false},
        {u"NLS_DATE_FORMAT", u"YYYY-MM-DD HH24\"MI\"SS", false},
        {u"NLS_TIMESTAMP_FORMAT", u"YYYY-MM-DD HH24:MI:SS.FF", true},
        {u"NLS_TIMESTAMP_FORMAT", u"YYYY-MM-DD HH24:MI:SSXFF9", true},
        {u"NLS_TIMESTAMP_FORMAT", u"YYYY-MM-DD HH24:MI:SS.FF6", false},
        {u"NLS_TIMESTAMP_FORMAT", u"YYYY-MM-DD HH24:MI:SS", false},
        {u"NLS_TIMESTAMP_TZ_FORMAT", u"YYYY-MM-DD HH24:MI:SS.FF TZR", true},
        {u"NLS_TIMESTAMP_TZ_FORMAT", u"YYYY-MM-DD HH24:MI:SS.FF TZH:TZM", true},
        {u"NLS_TIMESTAMP_TZ_FORMAT", u"YYYY-MM-DD HH24:MI:SS.FF", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(nls_format_shows_whole_value(c.parameter, c.format), c.whole) << to_utf8(c.format);
}

TEST_F(RunnerTest, DownloadCancelIsSeenEveryHundredRows)
{
    insert_rows(1000);
    std::string path = db->home() + "/cancel.csv";
    oci_cancel_flag flag{CANCEL_FLAG_RUN};
    CancelOnText progress(flag, u"検索結果転送中(200)");
    // The flag is set during the text for row 200 and seen at row 300, before a text for 300 is
    // sent. Hence 300 rows in the file but two texts, and the rows already written stay.
    EXPECT_EQ(download(path, u"select id from r order by id", 0, 1, &progress, &flag),
              ORARC_CANCELLED);
    EXPECT_EQ(std::u16string(g_msg_buf), u"キャンセルしました\n");
    Table rows = parse_csv(read_file_bytes(path), ',');
    ASSERT_EQ(rows.size(), 300u);
    EXPECT_EQ(rows.back()[0], "300");
    std::vector<std::u16string> texts;
    for (const auto& e : progress.events(WM_WORKER_SETTEXT))
        texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"検索結果転送中(100)", u"検索結果転送中(200)"}));

    ProgressRecorder whole;
    ASSERT_EQ(download(path, u"select id from r where id <= 250", 0, 1, &whole), ORARC_OK);
    auto all = whole.events(WM_WORKER_SETTEXT);
    // Texts come at 100 and 200, and a last one gives the final count, 250, although it is no
    // multiple of 100.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.back().text, u"検索結果転送中(250)");
}

TEST_F(RunnerTest, DownloadWriteFailureIsAFailure)
{
    // On Linux this device opens normally and fails writes as a full disk would, so the error can
    // come only from writing.
    struct stat st;
    if (stat("/dev/full", &st) != 0)
        GTEST_SKIP() << "no /dev/full";
    insert_rows(2000);
    CFile device;
    ASSERT_TRUE(device.Open(u"/dev/full", CFile::modeWrite));
    // file writes through ar and ar through device, so they are declared in this order and
    // destroyed in the reverse one.
    CArchive ar(&device, CArchive::store);
    CTextFile file(ar, KANJI_CODE_UTF8N, LINE_END_CRLF);
    // A failed write shares its return code with a failed open. The message takes its name from
    // the path argument, since file was built on an archive here.
    EXPECT_EQ(exec_query_to_file(file, u"/dev/full", u"select id, name, note from r", 1, nullptr, 1,
                                 nullptr, nullptr),
              ORARC_FILE_OPEN);
    EXPECT_EQ(std::u16string(g_msg_buf), u"ファイルに書き込めません(ファイル名:/dev/full)\n");
}

} // namespace
