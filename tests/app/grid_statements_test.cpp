// The result grid's copy layouts and generated statements in the running program, driven as a
// person drives them: SQL run from the editor, commands sent to the main frame (and the CSV
// copy by its key) while the grid has the focus. The statements are run back against the
// database and must give back the rows that were fetched.
// The document before the frame, which brings in Qt's "slots".
#include "document/pevrane_doc.h"

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "document/grid_view.h"
#include "oracle/object_queries.h"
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
    // The program closes its documents, and frees their LOB locators, before it lets the client
    // library go; the fixture lets it go first, so no result that holds a LOB stays behind.
    void TearDown() override
    {
        Run(u"select 1 from dual");
        Run(u"select 1 from dual");
        RunningAppTest::TearDown();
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
        SetEditorText(m_doc, u"");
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

// A WHERE or IN copy stands on the shown texts: where a column shows only part of a value (a
// date without its time) the condition would select other rows without a word, so the copy is
// refused naming the column; a NULL in such a column, or the other columns alone, copy.
TEST_F(GridStatementsTest, ConditionCopiesOfValuesShownInPartAreRefusedNamingTheColumn)
{
    Run(u"alter session set nls_date_format = 'YYYY-MM-DD';\n"
        u"select id, at from t52 where id <= 2 order by id;\n");
    FocusGrid();
    for (UINT id : {ID_COPY_WHERE_CLAUSE, ID_COPY_IN_CLAUSE}) {
        Grid()->m_grid.SelectRange({0, 0}, 0, 0, 1, 0);
        Command(ID_COPY_COLUMN_NAMES);
        ModalRecorder modal(IDOK);
        Command(id);
        ASSERT_EQ(modal.requests().size(), 1u) << id;
        EXPECT_EQ(to_utf8(modal.requests()[0].text.c_str()),
                  "表示が値の一部の列があるため、条件としてコピーできません。\n"
                  "列AT: 日付の書式(NLS_DATE_FORMAT)が値の一部しか表示しません");
        EXPECT_EQ(Clipboard(), "ID,AT") << "the clipboard keeps what it held";
    }
    Grid()->m_grid.SelectRange({0, 1}, 0, 1, 1, 1);
    Command(ID_COPY_WHERE_CLAUSE);
    EXPECT_EQ(Clipboard(), "where ID = '2' and AT is null ");
    Grid()->m_grid.SelectRange({0, 0}, 0, 0, 0, 1);
    Command(ID_COPY_IN_CLAUSE);
    EXPECT_EQ(Clipboard(), "'1','2'\r\n");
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
    EXPECT_NE(Editor().find("where ID = 1;"), std::string::npos) << Editor();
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

    // Without a key, seconds of the day keep the time: the shown text is written, in the
    // session's format.
    Run(u"create table t52nd (d date);\n"
        u"insert into t52nd select at from t52 where id = 1;\n"
        u"alter session set nls_date_format = 'YYYY-MM-DD SSSSS';\n"
        u"select * from t52nd;\n");
    ASSERT_EQ(to_utf8(oci_get_data(m_doc->m_dataset, 0, 0)), "2024-01-02 11045");
    const std::u16string inSeconds = MakeStatements(ID_GRID_MAKE_INSERT);
    EXPECT_NE(Editor().find("to_date('2024-01-02 11045','YYYY-MM-DD SSSSS')"), std::string::npos)
        << Editor();
    Run(u"delete from t52nd;\n" + inSeconds + whole + u"select * from t52nd;\n");
    EXPECT_EQ(Rows(), "2024-01-02 03:04:05\n") << Editor();
}

// Values the grid shows only in part under these formats: a CLOB past what a cell holds, an
// empty CLOB, BLOBs past one literal, fractions past FF3, a zone, a DATE's time; and the columns
// the server computes, which no statement may name.
const char16_t kWholeValuesScript[] =
    u"create table t52w (id number primary key, c clob, n nclob, b blob, ts timestamp(9), "
    u"tz timestamp(9) with time zone, d date, bd binary_double, v as (id * 2), "
    u"g number generated always as identity);\n"
    u"declare\n"
    u"  c clob;\n"
    u"  b blob;\n"
    u"begin\n"
    u"  dbms_lob.createtemporary(c, true);\n"
    u"  dbms_lob.createtemporary(b, true);\n"
    u"  for i in 1 .. 30 loop\n"
    u"    dbms_lob.writeappend(c, 100, rpad('x' || i, 100, 'ab'));\n"
    u"    dbms_lob.writeappend(b, 100, hextoraw(rpad(to_char(i, 'FM0X'), 200, 'C3')));\n"
    u"  end loop;\n"
    u"  insert into t52w (id, c, n, b, ts, tz, d, bd) values (1, c, 'ｎ全角', b, "
    u"to_timestamp('2024-01-02 03:04:05.123456789', 'YYYY-MM-DD HH24:MI:SS.FF9'), "
    u"to_timestamp_tz('2024-01-02 03:04:05.987654321 +05:30', 'YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM'), "
    u"to_date('1999-12-31 23:59:58', 'YYYY-MM-DD HH24:MI:SS'), 0.1d);\n"
    u"end;\n/\n"
    u"insert into t52w (id, c, b) values (2, empty_clob(), empty_blob());\n"
    u"commit;\n"
    u"alter session set nls_date_format = 'DD-MON-RR';\n"
    u"alter session set nls_timestamp_format = 'DD.MM.YYYY HH24:MI:SS.FF3';\n"
    u"alter session set nls_timestamp_tz_format = 'DD-MON-RR HH24:MI TZH';\n";

// Every stored byte of t52w that the statements must carry, by explicit models.
const char16_t kWholeValuesQuery[] =
    u"select id, dbms_lob.getlength(c), dbms_lob.substr(c, 40, 2950), dbms_lob.getlength(n), "
    u"dbms_lob.substr(n, 10, 1), dbms_lob.getlength(b), rawtohex(dbms_lob.substr(b, 12, 2980)), "
    u"to_char(ts, 'YYYY-MM-DD HH24:MI:SS.FF9'), to_char(tz, 'YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM'), "
    u"to_char(d, 'YYYY-MM-DD HH24:MI:SS'), dump(bd), v from t52w order by id;\n";

TEST_F(GridStatementsTest, StatementsCarryEveryStoredValueWholeAndLeaveOutComputedColumns)
{
    Run(kWholeValuesScript);
    Run(kWholeValuesQuery);
    const std::string stored = Rows();
    ASSERT_EQ(m_doc->m_dataset->row_cnt, 2) << stored;

    Run(u"select * from t52w order by id");
    const std::u16string inserts = MakeStatements(ID_GRID_MAKE_INSERT);
    EXPECT_NE(Editor().find("insert into t52w (ID,C,N,B,TS,TZ,D,BD)\r\n"), std::string::npos)
        << Editor();
    Run(u"delete from t52w;\n" + inserts + kWholeValuesQuery);
    EXPECT_EQ(Rows(), stored) << Editor();

    Run(u"select * from t52w order by id");
    const std::u16string updates = MakeStatements(ID_GRID_MAKE_UPDATE);
    EXPECT_EQ(Editor().find("\tV = "), std::string::npos) << Editor();
    Run(u"update t52w set c = 'c', n = null, b = hextoraw('01'), ts = null, tz = null, d = null, "
        u"bd = 0;\n" +
        updates + kWholeValuesQuery);
    EXPECT_EQ(Rows(), stored) << Editor();
}

TEST_F(GridStatementsTest, RowsWithoutAKeyAreReadAgainByTheirRowidOrLeftOutWithTheReason)
{
    Run(u"create table t52k (c clob, d date);\n"
        u"insert into t52k values (to_clob('short'), to_date('2001-02-03 04:05:06', "
        u"'YYYY-MM-DD HH24:MI:SS'));\n"
        u"insert into t52k values (null, null);\n"
        u"commit;\n"
        u"alter session set nls_date_format = 'DD-MON-RR';\n");
    const std::u16string stored = u"select dbms_lob.substr(c, 10, 1), to_char(d, "
                                  u"'YYYY-MM-DD HH24:MI:SS') from t52k order by 1;\n";
    Run(stored);
    const std::string fetched = Rows();

    Run(u"select rowid, t.* from t52k t");
    const std::u16string byRowid = MakeStatements(ID_GRID_MAKE_INSERT);
    Run(u"delete from t52k;\n" + byRowid + stored);
    EXPECT_EQ(Rows(), fetched) << Editor();

    // The CLOB and the DATE shown without its time cannot be written from the grid: that row
    // gets no statement, the row of NULLs does.
    Run(u"select * from t52k order by c");
    ModalRecorder modal(IDOK);
    const std::u16string byText = MakeStatements(ID_GRID_MAKE_INSERT);
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(to_utf8(modal.requests()[0].text.c_str()),
              "次の行はSQLにしませんでした。\n1行目: 列Cの値を書けません。LOB・LONGの値はグリッドに全"
              "体が表示されません。主キーの列もROWIDも検索されていないため、行を読み直せません\n");
    EXPECT_EQ(to_utf8(byText), "insert into t52k (C,D)\r\nvalues (NULL,NULL);\r\n");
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
              "次の行はSQLにしませんでした。\n1行目: 列Pの値を書けません。オブジェクト型の値はグリッド"
              "に表示されません。主キーの列もROWIDも検索されていないため、行を読み直せません\n");
    EXPECT_EQ(Editor(), before);
}

