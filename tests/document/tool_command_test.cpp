// Tool commands, script files, session guards and bind variables against ocilite, headless:
// the statement loop runs on the test's thread with the recording link, which also plays the
// UI thread for logins and the bind editor (answered through the modal seam).
#include "document/bind_check.h"
#include "document/exec_fixture.h"
#include "document/object_source_generator.h"
#include "document/script_file.h"
#include "document/tool_handlers.h"
#include "oracle/oci_select.h"
#include "platform/base/modal.h"
#include "text/edit_data.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Adds a folder for script files and a pair of helpers to the statement fixture. Bind variables,
// options and the connection live outside a single run, so later commands in a test see what
// earlier ones left.
class ToolCommandTest : public ExecuteSqlTest {
protected:
    // Bind checking is on, so that a missing variable is noticed before the statement runs;
    // printing the values is off, so that it does not alter the outputs compared here.
    void SetUp() override
    {
        ExecuteSqlTest::SetUp();
        g_option.CHECK_BIND_PARAMS = 1;
        g_option.PRINT_BIND_PARAMS = 0;
        m_folder = std::filesystem::path(m_db->home()) / "scripts";
        // Makes the scripts folder and its subfolder in one call; the nested script calls need
        // both.
        std::filesystem::create_directories(m_folder / "sub");
    }
    void TearDown() override
    {
        // The generator is a global hook. Taken out here, it cannot leak into a later test that
        // expects there to be none.
        SetObjectSourceGenerator(nullptr);
        ExecuteSqlTest::TearDown();
    }
    // Writes a script file under the test's folder and returns its full path.
    std::string WriteScript(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = m_folder / name;
        // Binary mode keeps the line feeds as given on every platform. The stream is a temporary
        // and closes at the end of the statement, so the file is complete before its path is
        // returned.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::string RunOutput(const char16_t* text)
    {
        // Clears the text alone: recorded events and the statement count go on adding up over
        // several calls. The run's return code is dropped, so a test that needs it calls Run.
        m_link.m_output.clear();
        Run(text);
        return m_link.Output();
    }

    std::filesystem::path m_folder;
};

const std::string kRule(80, '-');

// Paths of the test's temporary folder are ASCII.
std::u16string Wide(const std::string& text)
{
    // Widens byte by byte, which is right for ASCII alone; a multi-byte UTF-8 character would
    // become several wrong ones.
    return std::u16string(text.begin(), text.end());
}

// The cases run in order against one document and depend on each other: a bind set in one line is
// what a later line prints or unsets.
TEST_F(ToolCommandTest, EachCommandPrintsItsOutput)
{
    struct Case {
        const char16_t* line;
        std::string output;
    };
    // Bind names ignore case and are listed in upper case and sorted. A single-quoted value loses
    // its quotes, with '' becoming one quote, a double-quoted value keeps them, and words after
    // the value are dropped. X prints -1 because the second set replaced 1.5. Moving a case
    // changes what the print cases have to expect.
    const Case kCases[] = {
        {u"!foo", "!foo\n-- Error\ninvalid command----\n"},
        {u"connect", "connect\n-- Error\nusage: connect <user>/<passwd>@<tns>----\n"},
        {u"DESC", "DESC\n-- Error テーブル名を指定してください(例: desc tab)\n"},
        {u"Desc t", "Desc t\n\n 名前                               NULL?    型\n"
                    " -------------------------------- -------- ----------------------------\n"
                    " ID                                        NUMBER(4)\n"
                    " NAME                                      VARCHAR2(10)\n" +
                        kRule},
        {u"!bind set x = 1.5", "!bind set x = 1.5\n[bind result] set x = '1.5'"},
        {u"!bind set :x = -1", "!bind set :x = -1\n[bind result] set x = '-1'"},
        {u"!bind set name = 'O''Brien'",
         "!bind set name = 'O''Brien'\n[bind result] set name = 'O'Brien'"},
        {u"!bind set q = \"Q\" rest", "!bind set q = \"Q\" rest\n[bind result] set q = '\"Q\"'"},
        {u"!bind set x 10", "!bind set x 10\n-- Error\ninvalid command----\n"},
        {u"!bind print X", "!bind print X\n[bind result] print X = '-1'\n"},
        {u"!bind print",
         "!bind print\n[bind result] print all\nNAME = 'O'Brien'\nQ = '\"Q\"'\nX = '-1'\n"},
        {u"!bind unset nothing", "!bind unset nothing\n[bind result] nothing is not found"},
        {u"!bind unset q", "!bind unset q\n[bind result] unset q"},
        {u"!bind set e = 1e-5", "!bind set e = 1e-5\n[bind result] set e = '1e-5'"},
        {u"!bind set e = -2.5E+3 rest",
         "!bind set e = -2.5E+3 rest\n[bind result] set e = '-2.5E+3'"},
        {u"!bind clear everything", "!bind clear everything\n-- Error\ninvalid command----\n"},
        {u"!bind clear ALL", "!bind clear ALL\n[bind result] clear all"},
        {u"!dbms_output on", "!dbms_output on\n-- Error\ninvalid command----\n"},
        {u"!dbms_output enable 100000", "!dbms_output enable 100000\n" + kRule},
        {u"!dbms_output disable", "!dbms_output disable\n" + kRule},
        {u"!option editor_bk_color #00FF80",
         "!option editor_bk_color #00FF80\nエディタの色を変更しました。\n" + kRule},
        {u"!option editor_bk_color 000000",
         "!option editor_bk_color 000000\n-- Error\n色が無効です(000000)----\n"},
        {u"!option editor_fg_color #000000",
         "!option editor_fg_color #000000\n-- "
         "Error\nオプション名が無効です(editor_fg_color)----\n"},
        {u"!option editor_bk_color",
         "!option editor_bk_color\n-- Error\nusage: option <option_name> <param>----\n"},
        {u"!set_tabname \"my-report\"", "!set_tabname \"my-report\" \n"},
        {u"!get_source scott table", "!get_source scott table\n-- Error\nusage: get_source <owner> "
                                     "<object_type> <object_name | all>----\n"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(RunOutput(c.line), c.output) << to_utf8(c.line);
    // The clear ALL case emptied the map; no later case sets a variable.
    EXPECT_TRUE(m_doc.m_bindVars.empty());
    // The option is written as RRGGBB, but a Windows colour value has red in its low byte: #00FF80
    // becomes 0x80FF00. The failing option lines after it leave the colour as it was.
    EXPECT_EQ(g_option.BG_COLOR, 0x80FF00);
    // Disabling the output later in the list leaves the buffer size that enable set.
    EXPECT_EQ(g_option.DBMS_OUTPUT_BUF_SIZE, 100000);
    EXPECT_EQ(g_option.DBMS_OUTPUT_ENABLE, 0);
    // The title arrives without the double quotes of the command.
    EXPECT_NE(std::find(m_link.m_events.begin(), m_link.m_events.end(), "title my-report"),
              m_link.m_events.end());
}

TEST_F(ToolCommandTest, CommandsThatNeedAConnectionStopTheRunWithoutOne)
{
    g_connected = 0;
    // The second command would have emptied the output, so the error still being there shows that
    // the run ended at the first.
    EXPECT_EQ(RunOutput(u"!exit_program\n!clear_result_view\n"),
              "!exit_program\n-- Error\nデータベースに接続していません----\n");
    EXPECT_EQ(m_runFlags, RUN_FLAG_STOP);

    // Connected, it stops the run and asks for the main window to close afterwards.
    g_connected = 1;
    EXPECT_EQ(Run(u"!exit_program\nselect 1 from dual;\n"), 0);
    // Both flags are set: one ends the run, the other is for the main window once the run is over.
    // The run itself still counts as a success.
    EXPECT_EQ(m_runFlags, RUN_FLAG_STOP | RUN_FLAG_CLOSE_MAIN);
    // The select after the command was not started.
    EXPECT_EQ(m_link.m_statements, 0);
}

TEST_F(ToolCommandTest, ClearResultViewEmptiesTheOutputItsEchoIncluded)
{
    // The echo of the command is in the output before the command clears it, so nothing at all is
    // left, not even its own line.
    EXPECT_EQ(RunOutput(u"select 1 from dual;\n!clear_result_view\n"), "");
}

// Reads a UTF-16LE file as UTF-8.
std::string ReadUtf16File(const CString& path)
{
    // Reads the raw bytes, since the file's 16-bit units have to be put together by hand below.
    std::ifstream in(to_utf8(path.GetString()), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text;
    // Takes two bytes at a time, the low one first: 42 30 gives U+3042. The casts to unsigned char
    // keep a byte above 7F from being extended with its sign and spoiling the other half. An odd
    // last byte is left out by the i + 1 test.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             static_cast<unsigned char>(bytes[i + 1]) << 8));
    return to_utf8(text);
}

TEST_F(ToolCommandTest, ConnectPasswordNeverReachesTheOutputTheLogOrTheHistory)
{
    // The logger is a global made for this test with its files in the test's own folder, and it is
    // released before the end.
    g_sql_logger = std::make_unique<CSqlLogger>(0);
    g_sql_logger->SetLogDir(Wide((m_folder / "log/").string()).c_str());
    g_option.SQL_LOGGING = 1;
    // The password comes in twice, once in a plain connect and once behind a session guard, as the
    // guard's line is echoed by a different route.
    const int r = Run(u"connect SCOTT/tiger@TESTDB\nselect 1 from dual;\n"
                      u"!if session = '*@TESTDB' then connect SCOTT/tiger@TESTDB\n");
    // Logging goes off before the checks, so a failing one does not leave it on for other tests.
    g_option.SQL_LOGGING = 0;
    EXPECT_EQ(r, 0) << m_link.Output();
    const std::string output = m_link.Output();
    EXPECT_EQ(output.find("tiger"), std::string::npos) << output;
    EXPECT_NE(output.find("connect SCOTT/****@TESTDB\nログインしました。\n" + kRule + "\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("then connect SCOTT/****@TESTDB\n"), std::string::npos) << output;
    const std::string log = ReadUtf16File(g_sql_logger->GetFilePath());
    // Proves that the log was written and read. Without this, an empty log would pass the search
    // for the password.
    EXPECT_NE(log.find("select 1 from dual"), std::string::npos) << log;
    EXPECT_EQ(log.find("tiger"), std::string::npos) << log;
    g_sql_logger.reset();
    EXPECT_EQ(g_connected, 1);
    EXPECT_EQ(to_utf8(g_user.GetString()), "SCOTT");
    // Each connect ends the old session before it opens the new one, hence a logout before both
    // logins.
    const std::vector<std::string> logins = {"logout", "login SCOTT@TESTDB mode 1", "logout",
                                             "login SCOTT@TESTDB mode 1"};
    std::vector<std::string> seen;
    // The prefix "log" takes in logout and login events and leaves the other kinds out.
    for (const std::string& event : m_link.m_events)
        if (event.rfind("log", 0) == 0)
            seen.push_back(event);
    EXPECT_EQ(seen, logins);
}

// The old session is gone before the new login is tried, so a failed connect leaves no connection
// to fall back on.
TEST_F(ToolCommandTest, FailedConnectLeavesTheProgramDisconnectedAndSaysSo)
{
    // Two blanks and mixed case in the role check that it is read loosely; it has to arrive as
    // mode 4, where a connect without a role gives mode 1.
    const int r = Run(u"connect SCOTT/wrong@NOWHERE as  SysOper\nselect 1 from dual;\n");
    EXPECT_NE(r, 0);
    EXPECT_EQ(g_connected, 0);
    EXPECT_NE(m_link.Output().find("警告: Oracleにはもう接続されていません。----\n"),
              std::string::npos)
        << m_link.Output();
    // The run goes on after the failed connect, and the select then reports the missing connection
    // on its own account.
    EXPECT_NE(m_link.Output().find("Error\nデータベースに接続していません\n"), std::string::npos);
    EXPECT_NE(
        std::find(m_link.m_events.begin(), m_link.m_events.end(), "login SCOTT@NOWHERE mode 4"),
        m_link.m_events.end());
}

TEST_F(ToolCommandTest, DisconnectEndsTheSession)
{
    // The extra word after the command is ignored.
    EXPECT_EQ(RunOutput(u"disconnect now\n"), "disconnect now\nログアウトしました。\n" + kRule);
    EXPECT_EQ(g_connected, 0);
    EXPECT_EQ(g_session, nullptr);
}

TEST_F(ToolCommandTest, ScriptFilesTakeArgumentsAndCallEachOtherByRelativeNames)
{
    // '&12' must be read as argument 12 and not as argument 1 followed by a 2, which would give
    // "a2" in place of "twelve".
    const std::string main =
        WriteScript("main.sql", "select '&1' a, '&2' b, '&3' c, '&12' l from dual;\n"
                                "@sub/inner.sql &3 \"x\"\"y\"\n");
    // The inner script gets d and x"y as its two arguments, the doubled quote having become one,
    // and hands the second on as the leaf's first.
    WriteScript("sub/inner.sql", "@@leaf.sql &2\n"); // @@: beside the calling script
    WriteScript("sub/leaf.sql", "select 'leaf &1' from dual;\n");
    // Scripts find each other relative to the calling script; the process's current folder must be
    // the same afterwards.
    const auto folderBefore = std::filesystem::current_path();
    const std::u16string call =
        u"@" + Wide(main) + u" a \"b c\" d 4 5 6 7 8 9 10 11 twelve\n@missing.sql\n";
    // The result is 1 because of the last line, whose file does not exist. The scripts before it
    // ran to their end.
    EXPECT_EQ(Run(call.c_str()), 1);
    EXPECT_EQ(std::filesystem::current_path(), folderBefore);
    // The calls themselves are not echoed, just the statements they lead to with the arguments
    // filled in.
    EXPECT_EQ(m_link.Output(), "select 'a' a, 'b c' b, 'd' c, 'twelve' l from dual \n"
                               "1行が選択されました。(# msec.)\n"
                               "----\n"
                               "select 'leaf x\"y' from dual \n"
                               "1行が選択されました。(# msec.)\n"
                               "----\n"
                               "missing.sql: No such file or directory----\n");
}

TEST_F(ToolCommandTest, ScriptRecursionEndsWithAClearErrorAtItsDepthLimit)
{
    // One run of a script that calls itself: every level up to the limit runs (one row each),
    // then the call beyond it fails once, and the failure ends the whole run.
    const std::string counted =
        WriteScript("counted.sql", "insert into t values (0, 'level');\n@counted.sql\n");
    EXPECT_EQ(Run((u"@" + Wide(counted) + u"\n").c_str()), 1);
    const std::string output = m_link.Output();
    const std::string error = "スクリプトファイルの呼び出しが深すぎます(100段まで): counted.sql----\n";
    EXPECT_TRUE(output.ends_with("1行が挿入されました。(# msec.)\n----\n" + error)) << output;
    // The first place where the error is found is also the end of the output, so it was printed
    // once and not again by each of the levels that were unwound.
    EXPECT_EQ(output.find(error), output.size() - error.size()) << output;
    WCHAR levels[16] = {};
    // The count is read in the session that made the inserts, so it sees them without a commit. It
    // has to equal the depth limit exactly: one row for each level that ran.
    ASSERT_EQ(oci_select_str(g_session, u"select count(*) from t where name = 'level'", levels,
                             sizeof levels, g_msg_buf, u""),
              ORARC_OK)
        << to_utf8(g_msg_buf);
    EXPECT_EQ(to_utf8(levels), std::to_string(kMaxScriptDepth));
}

TEST_F(ToolCommandTest, SessionGuardsRunOnlyForTheirConnection)
{
    const std::string leaf = WriteScript("leaf.sql", "select 'leaf &1' from dual;\n");
    const std::u16string script = u"!if session = 'scott@testdb' then bind set a = 1\n"
                                  u"!if session = 'other@TESTDB' then bind set b = 2\n"
                                  u"!if session = '*@TESTDB' then\tbind set c = 3\n"
                                  u"!if session = '*@OTHER' then @missing.sql\n"
                                  u"!if session = '*@TESTDB' then @" +
                                  Wide(leaf) + u" z\n";
    // A guard that does not match leaves no trace, not even its echo.
    EXPECT_EQ(RunOutput(script.c_str()),
              "!if session = 'scott@testdb' then bind set a = 1\n[bind result] set a = '1'"
              "!if session = '*@TESTDB' then\tbind set c = 3\n[bind result] set c = '3'"
              "!if session = '*@TESTDB' then @" +
                  leaf + " z\n" + kRule +
                  "\n"
                  "select 'leaf z' from dual \n1行が選択されました。(# msec.)\n----\n");
    // a and c were set, b was not.
    EXPECT_EQ(m_doc.m_bindVars.size(), 2u);

    // A user name is literal text in the guard: its "." matches only a ".".
    g_user = u"SC.TT";
    // Read as a pattern, SC.TT would match SCOTT and run the command. The empty output shows that
    // it did not.
    EXPECT_EQ(RunOutput(u"!if session = 'SCOTT@TESTDB' then bind set d = 4\n"), "");
    EXPECT_EQ(RunOutput(u"!if session is wrong\n"), "-- Parser error\n----\n");
}

// A colon inside a string or either kind of comment is no variable, nor is the one in ":=".
TEST_F(ToolCommandTest, BindVariablesFoundInAStatement)
{
    struct Case {
        const char16_t* statement;
        std::vector<std::string> names;
    };
    // Expected entries read name@row:column, counted from 0 at the colon. :a and :A are one
    // variable, listed at its first place with the spelling used there. In the second case :y is
    // on row 1, column 11.
    const Case kCases[] = {
        {u"select :a, :A, :b from dual", {"a@0:7", "b@0:15"}},
        {u"select ':x' from dual\n where a = :y -- :z\n /* :w */", {"y@1:11"}},
        {u"begin :x := 1; end;", {"x@0:6"}},
        {u"select :1 from dual", {"1@0:7"}},
    };
    for (const Case& c : kCases) {
        std::vector<std::string> names;
        for (const StatementBindVar& var : FindStatementBindVars(c.statement, 1023))
            names.push_back(to_utf8(var.name) + "@" + std::to_string(var.row) + ":" +
                            std::to_string(var.column));
        EXPECT_EQ(names, c.names) << to_utf8(c.statement);
    }
}

TEST_F(ToolCommandTest, DeclaredBindsAreUsedAndAMissingOneOpensTheEditor)
{
    // The name is declared, so the statement runs without a question and id 2 gives "two".
    EXPECT_EQ(Run(u"!bind set id = 2\nselect name from t where id = :id;\n"), 0) << m_link.Output();
    EXPECT_EQ(to_utf8(m_doc.m_gridData.GetCellText(0, 0)), "two");

    std::vector<ModalRequest> asked;
    // The request is copied before the answers are written into it, so asked keeps what the editor
    // showed on opening. The lambda holds asked by reference and must be replaced before that
    // vector goes away.
    ModalAnswerer previous = SetModalAnswerer([&asked](ModalRequest& request) {
        asked.push_back(request);
        request.fields["value0"] = u"1";
        request.fields["value1"] = u"zzz";
        return IDOK;
    });
    g_option.PRINT_BIND_PARAMS = 1;
    m_link.m_output.clear();
    EXPECT_EQ(Run(u"select name from t\n where id = :ID and name <> :other;\n"), 0)
        << m_link.Output();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, "CBindParamEditorDlg");
    EXPECT_EQ(asked[0].title, u"バインド変数の編集");
    // One missing variable brings up the editor with all of the statement's variables. The
    // declared ID shows its value 2, the undeclared one is empty.
    const std::map<std::string, std::u16string> shown = {
        {"name0", u"ID"}, {"value0", u"2"}, {"name1", u"other"}, {"value1", u""}};
    EXPECT_EQ(asked[0].fields, shown);
    // The answer 1 takes the place of the declared 2 for this very run, so the row found is "one".
    EXPECT_EQ(to_utf8(m_doc.m_gridData.GetCellText(0, 0)), "one");
    // The edited value is also kept for later statements, under the upper-case name.
    EXPECT_EQ(m_doc.m_bindVars.at(u"ID"), u"1");
    EXPECT_EQ(m_doc.m_bindValues, (exec_bind_map{{u"ID", u"1"}, {u"other", u"zzz"}}));
    EXPECT_NE(m_link.Output().find("--------------- バインド変数 ---------------\n"
                                   "ID = 1\nother = zzz\n"
                                   "--------------------------------------------\n"),
              std::string::npos)
        << m_link.Output();

    // Cancelled, the statement fails at the missing variable's place in the editor.
    SetModalAnswerer([](ModalRequest&) { return IDCANCEL; });
    m_doc.m_bindValues.clear();
    // The place is counted from 1 in the whole text, not in the statement. The empty first line
    // moves the statement's second line to row 3, and the colon at offset 28 is column 29.
    EXPECT_EQ(RunOutput(u"\nselect name from t\n where id = :id and name <> :missing;\n"),
              "select name from t\n where id = :id and name <> :missing \n"
              "Error\n[row:3,col:29] バインド変数\"missing\"が宣言されていません。\n----\n");
    // The answerer is a global hook, so the one found at the start is put back.
    SetModalAnswerer(previous);
    g_option.PRINT_BIND_PARAMS = 0;
}

// Plays the DDL generator: one line per object, and a failure for the object named BAD.
int FakeSource(oci_session*, const WCHAR* owner, const WCHAR* name, const WCHAR* type,
               CEditData* out, int)
{
    // Text is left in the buffer even though the call fails, to show what a command does with it:
    // a single object prints the partial text, a whole type puts a note in its place.
    if (std::u16string_view(name) == u"BAD") {
        out->SetText(u"partial");
        return ToolFailure(u"BAD not generated");
    }
    // Type, owner and name are put into the text as they arrive, so the expected output shows how
    // the command has normalised them.
    out->SetText(u"create " + std::u16string(type) + u" " + owner + u"." + name + u";");
    return 0;
}

// Points at the fixture's cancel flag. It has to be set before CancellingSource is installed,
// which writes through it without a check.
oci_cancel_flag* g_cancel_on_source = nullptr;

// The user cancels while the first object is generated.
int CancellingSource(oci_session* session, const WCHAR* owner, const WCHAR* name, const WCHAR* type,
                     CEditData* out, int resetCaret)
{
    *g_cancel_on_source = CANCEL_FLAG_CANCEL;
    // The object is still generated after the flag is raised, so the cancel is met between two
    // objects and not inside one.
    return FakeSource(session, owner, name, type, out, resetCaret);
}

TEST_F(ToolCommandTest, GetSourceWritesOneObjectOrEveryObjectOfAType)
{
    // No generator is installed yet, and the command has to say so instead of failing in some
    // other way.
    EXPECT_EQ(RunOutput(u"!get_source scott package_body pkg1\n"),
              "!get_source scott package_body pkg1\n-- Error\n"
              "オブジェクトのソースを生成できません(ソース生成機能がありません)----\n");
    SetObjectSourceGenerator(FakeSource);
    Exec(u"create table u (x number)");
    // Unquoted names are put in upper case, package_body becomes the type PACKAGE BODY, and "all"
    // is recognised in any case. Both tables are written by the one command, T before U.
    EXPECT_EQ(RunOutput(u"!get_source scott package_body pkg1\n"
                        u"!get_source \"SCOTT\" Table All\n"
                        u"!get_source scott view bad\n"),
              "!get_source scott package_body pkg1\ncreate PACKAGE BODY SCOTT.PKG1;\n"
              "!get_source \"SCOTT\" Table All\n\ncreate TABLE SCOTT.T;\ncreate TABLE SCOTT.U;\n"
              "!get_source scott view bad\npartial\n-- Error\n-- BAD not generated\n----\n");

    // One object that cannot be written is named in its place and in the error at the end;
    // the others are all written.
    Exec(u"create table bad (x number)");
    // BAD comes first in the list, so T and U following it show that the loop goes on after a
    // failure.
    EXPECT_EQ(RunOutput(u"!get_source scott table all\n"),
              "!get_source scott table all\n\n-- not generated: TABLE SCOTT.BAD: BAD not generated\n"
              "create TABLE SCOTT.T;\ncreate TABLE SCOTT.U;\n"
              "-- Error\n-- not generated: BAD\n----\n");
    // Without BAD the first object is T, which makes the output of the cancelled run below a
    // single statement.
    Exec(u"drop table bad");

    // Cancelled between two objects: no error block, and the run stops.
    g_cancel_on_source = &m_flag;
    SetObjectSourceGenerator(CancellingSource);
    m_link.m_output.clear();
    // The cancel raised during T stops the list before U and the run before its select, and the
    // run returns the cancel code.
    EXPECT_EQ(Run(u"!get_source scott table all\nselect 1 from dual;\n"), ORARC_CANCELLED);
    EXPECT_EQ(m_link.Output(), "!get_source scott table all\n\ncreate TABLE SCOTT.T;\n");
    EXPECT_EQ(m_link.m_statements, 0);
}

} // namespace
