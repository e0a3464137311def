/*
 * Exercises one row of text through its insert, delete and surrogate queries. MakeLine builds a
 * row by way of InsertChars and Text reads it back by length, so most tests compare plain strings.
 * InsertChars answers 0 on success and 1 when memory runs out, and the text keeps a terminating
 * zero after each edit.
 */
#include "text/edit_line.h"

#include "support/alloc_failer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Rows come from CEditLine::Create, so they must go back through Destroy and not plain delete.
struct LineDeleter {
    void operator()(CEditLine* l) const { CEditLine::Destroy(l); }
};
using LinePtr = std::unique_ptr<CEditLine, LineDeleter>;

LinePtr MakeLine(const std::u16string& text)
{
    LinePtr line(CEditLine::Create());
    line->InsertChars(0, text.data(), static_cast<int>(text.size()));
    // Inserting marks the row dirty; clearing the flags gives tests a row that looks untouched.
    line->m_flags = 0;
    return line;
}

std::u16string Text(const CEditLine& line)
{
    // The length is passed explicitly so that zeros inside the row survive the copy.
    return std::u16string(line.m_text, line.GetLength());
}

} // namespace

TEST(EditLine, FirstInsertGivesTheRowItsOwnBuffer)
{
    LinePtr line(CEditLine::Create());
    EXPECT_FALSE(line->OwnsBuffer());
    // Even without a buffer of its own an empty row can be read as a terminated string.
    EXPECT_EQ(line->m_text[0], 0);
    ASSERT_EQ(line->InsertChars(0, u"ab", 2), 0);
    EXPECT_TRUE(line->OwnsBuffer());
    EXPECT_EQ(Text(*line), u"ab");
    EXPECT_EQ(line->m_text[2], 0);
    EXPECT_TRUE(line->m_flags & LINE_DIRTY);
}

TEST(EditLine, InsertAndDeleteMoveTheUnitsBehind)
{
    using namespace std::string_literals;
    struct Case {
        std::u16string before;
        int index;
        std::u16string insert;
        int del_at;
        int del_n;
        std::u16string after;
    };
    // The second row appends at the end, giving "abc\0z", then drops the first unit. The s suffix
    // keeps the embedded zero, which a plain literal would end at. The third inserts nothing and
    // removes "cde".
    const Case kCases[] = {
        {u"abc", 1, u"XY", 0, 0, u"aXYbc"},
        {u"abc", 3, u"\0z"s, 0, 1, u"bc\0z"s},
        {u"abcdef", 0, u"", 2, 3, u"abf"},
    };
    for (const auto& c : kCases) {
        LinePtr line = MakeLine(c.before);
        ASSERT_EQ(line->InsertChars(c.index, c.insert.data(), static_cast<int>(c.insert.size())),
                  0);
        line->DeleteChars(c.del_at, c.del_n);
        EXPECT_EQ(Text(*line), c.after);
        EXPECT_EQ(line->m_text[line->GetLength()], 0);
    }
}

TEST(EditLine, BufferShrinksOnlyWhenMuchIsSpare)
{
    LinePtr big = MakeLine(std::u16string(1000, u'x'));
    big->DeleteChars(0, 1000);
    // Room for the 1000 units must be given back, though some slack may stay.
    EXPECT_GE(big->GetCapacity(), 4);
    EXPECT_LE(big->GetCapacity(), 4 + 128);
    EXPECT_EQ(big->GetLength(), 0);

    LinePtr small = MakeLine(u"0123456789");
    const WCHAR* buffer = small->m_text;
    small->DeleteChars(4, 1);
    // Removing one unit of ten is done in place, so the pointer is unchanged.
    EXPECT_EQ(small->m_text, buffer);
    EXPECT_EQ(Text(*small), u"012356789");
}

TEST(EditLine, FailedGrowthLeavesTheRowUnchanged)
{
    LinePtr line = MakeLine(u"abc");
    std::u16string more(500, u'm');
    {
        AllocFailer fail;
        EXPECT_EQ(line->InsertChars(1, more.data(), static_cast<int>(more.size())), 1);
    }
    EXPECT_EQ(Text(*line), u"abc");
    // m_len1 counts the terminator too: 3 units + 1.
    EXPECT_EQ(line->m_len1, 4);
}

TEST(EditLine, LeadSurrogateIsFoundOnlyInsideTheRow)
{
    LinePtr line = MakeLine(u"a\U0001F600b");
    struct Case {
        int index;
        BOOL lead;
    };
    // The units are a, high half, low half, b, so only index 1 is a lead. Index 4 is the
    // terminator, and -1 and 5 lie outside; all three must answer FALSE.
    const Case kCases[] = {{-1, FALSE}, {0, FALSE}, {1, TRUE}, {2, FALSE}, {4, FALSE}, {5, FALSE}};
    for (const auto& c : kCases)
        EXPECT_EQ(line->IsLeadSurrogateAt(c.index), c.lead) << c.index;
}
