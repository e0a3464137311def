/*
 * Exercises two grids that keep their cells in one flat array, row after row: one with edit rules,
 * filled by hand in its fixture, and one that grows as rows are added. The second needs a
 * successful Init before AddRow, which otherwise returns 1. The setters, Init and AddRow return 0
 * on success and 1 on refusal or failure, and the tests check both the result and the cells left
 * behind.
 */
#include "controls/grid/ptr_grid_data.h"
#include "controls/grid/str_grid_data.h"

#include "support/alloc_failer.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two rows of three columns; column 1 is not editable.
class StrGridDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        data.m_colCount = 3;
        data.m_rowCount = 2;
        // Cell (row, col) is at row * 3 + col, so d is row 1, column 0.
        data.m_cells = new CString[6]{u"a", u"", u" ", u"d", u"e", u"f"};
        data.m_colNames = new CString[3]{u"X", u"Y", u"Z"};
        data.m_colEditable = new int[3]{1, 0, 1};
        data.m_editable = TRUE;
        data.InitColWidths();
    }
    std::vector<std::string> Cells()
    {
        std::vector<std::string> out;
        for (int r = 0; r < data.GetRowCount(); ++r)
            for (int c = 0; c < data.GetColCount(); ++c)
                out.push_back(to_utf8(data.GetCellText(r, c)));
        return out;
    }
    CStrGridData data;
};

TEST_F(StrGridDataTest, EmptyCellIsNullButBlankIsNot)
{
    EXPECT_TRUE(data.IsCellNull(0, 1));
    EXPECT_FALSE(data.IsCellNull(0, 2));
    EXPECT_EQ(to_utf8(data.GetColName(2)), "Z");
    EXPECT_EQ(data.GetColDataLen(0), 100);
    EXPECT_EQ(data.m_colWidthCount, 3);
}

TEST_F(StrGridDataTest, EditsHonourDataAndColumnFlags)
{
    // The last argument does not cut the text: with 1 the cell still receives all of new.
    EXPECT_EQ(data.SetCellText(1, 0, u"new", 1), 0);
    EXPECT_EQ(data.SetCellText(1, 1, u"no", -1), 1);
    // A null text empties the cell and counts as success.
    EXPECT_EQ(data.SetCellText(0, 2, nullptr, -1), 0);
    EXPECT_EQ(data.SetCellText(5, 0, u"outside", -1), 1);
    EXPECT_EQ(Cells(), (std::vector<std::string>{"a", "", "", "new", "e", "f"}));

    // The grid-wide flag overrules the column flag, which still allows column 0.
    data.m_editable = FALSE;
    EXPECT_FALSE(data.IsCellEditable(0, 0));
    EXPECT_EQ(data.SetCellText(0, 0, u"x", -1), 1);
}

TEST_F(StrGridDataTest, RangeTextSkipsLockedColumnsAndReversedPoints)
{
    POINT from{2, 0};
    POINT to{0, 1};
    // The points are not put in order: from.x = 2 lies beyond to.x = 0, so no cell changes.
    data.SetRangeText(&from, &to, u"r", -1);
    EXPECT_EQ(Cells(), (std::vector<std::string>{"a", "", " ", "d", "e", "f"}));
    from = {0, 0};
    to = {2, 1};
    // Locked column 1 is passed over without turning the result into a failure.
    EXPECT_EQ(data.SetRangeText(&from, &to, u"r", -1), 0);
    EXPECT_EQ(Cells(), (std::vector<std::string>{"r", "", "r", "r", "e", "r"}));
}

TEST_F(StrGridDataTest, PasteStoresWholeTextInCursorCell)
{
    data.m_cursor = {2, 1};
    // Tabs and line breaks do not split the text over neighbouring cells.
    data.PasteText(u"a\tb\r\nc");
    EXPECT_EQ(to_utf8(data.GetCellText(1, 2)), "a\tb\r\nc");
    EXPECT_EQ(to_utf8(data.GetCellText(1, 0)), "d");
}

class PtrGridDataTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApplication(); }
    CPtrGridData data;
};

