// CGridCtrl structure: the base model, header sizes, column geometry with hidden columns,
// scroll limits, colours, layout on resize, and the repaint notices between panes.
#include "grid_ctrl_fixture.h"

#include "platform/base/key_state.h"

#include <memory>

namespace {

using GridCtrlLayoutTest = GridCtrlTest;


TEST_F(GridCtrlLayoutTest, GridWithoutDataShowsTheSharedBaseModel)
{
    Make(grid, nullptr, kHeaders);
    CGridData* data = grid.GetGridData();
    ASSERT_EQ(data, CGridCtrl::SharedBaseModel());
    EXPECT_EQ(data->GetColCount(), 100);
    EXPECT_EQ(data->GetRowCount(), 1000);
    EXPECT_EQ(std::u16string(data->GetColName(3)), u"test");
    // Row 999 and column 99 are the last valid indexes of the base model.
    EXPECT_EQ(std::u16string(data->GetCellText(999, 99)), u"data");

    TestGridModel* model = Model(3, 2);
    grid.SetGridData(model);
    EXPECT_EQ(grid.GetGridData(), model);
    // Passing null does not leave the grid empty: it goes back to the shared model, so GetGridData
    // can still be used afterwards.
    grid.SetGridData(nullptr);
    EXPECT_EQ(grid.GetGridData(), CGridCtrl::SharedBaseModel());
}

TEST_F(GridCtrlLayoutTest, HeaderSizesFollowFontAndStyle)
{
    TestGridModel* model = Model(3, 2);
    Make(grid, model, kHeaders);
    EXPECT_EQ(grid.m_rowHeight, kGridRowH);
    EXPECT_EQ(grid.m_headerHeight, kGridRowH);
    EXPECT_EQ(grid.m_digitWidth, kGridCharW);
    // The width allows for the number of characters the model announces, plus 5 pixels.
    EXPECT_EQ(grid.m_rowHeaderWidth, model->GetRowHeaderChars() * kGridCharW + 5);
    // The window is 200 pixels high, and the integer division leaves out a row that is only partly
    // visible.
    EXPECT_EQ(grid.m_visibleRows, (200 - kGridRowH) / kGridRowH);

    // Setting the member alone changes no size. The SetGridStyle call that follows recalculates
    // the layout, so the order matters; it also drops the row header, whose width becomes 0.
    grid.m_headerLines = 2;
    grid.SetGridStyle(GS_COLHEADER, TRUE);
    EXPECT_EQ(grid.m_headerHeight, 2 * kGridRowH);
    EXPECT_EQ(grid.m_rowHeaderWidth, 0);
    EXPECT_EQ(grid.m_visibleRows, (200 - 2 * kGridRowH) / kGridRowH);
}

// Rows of a transposed grid are fields: their header texts are names, measured one by one.
class NamedRowsModel : public TestGridModel {
public:
    using TestGridModel::TestGridModel;
    const WCHAR* GetRowHeaderText(int row) override
    {
        // There are three names and no bounds check, so a model of this class must not have more
        // than three rows.
        static const WCHAR* const kNames[] = {u"ID", u"LONGEST_NAME", u"X"};
        return kNames[row];
    }
};

TEST_F(GridCtrlLayoutTest, TransposedRowHeaderIsAsWideAsTheLongestText)
{
    NamedRowsModel* model = Own(std::make_unique<NamedRowsModel>(
        std::vector<std::u16string>{u"A"},
        std::vector<std::vector<TestGridModel::Cell>>{{u"1"}, {u"2"}, {u"3"}}));
    Make(grid, model, kHeaders | GS_TRANSPOSED);
    // LONGEST_NAME has 12 characters and stands in the middle row, so measuring just the first or
    // the last row would give too small a width.
    EXPECT_EQ(grid.m_rowHeaderWidth, 12 * kGridCharW + 5);
}

TEST_F(GridCtrlLayoutTest, ColumnGeometrySkipsHiddenColumns)
{
    TestGridModel* model = Model(40, 5);
    model->SetColWidth(0, 50);
    model->SetColVisible(1, FALSE);
    model->SetColWidth(2, 30);
    model->SetColWidth(3, 200);
    model->SetColWidth(4, 120);
    // There is no row header, so column positions start at x = 0 and the widths set above can be
    // added up directly.
    Make(grid, model, GS_COLHEADER, 300);

    EXPECT_EQ(grid.GetColWidth(1), 0);
    EXPECT_EQ(grid.GetColWidth(7), 100) << "beyond the width array";
    EXPECT_EQ(grid.GetTotalWidth(), 50 + 30 + 200 + 120);
    EXPECT_EQ(grid.GetTotalHeight(), kGridRowH + 40 * kGridRowH);

    RECT r;
    // Column 2 starts after 50 + 0 pixels and is 30 wide. Cell rectangles begin one pixel early,
    // on the line shared with the neighbour, which gives 49 to 79. The top is moved in the same
    // way, after the header and one row.
    POINT cell = {2, 1};
    grid.GetCellRect(&cell, &r);
    EXPECT_EQ(r.left, 49);
    EXPECT_EQ(r.right, 79);
    EXPECT_EQ(r.top, 2 * kGridRowH - 1);
    EXPECT_EQ(r.bottom, 3 * kGridRowH - 1);
    cell = {0, 0};
    grid.GetCellRect(&cell, &r);
    EXPECT_EQ(r.left, 0) << "the first column's extent starts at the edge";

    // 50 + 0 + 30 + 200 = 280 fits into 300, the next one only partly.
    EXPECT_EQ(grid.GetHPageCount(), 4);
    // The distance from column 0 to column 3 is 50 + 0 + 30 = 80, and swapping the arguments
    // changes the sign.
    EXPECT_EQ(grid.GetHPixelDelta(3, 0), 80);
    EXPECT_EQ(grid.GetHPixelDelta(0, 3), -80);
    // From the end: 120 fits, 120 + 200 does not.
    EXPECT_EQ(grid.GetHScrollPage(), 1);
    EXPECT_EQ(grid.GetHScrollMin(), 0);

    // Columns 0 and 1 are now both hidden, so column 2 is the first one that can be scrolled to.
    // When the rest are hidden too, the minimum equals the column count, 5.
    model->SetColVisible(0, FALSE);
    EXPECT_EQ(grid.GetHScrollMin(), 2) << "leading hidden columns cannot be scrolled to";
    model->SetColVisible(2, FALSE);
    model->SetColVisible(3, FALSE);
    model->SetColVisible(4, FALSE);
    EXPECT_EQ(grid.GetHScrollMin(), 5);
}

TEST_F(GridCtrlLayoutTest, CellsLeftOrAboveTheViewHaveNoRectangle)
{
    TestGridModel* model = Model(100, 20);
    Make(grid, model, kHeaders);
    // Column 2 and row 5 become the first ones in view. Of the cells tried below, {1, 7} is
    // outside on the left only and {3, 4} above only, so each direction is checked separately.
    grid.ScrollBy(2, 5, FALSE);
    RECT r;
    for (POINT cell : {POINT{1, 7}, POINT{3, 4}}) {
        grid.GetCellRect(&cell, &r);
        EXPECT_TRUE(r.left == 0 && r.right == 0 && r.top == 0 && r.bottom == 0) << cell;
    }
    POINT first = {2, 5};
    grid.GetCellRect(&first, &r);
    EXPECT_EQ(r.left, grid.m_rowHeaderWidth - 1);
    EXPECT_EQ(r.top, grid.m_headerHeight - 1);
}

TEST_F(GridCtrlLayoutTest, TextColourResetsTheCurrentRowColour)
{
    Make(grid, nullptr, kHeaders);
    // The flag m_curRowTextColor is on just while the current row's colour differs from the text
    // colour. Setting GCI_TEXT copies the new colour into the current-row entry, which turns the
    // flag off again.
    grid.SetColor(GCI_CURROWTEXT, 0x0000FF);
    EXPECT_TRUE(grid.m_curRowTextColor);
    grid.SetColor(GCI_TEXT, 0x101010);
    EXPECT_FALSE(grid.m_curRowTextColor);
    const COLORREF* colors = grid.GetGridData()->m_dispData->m_colors;
    EXPECT_EQ(colors[GCI_CURROWTEXT], 0x101010u);
    EXPECT_EQ(grid.GetGridData()->m_defTextColor, 0x101010u);
    grid.SetColor(GCI_CURROWTEXT, 0x101010);
    EXPECT_FALSE(grid.m_curRowTextColor) << "the same colour as the text is not used";
    // The grid shows the shared base model, whose colour table outlives this grid, so the text
    // colour is put back.
    grid.SetColor(GCI_TEXT, 0);
}

TEST_F(GridCtrlLayoutTest, TakingDataPutsTheCursorOnTheFirstCell)
{
    TestGridModel* model = Model(5, 3);
    // The model arrives with a cursor and a selection left from earlier use. Taking it must reset
    // both, and a selection start with y = -1 means that nothing is selected.
    model->m_cursor = {2, 4};
    model->m_selStart = {0, 0};
    model->m_selEnd = {1, 1};
    Make(grid, model, kHeaders | GS_MULTISELECT);
    EXPECT_EQ(Cursor(), (POINT{0, 0}));
    EXPECT_EQ(model->m_selStart.y, -1);
    const RecordedMessage* moved = parent.Last(WM_GRID_CURSORMOVED);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->wParam, 0u);
    EXPECT_EQ(moved->lParam, 0);

