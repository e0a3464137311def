// Typing into a completion-capable editor: the popup opens on its trigger, follows the typed
// word in both modes, accepts with Tab, Enter and delimiters, and closes on Esc, focus loss,
// caret moves and main-window events; placement near the screen's bottom; the main-window hook.
#include "code_assist_fixture.h"

#include "platform/base/virtual_keys.h"
#include "platform/ui/work_area.h"
#include "support/pump_events.h"
#include "support/u16.h"

#include <QCoreApplication>

using Rows = std::vector<std::u16string>;

TEST_F(CodeAssistTest, TriggerOpensTheMakersListAndTypingNarrowsItIncrementally)
{
    edit.m_incrementalSearch = 1;
    Make(u"x");
    Type(u".");
    ASSERT_TRUE(edit.m_popupShown);
    EXPECT_TRUE(edit.m_popup.IsWindowVisible());
    EXPECT_EQ(Shown(), (Rows{u"AAA", u"ABC", u"BBB"}));
    // No letter has been typed after the trigger, so no row is chosen yet. The soft cursor goes
    // off as soon as a prefix matches and comes back when none does.
    EXPECT_EQ(edit.m_popup.m_softCursor, 1);

    Type(u"a");
    EXPECT_EQ(Shown(), (Rows{u"AAA", u"ABC"}));
    EXPECT_EQ(edit.m_popup.m_softCursor, 0);
    EXPECT_EQ(CursorRow(), 0);
    Type(u"b");
    EXPECT_EQ(Shown(), (Rows{u"ABC"}));
    RECT one;
    edit.m_popup.GetWindowRect(&one);
    // The window is as high as its rows plus 10 pixels.
    EXPECT_EQ(one.bottom - one.top, edit.m_popup.m_rowHeight + 10) << "shrinks to one row";

    Type(u"z");
    EXPECT_TRUE(Shown().empty());
    // With no row left there is no current row, and -1 says so.
    EXPECT_EQ(CursorRow(), -1);
    EXPECT_EQ(edit.m_popup.m_softCursor, 1);

    edit.SendMessage(WM_KEYDOWN, VK_BACK, 0);
    EXPECT_EQ(Shown(), (Rows{u"ABC"})) << "deleting a typed letter widens the list again";
    EXPECT_EQ(edit.m_candidates.GetRowCount(), 3) << "the source list keeps every row";
}

// The matches of the prefixes typed so far are kept while the list stays: a longer prefix is
// matched among the rows of the shorter one, Backspace and a new branch of the word answer as
// a fresh match would, and a new list from the maker starts over.
TEST_F(CodeAssistTest, TypingBackAndForthMatchesAsAFreshListWould)
{
    // The incremental mode is not turned on here, so every row stays and the mark column tells the
    // matches apart: empty for a match, DISABLE for the rest.
    Make(u"x");
    Type(u".");
    ASSERT_TRUE(edit.m_popupShown);
    CCodeAssistData* list = edit.m_popup.GetShownList();
    // Gives one string for each row, so a whole state of the list compares in one line.
    auto marks = [list] {
        Rows out;
        for (int row = 0; row < list->GetRowCount(); ++row)
            out.push_back(list->GetCellText(row, CA_COL_MARK));
        return out;
    };
    struct Step {
        const char16_t* keys; // 0x08 for Backspace
        Rows marks;
        int cursor;
    };
    // Every step goes on from the word the last one left. After "ab" the z makes "abz", two
    // Backspaces go back to "ab" and "a", and "\bb" then turns the word into "b", where only BBB
    // matches and the cursor goes to row 2.
    const Step steps[] = {
        {u"ab", {u"DISABLE", u"", u"DISABLE"}, 1},
        {u"z", {u"DISABLE", u"DISABLE", u"DISABLE"}, 1}, // none starts so: ABC shares most
        {u"\b", {u"DISABLE", u"", u"DISABLE"}, 1},
        {u"\b", {u"", u"", u"DISABLE"}, 0},
        {u"\bb", {u"DISABLE", u"DISABLE", u""}, 2},
        {u"\ba", {u"", u"", u"DISABLE"}, 0},
    };
    for (const Step& step : steps) {
        for (const char16_t* k = step.keys; *k; ++k) {
            if (*k == u'\b')
                Key(VK_BACK);
            else
                Type(std::u16string(1, *k));
        }
        EXPECT_EQ(marks(), step.marks) << to_utf8(step.keys);
        EXPECT_EQ(CursorRow(), step.cursor) << to_utf8(step.keys);
    }
    Key(VK_ESCAPE);
    ASSERT_FALSE(edit.m_popupShown);
    // Changed while the popup is closed, so the next trigger fetches a list of two rows. AXE
    // matches "a" but not "ab", which moves the cursor from the first row to the second.
    maker.candidates = {{u"AXE", u"COLUMN"}, {u"ABC", u"COLUMN"}};
    Type(u".a");
    ASSERT_TRUE(edit.m_popupShown);
    list = edit.m_popup.GetShownList();
    EXPECT_EQ(marks(), (Rows{u"", u""}));
    Type(u"b");
    EXPECT_EQ(marks(), (Rows{u"DISABLE", u""}));
    EXPECT_EQ(CursorRow(), 1);
}

