/*
 * Drives CEditData through single edits and checks the text, the caret, the undo history and what
 * happens when memory runs out. A typical test fills a fresh text, often with LoadText, makes an
 * edit, compares the whole content through AllText, then undoes the edit and compares again.
 * AllText joins the rows with \n whatever the line end mode is. Columns count UTF-16 units; a
 * POINT holds the column and then the row, while SetCaretPos takes the row first. An insertion
 * returns 1 when it did not go in whole, and Undo returns 0 when it undid a step.
 */
#include "text/edit_data.h"

#include "platform/base/message_box.h"
#include "support/alloc_failer.h"
#include "support/edit_text.h"
#include "support/fixed_width_measurer.h"
#include "support/modal_recorder.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace std::string_literals;

namespace {

constexpr char16_t kPair[] = u"\U0001F600"; // one character, two units

// Takes the column before the row, the opposite order to SetCaretPos. Both are plain ints, so
// swapped arguments compile without complaint.
void ExpectCaret(const CEditData& d, int col, int row)
{
    EXPECT_EQ(d.m_caret.x, col);
    EXPECT_EQ(d.m_caret.y, row);
}

} // namespace

TEST(EditData, NewTextIsOneEmptyUnmodifiedRow)
{
    CEditData d;
    EXPECT_EQ(d.GetLineCount(), 1);
    EXPECT_EQ(d.IsEmpty(), 1);
    EXPECT_EQ(d.IsModified(), 0);
    ExpectCaret(d, 0, 0);
    // An index with no row behind it, such as -1, 5 or 99, is answered as an empty, blank,
    // unmodified row.
    EXPECT_EQ(d.IsLineModified(5), 0);
    EXPECT_EQ(std::u16string(d.GetLineText(-1)), u"");
    EXPECT_EQ(d.GetLineLength(99), 0);
    EXPECT_EQ(d.IsBlankLine(99), 1);
}

TEST(EditData, InsertTextSplitsRowsAndHonoursTheMaximumLength)
{
    struct Case {
        int max_length;
        int line_end;
        std::u16string text;
        int result;
        std::u16string after;
        int col;
        int row;
    };
    // A limit of -1 means none. A line break costs the length of the text's own line end, not of
    // the one in the input: with CRLF and a limit of 3, "a\nb" spends 1 + 2 on the first row and
    // has no room left for b. What fits before the limit stays, and the result is 1. A pair goes
    // in whole or not at all, so after "a" it needs a limit of 3, and with 2 it is dropped.
    const Case kCases[] = {
        {-1, LINE_END_CRLF, u"a\r\nb", 0, u"a\nb", 1, 1},
        {5, LINE_END_CRLF, u"a\r\nb", 0, u"a\nb", 1, 1},
        {2, LINE_END_CRLF, u"a\r\nb", 1, u"a", 1, 0},
        {-1, LINE_END_CRLF, u"a\rb\nc\r\n", 0, u"a\nb\nc\n", 0, 3},
        {3, LINE_END_LF, u"a\nb", 0, u"a\nb", 1, 1},
        {2, LINE_END_LF, u"a\n", 0, u"a\n", 0, 1},
        {2, LINE_END_LF, u"a\nb", 1, u"a\n", 0, 1},
        {3, LINE_END_CRLF, u"a\nb", 1, u"a\n", 0, 1},
        {2, LINE_END_CRLF, u"a"s + kPair, 1, u"a", 1, 0},
        {3, LINE_END_CRLF, u"a"s + kPair, 0, u"a"s + kPair, 3, 0},
    };
    for (const auto& c : kCases) {
        CEditData d;
        d.SetLineEnd(c.line_end);
        d.m_maxLength = c.max_length;
        EXPECT_EQ(d.InsertText(c.text), c.result) << to_utf8(c.text);
        EXPECT_EQ(AllText(d), c.after) << to_utf8(c.text);
        ExpectCaret(d, c.col, c.row);
        // An insertion cut off by the limit is still a step, and undoing it removes the part that
        // went in.
        d.Undo();
        EXPECT_EQ(AllText(d), u"") << to_utf8(c.text);
    }
}