    // Three columns without a row offer no cell to stand on, so the cursor becomes (-1, -1).
    TestGridModel* empty = Model(0, 3);
    grid.SetGridData(empty);
    EXPECT_EQ(Cursor(), (POINT{-1, -1}));
}

TEST_F(GridCtrlLayoutTest, ResizeRecountsVisibleRows)
{
    TestGridModel* model = Model(100, 3);
    Make(grid, model, kHeaders);
    grid.MoveWindow(0, 0, 400, 400);
    EXPECT_EQ(grid.m_visibleRows, (400 - kGridRowH) / kGridRowH);
    EXPECT_EQ(grid.GetVScrollPage(), grid.m_visibleRows);
    // The scroll maximum is the index of the last row, so 100 rows give 99.
    EXPECT_EQ(grid.GetVScrollMax(), 99);
}

TEST_F(GridCtrlLayoutTest, CellInvalidationCoversTheCellAndItsLines)
{
    TestGridModel* model = Model(50, 5);
    Make(grid, model, kHeaders);
    // Painting first empties the update region, so the rectangle read afterwards comes from
    // InvalidateCell alone.
    Paint(grid);
    POINT cell = {1, 2};
    grid.InvalidateCell(&cell);
    RECT cellRect;
    grid.GetCellRect(&cell, &cellRect);
    RECT dirty = Dirty(grid);
    EXPECT_EQ(dirty.left, cellRect.left);
    EXPECT_EQ(dirty.top, cellRect.top);
    // The dirty area reaches one pixel past the cell on the right and at the bottom, so the lines
    // that close the cell are redrawn with it.
    EXPECT_EQ(dirty.right, cellRect.right + 1);
    EXPECT_EQ(dirty.bottom, cellRect.bottom + 1);

    Paint(grid);
    POINT below = {1, 40};
    grid.InvalidateCell(&below);
    dirty = Dirty(grid);
    EXPECT_EQ(dirty.right - dirty.left, 0) << "rows outside the view are not repainted";
}

