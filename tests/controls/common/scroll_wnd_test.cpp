/*
 * Checks how CScrollWnd scrolls, manages its bars and reports moves, using a derived window whose
 * rows and columns have a fixed pixel size. The derived class answers the base's questions about
 * page, total size and range; messages and ScrollBy calls go through the base, which calls back
 * OnScrolled and OnEndScroll, where the moves are recorded for the tests to compare. The sizes are
 * plain fields, so a test that changes them on a live window calls UpdateScrollBars afterwards.
 * The last tests put the window in a splitter that lends its bars and under an MDI frame.
 */
#include "controls/common/scroll_wnd.h"

#include "platform/ui/dc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/splitter_wnd.h"
#include "support/qt_app.h"

#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kRowHeight = 16;
constexpr int kColWidth = 8;

// Rows of 16 pixels and columns of 8, no fixed bands; records every move it is told about.
class GridLikeWnd : public CScrollWnd {
public:
    int rows = 1000;
    int cols = 200;
    struct Move {
        int dx, dy;
        BOOL tracking;
    };
    std::vector<Move> moves;
    int endScrolls = 0;

    // Whole columns only: a view 160 pixels wide gives 160 / 8 = 20, and a partly visible column
    // is not counted.
    int GetHPageCount() override { return ViewWidth() / kColWidth; }
    int GetVPageCount() override { return ViewHeight() / kRowHeight; }
    int GetFixedWidth() override { return 0; }
    int GetFixedHeight() override { return 0; }
    int GetTotalWidth() override { return cols * kColWidth; }
    int GetTotalHeight() override { return rows * kRowHeight; }
    // Positive means the content moves right or down on screen. Going forward from row 0 to row 1
    // gives (0 - 1) * 16 = -16, so the pixels move up.
    int GetHPixelDelta(int from, int to) override { return (from - to) * kColWidth; }
    int GetVPixelDelta(int from, int to) override { return (from - to) * kRowHeight; }
    // The index of the last row, not the row count. With 1000 rows and a page of 10 the furthest
    // top row is 999 - 10 + 1 = 990.
    int GetVScrollMax() override { return rows - 1; }
    int GetVScrollPage() override { return GetVPageCount(); }
    int GetHScrollMax() override { return cols - 1; }
    int GetHScrollPage() override { return GetHPageCount(); }
    // Keeps the arguments exactly as the base passes them, which lets a test tell requested deltas
    // from clamped ones.
    void OnScrolled(int dx, int dy, BOOL tracking) override { moves.push_back({dx, dy, tracking}); }
    void OnEndScroll() override { ++endScrolls; }

    int Row() { return GetScrollPosEx(SB_VERT); }
    int Col() { return GetScrollPosEx(SB_HORZ); }
    void Wheel(int delta)
    {
        // The wheel delta travels in the high word. Going through short and WORD keeps the sign
        // bits of a negative delta: -120 becomes 65416, which reads back as -120 when taken as a
        // signed 16-bit value.
        SendMessage(WM_MOUSEWHEEL, MAKELONG(0, static_cast<WORD>(static_cast<short>(delta))), 0);
    }
    // The zero lParam names no scroll bar control, so the message speaks for the window's own bar.
    void VScroll(UINT code) { SendMessage(WM_VSCROLL, code, 0); }

protected:
    // The page counts come from the client size, so the bars are worked out again after the base
    // has handled each new size.
    void OnSize(UINT type, int cx, int cy) override
    {
        CScrollWnd::OnSize(type, cx, cy);
        UpdateScrollBars();
    }

private:
    int ViewHeight()
    {
        CRect r;
        GetViewClientRect(&r);
        return r.Height();
    }
    int ViewWidth()
    {
        CRect r;
        GetViewClientRect(&r);
        return r.Width();
    }
};

class ScrollWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ASSERT_TRUE(
            parent.Create(nullptr, u"parent", WS_OVERLAPPED, CRect(0, 0, 400, 400), nullptr, 0));
    }
    // A client area of width x height pixels inside the bars the style asks for.
    void Make(GridLikeWnd& wnd, DWORD style, int width, int height)
    {
        // The bars are added outside the wanted area, so the client comes out at exactly width x
        // height and the page counts in the tests are known: 160 x 160 gives 20 columns and 10
        // rows.
        int barW = (style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
        int barH = (style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
        ASSERT_TRUE(wnd.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | style,
                               CRect(0, 0, width + barW, height + barH), &parent, 1));
        wnd.UpdateScrollBars();
    }

    CWnd parent;
};

