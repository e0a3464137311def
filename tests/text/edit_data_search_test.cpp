/*
 * Checks regular expression work on a CEditData: selection anchors, searches in a line and from
 * the caret, wrapping round, replacing, and deleting rows. Each test loads a text, compiles a
 * pattern and hands both to one call, and the engine reads the rows through m_rxOps. Search
 * returns 2 for a match, -1 for none and -2 when the user declines to wrap. The pattern object
 * keeps the last match, which templates read afterwards, and m_searchStatus tells when a search
 * was given up. Editing tests follow with Undo to show that a whole operation is one step.
 */
#include "text/edit_data.h"

#include "platform/base/message_box.h"
#include "text/regex/regex.h"

#include "support/edit_text.h"
#include "support/fixed_width_measurer.h"
#include "support/modal_recorder.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Lets unique_ptr release a pattern with rx_free, the counterpart of rx_compile.
struct PatternDeleter {
    void operator()(rx_pattern* p) const { rx_free(p); }
};
using Pattern = std::unique_ptr<rx_pattern, PatternDeleter>;

Pattern Compile(const char16_t* text)
{
    Pattern p(rx_compile(text, 0));
    // A pattern that does not compile is reported with its text, but the null pointer is still
    // returned, as a fatal assertion cannot be used in a function that returns a value.
    EXPECT_NE(p, nullptr) << to_utf8(text);
    return p;
}

// Every position where the pattern matches when it has to start right there.
std::vector<std::pair<int, int>> MatchPositions(CEditData& d, rx_pattern* p)
{
    std::vector<std::pair<int, int>> at;
    for (int r = 0; r < d.GetLineCount(); ++r) {
        // The column equal to the row's length is tried as well, because anchors for the end of a
        // row match there.
        for (int c = 0; c <= d.GetLineLength(r); ++c) {
            rx_pos ms;
            rx_pos me;
            // Start and limit are the same position, which keeps the engine from moving on to a
            // later match. The engine takes {row, column}, while the results are stored as column,
            // row, like a POINT.
            if (rx_search(p, &d.m_rxOps, {r, c}, {r, c}, &ms, &me) == RX_FOUND)
                at.emplace_back(c, r);
        }
    }
    return at;
}

// A step before the replacement, so that Undo shows where the replacement's step ends.
void TypeAndKeep(CEditData& d)
{
    d.SetCaretPos(0, 0);
    d.TypeChar(u'!');
    d.SetCaretPos(0, 0);
}

// Gives a handle that is not null and does not belong to a real window. It is enough where a
// ModalRecorder takes the message box; the variable is static so that its address stays valid.
HWND FakeWindow()
{
    static int anchor;
    return reinterpret_cast<HWND>(&anchor);
}

} // namespace

TEST(EditDataSearch, RangeAnchorsFollowTheStreamSelection)
{
    CEditData d;
    LoadText(d, u"aaaa\nbbbb\ncccc\ndddd\neeee");
    d.m_disp.m_selStart = {3, 2};
    d.m_disp.m_selEnd = {1, 4};
    using Positions = std::vector<std::pair<int, int>>;
    // The selection runs from column 3 of row 2 to column 1 of row 4, so each row's selected part
    // has its own start. The temporary pattern lives until the end of the statement, so the raw
    // pointer is good for the whole call.
    EXPECT_EQ(MatchPositions(d, Compile(u"\\=^").get()), (Positions{{3, 2}, {0, 3}, {0, 4}}));
    EXPECT_EQ(MatchPositions(d, Compile(u"\\=$").get()), (Positions{{4, 2}, {4, 3}, {1, 4}}));
    // Unlike the two anchors above, this one and the next match once only, at the start and at the
    // end of the whole selection.
    EXPECT_EQ(MatchPositions(d, Compile(u"\\=A").get()), (Positions{{3, 2}}));
    EXPECT_EQ(MatchPositions(d, Compile(u"\\=z").get()), (Positions{{1, 4}}));
    // With an empty selection the anchor matches nowhere, not even at the caret.
    d.m_disp.m_selEnd = d.m_disp.m_selStart;
    EXPECT_TRUE(MatchPositions(d, Compile(u"\\=^").get()).empty());
}

