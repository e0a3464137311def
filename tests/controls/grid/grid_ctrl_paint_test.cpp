// CGridCtrl painting: cell backgrounds by editing state, selection and NULL, the focus corner,
// the hidden-column mark, right-aligned numbers, header tinting, and one rendering to a PNG.
#include "grid_ctrl_fixture.h"

#include "support/picture_folder.h"
#include "support/qt_app.h"

#include <QImage>
#include <QWidget>

#include <iostream>

namespace {


// Compares pixels of the painted client area with the entries of the live colour table, so the
// tests check what reached the screen as well as what the getters answer.
class GridPaintTest : public GridCtrlTest {
protected:
    // Invalidate and UpdateWindow force a complete repaint before the grab, so changes made
    // directly to members are in the picture. Grabbing the client widget keeps the pixel
    // coordinates equal to those of GetCellRect and GetColExtent. The RGB32 format makes pixel()
    // return opaque values that compare equal to qRgb.
    QImage Shot()
    {
        parent.ShowWindow(SW_SHOW);
        grid.Invalidate(TRUE);
        grid.UpdateWindow();
        return grid.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // A COLORREF keeps red in its lowest byte while a QRgb keeps blue there, so the channels must
    // be swapped: COLORREF 0x0000FF is red and becomes 0xFFFF0000.
    static QRgb Rgb(COLORREF c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
    COLORREF Color(int index) { return grid.GetGridData()->m_dispData->m_colors[index]; }
    // The middle of a cell's inner area, right of its text.
    QPoint Inside(int col, int row)
    {
        // A POINT holds the column in x and the row in y. This is the reverse of
        // model->rows[row][col] and of the row-first arguments of GetCellBackground and
        // IsCellSelected.
        POINT cell = {col, row};
        RECT r;
        grid.GetCellRect(&cell, &r);
        return {r.right - 4, r.bottom - 3};
    }
};

TEST(GridTintTest, TheDominantChannelKeepsItsValue)
{
    struct Case {
        COLORREF in;
        COLORREF out;
    };
    // The factor 0.8 scales the channels that are not kept: (100, 200, 50) keeps green and turns
    // 100 into 80 and 50 into 40. In a grey there is no channel that stands out, so the three are
    // scaled together. With red and green tied at 200, both drop to 160 and blue keeps its 100.
    const Case kCases[] = {
        {RGB(100, 100, 100), RGB(80, 80, 80)},    {RGB(250, 200, 200), RGB(250, 160, 160)},
        {RGB(100, 200, 50), RGB(80, 200, 40)},    {RGB(10, 20, 200), RGB(8, 16, 200)},
        {RGB(200, 200, 100), RGB(160, 160, 100)}, {RGB(255, 255, 255), RGB(204, 204, 204)},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(TintColor(c.in, 0.8), c.out) << std::hex << c.in;
    EXPECT_EQ(TintColor(RGB(200, 100, 100), 2.0), RGB(200, 200, 200)) << "capped at 255";
}

TEST_F(GridPaintTest, CellBackgroundsFollowSelectionAndNull)
{
    TestGridModel* model = Model(6, 4);
    // This NULL is in row 3, column 2. It is asked for below as GetCellBackground(3, 2) but
    // located in the picture as Inside(2, 3).
    model->rows[3][2].reset();
    Make(grid, model, kHeaders | GS_MULTISELECT | GS_NULLCOLOR);
    // The cursor goes to column 1, row 1, and the range covers columns 1 to 2 and rows 1 to 2. The
    // cursor cell therefore lies inside the range and still has to report itself as not selected.
    grid.SelectRange(POINT{1, 1}, 1, 1, 2, 2);
    ASSERT_TRUE(grid.HasSelection());

    EXPECT_FALSE(grid.IsCellSelected(1, 1)) << "the cursor cell is framed, not filled";
    EXPECT_TRUE(grid.IsCellSelected(2, 2));
    EXPECT_EQ(grid.GetCellBackground(2, 2), Color(GCI_SELECT));
    EXPECT_EQ(grid.GetCellBackground(3, 2), Color(GCI_NULLCELL));
    EXPECT_EQ(grid.GetCellBackground(3, 1), Color(GCI_BACKGROUND));

    // The unfocused pane of split views fills the cursor cell instead.
    grid.m_useParentBars = TRUE;
    // The focus flag is changed while m_useParentBars is on, and both are put back before the next
    // step, so the row-select checks start from an ordinary single pane.
    grid.m_viewFocused = FALSE;
    EXPECT_TRUE(grid.IsCellSelected(1, 1));
    grid.m_viewFocused = TRUE;
    EXPECT_FALSE(grid.IsCellSelected(1, 1));
    grid.m_useParentBars = FALSE;

    // Cell (2, 2) was part of the range selected above. Dropping GS_MULTISELECT has to stop that
    // range from counting, which leaves just the cursor's row 1.
    grid.SetGridStyle(kHeaders | GS_ROWSELECT | GS_NULLCOLOR, FALSE);
    EXPECT_TRUE(grid.IsCellSelected(1, 3)) << "the whole cursor row";
    EXPECT_FALSE(grid.IsCellSelected(2, 2)) << "without multi-select no other row";

    // The same rules are now checked in the painted result: column 0 of the cursor row has the
    // selection colour, and the NULL in row 3 keeps its own colour because it is outside that row.
    QImage image = Shot();
    QPoint p = Inside(0, 1);
    EXPECT_EQ(image.pixel(p), Rgb(Color(GCI_SELECT)));
    p = Inside(2, 3);
    EXPECT_EQ(image.pixel(p), Rgb(Color(GCI_NULLCELL)));
}

TEST_F(GridPaintTest, CornerShowsTheFocusColourOnlyWithFocus)
{
    TestGridModel* model = Model(3, 3);
    Make(grid, model, kHeaders);
    QImage image = Shot();
    // Pixel (1, 1) lies in the corner where the row header and the column header meet, clear of
    // cell contents.
    EXPECT_EQ(image.pixel(1, 1), Rgb(Color(GCI_HEADER)));

    grid.SetGridStyle(kHeaders | GS_ALWAYSFOCUSCOLOR, FALSE);
    // The current colour is remembered so that the last line can restore the table entry after the
    // two replacements.
    COLORREF focus = Color(GCI_FOCUSCORNER);
    grid.SetColor(GCI_FOCUSCORNER, 0x00FF00);
    image = Shot();
    EXPECT_EQ(image.pixel(1, 1), Rgb(0x00FF00));
    grid.SetColor(GCI_FOCUSCORNER, static_cast<COLORREF>(-1));
    image = Shot();
    EXPECT_EQ(image.pixel(1, 1), Rgb(Color(GCI_BACKGROUND))) << "-1 stands for colour 0";
    grid.SetColor(GCI_FOCUSCORNER, focus);
}

TEST_F(GridPaintTest, HiddenColumnsAreMarkedInTheHeader)
{
    TestGridModel* model = Model(3, 4);
    // Hiding columns 1 and 3 of four leaves column 2 with a hidden neighbour on both sides, so a
    // single column extent is enough to check both places of the mark.
    model->SetColVisible(1, FALSE);
    model->SetColVisible(3, FALSE);
    Make(grid, model, kHeaders);
    QImage image = Shot();
    RECT r;
    grid.GetColExtent(2, &r);
    EXPECT_EQ(image.pixel(r.left + 1, 3), Rgb(Color(GCI_HIDDENCOLMARK)))
        << "left edge of the column after a hidden one";
    EXPECT_EQ(image.pixel(r.right + 1, 3), Rgb(Color(GCI_HIDDENCOLMARK)))
        << "where the band ends before a hidden last column";
}

TEST_F(GridPaintTest, NumbersAreRightAlignedAndKeepTheirRightPart)
{
    // Row 0 holds the short texts and row 1 the extreme ones: thirty digits that overflow a
    // 60-pixel column, and a text with a line break.
    TestGridModel* model = Own(std::make_unique<TestGridModel>(
        std::vector<std::u16string>{u"N", u"T"},
        std::vector<std::vector<TestGridModel::Cell>>{
            {u"12", u"ab"}, {u"123456789012345678901234567890", u"x\ny"}}));
    model->types = {GRID_CELL_NUMBER, GRID_CELL_TEXT};
    model->SetColWidth(0, 60);
    model->SetColWidth(1, 60);
    Make(grid, model, kHeaders | GS_EOLMARK);
    // The cursor frame would otherwise be counted as ink in the cell at column 0, row 0.
    grid.HideCursor();
    QImage image = Shot();
    const QRgb background = Rgb(Color(GCI_BACKGROUND));
    // Returns the first and last x offsets within the cell, counted from its left edge, at which
    // some pixel differs from the background. The scan stays inside the cell so that the grid
    // lines do not count. Because x is the outer loop, the first hit is the leftmost and the
    // latest hit the rightmost; a blank cell gives (-1, -1).
    auto inkColumns = [&](int col, int row) {
        POINT cell = {col, row};
        RECT r;
        grid.GetCellRect(&cell, &r);
        int first = -1;
        int last = -1;
        for (int x = r.left + 2; x < r.right - 1; ++x)
            for (int y = r.top + 2; y < r.bottom - 1; ++y)
                if (image.pixel(x, y) != background) {
                    if (first < 0)
                        first = x - r.left;
                    last = x - r.left;
                }
        return std::pair<int, int>(first, last);
    };
    auto [numFirst, numLast] = inkColumns(0, 0);
    // The bound is the column width of 60 less the two digits and 6 pixels of margin.
    EXPECT_GT(numFirst, 60 - 2 - 2 * kGridCharW - 4) << "a short number sits at the right";
    auto [longFirst, longLast] = inkColumns(0, 1);
    EXPECT_LE(longFirst, 4) << "a long number fills the cell from the left edge";
    auto [textFirst, textLast] = inkColumns(1, 0);
    EXPECT_LE(textFirst, 4) << "texts are left-aligned";
    auto [lfFirst, lfLast] = inkColumns(1, 1);
    EXPECT_GT(lfLast, 2 + kGridCharW) << "the line-break mark follows the first line";
    EXPECT_LT(lfLast, 2 + 3 * kGridCharW) << "the second line is not drawn";
}

TEST_F(GridPaintTest, NullTextIsDrawnOnlyWhenSet)
{
    TestGridModel* model = Model(2, 2);
    model->rows[1][1].reset();
    Make(grid, model, kHeaders);
    grid.HideCursor();
    QImage before = Shot();
    // Text and length are separate members and must agree: "(null)" has 6 characters.
    grid.m_nullText = u"(null)";
    grid.m_nullTextLen = 6;
    QImage after = Shot();
    POINT cell = {1, 1};
    RECT r;
    grid.GetCellRect(&cell, &r);
    // The first count compares the two pictures, so it shows that setting the text altered this
    // cell. The second needs at least one pixel of exactly the mark colour.
    int marks = 0;
    int changed = 0;
    for (int x = r.left + 2; x < r.right - 1; ++x)
        for (int y = r.top + 1; y < r.bottom; ++y) {
            changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
            marks += after.pixel(x, y) == Rgb(Color(GCI_MARK)) ? 1 : 0;
        }
    EXPECT_GT(changed, 0);
    EXPECT_GT(marks, 0) << "drawn in the mark colour";
}

TEST_F(GridPaintTest, RendersAGridToPng)
{
    TestGridModel* model = Model(30, 8);
    model->rows[2][3].reset();
    // One text carries a tab, two ordinary spaces and an ideographic space, to exercise the three
    // whitespace mark styles switched on below.
    model->rows[4][1] = u"tab\there  wide\u3000space";
    model->SetColWidth(1, 180);
    Make(grid, model,
         kHeaders | GS_MULTISELECT | GS_NULLCOLOR | GS_CURCOLHEADER | GS_TABMARK | GS_SPACEMARK |
             GS_ZENSPACEMARK | GS_NOTNULLMARK,
         520, 260);
    grid.SelectRange(POINT{2, 3}, 2, 3, 4, 6);
    QImage image = Shot();
    QString path = PicturePath("grid_ctrl.png");
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    std::cout << "rendered " << path.toStdString() << "\n";
    // The cursor cell at column 2, row 3 is a corner of the selected range, so it is compared with
    // column 2, row 5, which is selected without being the cursor.
    QPoint cursor = Inside(2, 3);
    EXPECT_NE(image.pixel(cursor), Rgb(Color(GCI_SELECT))) << "the cursor cell is not filled";
    EXPECT_EQ(image.pixel(Inside(2, 5)), Rgb(Color(GCI_SELECT)));
    // The cursor column's header is tinted.
    RECT r;
    grid.GetColExtent(2, &r);
    // The sampled point is 3 pixels in from the right and bottom edges of the header cell, away
    // from the start of the column name.
    EXPECT_EQ(image.pixel(r.right - 3, kGridRowH - 3), Rgb(TintColor(Color(GCI_HEADER), 0.8)));
}

TEST_F(GridPaintTest, RealFontRendersTheBaseModel)
{
    // A plain CGridCtrl is created here instead of using the fixture's grid and Make, so its sizes
    // come from a real font. It is given no data and therefore shows the base model.
    CGridCtrl real;
    real.SetGridStyle(kHeaders | GS_CURCOLHEADER, FALSE);
    ASSERT_TRUE(real.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                            CRect(0, 0, 480, 200), &parent, 5));
    EXPECT_GT(real.m_rowHeight, 3);
    EXPECT_GT(real.m_rowHeaderWidth, 5);
    parent.ShowWindow(SW_SHOW);
    real.UpdateWindow();
    QString path = PicturePath("grid_ctrl_real.png");
    ASSERT_TRUE(real.GetWidget()->grab().save(path)) << path.toStdString();
    std::cout << "rendered " << path.toStdString() << "\n";
    // The saved picture shows the whole widget, but the pixels are read from a second grab of the
    // client widget, since GetCellRect works in client coordinates.
    QImage image = real.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    POINT cell = {0, 1};
    RECT r;
    real.GetCellRect(&cell, &r);
    const QRgb background = Rgb(real.GetGridData()->m_dispData->m_colors[GCI_BACKGROUND]);
    int ink = 0;
    for (int x = r.left + 2; x < r.right - 1; ++x)
        for (int y = r.top + 2; y < r.bottom - 1; ++y)
            ink += image.pixel(x, y) != background ? 1 : 0;
    EXPECT_GT(ink, 0) << "the cell text \"data\" is drawn";
}

} // namespace
