// Words, blanks, comments, lexical classes and bracket matching of the text model.
#include "text/edit_data.h"

#include "oracle/sql_str_token.h"
#include "platform/base/cstring.h"
#include "support/edit_text.h"
#include "support/u16.h"
#include "text/lex_class_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EditDataWords : public ::testing::Test {
protected:
    void SetUp() override { g_sql_token.initSqlToken(); }

    // Only ever sets the tokenizer. A later call with sql false in the same test would keep the
    // one set before.
    void Load(const std::u16string& text, bool sql = false)
    {
        if (sql)
            d.m_strToken = &g_sql_token;
        LoadText(d, text);
    }

    CEditData d;
};

// Column first, then row, as in POINT.
POINT Pt(int x, int y)
{
    return POINT{x, y};
}

} // namespace

TEST_F(EditDataWords, CharClassFollowsTheScriptTable)
{
    struct Case {
        unsigned cp;
        int cls;
    };
    // The prolonged mark 0x30FC has a class of its own, 16, because it can follow hiragana as well
    // as katakana, while its neighbour 0x30FD counts as katakana. The character beyond the 16-bit
    // range shares class 15 with kanji.
    const Case kCases[] = {
        {0, 0},       {u' ', 2},    {u'\t', 2},   {u'\n', 1},    {0x3001, 1},  {0xFF0C, 1},
        {0xFF0E, 1},  {u'a', 3},    {u'.', 3},    {0xE9, 3},     {0x3042, 12}, {0x30A2, 13},
        {0x30FC, 16}, {0x30FD, 13}, {0x31F0, 13}, {0xFF01, 10},  {0xFF10, 11}, {0xFF21, 11},
        {0xFF41, 11}, {0xFF76, 14}, {0x6F22, 15}, {0x1F600, 15},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(d.CharClass(c.cp), c.cls) << std::hex << c.cp;
    // With the SQL tokenizer a dot stops being a word character, so e.ename reads as two words.
    d.m_strToken = &g_sql_token;
    EXPECT_EQ(d.CharClass(u'.'), 1);
}

TEST_F(EditDataWords, MoveWordForwardStopsAtScriptAndClassChanges)
{
    // katakana + prolonged mark + katakana | hiragana | kanji | ASCII word | blanks | ASCII
    Load(u"コーヒーのみ漢字abc_1  x\nnext");
    // The two blanks are a run of their own: the word ends at 13, the blanks at 15 and x at 16.
    const std::vector<int> stops = {4, 6, 8, 13, 15, 16};
    for (int stop : stops) {
        d.MoveWord(1);
        EXPECT_EQ(d.m_caret.x, stop);
        EXPECT_EQ(d.m_caret.y, 0);
    }
    d.MoveWord(1); // from the end of a row to the start of the next
    EXPECT_EQ(d.m_caret.x, 0);
    EXPECT_EQ(d.m_caret.y, 1);
    d.MoveWord(0); // from column 0 to the end of the row above
    EXPECT_EQ(d.m_caret.x, 16);
    EXPECT_EQ(d.m_caret.y, 0);
    // Backward the prolonged mark joins the hiragana behind it.
    const std::vector<int> back = {15, 13, 8, 6, 3, 0};
    // Columns 0 to 3 hold the katakana word, whose last character is the prolonged mark. Going
    // back from 6 therefore passes 4, a stop on the way forward, and halts at 3.
    for (int stop : back) {
        d.MoveWord(0);
        EXPECT_EQ(d.m_caret.x, stop);
    }
    d.MoveWord(0);
    EXPECT_EQ(d.m_caret.x, 0);
    EXPECT_EQ(d.m_caret.y, 0);
}

TEST_F(EditDataWords, ProlongedMarkJoinsHiraganaButHiraganaAndKatakanaSplit)
{
    Load(u"らーめんラーメン");
    d.MoveWord(1);
    // The mark at column 1 is followed by more hiragana without a stop. The break comes at 4,
    // where katakana begins.
    EXPECT_EQ(d.m_caret.x, 4);
    d.MoveWord(1);
    EXPECT_EQ(d.m_caret.x, 8);
}

TEST_F(EditDataWords, CaretWordsByWordAndByDelimiter)
{
    Load(u"select e.ename, 'it''s' from emp", true);
    d.SetCaretPos(0, 10); // inside ename
    // The calls here show the third argument at work: 2 and 3 take a quoted literal whole, and 1
    // and 3 also move the caret to the end of what was returned, while 0 and 2 leave it in place.
    EXPECT_EQ(to_utf8(d.GetCaretWord(0, 0, 0)), "ename");
    EXPECT_EQ(d.m_caret.x, 10);
    EXPECT_EQ(to_utf8(d.GetCaretWord(0, 0, 1)), "ename");
    EXPECT_EQ(d.m_caret.x, 14);
    EXPECT_EQ(to_utf8(d.GetCaretWord(1, 1, 0)), "ename");
    // The caret is behind ename, and the word before the dot is returned, not the one the caret
    // touches.
    EXPECT_EQ(to_utf8(d.GetPrevWord()), "e");

    d.SetCaretPos(0, 16);
    EXPECT_EQ(to_utf8(d.GetCaretWord(0, 0, 2)), "'it''s'");
    EXPECT_EQ(d.m_caret.x, 16);

    Load(u"x = Q'[a'b]' || 'c\nd'", true);
    d.SetCaretPos(0, 4);
    // The quote between a and b does not end the literal, since only ] followed by a quote closes
    // it.
    EXPECT_EQ(to_utf8(d.GetCaretWord(0, 0, 2)), "Q'[a'b]'");
    d.SetCaretPos(0, 16);
    // A literal may run over a row end, which is returned as \r\n. The caret then ends on the
    // second row, behind the closing quote.
    EXPECT_EQ(to_utf8(d.GetCaretWord(0, 0, 3)), "'c\r\nd'");
    EXPECT_EQ(d.m_caret.x, 2);
    EXPECT_EQ(d.m_caret.y, 1);

    Load(u"where alias.col", true);
    d.MoveCaretToEnd();
    EXPECT_EQ(to_utf8(d.GetPrevWord()), "alias");
    EXPECT_EQ(d.m_caret.x, 15);
}

TEST_F(EditDataWords, SkipBlanksBothWays)
{
    Load(u"ab \t cd");
    d.SetCaretPos(0, 2);
    d.SkipBlanks(1);
    EXPECT_EQ(d.m_caret.x, 5);
    d.SkipBlanks(0);
    EXPECT_EQ(d.m_caret.x, 2);
}

TEST_F(EditDataWords, SkipSpaceAndCommentsCrossesRowsAndComments)
{
    Load(u"  /* a\n b */ -- c\n\u3000select", true);
    POINT p;
    // The start is given as column, then row. With the fourth argument set, the ideographic space
    // counts as a blank and the scan reaches s; without it, the scan stops in front of that space.
    d.SkipSpaceAndComments(&p, 0, 0, 1, 0);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
    d.SkipSpaceAndComments(&p, 0, 0, 0, 0);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 2);
    // With the last argument set, the scan does not leave its start, where a blank stands.
    d.SkipSpaceAndComments(&p, 0, 0, 0, 1);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);

    Load(u"x  /* never closed\nstill", true);
    // A comment that is never closed is skipped to the end of the text.
    d.SkipSpaceAndComments(&p, 1, 0, 0, 0);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 1);

    Load(u"a  /* c */ b", true);
    d.SetCaretPos(0, 1);
    d.SkipCaretSpaceAndComments();
    EXPECT_EQ(d.m_caret.x, 11);
}

