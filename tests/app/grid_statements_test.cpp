// The result grid's copy layouts and generated statements in the running program, driven as a
// person drives them: SQL run from the editor, commands sent to the main frame (and the CSV
// copy by its key) while the grid has the focus. The statements are run back against the
// database and must give back the rows that were fetched.
// The document before the frame, which brings in Qt's "slots".
#include "document/pevrane_doc.h"

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "document/grid_view.h"
#include "oracle/oci_dataset.h"
#include "platform/base/key_state.h"
#include "platform/base/profile_store.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/command_ids.h"
#include "settings/option_data.h"
#include "support/modal_recorder.h"
#include "support/u16.h"

#include "running_app_fixture.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// Dates carry their time in the session's format, so the grid holds the whole value.
constexpr const char16_t* kDateFormat = u"YYYY-MM-DD HH24:MI:SS";

const char16_t kTableScript[] =
    u"create table t52 (id number(4) primary key, \"MixedCase\" varchar2(20), 名前 "
    u"varchar2(40), note varchar2(40), at date);\n"
    u"insert into t52 values (1, 'a\"b', '山田', 'it''s', "
    u"to_date('2024-01-02 03:04:05', 'YYYY-MM-DD HH24:MI:SS'));\n"
    u"insert into t52 values (2, null, 'tab' || chr(9) || 'here', 'one' || chr(13) || chr(10) "
    u"|| 'two', null);\n"
    u"insert into t52 values (3, 'He said \"hi\"', null, 'x', "
    u"to_date('1999-12-31 23:59:59', 'YYYY-MM-DD HH24:MI:SS'));\n"
    u"create table t52np (a number, b varchar2(5));\n"
    u"insert into t52np values (1, 'z');\n"
    u"commit;\n";

class GridStatementsTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        WriteProfileString(u"SESSION", u"NLS_DATE_FORMAT", kDateFormat);
        StartLoggedIn();
        m_doc = ActiveDoc();
        ASSERT_NE(m_doc, nullptr);
        Run(kTableScript);
    }

    void Run(const std::u16string& sql) { RunInEditor(sql); }
    CMainFrame* Frame() const { return m_app->MainFrame(); }
    CGridView* Grid() const { return ActiveGrid(); }
    // The grid becomes the active view with the focus, as after a click into it.
    void FocusGrid()
    {
        CGridView* grid = Grid();
        ASSERT_NE(grid, nullptr);
        grid->GetParentFrame()->SetActiveView(grid);
        grid->m_grid.SetFocus();
    }
    void Command(UINT id) { Frame()->SendMessage(WM_COMMAND, id, 0); }
    static std::string Clipboard()
    {
        std::string block;
        if (!GetClipboardData(CF_UNICODETEXT, &block))
            return "(no text)";
        return to_utf8(clipboard_block_text(block).c_str());
    }
    // Every cell of the shown result, rows by line and cells by "|".
    std::string Rows() const
    {
        std::string text;
        const oci_dataset* ds = m_doc->m_dataset;
        for (int r = 0; r < ds->row_cnt; ++r) {
            for (int c = 0; c < ds->col_cnt; ++c)
                text += (c > 0 ? "|" : "") + to_utf8(oci_get_data(ds, r, c));
            text += "\n";
        }
        return text;
    }
    std::string Editor() const { return to_utf8(m_doc->m_sqlText.GetAllText().GetString()); }
    // Selects the whole result and makes the statements of command id into the emptied editor.
    std::u16string MakeStatements(UINT id)
    {
        m_doc->m_sqlText.SetText(u"");
        FocusGrid();
        Command(ID_EDIT_SELECT_ALL);
        Command(id);
        return m_doc->m_sqlText.GetAllText().str();
    }

    CPevraneDoc* m_doc = nullptr;
};

