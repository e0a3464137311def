/*
 * Checks the editing commands that sit above plain insertion: typing, Tab, Backspace and Delete,
 * then sorting, swapping and converting whole rows or ranges. The main concern is how these group
 * into undo steps, so tests use the result of Undo as evidence: 0 means a step was undone and 1
 * means none was left. Tests that expect several steps, or the absence of one, call
 * SetUndoUnlimited first. LoadText itself leaves no step behind.
 */
#include "text/edit_data.h"

#include "support/edit_text.h"
#include "support/fixed_width_measurer.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

constexpr char16_t kSurrogatePair[] = u"\U0001F600";

// Counts by undoing, so the text is left in its oldest recorded state afterwards.
int CountUndoSteps(CEditData& d)
{
    int steps = 0;
    while (d.Undo() == 0)
        ++steps;
    return steps;
}

} // namespace

TEST(EditDataTyping, TypingGroupsWordsAndUndoesThemStepByStep)
{
    CEditData d;
    d.SetUndoUnlimited();
    TypeAll(d, u"ab cd");
    EXPECT_EQ(AllText(d), u"ab cd");
    // The first Undo takes "cd" alone. The rest, "ab ", needs two more, so the blank does not
    // simply extend the word before it.
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"ab ");
    EXPECT_EQ(CountUndoSteps(d), 2);
    EXPECT_EQ(AllText(d), u"");
    EXPECT_EQ(d.IsModified(), 0);
}

TEST(EditDataTyping, TypingPastTheMaximumLengthLeavesNoStep)
{
    CEditData d;
    d.SetUndoUnlimited();
    TypeAll(d, u"ab");
    d.m_maxLength = 2;
    d.SetCaretPos(0, 2);
    // The text is already at its limit, so the blank is refused. The next Undo has to remove "ab";
    // an empty step left by the refused key would make it return 0 with the text unchanged.
    EXPECT_EQ(d.TypeChar(u' '), 1);
    EXPECT_EQ(AllText(d), u"ab");
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"");
}

TEST(EditDataTyping, TabAsSpacesPadsToTheNextStop)
{
    struct Case {
        int column;
        int spaces;
    };
    // Stops lie every 4 columns, so column 3 needs 1 space and column 5 needs 3. On a stop, as at
    // column 4, Tab goes on to the next one and adds a full 4.
    const Case kCases[] = {{0, 4}, {3, 1}, {4, 4}, {5, 3}};
    FixedWidthMeasurer dc(8);
    for (const Case& c : kCases) {
        CEditData d;
        d.m_disp.m_widthCache.Reset(&dc);
        d.m_tabAsSpaces = 1;
        LoadText(d, std::u16string(static_cast<std::size_t>(c.column), u'a'));
        d.SetCaretPos(0, c.column);
        EXPECT_EQ(d.InputTab(&dc), 0);
        EXPECT_EQ(d.GetLineLength(0), c.column + c.spaces) << c.column;
    }
}

TEST(EditDataTyping, TabKeyTypesATabWhenSpacesAreOff)
{
    FixedWidthMeasurer dc(8);
    CEditData d;
    d.m_disp.m_widthCache.Reset(&dc);
    d.InputTab(&dc);
    EXPECT_EQ(AllText(d), u"\t");
}

TEST(EditDataTyping, PadToPixelFillsShortRowsAndRoundsHalfASpace)
{
    FixedWidthMeasurer dc(8);
    struct Case {
        int x;
        int spaces;
    };
    // A space is 8 wide and only whole spaces are added: 27 gives 3 with 3 pixels left over, and
    // 13 gives 1 with 5 left over.
    const Case kCases[] = {{24, 3}, {27, 3}, {4, 0}, {5, 0}, {13, 1}, {0, 0}};
    for (const Case& c : kCases) {
        CEditData d;
        d.m_disp.m_widthCache.Reset(&dc);
        d.PadToPixel(c.x, &dc);
        EXPECT_EQ(d.GetLineLength(0), c.spaces) << c.x;
    }
}