TEST_F(EditDataWords, LexicalClassesInCodeCommentsAndQuotes)
{
    Load(u"a := 'x;y' -- tail\n/* c1\nc2 */ b q'[it's]' \"id\"", true);
    d.RecalcCommentState(0, -1, 0, nullptr);
    struct Case {
        int row;
        int column;
        int cls;
    };
    // The opening and closing marks belong to the literal or comment they delimit, as columns 3
    // and 4 of row 2 show. A column past the end, such as 99, takes the class of the row's last
    // character.
    const Case kCases[] = {
        {0, 0, LEX_CODE},          {0, 7, LEX_QUOTED},        {0, 9, LEX_QUOTED},
        {0, 10, LEX_CODE},         {0, 11, LEX_LINE_COMMENT}, {0, 15, LEX_LINE_COMMENT},
        {0, 99, LEX_LINE_COMMENT}, {1, 0, LEX_BLOCK_COMMENT}, {1, 4, LEX_BLOCK_COMMENT},
        {2, 0, LEX_BLOCK_COMMENT}, {2, 3, LEX_BLOCK_COMMENT}, {2, 4, LEX_BLOCK_COMMENT},
        {2, 5, LEX_CODE},          {2, 6, LEX_CODE},          {2, 8, LEX_QUOTED},
        {2, 13, LEX_QUOTED},       {2, 16, LEX_QUOTED},       {2, 17, LEX_CODE},
        {2, 18, LEX_QUOTED},       {2, 99, LEX_QUOTED},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(d.GetLexClassAt(c.row, c.column, nullptr), c.cls) << c.row << "," << c.column;
    }
    // A cache walked forward over a row gives what the uncached query gives, except on the end
    // marker of a comment, which the cache records as code once passed.
    for (int row = 0; row < d.GetLineCount(); ++row) {
        // Each row gets a fresh cache, and the walk includes the column just past the last
        // character.
        CLexClassCache cache;
        for (int col = 0; col <= d.GetLineLength(row); ++col) {
            bool onMarker = row == 2 && (col == 3 || col == 4);
            if (onMarker)
                continue;
            EXPECT_EQ(d.GetLexClassAt(row, col, &cache), d.GetLexClassAt(row, col, nullptr))
                << row << "," << col;
        }
    }
}