TEST(EditDataSearch, RangeAnchorsUseTheBoxColumns)
{
    CEditData d;
    LoadText(d, u"abcd\nab\nabcd");
    d.m_disp.m_measureDC = std::make_unique<FixedWidthMeasurer>(8);
    d.m_disp.m_widthCache.Reset(d.m_disp.m_measureDC.get());
    d.m_disp.m_boxSel = 1;
    d.m_disp.m_selStart = {1, 0};
    d.m_disp.m_selEnd = {3, 2};
    // Pixels 8 to 24 at 8 per character give columns 1 to 3.
    d.m_disp.m_anchorX = 8;
    d.m_disp.m_boxRightX = 24;
    using Positions = std::vector<std::pair<int, int>>;
    EXPECT_EQ(MatchPositions(d, Compile(u"\\=^").get()), (Positions{{1, 0}, {1, 1}, {1, 2}}));
    // Row 1 has two characters, so its part of the box ends at column 2 and not at 3.
    EXPECT_EQ(MatchPositions(d, Compile(u"\\=$").get()), (Positions{{3, 0}, {2, 1}, {3, 2}}));
    EXPECT_EQ(MatchPositions(d, Compile(u"\\=^\\w+\\=$").get()),
              (Positions{{1, 0}, {1, 1}, {1, 2}}));
}

TEST(EditDataSearch, SearchInLineForwardAndBackward)
{
    CEditData d;
    LoadText(d, u"ab ab ab\nab");
    Pattern p = Compile(u"ab");
    struct Case {
        int column;
        int direction;
        int expected;
    };
    // The matches are at 0, 3 and 6. A backward search takes the last match that ends by the given
    // column: from 7 the one at 6 would end at 8, so the answer is 3. Backward from column 0 means
    // from the end of the row, as from 8.
    const Case kCases[] = {
        {0, 1, 0},  {1, 1, 3},  {7, 1, -1}, {0, -1, 6},
        {8, -1, 6}, {7, -1, 3}, {4, -1, 0}, {1, -1, -1},
    };
    for (const Case& c : kCases) {
        int length = -1;
        EXPECT_EQ(d.SearchInLine(0, c.column, c.direction, &length, p.get()), c.expected)
            << c.column << " " << c.direction;
        // The length is compared only for a match.
        if (c.expected >= 0) {
            EXPECT_EQ(length, 2);
        }
    }
}

TEST(EditDataSearch, BackwardSearchLeavesTheKeptMatchForTemplates)
{
    CEditData d;
    LoadText(d, u"x1 x2 x3");
    Pattern p = Compile(u"x(\\d)");
    int length;
    // The match at column 3 ends exactly at column 5 and is the one returned. The groups kept in
    // the pattern must belong to it and not to another match tried on the way, hence 2 in the
    // expanded template.
    int col = d.SearchInLine(0, 5, -1, &length, p.get());
    ASSERT_EQ(col, 3);
    EXPECT_EQ(d.ExpandTemplate({col, 0}, length, u"<$1>", p.get()).str(), u"<2>");
}

