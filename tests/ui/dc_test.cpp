/*
 * Draws on a small bitmap through the GDI-shaped CDC and reads pixels back, to check text
 * measuring and placing, opaque fills, clipping, raster operations, saved state and polygons. The
 * fixture selects a bitmap and a monospace font into one context and paints it white; pixel checks
 * build on that white ground. Each test gets a fresh fixture, so it may leave colours, clips and
 * modes changed.
 */
#include "platform/ui/dc.h"

#include "controls/common/wnd_measure_dc.h"
#include "support/qt_app.h"
#include "text/char_width_cache.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// A negative height asks for the character height without internal leading, a positive one for the
// whole cell, as in Win32.
LOGFONT GothicFont(int height)
{
    LOGFONT lf;
    lf.lfHeight = height;
    std::u16string face = u"ＭＳ ゴシック";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return lf;
}

// A 64 x 32 white bitmap in a memory context with the gothic font selected.
class DcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        LOGFONT lf = GothicFont(-16);
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 64, 32));
        // The bitmap has to be selected before the fill, since drawing lands on the selected
        // bitmap.
        dc.SelectObject(&bitmap);
        dc.SelectObject(&font);
        dc.FillSolidRect(0, 0, 64, 32, RGB(255, 255, 255));
    }
    // Columns of the bitmap with any dark pixel in them.
    std::vector<int> InkColumns()
    {
        std::vector<int> columns;
        const QImage& image = bitmap.GetImage();
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 200) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    }

    CFont font;
    CDC dc;
    CBitmap bitmap;
};

TEST_F(DcTest, MeasuresTheMonospaceFontInCells)
{
    // 0x20 to 0x7E are 95 characters, each stored at its code less 0x20.
    int ascii[95];
    ASSERT_TRUE(dc.GetCharWidth32(0x20, 0x7E, ascii));
    int cell = ascii['x' - 0x20];
    EXPECT_GT(cell, 0);
    EXPECT_TRUE(std::all_of(std::begin(ascii), std::end(ascii), [&](int w) { return w == cell; }));
    EXPECT_EQ(dc.GetTextExtent(u"ab", 2), CSize(2 * cell, dc.GetTextExtent(u"a", 1).cy));
    // Each of the two ideographs takes two cells.
    EXPECT_EQ(dc.GetTextExtent(u"日本", 2).cx, 4 * cell);

    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0); // the bit marks variable pitch

    // The measurer behind the width cache sees the same font.
    CWndMeasureDC measure(nullptr, &font);
    CCharWidthCache cache;
    // Zero means success; the widths are asked for only after the reset.
    ASSERT_EQ(cache.Reset(&measure), 0);
    EXPECT_EQ(cache.GetWidth(&measure, u'x'), cell);
    EXPECT_EQ(cache.m_wideThreshold, 2 * cell);
    // A character outside the BMP must give the same width from the cache as when measured
    // directly.
    EXPECT_EQ(cache.GetWidth(&measure, 0x1F600), measure.MeasureChar(0x1F600));
}

TEST_F(DcTest, PositiveHeightIsTheWholeCell)
{
    LOGFONT lf = GothicFont(20);
    CFont cellFont;
    ASSERT_TRUE(cellFont.CreateFontIndirect(&lf));
    dc.SelectObject(&cellFont);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // Ascent and descent together have to fit into 20; the lower bound leaves room for rounding
    // but not for a much smaller font.
    EXPECT_LE(tm.tmHeight, 20);
    EXPECT_GE(tm.tmHeight, 17);
}

TEST_F(DcTest, ExtTextOutPlacesEachCharacterAtItsAdvance)
{
    dc.SetBkMode(TRANSPARENT);
    // The origins are 0, 20 and 40, so all three strokes fit into the 64 columns.
    const int dx[] = {20, 20, 20};
    ASSERT_TRUE(dc.ExtTextOut(0, 0, 0, nullptr, u"|||", 3, dx));
    std::vector<int> ink = InkColumns();
    ASSERT_FALSE(ink.empty());
    // Three separate strokes, 20 pixels apart.
    int first = ink.front();
    // One pixel either way is allowed for.
    auto hasStrokeAt = [&](int x) {
        return std::any_of(ink.begin(), ink.end(), [&](int c) { return c >= x - 1 && c <= x + 1; });
    };
    EXPECT_TRUE(hasStrokeAt(first + 20));
    EXPECT_TRUE(hasStrokeAt(first + 40));
    EXPECT_FALSE(hasStrokeAt(first + 10));

    // Natural advances with one widened character: the rest keeps its place around it.
    dc.FillSolidRect(0, 0, 64, 32, RGB(255, 255, 255));
    int cell = dc.GetTextExtent(u"|", 1).cx;
    // With a cell of 8 the origins are 0, 8 and 28; natural advances would put the last stroke at
    // 16, where the final check expects none.
    const int widened[] = {cell, cell + 12, cell};
    ASSERT_TRUE(dc.ExtTextOut(0, 0, 0, nullptr, u"|||", 3, widened));
    // hasStrokeAt holds ink by reference and so sees the new list.
    ink = InkColumns();
    ASSERT_FALSE(ink.empty());
    first = ink.front();
    EXPECT_TRUE(hasStrokeAt(first + cell));
    EXPECT_TRUE(hasStrokeAt(first + 2 * cell + 12));
    EXPECT_FALSE(hasStrokeAt(first + 2 * cell));
}

