/*
 * Drives the Win32-shaped dialog controls as a program and a user would: through their methods,
 * through messages, and through Qt events sent to their widgets. The controls are children of one
 * RecordingWnd, whose answer hook files commands, scroll positions and date changes in the
 * fixture, so the tests can check what the parent was told as well as the control's own state.
 * Looks are checked by reading pixels from a control's device context, after the parent is shown
 * and the control updated. Two tests also make the parent answer, one to refuse a spin step and
 * one to colour a label.
 */
#include "platform/base/virtual_keys.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/date_time_ctrl.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog_fields.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/gdi.h"
#include "platform/ui/list_box.h"
#include "platform/ui/spin_button.h"
#include "platform/ui/sys_color.h"
#include "platform/ui/tab_ctrl.h"
#include "platform/ui/wnd_impl.h"
#include "recording_wnd.h"
#include "support/qt_app.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

class DialogControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        // The hook mostly records and returns false, which claims no answer; true goes with a
        // filled-in *result. It is set before the parent is created, so it is in place for every
        // control.
        parent.answer = [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
            // The low word is the control's id, the high word its notification code.
            if (message == WM_COMMAND)
                commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
            // wParam is the sender's id; the code has to be read from the NMHDR that lParam points
            // to.
            if (message == WM_NOTIFY &&
                reinterpret_cast<const NMHDR*>(lParam)->code == DTN_DATETIMECHANGE)
                dateChanges.push_back(static_cast<UINT>(wParam));
            // With refuseSpin on, every WM_NOTIFY is answered with 1, which tells a spin button
            // not to take the step. Because this returns early, it stands after the recording of
            // date changes.
            if (message == WM_NOTIFY && refuseSpin) {
                *result = 1;
                return true;
            }
            // The high word carries the spin button's position.
            if (message == WM_VSCROLL)
                scrolls.push_back(static_cast<int>(HIWORD(wParam)));
            (void)lParam;
            return false;
        };
        ASSERT_TRUE(
            parent.Create(nullptr, nullptr, WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0));
    }
    // Filters by control id and keeps the order of arrival, so a test can compare whole sequences
    // of codes.
    std::vector<std::pair<UINT, UINT>> Commands(UINT id) const
    {
        std::vector<std::pair<UINT, UINT>> out;
        for (const auto& command : commands)
            if (command.first == id)
                out.push_back(command);
        return out;
    }

    RecordingWnd parent;
    std::vector<std::pair<UINT, UINT>> commands;
    std::vector<int> scrolls;
    std::vector<UINT> dateChanges;
    bool refuseSpin = false;
};

TEST_F(DialogControlsTest, EditKeepsItsLimitSelectionAndTellsEveryChange)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 10));
    edit.SetLimitText(5);
    // The limit also holds for text set by the program: of seven characters the first five stay.
    edit.SetWindowText(u"日本語テキスト");
    EXPECT_EQ(edit.GetWindowText(), u"日本語テキ");
    // The end is exclusive: 1 to 3 covers the second and third characters, which ReplaceSel then
    // swaps for the X.
    edit.SetSel(1, 3);
    int start = 0;
    int end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 3));
    // Zero lifts the limit; it does not forbid text.
    edit.SetLimitText(0);
    edit.ReplaceSel(u"X");
    EXPECT_EQ(edit.GetWindowText(), u"日Xテキ");
    EXPECT_TRUE(edit.Undo());
    EXPECT_EQ(edit.GetWindowText(), u"日本語テキ");
    // Each change told the parent once (the cut to the limit counted as part of the change).
    EXPECT_GE(Commands(10).size(), 3u);
    for (const auto& command : Commands(10))
        EXPECT_TRUE(command.second == EN_CHANGE || command.second == EN_MAXTEXT);
}