TEST(EditDataSearch, SearchFromTheCaretInBothDirections)
{
    CEditData d;
    LoadText(d, u"k1\nzz\nk2 k3\nzz");
    Pattern p = Compile(u"k\\d");
    struct Case {
        POINT caret;
        int direction;
        POINT found;
    };
    // Forward, a match starting at the caret counts. Backward, the match has to end by the caret:
    // from column 4 of row 2, k3 ends at 5 and is passed over for k2. Backward from column 0 goes
    // to the rows above, unlike in SearchInLine.
    const Case kCases[] = {
        {{0, 0}, 1, {0, 0}},  {{1, 0}, 1, {0, 2}},  {{2, 2}, 1, {3, 2}},
        {{4, 2}, -1, {0, 2}}, {{0, 2}, -1, {0, 0}}, {{2, 3}, -1, {3, 2}},
    };
    for (const Case& c : kCases) {
        // SetCaretPos takes the row first, the reverse of the order in a POINT.
        d.SetCaretPos(c.caret.y, c.caret.x);
        POINT pos = {-1, -1};
        EXPECT_EQ(d.Search(&pos, c.direction, 0, nullptr, p.get(), nullptr), 2);
        EXPECT_EQ(pos.x, c.found.x) << c.caret.x << "," << c.caret.y;
        EXPECT_EQ(pos.y, c.found.y) << c.caret.x << "," << c.caret.y;
    }
    d.SetCaretPos(3, 0);
    POINT pos;
    // With direction 2 the search does not come round to k1 at the top, although the wrap argument
    // is 1.
    EXPECT_EQ(d.Search(&pos, 2, 1, nullptr, p.get(), nullptr), -1);
}

TEST(EditDataSearch, WrapQuestionAnsweredBothWays)
{
    CEditData d;
    LoadText(d, u"k1\nzz\nk2");
    Pattern p = Compile(u"k\\d");
    // The caret is behind the last match, so a forward search has to ask before it can find
    // anything.
    d.SetCaretPos(2, 2);
    {
        ModalRecorder modal;
        modal.QueueAnswer(IDCANCEL);
        POINT pos = {-1, -1};
        int wrapped = -1;
        EXPECT_EQ(d.Search(&pos, 1, 1, FakeWindow(), p.get(), &wrapped), -2);
        // After a refusal the position is left alone, while wrapped is set to 0.
        EXPECT_EQ(pos.x, -1);
        EXPECT_EQ(wrapped, 0);
        ASSERT_EQ(modal.requests().size(), 1u);
        EXPECT_EQ(modal.requests()[0].title, u"Message");
        EXPECT_EQ(modal.requests()[0].text,
                  u"ファイルの終わりまで検索しました。\nファイルの先頭から検索しますか？");
        EXPECT_EQ(modal.requests()[0].type, MB_OKCANCEL | MB_ICONQUESTION);
    }
    {
        ModalRecorder modal;
        modal.QueueAnswer(IDOK);
        POINT pos = {-1, -1};
        int wrapped = 0;
        EXPECT_EQ(d.Search(&pos, 1, 1, FakeWindow(), p.get(), &wrapped), 2);
        EXPECT_EQ(pos.x, 0);
        EXPECT_EQ(pos.y, 0);
        EXPECT_EQ(wrapped, 1);
        EXPECT_EQ(modal.requests().size(), 1u);
    }
    {
        // No answer is queued this time, and the search still goes on past the question.
        ModalRecorder modal;
        d.SetCaretPos(0, 0);
        POINT pos = {-1, -1};
        int wrapped = 0;
        EXPECT_EQ(d.Search(&pos, -1, 1, FakeWindow(), p.get(), &wrapped), 2);
        EXPECT_EQ(pos.y, 2);
        ASSERT_EQ(modal.requests().size(), 1u);
        EXPECT_EQ(modal.requests()[0].text,
                  u"ファイルの先頭まで検索しました。\nファイルの終わりから検索しますか？");
        // Without a window the second search runs without asking.
        EXPECT_EQ(d.Search(&pos, -1, 1, nullptr, p.get(), &wrapped), 2);
        EXPECT_EQ(modal.requests().size(), 1u);
    }
}

