#include "edit_ctrl_fixture.h"

#include "platform/ui/caret.h"
#include "text/str_token.h"

#include <string>

namespace {

// Parentheses as brackets, as the SQL tokenizer has them.
class BracketToken : public CStrToken {
public:
    BracketToken()
    {
        m_bracket[u')'] = 1;
        m_bracket[u'('] = 2;
        m_delimiter[u'('] = m_delimiter[u')'] = m_delimiter[u','] = 1;
        m_close_brackets = u")";
    }
};

} // namespace

TEST_F(EditCtrlTest, PositionsBetweenIncludeBothEnds)
{
    struct Case {
        POINT pos;
        BOOL inside;
    };
    const POINT first = {3, 1};
    const POINT last = {2, 3};
    const Case kCases[] = {{{3, 1}, TRUE},  {{2, 3}, TRUE},  {{0, 2}, TRUE},  {{99, 2}, TRUE},
                           {{2, 1}, FALSE}, {{3, 3}, FALSE}, {{0, 0}, FALSE}, {{0, 4}, FALSE}};
    for (const Case& c : kCases)
        EXPECT_EQ(IsPosBetween(first, last, c.pos), c.inside) << c.pos;
}

TEST_F(EditCtrlTest, SetSelectionOrdersThePointsAndPutsTheCaretAtTheSecond)
{
    Make(u"alpha bravo\ncharlie");
    parent.Clear();
    edit.SetSelection(4, 1, 2, 0, FALSE);
    EXPECT_EQ(SelStart(), (POINT{2, 0}));
    EXPECT_EQ(SelEnd(), (POINT{4, 1}));
    EXPECT_EQ(Caret(), (POINT{2, 0}));
    EXPECT_TRUE(edit.HasSelection());
    EXPECT_TRUE(edit.IsMultiLineSelection());
    EXPECT_TRUE(edit.IsLineSelected(1));
    EXPECT_GT(parent.Count(WM_EDIT_SELCHANGED), 0);

    // Two equal points only move the caret; the selection stays.
    edit.SetSelection(1, 1, 1, 1, FALSE);
    EXPECT_EQ(Caret(), (POINT{1, 1}));
    EXPECT_EQ(SelStart(), (POINT{2, 0}));
    EXPECT_EQ(SelEnd(), (POINT{4, 1}));

    // Equal points out of the text are normalised.
    edit.SetSelection(50, 7, 50, 7, FALSE);
    EXPECT_EQ(Caret(), (POINT{7, 1}));

    parent.Clear();
    edit.ClearSelection(TRUE);
    EXPECT_FALSE(edit.HasSelection());
    EXPECT_EQ(parent.Count(WM_EDIT_SELCHANGED), 1);
    edit.m_completionIndex = 3;
    edit.ClearSelection(TRUE);
    EXPECT_EQ(parent.Count(WM_EDIT_SELCHANGED), 1);
    EXPECT_EQ(edit.m_completionIndex, -1);
}

// Ends named from outside (a grid selecting a whole cell, a script, a search) may lie anywhere;
// the selection keeps them inside the text, and typing over it then replaces what it covers.
TEST_F(EditCtrlTest, SelectionEndsOutsideTheTextAreBroughtInside)
{
    struct Case {
        int c1, r1, c2, r2;
        BOOL box;
        POINT anchor, caret; // the two ends inside the text
    };
    const Case kCases[] = {
        {0, 0, INT_MAX, INT_MAX, FALSE, {0, 0}, {7, 1}},
        {INT_MIN, INT_MIN, 3, 0, FALSE, {0, 0}, {3, 0}},
        {-5, 1, 40, 0, FALSE, {0, 1}, {11, 0}},
        {2, 0, INT_MAX, 9, TRUE, {2, 0}, {7, 1}},
    };
    Make(u"alpha bravo\ncharlie");
    for (const Case& c : kCases) {
        edit.ClearSelection(FALSE);
        edit.SetSelection(c.c1, c.r1, c.c2, c.r2, c.box);
        EXPECT_EQ(data.m_disp.m_anchor, c.anchor) << c.c1 << "," << c.r1;
        EXPECT_EQ(Caret(), c.caret) << c.c2 << "," << c.r2;
        const bool forward = TextPosBefore(c.anchor, c.caret);
        EXPECT_EQ(SelStart(), forward ? c.anchor : c.caret);
        EXPECT_EQ(SelEnd(), forward ? c.caret : c.anchor);
    }
    edit.SetSelection(0, 0, INT_MAX, INT_MAX, FALSE);
    edit.TypeChar(u'x');
    EXPECT_EQ(to_utf8(data.GetAllText()), "x");
    edit.SetSelection(0, 0, 0, 0, FALSE);
    edit.ExtendSelection(FALSE, INT_MAX, -3);
    EXPECT_EQ(SelEnd(), (POINT{1, 0}));
}