TEST_F(DcTest, OpaqueTextFillsItsCellAndClippingKeepsItInside)
{
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(0, 0, 255));
    // A blank has no strokes, so blue at (1, 1) can come only from the opaque background.
    dc.TextOut(0, 0, u" ", 1);
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(40, 1), RGB(255, 255, 255));

    // The rectangle is both the area to fill and the clip. The text starts ten pixels to its left,
    // so its part before column 30 must be cut off.
    CRect clip(30, 0, 40, 32);
    dc.SetBkColor(RGB(255, 0, 0));
    dc.ExtTextOut(20, 0, ETO_OPAQUE | ETO_CLIPPED, &clip, u"xx", 2, nullptr);
    EXPECT_EQ(dc.GetPixel(32, 20), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(25, 20), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(45, 20), RGB(255, 255, 255));
}

TEST_F(DcTest, InversionAndXorUndoThemselves)
{
    dc.FillSolidRect(0, 0, 10, 10, RGB(10, 200, 30));
    CRect box(0, 0, 20, 20);
    dc.InvertRect(&box);
    // Each channel becomes 255 less itself: 10, 200, 30 turns into 245, 55, 225.
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(245, 55, 225));
    EXPECT_EQ(dc.GetPixel(15, 15), RGB(0, 0, 0));
    dc.InvertRect(&box);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(10, 200, 30));

    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    dc.SelectObject(&pen);
    // A white pen XORed over white gives black, and a second pass gives white again.
    dc.SetROP2(R2_XORPEN);
    dc.MoveTo(0, 25);
    dc.LineTo(10, 25);
    EXPECT_EQ(dc.GetPixel(0, 25), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(9, 25), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(10, 25), RGB(255, 255, 255)); // the end point is not drawn
    // LineTo moved the current position to the end point, so the second pass has to go back to the
    // start.
    dc.MoveTo(0, 25);
    dc.LineTo(10, 25);
    EXPECT_EQ(dc.GetPixel(5, 25), RGB(255, 255, 255));

    CDC source;
    source.CreateCompatibleDC(&dc);
    CBitmap pattern;
    pattern.CreateCompatibleBitmap(&source, 4, 4);
    source.SelectObject(&pattern);
    source.FillSolidRect(0, 0, 4, 4, RGB(0, 255, 0));
    dc.BitBlt(30, 0, 4, 4, &source, 0, 0, SRCINVERT);
    // White XOR green: only the green channel cancels to 0.
    EXPECT_EQ(dc.GetPixel(31, 1), RGB(255, 0, 255));
    dc.BitBlt(30, 0, 4, 4, &source, 0, 0, SRCINVERT);
    EXPECT_EQ(dc.GetPixel(31, 1), RGB(255, 255, 255));
}

TEST_F(DcTest, SavedStateComesBack)
{
    int saved = dc.SaveDC();
    dc.SetTextColor(RGB(1, 2, 3));
    dc.IntersectClipRect(0, 0, 5, 5);
    CRect box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 5, 5));
    ASSERT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 64, 32));
    // The first restore used up the saved level, so the same number no longer works.
    EXPECT_FALSE(dc.RestoreDC(saved));
}

TEST_F(DcTest, RectVisibleReadsTheClipRegionNotItsBox)
{
    // Two bands, top and bottom, whose box is the whole surface.
    dc.ExcludeClipRect(0, 8, 64, 24);
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 64, 32));
    // The bands are rows 0 to 7 and 24 to 31. The rectangle from 4 to 12 reaches into the upper
    // one; the one from 8 to 24 only touches both, as right and bottom edges are exclusive; the
    // one from 3 to 3 has no width.
    const struct {
        CRect rect;
        BOOL visible;
    } cases[] = {
        {CRect(0, 10, 64, 20), FALSE}, {CRect(0, 4, 10, 12), TRUE}, {CRect(5, 30, 6, 31), TRUE},
        {CRect(0, 8, 64, 24), FALSE},  {CRect(3, 3, 3, 9), FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dc.RectVisible(&c.rect), c.visible) << c.rect.top << ".." << c.rect.bottom;
}

} // namespace

TEST_F(DcTest, PolygonFillsWithTheBrushInsideItsOutline)
{
    CBrush brush(RGB(0, 0, 255));
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    dc.SelectObject(&brush);
    dc.SelectObject(&pen);
    // The right side is the vertical at x = 10 and the tip is at (2, 16), so row 16 is inside
    // between them. The last point joins the first without being repeated.
    const POINT triangle[3] = {{10, 2}, {10, 30}, {2, 16}};
    ASSERT_TRUE(dc.Polygon(triangle, 3));
    EXPECT_EQ(dc.GetPixel(7, 16), RGB(0, 0, 255)) << "inside";
    EXPECT_EQ(dc.GetPixel(10, 16), RGB(255, 0, 0)) << "on the outline";
    EXPECT_EQ(dc.GetPixel(12, 16), RGB(255, 255, 255)) << "outside";
}