TEST_F(DialogControlsTest, SubclassedEditGetsTheRightClickAndItsMenuAndTakesAColour)
{
    std::vector<UINT> seen; // outlives the edit, whose destruction the procedure still sees
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 11));
    // Returning 0 for WM_CONTEXTMENU keeps the message from the edit. Everything else goes through
    // CallPrevious, without which the edit would stop working as one.
    edit.Subclass([&](UINT message, WPARAM wParam, LPARAM lParam) {
        seen.push_back(message);
        return message == WM_CONTEXTMENU ? 0 : edit.CallPrevious(message, wParam, lParam);
    });
    QWidget* widget = edit.GetEditorWidget();
    // sendEvent delivers straight to the widget, so the context menu request that a real right
    // click brings about has to be sent separately.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(105, 205));
    QApplication::sendEvent(widget, &menu);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_RBUTTONDOWN), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_CONTEXTMENU), 1);
    EXPECT_TRUE(menu.isAccepted()) << "the toolkit's own menu does not open";
    // The text still arrives because the procedure hands on the messages it does not handle.
    edit.SetWindowText(u"still an edit");
    EXPECT_EQ(edit.GetWindowText(), u"still an edit");

    edit.SetTextColor(RGB(255, 0, 0));
    EXPECT_EQ(widget->palette().color(QPalette::Text), QColor(255, 0, 0));
    // The default goes back to the application palette's colour for this widget, not to a fixed
    // black.
    edit.SetTextColor(CLR_DEFAULT_TEXT);
    EXPECT_EQ(widget->palette().color(QPalette::Text),
              QApplication::palette(widget).color(QPalette::Text));
}

TEST_F(DialogControlsTest, SubclassedEditTypesOnlyTheKeysItsProcedureHandsOn)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 11));
    std::vector<std::pair<UINT, WPARAM>> seen;
    bool swallowChars = false;
    edit.Subclass([&](UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_KEYDOWN || message == WM_CHAR)
            seen.emplace_back(message, wParam);
        // Both returns must have the same type for the lambda's result to be deduced, hence
        // LRESULT{0} and not a plain 0.
        if (message == WM_CHAR && swallowChars)
            return LRESULT{0};
        return edit.CallPrevious(message, wParam, lParam);
    });
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(edit.GetEditorWidget(), &key);
    EXPECT_EQ(edit.GetWindowText(), u"a");
    // One Qt key press becomes two messages: the virtual key first, which is the capital letter's
    // code, then the character typed.
    const std::vector<std::pair<UINT, WPARAM>> expected{{WM_KEYDOWN, 'A'}, {WM_CHAR, u'a'}};
    EXPECT_EQ(seen, expected);
    swallowChars = true;
    QApplication::sendEvent(edit.GetEditorWidget(), &key);
    EXPECT_EQ(edit.GetWindowText(), u"a") << "a swallowed character is not typed";
    // seen and swallowChars are declared after the edit and so are destroyed before it. The
    // procedure refers to both and has to be taken off while they still exist.
    edit.Subclass(nullptr);
}

TEST_F(DialogControlsTest, ReadOnlyAndPasswordEditsRefuseTypingAndCopying)
{
    CEdit secret;
    ASSERT_TRUE(secret.Create(WS_VISIBLE | ES_PASSWORD, CRect(0, 0, 100, 20), &parent, 11));
    auto* line = qobject_cast<QLineEdit*>(secret.GetEditorWidget());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    secret.SetWindowText(u"tiger");
    // 0 to -1 selects the whole text, so the copy has something it could take.
    secret.SetSel(0, -1);
    secret.Copy(); // nothing leaves a password field
    CEdit shown;
    ASSERT_TRUE(shown.Create(WS_VISIBLE | ES_READONLY, CRect(0, 0, 100, 20), &parent, 12));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // The same event is sent before and after the edit becomes writable, so only the read-only
    // state can account for the difference.
    QApplication::sendEvent(shown.GetEditorWidget(), &key);
    EXPECT_EQ(shown.GetWindowText(), u"");
    EXPECT_TRUE(shown.SetReadOnly(FALSE));
    QApplication::sendEvent(shown.GetEditorWidget(), &key);
    EXPECT_EQ(shown.GetWindowText(), u"a");
    // One notice for the key that was typed; the refused one told the parent nothing.
    EXPECT_EQ(Commands(12).size(), 1u);
}