// The types and values the other round trips leave out, each written by INSERT and UPDATE and
// compared stored byte for byte: binary numbers' infinities and negative zero, the extremes of
// NUMBER, local time zones, intervals, a LONG, CHAR padding and text that is only blanks.
TEST_F(GridStatementsTest, EdgeValuesOfEveryTypeComeBackByteForByte)
{
    Run(u"create table g54 (id number primary key, n number, n52 number(5,2), bd binary_double, "
        u"bf binary_float, c char(6), nv nvarchar2(10), v varchar2(20), "
        u"lt timestamp(6) with local time zone, ym interval year(3) to month, "
        u"ds interval day(2) to second(6), r raw(4), l long);\n"
        u"insert into g54 values (1, 1e125, -999.99, binary_double_infinity, "
        u"-binary_float_infinity, 'a', 'ｎ ', '   ', "
        u"to_timestamp('2024-02-29 23:59:59.123456', 'YYYY-MM-DD HH24:MI:SS.FF6'), "
        u"interval '-123-11' year(3) to month, interval '-9 23:59:59.999999' day(2) to second(6), "
        u"hextoraw('00FF'), 'long ' || chr(10) || 'text''');\n"
        u"insert into g54 values (2, -1e-130, 0.01, -binary_double_infinity, 1.5f, null, null, "
        u"' x ', null, interval '0-0' year to month, interval '0 0:0:0' day to second, null, "
        u"null);\n"
        u"insert into g54 values (3, 123456789012345678901234567890123456789, -0.5, -0.0d, "
        u"3.4e38f, '日本', 'がく', chr(9) || 'tab', null, null, null, hextoraw('01020304'), "
        u"null);\n"
        u"commit;\n"
        u"alter session set nls_date_format = 'DD-MON-RR';\n");
    const std::u16string stored =
        u"select id, dump(n), dump(n52), dump(bd), dump(bf), dump(c), nv || '|', dump(v), "
        u"to_char(lt, 'YYYY-MM-DD HH24:MI:SS.FF9'), to_char(ym), to_char(ds), dump(r), l "
        u"from g54 order by id;\n";
    Run(stored);
    const std::string fetched = Rows();
    ASSERT_EQ(m_doc->m_dataset->row_cnt, 3) << fetched;

    const std::u16string query = u"select * from g54 order by id";
    Run(query);
    const std::u16string inserts = MakeStatements(ID_GRID_MAKE_INSERT);
    Run(u"delete from g54;\n" + inserts + stored);
    EXPECT_EQ(Rows(), fetched) << Editor();

    Run(query);
    const std::u16string updates = MakeStatements(ID_GRID_MAKE_UPDATE);
    Run(u"update g54 set n = 0, n52 = 0, bd = 0, bf = 0, c = 'z', nv = 'z', v = 'z', "
        u"lt = null, ym = null, ds = null, r = null, l = 'z';\n" +
        updates + stored);
    EXPECT_EQ(Rows(), fetched) << Editor();
}