TEST(EditData, SetLineEndFallsBackToCrLf)
{
    CEditData d;
    d.SetLineEnd(LINE_END_LF);
    EXPECT_EQ(d.m_lineEndLen, 1);
    EXPECT_EQ(std::u16string(d.m_lineEndChars), u"\n");
    // 5 is not a mode, so the mode, the length and the characters must all go to CRLF together. LF
    // is set first to show that the fallback replaces an earlier choice and does not merely keep
    // the initial state.
    d.SetLineEnd(5);
    EXPECT_EQ(d.m_lineEndMode, LINE_END_CRLF);
    EXPECT_EQ(d.m_lineEndLen, 2);
    EXPECT_EQ(std::u16string(d.m_lineEndChars), u"\r\n");
}

TEST(EditData, TypedLineBreakCountsAsTheTextsLineEnd)
{
    struct Case {
        int line_end;
        int result;
        std::u16string after;
    };
    // With a limit of 2 and one unit already used, LF brings the total to 2 and fits, while CRLF
    // would bring it to 3 and is refused, leaving the row unsplit.
    const Case kCases[] = {{LINE_END_LF, 0, u"a\n"}, {LINE_END_CRLF, 1, u"a"}};
    for (const auto& c : kCases) {
        CEditData d;
        d.SetLineEnd(c.line_end);
        d.m_maxLength = 2;
        d.InsertText(u"a");
        EXPECT_EQ(d.InsertChar(u'\r'), c.result) << c.line_end;
        EXPECT_EQ(AllText(d), c.after) << c.line_end;
    }
}

TEST(EditData, SecondHalfOfAPairPastTheMaximumTakesTheFirstHalfAway)
{
    CEditData d;
    d.m_maxLength = 3;
    d.InsertText(u"ab");
    // InsertChar is called directly here, so the test opens the step by hand and has to close it
    // with EndUndoRecording before it calls Undo.
    d.GetUndoList()->NewRecord(UNDO_INSERT, 0);
    // The first half is the third unit and just fits, so it is accepted. The second half would be
    // the fourth; refusing it alone would leave half a character in the text, so its partner goes
    // too.
    EXPECT_EQ(d.InsertChar(kPair[0]), 0);
    EXPECT_EQ(d.InsertChar(kPair[1]), 1);
    EXPECT_EQ(AllText(d), u"ab");
    ExpectCaret(d, 2, 0);
    d.EndUndoRecording();
    EXPECT_EQ(d.Undo(), 0); // the typed step held nothing that stayed
    EXPECT_EQ(AllText(d), u"ab");
}

TEST(EditData, NulInsideARowIsText)
{
    CEditData d;
    // The s suffix keeps the length of the literal. Built from a bare pointer, the string would
    // end at the first NUL. The rows are then a, NUL, b (3 units) and a single NUL (1 unit).
    std::u16string text = u"a\0b\r\n\0"s;
    ASSERT_EQ(d.InsertText(text), 0);
    EXPECT_EQ(d.GetLineCount(), 2);
    EXPECT_EQ(d.GetLineLength(0), 3);
    EXPECT_EQ(d.GetLineLength(1), 1);
    EXPECT_EQ(AllText(d), u"a\0b\n\0"s);
    EXPECT_EQ(d.GetCharAt(0, 2), u'b');
    d.Undo();
    EXPECT_EQ(AllText(d), u"");
    d.Redo();
    EXPECT_EQ(AllText(d), u"a\0b\n\0"s);
    d.DeleteRange({1, 0}, {2, 0}, 0, 1);
    EXPECT_EQ(AllText(d), u"ab\n\0"s);
    d.Undo();
    EXPECT_EQ(AllText(d), u"a\0b\n\0"s);
}

