// The editable result grid over a query: hidden ROWID and key columns, which columns take edits
// and how long, edits kept beside the fetched texts with undo, type texts, and a CLOB read in
// full only when its editor asks.
#include "document/editable_ora_grid_data.h"

#include "oracle/main_session.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_env.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_select.h"
#include "oracle/oci_session.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "support/modal_recorder.h"
#include "support/ocilite_db.h"
#include "support/qt_app.h"
#include "support/scott_session.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The base fixture provides the session. This one adds a table with a column for each kind the
// grid treats differently, and keeps one dataset and one grid that Show refills.
class EditableOraGridTest : public ScottSessionTest {
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp only returns from that function. Without this wrapper
        // the statements below would run with no session.
        ASSERT_NO_FATAL_FAILURE(ScottSessionTest::SetUp());
        Exec(u"create table items (id number(4) primary key, name varchar2(10), code char(3), "
             u"body clob, pic blob)");
        Exec(u"insert into items values (1, 'one', 'A', 'first body text', NULL)");
        // The NULL name and body give the tests a cell that is NULL as fetched, beside the filled
        // ones in row 0.
        Exec(u"insert into items values (2, NULL, 'B', NULL, NULL)");
    }
    void TearDown() override
    {
        // The order matters: the grid lets go of the dataset before it is deleted, the session
        // ends after that, and the library is freed last.
        m_grid.SetDataset(nullptr);
        oci_delete_dataset(&m_ds);
        oci_ora_logout(g_session, nullptr);
        g_session = nullptr;
        oci_free_library();
    }
    void Exec(const char16_t* sql)
    {
        ASSERT_EQ(oci_exec_sql(g_session, sql, g_msg_buf), ORARC_OK) << to_utf8(g_msg_buf);
    }
    // The grid is detached first because it still refers to the dataset that is deleted next. A
    // test can call this repeatedly, and each call starts with a new dataset.
    void Show(const char16_t* sql)
    {
        m_grid.SetDataset(nullptr);
        oci_delete_dataset(&m_ds);
        oci_init_dataset(&m_ds);
        ASSERT_EQ(oci_select(g_session, m_ds, sql, 10, g_msg_buf, u""), ORARC_OK)
            << to_utf8(g_msg_buf);
        ASSERT_EQ(m_grid.SetDataset(m_ds), 0);
    }
    std::string Text(int row, int col) { return to_utf8(m_grid.GetCellText(row, col)); }

    oci_dataset* m_ds = nullptr;
    CEditableOraGridData m_grid;
};

TEST_F(EditableOraGridTest, RowidAndTheKeysAfterItAreHiddenAndNamed)
{
    struct Case {
        const char16_t* sql;
        int shown;
        std::vector<std::u16string> keys;
    };
    // In the second case five columns are fetched: two stand before ROWID and are shown, the other
    // three are hidden, and the two after ROWID become the key names. With nothing after ROWID,
    // the key is ROWID itself.
    const Case cases[] = {
        {u"select id, name, rowid from items", 2, {u"ROWID"}},
        {u"select name, code, rowid, id, code from items", 2, {u"ID", u"CODE"}},
        // Without a ROWID column the last one is taken for it.
        {u"select id, name, code from items", 2, {u"ROWID"}},
    };
    for (const Case& c : cases) {
        Show(c.sql);
        const std::string sql = to_utf8(c.sql);
        EXPECT_EQ(m_grid.GetColCount(), c.shown) << sql;
        EXPECT_EQ(m_grid.GetHiddenColCount(), m_ds->col_cnt - c.shown) << sql;
        std::vector<std::u16string> keys;
        for (const CString& key : m_grid.GetKeyNames())
            keys.emplace_back(key.GetString());
        EXPECT_EQ(keys, c.keys) << sql;
    }
    m_grid.SetDataset(nullptr);
    EXPECT_EQ(m_grid.GetColCount(), 0);
    EXPECT_EQ(m_grid.GetRowCount(), 0);
    EXPECT_FALSE(m_grid.IsUpdatable());
}