// Every type under the program's default session formats (a DATE shown without its time), in
// one table: each as a column of the row's key and as a plain column beside it. The INSERT of
// whole rows, the UPDATE of the plain cells (the key unchanged and found by its whole value)
// and the DELETE of a row, run back over changed rows, leave the stored bytes as they were.
TEST_F(GridStatementsTest, EveryTypeInTheKeyAndBesideItRoundTripsUnderTheDefaultFormats)
{
    struct Case {
        const char16_t* type;
        const char16_t* value;
        // How the stored value is shown whole, %s standing for the column.
        const char16_t* stored = u"dump(%s)";
        // No key may hold a LOB.
        bool keyed = true;
    };
    const Case cases[] = {
        {u"number(38,10)", u"-1234567890123456789012345678.0123456789"},
        {u"number", u"1.5e-130"},
        {u"binary_double", u"0.1d"},
        {u"binary_float", u"binary_float_infinity"},
        {u"binary_double", u"-binary_double_infinity"},
        // Not in the key while ocilite finds no stored BINARY_FLOAT equal to a literal that
        // is not exact in binary, nor a LOCAL TIME ZONE value equal to a zoned one.
        {u"binary_float", u"1.1f", u"dump(%s)", false},
        {u"date", u"to_date('2024-01-02 03:04:05', 'YYYY-MM-DD HH24:MI:SS')"},
        {u"timestamp(3)", u"to_timestamp('2024-01-02 03:04:05.123', 'YYYY-MM-DD HH24:MI:SS.FF')",
         u"to_char(%s, 'YYYY-MM-DD HH24:MI:SS.FF9')"},
        {u"timestamp(9)",
         u"to_timestamp('1999-12-31 23:59:59.123456789', 'YYYY-MM-DD HH24:MI:SS.FF')",
         u"to_char(%s, 'YYYY-MM-DD HH24:MI:SS.FF9')"},
        {u"timestamp(6) with time zone",
         u"to_timestamp_tz('2024-01-02 03:04:05.5 +05:30', 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM')",
         u"to_char(%s, 'YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM')"},
        {u"timestamp(6) with local time zone",
         u"to_timestamp('2024-06-30 22:00:00.25', 'YYYY-MM-DD HH24:MI:SS.FF')",
         u"to_char(%s, 'YYYY-MM-DD HH24:MI:SS.FF9')", false},
        {u"interval year(3) to month", u"interval '-123-11' year(3) to month", u"to_char(%s)"},
        {u"interval day(3) to second(6)", u"interval '1 02:03:04.5' day(3) to second(6)",
         u"to_char(%s)"},
        {u"char(6)", u"'ab'"},
        {u"nchar(4)", u"'ｎ'"},
        {u"nvarchar2(10)", u"'日本😀 '"},
        {u"varchar2(30)", u"'it''s' || chr(10) || 'a\"b' || chr(13) || chr(10)"},
        {u"raw(8)", u"hextoraw('00FF10')"},
        {u"clob", u"to_clob('it''s' || chr(10) || '全角')",
         u"dbms_lob.getlength(%s) || ':' || dbms_lob.substr(%s, 100, 1)", false},
    };
    // Columns: ID, K0.. of the keyed types, W0.. of every type, N.
    std::u16string create = u"create table gt (id number";
    std::u16string key = u"id";
    std::u16string first = u"1";
    std::u16string second = u"2";
    std::u16string stored = u"select id";
    int plain = 1;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            if (pass == 0 && !c.keyed)
                continue;
            const std::string digits = std::to_string(i);
            const std::u16string name =
                (pass == 0 ? u"k" : u"w") + std::u16string(digits.begin(), digits.end());
            create += u", " + name + u" " + c.type;
            first += u", " + std::u16string(c.value);
            second += pass == 0 ? u", " + std::u16string(c.value) : u", null";
            std::u16string shown = c.stored;
            for (size_t at; (at = shown.find(u"%s")) != std::u16string::npos;)
                shown.replace(at, 2, name);
            stored += u", " + shown;
            if (pass == 0) {
                key += u", " + name;
                ++plain;
            }
        }
    stored += u", n from gt order by id;\n";
    const std::u16string fill = u"delete from gt;\ninsert into gt values (" + first +
                                u", 'a');\ninsert into gt values (" + second + u", '');\n";
    Run(create + u", n varchar2(4), primary key (" + key + u"));\n"
        u"alter session set nls_date_format = 'YYYY-MM-DD';\n"
        u"alter session set nls_timestamp_format = 'YYYY-MM-DD HH24:MI:SSXFF';\n"
        u"alter session set nls_timestamp_tz_format = 'YYYY-MM-DD HH24:MI:SSXFF TZH:TZM';\n" +
        fill + stored);
    const std::string before = Rows();
    ASSERT_EQ(m_doc->m_dataset->row_cnt, 2) << to_utf8(m_doc->m_resultText.GetAllText().str());

    struct Step {
        const char* name;
        UINT command;
        // Only the plain columns selected, else every column.
        bool plainOnly;
        // Run before the made statements.
        const char16_t* change;
        const char16_t* where;
    };
    const Step steps[] = {
        {"insert", ID_GRID_MAKE_INSERT, false, u"delete from gt;\n", u""},
        {"update", ID_GRID_MAKE_UPDATE, true,
         u"update gt set w2 = 0, w6 = sysdate, w9 = null, w16 = 'x', w18 = null;\n", u""},
        {"delete", ID_GRID_MAKE_DELETE, false, u"", u"where id = 1"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Run(fill + u"select * from gt " + step.where + u" order by id");
        const int rows = m_doc->m_dataset->row_cnt;
        ModalRecorder modal(IDOK);
        SetEditorText(m_doc, u"");
        FocusGrid();
        if (step.plainOnly)
            Grid()->m_grid.SelectRange({plain, 0}, plain, 0, plain + int(std::size(cases)) - 1,
                                       rows - 1);
        else
            Command(ID_EDIT_SELECT_ALL);
        Command(step.command);
        const std::u16string made = m_doc->m_sqlText.GetAllText().str();
        if (!modal.requests().empty()) {
            ADD_FAILURE() << to_utf8(modal.requests()[0].text.c_str()) << to_utf8(made);
            continue;
        }
        Run(std::u16string(step.change) + made + stored);
        const std::string expected =
            *step.where != 0 ? before.substr(before.find("\n2|") + 1) : before;
        EXPECT_EQ(Rows(), expected) << to_utf8(made)
                                    << to_utf8(m_doc->m_resultText.GetAllText().str());
    }
}