TEST_F(EditDataWords, UnclosedLiteralAtRowEndIsQuotedToTheEnd)
{
    Load(u"x = 'abc", true);
    EXPECT_EQ(d.GetLexClassAt(0, 8, nullptr), LEX_QUOTED);
    CLexClassCache cache;
    EXPECT_EQ(d.GetLexClassAt(0, 20, &cache), LEX_QUOTED);
    // The answer at the row end is quoted, yet the state left in the cache is code, so m_state
    // cannot stand in for the returned class here.
    EXPECT_EQ(cache.m_state, LEX_CODE);
}

TEST_F(EditDataWords, LongRowGrowsTheCache)
{
    std::u16string row(3000, u'x');
    row += u" 'q' -- c";
    Load(row, true);
    CLexClassCache cache;
    // Column 3002 is the q inside the literal. The same cache is then asked for a column far
    // behind and for one further ahead, so the answers must not depend on the order of the
    // queries.
    EXPECT_EQ(d.GetLexClassAt(0, 3002, &cache), LEX_QUOTED);
    EXPECT_EQ(d.GetLexClassAt(0, 10, &cache), LEX_CODE);
    EXPECT_EQ(d.GetLexClassAt(0, 3007, &cache), LEX_LINE_COMMENT);
}

TEST_F(EditDataWords, RecalcCommentStateCarriesBlockCommentsAndReportsChanges)
{
    Load(u"a /* b\nc\nd */ e\n'/*' f\n-- /*\ng", true);
    int changed = -1;
    d.RecalcCommentState(0, -1, 0, &changed);
    EXPECT_EQ(changed, 1);
    const int kExpected[] = {0, 1, 1, 0, 0, 0};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(d.GetLineFlags(row, LINE_IN_COMMENT), kExpected[row]) << row;
    d.RecalcCommentState(0, -1, 0, &changed);
    EXPECT_EQ(changed, 0);

    // Closing the comment on row 1 reaches row 2 although only row 1 was asked for.
    d.SetCaretPos(1, 1);
    d.InsertText(u" */");
    d.RecalcCommentState(1, 1, 0, &changed);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(d.GetLineFlags(2, LINE_IN_COMMENT), 0);

    // Unless comment state is not carried.
    d.SetCaretPos(1, 1);
    d.DeleteRange(Pt(1, 1), Pt(4, 1), 0, 1);
    // Row 1 is "c" again and the comment runs on into row 2, but with this option that row keeps
    // the cleared flag from the pass before.
    d.RecalcCommentState(1, 1, EOPT_NOCOMMENTSTATE, &changed);
    EXPECT_EQ(d.GetLineFlags(1, LINE_IN_COMMENT), LINE_IN_COMMENT);
    EXPECT_EQ(d.GetLineFlags(2, LINE_IN_COMMENT), 0);
}