TEST_F(EditCtrlTest, BoxSelectionTakesThePendingFlag)
{
    Make(u"abcdef\nabcdef");
    edit.SetSelection(1, 0, 4, 1, TRUE);
    EXPECT_EQ(data.m_disp.m_boxSel, 1);
    EXPECT_EQ(data.m_disp.m_boxPending, 0);
    EXPECT_EQ(data.m_disp.m_anchorX, 1 * kCharW);
    EXPECT_EQ(data.m_disp.m_boxRightX, 4 * kCharW);
    edit.ClearSelection(TRUE);
    EXPECT_EQ(data.m_disp.m_boxSel, 0);
    EXPECT_EQ(data.m_disp.m_measureDC, nullptr);
}

TEST_F(EditCtrlTest, ExtendingFromADoubleClickedWordKeepsTheWord)
{
    Make(u"alpha bravo charlie\nnext");
    CEditDispData& disp = data.m_disp;
    // As a double click on "bravo" leaves it.
    edit.PlaceCaret(6, 0);
    edit.SelectToPos(TRUE, 11, 0);
    ASSERT_EQ(disp.m_wordStart, (POINT{6, 0}));
    ASSERT_EQ(disp.m_wordEnd, (POINT{11, 0}));

    struct Step {
        POINT to;
        POINT start;
        POINT end;
    };
    const Step kSteps[] = {
        {{2, 0}, {2, 0}, {11, 0}},  // left of the word: grows to the left
        {{8, 0}, {6, 0}, {11, 0}},  // inside: the word alone
        {{15, 0}, {6, 0}, {15, 0}}, // right of the word
        {{2, 1}, {6, 0}, {2, 1}},   // a later row
    };
    for (const Step& s : kSteps) {
        edit.ExtendSelection(FALSE, s.to.x, s.to.y);
        EXPECT_EQ(SelStart(), s.start) << "to " << s.to;
        EXPECT_EQ(SelEnd(), s.end) << "to " << s.to;
    }
}

TEST_F(EditCtrlTest, ScrollingTheCaretIntoViewKeepsAMarginAtTheBottom)
{
    struct Case {
        int height;
        DWORD options;
        int topAfter; // caret moved to display row 20
    };
    const Case kCases[] = {
        {160, 0, 20 + 2 - 10},             // 10 rows visible, margin 2
        {160, EOPT_EXTRAROW, 20 + 3 - 10}, // margin 3 with the extra row
        {10, 0, 20},                       // one row visible, margin 1
    };
    for (const Case& c : kCases) {
        TestEditCtrl ctrl;
        Make(ctrl, Lines(50), 320, c.height, c.options);
        ctrl.SetFocus();
        ctrl.MoveCaretTo(20, 0, FALSE);
        EXPECT_EQ(ctrl.GetScrollPosEx(SB_VERT), c.topAfter) << c.height << " " << c.options;
        ctrl.MoveCaretTo(3, 0, FALSE);
        EXPECT_EQ(ctrl.GetScrollPosEx(SB_VERT), 3);
        ctrl.DestroyWindow();
    }
}