TEST(EditData, PositionsStepOverPairsAndRowEnds)
{
    CEditData d;
    LoadText(d, u"x"s + kPair + u"y\nz");
    struct Case {
        POINT from;
        int n;
        POINT move;    // MovePos
        POINT advance; // AdvancePos (units)
    };
    // Row 0 is x, a pair in columns 1 and 2, and y. MovePos counts characters, so one step from
    // column 1 lands on 3; AdvancePos counts units and lands on 2, inside the pair. Both count a
    // row end as one step and stop at the end of the text: 6 units from the start are 4 for the
    // row, 1 for its end and 1 for z.
    const Case kCases[] = {
        {{1, 0}, 1, {3, 0}, {2, 0}},  {{3, 0}, -1, {1, 0}, {3, 0}}, {{4, 0}, 1, {0, 1}, {0, 1}},
        {{0, 1}, -1, {4, 0}, {0, 1}}, {{0, 0}, -3, {0, 0}, {0, 0}}, {{0, 1}, 5, {1, 1}, {1, 1}},
        {{0, 0}, 6, {1, 1}, {1, 1}},
    };
    for (const auto& c : kCases) {
        POINT p = c.from;
        d.MovePos(&p, c.n);
        EXPECT_EQ(p.x, c.move.x) << c.from.x << "," << c.from.y << " by " << c.n;
        EXPECT_EQ(p.y, c.move.y) << c.from.x << "," << c.from.y << " by " << c.n;
        // For negative steps the advance column of the table is only a filler, as AdvancePos is
        // tried with positive counts alone.
        if (c.n > 0) {
            p = c.from;
            d.AdvancePos(&p, c.n);
            EXPECT_EQ(p.x, c.advance.x) << c.from.x << "," << c.from.y << " by " << c.n;
            EXPECT_EQ(p.y, c.advance.y) << c.from.x << "," << c.from.y << " by " << c.n;
        }
    }
    // Column 2 is the second half of the pair, so the position moves back to its first half. For
    // {50, 7} the row is brought to the last one, 1, and the column to that row's length, 1.
    POINT p = {2, 0};
    d.NormalizePos(&p);
    EXPECT_EQ(p.x, 1);
    p = {50, 7};
    d.NormalizePos(&p);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 1);
}

TEST(EditData, CaretMovesClampAndReportEnds)
{
    CEditData d;
    LoadText(d, u"hello\nab\n" + std::u16string(kPair));
    d.SetCaretPos(0, 5);
    d.MoveCaretByRows(1);
    ExpectCaret(d, 0, 1);
    d.SetCaretPos(0, 5);
    // Unlike MoveCaretByRows, which went to column 0, this keeps the column as far as the new row
    // allows: 5 becomes 2 on "ab".
    d.ShiftCaretRow(1);
    ExpectCaret(d, 2, 1);
    d.SetCaretPos(2, 1);
    EXPECT_EQ(d.m_caret.x, 0); // inside the pair
    d.MoveCaretToEnd();
    ExpectCaret(d, 2, 2);
    EXPECT_EQ(d.IsCaretAtEnd(), 1);
    EXPECT_EQ(d.GetPrevChar(), 0x1F600u);
    // From column 0 the previous character is the end of the row above, reported as \r although
    // the text was loaded with \n. At the very start of the text it is 0.
    d.SetCaretPos(1, 0);
    EXPECT_EQ(d.GetPrevChar(), static_cast<unsigned>(u'\r'));
    d.SetCaretPos(0, 0);
    EXPECT_EQ(d.IsCaretAtStart(), 1);
    EXPECT_EQ(d.GetPrevChar(), 0u);
    // The restorer takes the caret position when it is built, here {0, 0}, so it has to be created
    // before the caret moves.
    CEditCaretRestorer keep(&d);
    d.SetCaretPos(1, 2);
    keep.Restore();
    ExpectCaret(d, 0, 0);
}

TEST(EditData, RowAccessorsTreatAnyIndexAsARow)
{
    CEditData d;
    LoadText(d, u" \t\nab" + std::u16string(kPair) + u"\n");
    EXPECT_EQ(d.IsBlankLine(0), 1);
    EXPECT_EQ(d.IsBlankLine(1), 0);
    EXPECT_EQ(d.IsBlankLine(2), 1);
    EXPECT_EQ(d.GetCharAt(1, 2), 0x1F600u);
    EXPECT_EQ(d.GetCharAt(1, 4), 0u);
    EXPECT_EQ(d.GetCharAt(1, 5), 0u);
    EXPECT_EQ(d.GetCharAt(1, -1), 0u);
    EXPECT_EQ(d.GetCharAt(9, 0), 0u);

    POINT s, e;
    // The range ends at the start of the following row, so it covers the line end as well. The
    // last row has none after it, which is why the range below starts at {2, 0}, the end of the
    // row before.
    d.GetLinesRange(1, 1, &s, &e);
    EXPECT_EQ((std::pair(s.x, s.y)), (std::pair(0, 1)));
    EXPECT_EQ((std::pair(e.x, e.y)), (std::pair(0, 2)));
    d.GetLinesRange(1, 2, &s, &e); // the last row: take the line end before the first
    EXPECT_EQ((std::pair(s.x, s.y)), (std::pair(2, 0)));
    EXPECT_EQ((std::pair(e.x, e.y)), (std::pair(0, 2)));
}