TEST(EditDataSearch, ReplaceAllOverTheWholeText)
{
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        const char16_t* tmpl;
        int regex;
        const char16_t* after;
        int count;
    };
    // Empty matches count, so z* matches three letters at four places. The prefix inserted by $`
    // comes from the original text, "a-" and not "[]-". With the flag 0 the template is taken
    // literally, though the pattern still works as an expression. Inserted text is not searched
    // again, so "aaa" gives three replacements.
    const Case kCases[] = {
        {u"abc", u"z*", u"x", 1, u"xaxbxcx", 4},
        {u"abc", u"z*", u"x", 0, u"xaxbxcx", 4},
        {u"a-a", u"a", u"[$`]", 1, u"[]-[a-]", 2},
        {u"ab ab\nab", u"(a)(b)", u"$2$1", 1, u"ba ba\nba", 3},
        {u"ab ab\nab", u"ab", u"$2$1", 0, u"$2$1 $2$1\n$2$1", 3},
        {u"a;b;c", u";", u"\n", 1, u"a\nb\nc", 2},
        {u"a\nb\nc", u"\\n", u"", 1, u"abc", 2},
        {u"aaa", u"a", u"aa", 0, u"aaaaaa", 3},
    };
    for (const Case& c : kCases) {
        CEditData d;
        d.SetUndoUnlimited();
        LoadText(d, c.text);
        Pattern p = Compile(c.pattern);
        int count = -1;
        EXPECT_EQ(d.ReplaceAll(c.tmpl, c.regex, nullptr, nullptr, &count, p.get(), 0), 0);
        EXPECT_EQ(AllText(d), c.after) << to_utf8(c.text) << " " << to_utf8(c.pattern);
        EXPECT_EQ(count, c.count) << to_utf8(c.text) << " " << to_utf8(c.pattern);
        EXPECT_EQ(d.Undo(), 0);
        EXPECT_EQ(AllText(d), c.text);
        // Undo also brings back the unmodified state of the loaded text.
        EXPECT_EQ(d.IsModified(), 0);
        EXPECT_EQ(d.Redo(), 0);
        EXPECT_EQ(AllText(d), c.after);
        EXPECT_EQ(d.Undo(), 0);
        // Nothing is left to undo, so the replacements made a single step.
        EXPECT_EQ(d.Undo(), 1);
    }
}

TEST(EditDataSearch, ReplaceAllOfManyMatchesIsStillOneStep)
{
    // Enough replacements that their log spans several undo records.
    constexpr int kRows = 40000;
    // Each replacement writes 12 units, 480,000 in all, over 40000 rows.
    std::u16string text;
    std::u16string after;
    for (int r = 0; r < kRows; ++r) {
        text += r > 0 ? u"\nx" : u"x";
        after += r > 0 ? u"\n[0123456789]" : u"[0123456789]";
    }
    CEditData d;
    d.SetUndoUnlimited();
    LoadText(d, text);
    // The "!" stands in front of the first x, so it is no match and appears unchanged in the
    // expected texts.
    TypeAndKeep(d);
    Pattern p = Compile(u"x");
    int count = 0;
    EXPECT_EQ(d.ReplaceAll(u"[0123456789]", 0, nullptr, nullptr, &count, p.get(), 0), 0);
    EXPECT_EQ(count, kRows);
    EXPECT_EQ(AllText(d), u"!" + after);
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"!" + text);
    EXPECT_EQ(d.Redo(), 0);
    EXPECT_EQ(AllText(d), u"!" + after);
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(d.Undo(), 0); // the typed "!" was a step of its own
    EXPECT_EQ(AllText(d), text);
}

TEST(EditDataSearch, ReplaceAllStopsAtTheMaximumLength)
{
    CEditData d;
    d.SetUndoUnlimited();
    LoadText(d, u"a a a");
    // The text has 5 units and each replacement adds one, so two fit and the third would make 8.
    d.m_maxLength = 7;
    Pattern p = Compile(u"a");
    int count = 0;
    // Running into the limit returns 1, but the replacements already made stay, are counted, and
    // can be undone in one step.
    EXPECT_EQ(d.ReplaceAll(u"bb", 0, nullptr, nullptr, &count, p.get(), 0), 1);
    EXPECT_EQ(AllText(d), u"bb bb a");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"a a a");
}