TEST_F(EditCtrlTest, EnsureVisibleScrollsSideways)
{
    Make(std::u16string(200, u'x'), 161, 160); // 20 columns visible
    edit.EnsureVisible(50, 0);
    EXPECT_EQ(edit.GetScrollPosEx(SB_HORZ), 50 - 21 + 2);
    edit.EnsureVisible(10, 0);
    EXPECT_EQ(edit.GetScrollPosEx(SB_HORZ), 10);
}

// Widened while scrolled to the end of a long row, the view's position falls back with the
// shorter range: every pixel shown moved, so all of it is painted again.
TEST_F(EditCtrlTest, PositionMovedByAWiderWindowRepaintsTheView)
{
    Make(std::u16string(200, u'x'), 161, 160);
    edit.EnsureVisible(199, 0);
    const int scrolled = edit.GetScrollPosEx(SB_HORZ);
    edit.ValidateRect(nullptr);
    edit.MoveWindow(0, 0, 1201, 160);
    ASSERT_LT(edit.GetScrollPosEx(SB_HORZ), scrolled);
    CRect update;
    ASSERT_TRUE(edit.GetUpdateRect(&update));
    EXPECT_EQ(update, CRect(0, 0, 1201, 160));
}

TEST_F(EditCtrlTest, CaretUpdateTellsTheParentTheDisplayColumn)
{
    Make(u"\tab\nあいう");
    edit.SetFocus();
    struct Case {
        POINT caret;
        WPARAM displayColumn;
    };
    const Case kCases[] = {{{1, 0}, 4}, {{2, 0}, 5}, {{2, 1}, 4}, {{0, 1}, 0}};
    for (const Case& c : kCases) {
        parent.Clear();
        int calls = edit.caretMovedCalls;
        edit.MoveCaretTo(c.caret.y, c.caret.x, FALSE);
        const RecordedMessage* moved = parent.Last(WM_EDIT_CARETMOVED);
        ASSERT_NE(moved, nullptr) << c.caret;
        EXPECT_EQ(moved->wParam, c.displayColumn) << c.caret;
        EXPECT_EQ(moved->lParam, c.caret.y) << c.caret;
        EXPECT_GT(edit.caretMovedCalls, calls);
    }
    // The system caret sits at the caret's cell.
    edit.CreateEditCaret(FALSE);
    edit.MoveCaretTo(0, 1, FALSE);
    EXPECT_EQ(CWnd::GetCaretPos(), (POINT{1 + 4 * kCharW, 1}));
}

TEST_F(EditCtrlTest, CaretIsNotPlacedWithoutFocusUnlessForced)
{
    Make(u"abc\ndef");
    parent.Clear();
    data.SetCaretPos(1, 2);
    edit.UpdateCaret(FALSE, FALSE);
    EXPECT_EQ(data.m_disp.m_caretDispRow, 0);
    EXPECT_EQ(parent.Count(WM_EDIT_CARETMOVED), 0);
    edit.UpdateCaret(FALSE, TRUE);
    EXPECT_EQ(data.m_disp.m_caretDispRow, 1);
    EXPECT_EQ(data.m_disp.m_caretDispCol, 2);
    // The parent still hears where a forced update put it (the status bar shows it).
    ASSERT_EQ(parent.Count(WM_EDIT_CARETMOVED), 1);
    EXPECT_EQ(parent.Last(WM_EDIT_CARETMOVED)->wParam, 2u);
    EXPECT_EQ(parent.Last(WM_EDIT_CARETMOVED)->lParam, 1);
}