TEST(EditData, DeleteRangeOverThreeRowsJoinsThemAndRecordsTheText)
{
    CEditData d;
    LoadText(d, u"abcd\nefgh\nijkl");
    ASSERT_EQ(d.DeleteRange({2, 0}, {1, 2}, 0, 1), 0);
    EXPECT_EQ(AllText(d), u"abjkl");
    ExpectCaret(d, 2, 0);
    // Each row end is recorded as a single \r, so the record holds 2 + 1 + 4 + 1 + 1 = 9 units.
    // The string is built from pointer and length so that the length is checked too.
    CUndoRecord* r = d.GetUndoList()->m_curRecord;
    EXPECT_EQ(std::u16string(r->m_text, r->m_length), u"cd\refgh\ri");
    EXPECT_EQ(d.IsLineModified(0), 1);
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"abcd\nefgh\nijkl");
    ExpectCaret(d, 2, 0);
    EXPECT_EQ(d.IsModified(), 0);
}

TEST(EditData, ReplaceRangeIsOneStepThatRestoresTheCaret)
{
    CEditData d;
    LoadText(d, u"one two\nthree");
    d.SetCaretPos(1, 3);
    // Removes "two", the row end and "th", then inserts two rows, leaving the caret behind the 3.
    // The caret was put at {3, 1}, outside the replaced range, so that Undo is seen to restore the
    // caret from before the edit and not an end of the range.
    ASSERT_EQ(d.ReplaceRange({4, 0}, {2, 1}, u"2\n3"), 0);
    EXPECT_EQ(AllText(d), u"one 2\n3ree");
    ExpectCaret(d, 1, 1);
    d.Undo();
    EXPECT_EQ(AllText(d), u"one two\nthree");
    ExpectCaret(d, 3, 1);
    d.Redo();
    EXPECT_EQ(AllText(d), u"one 2\n3ree");
    ExpectCaret(d, 1, 1);
}

TEST(EditData, InsertingAStringTakenFromTheSameRowWorks)
{
    CEditData d;
    LoadText(d, std::u16string(40, u'x') + u"abc");
    d.SetCaretPos(0, 0);
    // The view points into the buffer of the row being changed. Inserting 43 units shifts that
    // buffer and may move it, so InsertText must not depend on the view once it starts to change
    // the row.
    std::u16string_view own(d.GetLineText(0), static_cast<std::size_t>(d.GetLineLength(0)));
    ASSERT_EQ(d.InsertText(own), 0);
    EXPECT_EQ(AllText(d), std::u16string(40, u'x') + u"abc" + std::u16string(40, u'x') + u"abc");
}

TEST(EditData, ListenerHearsEachCompletedChange)
{
    struct Counter : CEditDataListener {
        int calls = 0;
        void OnChange() override { ++calls; }
    } counter;
    // The counter is declared before the text, so it outlives the text that holds its address.
    // With no call to SetUndoUnlimited the history holds just the latest step here: the deletion
    // can be undone, but the insertion before it is already gone.
    CEditData d;
    d.m_listener = &counter;
    d.InsertText(u"ab");
    d.DeleteRange({0, 0}, {1, 0}, 0, 1);
    d.Undo();
    d.Redo();
    EXPECT_EQ(counter.calls, 4);
    d.Undo();
    d.Undo();
    EXPECT_EQ(counter.calls, 5); // nothing left to undo: no notice
}

