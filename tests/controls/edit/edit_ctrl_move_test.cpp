/*
 * Checks caret movement, wrapping, scrolling and hit-testing by calling the control's methods
 * directly instead of sending keys. With 8-pixel characters, 16-pixel rows and a text area
 * starting at pixel 1, every expected position can be worked out by hand. Two coordinate systems
 * meet here: text positions, made of a line and a UTF-16 offset, and display positions, where one
 * line may fill several rows. An offset where a line wraps belongs to two display positions, the
 * end of one row and the start of the next, and several tests pin down which one is used.
 */
#include "edit_ctrl_fixture.h"

#include "text/edit_line.h"

#include <climits>
#include <string>

TEST_F(EditCtrlTest, HomeAlternatesBetweenFirstNonBlankAndColumnZero)
{
    Make(u"   abc");
    edit.SetFocus();
    data.SetCaretPos(0, 5);
    // The first non-blank is at column 3, so from column 5 the calls go to 3, then 0, then back to
    // 3.
    const int kColumns[] = {3, 0, 3, 0};
    for (int column : kColumns) {
        edit.MoveToLineStart(FALSE, FALSE);
        EXPECT_EQ(Caret().x, column);
    }
    data.SetCaretPos(0, 5);
    // The second argument skips the stop at the first non-blank.
    edit.MoveToLineStart(FALSE, TRUE);
    EXPECT_EQ(Caret().x, 0);
}

TEST_F(EditCtrlTest, LeftAndRightCollapseASelectionUnlessExtending)
{
    Make(u"abcdefgh");
    edit.SetFocus();
    edit.SetSelection(2, 0, 6, 0, FALSE);
    // Extending moves the caret end of the selection, which SetSelection left at column 6, and
    // keeps the anchor at 2.
    edit.MoveCharLeft(TRUE);
    EXPECT_EQ(Caret(), (POINT{5, 0}));
    EXPECT_EQ(SelStart(), (POINT{2, 0}));
    EXPECT_EQ(SelEnd(), (POINT{5, 0}));

    // Without extending, the caret goes to the selection's start and not one character left of
    // itself, which would be 4. Moving right goes to the end, 6, in the same way.
    edit.MoveCharLeft(FALSE);
    EXPECT_EQ(Caret(), (POINT{2, 0}));
    EXPECT_FALSE(edit.HasSelection());

    edit.SetSelection(2, 0, 6, 0, FALSE);
    edit.MoveCharRight(FALSE);
    EXPECT_EQ(Caret(), (POINT{6, 0}));
    EXPECT_FALSE(edit.HasSelection());
    edit.MoveCharRight(FALSE);
    EXPECT_EQ(Caret(), (POINT{7, 0}));
}

TEST_F(EditCtrlTest, CharacterMovesTakeSurrogatePairsWholeAndCrossLineEnds)
{
    Make(u"a\U0001F600b\ncd");
    edit.SetFocus();
    // The emoji takes offsets 1 and 2, so a step right from 1 lands on 3; stopping at 2 would
    // split the pair. After "b" the row ends at 4, and the next step goes to the following line.
    data.SetCaretPos(0, 1);
    edit.MoveCharRight(FALSE);
    EXPECT_EQ(Caret(), (POINT{3, 0}));
    edit.MoveCharRight(FALSE);
    edit.MoveCharRight(FALSE);
    EXPECT_EQ(Caret(), (POINT{0, 1}));
    edit.MoveCharLeft(FALSE);
    edit.MoveCharLeft(FALSE);
    edit.MoveCharLeft(FALSE);
    EXPECT_EQ(Caret(), (POINT{1, 0}));
}

TEST_F(EditCtrlTest, WordAndTextMoves)
{
    Make(u"alpha  beta\ngamma");
    edit.SetFocus();
    data.SetCaretPos(0, 0);
    // The move skips both blanks and stops at the start of "beta", column 7.
    edit.MoveWordRight(FALSE);
    EXPECT_EQ(Caret(), (POINT{7, 0}));
    edit.MoveWordLeft(TRUE);
    EXPECT_EQ(Caret(), (POINT{0, 0}));
    EXPECT_EQ(SelEnd(), (POINT{7, 0}));
    edit.MoveToTextEnd(FALSE);
    EXPECT_EQ(Caret(), (POINT{5, 1}));
    EXPECT_FALSE(edit.HasSelection());
    edit.MoveToTextStart(TRUE);
    EXPECT_EQ(Caret(), (POINT{0, 0}));
    EXPECT_EQ(SelEnd(), (POINT{5, 1}));
    edit.MoveToLineEnd(FALSE);
    EXPECT_EQ(Caret(), (POINT{11, 0}));
}

