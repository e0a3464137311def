/*
 * Drives a report-style list control through calls and window messages, then checks the outcome in
 * item states, scroll info, painted pixels and the notifications its parent gets. A fixture builds
 * the same four rows and two columns before each test, and the parent copies each WM_NOTIFY into
 * notices, so a test that counts them clears that vector just before the step it examines. The
 * page size is asked of the control and row positions are found with HitTest. Tests that need
 * Shift on the keyboard set the shared key state and release it again.
 */
#include "platform/ui/list_ctrl.h"

#include "platform/base/key_state.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/dc.h"
#include "platform/ui/sys_color.h"
#include "recording_wnd.h"
#include "support/qt_app.h"

#include <QScrollBar>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT IDC_LIST = 300;

// A copy of one notification's fields, taken because the NMLISTVIEW belongs to the sender and is
// only lent for the call. The value is the row's item data, and the column is what tells header
// clicks apart.
struct Notice {
    UINT code;
    int item;
    int column;
    UINT oldState;
    UINT newState;
    LPARAM value;
};

class ListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before a widget can be made, so this comes ahead of both
        // Create calls.
        EnsureTestApplication();
        // The handler only records: it returns false for notifications too, and leaves the result
        // untouched.
        parent.answer = [this](UINT message, WPARAM, LPARAM lParam, LRESULT*) {
            if (message == WM_NOTIFY) {
                auto* n = reinterpret_cast<NMLISTVIEW*>(lParam);
                notices.push_back(
                    {n->hdr.code, n->iItem, n->iSubItem, n->uOldState, n->uNewState, n->lParam});
            }
            return false;
        };
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a window
        // that was not created.
        ASSERT_TRUE(
            parent.Create(nullptr, nullptr, WS_OVERLAPPED, CRect(0, 0, 300, 300), nullptr, 0));
        ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 300), &parent, IDC_LIST));
        list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        list.InsertColumn(0, u"name", 0, 100);
        list.InsertColumn(1, u"size", 0, 60);
        const char16_t* names[] = {u"delta", u"alpha", u"charlie", u"bravo"};
        for (int i = 0; i < 4; ++i) {
            list.InsertItem(i, names[i]);
            // The size column holds the insertion index as a digit, "0" for delta up to "3" for
            // bravo, so a row can be traced back to where it stood before a sort.
            list.SetItemText(i, 1, std::u16string(1, u'0' + i).c_str());
            // The item data is a pointer to the row's string literal. Literals live as long as the
            // program, so CompareNames can still read them after the names array is gone.
            list.SetItemData(i, reinterpret_cast<UINT_PTR>(names[i]));
        }
    }

    // Gets the item data of two rows, not their indexes, so both must point to a terminated
    // string. For "alpha" and "delta" the order is -1; a nonzero third argument turns it into 1,
    // which puts delta first.
    static int CompareNames(LPARAM a, LPARAM b, LPARAM descending)
    {
        std::u16string left = reinterpret_cast<const char16_t*>(a);
        std::u16string right = reinterpret_cast<const char16_t*>(b);
        int order = left < right ? -1 : left > right ? 1 : 0;
        return descending ? -order : order;
    }

    // Rows past the four of the fixture, named by their index.
    void AddRows(int count)
    {
        // The count is the total wanted, not the number to add: AddRows(40) on the four fixture
        // rows inserts 36. The new rows get no item data, so CompareNames cannot be used on them.
        while (list.GetItemCount() < count) {
            const int row = list.GetItemCount();
            // The last letter is the index modulo 26, so names repeat: row 4 and row 30 are both
            // "rowe".
            list.InsertItem(row, (u"row" + std::u16string(1, u'a' + row % 26)).c_str());
        }
    }

    // Walks the selected rows in ascending order. GetNextItem looks after the row it is given, so
    // -1 starts at row 0, and a negative result ends the walk.
    std::vector<int> Selected() const
    {
        std::vector<int> rows;
        for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = list.GetNextItem(row, LVNI_SELECTED))
            rows.push_back(row);
        return rows;
    }

    SCROLLINFO Info(int bar)
    {
        SCROLLINFO info;
        list.GetScrollInfo(bar, &info, SIF_ALL);
        return info;
    }

    RecordingWnd parent;
    CListCtrl list;
    std::vector<Notice> notices;
};

