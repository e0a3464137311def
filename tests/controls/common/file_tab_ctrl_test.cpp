/*
 * Drives a CFileTabCtrl of four tabs with synthetic mouse messages and direct drop-target calls,
 * then checks the notices its parent gets and the control's own state. The parent logs each
 * WM_NOTIFY as a pair of code and tab and supplies the tip text when asked. Tests clear that log
 * between steps so that a comparison covers one action only. Where a press may start a drag, a
 * replacement drag runner answers at once, and the test puts the previous runner back afterwards.
 */
#include "controls/common/file_tab_ctrl.h"

#include "platform/ui/clipboard.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/mouse_input.h"
#include "support/pump_events.h"
#include "support/qt_app.h"

#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The tab field holds idFrom, whose meaning depends on the code: the FTN_ notices checked here
// carry a tab index, the TCN_ ones the control id 301.
struct Notice {
    UINT code;
    int tab;
    bool operator==(const Notice& o) const { return code == o.code && tab == o.tab; }
};

// The tab bar as the control sees it: records the notices, answers tip requests.
class TabBar : public CWnd {
public:
    std::vector<Notice> notices;
    std::u16string tip_text;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            EXPECT_EQ(wParam, 301u);
            notices.push_back({header->code, static_cast<int>(header->idFrom)});
            if (header->code == FTN_GETTIPTEXT) {
                // The cast relies on the notice header standing at the start of the tip record.
                auto* record = reinterpret_cast<FileTabTipText*>(header);
                EXPECT_EQ(record->text[0], 0);
                // copy() writes no terminator, so at most kFileTabTipTextSize - 1 characters are
                // taken and the next line puts the zero right behind them.
                tip_text.copy(record->text, kFileTabTipTextSize - 1);
                record->text[std::min<size_t>(tip_text.size(), kFileTabTipTextSize - 1)] = 0;
            }
            // For TCN_SELCHANGING an answer of 0 lets the selection change go on; a nonzero one
            // would refuse it.
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Drag data in the tab format carrying index; mime must outlive the object.
COleDataObject TabData(QMimeData& mime, int index)
{
    // The index travels as the raw bytes of a 32-bit integer, so the size of the block does not
    // depend on the width of int.
    const int32_t value = index;
    std::string block(sizeof value, '\0');
    std::memcpy(block.data(), &value, sizeof value);
    clipboard_put_block(&mime, RegisterClipboardFormat(kFileTabDragFormat), block);
    COleDataObject data;
    data.Attach(&mime);
    return data;
}

LPARAM At(CPoint p)
{
    // x goes into the low word and y into the high word; the WORD casts keep a negative coordinate
    // from spilling into the other half.
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

class FileTabCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ASSERT_TRUE(bar.Create(nullptr, u"", WS_VISIBLE, CRect(100, 100, 700, 160), nullptr, 0));
        ASSERT_TRUE(tabs.Create(WS_VISIBLE, CRect(0, 0, 600, 40), &bar, 301));
        // Inserting at the current count appends, which gives the names the indices 0 to 3 in this
        // order.
        for (const char16_t* name : {u"first.sql", u"second.sql", u"third.sql", u"fourth.sql"})
            tabs.InsertItem(tabs.GetItemCount(), name);
        tabs.SetCurSel(0);
    }
    CPoint Center(int tab) const
    {
        CRect r;
        tabs.GetItemRect(tab, &r);
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    CRect Rect(int tab) const
    {
        CRect r;
        tabs.GetItemRect(tab, &r);
        return r;
    }
    TabBar bar;
    CFileTabCtrl tabs;
};

TEST_F(FileTabCtrlTest, MiddleClickWithinFivePixelsOnTheSameTabCloses)
{
    struct Case {
        int dx, dy;
        bool sent;
    };
    // The allowed offset is half open in both directions: -5 to 4 closes, while 5 and -6 do not.
    // This is how a rectangle reaching 5 pixels to each side behaves when its right and bottom
    // edges are excluded.
    const Case kCases[] = {{0, 0, true},  {4, 4, true},  {-4, -4, true}, {-5, 0, true},
                           {5, 0, false}, {0, 5, false}, {-6, 0, false}};
    for (const Case& c : kCases) {
        bar.notices.clear();
        CPoint down = Center(1);
        tabs.SendMessage(WM_MBUTTONDOWN, MK_MBUTTON, At(down));
        tabs.SendMessage(WM_MBUTTONUP, 0, At(CPoint(down.x + c.dx, down.y + c.dy)));
        std::vector<Notice> expected;
        if (c.sent)
            expected.push_back({FTN_MCLICK, 1});
        EXPECT_EQ(bar.notices, expected) << c.dx << "," << c.dy;
        // The capture must be gone after a refused click too, or later mouse input would still go
        // to the tabs.
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }
    // Pressed at the right edge of tab 1 and released just over the border on tab 2.
    bar.notices.clear();
    // The mouse moves only 3 pixels, from right - 2 to right + 1, which is within the allowed
    // distance. The missing notice is therefore due to the change of tab alone.
    CRect one = Rect(1);
    tabs.SendMessage(WM_MBUTTONDOWN, MK_MBUTTON, At(CPoint(one.right - 2, one.top + 5)));
    tabs.SendMessage(WM_MBUTTONUP, 0, At(CPoint(one.right + 1, one.top + 5)));
    EXPECT_TRUE(bar.notices.empty());
}

TEST_F(FileTabCtrlTest, DragOverMarksAndDropMovesToTheMarkedPlace)
{
    auto rightHalf = [&](int tab) { return CPoint(Rect(tab).right - 2, Rect(tab).top + 5); };
    auto leftHalf = [&](int tab) { return CPoint(Rect(tab).left + 2, Rect(tab).top + 5); };
    struct Case {
        int dragged;
        CPoint point;
        DROPEFFECT effect;
        int mark;
        std::vector<Notice> notices;
    };
    // A mark is the place before the tab of that index, and 4 is the end. The notice gives the
    // index after the dragged tab has been taken out: tab 1 at mark 4 becomes 4 - 1 = 3, at mark 3
    // it becomes 2, while tab 2 at mark 0 stays 0 because nothing before it shifts. Marks 1 and 2
    // leave tab 1 where it is, so no notice follows. The point at x = 590 lies beyond the last tab
    // and gives no mark.
    const Case kCases[] = {
        {1, rightHalf(3), DROPEFFECT_MOVE, 4, {{FTN_MOVED, 3}}},
        {1, leftHalf(3), DROPEFFECT_MOVE, 3, {{FTN_MOVED, 2}}},
        {1, leftHalf(1), DROPEFFECT_NONE, 1, {}},
        {1, rightHalf(1), DROPEFFECT_NONE, 1, {}},
        {1, leftHalf(2), DROPEFFECT_MOVE, 2, {}},
        {1, rightHalf(0), DROPEFFECT_MOVE, 1, {}},
        {2, leftHalf(0), DROPEFFECT_MOVE, 0, {{FTN_MOVED, 0}}},
        {2, CPoint(590, 5), DROPEFFECT_NONE, -1, {}},
    };
    for (const Case& c : kCases) {
        bar.notices.clear();
        QMimeData mime;
        COleDataObject data = TabData(mime, c.dragged);
        // Entering answers DROPEFFECT_NONE even over a valid place; the effect and the mark come
        // from the Over call, which therefore has to precede the drop.
        EXPECT_EQ(tabs.OnDropTargetEnter(&data, c.point), DROPEFFECT_NONE);
        EXPECT_EQ(tabs.OnDropTargetOver(&data, c.point), c.effect);
        EXPECT_EQ(tabs.m_dropMark, c.mark) << c.dragged << " at " << c.point.x;
        // The drop reports success exactly when a move is announced, so a drop on the tab's own
        // place returns false even with a move effect.
        EXPECT_EQ(tabs.OnDropTargetDrop(&data, c.effect, c.point), !c.notices.empty());
        EXPECT_EQ(bar.notices, c.notices) << c.dragged << " at " << c.point.x;
        EXPECT_EQ(tabs.m_dropMark, -1);
    }
    // Data in another format is refused and leaves no mark.
    QMimeData text;
    text.setText(QStringLiteral("3"));
    COleDataObject other;
    other.Attach(&text);
    EXPECT_EQ(tabs.OnDropTargetOver(&other, rightHalf(3)), DROPEFFECT_NONE);
    EXPECT_EQ(tabs.m_dropMark, -1);
    QMimeData mime;
    COleDataObject data = TabData(mime, 1);
    tabs.OnDropTargetOver(&data, rightHalf(3));
    tabs.OnDropTargetLeave();
    EXPECT_EQ(tabs.m_dropMark, -1);
}

TEST_F(FileTabCtrlTest, PressOnATabDragsItsIndexOnlyWithDragMove)
{
    // -2 is neither a place nor the -1 for "no mark", so finding it unchanged proves that the
    // runner was not called.
    int dragged = -2;
    // Takes the place of the blocking drag loop: hovering and dropping happen inside the button
    // press, so the notices are complete when SendMessage returns.
    DragRunner previous = drag_drop_set_runner([&](const COleDataObject& data, DROPEFFECT allowed) {
        EXPECT_EQ(allowed, DROPEFFECT_MOVE);
        // The runner gets a const object, but the drop-target methods take a pointer to a mutable
        // one.
        COleDataObject copy = data;
        const CPoint over(Rect(3).right - 2, Rect(3).top + 5);
        tabs.OnDropTargetOver(&copy, over);
        dragged = tabs.m_dropMark;
        tabs.OnDropTargetDrop(&copy, DROPEFFECT_MOVE, over);
        return DROPEFFECT_MOVE;
    });
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Center(1)));
    EXPECT_EQ(dragged, -2);
    tabs.SetTabStyle(FTS_DRAGMOVE);
    bar.notices.clear();
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Center(2)));
    drag_drop_set_runner(previous);
    EXPECT_EQ(dragged, 4);
    EXPECT_EQ(tabs.GetCurSel(), 2);
    // The selection is announced before the drag starts. Tab 2 dropped at mark 4 is reported as 4
    // - 1 = 3, yet the current index still reads 2 afterwards.
    EXPECT_EQ(bar.notices,
              (std::vector<Notice>{{TCN_SELCHANGING, 301}, {TCN_SELCHANGE, 301}, {FTN_MOVED, 3}}));
    EXPECT_EQ(tabs.m_dropMark, -1);
}