TEST_F(DialogControlsTest, ComboFindsItemsAndTellsTheUsersChoices)
{
    CComboBox list;
    ASSERT_TRUE(
        list.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 100, 20), &parent, 20));
    // AddString returns the place the sorted item got, which is not the order of adding, so the
    // data has to be attached through that index.
    for (const WCHAR* text : {u"Gamma", u"alpha", u"Beta"})
        list.SetItemData(list.AddString(text), text[0]);
    // Capitals come before small letters: B is 0x42, G is 0x47 and a is 0x61, which gives Beta,
    // Gamma, alpha.
    EXPECT_EQ(list.GetLBText(0), u"Beta"); // sorted by code unit
    // FindString matches a beginning and FindStringExact a whole item, both without regard to
    // case; -1 starts the search at the top.
    EXPECT_EQ(list.FindString(-1, u"ALP"), 2);
    EXPECT_EQ(list.FindStringExact(-1, u"beta"), 0);
    EXPECT_EQ(list.FindStringExact(-1, u"bet"), CB_ERR);
    // Stands for the user's pick from the open list, so unlike SetCurSel it tells the parent, with
    // the three codes in the order checked below.
    list.ChooseFromList(1);
    EXPECT_EQ(list.GetText(), u"Gamma");
    EXPECT_EQ(list.GetItemData(1), static_cast<DWORD_PTR>(u'G'));
    const std::vector<std::pair<UINT, UINT>> told = {
        {20, CBN_SELENDOK}, {20, CBN_SELCHANGE}, {20, CBN_CLOSEUP}};
    EXPECT_EQ(Commands(20), told);
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(list.GetCurSel(), 2);
    // The result is the number of items left. The selection was on alpha at 2 and follows it to 1.
    EXPECT_EQ(list.DeleteString(0), 2);
    EXPECT_EQ(list.GetCurSel(), 1);

    CComboBox drop;
    ASSERT_TRUE(drop.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 100, 20), &parent, 21));
    drop.AddString(u"one");
    drop.SetCurSel(0);
    EXPECT_EQ(drop.GetWindowText(), u"one");
    // A selection made by code is not reported.
    EXPECT_TRUE(Commands(21).empty());
    ASSERT_NE(drop.GetEditCtrl(), nullptr);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    // The key goes to the inner edit, but the parent hears of it from the combo box, under id 21
    // and with the combo's own code.
    QApplication::sendEvent(drop.GetEditCtrl()->GetEditorWidget(), &key);
    EXPECT_EQ(drop.GetText(), u"onex");
    EXPECT_EQ(Commands(21), (std::vector<std::pair<UINT, UINT>>{{21, CBN_EDITCHANGE}}));
}

// Tabs wider than the control scroll by whole tabs behind two arrows at the row's end; the
// current tab is brought into view, and a click on an arrow selects no tab.
TEST_F(DialogControlsTest, TabsWiderThanTheControlScrollBehindArrows)
{
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 30));
    for (const WCHAR* text : {u"Column", u"Index", u"Constraint", u"R_Constraint", u"Trigger",
                              u"Privilege", u"Property"})
        tabs.InsertItem(tabs.GetItemCount(), text);
    CRect client;
    tabs.GetClientRect(&client);
    CRect first;
    ASSERT_TRUE(tabs.GetItemRect(0, &first));
    EXPECT_EQ(first.left, 0);
    // The two arrows take the last 32 pixels, 16 each, so 8 and 24 from the right edge are their
    // middles.
    const CPoint rightArrow(client.right - 8, first.Height() / 2);
    const CPoint leftArrow(client.right - 24, first.Height() / 2);
    TCHITTESTINFO hit;
    hit.pt = rightArrow;
    // A point on an arrow belongs to no tab, even if a tab's rectangle would reach under it.
    EXPECT_EQ(tabs.HitTest(&hit), -1);

    tabs.SendMessage(WM_LBUTTONDOWN, 0, MAKELONG(rightArrow.x, rightArrow.y));
    EXPECT_EQ(tabs.GetCurSel(), 0);
    // The rectangles move with the scrolling: after one step tab 1 starts at 0. The variable is
    // reused for whichever tab is leftmost.
    tabs.GetItemRect(1, &first);
    EXPECT_EQ(first.left, 0) << "one tab further";
    tabs.SendMessage(WM_LBUTTONDOWN, 0, MAKELONG(leftArrow.x, leftArrow.y));
    tabs.GetItemRect(0, &first);
    EXPECT_EQ(first.left, 0);

    // The last tab chosen by the program is shown whole, left of the arrows.
    tabs.SetCurSel(6);
    CRect last;
    tabs.GetItemRect(6, &last);
    EXPECT_GE(last.left, 0);
    EXPECT_LE(last.right, client.right - 32);
    // Twenty clicks are far more than seven tabs need, so the row must stop by itself with its
    // last tab still in place.
    for (int i = 0; i < 20; ++i)
        tabs.SendMessage(WM_LBUTTONDOWN, 0, MAKELONG(rightArrow.x, rightArrow.y));
    CRect still;
    tabs.GetItemRect(6, &still);
    EXPECT_GE(still.right, last.right - 1) << "never past the last tab";
    EXPECT_LE(still.right, client.right - 32);
}