TEST(EditDataTyping, BackspaceTakesPairsWholeAndGroupsRuns)
{
    CEditData d;
    d.SetUndoUnlimited();
    LoadText(d, u"xyz"s + kSurrogatePair);
    d.MoveCaretToEnd();
    // Removes both units of the pair. This and the three calls below form one run, so a single
    // Undo brings everything back with the caret at column 5, and a second finds nothing.
    EXPECT_EQ(d.Backspace(), 0);
    EXPECT_EQ(AllText(d), u"xyz");
    d.Backspace();
    d.Backspace();
    d.Backspace();
    EXPECT_EQ(AllText(d), u"");
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"xyz"s + kSurrogatePair);
    EXPECT_EQ(d.m_caret.x, 5);
    EXPECT_EQ(d.Undo(), 1);
}

TEST(EditDataTyping, BackspaceAtTheStartRecordsNothing)
{
    CEditData d;
    d.SetUndoUnlimited();
    TypeAll(d, u"a");
    d.SetCaretPos(0, 0);
    // There is nothing before the caret, which is still a success. The following Undo must reach
    // the typed a, so no empty step may be recorded.
    EXPECT_EQ(d.Backspace(), 0);
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"");
}

TEST(EditDataTyping, DeleteJoinsRowsRemovesPairsAndUndoesInOneStep)
{
    CEditData d;
    d.SetUndoUnlimited();
    LoadText(d, u"ab\n"s + kSurrogatePair + u"c");
    d.SetCaretPos(0, 2);
    // Takes the row end and joins the rows. The calls after it remove the pair and then c, and all
    // three belong to one step, which puts the caret back at {2, 0}.
    EXPECT_EQ(d.DeleteChar(), 0);
    EXPECT_EQ(AllText(d), u"ab"s + kSurrogatePair + u"c");
    d.DeleteChar();
    EXPECT_EQ(AllText(d), u"abc");
    d.DeleteChar();
    EXPECT_EQ(AllText(d), u"ab");
    EXPECT_EQ(d.DeleteChar(), 0); // at the end: nothing
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"ab\n"s + kSurrogatePair + u"c");
    EXPECT_EQ(d.m_caret.x, 2);
    EXPECT_EQ(d.m_caret.y, 0);
    EXPECT_EQ(d.Undo(), 1);
}

TEST(EditDataLines, SortOrdersByUnitsAndUndoesInOneStep)
{
    struct Case {
        bool descending;
        std::u16string text;
        std::u16string sorted;
    };
    // Rows are compared by code unit, not by language rules: B is 0x42, a is 0x61 and the
    // full-width letter is 0xFF41, so capitals precede small letters. A row that is the beginning
    // of another comes first, as a before ab.
    const Case kCases[] = {
        {false, u"b\na\nc", u"a\nb\nc"},
        {true, u"b\na\nc", u"c\nb\na"},
        {false, u"ab\na\n\xFF41\nB", u"B\na\nab\n\xFF41"},
        {false, u"x\nx\nx\na", u"a\nx\nx\nx"},
    };
    for (const Case& c : kCases) {
        CEditData d;
        LoadText(d, c.text);
        int last = d.GetLineCount() - 1;
        EXPECT_EQ(c.descending ? d.SortLinesDesc(0, last) : d.SortLinesAsc(0, last), 0);
        EXPECT_EQ(AllText(d), c.sorted) << to_utf8(c.text);
        EXPECT_EQ(d.IsModified(), 1);
        EXPECT_EQ(d.Undo(), 0);
        EXPECT_EQ(AllText(d), c.text);
        EXPECT_EQ(d.IsModified(), 0);
        EXPECT_EQ(d.Redo(), 0);
        EXPECT_EQ(AllText(d), c.sorted);
    }
}

TEST(EditDataLines, SortKeepsEqualRowsInOrderAndTouchesOnlyTheRange)
{
    CEditData d;
    LoadText(d, u"z\nb\na\nb\na\nz");
    // Equal rows are distinct records: check they keep their order by their identity.
    CEditLine* firstB = d.GetLine(1);
    CEditLine* secondB = d.GetLine(3);
    // Both bounds are included, so rows 1 to 4 move and the two z rows stay. Sorting moves the row
    // records themselves, which is why the pointers taken before it can be compared after it.
    d.SortLinesAsc(1, 4);
    EXPECT_EQ(AllText(d), u"z\na\na\nb\nb\nz");
    EXPECT_EQ(d.GetLine(3), firstB);
    EXPECT_EQ(d.GetLine(4), secondB);
}

