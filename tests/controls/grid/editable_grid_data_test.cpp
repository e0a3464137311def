/*
 * Tests an editable grid's cell edits, row insertion and deletion, paste, sort and undo without a
 * window or database. A small subclass supplies the fetched rows from a table of strings, and the
 * grid keeps its changes apart from that table, so undoing an edit can show the fetched text
 * again. The tests change the grid, check texts, row marks and counters, then undo and often redo.
 * Undo and Redo return 0 when they did a step and 1 when none is left, which the tests use to
 * count the steps recorded.
 */
#include "controls/grid/editable_grid_data.h"

#include "support/alloc_failer.h"
#include "support/modal_recorder.h"
#include "support/qt_app.h"
#include "support/u16.h"
#include "text/undo_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fetched rows from a table of strings; an empty text counts as NULL.
class TestEditableGrid : public CEditableGridData {
public:
    // Read anew on each call of GetOrigCellText, so a test may change fetched texts after
    // construction. The pointers handed out last only until the string changes.
    std::vector<std::vector<std::u16string>> source;
    int cols;

    TestEditableGrid(int rows, int columns) : cols(columns)
    {
        for (int r = 0; r < rows; ++r) {
            source.emplace_back();
            // Names each cell after its place, such as "r1c0" for row 1, column 0. One character
            // is used for each number, so the names hold for up to ten rows and columns.
            for (int c = 0; c < columns; ++c)
                source.back().push_back(u"r" + std::u16string(1, u'0' + r) + u"c" +
                                        std::u16string(1, u'0' + c));
        }
        EXPECT_EQ(InitEditState(rows, columns), 0);
    }
    void* GetSourceData() override { return &source; }
    int GetColCount() override { return cols; }
    const WCHAR* GetOrigCellText(int row, int col) override
    {
        // Goes through the row state because a displayed row is not a source row once rows are
        // inserted or sorted. A negative m_srcRow marks a row with no fetched source, which starts
        // out empty.
        const int src = GetRowState(row).m_srcRow;
        return src >= 0 ? source[src][col].c_str() : u"";
    }
    BOOL IsCellNull(int row, int col) override { return *GetCellText(row, col) == 0; }

    std::string Text(int row, int col) { return to_utf8(GetCellText(row, col)); }
    std::vector<std::string> Column(int col)
    {
        std::vector<std::string> out;
        for (int r = 0; r < GetRowCount(); ++r)
            out.push_back(Text(r, col));
        return out;
    }
};

class EditableGridTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApplication(); }
};

TEST_F(EditableGridTest, SameTextRecordsNothing)
{
    TestEditableGrid grid(3, 2);
    EXPECT_EQ(grid.SetCellText(1, 1, u"r1c1", -1), 0);
    EXPECT_FALSE(grid.CanUndo());
    EXPECT_FALSE(grid.IsRowModified(1));
    const POINT from{0, 0}, to{1, 0};
    ASSERT_EQ(grid.SetCellText(0, 0, u"x", -1), 0);
    ASSERT_EQ(grid.SetCellText(0, 1, u"x", -1), 0);
    // Length 1 cuts "xyz" to "x", which both cells already hold, so no step is recorded. The Undo
    // below therefore takes back the edit of cell (0, 1) and leaves (0, 0) alone.
    grid.SetRangeText(&from, &to, u"xyz", 1);
    ASSERT_EQ(grid.Undo(), 0);
    EXPECT_EQ(grid.Text(0, 0), "x");
    EXPECT_EQ(grid.Text(0, 1), "r0c1");
}

