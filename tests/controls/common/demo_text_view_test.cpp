/*
 * Draws a short text of ASCII and Japanese rows in a DemoTextView and judges the result by its
 * pixels. One test counts the dark pixels of single row bands, the other compares scan lines
 * before and after a wheel scroll. The fixture loads the text before it creates the windows, and
 * pending painting is flushed before each grab so that the picture shows the current scroll
 * position.
 */
#include "demo_text_view.h"

#include "controls/common/wnd_measure_dc.h"
#include "support/edit_text.h"
#include "support/picture_folder.h"
#include "support/qt_app.h"
#include "text/edit_data.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The rendering test addresses rows 0 to 3 by index, so their order matters and row 3 must stay
// empty.
const char16_t kText[] = u"SELECT ENAME, SAL FROM EMP;\n"
                         u"-- 社員の一覧（日本語のコメント）\n"
                         u"WHERE ENAME = 'スズキ'\tAND SAL > 1000\n"
                         u"\n"
                         u"ORDER BY ENAME;\n"
                         u"\n"
                         u"SELECT DNAME, LOC FROM DEPT\n"
                         u"WHERE LOC = '東京'\n"
                         u"ORDER BY 1;\n"
                         u"\n"
                         u"-- 終わり";

bool IsBackground(QRgb pixel)
{
    // A grey of exactly 200 already counts as ink; lighter antialiased edges do not.
    return qGray(pixel) > 200;
}

// Pixels that are not background in the text area of one row band.
int InkInRow(const QImage& image, int top, int height, int left)
{
    int ink = 0;
    for (int y = top; y < top + height && y < image.height(); ++y)
        for (int x = left; x < image.width(); ++x)
            ink += IsBackground(image.pixel(x, y)) ? 0 : 1;
    return ink;
}

class DemoTextViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        LoadText(data, kText);
        ASSERT_TRUE(
            frame.Create(nullptr, u"demo", WS_OVERLAPPED, CRect(0, 0, 480, 200), nullptr, 0));
        ASSERT_TRUE(view.Create(&frame, CRect(0, 0, 480, 200), 1));
        frame.ShowWindow(SW_SHOW);
    }
    QImage Shot()
    {
        view.UpdateWindow();
        return view.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Must stay declared before the view, which keeps a reference to it; members are destroyed in
    // reverse order.
    CEditData data;
    CWnd frame;
    DemoTextView view{data};
};

TEST_F(DemoTextViewTest, JapaneseAndAsciiRowsRenderGlyphs)
{
    QImage image = Shot();
    // The whole window, bars included, for a person to look at.
    QString path = PicturePath("demo_text_view.png");
    ASSERT_TRUE(view.GetWidget()->grab().save(path)) << path.toStdString();
    std::cout << "rendered " << path.toStdString() << "\n";

    int h = view.RowHeight();
    int left = view.MarginWidth();
    EXPECT_GT(InkInRow(image, 0, h, left), 50);                           // ASCII
    EXPECT_GT(InkInRow(image, h, h, left), 100);                          // Japanese comment
    EXPECT_GT(InkInRow(image, 2 * h, h, left), 50);                       // katakana, tab and ASCII
    EXPECT_EQ(InkInRow(image, 3 * h, h, left), 0);                        // the empty row
    // Both counts cover the same band, once from x = 0 and once from the margin's end, so the
    // difference is the ink of the margin alone.
    EXPECT_GT(InkInRow(image, 0, h, 0) - InkInRow(image, 0, h, left), 0); // its line number

    // A full-width character takes two cells of the monospace font.
    CWndMeasureDC measure(&view, nullptr);
    CCharWidthCache& cache = data.m_disp.m_widthCache;
    EXPECT_EQ(cache.GetWidth(&measure, u'社'), 2 * view.CharWidth());
}

TEST_F(DemoTextViewTest, ScrollingARowShowsWhatWasBelow)
{
    QImage before = Shot();
    // The wheel distance is the signed high word. A negative value scrolls down, and -40, a third
    // of the standard notch of 120, is expected to move one row.
    view.SendMessage(WM_MOUSEWHEEL, MAKELONG(0, static_cast<WORD>(-40)), 0);
    EXPECT_EQ(view.GetScrollPosEx(SB_VERT), 1);
    QImage after = Shot();
    int h = view.RowHeight();
    // Rows 0 and 1 must now equal the former rows 1 and 2 over the full width, so the line numbers
    // have to move with the text.
    for (int y = 0; y < 2 * h; ++y)
        ASSERT_EQ(0, memcmp(after.constScanLine(y), before.constScanLine(y + h),
                            static_cast<size_t>(after.bytesPerLine())))
            << "row " << y;
}

} // namespace