TEST(EditDataSearch, ReplaceAllInAStreamRangeFollowsTheEnd)
{
    CEditData d;
    d.SetUndoUnlimited();
    LoadText(d, u"aaaa\naaaa\naaaa");
    Pattern p = Compile(u"a");
    // The range holds columns 1 to 3 of row 0 and columns 0 and 1 of row 1, which makes five
    // matches.
    POINT start = {1, 0};
    POINT end = {2, 1};
    d.SetCaretPos(2, 0);
    int count = 0;
    EXPECT_EQ(d.ReplaceAll(u"bb", 0, &start, &end, &count, p.get(), 0), 0);
    EXPECT_EQ(AllText(d), u"abbbbbb\nbbbbaa\naaaa");
    EXPECT_EQ(count, 5);
    // The end is updated for the caller: two replacements before it on row 1 add one unit each,
    // moving it from column 2 to 4. The caret goes there too.
    EXPECT_EQ(end.x, 4);
    EXPECT_EQ(end.y, 1);
    EXPECT_EQ(d.m_caret.x, 4);
    EXPECT_EQ(d.m_caret.y, 1);
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"aaaa\naaaa\naaaa");
}

TEST(EditDataSearch, ReplaceAllInABoxSkipsMatchesPastItsEdgesOrAcrossRows)
{
    struct Case {
        const char16_t* pattern;
        const char16_t* after;
        int count;
    };
    // The box covers columns 1 and 2 of rows 0 and 1. In the first case b lies inside, but "ca"
    // starts at column 2 and ends at 4, past the edge. The second pattern needs a line end, so it
    // never fits within one row's part.
    const Case kCases[] = {
        {u"b|ca", u"aXcabc\naXcabc\nabcabc", 2},
        {u"c\\na", u"abcabc\nabcabc\nabcabc", 0},
        {u"[a-c]", u"aXXabc\naXXabc\nabcabc", 4},
    };
    for (const Case& c : kCases) {
        CEditData d;
        d.SetUndoUnlimited();
        LoadText(d, u"abcabc\nabcabc\nabcabc");
        d.m_disp.m_measureDC = std::make_unique<FixedWidthMeasurer>(8);
        d.m_disp.m_widthCache.Reset(d.m_disp.m_measureDC.get());
        d.m_disp.m_boxSel = 1;
        d.m_disp.m_anchorX = 8;
        d.m_disp.m_boxRightX = 24;
        POINT start = {1, 0};
        POINT end = {3, 1};
        d.m_disp.m_selStart = start;
        d.m_disp.m_selEnd = end;
        Pattern p = Compile(c.pattern);
        int count = -1;
        EXPECT_EQ(d.ReplaceAll(u"X", 1, &start, &end, &count, p.get(), 1), 0);
        EXPECT_EQ(AllText(d), c.after) << to_utf8(c.pattern);
        EXPECT_EQ(count, c.count) << to_utf8(c.pattern);
        if (c.count > 0) {
            EXPECT_EQ(d.Undo(), 0);
            EXPECT_EQ(AllText(d), u"abcabc\nabcabc\nabcabc");
        }
        // When nothing was replaced this is the first Undo, so a run without matches must not
        // leave an empty step behind.
        EXPECT_EQ(d.Undo(), 1);
    }
}