// What a result column shows is read from the select list, not from its heading: a column may
// stand under another column's name, be shown twice, stand under a quoted, lower-case or
// Japanese alias, be an expression, or come through a star, a table alias, an owner, a synonym
// or a view. Each statement run back must give again the rows the grid showed, or the command
// refuses with the reason.
class GridHeadingsTest : public GridStatementsTest {
protected:
    struct Case {
        std::u16string query;
        UINT command;
        // Empty: the statements run back give the shown rows again.
        const char* refusal;
        // The rows compared, where the query's own would differ (new ROWIDs): query's if empty.
        std::u16string check = {};
    };

    void SetUp() override
    {
        GridStatementsTest::SetUp();
        Run(u"create table g53 (empno varchar2(4) primary key, ename varchar2(10), "
            u"job varchar2(10), sal number);\n"
            u"create synonym g53s for g53;\n"
            u"create view g53v as select empno, job ename, ename job, sal from g53;\n");
    }

    void Expect(const std::vector<Case>& cases)
    {
        const std::u16string reset = u"delete from g53;\n"
                                     u"insert into g53 values ('A', 'B', 'CLERK', 100);\n"
                                     u"insert into g53 values ('B', 'A', 'MGR', 200.5);\n"
                                     u"commit;\n";
        // Every column of the stored rows changed, so that a statement that writes a column
        // back from the wrong place leaves it changed.
        const std::u16string scramble =
            u"update g53 set ename = ename || 'x', job = job || 'y', sal = sal + 1;\n";
        for (const Case& c : cases) {
            SCOPED_TRACE(to_utf8(c.query) + " / " + std::to_string(c.command));
            const std::u16string check = c.check.empty() ? c.query : c.check;
            Run(reset + check + u";\n");
            const std::string shown = Rows();
            Run(c.query);
            ASSERT_EQ(m_doc->m_dataset->row_cnt, c.command == ID_GRID_MAKE_DELETE ? 1 : 2)
                << shown;
            ModalRecorder modal(IDOK);
            const std::u16string made = MakeStatements(c.command);
            if (*c.refusal != 0) {
                EXPECT_EQ(modal.requests().empty() ? to_utf8(made)
                                                   : to_utf8(modal.requests()[0].text.c_str()),
                          c.refusal);
                continue;
            }
            if (!modal.requests().empty()) {
                ADD_FAILURE() << to_utf8(modal.requests()[0].text.c_str());
                continue;
            }
            const std::u16string before =
                c.command == ID_GRID_MAKE_INSERT ? u"delete from g53;\n" : scramble;
            Run(before + made + check + u";\n");
            EXPECT_EQ(Rows(), shown) << Editor();
        }
    }
};