TEST_F(FileTabCtrlTest, CloseButtonsFollowTheStyle)
{
    tabs.SetTabStyle(FTS_CLOSEALL);
    // The style change measures with one extra tab for a moment: its button stays, hidden.
    ASSERT_EQ(tabs.m_tabButtons.size(), 5u);
    EXPECT_FALSE(tabs.m_tabButtons[4]->IsWindowVisible());
    EXPECT_EQ(tabs.m_btnOffset, 1);
    for (int i = 0; i < 4; ++i) {
        CRect placed;
        tabs.m_tabButtons[i]->GetWindowRect(&placed);
        // GetWindowRect answers in screen coordinates, while the tab rectangles are relative to
        // the control.
        tabs.ScreenToClient(&placed);
        // The button ends 3 pixels inside the tab's right edge. Its top is 1 pixel below the tab's
        // top on the current tab 0 and 3 pixels below on the others.
        EXPECT_EQ(placed.right, Rect(i).right - 3) << i;
        EXPECT_EQ(placed.top, Rect(i).top + 1 + (i == 0 ? 0 : 2)) << i;
        EXPECT_EQ(placed.Width(), 16);
        EXPECT_EQ(tabs.m_tabButtons[i]->m_bkColor,
                  i == 0 ? tabs.m_activeBtnColor : tabs.m_otherTabColor);
        EXPECT_TRUE(tabs.m_tabButtons[i]->IsWindowVisible());
    }
    EXPECT_FALSE(tabs.m_closeBtn.IsWindowVisible());

    tabs.SetTabStyle(0);
    EXPECT_TRUE(tabs.m_tabButtons.empty());
    EXPECT_EQ(tabs.GetItemCount(), 4);
    EXPECT_EQ(tabs.GetCurSel(), 0);

    tabs.SetTabStyle(FTS_CLOSEALL);
    EXPECT_EQ(tabs.m_tabButtons.size(), 5u);
    EXPECT_TRUE(tabs.m_tabButtons[3]->IsWindowVisible());
    // Three tabs remain, but the button at index 3 must still exist: it is hidden, not removed.
    tabs.DeleteItem(3);
    tabs.UpdateCloseButtons(TRUE);
    EXPECT_FALSE(tabs.m_tabButtons[3]->IsWindowVisible());

    // This style uses one shared button, which has to move to the current tab, here the last of
    // the three left.
    tabs.SetTabStyle(FTS_CLOSEACTIVE);
    tabs.SetCurSel(2);
    tabs.UpdateCloseButtons(TRUE);
    CRect placed;
    tabs.m_closeBtn.GetWindowRect(&placed);
    tabs.ScreenToClient(&placed);
    EXPECT_EQ(placed.right, Rect(2).right - 3);
    EXPECT_TRUE(tabs.m_closeBtn.IsWindowVisible());
}