TEST_F(ListCtrlTest, SortOrdersRowsByTheCallbackAndStatesMoveWithThem)
{
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    list.SetCheck(0);
    // The names go from delta, alpha, charlie, bravo to alphabetical order. Charlie stays at index
    // 2 and delta moves from 0 to 3, so the check mark has to travel with its row.
    ASSERT_TRUE(list.SortItems(&CompareNames, 0));
    std::vector<std::u16string> order;
    for (int i = 0; i < list.GetItemCount(); ++i)
        order.push_back(list.GetItemText(i, 0));
    EXPECT_EQ(order, (std::vector<std::u16string>{u"alpha", u"bravo", u"charlie", u"delta"}));
    // Alpha was inserted at index 1, so its size text "1" shows that the other column's cells
    // moved with the name.
    EXPECT_EQ(list.GetItemText(0, 1), u"1");
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2); // charlie
    EXPECT_TRUE(list.GetCheck(3));                     // delta
    // The second argument reaches CompareNames as its descending flag, which brings the checked
    // delta back to row 0.
    ASSERT_TRUE(list.SortItems(&CompareNames, 1));
    EXPECT_EQ(list.GetItemText(0, 0), u"delta");
    EXPECT_TRUE(list.GetCheck(0));
}

TEST_F(ListCtrlTest, StateChangesTellTheParentOldAndNewState)
{
    // Drops whatever the fixture's set-up reported, so the count below covers only this test's
    // changes.
    notices.clear();
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED); // no change: no notice
    list.SetCheck(1);
    // Focusing another row takes the focus from the first, which is told first.
    list.SetItemState(3, LVIS_FOCUSED, LVIS_FOCUSED);
    // State image 1 is the empty check box and 2 the ticked one. The image index is part of the
    // item state, so it shows up in the old and new state of each notice.
    const UINT unchecked = INDEXTOSTATEIMAGEMASK(1);
    const UINT checked = INDEXTOSTATEIMAGEMASK(2);
    // One notice for selecting and focusing row 1 together, none for the repeat, one for the check
    // mark, and two for the focus move: row 1 losing it, then row 3 gaining it.
    ASSERT_EQ(notices.size(), 4u);
    for (const Notice& n : notices)
        EXPECT_EQ(n.code, LVN_ITEMCHANGED);
    EXPECT_EQ(notices[0].item, 1);
    EXPECT_EQ(notices[0].oldState, unchecked);
    EXPECT_EQ(notices[0].newState, unchecked | LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(notices[0].value, static_cast<LPARAM>(list.GetItemData(1)));
    EXPECT_EQ(notices[1].newState & LVIS_STATEIMAGEMASK, checked);
    EXPECT_EQ(notices[2].item, 1);
    EXPECT_EQ(notices[2].newState & LVIS_FOCUSED, 0u);
    EXPECT_EQ(notices[3].item, 3);
    EXPECT_EQ(notices[3].newState & LVIS_FOCUSED, LVIS_FOCUSED);
    // Moving the focus by state leaves the selection alone: row 1 is still the one selected row.
    EXPECT_EQ(list.GetSelectedCount(), 1u);
}

TEST_F(ListCtrlTest, ClicksSelectToggleChecksAndReportColumnClicks)
{
    const int header = 20;
    notices.clear();
    // A click on the check box of the first row toggles it without selecting.
    bool onCheck = false;
    // The row under the point is asked of the list, so the test does not depend on the exact row
    // height. A row must follow it, because the Down key below moves to row + 1.
    int row = list.HitTest(CPoint(3, header + 30), &onCheck);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(onCheck);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(3, header + 30));
    EXPECT_TRUE(list.GetCheck(row));
    EXPECT_EQ(list.GetSelectedCount(), 0u);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(80, header + 30));
    // Both flags must hold for the same row, so this checks that a click on the text selects and
    // focuses it.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED), row);
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), row + 1);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    notices.clear();
    // The header: the second column begins after the check box and the first column.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(150, 2));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, LVN_COLUMNCLICK);
    EXPECT_EQ(notices[0].column, 1);
}