TEST_F(EditCtrlTest, WrapModesSetColumnsAndWidth)
{
    Make(u"abc", 320, 160);
    CEditDispData& disp = data.m_disp;
    struct Case {
        int mode;
        int columns;
        int width; // client width for mode 1
        int wrapCols;
        int wrapWidth;
    };
    const Case kCases[] = {
        {2, 0, 320, 80, 400},                             // no column count given
        {2, 30, 320, 30, 30 * kCharW},                    // fixed columns
        {1, 0, 321, (321 - 1) / kCharW - 1, 39 * kCharW}, // window width
        {1, 0, 100, 20, 20 * kCharW},                     // never below 20 columns
        {0, 0, 320, kNoWrap, kNoWrap},                    // no wrapping
    };
    for (const Case& c : kCases) {
        // The window is resized before the mode is set because mode 1 takes its width from the
        // client area. A width of 321 gives 320 / 8 - 1 = 39 columns; 100 would give 11 and is
        // raised to 20.
        edit.MoveWindow(0, 0, c.width, 160);
        edit.SetWrapMode(c.mode, c.columns, TRUE);
        EXPECT_EQ(disp.m_wrapMode, c.mode);
        EXPECT_EQ(disp.m_wrapCols, c.wrapCols) << c.mode << " " << c.width;
        EXPECT_EQ(disp.m_wrapWidth, c.wrapWidth) << c.mode << " " << c.width;
    }
    edit.SetWrapMode(2, 30, FALSE);
    EXPECT_EQ(edit.m_textRect.left, 1);
    EXPECT_EQ(edit.m_textRect.top, 1);
    // With fixed columns the text area ends at the wrap width, 1 + 240 pixels, and not at the
    // window's edge.
    EXPECT_EQ(edit.m_textRect.right, 1 + 30 * kCharW);
}

TEST_F(EditCtrlTest, WrappedLinesMapBetweenTextAndDisplayPositions)
{
    Make(u"0123456789abcdefghijKLMNO\nxy");
    edit.SetWrapMode(2, 10, TRUE);
    CEditLine* line = data.GetLine(0);
    ASSERT_EQ(edit.DispRowCount(line), 3);
    EXPECT_EQ(line->m_wrapOffsets[1], 10);
    EXPECT_EQ(line->m_wrapOffsets[2], 20);
    EXPECT_EQ(edit.FirstDispRow(1), 3);
    EXPECT_EQ(data.m_disp.m_rowCount, 4);

    struct Case {
        int column;
        BOOL atRowEnd;
        POINT disp;
    };
    // Columns 10 and 20 are both the end of one display row and the start of the next. The flag
    // chooses: 10 is (0, 1) without it and (10, 0) with it.
    const Case kCases[] = {
        {0, FALSE, {0, 0}},  {9, FALSE, {9, 0}},  {10, FALSE, {0, 1}},
        {10, TRUE, {10, 0}}, {25, FALSE, {5, 2}}, {20, TRUE, {10, 1}},
    };
    for (const Case& c : kCases) {
        POINT out;
        edit.TextPosToDispPos(c.column, 0, &out, c.atRowEnd);
        EXPECT_EQ(out, c.disp) << c.column << " " << c.atRowEnd;
    }

    POINT client;
    edit.DispPosToClient(&client, 3, 1);
    EXPECT_EQ(client, (POINT{1 + 3 * kCharW, 1 + kRowH}));

    // A click on the second display row lands in that row's text.
    POINT hit;
    // The point is in cell 4 of display row 1, so the offset is 10 + 4 = 14. HitTest returns the
    // column as well as storing the position.
    EXPECT_EQ(edit.HitTest(&hit, FALSE, 1 + 4 * kCharW + 1, 1 + kRowH + 3), 14);
    EXPECT_EQ(hit, (POINT{14, 0}));
    // Right of a row that continues: no further than the row's end.
    edit.HitTest(&hit, FALSE, 300, 1 + 3);
    EXPECT_EQ(hit, (POINT{10, 0}));
}