TEST_F(FileTabCtrlTest, CloseButtonReportsItsOwnTab)
{
    tabs.SetTabStyle(FTS_CLOSEALL);
    CCloseBtn& third = *tabs.m_tabButtons[2];
    // Tab 0 is current, so the notice for tab 2 shows that a button reports the tab it belongs to
    // and not the selected one.
    third.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(CPoint(4, 4)));
    third.SendMessage(WM_LBUTTONUP, 0, At(CPoint(4, 4)));
    EXPECT_EQ(bar.notices, (std::vector<Notice>{{FTN_CLOSE, 2}}));

    bar.notices.clear();
    tabs.SetTabStyle(FTS_CLOSEACTIVE);
    // The shared button has no tab of its own and reports the current one, 0.
    tabs.m_closeBtn.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(CPoint(4, 4)));
    tabs.m_closeBtn.SendMessage(WM_LBUTTONUP, 0, At(CPoint(4, 4)));
    EXPECT_EQ(bar.notices, (std::vector<Notice>{{FTN_CLOSE, 0}}));
}

TEST_F(FileTabCtrlTest, LeftPressSelectsTheTabAndHidesTheCurrentCloseButton)
{
    tabs.SetTabStyle(FTS_CLOSEACTIVE | FTS_DRAGMOVE);
    EXPECT_TRUE(tabs.m_closeBtn.IsWindowVisible());
    EXPECT_TRUE(tabs.GetClientWidget()->acceptDrops());
    // With FTS_DRAGMOVE the press also starts a drag; this runner ends it at once, so that only
    // the selection is tested.
    DragRunner previous =
        drag_drop_set_runner([](const COleDataObject&, DROPEFFECT) { return DROPEFFECT_NONE; });
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Center(2)));
    drag_drop_set_runner(previous);
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_FALSE(tabs.m_closeBtn.IsWindowVisible());
    EXPECT_EQ(bar.notices, (std::vector<Notice>{{TCN_SELCHANGING, 301}, {TCN_SELCHANGE, 301}}));
}

