// The candidate list and the popup's prefix matching: own copies of the texts, full-width
// letters folded, the comment column's cap and the popup's rows.
#include "code_assist_fixture.h"

#include "support/u16.h"

TEST(CodeAssistDataTest, RowsStayReadableAfterTheTextsTheyCameFromAreGone)
{
    CCodeAssistData source;
    CCodeAssistData shown;
    source.Reset(FALSE);
    {
        // The new text has the same length and is written over the old one, and then the string
        // goes away. A list that kept the pointer would not read EMPNO any more.
        std::u16string temporary = u"EMPNO";
        source.AddCandidate(temporary.c_str(), u"NUMBER(4)", u"employee number");
        temporary.assign(u"XXXXX");
    }
    shown.Reset(FALSE);
    shown.CopyRowsFrom(&source);
    // Emptying the source and adding another row shows that the copied rows do not depend on it
    // either.
    source.Reset(FALSE);
    source.AddCandidate(u"OTHER", u"", nullptr);
    ASSERT_EQ(shown.GetRowCount(), 1);
    EXPECT_EQ(std::u16string(shown.GetCellText(0, CA_COL_TEXT)), u"EMPNO");
    EXPECT_EQ(std::u16string(shown.GetCellText(0, CA_COL_KIND)), u"NUMBER(4)");

    // Chosen rows, in the order given, over rows the list held before.
    CCodeAssistData narrowed;
    narrowed.Reset(FALSE);
    narrowed.CopyRowsFrom(&shown);
    source.AddCandidate(u"THIRD", u"DATE", u"when");
    // The source now holds OTHER at 0 and THIRD at 1, so {1, 0} gives THIRD first. The EMPNO row
    // copied before is replaced, not added to.
    narrowed.CopyRowsFrom(&source, {1, 0});
    source.Reset(FALSE);
    ASSERT_EQ(narrowed.GetRowCount(), 2);
    EXPECT_EQ(std::u16string(narrowed.GetCellText(0, CA_COL_TEXT)), u"THIRD");
    EXPECT_EQ(std::u16string(narrowed.GetCellText(0, CA_COL_COMMENT)), u"when");
    EXPECT_EQ(std::u16string(narrowed.GetCellText(1, CA_COL_TEXT)), u"OTHER");
}

TEST(CodeAssistDataTest, ResetHidesTheInnerColumnsAndCapsTheComment)
{
    CCodeAssistData list;
    list.Reset(TRUE);
    EXPECT_EQ(list.GetColCount(), CA_COL_COUNT);
    for (int col : {CA_COL_EXTRA, CA_COL_UNUSED, CA_COL_MARK})
        EXPECT_FALSE(list.GetColWidthEntry(col) & GRID_COL_SHOWN) << col;
    EXPECT_TRUE(list.GetColWidthEntry(CA_COL_COMMENT) & GRID_COL_SHOWN);
    // One entry packs the shown flag and the width together, so each is read through its mask. The
    // requested 900 is cut to 240.
    list.SetColWidth(CA_COL_COMMENT, 900);
    EXPECT_EQ(list.GetColWidthEntry(CA_COL_COMMENT) & GRID_COL_WIDTH_MASK, 240);
    // The argument decides whether the comment column shows; the same list can change it with a
    // new Reset.
    list.Reset(FALSE);
    EXPECT_FALSE(list.GetColWidthEntry(CA_COL_COMMENT) & GRID_COL_SHOWN);
}

// Case is folded within each alphabet, but full-width and ASCII letters stay different: the
// full-width prefix finds only the full-width word, and "SE" finds only the ASCII ones.
TEST_F(CodeAssistTest, PrefixMatchingFoldsAsciiAndFullWidthCapitalsOnly)
{
    struct Case {
        const char16_t* prefix;
        std::vector<std::u16string> rows;
    };
    const Case cases[] = {
        {u"ＳＥ", {u"ｓｅｌｅｃｔ"}},
        {u"SE", {u"select", u"Set"}},
        {u"se", {u"select", u"Set"}},
        {u"sel", {u"select"}},
        {u"x", {}},
    };
    Make(u"");
    CCodeAssistData list;
    list.Reset(FALSE);
    for (const char16_t* text : {u"select", u"ｓｅｌｅｃｔ", u"Set", u"update"})
        list.AddCandidate(text, u"", nullptr);
    // In this mode rows that do not match leave the shown list, so Shown() gives just the matches.
    edit.m_popup.m_incremental = 1;
    edit.m_popup.SetData(&list);
    // All prefixes go to the same popup in turn. After "ＳＥ" left one row, "SE" must still find two
    // others, so every prefix is matched against the full list.
    for (const auto& c : cases) {
        edit.m_popup.FilterList(c.prefix);
        EXPECT_EQ(Shown(), c.rows) << to_utf8(c.prefix);
    }
    edit.m_popup.FilterList(u"");
    EXPECT_EQ(Shown().size(), 4u) << "an empty word shows everything again";
}