TEST_F(EditableGridTest, EditTwiceUndoTwiceRestoresFetchedTextAndHeader)
{
    TestEditableGrid grid(3, 2);
    EXPECT_EQ(to_utf8(grid.GetRowHeaderText(1)), "      2");
    ASSERT_EQ(grid.SetCellText(1, 0, u"first", -1), 0);
    // The last argument is the length to take: 3 leaves "sec", while -1 takes the text up to its
    // end.
    ASSERT_EQ(grid.SetCellText(1, 0, u"second", 3), 0);
    EXPECT_EQ(grid.Text(1, 0), "sec");
    EXPECT_EQ(to_utf8(grid.GetRowHeaderText(1)), "*     2");
    EXPECT_TRUE(grid.IsCellModified(1, 0));
    // Counts rows, not edits: the two edits of row 1 make one modified row, which stays counted
    // until the last of them is undone.
    EXPECT_EQ(grid.m_modifiedRows, 1);

    ASSERT_EQ(grid.Undo(), 0);
    EXPECT_EQ(grid.Text(1, 0), "first");
    EXPECT_TRUE(grid.IsRowModified(1));
    ASSERT_EQ(grid.Undo(), 0);
    EXPECT_EQ(grid.Text(1, 0), "r1c0");
    EXPECT_FALSE(grid.IsRowModified(1));
    EXPECT_FALSE(grid.IsCellModified(1, 0));
    EXPECT_EQ(grid.m_modifiedRows, 0);
    EXPECT_EQ(to_utf8(grid.GetRowHeaderText(1)), "      2");
    EXPECT_EQ(grid.Undo(), 1);

    ASSERT_EQ(grid.Redo(), 0);
    ASSERT_EQ(grid.Redo(), 0);
    EXPECT_EQ(grid.Text(1, 0), "sec");
    EXPECT_TRUE(grid.IsRowModified(1));
    EXPECT_EQ(grid.Redo(), 1);
}

TEST_F(EditableGridTest, TooLongTextIsRefused)
{
    TestEditableGrid grid(1, 1);
    const std::u16string longText(1025, u'x');
    EXPECT_EQ(grid.StoreCellText(0, 0, longText.c_str(), -1), 1);
    // Row 5 does not exist in a grid of one row; it is refused with the same result, 1, as the
    // text of 1025 characters.
    EXPECT_EQ(grid.StoreCellText(5, 0, u"outside", -1), 1);
    EXPECT_FALSE(grid.CanUndo());
    EXPECT_EQ(grid.Text(0, 0), "r0c0");
}

TEST_F(EditableGridTest, DeleteFetchedRowTwiceLeavesItUndeletedWithTwoSteps)
{
    TestEditableGrid grid(2, 1);
    grid.DeleteRow(0);
    EXPECT_TRUE(grid.IsRowDeleted(0));
    EXPECT_EQ(to_utf8(grid.GetRowHeaderText(0)), "-     1");
    // A second delete takes the mark off a fetched row, and counts as a step of its own. The first
    // Undo therefore brings the mark back and the second removes it.
    grid.DeleteRow(0);
    EXPECT_FALSE(grid.IsRowDeleted(0));
    EXPECT_EQ(grid.m_deletedRows, 0);
    ASSERT_EQ(grid.Undo(), 0);
    EXPECT_TRUE(grid.IsRowDeleted(0));
    ASSERT_EQ(grid.Undo(), 0);
    EXPECT_FALSE(grid.IsRowDeleted(0));
    EXPECT_EQ(grid.Undo(), 1);
}

TEST_F(EditableGridTest, DeletingInsertedRowRemovesItAndUndoBringsItsTextsBack)
{
    TestEditableGrid grid(2, 2);
    grid.m_cursor = {0, 0};
    // Inserts after row 0, so the new row has index 1 and the cursor moves down to it.
    ASSERT_EQ(grid.InsertRows(0, 1), 0);
    EXPECT_EQ(grid.m_cursor.y, 1);
    EXPECT_TRUE(grid.IsRowInserted(1));
    EXPECT_EQ(to_utf8(grid.GetRowHeaderText(1)), "+     2");
    ASSERT_EQ(grid.SetCellText(1, 1, u"new", -1), 0);
    // An inserted row is really taken out, whereas a fetched row would stay in the grid with a
    // mark. Undo must rebuild the row with its text and its inserted state.
    ASSERT_EQ(grid.DeleteRows(1, 1), 0);
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.Column(0), (std::vector<std::string>{"r0c0", "r1c0"}));

    ASSERT_EQ(grid.Undo(), 0);
    ASSERT_EQ(grid.GetRowCount(), 3);
    EXPECT_TRUE(grid.IsRowInserted(1));
    EXPECT_EQ(grid.Text(1, 1), "new");
    EXPECT_EQ(grid.Text(2, 1), "r1c1");
    EXPECT_EQ(grid.m_insertedRows, 1);
}

