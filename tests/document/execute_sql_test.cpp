// The execution engine against ocilite, headless: the statement loop runs on the test's thread
// with a recorder in place of the cancel dialog; the transcript shows echoed statements, result
// lines, error blocks with positions rebased to the editor, grid results, the history, cancels.
#include "document/exec_fixture.h"
#include "oracle/oci_select.h"
#include "platform/base/utf8.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Drives the statement loop with small scripts and compares what comes out of it. Run feeds a text
// through the engine; the recorder m_link then holds the transcript, the ordered events and the
// number of statements begun, while the grid, the history and table t show the side effects. Most
// tests set an option or a cancel point first, run once, then check the return value together with
// those records. The options, g_connected and the logger are globals, so they have to be set
// before Run is called.
constexpr char16_t kScript[] = u"select id, name from t order by id;\n"
                               u"\n"
                               u"insert into t values (3, 'three');\n"
                               u"create table u (x number);\n"
                               u"begin\n"
                               u"  update t set name = 'TWO' where id = 2;\n"
                               u"end;\n"
                               u"/\n"
                               u"select nothing\n"
                               u"  from t where;\n"
                               u"EXEC null\n"
                               u"/\n"
                               u"delete from t where id > 2;\n";

// Cut right after the error block of the fifth statement, so a run that stops there can be
// compared with this part alone and a run that goes on with both parts joined. Each ";" that ends
// a plain statement shows as a blank, while the PL/SQL block keeps its own "end;" and loses the
// "/" line. The "#" stands where the milliseconds would be, so the comparison does not depend on
// timing.
constexpr char kTranscript[] = "select id, name from t order by id \n"
                               "2行が選択されました。(# msec.)\n"
                               "----\n"
                               "insert into t values (3, 'three') \n"
                               "1行が挿入されました。(# msec.)\n"
                               "----\n"
                               "create table u (x number) \n"
                               "表が作成されました。(# msec.)\n"
                               "----\n"
                               "begin\n"
                               "  update t set name = 'TWO' where id = 2;\n"
                               "end;\n"
                               "PL/SQLが正常に実行されました。(# msec.)\n"
                               "----\n"
                               "select nothing\n"
                               "  from t where \n"
                               "Error\n"
                               "[row:10,col:15] ORA-00936: missing expression\n"
                               "\n"
                               "----\n";
constexpr char kTranscriptRest[] = "EXEC null\n"
                                   "PL/SQLが正常に実行されました。(# msec.)\n"
                                   "----\n"
                                   "delete from t where id > 2 \n"
                                   "1行が削除されました。(# msec.)\n"
                                   "----\n";

TEST_F(ExecuteSqlTest, MultiStatementRunGoesOnAfterAnErrorWhenErrorsAreIgnored)
{
    // The fifth of the seven statements fails, yet the result is 0: an ignored error does not
    // reach the return value.
    EXPECT_EQ(Run(kScript), 0);
    EXPECT_EQ(m_link.Output(), std::string(kTranscript) + kTranscriptRest);
    // The order matters as much as the content. A select that succeeds hands its text to the grid
    // after the status line; the one that fails reports its position first and then empties the
    // grid with "grid (none)". Statements that return no rows leave the grid alone. Row 10, column
    // 15 is the place just behind "where" in the whole script, two blanks and twelve characters
    // into its tenth line.
    const std::vector<std::string> events = {"SQL実行中(1)",
                                             "pane 102",
                                             "status 2行が選択されました。",
                                             "grid select id, name from t order by id ",
                                             "pane 103",
                                             "SQL実行中(2)",
                                             "pane 102",
                                             "SQL実行中(3)",
                                             "pane 102",
                                             "SQL実行中(4)",
                                             "pane 102",
                                             "SQL実行中(5)",
                                             "pane 102",
                                             "error at [row:10,col:15]",
                                             "grid (none)",
                                             "SQL実行中(6)",
                                             "pane 102",
                                             "SQL実行中(7)",
                                             "pane 102"};
    EXPECT_EQ(m_link.m_events, events);
    EXPECT_EQ(m_link.m_done, 0);
    EXPECT_FALSE(m_link.m_cancelEnabled);
    // Of the seven statements just the create table counts here; the insert, the update inside the
    // block and the delete do not.
    EXPECT_EQ(m_ddl, 1);
    // Six entries for seven statements, because the failed select is left out. The texts are those
    // the engine ran: a blank for the ";" of plain SQL, the block with its last ";" but no line
    // end, and EXEC as it was typed.
    const std::vector<std::string> history = {
        "select id, name from t order by id ",
        "insert into t values (3, 'three') ",
        "create table u (x number) ",
        "begin\n  update t set name = 'TWO' where id = 2;\nend;",
        "EXEC null",
        "delete from t where id > 2 "};
    EXPECT_EQ(History(), history);
    // The failed query left the grid empty.
    EXPECT_EQ(m_doc.m_gridData.GetRowCount(), 0);
}