TEST_F(CodeAssistTest, MarkingModeKeepsEveryRowAndPalesTheOthers)
{
    edit.m_keywordWindow = 1;
    edit.m_greyCandidates = 1;
    Make(u"");
    Type(u"se");
    edit.CompleteKeyword(FALSE);
    ASSERT_TRUE(edit.m_popupShown);
    // All three rows begin with "se", so the popup opens rather than completing the word at once.
    EXPECT_EQ(Shown(), (Rows{u"SELECT", u"SET", u"SESSION"}));
    EXPECT_EQ(CursorRow(), 0);

    EXPECT_EQ(edit.m_popup.GetShownList()->GetCellTextColor(2, 0), data.m_disp.m_colors[10])
        << "second keyword colour";

    // Only SET matches "set", so the cursor moves to row 1 and the other rows stay but are marked.
    Type(u"t");
    EXPECT_EQ(Text(), u"set");
    CCodeAssistData* list = edit.m_popup.GetShownList();
    EXPECT_EQ(Shown(), (Rows{u"SELECT", u"SET", u"SESSION"}));
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(std::u16string(list->GetCellText(0, CA_COL_MARK)), u"DISABLE");
    EXPECT_EQ(std::u16string(list->GetCellText(1, CA_COL_MARK)), u"");
    const COLORREF keyword = data.m_disp.m_colors[1];
    const COLORREF back = data.m_disp.m_colors[kColorBackground];
    EXPECT_EQ(list->GetCellTextColor(1, 0), keyword);
    const COLORREF pale = list->GetCellTextColor(0, 0);
    // Each channel of the pale colour is the mean of the keyword's colour and the background, in
    // whole numbers: 0 over 255 gives 127.
    EXPECT_EQ(GetRValue(pale), (GetRValue(keyword) + GetRValue(back)) / 2);
    EXPECT_EQ(GetBValue(pale), (GetBValue(keyword) + GetBValue(back)) / 2);
}

TEST_F(CodeAssistTest, KeywordCompletionInsertsASingleMatchAtOnceAndDoesNothingAtColumnZero)
{
    edit.m_keywordWindow = 1;
    Make(u"");
    // There is no word before the caret in an empty text, so there is nothing to complete.
    edit.CompleteKeyword(FALSE);
    EXPECT_FALSE(edit.m_popupShown);
    // UPDATE is the only match and replaces the typed letters, in the list's spelling. No popup
    // opens, so no hook on the main window may be left behind.
    Type(u"upd");
    edit.CompleteKeyword(FALSE);
    EXPECT_FALSE(edit.m_popupShown);
    EXPECT_EQ(Text(), u"UPDATE");
    EXPECT_EQ(MainFrameHookCount(), 0);
}

TEST_F(CodeAssistTest, TabEnterAndDelimitersAccept)
{
    struct Case {
        const char16_t* keys;
        const char16_t* text;
        bool open;
    };
    // After "x." with the list AAA, ABC, BBB open and "a" typed (AAA current, soft cursor off);
    // "abz" matches nothing, ABC shares the most and stays current under the soft cursor.
    const Case cases[] = {
        {u"\t", u"x.AAA", false},     {u"\r", u"x.AAA", false},   {u" ", u"x.AAA ", false},
        {u"b\t", u"x.ABC", false},    {u"bz ", u"x.abz ", false}, {u"bz\t", u"x.abz", true},
        {u"bz\t\t", u"x.ABC", false},
    };
    // Every case gets its own text and editor, so the keys of one cannot affect the next.
    for (const auto& c : cases) {
        CEditData text;
        TestAssistEdit ctrl;
        Make(ctrl, text, u"x");
        Type(ctrl, u".a");
        ASSERT_TRUE(ctrl.m_popupShown);
        // Tab and Enter are used up by accepting, while a space is typed after the accepted word:
        // "x.AAA ". Under the soft cursor a space accepts nothing, so "abz " stays as typed, and a
        // first Tab only makes ABC the real choice.
        Type(ctrl, c.keys);
        EXPECT_EQ(Text(text), c.text) << to_utf8(c.keys);
        EXPECT_EQ(ctrl.m_popupShown != 0, c.open) << to_utf8(c.keys);
        ctrl.DestroyWindow();
    }
}

