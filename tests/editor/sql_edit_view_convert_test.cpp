// The SQL editor view's conversion and formatting commands: a conversion takes the selected
// rows or the caret's row (never the whole text), leaves its result selected and is undone in
// one step; a read-only editor changes nothing; the formatter takes the whole text without a
// selection and honours TAB_AS_SPACE.
#include "document/pevrane_doc.h"
#include "editor/sql_edit_convert.h"
#include "editor/sql_edit_view.h"
#include "oracle/connection_state.h"
#include "oracle/sql_str_token.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/splitter_wnd.h"
#include "settings/option_data.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sends the conversion and formatting commands through the view's own command routing and compares
// the document's text and selection afterwards. SetUp builds a frame and a one-pane splitter,
// which creates the view over the fixture's document. SetText then loads a text with a fresh undo
// list, Command sends an id, and Text and Selected read the result back as UTF-8. The options are
// globals, so SetUp gives them fixed values before each test.
class SqlEditViewConvertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        g_sql_token.initSqlToken();
        g_option.TAB_AS_SPACE = 0;
        g_option.SQL_STMT_STR = u"sql_stmt";
        g_option.VB_CR_LF_STR = u"vbCrLf";
        g_option.COMMA_POSITION_IS_BEFORE_CNAME = 0;
        g_option.WORD_SET_RIGHT = 0;
        g_option.PUT_SEMICOLON = 1;
        g_option.NEXT_LINE_POS = 78;
        g_connected = 0;
        // As in MFC, a document with this flag set deletes itself once its last view is gone;
        // m_doc is a member of the fixture and was not made with new.
        m_doc.m_bAutoDelete = FALSE;
        ASSERT_TRUE(
            m_parent.Create(nullptr, u"frame", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
        ASSERT_TRUE(m_splitter.CreateStatic(&m_parent, 1, 1));
        CCreateContext context;
        context.m_pCurrentDoc = &m_doc;
        ASSERT_TRUE(m_splitter.CreateView(0, 0, RUNTIME_CLASS(CSQLEditView), {600, 400}, &context));
    }
    // The formatter test turns the option on, and g_option outlives the fixture.
    void TearDown() override { g_option.TAB_AS_SPACE = 0; }
    CSQLEditView* View() { return static_cast<CSQLEditView*>(m_splitter.GetPane(0, 0)); }
    CEditCtrl& Edit() { return View()->m_edit; }
    std::string Text() { return to_utf8(m_doc.m_sqlText.GetAllText().GetString()); }
    std::string Selected() { return to_utf8(Edit().GetSelectedString().GetString()); }
    void SetText(const char16_t* text, int row, int col)
    {
        m_doc.m_sqlText.SetText(text);
        // Starts the undo list afresh after loading, so a single Undo takes back just the command,
        // and id 0 means nothing was edited since.
        m_doc.m_sqlText.ResetUndo();
        Edit().ClearSelection(FALSE);
        m_doc.m_sqlText.SetCaretPos(row, col);
        Edit().UpdateWrapRows(TRUE, 0, 0);
    }
    // Sends the command without asking whether it is enabled, so the read-only test reaches the
    // handler itself; the view has to claim the id even then.
    void Command(UINT id) { EXPECT_TRUE(View()->OnCmdMsg(id, CN_COMMAND, nullptr)); }
    BOOL Enabled(UINT id)
    {
        CCmdUI ui;
        ui.m_nID = id;
        // With TRUE, as in MFC, a command that no handler claims counts as disabled too.
        ui.DoUpdate(View(), TRUE);
        return ui.m_bEnabled;
    }

    CPevraneDoc m_doc;
    CWnd m_parent;
    CSplitterWnd m_splitter;
};

TEST_F(SqlEditViewConvertTest, WithoutSelectionOnlyTheCaretRowIsConvertedAndOneUndoRestoresIt)
{
    const char16_t* kText = u"select 1\r\nfrom \"表\"\r\nwhere a = 'x'";
    SetText(kText, 1, 3);
    EXPECT_TRUE(Enabled(ID_TEXT_TO_C));
    Command(ID_TEXT_TO_C);
    EXPECT_EQ(Text(), "select 1\r\n\"from \\\"表\\\" \\n\"\r\nwhere a = 'x'");
    EXPECT_EQ(Selected(), "\"from \\\"表\\\" \\n\"");
    m_doc.m_sqlText.Undo();
    EXPECT_EQ(Text(), to_utf8(kText));

    // A conversion that changes nothing still leaves its rows selected.
    SetText(kText, 0, 2);
    Command(ID_TEXT_TO_HTML);
    EXPECT_EQ(Selected(), "select 1");
    EXPECT_EQ(m_doc.m_sqlText.GetUndoList()->GetCurrentId(), 0);
}