TEST_F(ExecuteSqlTest, AnErrorStopsTheRunUnlessErrorsAreIgnored)
{
    // With the option off the same script ends at statement five, and the error code becomes the
    // result of the run. The four statements before it stay in the history.
    g_option.IGNORE_SQL_ERROR = 0;
    EXPECT_EQ(Run(kScript), ORARC_OCI_ERROR);
    EXPECT_EQ(m_link.Output(), kTranscript);
    EXPECT_EQ(History().size(), 4u);
}

TEST_F(ExecuteSqlTest, ErrorPositionsAreRebasedToTheEditor)
{
    // row and column are the zero-based start of the statement in the editor; the positions inside
    // the messages count from one.
    struct Case {
        const char16_t* message;
        int row, column;
        const char* expected;
    };
    // The row offset is added on any row, the column offset only on the first, since later lines
    // begin at the editor's own left edge. With an offset of 5 and 4, row 1, column 3 becomes row
    // 6, column 7, but row 3, column 2 becomes row 8, column 2. A message with no readable
    // position passes through unchanged, and an unpaired surrogate at its end does not show up in
    // the UTF-8 text.
    const Case kCases[] = {
        {u"[row:1,col:3] ORA-00923: FROM keyword not found", 5, 4,
         "[row:6,col:7] ORA-00923: FROM keyword not found"},
        {u"[row:3,col:2]x", 5, 4, "[row:8,col:2]x"},
        {u"ORA-00942: table or view does not exist", 5, 4,
         "ORA-00942: table or view does not exist"},
        {u"[row:x] broken", 5, 4, "[row:x] broken"},
        {u"ends in half a pair \xD83D", 0, 0, "ends in half a pair "},
    };
    for (const Case& c : kCases) {
        std::u16string(c.message).copy(g_msg_buf, kMsgBufSize - 1);
        // copy() writes no terminator, so it is set by hand; otherwise the tail of a longer
        // message from the case before would still be read. The index is the full message length,
        // so a new case has to be shorter than the buffer.
        g_msg_buf[std::u16string(c.message).size()] = 0;
        RebaseErrorPosition(c.row, c.column);
        EXPECT_EQ(to_utf8(g_msg_buf), c.expected) << to_utf8(c.message);
    }

    // A selection from row 5, column 4 keeps its editor positions when it runs.
    m_doc.m_sqlText.SetText(u"\n\n\n\n\n    select 1 frm dual;\n");
    // Points are column first, then row: 4 to 22 on row 5 covers the 18 characters of the
    // statement with its ";".
    m_doc.m_sqlText.m_disp.m_selStart = {4, 5};
    m_doc.m_sqlText.m_disp.m_selEnd = {22, 5};
    CEditData selection;
    m_doc.GetSelectionAsText(&selection);
    // The selection comes back padded with the five line ends and four blanks that precede it in
    // the editor. Positions found in this text are therefore already editor positions and need no
    // offset.
    EXPECT_EQ(to_utf8(selection.GetAllText().str()), "\r\n\r\n\r\n\r\n\r\n    select 1 frm dual;");
    SqlExecParam param;
    param.doc = &m_doc;
    param.text = &selection;
    param.link = &m_link;
    param.cancelFlag = &m_flag;
    EXPECT_NE(ExecuteSqlMain(&param), 0);
    // "frm" is taken as a column alias, so the parser stumbles over "dual", which starts at column
    // 18 of row 6 once the four leading blanks are counted. The event is the third one, after the
    // statement number and the pane.
    EXPECT_EQ(m_link.m_events.at(2), "error at [row:6,col:18]");
}

