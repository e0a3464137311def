// What the engine and the plan commands print besides results, against ocilite: the autotrace
// layout (result line, separator, plan, statistics), DBMS_OUTPUT text past one reader block,
// compile errors of a procedure and a trigger at editor rows, an error past the text without a
// jump, and the explain-plan command with its error position in the editor.
#include "document/compile_errors.h"
#include "document/exec_worker_link.h"
#include "document/execute_sql.h"
#include "document/pevrane_doc.h"
#include "document/server_output.h"
#include "document/sql_history.h"
#include "document/view_hints.h"
#include "oracle/connection_state.h"
#include "oracle/dbms_output.h"
#include "oracle/main_session.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_session.h"
#include "oracle/oci_sub_session.h"
#include "oracle/session_stats.h"
#include "oracle/sql_message.h"
#include "oracle/sql_str_token.h"
#include "platform/base/file_utils.h"
#include "platform/base/msg_buf.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/view.h"
#include "settings/option_data.h"
#include "support/ocilite_db.h"
#include "support/quiet_worker_link.h"
#include "support/scott_session.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// What the views would be told: the result text, the jumps, the grid and pane changes, and how
// many appends carried the text.
struct Transcript {
    // Flattens the hints into one text, so a test can check the order of appends and separators
    // with a single comparison. The type behind object depends on the hint, so text may be read as
    // a string only in the cases that carry one.
    void Take(LPARAM hint, void* object)
    {
        const auto* text = static_cast<const WCHAR*>(object);
        switch (hint) {
        case HINT_OUTPUT_APPEND:
            output += to_utf8(text);
            ++appends;
            break;
        case HINT_OUTPUT_SEPARATOR:
            output += "----\n";
            break;
        case HINT_SHOW_ERROR_POS:
            // A null object means the message is in g_msg_buf. It is copied at once because later
            // calls reuse that buffer. Sixteen bytes hold the position and the start of the
            // message: "[row:6,col:3] PL" is exactly 16.
            jumps.push_back(to_utf8(text != nullptr ? text : g_msg_buf).substr(0, 16));
            break;
        case HINT_SHOW_RESULT_PANE:
            events.push_back("pane " + std::to_string(ResultPaneOf(object)));
            break;
        case HINT_GRID_RESULT:
            events.push_back("grid");
            break;
        default:
            break;
        }
    }
    // Elapsed times differ from run to run, so "(15 msec.)" becomes "(# msec.)" before any
    // comparison.
    std::string Output() const
    {
        return std::regex_replace(output, std::regex(R"(\(\d+ msec\.\))"), "(# msec.)");
    }

    std::string output;
    int appends = 0;
    std::vector<std::string> jumps;
    std::vector<std::string> events;
};

// Stands in for the link through which the SQL engine reports to the views, and records the hints
// instead of showing them.
class DiagnosticsRecordingLink : public QuietWorkerLink {
public:
    void UpdateViews(LPARAM hint, void* object) override
    {
        if (hint != HINT_BATCH) {
            seen.Take(hint, object);
            return;
        }
        // A batch is an array of hint and object pairs closed by HINT_BATCH_END. Unrolling it in
        // order makes the transcript the same whether hints arrive singly or batched.
        for (auto* pair = static_cast<const ViewHint*>(object); pair->hint != HINT_BATCH_END;
             ++pair)
            seen.Take(pair->hint, pair->object);
    }

    Transcript seen;
};

// A view of the document for the commands that print on the UI thread.
class RecordingView : public CView {
public:
    void OnUpdate(CView*, LPARAM hint, void* object) override { seen.Take(hint, object); }
    void OnDraw(CDC*) override {}
    Transcript seen;
};

