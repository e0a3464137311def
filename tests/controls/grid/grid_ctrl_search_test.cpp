// CGridCtrl borders, auto-fit and searches: dragging a border (with its 5-pixel floor and the
// re-opening of hidden columns), fitting to the widest text, cancelling a fit, and the cell and
// column-name searches with their messages.
#include "grid_ctrl_fixture.h"

#include "platform/base/key_state.h"
#include "platform/base/message_box.h"
#include "support/modal_recorder.h"
#include "text/regex/regex.h"

#include <atomic>
#include <thread>

namespace {


// Drives the grid with the button and move messages that a user would cause, so that hit-testing
// and the resize state are exercised together.
class GridSearchTest : public GridCtrlTest {
protected:
    // Packs client coordinates as mouse messages carry them, x in the low word and y in the high
    // word. The casts to WORD keep a negative coordinate from spilling into the other half.
    LPARAM At(int x, int y) { return MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)); }
    // x of the right border of a column in the header.
    int BorderX(int col)
    {
        RECT r;
        grid.GetColExtent(col, &r);
        return r.right + 1;
    }
    // The height of 5 pixels lies in the column header, where borders can be gripped. With equal
    // positions no move is sent, which makes it a plain click.
    void DragBorder(int fromX, int toX)
    {
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(fromX, 5));
        if (toX != fromX)
            grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(toX, 5));
        grid.SendMessage(WM_LBUTTONUP, 0, At(toX, 5));
    }
    // Takes the cells first and the names second, the reverse of the model's constructor.
    TestGridModel* Cells(std::vector<std::vector<TestGridModel::Cell>> cells,
                         std::vector<std::u16string> names)
    {
        return Own(std::make_unique<TestGridModel>(std::move(names), std::move(cells)));
    }
};

TEST_F(GridSearchTest, DraggingABorderSetsTheWidthWithAFloorOfFivePixels)
{
    TestGridModel* model = Model(5, 4);
    Make(grid, model, kHeaders);
    int x = BorderX(0);
    EXPECT_EQ(grid.HitTestColBorder(x, 5), 0);
    EXPECT_EQ(grid.HitTestColBorder(x, grid.m_headerHeight + 2), -1) << "only in the header";

    DragBorder(x, x);
    EXPECT_EQ(grid.GetColWidth(0), 100) << "a press and release without a move changes nothing";
    // The position x is still valid because the click before left the width at 100; moving by 30
    // gives 130.
    DragBorder(x, x + 30);
    EXPECT_EQ(grid.GetColWidth(0), 130);
    EXPECT_EQ(grid.m_resizeState, GRID_RESIZE_NONE);
    // The border is looked up again, since column 0 is now 30 pixels wider. Moving it 300 to the
    // left would give 100 - 300 = -200, so the floor of 5 applies.
    DragBorder(BorderX(1), BorderX(1) - 300);
    EXPECT_EQ(grid.GetColWidth(1), 5) << "never hidden by a drag";
}

TEST_F(GridSearchTest, BorderOfHiddenColumnsReopensTheLastOfThem)
{
    TestGridModel* model = Model(5, 5);
    model->SetColVisible(1, FALSE);
    model->SetColVisible(2, FALSE);
    Make(grid, model, kHeaders);
    // Columns 1 and 2 have no width, so their borders coincide with that of column 0. The side of
    // the line on which the press lands decides which column is meant.
    int x = BorderX(0);
    EXPECT_EQ(grid.HitTestColBorder(x - 1, 5), 0) << "left of the border: column 0";
    EXPECT_EQ(grid.HitTestColBorder(x + 1, 5), 2) << "right of it: the last hidden column";
    // The drag begins at width 0 and travels 40 pixels, so column 2 opens at 40 while column 1
    // stays hidden.
    DragBorder(x + 1, x + 41);
    EXPECT_EQ(grid.GetColWidth(2), 40);
    EXPECT_EQ(grid.GetColWidth(1), 0);
}