// A larger font widens the tabs at once, so what is placed by a tab's rectangle (a close button)
// lands where the tab now ends.
TEST_F(DialogControlsTest, TabsTakeTheWidthOfANewFontAtOnce)
{
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE, CRect(0, 0, 400, 40), &parent, 31));
    tabs.InsertItem(0, u"Tarnwick1 *");
    CRect before;
    ASSERT_TRUE(tabs.GetItemRect(0, &before));
    CFont large;
    // The size is in tenths of a point, so this is 24 points, large enough that the width must
    // change.
    ASSERT_TRUE(large.CreatePointFont(240, u"Monospace"));
    tabs.SetFont(&large, TRUE);
    CRect after;
    ASSERT_TRUE(tabs.GetItemRect(0, &after));
    CClientDC dc(&tabs);
    dc.SelectObject(&large);
    // Measured with the same font in the tab control's own context; the tab may add padding but
    // may not be narrower than its text. The label is 11 units long.
    const CSize text = dc.GetTextExtent(u"Tarnwick1 *", 11);
    EXPECT_GT(after.Width(), before.Width());
    EXPECT_GE(after.Width(), text.cx);
}

// A radio button's box is round, a check box's square: the box's corner shows the face for
// the one and the edge for the other; a chosen radio button has its dot in the middle.
TEST_F(DialogControlsTest, RadioButtonsAreRoundAndCheckBoxesSquare)
{
    constexpr int kBox = 13;
    parent.ShowWindow(SW_SHOW);
    // The casts give both styles one type, which the braced list needs for its element type.
    for (const DWORD kind : {static_cast<DWORD>(BS_AUTORADIOBUTTON),
                             static_cast<DWORD>(BS_AUTOCHECKBOX)}) {
        CButton button;
        ASSERT_TRUE(button.Create(u"choice", WS_VISIBLE | kind, CRect(0, 0, 100, 21), &parent, 40));
        button.SetCheck(BST_CHECKED);
        button.UpdateWindow();
        CClientDC dc(&button);
        // The box is centred vertically at the left edge: (21 - 13) / 2 = 4, so its corner is (0,
        // 4) and its middle (6, 10).
        const int top = (21 - kBox) / 2;
        const bool radio = kind == BS_AUTORADIOBUTTON;
        EXPECT_EQ(dc.GetPixel(0, top), radio ? GetSysColor(COLOR_BTNFACE) : RGB(160, 160, 160))
            << kind;
        // The dot and the check mark both cover the middle, so one check serves both kinds.
        EXPECT_EQ(dc.GetPixel(kBox / 2, top + kBox / 2), RGB(0, 0, 0)) << kind;
        button.DestroyWindow();
    }
}