TEST_F(EditCtrlTest, EndOnAWrappedRowShowsTheCaretAtThatRowsEnd)
{
    Make(u"0123456789abcdefghijKLMNO");
    edit.SetFocus();
    edit.SetWrapMode(2, 10, TRUE);
    edit.MoveCaretTo(0, 3, FALSE);
    edit.MoveToRowEnd(FALSE);
    // Offset 10 would also be column 0 of the next display row; the caret has to stay on row 0, or
    // End would seem to jump down a row.
    EXPECT_EQ(Caret(), (POINT{10, 0}));
    EXPECT_EQ(data.m_disp.m_caretDispRow, 0);
    EXPECT_EQ(data.m_disp.m_caretDispCol, 10);
    // Start works from the display row on which the caret is shown. Judged by offset 10 alone, it
    // would stay at the start of row 1.
    edit.MoveToRowStart(FALSE);
    EXPECT_EQ(Caret(), (POINT{0, 0}));

    edit.MoveCaretTo(0, 13, FALSE);
    edit.MoveToRowStart(FALSE);
    EXPECT_EQ(Caret(), (POINT{10, 0}));
    EXPECT_EQ(data.m_disp.m_caretDispRow, 1);
    edit.MoveToRowEnd(FALSE);
    EXPECT_EQ(Caret(), (POINT{20, 0}));
    EXPECT_EQ(data.m_disp.m_caretDispRow, 1);
    // The last row ends with the line.
    edit.MoveCaretTo(0, 21, FALSE);
    edit.MoveToRowEnd(FALSE);
    EXPECT_EQ(Caret(), (POINT{25, 0}));
}

TEST_F(EditCtrlTest, HitTestClampsRowsIntoTheText)
{
    Make(Lines(50), 320, 160);
    edit.ScrollBy(0, 5, FALSE);
    ASSERT_EQ(TopRow(), 5);
    struct Case {
        BOOL allowAbove;
        int y;
        int line;
    };
    const Case kCases[] = {
        {FALSE, 100000, 49},   // far below: the last line
        {FALSE, -40, 5},       // above the text area: the top visible row
        {TRUE, -40, 2},        // ... or the rows above it when asked
        {TRUE, -100000, 0},    // clamped at the first row
        {FALSE, 1 + kRowH, 6}, // the second visible row
    };
    for (const Case& c : kCases) {
        POINT hit;
        edit.HitTest(&hit, c.allowAbove, 1, c.y);
        EXPECT_EQ(hit.y, c.line) << c.y << " " << c.allowAbove;
    }
    POINT hit;
    // A character counts once the point reaches its middle.
    edit.HitTest(&hit, FALSE, 1 + kCharW + kCharW / 2 - 1, 1);
    EXPECT_EQ(hit.x, 1);
    edit.HitTest(&hit, FALSE, 1 + kCharW + kCharW / 2, 1);
    EXPECT_EQ(hit.x, 2);

    EXPECT_EQ(edit.GetTopLine(), 5);
    EXPECT_EQ(edit.GetBottomLine(), 5 + edit.m_visibleRows - 1);
    EXPECT_EQ(edit.GetLineTopY(7), 1 + 2 * kRowH);
    // The lines run from 0 to 49, so 50 does not exist and gives 0.
    EXPECT_EQ(edit.GetLineTopY(50), 0);
    // Scrolling further than the text goes is held back, so the last line is the bottom one.
    edit.ScrollBy(0, 100, FALSE);
    EXPECT_EQ(edit.GetBottomLine(), 49);
}

TEST_F(EditCtrlTest, BookmarkJumpsFindTheNextMarkedLine)
{
    Make(Lines(10));
    edit.SetFocus();
    data.GetLine(6)->m_flags |= LINE_BOOKMARK;
    data.SetCaretPos(2, 3);
    EXPECT_TRUE(edit.JumpToBookmark(3, 10, 1, FALSE));
    EXPECT_EQ(Caret(), (POINT{0, 6}));
    EXPECT_FALSE(edit.JumpToBookmark(5, -1, -1, FALSE));
    EXPECT_TRUE(edit.JumpToBookmark(9, -1, -1, TRUE));
    // With a step of 0 the search would never reach its end, so it has to be turned down at the
    // start.
    EXPECT_FALSE(edit.JumpToBookmark(0, 10, 0, FALSE)); // a zero step finds nothing
    EXPECT_FALSE(edit.JumpToBookmark(7, 10, 1, FALSE));
}