TEST_F(ListCtrlTest, ShiftClicksAndShiftArrowsSelectFromTheAnchorToTheRow)
{
    // Finds a row by probing downwards at x = 80, beyond the check box, and clicks the first pixel
    // that belongs to it. The assertion returns only from the lambda, so after a failure the test
    // itself carries on.
    auto click = [this](int row, UINT keys) {
        int y = 0;
        while (y < 300 && list.HitTest(CPoint(80, y)) != row)
            ++y;
        ASSERT_LT(y, 300) << "row " << row << " not on the list";
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELONG(80, y));
    };
    click(1, 0);
    click(3, MK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 3);
    // The range runs from the row of the last plain click, not from the last Shift click.
    click(0, MK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
    // A mouse message carries Shift in its wParam, but WM_KEYDOWN does not, so the key state has
    // to say that Shift is down.
    key_state_set(VK_SHIFT, true);
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    key_state_set(VK_SHIFT, false);
    // The last click left the focus on row 0 and the anchor on row 1. The first Down moves the
    // focus to 1 and the range shrinks to row 1; the second moves it to 2 and the range becomes 1
    // to 2.
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
    // Ctrl with Shift adds the range to what is chosen.
    click(3, 0);
    // A Ctrl click adds row 0 to the selected row 3 and also becomes the new anchor, so the next
    // click adds 0 to 1 and leaves row 3 selected.
    click(0, MK_CONTROL);
    click(1, MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 3}));
}

// A cell's text ends at its column's edge: the next column's cell stays empty.
TEST_F(ListCtrlTest, CellTextStopsAtTheEdgeOfItsColumn)
{
    // Without check boxes the columns start at the left edge: the first covers x 0 to 99, the
    // second 100 to 159.
    list.SetExtendedStyle(0);
    list.SetItemText(0, 0, std::u16string(40, u'W').c_str());
    // With the second cell empty, anything drawn inside it must have run over from the first.
    list.SetItemText(0, 1, u"");
    parent.ShowWindow(SW_SHOW);
    list.Invalidate();
    list.UpdateWindow();
    CClientDC dc(&list);
    int inked = 0;
    int own = 0;
    int rows = 0;
    for (int y = 0; y < 100; ++y) {
        bool onCheck = false;
        if (list.HitTest(CPoint(10, y), &onCheck) != 0)
            continue;
        // Counts the pixel lines of row 0 that were sampled. Without it the check for no ink would
        // also pass if the row were never found.
        ++rows;
        // Stays a pixel clear of both column edges, so a line drawn on the edge is not taken for
        // text.
        for (int x = 100 + 1; x < 160 - 1; ++x)
            inked += dc.GetPixel(x, y) != GetSysColor(COLOR_WINDOW) ? 1 : 0;
        for (int x = 2; x < 98; ++x)
            own += dc.GetPixel(x, y) != GetSysColor(COLOR_WINDOW) ? 1 : 0;
    }
    ASSERT_GT(rows, 0);
    EXPECT_EQ(inked, 0);
    // The first column does show its text.
    EXPECT_GT(own, 0);
}

TEST_F(ListCtrlTest, ScrollBarsShowWhileRowsOrColumnsDoNotFit)
{
    auto shown = [this](DWORD bar) { return (list.GetStyle() & bar) != 0; };
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    EXPECT_FALSE(shown(WS_VSCROLL));
    EXPECT_FALSE(shown(WS_HSCROLL));
    AddRows(40);
    ASSERT_TRUE(shown(WS_VSCROLL));
    // The range counts rows from 0, so 40 rows give a maximum of 39, with the page in rows too.
    EXPECT_EQ(Info(SB_VERT).nMax, 39);
    EXPECT_EQ(Info(SB_VERT).nPage, static_cast<UINT>(list.GetCountPerPage()));
    EXPECT_LT(list.GetCountPerPage(), 40);
    EXPECT_FALSE(shown(WS_HSCROLL));

    // Wider columns than the list: the range is their width, the page the client's.
    list.SetColumnWidth(0, 400);
    ASSERT_TRUE(shown(WS_HSCROLL));
    CRect client;
    list.GetClientRect(&client);
    // The horizontal range is in pixels: columns of 400 and 60 end at pixel 459.
    EXPECT_EQ(Info(SB_HORZ).nMax, 400 + 60 - 1);
    EXPECT_EQ(Info(SB_HORZ).nPage, static_cast<UINT>(client.Width()));

    // Scrolled to the end, a taller list keeps no row hidden above a gap.
    list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    ASSERT_GT(list.GetTopIndex(), 0);
    // Now all 460 pixels of columns and all 40 rows fit, so both bars must go and the top row must
    // return to 0.
    list.MoveWindow(0, 0, 800, 2000);
    EXPECT_FALSE(shown(WS_VSCROLL));
    EXPECT_FALSE(shown(WS_HSCROLL));
    EXPECT_EQ(list.GetTopIndex(), 0);
    list.MoveWindow(0, 0, 300, 300);
    EXPECT_TRUE(shown(WS_VSCROLL));
    while (list.GetItemCount() > 4)
        list.DeleteItem(0);
    EXPECT_FALSE(shown(WS_VSCROLL));
    EXPECT_EQ(list.GetTopIndex(), 0);
}