TEST_F(CodeAssistTest, TabWithTheSoftCursorHighlightsFirstAndInsertsSecond)
{
    Make(u"x");
    Type(u".");
    ASSERT_EQ(edit.m_popup.m_softCursor, 1);
    Type(u"\t");
    EXPECT_EQ(Text(), u"x.") << "the first Tab is not typed";
    EXPECT_EQ(edit.m_popup.m_softCursor, 0);
    EXPECT_EQ(CursorRow(), 0);
    // The first Tab made row 0 current, so two steps down reach BBB in row 2.
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(CursorRow(), 2) << "cursor keys move in the list";
    EXPECT_EQ(data.m_caret.y, 0);
    Type(u"\t");
    EXPECT_EQ(Text(), u"x.BBB");
    EXPECT_FALSE(edit.m_popupShown);
    // Accepting closes the popup and must also give back its hook on the main window.
    EXPECT_EQ(MainFrameHookCount(), 0);
}

TEST_F(CodeAssistTest, EscClosesThePopupAndStillReachesTheEditor)
{
    Make(u"x");
    Type(u".a");
    ASSERT_TRUE(edit.m_popupShown);
    edit.SetSelection(0, 0, 1, 0, FALSE);
    // Set by hand because moving the caret for the selection may close the popup. Esc then meets
    // both an open popup and a selection, and has to deal with both.
    edit.m_popupShown = 1;
    Key(VK_ESCAPE);
    EXPECT_FALSE(edit.m_popupShown);
    EXPECT_FALSE(edit.m_popup.IsWindowVisible());
    EXPECT_FALSE(edit.HasSelection()) << "the editor's own Esc dropped the selection";
    EXPECT_EQ(MainFrameHookCount(), 0);
}

TEST_F(CodeAssistTest, CaretMovesOutOfTheWordClose)
{
    Make(u"x");
    // The caret is now at column 4 and the popup opened at column 2, after the dot. The first Left
    // goes to 3 and the next two to 2 and 1, which is outside the word.
    Type(u".ab");
    ASSERT_TRUE(edit.m_popupShown);
    Key(VK_LEFT);
    EXPECT_TRUE(edit.m_popupShown) << "the caret may move inside the typed word";
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_FALSE(edit.m_popupShown) << "left of the column where the popup opened";
}

TEST_F(CodeAssistTest, FocusLossClosesUnlessTheFocusGoesToThePopup)
{
    Make(u"x");
    Type(u".");
    ASSERT_TRUE(edit.m_popupShown);
    edit.m_popup.SetFocus();
    EXPECT_TRUE(edit.m_popupShown);
    EXPECT_EQ(CWnd::GetFocus(), &edit) << "the popup hands the focus straight back";

    CWnd other;
    ASSERT_TRUE(
        other.Create(nullptr, u"other", WS_CHILD | WS_VISIBLE, CRect(0, 300, 50, 350), &parent, 2));
    // Any other window that takes the focus closes the popup and releases its hook.
    other.SetFocus();
    EXPECT_FALSE(edit.m_popupShown);
    EXPECT_EQ(MainFrameHookCount(), 0);
}

TEST_F(CodeAssistTest, ClickOnAnEmptyAreaOfThePopupAcceptsNothing)
{
    Make(u"x");
    Type(u".a");
    ASSERT_TRUE(edit.m_popupShown);
    RECT client;
    edit.m_popup.GetClientRect(&client);
    // The last pixel line of the client area lies below the rows, as the window is 10 pixels
    // higher than they are.
    edit.m_popup.SendMessage(WM_LBUTTONDBLCLK, 0,
                             static_cast<LPARAM>(MAKELONG(5, client.bottom - 1)));
    // Lets pending events run first, so an accept that was only queued would show up in the checks
    // below.
    QCoreApplication::processEvents();
    EXPECT_EQ(Text(), u"x.a");
    EXPECT_TRUE(edit.m_popupShown);

    // Half a row height down is the middle of the first row, which is AAA.
    edit.m_popup.SendMessage(WM_LBUTTONDBLCLK, 0,
                             static_cast<LPARAM>(MAKELONG(5, edit.m_popup.m_rowHeight / 2)));
    EXPECT_TRUE(PumpEventsUntil([&] { return Text() == u"x.AAA"; }));
}