TEST_F(EditableGridTest, InsertRowsUndoRemovesExactlyThoseAndRedoInsertsAgain)
{
    TestEditableGrid grid(4, 1);
    grid.m_cursor = {0, 1};
    ASSERT_EQ(grid.InsertRows(1, 3), 0);
    EXPECT_EQ(grid.Column(0),
              (std::vector<std::string>{"r0c0", "r1c0", "", "", "", "r2c0", "r3c0"}));
    ASSERT_EQ(grid.Undo(), 0);
    EXPECT_EQ(grid.Column(0), (std::vector<std::string>{"r0c0", "r1c0", "r2c0", "r3c0"}));
    EXPECT_EQ(grid.m_cursor.y, 1);
    EXPECT_EQ(grid.m_cursor.x, 0);
    EXPECT_EQ(grid.m_insertedRows, 0);
    ASSERT_EQ(grid.Redo(), 0);
    EXPECT_EQ(grid.GetRowCount(), 7);
    EXPECT_TRUE(grid.IsRowInserted(4));
    // The three new rows take indexes 2 to 4, so index 5 is the fetched row "r2c0" again.
    EXPECT_FALSE(grid.IsRowInserted(5));
}

TEST_F(EditableGridTest, ManyInsertionsGrowTheRowArrayAndFailureInsertsNothing)
{
    TestEditableGrid grid(2, 1);
    ASSERT_EQ(grid.InsertRows(0, 500), 0);
    EXPECT_EQ(grid.GetRowCount(), 502);
    EXPECT_EQ(grid.Text(501, 0), "r1c0");
    {
        // Both helpers live until the end of this block, so the checks and the Undo below run
        // without them.
        AllocFailer fail;
        ModalRecorder boxes;
        grid.InsertRows(0, 1000);
    }
    EXPECT_EQ(grid.GetRowCount(), 502);
    EXPECT_EQ(grid.m_insertedRows, 500);
    // The failed insertion must leave no step behind: this Undo takes back the 500 rows and
    // returns to the 2 fetched ones.
    ASSERT_EQ(grid.Undo(), 0);
    EXPECT_EQ(grid.GetRowCount(), 2);
}

TEST_F(EditableGridTest, DeleteEmptyRowsTakesOnlyEmptyInsertedRowsUnlessAll)
{
    TestEditableGrid grid(2, 1);
    // Makes a fetched row empty. It must survive the call with FALSE, which removes the empty
    // inserted row, and be marked as deleted by the call with TRUE.
    grid.source[1][0] = u"";
    grid.m_cursor = {0, 0};
    grid.InsertRows(0, 2);
    grid.SetCellText(1, 0, u"kept", -1);
    EXPECT_EQ(grid.DeleteEmptyRows(FALSE), 1);
    EXPECT_EQ(grid.Column(0), (std::vector<std::string>{"r0c0", "kept", ""}));
    EXPECT_EQ(grid.DeleteEmptyRows(TRUE), 1);
    EXPECT_TRUE(grid.IsRowDeleted(2));
}

