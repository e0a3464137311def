/*
 * Checks the tip that shows a cell's full text when the cell is too narrow. SetText measures the
 * text, Show compares that width with the cell and the mouse with its area, and Hide, a timer or a
 * click takes the tip away. The tests move the real cursor position, which Show and the timer
 * read, so it is set before each of those steps.
 */
#include "controls/common/tip_wnd.h"

#include "platform/ui/mouse_input.h"
#include "platform/ui/wnd.h"
#include "support/pump_events.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A plain pop-up under the tip that records the button presses reaching it.
class ClickTarget : public CWnd {
public:
    std::vector<CPoint> presses;

protected:
    void OnLButtonDown(UINT, CPoint point) override { presses.push_back(point); }
};

class TipWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ASSERT_EQ(tip.Create(nullptr), 1);
        tip.SetText(u"a rather long text that never fits a narrow cell");
    }
    CTipWindow tip;
    // 40 x 16 pixels in screen coordinates, far narrower than the fixture's text.
    const RECT cell = {200, 150, 240, 166};
};

TEST_F(TipWindowTest, MeasuresTextWithMargins)
{
    CString measured = tip.m_text;
    tip.SetText(u"");
    // With no text the width is the margin alone.
    EXPECT_EQ(tip.m_textWidth, 3);
    tip.SetText(measured);
    EXPECT_GT(tip.m_textWidth, 100);
    EXPECT_GT(tip.m_textHeight, 2);
}

TEST_F(TipWindowTest, ShowsOnlyWhenTextIsWiderAndMouseIsInside)
{
    SetCursorPos(210, 155);
    // Exactly as wide as the text: the cell must be narrower for the tip to show.
    const RECT wide = {200, 150, 200 + tip.m_textWidth, 166};
    EXPECT_EQ(tip.Show(1, &wide), 0);
    EXPECT_FALSE(tip.m_shown);

    SetCursorPos(100, 100);
    EXPECT_EQ(tip.Show(2, &cell), 0);

    SetCursorPos(210, 155);
    EXPECT_NE(tip.Show(3, &cell), 0);
    EXPECT_TRUE(tip.m_shown);
    EXPECT_EQ(tip.m_ownerId, 3);
    RECT placed;
    tip.GetWnd()->GetWindowRect(&placed);
    EXPECT_EQ(placed.left, 200);
    EXPECT_EQ(placed.top, 150);
    // Two pixels wider than the measured text, while the height follows the cell: 166 - 150 = 16.
    EXPECT_EQ(placed.right - placed.left, tip.m_textWidth + 2);
    EXPECT_EQ(placed.bottom - placed.top, 16);
    EXPECT_TRUE(tip.GetWnd()->IsWindowVisible());

    // 0 means a shown tip was hidden, 1 that there was nothing to hide.
    EXPECT_EQ(tip.Hide(), 0);
    EXPECT_EQ(tip.Hide(), 1);
    EXPECT_FALSE(tip.GetWnd()->IsWindowVisible());
}

TEST_F(TipWindowTest, ZeroHeightCellTakesTextHeight)
{
    SetCursorPos(205, 151);
    // Top and bottom are equal, so y = 151 is inside the cell only once the text's height has been
    // filled in.
    const RECT flat = {200, 150, 240, 150};
    ASSERT_NE(tip.Show(0, &flat), 0);
    EXPECT_EQ(tip.m_cellRect.bottom - tip.m_cellRect.top, tip.m_textHeight + 2);
}

TEST_F(TipWindowTest, MouseNearCellEdgeHidesTipOnTimer)
{
    SetCursorPos(220, 155);
    ASSERT_NE(tip.Show(0, &cell), 0);
    tip.GetWnd()->SendMessage(WM_TIMER, TIP_TIMER_ID);
    EXPECT_TRUE(tip.m_shown);

    // x = 238 is still inside the cell, which ends at 240, but too near its edge. This time the
    // tip's own running timer has to notice it.
    SetCursorPos(cell.right - 2, 155);
    EXPECT_TRUE(PumpEventsUntil([&] { return !tip.m_shown; }));
    EXPECT_FALSE(tip.GetWnd()->IsWindowVisible());
}

TEST_F(TipWindowTest, ClickHidesTipAndReachesWindowBelow)
{
    ClickTarget below;
    const RECT area = {150, 100, 450, 300};
    ASSERT_TRUE(below.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, area, nullptr, 0));
    SetCursorPos(220, 155);
    ASSERT_NE(tip.Show(0, &cell), 0);

    // The point passed on comes from the cursor, not from the message: (220, 155) less the
    // window's corner (150, 100) is (70, 55), while the message's (5, 5) on the tip would give
    // (55, 55).
    tip.GetWnd()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 5));
    EXPECT_FALSE(tip.m_shown);
    ASSERT_TRUE(PumpEventsUntil([&] { return !below.presses.empty(); }));
    EXPECT_EQ(below.presses[0], CPoint(70, 55));
    below.DestroyWindow();
}

// Without Create there is no window, and both calls must answer as for a tip that is not shown.
TEST(TipWindowNoWindow, NeverShows)
{
    CTipWindow tip;
    tip.SetText(u"text");
    const RECT cell = {0, 0, 1, 1};
    SetCursorPos(0, 0);
    EXPECT_EQ(tip.Show(0, &cell), 0);
    EXPECT_EQ(tip.Hide(), 1);
}

} // namespace