TEST(EditDataSearch, DeleteOrKeepMatchingLines)
{
    struct Case {
        const char16_t* text;
        int first;
        int last;
        int deleteFlag;
        const char16_t* after;
        int count;
    };
    // A last row of -1 means up to the end. The flag 1 deletes the matching rows and 0 deletes the
    // others, and the count is that of deleted rows in both cases. Rows outside the range stay
    // whatever they hold: with rows 1 to 2, b2 in row 3 is kept.
    const Case kCases[] = {
        {u"a\nb1\nc\nb2", 0, -1, 0, u"b1\nb2", 2},
        {u"a\nb1\nc\nb2", 0, -1, 1, u"a\nc", 2},
        {u"b1\nb2\nb3", 0, -1, 1, u"", 3},
        {u"a\nb1\nc\nb2\nd", 1, 2, 1, u"a\nc\nb2\nd", 1},
        {u"a\nb1\nc\nd\nb2", 0, 3, 0, u"b1\nb2", 3},
        {u"a\nc", 0, -1, 0, u"", 2},
    };
    for (const Case& c : kCases) {
        CEditData d;
        d.SetUndoUnlimited();
        LoadText(d, c.text);
        Pattern p = Compile(u"b");
        int count = -1;
        EXPECT_EQ(d.DeleteMatchingLines(c.first, c.last, &count, p.get(), c.deleteFlag), 0);
        EXPECT_EQ(AllText(d), c.after) << to_utf8(c.text) << " " << c.deleteFlag;
        EXPECT_EQ(count, c.count) << to_utf8(c.text) << " " << c.deleteFlag;
        EXPECT_EQ(d.Undo(), 0);
        EXPECT_EQ(AllText(d), c.text);
    }
}

TEST(EditDataSearch, PreviousMatchGroupBeforeTheCaret)
{
    CEditData d;
    LoadText(d, u"from emp e,\nselect e.x, d.");
    Pattern p = Compile(u"(\\w+)\\.");
    d.SetCaretPos(1, 14);
    POINT pos;
    CString group;
    EXPECT_EQ(d.GetPrevMatchGroup(&pos, p.get(), &group), 2);
    EXPECT_EQ(group.str(), u"d");
    // The position is where the whole match "d." starts, column 12, with the caret at 14 just
    // behind it.
    EXPECT_EQ(pos.x, 12);
    // At column 9 the caret is right behind "e.", so that match is taken and the later one is out
    // of reach.
    d.SetCaretPos(1, 9);
    EXPECT_EQ(d.GetPrevMatchGroup(&pos, p.get(), &group), 2);
    EXPECT_EQ(group.str(), u"e");
    d.SetCaretPos(1, 0);
    EXPECT_EQ(d.GetPrevMatchGroup(&pos, p.get(), &group), -1);
}

TEST(EditDataSearch, AnAbandonedSearchIsNeitherAMatchNorAMiss)
{
    CEditData d;
    d.SetUndoUnlimited();
    LoadText(d, u"a\nb1\nc");
    Pattern p = Compile(u"(b|x)+\\d");
    // A limit of 1 makes the engine give up on this pattern before it can tell whether a row
    // matches.
    rx_set_limits(p.get(), 1, nullptr, nullptr);
    int count = -1;
    // The flag 0 deletes rows without a match, so taking an abandoned search for a miss would lose
    // rows. The call returns 0 with nothing deleted, and only m_searchStatus tells what happened.
    EXPECT_EQ(d.DeleteMatchingLines(0, -1, &count, p.get(), 0), 0);
    EXPECT_EQ(AllText(d), u"a\nb1\nc");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(d.m_searchStatus, RX_TOO_COMPLEX);

    ModalRecorder modal;
    POINT pos;
    // The result is -1 as for no match, but the user is not asked about wrapping, since the text
    // was not searched to its end.
    EXPECT_EQ(d.Search(&pos, 1, 1, FakeWindow(), p.get(), nullptr), -1);
    EXPECT_EQ(d.m_searchStatus, RX_TOO_COMPLEX);
    EXPECT_TRUE(modal.requests().empty());

    rx_set_limits(p.get(), 0, nullptr, nullptr);
    EXPECT_EQ(d.Search(&pos, 1, 1, FakeWindow(), p.get(), nullptr), 2);
    // A completed search clears the earlier status. It reads RX_NOT_FOUND even though a match was
    // found, so the result has to be taken from the return value.
    EXPECT_EQ(d.m_searchStatus, RX_NOT_FOUND);
}