TEST_F(ScrollWndTest, WheelNotchesAndRunsOfSmallDeltasScrollBothWays)
{
    struct Case {
        std::vector<int> deltas;
        int rowAfter; // starting at row 50
    };
    // One notch of 120 is three rows. A first delta of 30 already moves one row, yet four of them
    // total three rows, not four. In {30, -120} the row goes from 50 to 49 and then a full three
    // rows down to 52, as the turn starts a new count.
    const Case kCases[] = {
        {{120}, 47},                // a notch up: three rows
        {{-120}, 53},               // a notch down: three rows
        {{30}, 49},                 // a small delta up still moves one row
        {{-30}, 51},                // ... and so does one down
        {{-30, -30, -30, -30}, 53}, // four small deltas down: as far as one notch
        {{30, 30, 30, 30}, 47},     // four small deltas up
        {{-15, -15, -15, -15, -15, -15, -15, -15}, 53},
        {{30, -120}, 52}, // a turn of the wheel drops what was carried
        {{240, -240}, 50},
    };
    for (const auto& c : kCases) {
        // A new window for each case, so no delta carried over from the case before can change the
        // result.
        GridLikeWnd wnd;
        Make(wnd, WS_VSCROLL | WS_HSCROLL, 160, 160);
        // Row 50 leaves room on both sides; no case reaches an end of the range, where clamping
        // would hide a wrong count.
        wnd.ScrollBy(0, 50, FALSE);
        ASSERT_EQ(wnd.Row(), 50);
        for (int delta : c.deltas)
            wnd.Wheel(delta);
        EXPECT_EQ(wnd.Row(), c.rowAfter) << "first delta " << c.deltas.front();
    }
}

TEST_F(ScrollWndTest, ScrollCodesMoveWithinTheScrollLimit)
{
    GridLikeWnd wnd;
    Make(wnd, WS_VSCROLL | WS_HSCROLL, 160, 160); // 10 rows, 20 columns a page
    ASSERT_EQ(wnd.GetVPageCount(), 10);
    const int limit = wnd.rows - 10;
    EXPECT_EQ(wnd.GetScrollLimitEx(SB_VERT), limit);

    struct Step {
        UINT code;
        int row;
    };
    // Each step goes on from the row the last one left. A page step is one row less than the page:
    // 1 + 9 = 10 going down, then 9 - 9 = 0 going up. At the bottom another page down stays at
    // 990.
    const Step kSteps[] = {
        {SB_LINEDOWN, 1},   {SB_PAGEDOWN, 10},    {SB_LINEUP, 9}, {SB_PAGEUP, 0},
        {SB_BOTTOM, limit}, {SB_PAGEDOWN, limit}, {SB_TOP, 0},
    };
    for (const auto& step : kSteps) {
        wnd.VScroll(step.code);
        EXPECT_EQ(wnd.Row(), step.row) << "code " << step.code;
    }

    // The horizontal limit follows the same rule: 200 columns less a page of 20 is 180.
    wnd.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    EXPECT_EQ(wnd.Col(), wnd.cols - 20);
}

TEST_F(ScrollWndTest, NoMoveReturnsFalseWithoutOnScrolled)
{
    GridLikeWnd wnd;
    Make(wnd, WS_VSCROLL | WS_HSCROLL, 160, 160);
    EXPECT_FALSE(wnd.ScrollBy(0, 0, FALSE));
    EXPECT_FALSE(wnd.ScrollBy(-3, -3, FALSE)); // already at the top left
    wnd.VScroll(SB_BOTTOM);
    // The two refused calls above left no record, so the jump to the bottom is the only move. The
    // two attempts below it are clamped to the same row and must not add one.
    ASSERT_EQ(wnd.moves.size(), 1u);
    EXPECT_FALSE(wnd.ScrollBy(0, 5, FALSE));
    wnd.VScroll(SB_LINEDOWN);
    EXPECT_EQ(wnd.moves.size(), 1u);

    // OnScrolled gets the deltas asked for, not the clamped ones.
    wnd.VScroll(SB_TOP);
    ASSERT_EQ(wnd.moves.size(), 2u);
    // The jump to the top asks for the whole way back, 0 - 990 = -990.
    EXPECT_EQ(wnd.moves.back().dy, 0 - (wnd.rows - 10));
    EXPECT_TRUE(wnd.ScrollBy(0, -5, FALSE) == FALSE);
    EXPECT_TRUE(wnd.ScrollBy(0, 1000000, FALSE));
    // The row stops at 990, but the callback still sees the full million that was asked for.
    EXPECT_EQ(wnd.moves.back().dy, 1000000);
    EXPECT_EQ(wnd.Row(), wnd.rows - 10);
}