TEST_F(EditCtrlTest, VerticalMovesKeepTheRememberedColumn)
{
    Make(u"abcdefghij\nabc\nabcdefghij");
    edit.SetFocus();
    edit.MoveCaretTo(0, 8, FALSE);
    edit.MoveCaretRows(1, TRUE, FALSE);
    EXPECT_EQ(Caret(), (POINT{3, 1}));
    edit.MoveCaretRows(1, TRUE, FALSE);
    EXPECT_EQ(Caret(), (POINT{8, 2}));
    EXPECT_EQ(SelStart(), (POINT{8, 0}));
    EXPECT_EQ(SelEnd(), (POINT{8, 2}));
    edit.MoveCaretRows(-5, FALSE, FALSE);
    EXPECT_EQ(Caret(), (POINT{8, 0}));
    EXPECT_FALSE(edit.HasSelection());
}

TEST_F(EditCtrlTest, SelectingInOnePaneRepaintsTheOtherPane)
{
    TestEditCtrl other;
    edit.m_useParentBars = TRUE;
    other.m_useParentBars = TRUE;
    Make(u"abc\ndef\nghi");
    other.m_pData = &data;
    other.m_scrollFlags = SWF_HSCROLL_NOBAR | SWF_VSCROLL_NOBAR;
    ASSERT_TRUE(
        other.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 2));
    other.syncReceived.clear();
    edit.SetSelection(0, 0, 2, 1, FALSE);
    EXPECT_GT(other.SyncCount(WM_EDIT_SYNC_REDRAWROWS), 0);
    other.syncReceived.clear();
    edit.ExtendSelection(FALSE, 1, 2);
    ASSERT_EQ(other.SyncCount(WM_EDIT_SYNC_REDRAWROWS), 1);
    EXPECT_EQ(other.syncReceived.back().wParam, 0u);
    EXPECT_EQ(other.syncReceived.back().lParam, 2);
    other.syncReceived.clear();
    edit.ClearSelection(TRUE);
    EXPECT_EQ(other.SyncCount(WM_EDIT_SYNC_REDRAWROWS), 1);
}

TEST_F(EditCtrlTest, TextChangesRewrapAndReachTheOtherViews)
{
    TestEditCtrl other;
    edit.m_useParentBars = TRUE;
    other.m_useParentBars = TRUE;
    Make(u"abc\ndef");
    other.m_pData = &data;
    ASSERT_TRUE(
        other.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 2));
    edit.SetWrapMode(2, 4, TRUE);

    // Same line count: only the caret line is rewrapped.
    data.SetCaretPos(0, 3);
    int rowsBefore = edit.DispRowCount(0);
    data.InsertText(u"xyzxyz");
    edit.NotifyTextChanged(2, 0, rowsBefore, 0);
    EXPECT_EQ(edit.DispRowCount(0), 3);
    EXPECT_EQ(edit.FirstDispRow(1), 3);
    EXPECT_EQ(data.m_disp.m_rowCount, 4);
    EXPECT_EQ(other.SyncCount(WM_EDIT_SYNC_CHANGED), 1);

    // New lines: the rows from the changed line on are rebuilt.
    data.SetCaretPos(1, 3);
    data.InsertText(u"\nab\ncd");
    edit.NotifyTextChanged(2, 0, 1, 1);
    EXPECT_EQ(data.m_disp.m_rowCount, 6);
    EXPECT_EQ(edit.FirstDispRow(3), 5);
    EXPECT_EQ(other.GetTotalHeight(), 6 * kRowH + 1);
}