// Gives each test a fresh database, a main session, a second session, and a document with a
// recording link. Much of the state the engine reads is global, so SetUp assigns it explicitly and
// TearDown puts the connection state back.
class DiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tokenizer, the login, the message file and the history must all be in place before a
        // test calls Run.
        g_sql_token.initSqlToken();
        m_db = std::make_unique<OciliteDb>(false);
        ASSERT_TRUE(m_db->ok()) << m_db->error();
        ASSERT_TRUE(LoginScottAsMainSession());
        g_connected = 1;
        g_user = u"SCOTT";
        g_tns = u"TESTDB";
        ASSERT_EQ(SqlMessageCreator::InitMessage((GetAppFolder() + u"data/messages.txt")), 0);
        // These options are global, so they are fixed here rather than inherited from whichever
        // test ran before.
        g_option.IGNORE_SQL_ERROR = 1;
        g_option.SQL_LOGGING = 0;
        g_option.SQL_LIMIT_CHECK_ENABLE = 0;
        g_option.DBMS_OUTPUT_ENABLE = 0;
        g_sql_history = std::make_unique<CSqlHistory>();
        m_sub =
            oci_sub_session_create(u"SCOTT", u"tiger", u"TESTDB", nullptr, CONNECT_MODE_NORMAL, 60);
        ASSERT_NE(m_sub, nullptr);
        // Read after the login, because it asks the connected server for the session's id.
        g_session_sid = GetSessionSid();
        // Explaining a statement needs this table. The test for a missing plan drops it again,
        // together with the public synonym of the same name.
        Exec(u"create table plan_table (statement_id varchar2(30), operation varchar2(30), "
             u"options varchar2(255), object_owner varchar2(30), object_name varchar2(30), "
             u"id numeric, parent_id numeric, position numeric, cost numeric)");
        Exec(u"create table t (id number(4), name varchar2(10))");
        Exec(u"insert into t values (1, 'one')");
        Exec(u"insert into t values (2, 'two')");
        Exec(u"commit");
        // The document is a member of the fixture, not a heap object, so it must not delete itself
        // when its last view is removed.
        m_doc.m_bAutoDelete = FALSE;
    }
    // Sessions go before the library they run on: the second session is stopped and then freed,
    // the main one is logged out and its pointer cleared, and oci_free_library comes last. It also
    // runs when an assertion in SetUp fails, which is why g_session is tested for null.
    void TearDown() override
    {
        g_option.DBMS_OUTPUT_ENABLE = 0;
        oci_sub_session_stop(m_sub);
        oci_sub_session_free(m_sub);
        g_session_sid = -1;
        g_sql_history.reset();
        g_connected = 0;
        if (g_session != nullptr)
            oci_ora_logout(g_session, nullptr);
        g_session = nullptr;
        oci_free_library();
    }
    // A failed ASSERT leaves only this helper, not its caller: the test is marked as failed, yet
    // the statements after the call still run.
    void Exec(const char16_t* sql)
    {
        ASSERT_EQ(oci_exec_sql(g_session, sql, g_msg_buf), ORARC_OK) << to_utf8(g_msg_buf);
    }
    // Replaces the whole editor text and executes it on the calling thread, so the transcript is
    // complete on return. The transcript itself is not cleared: a test that runs twice resets
    // m_link.seen in between.
    int Run(const char16_t* text, int autotrace = 0)
    {
        m_doc.m_sqlText.SetText(text);
        SqlExecParam param;
        param.doc = &m_doc;
        param.link = &m_link;
        param.cancelFlag = &m_flag;
        param.autotrace = autotrace;
        return ExecuteSqlMain(&param);
    }

    std::unique_ptr<OciliteDb> m_db;
    oci_sub_session* m_sub = nullptr;
    CPevraneDoc m_doc;
    DiagnosticsRecordingLink m_link;
    oci_cancel_flag m_flag{CANCEL_FLAG_RUN};
};

TEST_F(DiagnosticsTest, AutotracePrintsResultSeparatorPlanAndStatistics)
{
    ASSERT_EQ(Run(u"select id, name from t order by name;", 1), 0);
    const std::string out = m_link.seen.Output();
    // Fixes the layout but leaves costs, plan steps and statistic values open, since they vary.
    // The exception is "rows processed", which must be 2, the rows inserted by SetUp. The
    // statement's semicolon is echoed as a space.
    const std::regex layout("select id, name from t order by name \n"
                            "2行が選択されました。\\(# msec\\.\\)\n"
                            "----\n"
                            "------------------------ 実行計画 --------------------------\n"
                            "SELECT STATEMENT  +Cost = [0-9]+\n"
                            "(    [^\n]+\n)+"
                            "\n"
                            "------------------------ 統計情報 --------------------------\n"
                            "([a-zA-Z*/ ()]+ +-?[0-9]+\n){10}"
                            "rows processed +2\n"
                            "\n");
    EXPECT_TRUE(std::regex_match(out, layout)) << out;
    EXPECT_NE(out.find("    SORT ORDER BY"), std::string::npos) << out;
    // The grid learns the result, the text pane stays in front.
    EXPECT_EQ(m_link.seen.events, (std::vector<std::string>{"pane 102", "grid"}));
}

TEST_F(DiagnosticsTest, AutotraceSaysWhyAPlanCouldNotBeMade)
{
    Exec(u"drop table plan_table");
    // Dropping SCOTT's own table is not enough, because the name would still resolve through the
    // public synonym.
    ASSERT_TRUE(m_db->run_script("SYS", "drop public synonym plan_table"));
    // Still 0: a plan that cannot be made does not fail the statement, and the statistics are
    // printed after the explanation.
    ASSERT_EQ(Run(u"select id from t;", 1), 0);
    EXPECT_NE(m_link.seen.Output().find("実行計画 --------------------------\nError\n"
                                        "PLAN_TABLEが存在しないため"),
              std::string::npos)
        << m_link.seen.Output();
    EXPECT_NE(m_link.seen.Output().find("rows processed"), std::string::npos);
}