TEST_F(GridStatementsTest, EveryCopyLayoutOfTheSelectionReachesTheClipboard)
{
    Run(u"select id, \"MixedCase\", 名前, note, at from t52 where id <= 2 order by id");
    ASSERT_EQ(m_doc->m_dataset->row_cnt, 2);
    FocusGrid();
    Command(ID_EDIT_SELECT_ALL);
    struct Case {
        UINT id;
        const char* text;
    };
    const Case cases[] = {
        // A value with a tab or a line break is quoted (COPY_ESCAPE_DBLQUOTE is on).
        {ID_COPY_TAB, "1\ta\"b\t山田\tit's\t2024-01-02 03:04:05\r\n"
                      "2\t\t\"tab\there\"\t\"one\r\ntwo\"\t\r\n"},
        {ID_COPY_TAB_WITH_NAMES, "ID\tMixedCase\t名前\tNOTE\tAT\r\n"
                                 "1\ta\"b\t山田\tit's\t2024-01-02 03:04:05\r\n"
                                 "2\t\t\"tab\there\"\t\"one\r\ntwo\"\t\r\n"},
        {ID_COPY_CSV, "\"1\",\"a\"\"b\",\"山田\",\"it's\",\"2024-01-02 03:04:05\"\r\n"
                      "\"2\",\"\",\"tab\there\",\"one\r\ntwo\",\"\"\r\n"},
        {ID_COPY_CSV_WITH_NAMES, "\"ID\",\"MixedCase\",\"名前\",\"NOTE\",\"AT\"\r\n"
                                 "\"1\",\"a\"\"b\",\"山田\",\"it's\",\"2024-01-02 03:04:05\"\r\n"
                                 "\"2\",\"\",\"tab\there\",\"one\r\ntwo\",\"\"\r\n"},
        {ID_COPY_WHERE_CLAUSE,
         "where (ID = '1' and \"MixedCase\" = 'a\"b' and 名前 = '山田' and NOTE = 'it''s' and AT = "
         "'2024-01-02 03:04:05')\r\n   or (ID = '2' and \"MixedCase\" is null  and 名前 = "
         "'tab\there' and NOTE = 'one' || chr(13) || '' || chr(10) || 'two' and AT is null )\r\n"},
        {ID_COPY_IN_CLAUSE, "'1','a\"b','山田','it''s','2024-01-02 03:04:05',\r\n"
                            "'2','','tab\there','one\r\ntwo',''\r\n"},
        {ID_COPY_COLUMN_NAMES, "ID,MixedCase,名前,NOTE,AT"},
    };
    for (const Case& c : cases) {
        Command(c.id);
        EXPECT_EQ(Clipboard(), c.text) << c.id;
    }
    // The fixed layouts pad each value with blanks to its column's data length (NUMBER(4) 7,
    // VARCHAR2(n) 2n + 2 under UTF-8, DATE 32), a wide character taking two of its columns.
    const int widths[] = {7, 42, 82, 82, 32};
    struct Field {
        std::u16string value;
        int columns;
    };
    auto fixedLine = [&widths](std::initializer_list<Field> fields) {
        std::u16string line;
        int col = 0;
        for (const Field& field : fields)
            line += field.value + std::u16string(widths[col++] - field.columns, u' ');
        return to_utf8(line);
    };
    const std::string rows =
        fixedLine(
            {{u"1", 1}, {u"a\"b", 3}, {u"山田", 4}, {u"it's", 4}, {u"2024-01-02 03:04:05", 19}}) +
        "\r\n" + fixedLine({{u"2", 1}, {u"", 0}, {u"tab\there", 8}, {u"one\r\ntwo", 8}, {u"", 0}}) +
        "\r\n";
    Command(ID_COPY_FIXED);
    EXPECT_EQ(Clipboard(), rows);
    Command(ID_COPY_FIXED_WITH_NAMES);
    EXPECT_EQ(Clipboard(),
              fixedLine({{u"ID", 2}, {u"MixedCase", 9}, {u"名前", 4}, {u"NOTE", 4}, {u"AT", 2}}) +
                  "\r\n" + rows);

    // Ctrl+Shift+C is the CSV copy while the grid has the focus.
    Command(ID_COPY_TAB);
    key_state_set(VK_CONTROL, true);
    key_state_set(VK_SHIFT, true);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(Grid()->m_grid.GetClientWidget(), &key);
    key_state_clear();
    EXPECT_EQ(Clipboard(), cases[2].text);
}

TEST_F(GridStatementsTest, GeneratedStatementsRunBackGiveTheFetchedRows)
{
    const std::u16string query = u"select * from t52 order by id";
    Run(query);
    const std::string fetched = Rows();
    ASSERT_EQ(m_doc->m_dataset->row_cnt, 3) << fetched;

    // INSERT: the rows made again in an emptied table.
    std::u16string inserts = MakeStatements(ID_GRID_MAKE_INSERT);
    EXPECT_NE(Editor().find("insert into t52 (ID,\"MixedCase\","), std::string::npos) << Editor();
    EXPECT_NE(Editor().find("NULL"), std::string::npos) << Editor();
    Run(u"delete from t52;\n" + inserts + query + u";\n");
    EXPECT_EQ(Rows(), fetched) << Editor();

    // UPDATE: every column of every row written back over changed rows.
    Run(query);
    std::u16string updates = MakeStatements(ID_GRID_MAKE_UPDATE);
    EXPECT_NE(Editor().find("where ID = '1';"), std::string::npos) << Editor();
    Run(u"update t52 set \"MixedCase\" = 'zz', 名前 = null, note = 'n', at = sysdate;\n" + updates +
        query + u";\n");
    EXPECT_EQ(Rows(), fetched) << Editor();

    // DELETE: the selected rows go, the others stay.
    Run(u"select * from t52 where id <> 2 order by id");
    std::u16string deletes = MakeStatements(ID_GRID_MAKE_DELETE);
    Run(deletes + u"select id from t52;\n");
    EXPECT_EQ(Rows(), "2\n") << Editor();
}