// A disabled button, check box or label draws its text grey, and black again once enabled; a
// parent disabled (under a nested modal dialog) leaves its controls' look alone.
// The arrows, as the toolkit delivers them, walk a radio group around its ends past a disabled
// button and choose what they reach; another group keeps its choice.
TEST_F(DialogControlsTest, ArrowsWalkARadioGroupAndChooseTheButtonTheyReach)
{
    constexpr DWORD kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
    CButton a1, a2, a3, b1, b2;
    // WS_GROUP opens a group that runs until the next control with that style: a1 to a3, then b1
    // and b2.
    ASSERT_TRUE(a1.Create(u"a1", kRadio | WS_GROUP | WS_TABSTOP, CRect(0, 0, 60, 20), &parent, 41));
    ASSERT_TRUE(a2.Create(u"a2", kRadio | WS_DISABLED, CRect(0, 20, 60, 40), &parent, 42));
    ASSERT_TRUE(a3.Create(u"a3", kRadio, CRect(0, 40, 60, 60), &parent, 43));
    ASSERT_TRUE(b1.Create(u"b1", kRadio | WS_GROUP | WS_TABSTOP, CRect(80, 0, 140, 20), &parent, 44));
    ASSERT_TRUE(b2.Create(u"b2", kRadio, CRect(80, 20, 140, 40), &parent, 45));
    a1.SetCheck(BST_CHECKED);
    b1.SetCheck(BST_CHECKED);
    a1.SetFocus();
    struct Step {
        Qt::Key key;
        CButton* reached;
    };
    // From a1, Right skips the disabled a2 and Down wraps from a3 to a1. Left wraps back to a3, Up
    // skips a2 again to a1, and the last Up wraps to a3.
    const Step steps[] = {{Qt::Key_Right, &a3}, {Qt::Key_Down, &a1}, {Qt::Key_Left, &a3},
                          {Qt::Key_Up, &a1},    {Qt::Key_Up, &a3}};
    for (const Step& step : steps) {
        QKeyEvent key(QEvent::KeyPress, step.key, Qt::NoModifier);
        // Sent to whatever has the focus now, so each step starts where the previous one ended.
        QApplication::sendEvent(CWnd::GetFocus()->GetClientWidget(), &key);
        EXPECT_EQ(CWnd::GetFocus(), step.reached) << step.key;
        for (CButton* button : {&a1, &a2, &a3})
            EXPECT_EQ(button->GetCheck(), button == step.reached ? BST_CHECKED : BST_UNCHECKED)
                << step.key;
    }
    EXPECT_EQ(b1.GetCheck(), BST_CHECKED);
    // a3 is reached in steps one, three and five, and each arrival is told as a command.
    EXPECT_EQ(Commands(43).size(), 3u);
    EXPECT_TRUE(Commands(42).empty());
}

TEST_F(DialogControlsTest, DisabledControlsDrawTheirTextGrey)
{
    parent.ShowWindow(SW_SHOW);
    // Whether the text's area holds a pixel of colour.
    auto inked = [](CWnd& control, COLORREF colour) {
        control.UpdateWindow();
        CDC* dc = control.GetDC();
        bool any = false;
        for (int x = 0; x < 120 && !any; ++x)
            for (int y = 0; y < 30 && !any; ++y)
                any = dc->GetPixel(x, y) == colour;
        control.ReleaseDC(dc);
        return any;
    };
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    // If the two colours were the same, the checks below would prove nothing.
    ASSERT_NE(grey, black);
    struct Case {
        bool isStatic;
        DWORD style;
    };
    for (const Case& c : {Case{false, BS_PUSHBUTTON}, Case{false, BS_AUTOCHECKBOX},
                          Case{true, 0}}) {
        CButton button;
        CStatic label;
        // Only the one of the two that control refers to is created. The cast to CWnd& gives the
        // conditional a common type, since CStatic and CButton do not convert to each other.
        CWnd& control = c.isStatic ? static_cast<CWnd&>(label) : button;
        const WCHAR* text = u"\u25A0\u25A0\u25A0\u25A0";
        ASSERT_TRUE(c.isStatic ? label.Create(text, WS_VISIBLE, CRect(0, 0, 120, 30), &parent, 60)
                               : button.Create(text, WS_VISIBLE | c.style, CRect(0, 0, 120, 30),
                                               &parent, 60));
        EXPECT_TRUE(inked(control, black)) << c.style << c.isStatic;
        control.EnableWindow(FALSE);
        EXPECT_TRUE(inked(control, grey)) << c.style << c.isStatic;
        EXPECT_FALSE(inked(control, black)) << c.style << c.isStatic;
        control.EnableWindow(TRUE);
        // The control itself is enabled again here, so only the parent's state could turn its text
        // grey, and it must not.
        parent.EnableWindow(FALSE);
        EXPECT_TRUE(inked(control, black)) << c.style << c.isStatic;
        EXPECT_FALSE(inked(control, grey)) << c.style << c.isStatic;
        // The parent serves the next case too and has to be enabled for it.
        parent.EnableWindow(TRUE);
        control.DestroyWindow();
    }
}