TEST_F(ScrollWndTest, ThumbTrackingUsesTheFullTrackPosition)
{
    GridLikeWnd wnd;
    // Set before the window is made, so that the bar's range already reaches beyond 150000. The
    // low 16 bits of 150000 are 18928, so a handler reading only the message would land on that
    // row.
    wnd.rows = 200000;
    Make(wnd, WS_VSCROLL | WS_HSCROLL, 160, 160);
    // The Qt scroll bar is looked up by its object name, so the test can drag it as a user would.
    auto* bar = wnd.GetWidget()->findChild<QScrollBar*>("SB_VERT");
    ASSERT_NE(bar, nullptr);

    // The user drags the thumb: the message carries only 16 bits of 150000.
    bar->setSliderDown(true);
    bar->setSliderPosition(150000);
    EXPECT_EQ(wnd.Row(), 150000);
    EXPECT_TRUE(wnd.m_thumbTracking);
    ASSERT_FALSE(wnd.moves.empty());
    EXPECT_TRUE(wnd.moves.back().tracking);

    // Letting go ends the tracking and reports the end of the scroll once; neither the row nor the
    // bar may jump back.
    bar->setSliderDown(false);
    EXPECT_FALSE(wnd.m_thumbTracking);
    EXPECT_EQ(wnd.endScrolls, 1);
    EXPECT_EQ(wnd.Row(), 150000);
    EXPECT_EQ(bar->value(), 150000);
}

TEST_F(ScrollWndTest, PageStepWithAPageOfOneMovesOneRow)
{
    GridLikeWnd wnd;
    // A height of 20 gives 20 / 16 = 1 row a page. One row less than the page would be a step of
    // zero, so the step has to be at least one row or paging would never move.
    Make(wnd, WS_VSCROLL | WS_HSCROLL, 160, kRowHeight + 4); // one whole row visible
    ASSERT_EQ(wnd.GetVPageCount(), 1);
    wnd.VScroll(SB_PAGEDOWN);
    EXPECT_EQ(wnd.Row(), 1);
    wnd.VScroll(SB_PAGEDOWN);
    EXPECT_EQ(wnd.Row(), 2);
    wnd.VScroll(SB_PAGEUP);
    EXPECT_EQ(wnd.Row(), 1);
}

TEST_F(ScrollWndTest, BarsCreatedByNeedFollowTheContent)
{
    GridLikeWnd wnd;
    wnd.rows = 5;
    wnd.cols = 10;
    // No bar style is given, and 5 rows of 16 and 10 columns of 8 take 80 x 80 pixels of 160 x
    // 160. The window notes that bars may come by need but shows none yet.
    Make(wnd, 0, 160, 160);
    EXPECT_EQ(wnd.m_scrollFlags & (SWF_VBAR_BY_NEED | SWF_HBAR_BY_NEED),
              SWF_VBAR_BY_NEED | SWF_HBAR_BY_NEED);
    EXPECT_EQ(wnd.GetStyle() & (WS_VSCROLL | WS_HSCROLL), 0u);
    EXPECT_FALSE(wnd.ScrollBy(0, 1, FALSE)); // content fits: nothing to scroll

    // 100 rows take 1600 pixels, so the vertical bar appears and its width comes off the client
    // area; the ten columns still fit in the rest.
    wnd.rows = 100;
    wnd.UpdateScrollBars();
    EXPECT_EQ(wnd.GetStyle() & (WS_VSCROLL | WS_HSCROLL), WS_VSCROLL);
    CRect client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 160 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_TRUE(wnd.ScrollBy(0, 1, FALSE));

    // 100 columns take 800 pixels, so now the horizontal bar joins the vertical one.
    wnd.cols = 100;
    wnd.UpdateScrollBars();
    EXPECT_EQ(wnd.GetStyle() & (WS_VSCROLL | WS_HSCROLL), WS_VSCROLL | WS_HSCROLL);

    // 48 x 24 pixels fit again, and bars that came by need go away by need.
    wnd.rows = 3;
    wnd.cols = 3;
    wnd.UpdateScrollBars();
    EXPECT_EQ(wnd.GetStyle() & (WS_VSCROLL | WS_HSCROLL), 0u);
}

