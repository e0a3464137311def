// The tool commands that move a run's data out, headless against ocilite: save_grid_data in
// each separator, quoting and encoding, read back byte for byte; its refusals; save_file's
// files and the run's output in them; rows a chosen code cannot hold never written as "?";
// data_export into a new document; grid_diff's tab check.
#include "document/exec_fixture.h"
#include "document/sql_exec_param.h"
#include "platform/base/utf8.h"
#include "text/text_file.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// The recording link that makes the new document data_export asks for and keeps what goes to
// it apart from the running document's output; appended output also goes into the document's
// result text, as its view would put it, so that save_file's copy of the output is written.
class DocumentLink : public RecordingLink {
public:
    CPevraneDoc* NewDocument(const WCHAR* title) override
    {
        // The event is logged before the refusal below, so a run that gets no document still
        // leaves its "new" entry.
        m_events.push_back("new " + to_utf8(title));
        if (!m_makeDocuments)
            return nullptr;
        // A second data_export replaces the document of the first and destroys it. A target left
        // from an earlier run would then dangle, which is why RunWithFiles clears m_target before
        // it starts.
        m_newDoc = std::make_unique<CPevraneDoc>();
        return m_newDoc.get();
    }
    void SetTargetDocument(CPevraneDoc* doc) override { m_target = doc; }
    void UpdateViews(LPARAM hint, void* object) override
    {
        // Only appended output is split between the documents; other hints keep the recording
        // link's behaviour.
        if (hint != HINT_OUTPUT_APPEND) {
            RecordingLink::UpdateViews(hint, object);
            return;
        }
        // For HINT_OUTPUT_APPEND the object is the appended text itself, a null-terminated WCHAR
        // string.
        const auto* text = static_cast<const WCHAR*>(object);
        (m_target != nullptr ? m_target : m_doc)->m_resultText.InsertText(text);
        // Text for a target document bypasses the base link, so Output() shows just what the
        // running document got.
        if (m_target != nullptr)
            m_targetOutput += to_utf8(text);
        else
            RecordingLink::UpdateViews(hint, object);
    }

    // Set to false to make NewDocument return null, as when no document can be opened.
    bool m_makeDocuments = true;
    // Owned here, not by the run, so a test can still read the document's texts after RunWithFiles
    // returns.
    std::unique_ptr<CPevraneDoc> m_newDoc;
    // Null means that output belongs to the running document, m_doc.
    CPevraneDoc* m_target = nullptr;
    // RunWithFiles does not clear this, so it gathers the redirected output of each data_export in
    // a test.
    std::string m_targetOutput;
};