TEST_F(GridHeadingsTest, ColumnsUnderOtherHeadingsAreWrittenUnderTheirOwnNames)
{
    Expect({
        {u"select empno, job ename from g53", ID_GRID_MAKE_UPDATE, ""},
        {u"select empno, job ename from g53", ID_GRID_MAKE_INSERT, ""},
        {u"select empno, ename, ename e2, job \"ename\", sal 給与 from g53", ID_GRID_MAKE_UPDATE,
         ""},
        {u"select empno, ename, ename e2, job \"ename\", sal 給与 from g53", ID_GRID_MAKE_INSERT,
         ""},
        {u"select e.job ename, e.empno \"K\" from g53 e", ID_GRID_MAKE_UPDATE, ""},
        {u"select rowid \"ENAME\", e.job ename2, e.sal, empno from g53 e", ID_GRID_MAKE_INSERT,
         "", u"select job, sal, empno from g53"},
    });
}

TEST_F(GridHeadingsTest, StarsOwnersSynonymsAndViewsAreWrittenAsShown)
{
    Expect({
        {u"select e.*, e.job empno2, sal from g53 e", ID_GRID_MAKE_UPDATE, ""},
        {u"select distinct empno, sal ename from " + std::u16string(g_user.GetString()) + u".g53",
         ID_GRID_MAKE_UPDATE, ""},
        {u"select empno, job ename from g53s", ID_GRID_MAKE_INSERT, ""},
        {u"select * from g53v", ID_GRID_MAKE_INSERT, ""},
    });
}

TEST_F(GridHeadingsTest, KeysUnderOtherHeadingsAndExpressionsAreRefused)
{
    Expect({
        // The key under another column's heading is not the key.
        {u"select ename empno, job from g53", ID_GRID_MAKE_UPDATE,
         "Primary Key(EMPNO)が検索されていないため、この機能を利用できません"},
        {u"select ename empno from g53 where empno = 'A'", ID_GRID_MAKE_DELETE,
         "Primary Key(EMPNO)が検索されていないため、この機能を利用できません"},
        {u"select empno, sal * 2 sal from g53", ID_GRID_MAKE_UPDATE,
         "列SALは表g53の列ではないため、SQLにできません"},
        {u"select empno, lower(job) job from g53", ID_GRID_MAKE_INSERT,
         "列JOBは表g53の列ではないため、SQLにできません"},
        {u"select empno, 'MGR' job from g53", ID_GRID_MAKE_INSERT,
         "列JOBは表g53の列ではないため、SQLにできません"},
    });
}

} // namespace