TEST_F(PtrGridDataTest, AddRowDoublesCapacityWithEmptyCells)
{
    ASSERT_EQ(data.Init(6, 64), 0);
    EXPECT_EQ(to_utf8(data.GetColName(5)), "test");
    // The 65th row exceeds the initial capacity of 64 and forces one doubling to 128.
    for (int i = 0; i < 65; ++i) {
        ASSERT_EQ(data.AddRow(), 0);
        data.m_cells[i * 6] = u"k";
    }
    EXPECT_EQ(data.m_rowCapacity, 128);
    EXPECT_EQ(data.GetRowCount(), 65);
    EXPECT_EQ(to_utf8(data.GetCellText(64, 0)), "k");
    EXPECT_EQ(to_utf8(data.GetCellText(64, 5)), "");
    EXPECT_EQ(to_utf8(data.GetCellText(0, 1)), "");
    // Clearing drops the rows but keeps the capacity for reuse.
    EXPECT_EQ(data.ClearRows(), 0);
    EXPECT_EQ(data.GetRowCount(), 0);
    EXPECT_EQ(data.m_rowCapacity, 128);
}

TEST_F(PtrGridDataTest, ZeroCapacityStillGrows)
{
    // Doubling zero would stay at zero, so growth needs a nonzero step first; three rows end with
    // capacity 4.
    ASSERT_EQ(data.Init(2, 0), 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(data.AddRow(), 0);
    EXPECT_EQ(data.GetRowCount(), 3);
    EXPECT_EQ(data.m_rowCapacity, 4);
    CPtrGridData fresh;
    EXPECT_EQ(fresh.AddRow(), 1);
}

TEST_F(PtrGridDataTest, OutOfMemoryKeepsWhatItHad)
{
    ASSERT_EQ(data.Init(1, 1), 0);
    ASSERT_EQ(data.AddRow(), 0);
    data.m_cells[0] = u"kept";
    {
        // The block destroys the failer before the checks below run.
        AllocFailer fail;
        EXPECT_EQ(data.AddRow(), 1);
    }
    EXPECT_EQ(data.GetRowCount(), 1);
    EXPECT_EQ(to_utf8(data.GetCellText(0, 0)), "kept");
    {
        AllocFailer fail(2);
        // Unlike a failed AddRow, which keeps the existing rows, a failed Init leaves the grid
        // with no columns or rows.
        EXPECT_EQ(data.Init(3, 4), 1);
    }
    EXPECT_EQ(data.GetColCount(), 0);
    EXPECT_EQ(data.GetRowCount(), 0);
}

TEST_F(PtrGridDataTest, SortByFirstColumnFoldsLettersAndMovesWholeRows)
{
    ASSERT_EQ(data.Init(2, 4), 0);
    const char16_t* names[] = {u"\uFF21\uFF22\uFF24", u"abd", u"ABC", u"b", u"abc", u"Aa"};
    for (const char16_t* name : names) {
        ASSERT_EQ(data.AddRow(), 0);
        const int row = data.GetRowCount() - 1;
        data.m_cells[row * 2] = name;
        data.m_cells[row * 2 + 1] = name;
    }
    // The second argument is the last row itself, not one past it.
    data.SortByFirstColumn(0, data.GetRowCount() - 1);
    std::vector<std::string> order;
    for (int r = 0; r < data.GetRowCount(); ++r) {
        order.push_back(to_utf8(data.GetCellText(r, 0)));
        // These are pointers, so EXPECT_EQ compares addresses; moving column 0 alone would break
        // the pairs.
        EXPECT_EQ(data.GetCellText(r, 0), data.GetCellText(r, 1));
    }
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[0], "Aa");
    // Equal once case is folded, so either order is accepted.
    EXPECT_TRUE((order[1] == "abc" && order[2] == "ABC") ||
                (order[1] == "ABC" && order[2] == "abc"));
    EXPECT_EQ(order[3], "abd");
    EXPECT_EQ(order[4], "b");
    // Full-width letters are not folded to ASCII ones, so this name sorts after b.
    EXPECT_EQ(order[5], "\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA4");
}

} // namespace