TEST_F(EditableGridTest, OneLinePasteFillsSelectionAndWidensIt)
{
    TestEditableGrid grid(6, 4);
    grid.m_selStart = {1, 0};
    grid.m_selEnd = {1, 4};
    // The selection covers column 1 in rows 0 to 4. The one line is repeated in each of these
    // rows, and its second cell widens the selection to column 2. All ten cells come back with a
    // single Undo.
    ASSERT_EQ(grid.PasteText(u"a\tb"), 0);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(grid.Text(r, 1), "a");
        EXPECT_EQ(grid.Text(r, 2), "b");
        EXPECT_EQ(grid.Text(r, 3), "r" + std::to_string(r) + "c3");
    }
    EXPECT_EQ(grid.Text(5, 1), "r5c1");
    EXPECT_EQ(grid.m_selEnd.x, 2);
    ASSERT_EQ(grid.Undo(), 0);
    EXPECT_EQ(grid.Text(4, 2), "r4c2");
    EXPECT_FALSE(grid.CanUndo());
}

TEST_F(EditableGridTest, PasteStopsAtSelectionAndTrailingLineEnd)
{
    TestEditableGrid grid(4, 3);
    grid.m_selStart = {0, 0};
    grid.m_selEnd = {1, 1};
    // The two selected rows limit the paste, so the third line is dropped. The columns are not
    // limited: "3" lands in column 2, outside the selection.
    grid.PasteText(u"1\t2\t3\r\n4\t5\r\n6\t7");
    EXPECT_EQ(grid.Column(0), (std::vector<std::string>{"1", "4", "r2c0", "r3c0"}));
    EXPECT_EQ(grid.Text(0, 2), "3");
    EXPECT_EQ(grid.Text(2, 1), "r2c1");

    TestEditableGrid cursorPaste(3, 3);
    cursorPaste.m_cursor = {1, 1};
    cursorPaste.m_colFlags[2] = 0;
    // The quotes keep the tab inside one cell. "z" falls on column 2, whose cleared flags make it
    // read-only, so it is skipped, and the line end at the close does not start another row.
    cursorPaste.PasteText(u"\"x\ty\"\tz\r\n");
    EXPECT_EQ(cursorPaste.Text(1, 1), "x\ty");
    EXPECT_EQ(cursorPaste.Text(1, 2), "r1c2");
    EXPECT_EQ(cursorPaste.Text(2, 1), "r2c1");
}

TEST_F(EditableGridTest, SortUndoesInOneStep)
{
    TestEditableGrid grid(5, 1);
    const char16_t* values[] = {u"d", u"b", u"e", u"a", u"c"};
    for (int r = 0; r < 5; ++r)
        grid.source[r][0] = values[r];
    // Sorts by column 0, where order 1 means ascending.
    const int key = 0, order = 1;
    grid.SortRows(&key, &order, 1);
    EXPECT_EQ(grid.Column(0), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    ASSERT_EQ(grid.Undo(), 0);
    EXPECT_EQ(grid.Column(0), (std::vector<std::string>{"d", "b", "e", "a", "c"}));
    EXPECT_FALSE(grid.CanUndo());
    ASSERT_EQ(grid.Redo(), 0);
    EXPECT_EQ(grid.Column(0), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST_F(EditableGridTest, ColumnFlagsDecideEditability)
{
    TestEditableGrid grid(1, 2);
    // This flag allows editing the column in inserted rows but not in fetched ones; column 1 keeps
    // its default and is editable in both.
    grid.m_colFlags[0] = GRID_COL_EDITABLE_INSERTED;
    EXPECT_FALSE(grid.IsCellEditable(0, 0));
    EXPECT_TRUE(grid.IsCellEditable(0, 1));
    grid.m_cursor = {0, 0};
    grid.InsertRows(0, 1);
    EXPECT_TRUE(grid.IsCellEditable(1, 0));
    EXPECT_TRUE(grid.IsRowEditable(1));
    // One read-only cell is enough to make row 0 not editable as a whole, though column 1 can be
    // edited. Row 2 lies past the end of the grid, which also gives false.
    EXPECT_FALSE(grid.IsRowEditable(0));
    EXPECT_FALSE(grid.IsRowEditable(2));
}

} // namespace