TEST_F(EditableOraGridTest, EditsStandBesideTheFetchedTextsWithinTheColumnLimits)
{
    Show(u"select id, name, code, body, pic, rowid from items order by id");
    // Six columns are selected and the last, ROWID, is hidden, so the column numbers used below
    // run from 0 to 4.
    ASSERT_EQ(m_grid.GetColCount(), 5);
    EXPECT_TRUE(m_grid.IsUpdatable());
    EXPECT_EQ(to_utf8(m_grid.GetColTypeText(0).GetString()), "NUMBER(4)");
    EXPECT_EQ(to_utf8(m_grid.GetColTypeText(1).GetString()), "VARCHAR2(10)");
    EXPECT_EQ(to_utf8(m_grid.GetColTypeText(4).GetString()), "BLOB");
    EXPECT_EQ(m_grid.GetCellType(0, 0), GRID_CELL_NUMBER);
    EXPECT_EQ(m_grid.GetCellType(0, 2), GRID_CELL_PADDED_TEXT);
    EXPECT_EQ(m_grid.GetCellMaxLen(0, 3), INT_MAX);
    EXPECT_TRUE(m_grid.IsCellEditable(0, 3));
    EXPECT_FALSE(m_grid.IsCellEditable(0, 4)) << "a BLOB is never edited in the grid";

    EXPECT_TRUE(m_grid.IsCellNull(1, 1));
    EXPECT_EQ(m_grid.SetCellText(1, 1, u"two", -1), 0);
    // One character above the limit is the shortest text that must be refused. The cell then still
    // shows "one".
    const std::u16string tooLong(static_cast<size_t>(m_grid.GetCellMaxLen(0, 1)) + 1, u'x');
    EXPECT_NE(m_grid.SetCellText(0, 1, tooLong.c_str(), -1), 0);
    EXPECT_EQ(Text(0, 1), "one");
    EXPECT_EQ(Text(1, 1), "two");
    EXPECT_FALSE(m_grid.IsCellNull(1, 1));
    EXPECT_TRUE(m_grid.IsCellModified(1, 1));
    // The original text stays empty because the cell was NULL when fetched; the edit is kept
    // beside it and does not replace it.
    EXPECT_EQ(to_utf8(m_grid.GetOrigCellText(1, 1)), "");
    EXPECT_EQ(m_grid.SetCellText(0, 1, u"", 0), 0);
    EXPECT_TRUE(m_grid.IsCellNull(0, 1)) << "an emptied cell is NULL";

    // The new row comes after row 1 and becomes row 2, where all cells start as NULL.
    m_grid.InsertRows(1, 1);
    ASSERT_EQ(m_grid.GetRowCount(), 3);
    EXPECT_EQ(Text(2, 0), "");
    EXPECT_TRUE(m_grid.IsCellNull(2, 0));
    // An inserted row has no CLOB in the database to read, so its full text is simply empty.
    EXPECT_EQ(to_utf8(m_grid.GetCellFullText(2, 3)), "");

    // The first undo takes back the inserted row, the second the emptied cell. The earlier edit to
    // "two" is not undone and must still be there.
    m_grid.Undo();
    m_grid.Undo();
    EXPECT_EQ(m_grid.GetRowCount(), 2);
    EXPECT_EQ(Text(0, 1), "one");
    EXPECT_EQ(Text(1, 1), "two");
    // A new dataset forgets every edit.
    Show(u"select id, name, rowid from items order by id");
    EXPECT_FALSE(m_grid.IsCellModified(1, 1));
    EXPECT_FALSE(m_grid.CanUndo());
}

TEST_F(EditableOraGridTest, ClobCellIsReadWholeWhenItsEditorAsksAndHeadTextOnFailure)
{
    const int before = g_clob_read_buf_size;
    // The small buffer applies only while the query is fetched and is put back right after it.
    // Show's own ASSERTs return from Show alone, so the global is restored even when the query
    // fails.
    g_clob_read_buf_size = 5;
    Show(u"select id, body, rowid from items order by id");
    g_clob_read_buf_size = before;
    EXPECT_NE(Text(0, 1), "first body text") << "only the head is fetched";
    EXPECT_EQ(to_utf8(m_grid.GetCellFullText(0, 1)), "first body text");
    // Once the cell is edited, its full text is the edit. Reading the CLOB again would bring back
    // the old text and lose what the user typed.
    ASSERT_EQ(m_grid.SetCellText(0, 1, u"edited", -1), 0);
    EXPECT_EQ(to_utf8(m_grid.GetCellFullText(0, 1)), "edited") << "an edit is not read again";

    g_clob_read_buf_size = 5;
    // The second query drops the edit, so the cell depends on the database again and the full read
    // is tried once more.
    Show(u"select id, body, rowid from items order by id");
    g_clob_read_buf_size = before;
    using SetKnob = void (*)(const char*, const char*);
    // The function is looked up by name in the loaded library, so the compiler cannot check the
    // cast. SetKnob has to match the real signature.
    auto setKnob = reinterpret_cast<SetKnob>(m_db->symbol("ocilite_set_knob"));
    ASSERT_NE(setKnob, nullptr);
    setKnob("fault", "lob_read:1:3113");
    ModalRecorder modal(IDOK);
    const std::string head = to_utf8(m_grid.GetCellFullText(0, 1));
    // The fault is cleared before the checks, so a failing ASSERT cannot leave it set for the
    // teardown.
    setKnob("fault", "");
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(to_utf8(modal.requests()[0].title.c_str()), "メッセージ");
    // When the full read fails, one message appears and the caller gets the head that the cell
    // already shows.
    EXPECT_EQ(head, Text(0, 1));
}

} // namespace