TEST_F(GridSearchTest, DoubleClickOnABorderFitsTheWidestText)
{
    TestGridModel* model =
        Cells({{u"ab", u"x"}, {u"abcdefgh", std::u16string(200, u'w')}}, {u"A", u"B"});
    Make(grid, model, kHeaders, 400);
    grid.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(BorderX(0), 5));
    // The longest text in column 0 has 8 characters, and the fit adds 4 pixels. Column 1 would
    // need 200 characters plus 4, which is more than the window offers.
    EXPECT_EQ(grid.GetColWidth(0), 8 * kGridCharW + 4);
    grid.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(BorderX(1), 5));
    EXPECT_EQ(grid.GetColWidth(1), 400 - grid.m_rowHeaderWidth - 10) << "capped to the cell area";

    GridAutoFit fit;
    // Lifting the limit lets the same column 1 take its full text width, even though it no longer
    // fits in the view.
    fit.noLimit = TRUE;
    EXPECT_EQ(grid.AutoFitColumns(fit), 0);
    EXPECT_EQ(grid.GetColWidth(1), 200 * kGridCharW + 4);
}

TEST_F(GridSearchTest, EmptyResultsFitTheirHeadersAndCancelKeepsWidths)
{
    TestGridModel* model = Cells({}, {u"LONG_COLUMN_NAME", u"B"});
    model->SetColWidth(0, 20);
    Make(grid, model, kHeaders);
    GridAutoFit fit;
    // Headers are switched off here, yet a result without rows has nothing else to measure, so the
    // 16 characters of LONG_COLUMN_NAME decide the width.
    fit.useHeader = FALSE;
    EXPECT_EQ(grid.AutoFitColumns(fit), 0);
    EXPECT_EQ(grid.GetColWidth(0), 16 * kGridCharW + 4);

    TestGridModel* rows = Cells({{u"abc", u"d"}}, {u"A", u"B"});
    grid.SetGridData(rows);
    // The flag is set before the call, so the fit has to notice it and give up without storing a
    // width; "abc" would otherwise have replaced the default of 100.
    std::atomic<int> cancel{1};
    fit.cancelFlag = &cancel;
    EXPECT_EQ(grid.AutoFitColumns(fit), kAutoFitCancelled);
    EXPECT_EQ(grid.GetColWidth(0), 100) << "a cancelled fit keeps the width";
}

// The SQL worker fits the columns on its own thread while the UI thread waits.
TEST_F(GridSearchTest, AutoFitRunsOnAWorkerWithoutRelayout)
{
    TestGridModel* model = Cells({{u"abcdef", u"x"}, {u"a", u"xyz"}}, {u"A", u"B"});
    Make(grid, model, kHeaders);
    std::atomic<int> cancel{0};
    GridAutoFit fit;
    fit.relayoutAll = FALSE;
    fit.cancelFlag = &cancel;
    int result = -1;
    std::thread worker([&] { result = grid.AutoFitColumns(fit); });
    // Joining before the checks orders the worker's writes to result and to the widths ahead of
    // the reads here. The main thread leaves the grid alone in between.
    worker.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(grid.GetColWidth(0), 6 * kGridCharW + 4);
    EXPECT_EQ(grid.GetColWidth(1), 3 * kGridCharW + 4);
}

TEST_F(GridSearchTest, CellSearchInsideASelectionKeepsIt)
{
    TestGridModel* model = Model(10, 4);
    Make(grid, model, kHeaders | GS_MULTISELECT | GS_FINDINSEL);
    // The range covers columns 1 to 2 and rows 1 to 5, with the cursor in its first cell. The hit
    // at column 2, row 4 is reached without wrapping, and moving the cursor there must not drop
    // the range.
    grid.SelectRange(POINT{1, 1}, 1, 1, 2, 5);
    int wrapped = -1;
    EXPECT_EQ(grid.FindCell(u"R4C2", 1, FALSE, TRUE, FALSE, 0, &wrapped), 0);
    EXPECT_EQ(Cursor(), (POINT{2, 4}));
    EXPECT_EQ(wrapped, 0);
    EXPECT_TRUE(grid.HasSelection());
    EXPECT_EQ(grid.FindCell(u"r8c3", 1, TRUE, TRUE, FALSE, 0, nullptr), 1)
        << "outside the selection";
    // An empty search text gives the same result as a text that is not found.
    EXPECT_EQ(grid.FindCell(u"", 1, TRUE, TRUE, FALSE, 0, nullptr), 1);
}