TEST_F(ScrollWndTest, NoBarFlagsHideTheBarButStillScroll)
{
    GridLikeWnd wnd;
    // Set before Make, because Make already calls UpdateScrollBars, which would otherwise add the
    // bar.
    wnd.m_scrollFlags = SWF_HSCROLL_NOBAR;
    Make(wnd, WS_VSCROLL, 160, 160);
    EXPECT_EQ(wnd.GetStyle() & WS_HSCROLL, 0u);
    EXPECT_TRUE(wnd.ScrollBy(7, 0, FALSE));
    EXPECT_EQ(wnd.Col(), 7);
    // Asked again because scrolling must not bring the hidden bar back.
    EXPECT_EQ(wnd.GetStyle() & WS_HSCROLL, 0u);

    GridLikeWnd plain;
    Make(plain, WS_VSCROLL, 160, 160);
    EXPECT_EQ(plain.GetStyle() & WS_HSCROLL, WS_HSCROLL); // the same content wants the bar

    GridLikeWnd popup;
    // With both flags neither bar shows, yet the position is still kept for each direction.
    popup.m_scrollFlags = SWF_HSCROLL_NOBAR | SWF_VSCROLL_NOBAR;
    Make(popup, 0, 160, 160);
    EXPECT_EQ(popup.GetStyle() & (WS_VSCROLL | WS_HSCROLL), 0u);
    EXPECT_TRUE(popup.ScrollBy(2, 3, FALSE));
    EXPECT_EQ(popup.Row(), 3);
    EXPECT_EQ(popup.Col(), 2);
}

TEST_F(ScrollWndTest, ScrollingMovesThePixelsOfTheContent)
{
    GridLikeWnd wnd;
    Make(wnd, WS_VSCROLL | WS_HSCROLL, 160, 160);
    CDC* dc = wnd.GetDC();
    // Row 2 covers the pixels from y = 32 up to 48, so the point (5, 40) lies inside the red band.
    dc->FillSolidRect(0, 32, 160, 16, RGB(255, 0, 0)); // row 2 red
    EXPECT_EQ(dc->GetPixel(5, 40), RGB(255, 0, 0));
    wnd.ReleaseDC(dc);
    // Clears the pending update area, so that what GetUpdateRect reports later comes from the
    // scroll alone.
    wnd.ValidateRect(nullptr);
    wnd.ScrollBy(0, 1, FALSE);
    CRect update;
    ASSERT_TRUE(wnd.GetUpdateRect(&update));
    // Scrolling by one row moves the pixels up by 16 and uncovers just the last 16 of 160, so only
    // y = 144 to 160 needs painting.
    EXPECT_EQ(update, CRect(0, 144, 160, 160)); // the row that came into view
    CClientDC check(&wnd);
    // The red point moved with the content: 40 - 16 = 24.
    EXPECT_EQ(check.GetPixel(5, 24), RGB(255, 0, 0)); // now row 1
    EXPECT_NE(check.GetPixel(5, 40), RGB(255, 0, 0));
}

TEST_F(ScrollWndTest, RightClickIsPassedToTheParentInItsCoordinates)
{
    struct Parent : CWnd {
        // Starts outside any valid click, so a message that never arrives cannot pass for one.
        CPoint last{-1, -1};
        void OnRButtonDown(UINT, CPoint point) override { last = point; }
    } owner;
    ASSERT_TRUE(owner.Create(nullptr, nullptr, WS_OVERLAPPED, CRect(0, 0, 300, 300), nullptr, 0));
    GridLikeWnd wnd;
    ASSERT_TRUE(
        wnd.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(30, 40, 200, 200), &owner, 1));
    wnd.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELONG(5, 6));
    // The child's origin (30, 40) is added to the point (5, 6).
    EXPECT_EQ(owner.last, CPoint(35, 46));
}

// Parent-bar mode: a pane of a splitter whose view lends the splitter's shared bars.
class TwoRowSplitter : public CSplitterWnd {
public:
    // Claims two rows without creating panes; the count alone is what makes the splitter keep a
    // vertical bar.
    TwoRowSplitter() { m_nRows = 2; }
    int layouts = 0;
    // Counts the calls and lays out nothing, so the shared bars stay where the test puts them.
    void RecalcLayout() override { ++layouts; }
};

class PaneView : public CWnd {
public:
    // Indexed by SB_HORZ and SB_VERT, which are 0 and 1.
    CScrollBar shared[2];
    CScrollBar* GetScrollBarCtrl(int bar) const override
    {
        return const_cast<CScrollBar*>(&shared[bar]);
    }
};