TEST_F(DiagnosticsTest, ServerOutputPastOneReaderBlockArrivesWholeAsOneText)
{
    g_option.DBMS_OUTPUT_ENABLE = 1;
    // The option makes the engine fetch the output, while this call turns on buffering in the
    // session; the test needs both.
    ASSERT_EQ(set_dbms_output(1000000, 0), ORARC_OK) << to_utf8(g_msg_buf);
    // 400 lines of 40 characters and an empty line every tenth: 16 KB, more than one block.
    ASSERT_EQ(Run(u"begin\n"
                  u"  for i in 1..400 loop\n"
                  u"    dbms_output.put_line(lpad(to_char(i), 40, '*'));\n"
                  u"    if mod(i, 10) = 0 then dbms_output.put_line(''); end if;\n"
                  u"  end loop;\n"
                  u"end;\n"
                  u"/\n"
                  u"insert into t values (3, 'three');\n"),
              0);
    // Repeats the block's lpad in C++: i = 7 gives 39 asterisks and "7", i = 400 gives 37 and
    // "400". The total is 400 * 41 + 40 = 16,440 bytes.
    std::string expected;
    for (int i = 1; i <= 400; ++i) {
        const std::string n = std::to_string(i);
        expected += std::string(40 - n.size(), '*') + n + "\n";
        if (i % 10 == 0)
            expected += "\n";
    }
    const std::string out = m_link.seen.Output();
    // Searching for the whole text in one piece also proves that no line was lost, repeated or
    // split where two reader blocks meet.
    const size_t at = out.find(expected);
    ASSERT_NE(at, std::string::npos) << out.substr(0, 400);
    // Before the block's result line; the insert that printed nothing added nothing.
    EXPECT_EQ(out.substr(at + expected.size()),
              "PL/SQLが正常に実行されました。(# msec.)\n----\n"
              "insert into t values (3, 'three') \n1行が挿入されました。(# msec.)\n----\n");
    // Echo, line feed, the output as one text, result line; echo, line feed, result line.
    EXPECT_EQ(m_link.seen.appends, 7);
}

constexpr char16_t kProcedure[] = u"select 1 from dual;\n"
                                  u"\n"
                                  u"create or replace\n"
                                  u"  procedure broken is\n"
                                  u"begin\n"
                                  u"  x := 1;\n"
                                  u"  y := 2;\n"
                                  u"end;\n"
                                  u"/\n";

TEST_F(DiagnosticsTest, CompileErrorsOfAProcedureAndATriggerMapToEditorRows)
{
    EXPECT_EQ(Run(kProcedure), ORARC_PLSQL_COMPILE_ERROR);
    // The unit's line 1 is the editor's row 4 (PROCEDURE, column 3).
    std::string out = m_link.seen.Output();
    EXPECT_NE(out.find("Error\nORA-24344: success with compilation error\n\n"
                       "[row:6,col:3] PLS-00201: identifier 'X' must be declared\n"
                       "[row:6,col:3] PL/SQL: Statement ignored\n"
                       "[row:7,col:3] PLS-00201: identifier 'Y' must be declared\n"
                       "[row:7,col:3] PL/SQL: Statement ignored\n----\n"),
              std::string::npos)
        << out;
    // The last jump names the first error, so listing the errors of row 7 must not move the cursor
    // on.
    EXPECT_EQ(m_link.seen.jumps.back(), "[row:6,col:3] PL");

    // Without the reset, the procedure's text and jumps would mix with the trigger's.
    m_link.seen = Transcript{};
    // A trigger counts its lines from its block: DECLARE when it has one.
    EXPECT_EQ(Run(u"\n"
                  u"create trigger t_bi before insert on t for each row\n"
                  u"declare\n"
                  u"  n number;\n"
                  u"begin\n"
                  u"  :new.id := 1;\n"
                  u"  undeclared := n;\n"
                  u"end;\n"
                  u"/\n"),
              ORARC_PLSQL_COMPILE_ERROR);
    out = m_link.seen.Output();
    const std::regex line(
        R"(\[row:7,col:3\] PLS-00201: identifier 'UNDECLARED' must be declared\n)");
    EXPECT_TRUE(std::regex_search(out, line)) << out;
    ASSERT_FALSE(m_link.seen.jumps.empty());
    EXPECT_EQ(m_link.seen.jumps.back(), "[row:7,col:3] PL");
}