TEST_F(ExecuteSqlTest, NotConnectedFailsEachStatementWithTheReason)
{
    g_connected = 0;
    // Without a connection no statement is begun and nothing enters the history, but the reason
    // still appears in the transcript as an error block and the run returns 1.
    EXPECT_EQ(Run(u"select 1 from dual;\nselect 2 from dual;"), 1);
    EXPECT_NE(m_link.Output().find("Error\nデータベースに接続していません\n"), std::string::npos);
    EXPECT_EQ(m_link.m_statements, 0);
    EXPECT_TRUE(History().empty());
}

TEST_F(ExecuteSqlTest, StatementLongerThanTheLimitStopsTheRunBeforeItRuns)
{
    // The statement's text as the engine measures it: its terminator is a blank there.
    const std::string statement = "insert into t values (5, 'five') ";
    const int length = static_cast<int>(statement.size());
    const int savedLimit = g_option.SQL_LIMIT_SIZE;
    g_option.SQL_LIMIT_CHECK_ENABLE = 1;
    struct Case {
        int limit;
        const char* output;
        int rows;
    } const cases[] = {
        {length, "insert into t values (5, 'five') \n1行が挿入されました。(# msec.)\n----\n", 3},
        {length - 1, "SQLが長すぎるため，実行を中止しました。----\n", 2},
    };
    for (const Case& c : cases) {
        g_option.SQL_LIMIT_SIZE = c.limit;
        m_link.m_output.clear();
        Run(u"insert into t values (5, 'five');\nselect 1 from dual;\n");
        // Only the beginning is compared, because in the first case the select that follows adds
        // its own output.
        EXPECT_EQ(m_link.Output().substr(0, std::string(c.output).size()), c.output) << c.limit;
        WCHAR rows[16] = {};
        ASSERT_EQ(
            oci_select_str(g_session, u"select count(*) from t", rows, sizeof rows, g_msg_buf, u""),
            ORARC_OK);
        EXPECT_EQ(to_utf8(rows), std::to_string(c.rows)) << c.limit;
        // Takes the row out again so that the next case starts from two rows.
        Exec(u"delete from t where id = 5");
    }
    g_option.SQL_LIMIT_SIZE = savedLimit;
}

TEST_F(ExecuteSqlTest, ExecAndExecuteRunTheirCallAsABlockInAnyCase)
{
    // The three calls vary the keyword's case, the separator (a blank or a tab) and the terminator
    // (";" or a "/" line).
    for (const char16_t* call : {u"EXEC null;", u"execute null;", u"Execute\tnull\n/\n"}) {
        // Without this a later call would pass on the success line an earlier one left behind.
        m_link.m_output.clear();
        EXPECT_EQ(Run(call), 0) << to_utf8(call);
        EXPECT_NE(m_link.Output().find("PL/SQLが正常に実行されました。"), std::string::npos)
            << to_utf8(call) << "\n"
            << m_link.Output();
    }
}

TEST_F(ExecuteSqlTest, EmptyTextRunsNothing)
{
    // Blank lines and spaces make no statement at all, so the result is success with an empty
    // transcript, not an error.
    EXPECT_EQ(Run(u"\n   \n\n"), 0);
    EXPECT_EQ(m_link.Output(), "");
    EXPECT_EQ(m_link.m_statements, 0);
}