TEST_F(CodeAssistTest, PopupOpensAboveTheWordNearTheBottomOfTheScreen)
{
    const RECT work = GetWorkAreaAt(POINT{0, 0});
    ASSERT_GT(work.bottom - work.top, 300);
    edit.words.clear();
    // Twelve more candidates than the maker has already, which is more than the ten rows the popup
    // shows at once.
    for (int i = 0; i < 12; ++i)
        maker.candidates.push_back(
            {u"W" + std::u16string(1, static_cast<char16_t>(u'A' + i)), u""});
    Make(u"x");
    Type(u".");
    RECT below;
    edit.m_popup.GetWindowRect(&below);
    RECT editRect;
    edit.GetWindowRect(&editRect);
    EXPECT_EQ(below.top, editRect.top + kRowH + 1) << "under the first line";
    EXPECT_EQ(below.bottom - below.top, 10 * edit.m_popup.m_rowHeight + 10) << "ten rows at most";
    // The width is the sum of the columns plus 10 pixels, and the vertical bar is added because
    // the list is longer than the window.
    int columns = 10;
    for (int col = 0; col < CA_COL_COUNT; ++col)
        columns += edit.m_popup.GetColWidth(col);
    EXPECT_EQ(below.right - below.left, columns + GetSystemMetrics(SM_CXVSCROLL));
    Key(VK_ESCAPE);

    // Only 60 pixels are left below the parent's top, too few for ten rows under the line.
    parent.SetWindowPos(nullptr, 0, work.bottom - 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    edit.GetWindowRect(&editRect);
    Type(u".");
    ASSERT_TRUE(edit.m_popupShown);
    RECT above;
    edit.m_popup.GetWindowRect(&above);
    // The anchor is at the lower edge of the word's line, so one row height less gives its top,
    // where the popup must end to keep the word visible.
    const int lineTop = edit.m_popup.m_anchor.y - kRowH;
    EXPECT_EQ(above.bottom, lineTop) << "ends where the word's line begins";
    EXPECT_LE(above.bottom, work.bottom);
}

// Notes only the message that draws the title active or inactive, and still passes everything on
// to the base.
class RecordingFrame : public CWnd {
public:
    std::vector<RecordedMessage> received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCACTIVATE)
            received.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(CodeAssistTest, MainWindowEventsCloseThePopups)
{
    RecordingFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, u"main", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    // Set before the popup opens, because the events reach the popup by way of the main window.
    SetMainFrameWnd(&frame);
    Make(u"x");

    Type(u".");
    // The title keeps its active look just as long as a popup is open.
    EXPECT_TRUE(MainFrameKeepsActiveTitle());
    MainFrameNotifyMoved();
    EXPECT_FALSE(edit.m_popupShown);
    EXPECT_FALSE(MainFrameKeepsActiveTitle());

    Type(u".");
    MainFrameNotifyClick();
    EXPECT_FALSE(edit.m_popupShown);

    Type(u".");
    MainFrameNotifyActivateApp(FALSE);
    // Waits for both effects, as they may arrive through the event queue and not at once.
    EXPECT_TRUE(PumpEventsUntil([&] { return !edit.m_popupShown && !frame.received.empty(); }));
    ASSERT_EQ(frame.received.size(), 1u);
    EXPECT_EQ(frame.received[0].wParam, 0u) << "the title shows inactive";
}

TEST_F(CodeAssistTest, HookCountFollowsWhatIsReallyHooked)
{
    CEditData secondText;
    TestAssistEdit second;
    Make(u"x");
    Make(second, secondText, u"y", 0, 200);
    edit.SetFocus();
    Type(u".");
    second.m_popup.m_incremental = 0;
    // Opened by a direct call, so the focus and the first editor's popup are left alone and two
    // popups are open together.
    second.ShowListFromMaker(nullptr);
    EXPECT_EQ(MainFrameHookCount(), 2);
    edit.HideCodeAssist();
    // The repeated call must not take away a second hook: the count goes from 2 to 1 and stays
    // there, as the other popup still needs its own.
    edit.HideCodeAssist();
    EXPECT_EQ(edit.m_hookCount, 0);
    EXPECT_EQ(MainFrameHookCount(), 1) << "the second popup is still watched";
    second.HideCodeAssist();
    EXPECT_EQ(MainFrameHookCount(), 0);
    EXPECT_EQ(second.m_hookCount, 0);
    second.DestroyWindow();
}

TEST_F(CodeAssistTest, CodeAssistCommandFiltersByTheWordBeforeTheCaret)
{
    edit.useMaker = TRUE;
    // The word is there before the command runs, so the popup has to filter by "ab" from the
    // start: AAA is passed over and ABC in row 1 becomes current.
    Make(u"x.ab");
    edit.RunCodeAssist();
    ASSERT_TRUE(edit.m_popupShown);
    EXPECT_EQ(data.m_caret.x, 4) << "the caret stays where it was";
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(edit.m_popup.m_softCursor, 0);
    // The soft cursor is off, so Enter accepts at once and ABC replaces the two letters after the
    // dot.
    Type(u"\r");
    EXPECT_EQ(Text(), u"x.ABC");
}