TEST_F(EditCtrlTest, MouseSelectionFollowsThePointer)
{
    Make(u"alpha bravo\ncharlie delta\necho", 320, 160, EOPT_LINENUMBERS | EOPT_WORDDRAG);
    int left = edit.m_textLeft;
    data.SetCaretPos(0, 1);
    edit.BeginMouseSelect(FALSE);
    EXPECT_EQ(data.m_disp.m_mouseSelState, kMouseSelHeld);
    EXPECT_EQ(CWnd::GetCapture(), &edit);
    edit.MouseSelectTo(FALSE, left + 3 * kCharW, 1 + kRowH + 2);
    EXPECT_EQ(SelStart(), (POINT{1, 0}));
    EXPECT_EQ(SelEnd(), (POINT{3, 1}));
    // In the line-number margin below the anchor: whole lines.
    edit.MouseSelectTo(FALSE, 2, 1 + kRowH + 2);
    EXPECT_EQ(SelEnd(), (POINT{0, 2}));
    edit.MouseSelectTo(FALSE, 2, 1 + 2 * kRowH + 2);
    EXPECT_EQ(SelEnd(), (POINT{4, 2}));
    edit.EndMouseSelect();
    EXPECT_EQ(data.m_disp.m_mouseSelState, kMouseSelNone);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // Word drag: the caret snaps to word boundaries in the drag direction.
    edit.ClearSelection(TRUE);
    data.SetCaretPos(0, 0);
    edit.BeginMouseSelect(TRUE);
    edit.MouseSelectTo(FALSE, left + 8 * kCharW, 1 + 2);
    EXPECT_EQ(Caret(), (POINT{11, 0}));
    EXPECT_EQ(SelEnd(), (POINT{11, 0}));
    edit.EndMouseSelect();
}

TEST_F(EditCtrlTest, BracketsEnclosingTheCaretAreFound)
{
    BracketToken token;
    Make(u"f(a, (b), c)", 320, 160, EOPT_BRACKETMATCH);
    data.m_strToken = &token;
    edit.SetFocus();
    struct Case {
        int caret;
        POINT open;
        POINT close;
    };
    const Case kCases[] = {
        {3, {1, 0}, {11, 0}},   // inside the outer pair
        {6, {5, 0}, {7, 0}},    // inside the inner pair
        {5, {1, 0}, {11, 0}},   // on the inner opening bracket: the outer pair
        {11, {1, 0}, {11, 0}},  // on the closing bracket
        {0, {-1, -1}, {-1, -1}} // outside
    };
    for (const Case& c : kCases) {
        edit.MoveCaretTo(0, c.caret, FALSE);
        EXPECT_EQ(data.m_disp.m_encloseOpen, c.open) << c.caret;
        EXPECT_EQ(data.m_disp.m_encloseClose, c.close) << c.caret;
    }
    data.m_strToken = &g_default_str_token;
}

TEST_F(EditCtrlTest, RedrawRequestsCoverTheLinesRows)
{
    Make(Lines(50), 320, 160);
    parent.ShowWindow(SW_SHOW);
    edit.ScrollBy(0, 10, FALSE);
    auto pending = [&]() {
        CRect rect;
        edit.GetUpdateRect(&rect);
        return rect;
    };
    edit.UpdateWindow();
    ASSERT_TRUE(pending().IsRectEmpty());

    edit.RedrawLine(12); // the third visible row
    EXPECT_EQ(pending(), CRect(0, 1 + 2 * kRowH, 320, 1 + 3 * kRowH));
    edit.UpdateWindow();
    edit.RedrawLine(5);  // above the view
    edit.RedrawLine(60); // past the text
    edit.RedrawMarginRow(3);
    edit.RedrawRulerCell(0); // left of the text
    EXPECT_TRUE(pending().IsRectEmpty());
    edit.RedrawMarginRow(11);
    EXPECT_EQ(pending(), CRect(0, 1 + kRowH, edit.m_textLeft, 1 + 2 * kRowH));
}

TEST_F(EditCtrlTest, DestroyedControlLeavesNoViewBehind)
{
    Make(u"abc");
    {
        TestEditCtrl second;
        second.m_pData = &data;
        ASSERT_TRUE(second.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 50, 50), &parent, 2));
        EXPECT_EQ(data.m_disp.m_views[1], second.GetSafeHwnd());
        data.m_listener = &second.m_listener;
    }
    EXPECT_EQ(data.m_disp.m_views[1], nullptr);
    EXPECT_EQ(data.m_listener, nullptr);
    data.InsertText(u"x"); // tells no listener
    edit.RedrawAllViews(); // no message to a window that is gone
}