TEST_F(DiagnosticsTest, CompileErrorPastTheEndOfTheTextShowsWithoutAJump)
{
    const char16_t* statement =
        u"create or replace procedure broken is begin\n  null;\n  z := 1;\nend;";
    // Executed directly, not through Run, so the errors are on the server but nothing has been
    // reported yet and the row arguments can be chosen freely.
    ASSERT_EQ(oci_exec_sql(g_session, statement, g_msg_buf), ORARC_PLSQL_COMPILE_ERROR);
    // The statement stands at row 4 of a text that has only five rows: its line 3 maps past it.
    ShowCompileErrors(&m_link, statement, 4, 0, 5);
    EXPECT_EQ(m_link.seen.Output(), "[row:7,col:3] PLS-00201: identifier 'Z' must be declared\n"
                                    "[row:7,col:3] PL/SQL: Statement ignored\n");
    EXPECT_TRUE(m_link.seen.jumps.empty());
    // Inside the text the same error is a place to go.
    ShowCompileErrors(&m_link, statement, 4, 0, 7);
    // Row 7 of 7 is still inside the text. Two errors are listed, yet there is one jump, to the
    // first.
    EXPECT_EQ(m_link.seen.jumps, (std::vector<std::string>{"[row:7,col:3] PL"}));
}

TEST_F(DiagnosticsTest, ExplainPlanCommandPrintsThePlanOrTheErrorAtItsEditorPosition)
{
    RecordingView view;
    // This command reports through the document's views and not through m_link, so a view has to
    // be attached to see the output.
    m_doc.AddView(&view);
    m_doc.m_sqlText.SetText(u"-- the plan of\n\n   select name from t order by name;\n");
    // Sent the way a menu command arrives; TRUE means the document handled it.
    EXPECT_TRUE(m_doc.OnCmdMsg(ID_SQL_EXPLAIN_PLAN, CN_COMMAND, nullptr));
    EXPECT_TRUE(std::regex_match(
        view.seen.output, std::regex("-- the plan of\n\n   select name from t order by name \n"
                                     "------------------------ 実行計画 "
                                     "--------------------------\nSELECT STATEMENT[^\n]+\n"
                                     "(    [^\n]+\n)+----\n")))
        << view.seen.output;

    view.seen = Transcript{};
    m_doc.m_sqlText.SetText(u"\n\n   select name frm t;\n");
    EXPECT_TRUE(m_doc.OnCmdMsg(ID_SQL_EXPLAIN_PLAN, CN_COMMAND, nullptr));
    // The blank lines before the statement are not echoed but still count for the row. In the
    // statement alone "t" is at column 17; the three leading spaces make it 20. The error falls
    // there because "frm" is taken as an alias of name.
    EXPECT_EQ(view.seen.output, "   select name frm t \nError\n"
                                "[row:3,col:20] ORA-00923: FROM keyword not found where expected\n"
                                "----\n");
    ASSERT_EQ(view.seen.jumps.size(), 1u);
    // The statement's first line starts at column 4 of row 3 in the editor.
    EXPECT_EQ(view.seen.jumps[0], "[row:3,col:20] O");
    // The view is a local and the document outlives it, so it must be detached before it goes out
    // of scope.
    m_doc.RemoveView(&view);
}

} // namespace

namespace {

TEST(OutputTextBufferTest, GrowsByDoublingAndGivesBackWhatAVeryLargeOutputTook)
{
    OutputTextBuffer buffer;
    EXPECT_EQ(buffer.CapacityBytes(), 0x8000u);
    const std::u16string chunk(20000, u'x'); // 40,000 bytes: past the starting room
    ASSERT_TRUE(buffer.Append(chunk.data(), chunk.size()));
    // The start of 32,768 bytes is too small for 40,000, and one doubling to 65,536 is enough.
    EXPECT_EQ(buffer.CapacityBytes(), 0x10000u);
    buffer.Release();
    EXPECT_TRUE(buffer.Text().empty());
    EXPECT_EQ(buffer.CapacityBytes(), 0x10000u); // kept for the next statement
    // 3 * 1024 * 1024 UTF-16 units take 6 MB, so doubling from 64 KB stops at 8 MB, which is
    // 0x800000.
    const std::u16string large(3 * 1024 * 1024, u'y');
    ASSERT_TRUE(buffer.Append(large.data(), large.size()));
    EXPECT_EQ(buffer.Text().size(), large.size());
    EXPECT_EQ(buffer.CapacityBytes(), 0x800000u);
    buffer.Release();
    // Release empties the text in both cases, but room this large is returned and the buffer falls
    // back to its starting size, while the 64 KB above was kept.
    EXPECT_EQ(buffer.CapacityBytes(), 0x8000u);
}

} // namespace