TEST_F(EditDataWords, RecalcCommentStateFindsMarksAnywhereInLongRows)
{
    // Marks before, inside and after runs of plain text longer than the scan's stride.
    const std::u16string pad(37, u'x');
    struct Case {
        std::u16string text;
        std::vector<int> inComment;
    };
    const Case kCases[] = {
        {pad + u"/*\n" + pad + u"*/" + pad + u"\nz", {0, 1, 0}},
        {pad + u"/*" + pad + u"*" + pad + u"/ still\nz", {0, 1}},
        {pad + u"q'[/*]'" + pad + u"\nz", {0, 0}},
        {pad + u"Q'{/*}'\nz", {0, 0}},
        {pad + u"'" + pad + u"/*'\nz", {0, 0}},
        {pad + u"--" + pad + u"/*\nz", {0, 0}},
        {u"/*" + pad + u"**/" + pad + u"/*\n" + pad + u"\nz", {0, 1, 1}},
    };
    for (const Case& c : kCases) {
        Load(c.text, true);
        d.RecalcCommentState(0, -1, 0, nullptr);
        for (int row = 0; row < static_cast<int>(c.inComment.size()); ++row)
            EXPECT_EQ(d.GetLineFlags(row, LINE_IN_COMMENT), c.inComment[row])
                << to_utf8(c.text) << " row " << row;
    }
}

TEST_F(EditDataWords, RecalcCommentStateTracksTagsOnlyWhenAsked)
{
    Load(u"<a href=\n'x'>\ntext <!-- c -->");
    // The tag opened on row 0 is closed by the > on row 1, so row 1 starts inside it and row 2
    // does not. The second text leaves its tag open, and row 1 still gets no flag without
    // EOPT_TAGS.
    d.RecalcCommentState(0, -1, EOPT_TAGS, nullptr);
    EXPECT_EQ(d.GetLineFlags(1, LINE_IN_TAG), LINE_IN_TAG);
    EXPECT_EQ(d.GetLineFlags(2, LINE_IN_TAG), 0);
    Load(u"<a\nb");
    d.RecalcCommentState(0, -1, 0, nullptr);
    EXPECT_EQ(d.GetLineFlags(1, LINE_IN_TAG), 0);
}

TEST_F(EditDataWords, FindMatchingBracketSkipsLiteralsAndCommentsAcrossRows)
{
    Load(u"f(a, (b),\n ')' /* ( */ c)", true);
    d.RecalcCommentState(0, -1, 0, nullptr);
    POINT out = {-1, -1};
    d.SetCaretPos(1, 14); // behind c
    // The first character is the one sought and the second the one that nests. Going backward, the
    // ( in the comment and the ) in the literal are passed over, the pair around b cancels out,
    // and the ( at column 1 is left.
    ASSERT_EQ(d.FindMatchingBracket(u'(', u')', 1, nullptr, 0, 0, &out), 1);
    EXPECT_EQ(out.x, 1);
    EXPECT_EQ(out.y, 0);

    d.SetCaretPos(0, 1); // on the opening bracket
    // The sixth argument gives the direction, 1 for forward. The bracket under the caret must not
    // count as a nested one, or the search would miss its partner.
    ASSERT_EQ(d.FindMatchingBracket(u')', u'(', 1, nullptr, 0, 1, &out), 1);
    EXPECT_EQ(out.x, 14);
    EXPECT_EQ(out.y, 1);

    // A limit before the match, and a stop character, end the search as not found.
    POINT limit = {0, 1};
    // The match is at column 14 of row 1, beyond the limit at the start of that row. In the next
    // call the comma behind a is met first.
    EXPECT_EQ(d.FindMatchingBracket(u')', u'(', 1, &limit, 0, 1, &out), 0);
    EXPECT_EQ(d.FindMatchingBracket(u')', u'(', 1, nullptr, u',', 1, &out), 0);
    d.SetCaretPos(0, 0);
    EXPECT_EQ(d.FindMatchingBracket(u'(', u')', 1, nullptr, 0, 0, &out), 0);
}