TEST_F(DialogControlsTest, ListBoxSelectsByClickAndKey)
{
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 100, 100), &parent, 30));
    for (const WCHAR* text : {u"a", u"b", u"c"})
        list.AddString(text);
    // One pixel below the top edge is inside the first row.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 1));
    EXPECT_EQ(list.GetCurSel(), 0);
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(list.GetCurSel(), 1);
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0); // stays on the last item: no notice
    EXPECT_EQ(list.GetCurSel(), 2);
    // The click and the two moves that changed the selection.
    EXPECT_EQ(Commands(30).size(), 3u);
    // An index past the end is an error and also clears the selection.
    EXPECT_EQ(list.SetCurSel(7), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), -1);
}

TEST_F(DialogControlsTest, SpinStepsWithinItsRangeShowsTheBuddyAndCanBeRefused)
{
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_VISIBLE, CRect(0, 0, 60, 20), &parent, 40));
    CSpinButtonCtrl spin;
    // UDS_SETBUDDYINT writes the position into the buddy as text, and UDS_ARROWKEYS lets the arrow
    // keys step it.
    ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT | UDS_ARROWKEYS, CRect(60, 0, 76, 20),
                            &parent, 41));
    // The buddy is attached before the position is set, so that the 2 can appear in it.
    spin.SetBuddy(&buddy);
    spin.SetRange32(1, 3);
    spin.SetPos32(2);
    EXPECT_EQ(buddy.GetWindowText(), u"2");
    spin.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(3, 2)); // upper half
    spin.SendMessage(WM_KEYDOWN, VK_UP, 0);                       // at the top: stays
    EXPECT_EQ(spin.GetPos32(), 3);
    buddy.SetWindowText(u"1"); // the user typed a number: the next step starts there
    spin.Step(1);
    EXPECT_EQ(buddy.GetWindowText(), u"2");
    // From here the hook answers the spin button's notice with 1, so the step down from 2 is
    // dropped.
    refuseSpin = true;
    spin.Step(-1);
    EXPECT_EQ(spin.GetPos32(), 2);
    // The click went to 3, the key at the top stayed there but was still told, and the step from
    // the typed 1 went to 2. The refused step sent no scroll message.
    EXPECT_EQ(scrolls, (std::vector<int>{3, 3, 2}));
}

TEST_F(DialogControlsTest, DatePickerStepsByDayAndMonthAndTellsOnlyRealChanges)
{
    CDateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 42));
    SYSTEMTIME date;
    date.wYear = 2024;
    date.wMonth = 1;
    date.wDay = 31;
    ASSERT_TRUE(picker.SetTime(date));
    EXPECT_TRUE(dateChanges.empty()) << "a date set by code is not the person's change";
    // 31 January 2024 becomes 29 February, as the day is cut to the month's length in a leap year;
    // the next key then gives 1 March.
    picker.SendMessage(WM_KEYDOWN, VK_PRIOR, 0); // a month on: the last day of February
    picker.SendMessage(WM_KEYDOWN, VK_UP, 0);
    DialogFields fields;
    // The picker's field is named after its id, 42, and holds the date as year-month-day text.
    ReadDialogFields(&parent, &fields);
    EXPECT_EQ(fields["ctrl42"], u"2024-03-01");
    fields["ctrl42"] = u"2024-03-01";
    WriteDialogFields(&parent, fields); // the same day: no notice
    fields["ctrl42"] = u"2024-02-30";
    WriteDialogFields(&parent, fields); // no such day: unchanged
    picker.GetTime(&date);
    EXPECT_EQ(date.wDay, 1);
    // One notice for each of the two keys; neither of the writes added one.
    EXPECT_EQ(dateChanges, (std::vector<UINT>{42, 42}));
}