// Two panes of one data: only a pane in parent-bar mode tells the other one.
TEST_F(GridCtrlLayoutTest, PanesInParentBarModeTellEachOtherWhatToRepaint)
{
    TestGridModel* model = Model(50, 5);
    Make(grid, model, kHeaders);
    TestGridCtrl other;
    Make(other, model, kHeaders);
    // Creating the panes may already have caused notices, so both lists are emptied before
    // counting.
    grid.siblingReceived.clear();
    other.siblingReceived.clear();

    POINT cell = {1, 2};
    grid.InvalidateCellAllViews(&cell);
    EXPECT_TRUE(other.siblingReceived.empty()) << "not in parent-bar mode";

    // What matters is the mode of the sending pane: the other one stays out of parent-bar mode and
    // still receives the three notices.
    grid.m_useParentBars = TRUE;
    grid.InvalidateCellAllViews(&cell);
    grid.InvalidateRowAllViews(3);
    grid.RelayoutAllViews();
    grid.m_useParentBars = FALSE;
    ASSERT_EQ(other.siblingReceived.size(), 3u);
    EXPECT_EQ(other.siblingReceived[0].message, WM_GRID_REDRAWCELL);
    // The cell notice carries the row in wParam and the column in lParam, so the cell {1, 2}
    // arrives as 2 and 1.
    EXPECT_EQ(other.siblingReceived[0].wParam, 2u);
    EXPECT_EQ(other.siblingReceived[0].lParam, 1);
    EXPECT_EQ(other.siblingReceived[1].message, WM_GRID_REDRAWROW);
    EXPECT_EQ(other.siblingReceived[2].message, WM_GRID_RELAYOUT);
    EXPECT_TRUE(grid.siblingReceived.empty()) << "a pane does not notify itself";

    other.SendMessage(WM_GRID_OTHERFOCUS);
    EXPECT_FALSE(other.m_viewFocused);
    other.DestroyWindow();
    // The second pane took place 1 of the shared model. Destroying it must clear that place, or
    // later notices would go to a window that no longer exists.
    EXPECT_EQ(model->m_views[1], nullptr) << "a destroyed pane leaves the data";
}

} // namespace