TEST_F(EditCtrlTest, ResizingRewrapsAtTheWindowWidth)
{
    Make(std::u16string(100, u'x'), 321, 160);
    edit.SetWrapMode(1, 0, TRUE);
    EXPECT_EQ(data.m_disp.m_wrapCols, 39);
    // 39 columns split 100 characters into 39, 39 and 22.
    EXPECT_EQ(edit.DispRowCount(0), 3);
    edit.MoveWindow(0, 0, 441, 100);
    // (441 - 1) / 8 - 1 = 54 columns, which leaves two rows of 54 and 46.
    EXPECT_EQ(data.m_disp.m_wrapCols, 54);
    EXPECT_EQ(edit.DispRowCount(0), 2);
    // 99 / 16 is 6, and one more row is counted for the part that shows at the bottom.
    EXPECT_EQ(edit.m_visibleRows, (100 - 1) / kRowH + 1);
    EXPECT_EQ(edit.m_textRect.right, 441);
}

// Unwrapped, the row table keeps no rows; the wrap counts rows remember from an earlier wrapping
// must not come back when wrapping is switched on again after edits moved and shortened rows.
TEST_F(EditCtrlTest, WrapSwitchedOffAndOnAfterEditsLaysOutTheRowsAsTheyAreNow)
{
    Make(std::u16string(25, u'a') + u"\nb\n" + std::u16string(15, u'c'));
    edit.SetWrapMode(2, 10, TRUE);
    // 25, 1 and 15 characters at 10 columns take 3, 1 and 2 rows.
    ASSERT_EQ(data.m_disp.m_rowCount, 3 + 1 + 2);
    edit.SetWrapMode(0, 0, TRUE);
    // Without wrapping a display row is its line, so the table needs no entries, while the lines
    // may still hold their old counts.
    EXPECT_TRUE(data.m_disp.m_rowTable.IsIdentity());
    EXPECT_EQ(data.m_disp.m_rowCount, 3);
    EXPECT_EQ(edit.DispRowCount(0), 1);
    EXPECT_EQ(edit.FirstDispRow(2), 2);

    // The long first row becomes short, and a row goes in before the other long one.
    edit.SetSelection(5, 0, 25, 0, FALSE);
    edit.DeleteSelection();
    data.SetCaretPos(2, 0);
    edit.PasteString(u"12345678901\n", FALSE);
    ASSERT_EQ(data.GetLineCount(), 4);
    edit.SetWrapMode(2, 10, TRUE);
    struct Expected {
        int first;
        int count;
    };
    const Expected kRows[] = {{0, 1}, {1, 1}, {2, 2}, {4, 2}};
    for (int line = 0; line < 4; ++line) {
        EXPECT_EQ(edit.FirstDispRow(line), kRows[line].first) << line;
        EXPECT_EQ(edit.DispRowCount(line), kRows[line].count) << line;
    }
    EXPECT_EQ(data.m_disp.m_rowCount, 6);
    EXPECT_EQ(data.m_disp.m_rowTable.Get(5), 3);
}

TEST_F(EditCtrlTest, NarrowFixedWrapStillAdvancesOverWideCharacters)
{
    Make(u"あいう");
    edit.SetWrapMode(2, 1, TRUE); // 8 pixels: not even one wide character fits
    // Each row has to take at least one character even when it is wider than the row, or the
    // layout would never get past it; three characters make three rows.
    EXPECT_EQ(edit.DispRowCount(0), 3);
    EXPECT_EQ(data.m_disp.m_rowCount, 3);
}

TEST_F(EditCtrlTest, DownOntoAWrapOffsetStaysOnTheTargetRow)
{
    Make(u"0123456789\n0123456789ABCDEFGHIJ");
    edit.SetFocus();
    edit.SetWrapMode(2, 10, TRUE);
    edit.MoveCaretTo(0, 10, FALSE);
    edit.MoveCaretRows(1, FALSE, FALSE);
    EXPECT_EQ(Caret(), (POINT{10, 1}));
    EXPECT_EQ(data.m_disp.m_caretDispRow, 1);
    EXPECT_EQ(data.m_disp.m_caretDispCol, 10);
    edit.MoveCaretRows(1, FALSE, FALSE);
    EXPECT_EQ(Caret(), (POINT{20, 1}));
    EXPECT_EQ(data.m_disp.m_caretDispRow, 2);
    // Two rows up leads from display row 2 to row 0 and keeps the wanted column 10.
    edit.MoveCaretRows(-2, FALSE, FALSE);
    EXPECT_EQ(Caret(), (POINT{10, 0}));
}