// Adds two awkward rows to table t and an output folder to the SQL fixture. Tests put a script
// through RunWithFiles, then compare the link's output and the bytes of the files written. The
// grid stays in m_doc between runs, so one query can serve several save commands.
class ToolExportTest : public ExecuteSqlTest {
protected:
    void SetUp() override
    {
        ExecuteSqlTest::SetUp();
        // Row 3 has a null name, which is written as an empty field and stays without quotes even
        // when quoting is on.
        Exec(u"insert into t values (3, null)");
        // Row 4 holds a double quote, which is doubled only when fields are quoted: a"b becomes
        // "a""b".
        Exec(u"insert into t values (4, 'a\"b')");
        Exec(u"commit");
        m_folder = std::filesystem::path(m_db->home()) / "out";
        std::filesystem::create_directories(m_folder);
        // The link shares the cancel flag and the document that RunWithFiles hands to the run.
        m_docLink.m_flag = &m_flag;
        m_docLink.m_doc = &m_doc;
    }
    std::string Path(const std::string& name) const { return (m_folder / name).string(); }
    // Widens byte by byte, which is right for ASCII paths only; a multibyte UTF-8 character would
    // be split into several wrong units.
    std::u16string WidePath(const std::string& name) const
    {
        const std::string path = Path(name);
        return std::u16string(path.begin(), path.end());
    }
    // Reads in binary mode so that CR, LF and byte order marks compare exactly. A missing file
    // gives an empty string, so tests for absence ask the file system instead.
    std::string Bytes(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Runs text as the document's ExecuteSql does, closing a save_file's file at the end.
    int RunWithFiles(const std::u16string& text, CTextFile* download = nullptr)
    {
        m_doc.m_sqlText.SetText(text);
        m_docLink.m_output.clear();
        // Drops the redirection of an earlier data_export; otherwise this run's output would go to
        // that document.
        m_docLink.m_target = nullptr;
        SqlExecParam param;
        param.doc = &m_doc;
        param.link = &m_docLink;
        param.ddlFlag = &m_ddl;
        param.cancelFlag = &m_flag;
        param.download = download;
        // Called directly, not on a thread of its own, so everything the run does has happened
        // when it returns.
        const int r = ExecuteSqlThread(&param);
        // param ends with this function, so its flags are kept for the tests that check
        // RUN_FLAG_STOP.
        m_runFlags = param.flags;
        // With this flag the run leaves its last save_file open and hands it over. A download file
        // stays with the test that opened it and is not closed here.
        if ((param.flags & RUN_FLAG_CLOSE_OUTPUT) && param.outputFile != nullptr) {
            // Detach before closing and deleting: the result text copies output into this file and
            // must not be left with a pointer to it.
            m_doc.m_resultText.DetachFile();
            EXPECT_TRUE(param.outputFile->Close());
            delete param.outputFile;
        }
        return r;
    }

    std::filesystem::path m_folder;
    DocumentLink m_docLink;
};

// The line of 80 dashes that closes the output of a successful save_grid_data.
const std::string kExportRule(80, '-');

TEST_F(ToolExportTest, SaveGridDataWritesTheResultInTheChosenForm)
{
    // words are the arguments after the path: column names, quoting, then optionally the encoding
    // and the line end. bytes is the expected start of the file, not necessarily all of it.
    struct Case {
        std::string name;
        std::string words;
        std::string bytes;
    };
    // The extension picks the separator, tab for .TXT in either case and comma for .csv. UTF8
    // writes a byte order mark and UTF8N does not, a flag of "x" counts as off, and lines end in
    // CRLF when no line end is given.
    const Case kCases[] = {
        {"plain.TXT", "1 0", "ID\tNAME\r\n1\tone\r\n2\ttwo\r\n3\t\r\n4\ta\"b\r\n"},
        {"quoted.csv", "0 1 UTF8 LF",
         "\xEF\xBB\xBF\"1\",\"one\"\n\"2\",\"two\"\n\"3\",\n"
         "\"4\",\"a\"\"b\"\n"},
        {"names.csv", "1 x UTF8N CR", "ID,NAME\r1,one\r2,two\r3,\r4,a\"b\r"},
        {"wide.csv", "0 0 UNICODE",
         std::string("\xFF\xFE"
                     "1\0,\0o\0n\0e\0\r\0\n\0",
                     16)},
    };
    // This one query fills the grid that all the cases below save.
    ASSERT_EQ(RunWithFiles(u"select id, name from t order by id;\n"), 0);
    for (const Case& c : kCases) {
        const std::string line = "!save_grid_data " + Path(c.name) + " " + c.words;
        ASSERT_EQ(RunWithFiles(utf8_to_u16(line) + u"\n"), 0) << m_docLink.Output();
        EXPECT_EQ(m_docLink.Output(), line + "\n検索結果を保存しました。\n" + kExportRule + "\n");
        // Comparing a prefix lets wide.csv give its first row alone: 2 bytes of byte order mark,
        // then "1,one" and CRLF as 7 units of 2 bytes, 16 in all.
        EXPECT_EQ(Bytes(c.name).substr(0, c.bytes.size()), c.bytes) << c.name;
    }
}

TEST_F(ToolExportTest, ObjectColumnsShowAsTheirTextsInTheGridAndItsCsv)
{
    // An object type and a collection of it, so that a cell's text has to nest one inside the
    // other.
    Exec(u"create type spot_t as object (name varchar2(20), depth number)");
    Exec(u"create type spots_t as varray(4) of spot_t");
    Exec(u"create table dives (id number, best spot_t, log spots_t)");
    // Nulls inside a value: an attribute of an object and an element of a collection both show as
    // NULL.
    Exec(u"insert into dives values (1, spot_t('青の洞窟', 12.5), spots_t(spot_t('港', null), "
         u"null))");
    // Null as a whole value differs from empty: the null object gives an empty cell, the empty
    // collection gives SPOTS_T().
    Exec(u"insert into dives values (2, null, spots_t())");
    Exec(u"commit");
    ASSERT_EQ(RunWithFiles(u"select id, best, log from dives order by id;\n"), 0)
        << m_docLink.Output();
    CGridData* grid = m_doc.GetActiveGridData();
    ASSERT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(to_utf8(grid->GetCellText(0, 1)), "SPOT_T('青の洞窟',12.5)");
    EXPECT_EQ(to_utf8(grid->GetCellText(0, 2)), "SPOTS_T(SPOT_T('港',NULL),NULL)");
    EXPECT_EQ(to_utf8(grid->GetCellText(1, 1)), "");
    EXPECT_EQ(to_utf8(grid->GetCellText(1, 2)), "SPOTS_T()");
    // Quoting is on because these texts contain commas, which would otherwise split a cell into
    // several fields.
    ASSERT_EQ(
        RunWithFiles(utf8_to_u16("!save_grid_data " + Path("dives.csv") + " 1 1 UTF8N LF") + u"\n"),
        0)
        << m_docLink.Output();
    EXPECT_EQ(Bytes("dives.csv"),
              "\"ID\",\"BEST\",\"LOG\"\n"
              "\"1\",\"SPOT_T('青の洞窟',12.5)\",\"SPOTS_T(SPOT_T('港',NULL),NULL)\"\n"
              "\"2\",,\"SPOTS_T()\"\n");
}

TEST_F(ToolExportTest, SaveGridDataRefusesWhatItCannotTake)
{
    // Fills the grid first, so that each refusal below comes from the arguments and not from a
    // lack of data.
    ASSERT_EQ(RunWithFiles(u"select id, name from t order by id;\n"), 0);
    const std::string usage = "usage: save_grid_data <file_name> <column_name_flg> "
                              "<double_quote_flg> [SJIS|UNICODE|UTF8] [CRLF|CR|LF]";
    // 300 characters is too long for a file name here, and is answered with the usage line before
    // any attempt to open the file.
    const std::string longName(300, 'n');
    struct Case {
        std::string arguments;
        std::string error;
    };
    // Encoding and line end words must be in capitals, and a flag is a single character, so "10"
    // is refused. The blank in "my file.csv" makes it two words. The missing folder passes the
    // argument check and fails only when the file is opened.
    const Case kCases[] = {
        {Path("x.csv") + " 1 1 utf8", usage},
        {Path("x.csv") + " 1 1 SJIS crlf", usage},
        {Path("x.csv") + " 10 1", usage},
        {Path("x.csv") + " 1", usage},
        {"", usage},
        {Path(longName) + " 1 1", usage},
        {Path("my file.csv") + " 1 1", usage},
        {Path("no/such/folder.csv") + " 1 1",
         "Error: File can not open (" + Path("no/such/folder.csv") + ")"},
    };
    for (const Case& c : kCases) {
        // Without arguments the blank is left out too, as the echo is compared exactly.
        const std::string line = "!save_grid_data" + (c.arguments.empty() ? "" : " " + c.arguments);
        // A refused command does not fail the run: the result is 0 and the next statement is still
        // executed.
        EXPECT_EQ(RunWithFiles(utf8_to_u16(line) + u"\nselect 1 from dual;\n"), 0) << line;
        // Ends with the first dash of the closing rule, which shows that nothing follows the error
        // text.
        const std::string shown = line + "\n\n-- Error\n" + c.error + "-";
        EXPECT_EQ(m_docLink.Output().substr(0, shown.size()), shown);
        // The run goes on after the failure.
        EXPECT_NE(m_docLink.Output().find("select 1 from dual"), std::string::npos);
    }
    // A name with blanks is written in double quotes.
    ASSERT_EQ(RunWithFiles(u"select id, name from t order by id;\n"), 0);
    ASSERT_EQ(RunWithFiles(u"!save_grid_data \"" + WidePath("my file.csv") + u"\" 0 0\n"), 0)
        << m_docLink.Output();
    EXPECT_EQ(Bytes("my file.csv"), "1,one\r\n2,two\r\n3,\r\n4,a\"b\r\n");
}

// Rows a code cannot hold are refused in that code, as the document's save refuses, and written
// in one that holds them; the run goes on.
TEST_F(ToolExportTest, SaveGridDataRefusesACodeThatWouldWriteQuestionMarks)
{
    // Neither the Hangul syllable nor the emoji exists in SJIS.
    Exec(u"insert into t values (5, '한 😀')");
    ASSERT_EQ(RunWithFiles(u"select id, name from t where id in (2, 5) order by id;\n"), 0);
    EXPECT_EQ(RunWithFiles(u"!save_grid_data " + WidePath("rows.csv") + u" 1 0 SJIS CRLF\n"), 1);
    EXPECT_NE(m_docLink.Output().find("\n-- Error\nSJIS では保存できない文字が 2 個あります"
                                      "（最初は 3 行目）。\n「한」(U+D55C) 「😀」(U+1F600)\n\n"
                                      "文字コードを変えてから保存してください。"),
              std::string::npos)
        << m_docLink.Output();
    EXPECT_FALSE(std::filesystem::exists(Path("rows.csv")));
    // Saves the same grid again without a new query: the refusal left the rows in place.
    ASSERT_EQ(RunWithFiles(u"!save_grid_data " + WidePath("rows.csv") + u" 0 0 UTF8N LF\n"), 0);
    EXPECT_EQ(Bytes("rows.csv"), "2,two\n5,\xED\x95\x9C \xF0\x9F\x98\x80\n");
}

TEST_F(ToolExportTest, SaveFileTakesTheRowsOfLaterQueriesAndOptionallyTheOutput)
{
    // The third flag chooses what the file takes: 1 for the rows alone, 0 for the run's output as
    // well. The second save_file ends the first file.
    const std::u16string script = u"!save_file " + WidePath("rows.csv") +
                                  u" 1 1 1\n"
                                  u"select id, name from t where id < 3 order by id;\n"
                                  u"select name from t where id = 4;\n"
                                  u"!save_file " +
                                  WidePath("all.txt") +
                                  u" 0 0 0 UTF8N LF\n"
                                  u"select id from t where id = 1;\n";
    ASSERT_EQ(RunWithFiles(script), 0) << m_docLink.Output();
    // Each query writes its own column names, and an empty line parts the two results.
    EXPECT_EQ(Bytes("rows.csv"), "\"ID\",\"NAME\"\r\n\"1\",\"one\"\r\n\"2\",\"two\"\r\n"
                                 "\r\n\"NAME\"\r\n\"a\"\"b\"\r\n");
    // The output after the command went to the file with the rows.
    const std::string all = Bytes("all.txt");
    // The echo has a blank where the semicolon stood.
    EXPECT_NE(all.find("\nselect id from t where id = 1 \n"), std::string::npos) << all;
    EXPECT_NE(all.find("\n1\n"), std::string::npos) << all;
    EXPECT_EQ(all.find("save_file"), std::string::npos) << all;
    // A file that copies the output ends with its own last statement, not with the echo of the
    // next save_file, which run as a script would empty that next file.
    ASSERT_EQ(RunWithFiles(u"!save_file " + WidePath("first.sql") + u" 0 0 0\n" +
                           u"select id from t where id = 2;\n" + u"!save_file " +
                           WidePath("second.sql") + u" 0 0 0\nselect id from t where id = 3;\n"),
              0)
        << m_docLink.Output();
    EXPECT_EQ(Bytes("first.sql").find("save_file"), std::string::npos) << Bytes("first.sql");
    EXPECT_NE(Bytes("first.sql").find("where id = 2"), std::string::npos) << Bytes("first.sql");
    EXPECT_NE(Bytes("second.sql").find("where id = 3"), std::string::npos) << Bytes("second.sql");
    // g_option is global. Both settings read 0 here although the first script turned column names
    // and quotes on for rows.csv.
    EXPECT_EQ(g_option.PUT_COLUMN_NAME, 0);
    EXPECT_EQ(g_option.PUT_DQUOTE, 0);
    // The rows went to the files, not to the grid.
    EXPECT_EQ(m_doc.m_dataset->row_cnt, 0);

    // Bad flags stop the run.
    EXPECT_EQ(RunWithFiles(u"!save_file " + WidePath("bad.csv") + u" 1 1 2\nselect 1 from dual;\n"),
              1);
    // The third flag may not be 2. This error sets the stop flag, so the query after it is not
    // even echoed and no file is made.
    EXPECT_NE(m_runFlags & RUN_FLAG_STOP, 0);
    EXPECT_EQ(m_docLink.Output().find("select 1 from dual"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Path("bad.csv")));
}

// A save_file ended by the next one cannot ask from the run: rows written as "?" are not kept,
// and the output says so; the next file takes its rows in full.
TEST_F(ToolExportTest, ASaveFileThatWouldHoldQuestionMarksIsNotKept)
{
    Exec(u"insert into t values (5, '한 😀')");
    // Earlier content shows whether the refused save touches its target.
    std::ofstream(Path("sjis.csv"), std::ios::binary) << "old";
    const std::u16string script = u"!save_file " + WidePath("sjis.csv") +
                                  u" 0 0 1 SJIS CRLF\n"
                                  u"select name from t where id in (2, 5) order by id;\n"
                                  u"!save_file " +
                                  WidePath("utf8.csv") +
                                  u" 0 0 1 UTF8N LF\n"
                                  u"select name from t where id = 5;\n";
    // Losing the first file does not fail the run; only the output tells of it.
    ASSERT_EQ(RunWithFiles(script), 0) << m_docLink.Output();
    EXPECT_NE(m_docLink.Output().find("SJIS では保存できない文字が 2 個あります。\n"
                                      "「한」(U+D55C) 「😀」(U+1F600)\n文字コードを変えてください。"
                                      "ファイルは保存していません(ファイル名:" +
                                      Path("sjis.csv") + ")"),
              std::string::npos)
        << m_docLink.Output();
    // The old file survives whole, so the rows did not go straight into it.
    EXPECT_EQ(Bytes("sjis.csv"), "old");
    EXPECT_EQ(Bytes("utf8.csv"), "\xED\x95\x9C \xF0\x9F\x98\x80\n");
}

TEST_F(ToolExportTest, ASaveFileInAScriptFileGoesOnForTheRestOfTheRun)
{
    // The script file holds the command alone; the rows come from the outer script, after the
    // inner one has ended.
    std::ofstream(Path("inner.sql"), std::ios::binary)
        << "!save_file " << Path("from_script.csv") << " 0 0 1\n";
    ASSERT_EQ(RunWithFiles(u"@" + WidePath("inner.sql") + u"\nselect name from t where id = 2;\n"),
              0)
        << m_docLink.Output();
    EXPECT_EQ(Bytes("from_script.csv"), "two\r\n");
}

TEST_F(ToolExportTest, SaveFileIsRefusedDuringADownload)
{
    // The download takes its form from these options: column names on and quotes off give "ID" and
    // then "2".
    g_option.PUT_COLUMN_NAME = 1;
    g_option.PUT_DQUOTE = 0;
    CTextFile download;
    ASSERT_TRUE(
        download.Open(WidePath("download.csv").c_str(), u"w", KANJI_CODE_SJIS, LINE_END_CRLF));
    const std::string line = "!save_file " + Path("other.csv") + " 1 1 1";
    // The command is refused but the run goes on, and the query's rows still reach the download.
    EXPECT_EQ(RunWithFiles(utf8_to_u16(line) + u"\nselect id from t where id = 2;\n", &download),
              0);
    // rfind with position 0 matches only at the start, so this asks whether the output begins with
    // the text.
    EXPECT_EQ(m_docLink.Output().rfind(line + "\n\n-- Error\n" + line +
                                           "\nDownload実行中は，save_fileコマンドは使用できません",
                                       0),
              0u)
        << m_docLink.Output();
    EXPECT_EQ(m_runFlags & RUN_FLAG_STOP, 0);
    EXPECT_TRUE(download.Close());
    EXPECT_EQ(Bytes("download.csv"), "ID\r\n2\r\n");
    EXPECT_FALSE(std::filesystem::exists(Path("other.csv")));
}

TEST_F(ToolExportTest, DataExportWritesIntoANewDocumentThatTakesTheRestOfTheOutput)
{
    Exec(u"create table dept (deptno number(2), dname varchar2(14))");
    Exec(u"insert into dept values (10, 'ACCOUNTING')");
    Exec(u"commit");
    // The missing table stands between two that exist, to show where the export stops.
    ASSERT_EQ(RunWithFiles(u"!data_export t nosuch dept\nselect 1 from dual;\n"), 0);
    // The running document keeps just the echo and the dashes; what follows goes to the new
    // document.
    EXPECT_EQ(m_docLink.Output(), "!data_export t nosuch dept\n----\n");
    const std::string& moved = m_docLink.m_targetOutput;
    // dept gets no line, so the first unknown table ends the export, while the next statement
    // still runs. An unquoted name is shown in capitals.
    EXPECT_EQ(moved.rfind("data_export: SCOTT.T 4 rows\n"
                          "data_export: Error テーブルが見つかりません(NOSUCH)\n"
                          "select 1 from dual \n",
                          0),
              0u)
        << moved;
    EXPECT_EQ(to_utf8(m_docLink.m_newDoc->m_resultText.GetLineText(0)),
              "data_export: SCOTT.T 4 rows");
    ASSERT_NE(m_docLink.m_newDoc, nullptr);
    CEditData& sql = m_docLink.m_newDoc->m_sqlText;
    EXPECT_EQ(to_utf8(sql.GetLineText(0)), "INSERT INTO T (ID, NAME) ");
    EXPECT_EQ(to_utf8(sql.GetLineText(7)), "VALUES(4,'a\"b');");
    // The filled document opens at its top and does not count as changed.
    EXPECT_EQ(sql.GetCaretPos().y, 0);
    EXPECT_EQ(sql.IsModified(), 0);

    // The owner written before the table names it in the statements.
    ASSERT_EQ(RunWithFiles(u"!data_export scott.dept \"t\"\n"), 0);
    EXPECT_EQ(to_utf8(m_docLink.m_newDoc->m_sqlText.GetAllText().GetString()),
              "INSERT INTO SCOTT.DEPT (DEPTNO, DNAME) \r\nVALUES(10,'ACCOUNTING');\r\n");
    // A name in double quotes keeps its case, so "t" does not find table T.
    EXPECT_NE(m_docLink.m_targetOutput.find("data_export: Error テーブルが見つかりません(t)"),
              std::string::npos);

    m_docLink.m_makeDocuments = false;
    m_docLink.m_target = nullptr;
    ASSERT_EQ(RunWithFiles(u"!data_export t\n"), 0);
    // With no document to write to, the command reports a fatal error in the running document, yet
    // the run returns 0.
    EXPECT_EQ(m_docLink.Output(), "!data_export t\n-- Fatal Error\n\n");
}

TEST_F(ToolExportTest, GridDiffNamesATabThatDoesNotExist)
{
    // A bad tab makes the run return 1, unlike the wrong arguments of save_grid_data.
    EXPECT_EQ(RunWithFiles(u"!grid_diff 1 \"9\"\n"), 1);
    EXPECT_EQ(m_docLink.Output(), "!grid_diff 1 \"9\" \n\n-- Error\nTabのindexが無効です(0)----\n");
}

} // namespace