TEST(EditData, FailedAllocationLeavesTheTextAsItWas)
{
    // Each operation runs with the n-th allocation refused, for every n until it needs no more.
    struct Op {
        const char* name;
        // Runs before any allocation is refused, so it can bring the text and its history into the
        // state the operation starts from.
        void (*setup)(CEditData&);
        int (*run)(CEditData&);
    };
    auto none = [](CEditData&) {};
    auto replaced = [](CEditData& d) { d.ReplaceRange({1, 0}, {2, 1}, u"P\nQ\nR"); };
    auto undone = [](CEditData& d) {
        d.InsertText(u"1\n2\n3");
        d.Undo();
    };
    const Op kOps[] = {
        {"insert rows", none,
         [](CEditData& d) { return d.InsertText(u"1\n22\n" + std::u16string(300, u'3')); }},
        {"insert char", [](CEditData& d) { d.SetCaretPos(0, 3); },
         [](CEditData& d) { return d.InsertChar(u'x'); }},
        {"line break", none, [](CEditData& d) { return d.InsertLineBreak(); }},
        {"join rows", [](CEditData& d) { d.SetCaretPos(1, 0); },
         [](CEditData& d) { return d.DeletePrevChar(); }},
        {"delete range", none,
         [](CEditData& d) {
             return d.DeleteRange({1, 0}, {3, 2}, 0, 1);
         }},
        {"replace", none,
         [](CEditData& d) {
             return d.ReplaceRange({1, 0}, {1, 1}, u"A\nB\nC");
         }},
        {"undo replace", replaced, [](CEditData& d) { return d.Undo(); }},
        {"redo replace",
         [](CEditData& d) {
             d.ReplaceRange({1, 0}, {2, 1}, u"P\nQ\nR");
             d.Undo();
         },
         [](CEditData& d) { return d.Redo(); }},
        {"redo insert", undone, [](CEditData& d) { return d.Redo(); }},
    };
    const std::u16string kStart = u"abcdef\n" + std::u16string(200, u'g') + u"\nhijk";
    for (const Op& op : kOps) {
        bool succeeded = false;
        int failures = 0;
        // Once n exceeds the allocations the operation makes, none is refused and the loop ends.
        // The bound of 200 stops an operation that never gets that far, and the check on succeeded
        // after the loop then reports it.
        for (long n = 1; !succeeded && n < 200; ++n) {
            ModalRecorder boxes;
            CEditData d;
            // The oldest state is compared at the end, so neither the Z step nor the steps of the
            // setup may drop out of the history.
            d.SetUndoUnlimited();
            LoadText(d, kStart);
            d.SetCaretPos(2, 1);
            d.InsertText(u"Z"); // a step of history before the operation
            op.setup(d);
            std::u16string before = AllText(d);
            POINT caret = d.m_caret;
            int result;
            {
                // The refusal covers the operation alone. AllText and the comparisons allocate as
                // well, so the snapshot is taken before this scope and the checks come after it;
                // fired() has to be read while the object still exists.
                AllocFailer fail(n);
                result = op.run(d);
                succeeded = !fail.fired();
            }
            if (succeeded) {
                EXPECT_EQ(result, 0) << op.name;
                continue;
            }
            if (result == 0)
                continue; // the refused allocation was optional (a buffer that may stay)
            ++failures;
            EXPECT_EQ(AllText(d), before) << op.name << " failing allocation " << n;
            EXPECT_EQ(d.m_caret.x, caret.x) << op.name << " failing allocation " << n;
            EXPECT_EQ(d.m_caret.y, caret.y) << op.name << " failing allocation " << n;
            // The history is still whole: undoing everything gives the loaded text.
            while (d.Undo() == 0) {
            }
            EXPECT_EQ(AllText(d), kStart) << op.name << " failing allocation " << n;
        }
        EXPECT_TRUE(succeeded) << op.name;
        // Without at least one reported failure the checks above would never have run, and the
        // case would prove nothing.
        EXPECT_GT(failures, 0) << op.name;
    }
}

TEST(EditData, OutOfMemoryForAStepShowsTheMessageAndChangesNothing)
{
    ModalRecorder boxes;
    CEditData d;
    LoadText(d, u"keep");
    {
        AllocFailer fail;
        EXPECT_EQ(d.InsertText(u"more"), 1);
    }
    EXPECT_EQ(AllText(d), u"keep");
    // Asserted, not just expected, because the next lines index the first request.
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, u"メモリが確保できません");
    EXPECT_EQ(boxes.requests()[0].title, u"メッセージ");
    EXPECT_EQ(d.IsModified(), 0);
}