TEST(EditDataLines, SortOfSortedRowsRecordsNothing)
{
    CEditData d;
    d.SetUndoUnlimited();
    LoadText(d, u"a\nb");
    // The rows are already in order, so the text must not count as modified and no step may
    // appear.
    EXPECT_EQ(d.SortLinesAsc(0, 1), 0);
    EXPECT_EQ(d.IsModified(), 0);
    EXPECT_EQ(d.Undo(), 1);
}

TEST(EditDataLines, SwapLinesIsUndoable)
{
    CEditData d;
    LoadText(d, u"a\nb\nc");
    EXPECT_EQ(d.SwapLines(0, 2, 1), 0);
    EXPECT_EQ(AllText(d), u"c\nb\na");
    d.Undo();
    EXPECT_EQ(AllText(d), u"a\nb\nc");
}

TEST(EditDataLines, TabAndSpaceConversions)
{
    struct Case {
        int kind; // 0 all tabs, 1 leading tabs, 2 leading spaces
        std::u16string text;
        std::u16string after;
    };
    // Stops are 4 columns apart. For all tabs, the full-width letter counts as one column, so the
    // tab behind it becomes 3 spaces. The leading conversions leave the tab between x and y alone.
    // Ten leading spaces become two tabs with 2 spaces over, and 3 spaces do not reach a stop and
    // stay.
    const Case kCases[] = {
        {0, u"a\tb\n\tc\td", u"a   b\n    c   d"},
        {0, u"\xFF41\tb", u"\xFF41   b"},
        {1, u"\t\tx\ty\n\tz", u"        x\ty\n    z"},
        {2, u"          x\n   y", u"\t\t  x\n   y"},
        {2, u"    \tx", u"\t\tx"},
    };
    for (const Case& c : kCases) {
        CEditData d;
        d.SetUndoUnlimited();
        LoadText(d, c.text);
        // Column 0 of the last row is enough to include that row: the tab before z is converted as
        // well.
        POINT end = {0, d.GetLineCount() - 1};
        int result = c.kind == 0   ? d.TabsToSpaces()
                     : c.kind == 1 ? d.LeadingTabsToSpaces({0, 0}, end)
                                   : d.LeadingSpacesToTabs({0, 0}, end);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(AllText(d), c.after) << to_utf8(c.text);
        if (c.kind != 0) {
            EXPECT_EQ(d.Undo(), 0);
            EXPECT_EQ(AllText(d), c.text);
        }
    }
}

TEST(EditDataLines, LeadingTabsToSpacesHasNoCap)
{
    CEditData d;
    LoadText(d, std::u16string(300, u'\t') + u"x");
    d.LeadingTabsToSpaces({0, 0}, {0, 0});
    // Each of the 300 tabs starts on a stop and becomes 4 spaces, 1200 in all.
    EXPECT_EQ(AllText(d), std::u16string(1200, u' ') + u"x");
}

TEST(EditDataLines, ConvertRangeWidthFollowsTheEndAndSkipsUnchangedText)
{
    CEditData d;
    d.SetUndoUnlimited();
    LoadText(d, u"xab\ncd1y");
    POINT end = {3, 1};
    // The end is passed by address because the conversion may change the length of the last row
    // and then updates it. Here every character keeps its length, so it stays at 3, and x and y
    // outside the range are untouched.
    EXPECT_EQ(d.ConvertRangeWidth({1, 0}, &end, 1, 1, 1), 0);
    EXPECT_EQ(AllText(d), u"x\xFF41\xFF42\n\xFF43\xFF44\xFF11y");
    EXPECT_EQ(end.x, 3);
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"xab\ncd1y");

    // Half width splits a voiced kana in two, so the end moves right.
    LoadText(d, u"\x30AC\x30AB!");
    end = {2, 0};
    // The caret sits at the end of the range to show that it moves along: the voiced kana becomes
    // two units and the plain one stays one, so both go from 2 to 3.
    d.SetCaretPos(0, 2);
    d.ConvertRangeWidth({0, 0}, &end, 1, 1, 0);
    EXPECT_EQ(AllText(d), u"\xFF76\xFF9E\xFF76!");
    EXPECT_EQ(end.x, 3);
    EXPECT_EQ(d.m_caret.x, 3);

    LoadText(d, u"abc");
    end = {3, 0};
    // The letters are already half width, so nothing is replaced, modified or recorded.
    d.ConvertRangeWidth({0, 0}, &end, 1, 1, 0);
    EXPECT_EQ(d.IsModified(), 0);
    EXPECT_EQ(d.Undo(), 1);
}