TEST_F(ListCtrlTest, BarMessagesWheelAndEnsureVisibleMoveTheTopRowWithTheThumb)
{
    AddRows(40);
    const int page = list.GetCountPerPage();
    const int last = 40 - page;
    struct Case {
        UINT code;
        int top;
    };
    // Each step starts from the top row the one before left. With a page of 12, say, the last top
    // row is 28 and the steps give 1, 13, 12, 28, 28, 16, 0, 0: the second SB_LINEDOWN and the
    // second SB_LINEUP stop at the ends.
    for (Case step : {Case{SB_LINEDOWN, 1}, Case{SB_PAGEDOWN, 1 + page}, Case{SB_LINEUP, page},
                      Case{SB_BOTTOM, last}, Case{SB_LINEDOWN, last}, Case{SB_PAGEUP, last - page},
                      Case{SB_TOP, 0}, Case{SB_LINEUP, 0}}) {
        list.SendMessage(WM_VSCROLL, step.code, 0);
        EXPECT_EQ(list.GetTopIndex(), step.top) << "code " << step.code;
        EXPECT_EQ(list.GetScrollPos(SB_VERT), step.top) << "code " << step.code;
    }
    // Dragging the thumb.
    auto* bar = list.GetWidget()->findChild<QScrollBar*>("SB_VERT");
    ASSERT_NE(bar, nullptr);
    // The list has to follow while the thumb is still held, and letting go must not move it again.
    bar->setSliderDown(true);
    bar->setSliderPosition(17);
    EXPECT_EQ(list.GetTopIndex(), 17);
    bar->setSliderDown(false);
    EXPECT_EQ(list.GetTopIndex(), 17);
    EXPECT_EQ(bar->value(), 17);

    // The wheel delta sits in the high word, and the cast to WORD keeps its sign bits out of the
    // rest. One notch of -120 scrolls three rows down, from 17 to 20.
    list.SendMessage(WM_MOUSEWHEEL, MAKELONG(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(list.GetTopIndex(), 20);
    EXPECT_EQ(bar->value(), 20);
    // A row below the view is brought in as the last visible one, so the top becomes 39 - page +
    // 1. A row above it, as in the next call, becomes the top itself.
    list.EnsureVisible(39, FALSE);
    EXPECT_EQ(list.GetTopIndex(), last);
    EXPECT_EQ(bar->value(), last);
    list.EnsureVisible(2, FALSE);
    EXPECT_EQ(list.GetTopIndex(), 2);
    EXPECT_EQ(bar->value(), 2);
}

TEST_F(ListCtrlTest, PageHomeAndEndKeysMoveTheFocusedRowAndShiftExtends)
{
    AddRows(40);
    const int page = list.GetCountPerPage();
    auto key = [this](UINT vk, bool shift = false) {
        key_state_set(VK_SHIFT, shift);
        list.SendMessage(WM_KEYDOWN, vk, 0);
        key_state_set(VK_SHIFT, false);
    };
    auto focused = [this] { return list.GetNextItem(-1, LVNI_FOCUSED); };
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The first Page Down goes to the last row in view, the next a page further.
    key(VK_NEXT);
    EXPECT_EQ(focused(), page - 1);
    EXPECT_EQ(list.GetTopIndex(), 0);
    key(VK_NEXT);
    // The old focused row becomes the top and the focus goes to the last row in view. With a page
    // of 12 the focus goes 0, 11, 22 and the top 0, 0, 11; Page Up then goes to the first row in
    // view, 11, and next to 0.
    EXPECT_EQ(focused(), 2 * page - 2);
    EXPECT_EQ(list.GetTopIndex(), page - 1);
    key(VK_PRIOR);
    EXPECT_EQ(focused(), page - 1);
    key(VK_PRIOR);
    EXPECT_EQ(focused(), 0);
    EXPECT_EQ(list.GetTopIndex(), 0);
    key(VK_END);
    EXPECT_EQ(focused(), 39);
    EXPECT_EQ(list.GetTopIndex(), 40 - page);
    EXPECT_EQ(list.GetScrollPos(SB_VERT), 40 - page);
    EXPECT_EQ(Selected(), std::vector<int>{39});
    // End without Shift left the anchor on row 39, so Shift+Home selects all 40 rows.
    key(VK_HOME, true);
    EXPECT_EQ(focused(), 0);
    EXPECT_EQ(list.GetTopIndex(), 0);
    EXPECT_EQ(Selected().size(), 40u);
    key(VK_NEXT, true);
    // The focus moves from 0 to page - 1 while the anchor stays on 39. With a page of 12 that
    // leaves rows 11 to 39, which are 29.
    EXPECT_EQ(Selected().size(), static_cast<size_t>(40 - (page - 1)));
    key(VK_HOME);
    EXPECT_EQ(Selected(), std::vector<int>{0});
}

// What is painted where and what a click there reaches stay the same after a sideways scroll.
TEST_F(ListCtrlTest, SidewaysScrollMovesPaintingAndHitTestingTogether)
{
    list.SetExtendedStyle(0);
    list.SetItemText(0, 0, u"");
    list.SetItemText(0, 1, u"WWWW");
    list.SetColumnWidth(0, 400);
    parent.ShowWindow(SW_SHOW);
    int rowY = 0;
    while (rowY < 100 && list.HitTest(CPoint(10, rowY)) != 0)
        ++rowY;
    ASSERT_LT(rowY, 100);
    // Repaints, then returns in ascending order each x where row 0 has a pixel other than the
    // window colour, once per x. The first and last entries are therefore the left and right ends
    // of the text.
    auto inkOfRow = [&] {
        list.Invalidate();
        list.UpdateWindow();
        CClientDC dc(&list);
        CRect client;
        list.GetClientRect(&client);
        std::vector<int> xs;
        for (int x = 0; x < client.Width(); ++x)
            for (int y = rowY; y < rowY + 12; ++y)
                if (dc.GetPixel(x, y) != GetSysColor(COLOR_WINDOW)) {
                    xs.push_back(x);
                    break;
                }
        return xs;
    };
    EXPECT_TRUE(inkOfRow().empty()); // the second column starts past the right edge
    list.SendMessage(WM_HSCROLL, SB_PAGEDOWN, 0);
    const int offset = list.GetScrollOffsetX();
    // A page is 300 pixels wide, but the columns are only 460, so the scroll stops at 160. The
    // second column then covers x 240 to 299.
    EXPECT_EQ(offset, 460 - 300);
    EXPECT_EQ(list.GetScrollPos(SB_HORZ), offset);
    const std::vector<int> ink = inkOfRow();
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.front(), 400 - offset);
    EXPECT_LT(ink.back(), 460 - offset);
    notices.clear();
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(ink.front(), 2));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].column, 1);
    // Check boxes scroll away with the columns.
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    // Starts as true so that the false below must have been written by HitTest.
    bool onCheck = true;
    EXPECT_EQ(list.HitTest(CPoint(3, rowY), &onCheck), 0);
    EXPECT_FALSE(onCheck);
    list.SendMessage(WM_HSCROLL, SB_TOP, 0);
    EXPECT_EQ(list.HitTest(CPoint(3, rowY), &onCheck), 0);
    EXPECT_TRUE(onCheck);
}

} // namespace