TEST_F(ExecuteSqlTest, CancelDuringTheFetchKeepsTheRowsAndStopsTheRun)
{
    Exec(u"create table big (n number)");
    // Joined with itself, the table gives 600 * 600 = 360000 rows, far more than are fetched by
    // the time the cancel at 300 takes effect.
    Exec(u"begin for i in 1..600 loop insert into big values (i); end loop; end;");
    m_link.m_cancelAtRows = 300;
    EXPECT_EQ(Run(u"select a.n from big a, big b;\ninsert into t values (9, 'nine');"),
              ORARC_CANCELLED);
    const int rows = m_doc.m_gridData.GetRowCount();
    // The exact number is left open, since the fetch may pass 300 before it notices the cancel;
    // what counts is that the rows fetched so far stay and that the result is not complete.
    EXPECT_GE(rows, 300);
    EXPECT_LT(rows, 600 * 600);
    EXPECT_NE(m_link.Output().find("キャンセルしました\n(# msec.)\n"), std::string::npos);
    EXPECT_EQ(m_link.m_statements, 1); // the insert never ran
    // A cancelled statement is not recorded, even though some of its rows are in the grid.
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(m_link.m_events.back(), "pane 103");
}

TEST_F(ExecuteSqlTest, CancelDuringTheExecutionEndsTheStatement)
{
    m_link.m_cancelAtStatement = 1;
    // The sleep keeps the statement busy in its execution, before there is any row to fetch, so
    // the cancel has to interrupt the call itself. The second select is never begun, which is why
    // the count stays at 1.
    EXPECT_EQ(Run(u"select ocilite_sleep(30) from dual;\nselect 1 from dual;"), ORARC_CANCELLED);
    EXPECT_NE(m_link.Output().find("キャンセルしました\n(# msec.)\n"), std::string::npos);
    EXPECT_EQ(m_link.m_statements, 1);
}

TEST_F(ExecuteSqlTest, SuccessfulStatementsGoToTheLogWhenLoggingIsOn)
{
    g_option.SQL_LOGGING = 1;
    // With logging on but no logger object the write must fail. The run still returns 0, and the
    // statement is not put into the history as a substitute.
    g_sql_logger.reset();
    EXPECT_EQ(Run(u"select 1 from dual;"), 0);
    // A log that cannot be written is said in the status bar, never dropped silently.
    EXPECT_EQ(m_link.m_events.back(),
              "status SQLログに書き込めませんでした: ログファイルが設定されていません");
    EXPECT_TRUE(History().empty());
    g_option.SQL_LOGGING = 0;
}

TEST_F(ExecuteSqlTest, ARunsLogEntriesAreAllInTheFileWhenTheRunEnds)
{
    std::string folder = (std::filesystem::temp_directory_path() / "sql-log-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer;
    // folder holds the real name afterwards.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    g_option.SQL_LOGGING = 1;
    g_sql_logger = std::make_unique<CSqlLogger>(0);
    g_sql_logger->SetLogDir(utf8_to_u16(folder).c_str());
    EXPECT_EQ(Run(u"insert into t values (3, 'three');\nselect 1 from dual;\nbegin null; end;\n/\n"
                  u"delete from t where id = 3;"),
              0);
    // Read while the logger still lives: a program killed now loses nothing of the run.
    std::ifstream in(to_utf8(g_sql_logger->GetFilePath().str()), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    // The file holds two bytes per character. The loop skips the first two bytes and keeps the
    // first of each following pair, which is enough because the statements looked for are plain
    // ASCII; the condition i + 1 < size ignores an odd byte at the end.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(bytes[i]);
    // Each entry ends with a "/" line. Plain statements carry the blank that replaced their ";",
    // while the block keeps its own.
    for (const char* statement :
         {"insert into t values (3, 'three') \n/\n", "select 1 from dual \n/\n",
          "begin null; end;\n/\n", "delete from t where id = 3 \n/\n"})
        EXPECT_NE(text.find(statement), std::string::npos) << statement << " in\n" << text;
    // The logger goes first, so that it does not outlive the folder it writes to.
    g_sql_logger.reset();
    g_option.SQL_LOGGING = 0;
    std::filesystem::remove_all(folder);
}

} // namespace
