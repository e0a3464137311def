// The result grid tables: the dataset shown without copies, column kinds by Oracle type, the
// transposed table's mapping, headers and cursor round trip, and a paste through it.
#include "controls/grid/str_grid_data.h"
#include "document/grid_data_swap_row_col.h"
#include "document/ora_grid_data.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_dataset_ops.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr ub2 kNumber = 2, kVarchar2 = 1, kChar = 96, kDate = 12;

// A result of 3 rows and 4 columns: ID (NUMBER), NAME (VARCHAR2), CODE (CHAR), HIRED (DATE);
// cell (r, c) reads "r.c", and NAME of row 1 is NULL.
class ResultGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(oci_init_dataset(&m_ds), nullptr);
        const WCHAR* names[] = {u"ID", u"NAME", u"CODE", u"HIRED"};
        oci_dataset_builder* builder = nullptr;
        WCHAR msg[256] = {};
        ASSERT_EQ(oci_create_dataset(m_ds, names, 10, 4, &builder, msg), ORARC_OK);
        for (int r = 0; r < 3; ++r) {
            ASSERT_EQ(oci_add_row(m_ds, builder, msg), ORARC_OK);
            for (int c = 0; c < 4; ++c) {
                std::u16string text = r == 1 && c == 1 ? u"" : Cell(r, c);
                ASSERT_EQ(oci_set_data(m_ds, builder, c, text.c_str(), msg), ORARC_OK);
            }
        }
        ASSERT_EQ(oci_complete_dataset(m_ds, &builder, msg), ORARC_OK);
        const ub2 types[] = {kNumber, kVarchar2, kChar, kDate};
        for (int c = 0; c < 4; ++c)
            m_ds->cols[c].data_type = types[c];
        m_ds->cols[0].scale = static_cast<ub2>(-2);
        m_grid.SetDataset(m_ds);
        m_grid.InitColWidths();
        m_swap.SetSource(&m_grid);
        m_swap.Refresh(TRUE);
    }
    void TearDown() override
    {
        m_grid.SetDataset(nullptr);
        oci_delete_dataset(&m_ds);
    }
    static std::u16string Cell(int r, int c)
    {
        return std::u16string(1, u'0' + r) + u"." + std::u16string(1, u'0' + c);
    }

    oci_dataset* m_ds = nullptr;
    COraGridData m_grid;
    CGridData_SwapRowCol m_swap;
};

TEST_F(ResultGridTest, ShowsTheDatasetCellsAndColumnKinds)
{
    EXPECT_EQ(m_grid.GetRowCount(), 3);
    EXPECT_EQ(m_grid.GetColCount(), 4);
    EXPECT_EQ(m_grid.GetCellText(2, 3), oci_get_data(m_ds, 2, 3)); // the dataset's own text
    EXPECT_EQ(to_utf8(m_grid.GetCellText(2, 3)), "2.3");
    EXPECT_TRUE(m_grid.IsCellNull(1, 1));
    EXPECT_FALSE(m_grid.IsCellNull(1, 0));
    EXPECT_EQ(to_utf8(m_grid.GetColName(2)), "CODE");
    EXPECT_EQ(m_grid.GetColScale(0), -2);
    const int kinds[] = {GRID_CELL_NUMBER, GRID_CELL_TEXT, GRID_CELL_PADDED_TEXT, GRID_CELL_TEXT};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(m_grid.GetCellType(0, c), kinds[c]) << c;

    m_grid.SwapRows(0, 2);
    EXPECT_EQ(to_utf8(m_grid.GetCellText(0, 0)), "2.0");
    EXPECT_EQ(to_utf8(m_grid.GetCellText(2, 0)), "0.0");
}

TEST_F(ResultGridTest, EmptyGridDataShowsItsOwnEmptyDataset)
{
    COraGridData empty;
    EXPECT_EQ(empty.GetRowCount(), 0);
    EXPECT_EQ(empty.GetColCount(), 0);
    ASSERT_NE(empty.GetDataset(), nullptr);
    empty.SetDataset(m_ds);
    empty.SetDataset(nullptr);
    EXPECT_EQ(empty.GetColCount(), 0);
}