TEST_F(GridSearchTest, PatternsThatCannotBeUsedAreReportedNotTakenAsNotFound)
{
    TestGridModel* model = Cells({{u"x"}, {std::u16string(5000, u'a')}}, {u"A"});
    Make(grid, model, kHeaders);
    ModalRecorder modal;
    // Returning 1 also means "not found", so only the recorded message tells a bad pattern from a
    // missing text. Here a group and a character class are left unclosed.
    EXPECT_EQ(grid.FindCell(u"(a", 1, TRUE, TRUE, TRUE, 0, nullptr), 1);
    EXPECT_EQ(grid.FindColumn(u"[", 1, TRUE, TRUE, TRUE, 0, nullptr), 1);
    ASSERT_EQ(modal.requests().size(), 2u);
    for (const ModalRequest& r : modal.requests()) {
        EXPECT_EQ(r.text, u"不正な正規表現です");
        EXPECT_EQ(r.title, u"メッセージ");
        EXPECT_TRUE(r.type & MB_ICONINFORMATION);
    }

    // The nested repetition can split a run of 5000 letters in a vast number of ways, and with no
    // "b" in the text none of them succeeds. The pattern itself is valid, so its message must
    // differ from the earlier two.
    EXPECT_EQ(grid.FindCell(u"(a+)+b", 1, TRUE, TRUE, TRUE, 0, nullptr), 1);
    ASSERT_EQ(modal.requests().size(), 3u) << "a pattern too complex is told, not 'not found'";
    EXPECT_NE(modal.requests()[2].text, u"不正な正規表現です");
    EXPECT_EQ(Cursor(), (POINT{0, 0}));
}

TEST_F(GridSearchTest, EscapeCancelsALongCellSearchAndSaysSo)
{
    std::vector<std::vector<TestGridModel::Cell>> cells{{u"x"}};
    // These rows hold many commas and no semicolon, so the pattern below has to try a great many
    // splits, which keeps the search busy long enough to be cancelled.
    for (int i = 0; i < 100; ++i)
        cells.push_back({u"a,b,c,d,e,f,g,h,i,j,k,l,m,n"});
    Make(grid, Cells(std::move(cells), {u"A"}), kHeaders);
    ModalRecorder modal;
    key_state_clear();
    // Escape is held before the search starts, since the call does not return until it is over.
    // The key state is cleared afterwards so that later searches are not cancelled as well.
    key_state_set(VK_ESCAPE, true);
    EXPECT_EQ(grid.FindCell(u"(.*,)*;", 1, TRUE, TRUE, TRUE, 0, nullptr), 1);
    key_state_clear();
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(modal.requests()[0].text, u"検索を中止しました");
    EXPECT_EQ(Cursor(), (POINT{0, 0}));
}

TEST_F(GridSearchTest, ColumnSearchSelectsTheWholeColumn)
{
    TestGridModel* model = Model(6, 5);
    model->names = {u"ID", u"NAME", u"SAL", u"DEPT", u"NAME2"};
    Make(grid, model, kHeaders | GS_MULTISELECT);
    EXPECT_EQ(grid.FindColumn(u"name", 1, FALSE, TRUE, FALSE, 0, nullptr), 0);
    EXPECT_EQ(Cursor().x, 1);
    EXPECT_TRUE(grid.IsWholeColumnSelected(1));
    // The search starts behind the cursor column, so repeating it passes over NAME in column 1 and
    // goes on to NAME2 in column 4.
    EXPECT_EQ(grid.FindColumn(u"name", 1, FALSE, TRUE, FALSE, 0, nullptr), 0);
    EXPECT_EQ(Cursor().x, 4);
    EXPECT_EQ(grid.FindColumn(u"^X", 1, FALSE, TRUE, TRUE, 0, nullptr), 1);
}

} // namespace