TEST_F(GridStatementsTest, DatesShownWithoutTheirTimeAreWrittenWhole)
{
    const std::u16string query = u"select * from t52 order by id";
    Run(query);
    const std::string fetched = Rows();
    const std::u16string dayOnly = u"alter session set nls_date_format = 'YYYY-MM-DD';\n";
    const std::u16string whole =
        u"alter session set nls_date_format = 'YYYY-MM-DD HH24:MI:SS';\n";
    Run(dayOnly + query + u";\n");
    ASSERT_EQ(to_utf8(oci_get_data(m_doc->m_dataset, 0, 4)), "2024-01-02");

    const std::u16string inserts = MakeStatements(ID_GRID_MAKE_INSERT);
    Run(u"delete from t52;\n" + inserts + whole + query + u";\n");
    EXPECT_EQ(Rows(), fetched) << Editor();

    Run(dayOnly + query + u";\n");
    const std::u16string updates = MakeStatements(ID_GRID_MAKE_UPDATE);
    Run(u"update t52 set at = at + 1/3;\n" + updates + whole + query + u";\n");
    EXPECT_EQ(Rows(), fetched) << Editor();

    // Seconds of the day keep the time: the shown text is written, in the session's format.
    Run(u"alter session set nls_date_format = 'YYYY-MM-DD SSSSS';\n" + query + u";\n");
    ASSERT_EQ(to_utf8(oci_get_data(m_doc->m_dataset, 0, 4)), "2024-01-02 11045");
    const std::u16string inSeconds = MakeStatements(ID_GRID_MAKE_INSERT);
    EXPECT_NE(Editor().find("to_date('2024-01-02 11045','YYYY-MM-DD SSSSS')"), std::string::npos)
        << Editor();
    Run(u"delete from t52;\n" + inSeconds + whole + query + u";\n");
    EXPECT_EQ(Rows(), fetched) << Editor();
}

TEST_F(GridStatementsTest, StatementsThatCannotNameTheirRowsAreRefusedWithTheReason)
{
    struct Case {
        const char16_t* query;
        UINT command;
        const char* message;
    };
    const Case cases[] = {
        {u"select * from t52np", ID_GRID_MAKE_UPDATE,
         "Primary Keyの無いテーブルでは，この機能を利用できません"},
        {u"select * from t52np", ID_GRID_MAKE_DELETE,
         "Primary Keyの無いテーブルでは，この機能を利用できません"},
        {u"select note from t52", ID_GRID_MAKE_UPDATE,
         "Primary Key(ID)が検索されていないため、この機能を利用できません"},
        {u"select t52.id, t52np.a from t52, t52np", ID_GRID_MAKE_INSERT,
         "FROM句に複数のテーブルがあります\n"},
    };
    for (const Case& c : cases) {
        Run(c.query);
        const std::string before = Editor();
        ModalRecorder modal(IDOK);
        FocusGrid();
        Command(ID_EDIT_SELECT_ALL);
        Command(c.command);
        ASSERT_EQ(modal.requests().size(), 1u) << to_utf8(c.query);
        EXPECT_EQ(to_utf8(modal.requests()[0].text.c_str()), c.message);
        EXPECT_EQ(Editor(), before) << "nothing is written after a refusal";
    }
}

TEST_F(GridStatementsTest, ObjectValuesAreReadAgainByTheKeyAndWrittenAsConstructors)
{
    Run(u"create type g_pt as object (x number, s varchar2(10));\n/\n"
        u"create type g_nums as varray(3) of number;\n/\n"
        u"create table t52o (id number primary key, p g_pt, n g_nums);\n"
        u"insert into t52o values (1, g_pt(1.5, 'it''s'), g_nums(1, null, 3));\n"
        u"insert into t52o values (2, null, g_nums());\n"
        u"create table t52onp (p g_pt);\n"
        u"insert into t52onp values (g_pt(1, 'a'));\n"
        u"commit;\n");
    const std::u16string query = u"select * from t52o order by id";
    Run(query);
    const std::string fetched = Rows();
    ASSERT_EQ(m_doc->m_dataset->row_cnt, 2) << fetched;

    const std::u16string inserts = MakeStatements(ID_GRID_MAKE_INSERT);
    EXPECT_NE(Editor().find("G_PT(1.5,'it''s'),G_NUMS(1,NULL,3)"), std::string::npos) << Editor();
    Run(u"delete from t52o;\n" + inserts + query + u";\n");
    EXPECT_EQ(Rows(), fetched) << Editor();

    Run(query);
    const std::u16string updates = MakeStatements(ID_GRID_MAKE_UPDATE);
    Run(u"update t52o set p = g_pt(0, 'x'), n = null;\n" + updates + query + u";\n");
    EXPECT_EQ(Rows(), fetched) << Editor();

    // Without a key the row cannot be read again: its picture is no value to write.
    Run(u"select * from t52onp");
    const std::string before = Editor();
    ModalRecorder modal(IDOK);
    FocusGrid();
    Command(ID_EDIT_SELECT_ALL);
    Command(ID_GRID_MAKE_INSERT);
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(to_utf8(modal.requests()[0].text.c_str()),
              "Primary Keyの無いテーブルでは，オブジェクト型の値をSQLにできません");
    EXPECT_EQ(Editor(), before);
}

} // namespace