TEST_F(SqlEditViewConvertTest, EveryCommandTakesWholeSelectedRowsAndUndoesInOneStep)
{
    struct Case {
        UINT id;
        const char* converted;
    };
    // The first row, select '\', shows the escaping: C, Java and Perl double the backslash, PL/SQL
    // doubles the single quotes and VB leaves both alone. The second row shows the bind variable:
    // Java and Perl turn :x into ?, while C, VB and PL/SQL keep it.
    const Case kCases[] = {
        {ID_TEXT_TO_C, "\"select '\\\\' \\n\"\r\n\"from 表 where a = :x \\n\""},
        {ID_TEXT_TO_C_UNICODE, "_T(\"select '\\\\' \\n\")\r\n_T(\"from 表 where a = :x \\n\")"},
        {ID_TEXT_TO_JAVA, "\"select '\\\\' \\n\" +\r\n\"from 表 where a = ? \\n\" +"},
        {ID_TEXT_TO_PERL, "\"select '\\\\' \\n\" .\r\n\"from 表 where a = ? \\n\" ."},
        {ID_TEXT_TO_PERL_DBI,
         "my $cur = $dbh->prepare(\r\n\t\"select '\\\\' \\n\" .\r\n\t\"from 表 where a = ? "
         "\\n\"\r\n);\r\n\r\n$cur->bind_param(1, $BIND_PARAM_1);\r\n$cur->execute();\r\n\r\n"
         "while($cur->fetch) {\r\n\r\n}\r\n\r\n$cur->finish;\r\n"},
        {ID_TEXT_TO_VB, "sql_stmt = \"select '\\'\" & vbCrLf\r\nsql_stmt = sql_stmt & \"from 表 "
                           "where a = :x\" & vbCrLf"},
        {ID_TEXT_TO_PLSQL, "'select ''\\''' || chr(10) ||\r\n'from 表 where a = :x' || chr(10);"},
        {ID_TEXT_TO_HTML, "select '\\'\r\nfrom 表 where a = :x"},
        {ID_TEXT_FROM_C, "select '\\'\r\nfrom 表 where a = :x"},
        {ID_TEXT_FROM_JAVA, "select '\\'\r\nfrom 表 where a = :x"},
        {ID_TEXT_FROM_PERL, "select '\\\r\nfrom 表 where a = :x"}, // its closing quote
        {ID_TEXT_FROM_VB, "select '\\'\r\nfrom 表 where a = :x"},
        {ID_TEXT_FROM_PLSQL, "select '\\'\r\nfrom 表 where a = :x;"},
        {ID_TEXT_FROM_HTML, "select '\\'\r\nfrom 表 where a = :x"},
    };
    const char16_t* kText = u"-- head\r\nselect '\\'\r\nfrom 表 where a = :x\r\n-- tail";
    for (const Case& c : kCases) {
        SetText(kText, 0, 0);
        // The arguments are column before row, so this runs from row 1, column 3 to row 3, column
        // 0. Row 1 is converted whole although the selection starts inside it, and "-- tail" stays
        // out because none of its characters is selected.
        Edit().SetSelection(3, 1, 0, 3, FALSE); // the last row only up to its column 0
        Command(c.id);
        EXPECT_EQ(Selected(), c.converted) << c.id;
        m_doc.m_sqlText.Undo();
        EXPECT_EQ(Text(), to_utf8(kText)) << c.id;
    }
}

TEST_F(SqlEditViewConvertTest, ReadOnlyEditorChangesNothing)
{
    SetText(u"select 1 from dual", 0, 0);
    Edit().m_readOnly = 1;
    for (UINT id : {ID_TEXT_TO_C, ID_TEXT_FROM_HTML, ID_FORMAT_SQL}) {
        EXPECT_FALSE(Enabled(id)) << id;
        Command(id);
    }
    EXPECT_EQ(Text(), "select 1 from dual");
    // Made writable again so that the next check fails to find the command because of its id and
    // not because of the read-only state.
    Edit().m_readOnly = 0;
    EXPECT_FALSE(Enabled(ID_TEXT_CONVERT_FIRST + 2)); // no conversion has this id
}

TEST_F(SqlEditViewConvertTest, FormatterTakesTheWholeTextWithoutSelectionAndTabsAsSpaces)
{
    const char16_t* kText = u"select a, b from t;\r\n\r\nbegin null; end;\r\n/";
    SetText(kText, 2, 4);
    EXPECT_TRUE(Enabled(ID_FORMAT_SQL));
    Command(ID_FORMAT_SQL);
    EXPECT_EQ(Text(), "select a,\r\n\tb\r\nfrom t;\r\n\r\nbegin null; end;\r\n/\r\n");
    m_doc.m_sqlText.Undo();
    EXPECT_EQ(Text(), to_utf8(kText));

    g_option.TAB_AS_SPACE = 1;
    SetText(u"select x\r\nselect a, b from t where c in (select d from u)\r\nselect y", 0, 5);
    // Selects just columns 2 to 4 of row 1, yet that whole row is formatted while "select x" and
    // "select y" stay as they are. The statement gains a semicolon, and the indents are four
    // spaces where the first half of the test expects a tab.
    Edit().SetSelection(2, 1, 4, 1, FALSE);
    Command(ID_FORMAT_SQL);
    EXPECT_EQ(Text(), "select x\r\nselect a,\r\n    b\r\nfrom t\r\nwhere c in (select d\r\n    "
                      "from u);\r\n\r\nselect y");
}

} // namespace