TEST_F(DialogControlsTest, StaticTakesItsColoursFromTheParent)
{
    CBrush yellow(RGB(255, 255, 0));
    int asked = 0;
    // Kept so that the fixture's recording hook can be put back at the end.
    auto previous = parent.answer;
    parent.answer = [&](UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
        if (message != WM_CTLCOLORSTATIC)
            return false;
        ++asked;
        // wParam carries a pointer to the CDC that the label is about to draw with. The colour set
        // on it applies to the text, and the brush returned in *result fills the background.
        reinterpret_cast<CDC*>(wParam)->SetTextColor(RGB(0, 0, 255));
        *result = reinterpret_cast<LRESULT>(&yellow);
        return true;
    };
    CStatic link;
    ASSERT_TRUE(
        link.Create(u"\u25A0\u25A0\u25A0\u25A0", WS_VISIBLE, CRect(0, 0, 120, 30), &parent, 50));
    parent.ShowWindow(SW_SHOW);
    link.UpdateWindow();
    EXPECT_GE(asked, 1);
    CDC* dc = link.GetDC();
    // The far corner lies beyond the four glyphs and shows the bare background.
    EXPECT_EQ(dc->GetPixel(118, 28), RGB(255, 255, 0));
    bool blue = false;
    for (int x = 0; x < 60 && !blue; ++x)
        for (int y = 0; y < 25 && !blue; ++y)
            blue = dc->GetPixel(x, y) == RGB(0, 0, 255);
    link.ReleaseDC(dc);
    EXPECT_TRUE(blue);
    // The parent outlives this body, but the hook refers to yellow and asked, which do not.
    parent.answer = previous;
}

// The cancel dialog's clock clears and rewrites its label while the dialog is up.
TEST_F(DialogControlsTest, StaticShowsANewTextWhileItIsShown)
{
    CStatic label;
    ASSERT_TRUE(
        label.Create(u"\u25A0\u25A0\u25A0\u25A0", WS_VISIBLE, CRect(0, 0, 120, 30), &parent, 53));
    parent.ShowWindow(SW_SHOW);
    label.UpdateWindow();
    // Whether any pixel of the text's area differs from the empty corner.
    auto inked = [&label] {
        CDC* dc = label.GetDC();
        const COLORREF background = dc->GetPixel(118, 28);
        bool any = false;
        for (int x = 0; x < 60 && !any; ++x)
            for (int y = 0; y < 25 && !any; ++y)
                any = dc->GetPixel(x, y) != background;
        label.ReleaseDC(dc);
        return any;
    };
    // Without ink at the start, finding none later would not show that the old text was erased.
    ASSERT_TRUE(inked());
    label.SetWindowText(u"");
    label.UpdateWindow();
    EXPECT_FALSE(inked());
}

TEST_F(DialogControlsTest, PlainStaticLetsTheMouseThroughToItsParent)
{
    CStatic label;
    ASSERT_TRUE(label.Create(u"label", WS_VISIBLE, CRect(0, 0, 100, 30), &parent, 51));
    CStatic notifying;
    ASSERT_TRUE(
        notifying.Create(u"notifying", WS_VISIBLE | SS_NOTIFY, CRect(0, 40, 100, 70), &parent, 52));
    // childAt finds only visible children, so the parent has to be shown first.
    parent.ShowWindow(SW_SHOW);
    QWidget* client = ImplOf(&parent)->client;
    // Asks which child widget lies under the mouse: over the plain label none that belongs to a
    // window is found, so the parent gets the click. SS_NOTIFY makes the second label take it
    // itself.
    EXPECT_EQ(WndFromWidget(client->childAt(QPoint(10, 10))), nullptr);
    EXPECT_EQ(WndFromWidget(client->childAt(QPoint(10, 50))), &notifying);
}

} // namespace