TEST(EditData, WrapPositionAlwaysAdvances)
{
    CEditData d;
    FixedWidthMeasurer dc(8);
    CCharWidthCache& cache = d.m_disp.m_widthCache;
    ASSERT_EQ(cache.Reset(&dc), 0);
    struct Case {
        std::u16string text;
        int width;
        int units;
    };
    // A narrow character is 8 wide and a wide one 16. At least one character is taken even if it
    // does not fit, so that wrapping non-empty text always moves on: width 0 still takes a, and
    // width 3 takes both units of the pair. A tab may fit without its full width: behind a, a
    // limit of 9 leaves it out and 10 takes it.
    const Case kCases[] = {
        {u"abcdef", 24, 3}, {u"abcdef", 23, 2},    {u"abcdef", 0, 1}, {u"あい", 10, 1},
        {u"あい", 32, 2},   {kPair + u"x"s, 3, 2}, {u"a\tb", 9, 1},   {u"a\tb", 10, 2},
        {u"a\tb", 7, 1},    {u"a\tb", 40, 3},      {u"", 0, 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(
            d.CalcWrapPos(c.text.data(), static_cast<int>(c.text.size()), c.width, &dc, cache),
            c.units)
            << to_utf8(c.text) << " in " << c.width;
}

TEST(EditData, DisplayColumnCountsWideCharactersTwiceAndTabsToStops)
{
    CEditData d;
    FixedWidthMeasurer dc(8);
    d.m_disp.m_widthCache.Reset(&dc);
    // GetDisplayColumn is given no measurer, so the text's display state needs one of its own.
    d.m_disp.m_measureDC = std::make_unique<FixedWidthMeasurer>(8);
    LoadText(d, u"aあ\tb" + std::u16string(kPair) + u"c");
    struct Case {
        int column;
        int display;
    };
    // The wide kana at column 1 covers display columns 1 and 2, so the tab starts at 3 and reaches
    // the stop at 4. The pair covers 5 and 6, which puts c at 7. Column 5 is left out because it
    // lies inside the pair.
    const Case kCases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 5}, {6, 7}, {7, 8}};
    for (const auto& c : kCases)
        EXPECT_EQ(d.GetDisplayColumn(0, c.column), c.display) << c.column;
}

TEST(EditLineArray, GrowsByDoublingThenBySteps)
{
    CEditLineArray rows;
    ASSERT_EQ(rows.Reserve(0), 0);
    EXPECT_EQ(rows.GetCapacity(), kEditLineArrayInitial);
    ASSERT_EQ(rows.Reserve(kEditLineArrayStep), 0);
    int doubled = kEditLineArrayInitial;
    // Repeats the growth rule: double until the capacity is strictly above the request plus the
    // slack.
    while (doubled <= kEditLineArrayStep + kEditLineArraySlack)
        doubled *= 2;
    EXPECT_EQ(rows.GetCapacity(), doubled);
    // A request equal to the present capacity still grows the array, and at this size by one fixed
    // step instead of by doubling.
    ASSERT_EQ(rows.Reserve(doubled), 0);
    EXPECT_EQ(rows.GetCapacity(), doubled + kEditLineArrayStep);
}

TEST(EditData, TextModelsOnSeveralThreadsShareThePools)
{
    // The grep worker fills its own text while the UI thread edits another.
    constexpr int kThreads = 3;
    constexpr int kRows = 2000;
    // Sized up front, and each thread writes only its own element, so the counts need no lock.
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &wrong] {
            CEditData d;
            d.SetUndoUnlimited();
            std::u16string row(static_cast<std::size_t>(10 + t * 40),
                               static_cast<char16_t>(u'a' + t));
            for (int r = 0; r < kRows; ++r) {
                d.InsertText(row + u"\n");
                if (r % 7 == 0)
                    d.Undo();
            }
            // Every insertion ends in a line break, so the last row is empty and is skipped. Rows
            // differ between threads in letter and in length (10, 50 and 90), so text leaking from
            // one thread to another shows up as a mismatch.
            for (int r = 0; r + 1 < d.GetLineCount(); ++r)
                wrong[t] += std::u16string(d.GetLineText(r), d.GetLineLength(r)) != row;
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}

TEST(EditData, ReplacingCountsOnlyWhatStaysAgainstTheMaximum)
{
    struct Case {
        POINT start;
        POINT end;
        const char16_t* text;
        int result;
        const char16_t* after;
    };
    // The removed text is taken off before the limit applies. Replacing b leaves 2 units, so X
    // brings the total to 3 and fits, while XY would make 4 and loses its Y. Replacing all three
    // leaves room for 3 of the 6 new units.
    const Case kCases[] = {
        {{1, 0}, {2, 0}, u"X", 0, u"aXc"},
        {{1, 0}, {2, 0}, u"XY", 1, u"aXc"},
        {{0, 0}, {3, 0}, u"uvwxyz", 1, u"uvw"},
    };
    for (const auto& c : kCases) {
        CEditData d;
        LoadText(d, u"abc");
        d.m_maxLength = 3;
        EXPECT_EQ(d.ReplaceRange(c.start, c.end, c.text), c.result) << to_utf8(c.text);
        EXPECT_EQ(AllText(d), c.after) << to_utf8(c.text);
        d.Undo();
        EXPECT_EQ(AllText(d), u"abc") << to_utf8(c.text);
    }
}
