/*
 * Checks the cursor position, synthesised mouse presses and no-activate popups, using a small
 * popup that records its messages. SetUp creates it at screen (300, 200) without showing it, so a
 * test that needs it under the cursor has to show it first.
 */
#include "platform/ui/mouse_input.h"

#include "platform/ui/topmost.h"
#include "recording_wnd.h"
#include "support/pump_events.h"
#include "support/qt_app.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

class MouseInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ASSERT_TRUE(
            popup.CreateEx(0, nullptr, u"", WS_POPUP, CRect(300, 200, 400, 260), nullptr, 0));
    }
    bool WaitForMessage(UINT message)
    {
        return PumpEventsUntil([&] { return popup.Last(message) != nullptr; });
    }
    RecordingWnd popup;
};

TEST_F(MouseInputTest, CursorPositionRoundTrips)
{
    ASSERT_TRUE(SetCursorPos(123, 45));
    POINT p{0, 0};
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 123);
    EXPECT_EQ(p.y, 45);
}

TEST_F(MouseInputTest, SynthesisedPressReachesWindowUnderCursor)
{
    popup.ShowWindow(SW_SHOWNA);
    SetCursorPos(310, 215);
    mouse_event(MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0);
    // The press is queued, not delivered inside mouse_event: nothing may be logged until
    // WaitForMessage pumps the events.
    EXPECT_EQ(popup.Last(WM_RBUTTONDOWN), nullptr);
    ASSERT_TRUE(WaitForMessage(WM_RBUTTONDOWN));
    const RecordedMessage* m = popup.Last(WM_RBUTTONDOWN);
    // lParam holds client coordinates: 310 - 300 = 10 and 215 - 200 = 15, from the popup's top
    // left corner.
    EXPECT_EQ(CPoint(m->lParam), CPoint(10, 15));
}

TEST_F(MouseInputTest, TopmostPopupNeverTakesFocus)
{
    MakeTopmostNoActivate(&popup);
    QWidget* frame = popup.GetWidget();
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(frame->windowFlags() & Qt::BypassWindowManagerHint);
    EXPECT_FALSE(frame->isVisible());
}

} // namespace