TEST_F(ScrollWndTest, ParentBarModeUsesTheSplitterBars)
{
    // The windows nest as splitter, view, grid window. The bars are children of the splitter, but
    // the grid window reaches them through the view's GetScrollBarCtrl.
    TwoRowSplitter splitter;
    ASSERT_TRUE(splitter.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300),
                                &parent, 1));
    PaneView view;
    ASSERT_TRUE(
        view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 160, 160), &splitter, 2));
    ASSERT_TRUE(view.shared[SB_VERT].Create(WS_CHILD | WS_VISIBLE | SBS_VERT,
                                            CRect(280, 0, 296, 300), &splitter, 3));
    ASSERT_TRUE(view.shared[SB_HORZ].Create(WS_CHILD | WS_VISIBLE | SBS_HORZ,
                                            CRect(0, 280, 280, 296), &splitter, 4));

    GridLikeWnd wnd;
    // The mode and the sizes are set before Create, so every bar update of this window already
    // works with them.
    wnd.m_useParentBars = TRUE;
    wnd.rows = 5; // fits: only the two rows of the splitter keep the vertical bar
    wnd.cols = 10;
    ASSERT_TRUE(
        wnd.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 160, 160), &view, 5));
    wnd.UpdateScrollBars();
    EXPECT_EQ(splitter.GetScrollStyle(), WS_VSCROLL);
    EXPECT_GE(splitter.layouts, 1);
    EXPECT_EQ(wnd.GetScrollBarCtrl(SB_VERT), &view.shared[SB_VERT]);
    // Hiding the pane's own unneeded bar leaves the splitter's shared bar alone.
    EXPECT_EQ(view.shared[SB_HORZ].GetStyle() & WS_VISIBLE, WS_VISIBLE);

    wnd.rows = 100;
    wnd.UpdateScrollBars();
    // Only the bar the pane scrolls by counts; a message for its own hidden bar is ignored.
    wnd.VScroll(SB_PAGEDOWN);
    EXPECT_EQ(wnd.Row(), 0);
    // Called directly with the shared bar, as the splitter's bar would report it. A page of 10
    // rows moves 9, and the shared bar must show the same position as the window.
    wnd.OnVScroll(SB_PAGEDOWN, 0, wnd.GetScrollBarCtrl(SB_VERT));
    EXPECT_EQ(view.shared[SB_VERT].GetScrollPos(), 9);
    EXPECT_EQ(wnd.Row(), 9);

    wnd.cols = 100;
    wnd.UpdateScrollBars();
    wnd.OnHScroll(SB_PAGEDOWN, 0, wnd.GetScrollBarCtrl(SB_HORZ));
    // 160 / 8 = 20 columns a page, so the step is 19.
    EXPECT_EQ(view.shared[SB_HORZ].GetScrollPos(), 19);
    EXPECT_EQ(wnd.Col(), 19);
}

TEST_F(ScrollWndTest, InsideAnMdiFrameAShrunkClientKeepsItsBars)
{
    CMDIFrameWnd frame;
    ASSERT_TRUE(frame.Create(nullptr, u"frame", WS_OVERLAPPED, CRect(0, 0, 400, 400), nullptr, 0));
    CWnd host;
    ASSERT_TRUE(
        host.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &frame, 1));
    GridLikeWnd wnd;
    ASSERT_TRUE(
        wnd.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &host, 2));
    // The frame is found although a plain window stands in between.
    EXPECT_TRUE(wnd.m_inMdiFrame);
    wnd.UpdateScrollBars();
    ASSERT_EQ(wnd.GetStyle() & (WS_VSCROLL | WS_HSCROLL), WS_VSCROLL | WS_HSCROLL);
    // The height is now that of the horizontal bar alone, leaving no room for content, and still
    // both bars must stay.
    wnd.MoveWindow(0, 0, 200, GetSystemMetrics(SM_CYHSCROLL));
    wnd.UpdateScrollBars();
    EXPECT_EQ(wnd.GetStyle() & (WS_VSCROLL | WS_HSCROLL), WS_VSCROLL | WS_HSCROLL);

    // The dialog is itself a child of the frame, but a window inside it does not count as being in
    // the frame.
    CDialog dialog;
    ASSERT_TRUE(
        dialog.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &frame, 3));
    GridLikeWnd inDialog;
    ASSERT_TRUE(inDialog.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), &dialog, 4));
    EXPECT_FALSE(inDialog.m_inMdiFrame);
}

} // namespace
