#include "text/smart_indent.h"

#include "oracle/sql_str_token.h"
#include "text/edit_data.h"

#include "support/edit_text.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A text model with the SQL tokenizer (block and line comments, quoted literals).
class SmartIndentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_token.initSqlToken();
        m_data.SetUndoUnlimited();
        m_data.m_strToken = &m_token;
        m_data.m_autoIndent = 2;
    }
    // Loads the text, puts the caret at its end and brings the comment flags up to date.
    void Start(const std::u16string& text)
    {
        LoadText(m_data, text);
        int changed = 0;
        m_data.RecalcCommentState(0, m_data.GetLineCount() - 1, 0, &changed);
        m_data.MoveCaretToEnd();
    }

    CSQLStrToken m_token;
    CEditData m_data;
};

} // namespace

TEST_F(SmartIndentTest, TriggersReindentTheCaretLine)
{
    struct Case {
        const char16_t* text;
        const char16_t* typed;
        const char16_t* after;
    };
    const Case kCases[] = {
        // After an opening brace: one level deeper.
        {u"\tif (a) {", u"\r", u"\tif (a) {\n\t\t"},
        // A continued statement goes one deeper than its first line; its end comes back.
        {u"\tx = a +", u"\rb;\r", u"\tx = a +\n\t\tb;\n\t"},
        // A closing brace as the line's first character takes the opening statement's place.
        {u"if (a) {\n\tx;\n\t", u"}", u"if (a) {\n\tx;\n}"},
        // After other text on the line it changes nothing.
        {u"if (a) {\n\tx;", u"}", u"if (a) {\n\tx;}"},
        // A colon in a conditional expression changes nothing.
        {u"{\n\t\tx = a ? b ", u":", u"{\n\t\tx = a ? b :"},
        // A label inside a block takes the indentation of the statement that opened it.
        {u"void f() {\n\tx;\n\t\tlabel", u":", u"void f() {\n\tx;\nlabel:"},
        // Enter inside a block comment copies the line above.
        {u"\t/* start\n\t   more", u"\r", u"\t/* start\n\t   more\n\t   "},
        // A line of blanks is emptied and the rules come from the code line above it.
        {u"\tif (a) {\n   ", u"\r", u"\tif (a) {\n\n\t\t"},
        // An opening brace on its own line: under the statement, inside the enclosing block.
        {u"if (a)\n\t\t", u"{", u"if (a)\n{"},
        {u"void f() {\n\tif (a)\n", u"{", u"void f() {\n\tif (a)\n\t{"},
        // A preprocessor line is copied, not continued.
        {u"\t#if x", u"\r", u"\t#if x\n\t"},
        // A double colon lines up with the statement above.
        {u"class A {\n\tpublic\n\t\tstd:", u":", u"class A {\n\tpublic\n\tstd::"},
        // Triggers inside literals and comments change nothing.
        {u"\t\tx = '", u"{", u"\t\tx = '{"},
        {u"\t\t-- a", u":", u"\t\t-- a:"},
        {u"\t\t/* a", u":", u"\t\t/* a:"},
    };
    for (const Case& c : kCases) {
        Start(c.text);
        TypeAll(m_data, c.typed);
        EXPECT_EQ(AllText(m_data), c.after) << to_utf8(c.text);
    }
}

TEST_F(SmartIndentTest, OneUndoTakesBackTheBreakWithItsIndentation)
{
    Start(u"\tif (a) {");
    m_data.TypeChar(u'\r');
    EXPECT_EQ(m_data.m_caret.x, 2);
    EXPECT_EQ(m_data.m_caret.y, 1);
    EXPECT_EQ(m_data.Undo(), 0);
    EXPECT_EQ(AllText(m_data), u"\tif (a) {");
    EXPECT_EQ(m_data.Undo(), 1);
}

TEST_F(SmartIndentTest, ReindentingBraceIsItsOwnStepAndANoOpLeavesNone)
{
    Start(u"if (a) {\n\tx;\n\t");
    m_data.TypeChar(u'}');
    EXPECT_EQ(m_data.Undo(), 0);
    EXPECT_EQ(AllText(m_data), u"if (a) {\n\tx;\n\t}");
    EXPECT_EQ(m_data.m_caret.x, 2);
    EXPECT_EQ(m_data.Undo(), 0);
    EXPECT_EQ(AllText(m_data), u"if (a) {\n\tx;\n\t");
    EXPECT_EQ(m_data.Undo(), 1);

    Start(u"x");
    m_data.TypeChar(u'{');
    EXPECT_EQ(m_data.Undo(), 0);
    EXPECT_EQ(AllText(m_data), u"x");
    EXPECT_EQ(m_data.Undo(), 1);
}

TEST(CopyIndent, AutoIndentCopiesBlanksAndUndoesWithTheBreak)
{
    CEditData d;
    d.SetUndoUnlimited();
    LoadText(d, u"\t  x = 1;");
    d.m_autoIndent = 1;
    d.SetCaretPos(0, 9);
    d.TypeChar(u'\r');
    EXPECT_EQ(AllText(d), u"\t  x = 1;\n\t  ");
    EXPECT_EQ(d.m_caret.x, 3);
    EXPECT_EQ(d.m_caret.y, 1);
    TypeAll(d, u"y");
    EXPECT_EQ(AllText(d), u"\t  x = 1;\n\t  y");
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"\t  x = 1;");
    EXPECT_EQ(d.Undo(), 1);
}

TEST(CopyIndent, SecondEnterUnderAutoIndentIsAStepOfItsOwn)
{
    CEditData d;
    d.SetUndoUnlimited();
    LoadText(d, u"\tx");
    d.m_autoIndent = 1;
    d.SetCaretPos(0, 2);
    d.TypeChar(u'\r');
    d.TypeChar(u'\r');
    EXPECT_EQ(AllText(d), u"\tx\n\t\n\t");
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"\tx\n\t");
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"\tx");
}