TEST_F(FileTabCtrlTest, TipShowsTheParentsTextAndNothingForAnEmptyOne)
{
    tabs.SetTabStyle(FTS_TIPS);
    // The parent is asked in both rounds, but only the non-empty text may bring up a tip.
    for (const char16_t* text : {u"", u"/home/user/sql/a rather long path/second.sql"}) {
        bar.notices.clear();
        bar.tip_text = text;
        tabs.m_tip.Hide();
        CPoint point = Center(1);
        CPoint screen = point;
        tabs.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        tabs.SendMessage(WM_MOUSEMOVE, 0, At(point));
        // The request need not arrive within the mouse message itself, so events are pumped until
        // it is logged.
        PumpEventsUntil([&] { return !bar.notices.empty(); });
        ASSERT_EQ(bar.notices, (std::vector<Notice>{{FTN_GETTIPTEXT, 1}}));
        EXPECT_EQ(tabs.m_tipTab, 1);
        EXPECT_EQ(static_cast<bool>(tabs.m_tip.m_shown), !bar.tip_text.empty());
        // A second move over the same tab does not ask again until the mouse moved on.
        tabs.m_tipTab = 1;
        tabs.SendMessage(WM_MOUSEMOVE, 0, At(point));
        EXPECT_EQ(tabs.m_tipTab, -1);
    }
}

} // namespace