TEST_F(ResultGridTest, TransposedTableExchangesRowsAndColumns)
{
    EXPECT_EQ(m_swap.GetRowCount(), 4);
    EXPECT_EQ(m_swap.GetColCount(), 3);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(m_swap.GetCellText(r, c), m_grid.GetCellText(c, r)) << r << "," << c;
    EXPECT_TRUE(m_swap.IsCellNull(1, 1));
    EXPECT_EQ(m_swap.GetCellType(0, 2), GRID_CELL_NUMBER);
    EXPECT_EQ(m_swap.GetCellType(2, 0), GRID_CELL_PADDED_TEXT);
    EXPECT_EQ(to_utf8(m_swap.GetColName(0)), "1");
    EXPECT_EQ(to_utf8(m_swap.GetColName(2)), "3");
    EXPECT_EQ(to_utf8(m_swap.GetRowHeaderText(3)), "HIRED");
    EXPECT_EQ(m_swap.GetColDataLen(1), 100);
    EXPECT_EQ(m_swap.m_colWidthCount, 3);
    EXPECT_EQ(m_swap.m_dispData, m_grid.m_dispData);

    // The row header is at least 6 characters, else as wide as the longest column name.
    EXPECT_EQ(m_swap.GetRowHeaderChars(), 6);
    m_ds->cols[1].wname[0] = 0;
    std::u16string longName = u"EMPLOYEE_表_NAME";
    longName.copy(m_ds->cols[1].wname, longName.size());
    m_ds->cols[1].wname[longName.size()] = 0;
    m_swap.Refresh(FALSE);
    EXPECT_EQ(m_swap.GetRowHeaderChars(), static_cast<int>(longName.size()));

    // Sorting goes to the source; the transposed table shows the new order as its columns.
    const int key = 0, descending = -1;
    m_swap.SortRows(&key, &descending, 1);
    EXPECT_EQ(to_utf8(m_swap.GetCellText(0, 0)), "0.0");
    m_grid.SortRows(&key, &descending, 1);
    EXPECT_EQ(to_utf8(m_swap.GetCellText(0, 0)), "2.0");
}

TEST_F(ResultGridTest, CursorSyncClampsIntoTheSourceAndSkipsNoCursor)
{
    m_grid.m_cursor = {1, 1};
    m_swap.m_cursor = {5, 2}; // column 5, row 2 over 3 rows x 4 columns
    m_swap.SyncCursorToSource();
    EXPECT_EQ(m_grid.m_cursor.y, 2);
    EXPECT_EQ(m_grid.m_cursor.x, 2);
    m_grid.m_cursor = {1, 1};
    m_swap.m_cursor = {-1, 3};
    m_swap.SyncCursorToSource();
    EXPECT_EQ(m_grid.m_cursor.x, 1);
    EXPECT_EQ(m_grid.m_cursor.y, 1);
}

TEST(SwapRowColTest, ResultWithoutRowsHasOneRowPerColumnAndNoColumns)
{
    oci_dataset* ds = nullptr;
    ASSERT_NE(oci_init_dataset(&ds), nullptr);
    const WCHAR* names[] = {u"A", u"B"};
    oci_dataset_builder* builder = nullptr;
    WCHAR msg[256] = {};
    ASSERT_EQ(oci_create_dataset(ds, names, 10, 2, &builder, msg), ORARC_OK);
    ASSERT_EQ(oci_complete_dataset(ds, &builder, msg), ORARC_OK);
    COraGridData grid;
    grid.SetDataset(ds);
    CGridData_SwapRowCol swap;
    swap.SetSource(&grid);
    swap.Refresh(TRUE);
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetColCount(), 2);
    EXPECT_EQ(swap.GetRowCount(), 2);
    EXPECT_EQ(swap.GetColCount(), 0);
    grid.SetDataset(nullptr);
    oci_delete_dataset(&ds);
}

// An editable 2 x 3 source whose middle column refuses edits.
class EditableSource : public CStrGridData {
public:
    EditableSource()
    {
        m_rowCount = 2;
        m_colCount = 3;
        m_cells = new CString[6];
        m_colNames = new CString[3]{u"A", u"B", u"C"};
        m_colEditable = new int[3]{1, 0, 1};
        m_editable = TRUE;
        InitColWidths();
    }
    std::string Row(int row)
    {
        std::string text;
        for (int c = 0; c < 3; ++c)
            text += (c ? "|" : "") + to_utf8(GetCellText(row, c));
        return text;
    }
};

TEST(SwapRowColTest, PasteWritesTheTransposedEditableCells)
{
    EditableSource source;
    CGridData_SwapRowCol swap;
    swap.SetSource(&source);
    swap.Refresh(TRUE);
    EXPECT_EQ(swap.GetRowHeaderChars(), 8); // 6, plus 2 for an editable source

    // Transposed: 3 rows (A, B, C) x 2 columns; paste at row 0, column 0. Row B is read-only,
    // the third line has no row left and the third field no column.
    swap.m_cursor = {0, 0};
    EXPECT_EQ(swap.PasteText(u"a0\ta1\tx\r\nb0\tb1\n\"c\t0\"\tc1\nextra"), 0);
    EXPECT_EQ(source.Row(0), "a0||c\t0");
    EXPECT_EQ(source.Row(1), "a1||c1");

    // A one-cell selection pastes at the cursor, a larger one at its top-left cell.
    swap.m_cursor = {1, 0};
    swap.m_selStart = {1, 2};
    swap.m_selEnd = {1, 2};
    swap.PasteText(u"z");
    EXPECT_EQ(source.Row(1), "z||c1");
    swap.m_selStart = {1, 2};
    swap.m_selEnd = {0, 2};
    swap.PasteText(u"q");
    EXPECT_EQ(source.Row(0), "a0||q");
    EXPECT_EQ(swap.PasteText(u""), 0);
}

} // namespace
