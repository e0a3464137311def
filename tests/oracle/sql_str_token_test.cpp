// The SQL tokenizer: its tables, alternative quoting, blank-and-comment skipping with REM
// lines, the PL/SQL, query and FROM-item readers.
#include "oracle/sql_str_token.h"

#include "support/u16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tests share the one global tokenizer through the reference t, and SetUp fills its tables
// again before each of them.
class SqlStrToken : public ::testing::Test {
protected:
    void SetUp() override { g_sql_token.initSqlToken(); }
    CSQLStrToken& t = g_sql_token;
};

// Offset of a returned position in text, -1 for null.
long Offset(const WCHAR* text, const WCHAR* p)
{
    // The subtraction has a meaning only when p points into text itself, so the expected offsets
    // also require a reader to return a place in its input and not in a copy.
    return p == nullptr ? -1 : static_cast<long>(p - text);
}

} // namespace

TEST_F(SqlStrToken, DelimitersAreExactlySqlsSet)
{
    const std::u16string expected = u"@!\"%'()*+,-./;<=>^{|}";
    // Every other character from 0x21 to 0xFF must be refused. The colon is one of them, which is
    // why ":name" below measures 5 with its colon.
    for (unsigned c = 0x21; c < 0x100; ++c) {
        bool want = expected.find(static_cast<char16_t>(c)) != std::u16string::npos;
        EXPECT_EQ(t.isDelimiter(static_cast<WCHAR>(c)) != 0, want) << std::hex << c;
    }
    for (WCHAR c : {u'\0', u'\t', u'\n', u'\r', u' ', u'\u3001'})
        EXPECT_TRUE(t.isDelimiter(c));
    EXPECT_TRUE(t.isCloseBracket(u')'));
    EXPECT_EQ(t.getTokenLen(u":name x"), 5);
    int len = 0;
    EXPECT_EQ(t.getKeywordType(u":bind", &len, 5), KWTYPE_KEYWORD2);
    EXPECT_EQ(len, 5);
}

TEST_F(SqlStrToken, QuotedLiteralsIncludingAlternativeQuoting)
{
    struct Case {
        const char16_t* text;
        int stopAtLf;
        int isQuote;
        int length;
    };
    // Lengths count UTF-16 units with the prefix and both quotes. In q'[it's]' only ]' closes, so
    // the inner quote is passed over and the length is 9. A doubled single quote stays inside its
    // literal, but a double quote always ends its name, hence 3 for the first part of "a""b".
    // Without a closing mark the literal runs to the end of the text, or to the line feed when
    // stopAtLf is set.
    const Case kCases[] = {
        {u"q'[it's]' x", 0, 1, 9}, {u"q'!a'b!' x", 0, 1, 8},
        {u"Q'[it's]' x", 0, 1, 9}, {u"q'(a)b)' x", 0, 1, 8},
        {u"q'<a>'", 0, 1, 6},      {u"q'{;}' x", 0, 1, 6},
        {u"q'#a\nb#'", 1, 1, 4},   {u"q'#a\nb#'", 0, 1, 8},
        {u"q'[never", 0, 1, 8},    {u"'it''s' x", 0, 1, 7},
        {u"\"a\"\"b\"", 0, 1, 3},  {u"q'", 0, 0, 0},
        {u"qx'a'", 0, 0, 0},       {u"q'\U0001F600a\U0001F600'", 0, 1, 8},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(t.isQuote(c.text), c.isQuote) << to_utf8(c.text);
        if (c.isQuote) {
            EXPECT_EQ(t.getQuotedLength(c.text, c.stopAtLf), c.length) << to_utf8(c.text);
        }
    }
    const WCHAR* token = nullptr;
    const WCHAR* text = u"  Q'[a;b]';";
    // Two blanks and an eight-unit literal put the returned position at 10, on the last semicolon;
    // the one inside the literal must not split the token.
    const WCHAR* p = t.getToken(text, &token, 1);
    EXPECT_EQ(to_utf8(token), "Q'[a;b]'");
    EXPECT_EQ(Offset(text, p), 10);
}

TEST_F(SqlStrToken, SkipBlankAndCommentWithAndWithoutRem)
{
    struct Case {
        const char16_t* text;
        int skipRem;
        long offset;
    };
    const Case kCases[] = {
        {u"-- only a comment", 1, -1},
        {u"rem x\nselect 1", 1, 6},
        {u"rem x\nselect 1", 0, 0},
        {u"REM", 1, -1},
        {u"Rem;x\ny", 1, 6},
        {u"remark x", 1, 0},
        {u" \t\u3000/* a */ --b\n x", 0, 16},
        {u"/* never closed", 0, -1},
        {u"/*/ x */y", 0, 8},
        {u"-- a\n", 0, -1},
        {u"", 0, -1},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Offset(c.text, t.skipBlankAndComment(c.text, c.skipRem)), c.offset)
            << to_utf8(c.text) << " rem=" << c.skipRem;
    EXPECT_EQ(t.skipBlankAndComment(nullptr, 1), nullptr);
}

TEST_F(SqlStrToken, PlsqlBlocksAndStoredUnits)
{
    struct Case {
        const char16_t* text;
        int result;
        const char* type;
        const char* owner;
        const char* name;
    };
    // Unquoted names come back in upper case and quoted ones as written. The word after the type
    // is taken as the name whatever it is, so "java source" gives SOURCE.
    const Case kCases[] = {
        {u"create or replace package body scott.pkg is", 1, "PACKAGE BODY", "SCOTT", "PKG"},
        {u"create procedure \"MyProc\" is", 1, "PROCEDURE", "", "MyProc"},
        {u"CREATE FUNCTION f return number", 1, "FUNCTION", "", "F"},
        {u"create or replace type body t as", 1, "TYPE BODY", "", "T"},
        {u"create trigger \"Sc\".trg before", 1, "TRIGGER", "Sc", "TRG"},
        {u"create /* c */ or\nreplace java source", 1, "JAVA", "", "SOURCE"},
        {u"create library lib as", 1, "LIBRARY", "", "LIB"},
        {u"<<outer>> begin null; end;", 1, "PL/SQL BLOCK", "", ""},
        {u"begin null; end;", 1, "PL/SQL BLOCK", "", ""},
        {u"Declare x number;", 1, "PL/SQL BLOCK", "", ""},
        {u"create or replace view v as", 0, "", "", ""},
        {u"create or view", 0, "", "", ""},
        {u"create view v", 0, "", "", ""},
        {u"<< no end", 0, "", "", ""},
        {u"", 0, "", "", ""},
    };
    for (const Case& c : kCases) {
        // The buffers start uninitialized, so the reader must write empty strings even when it
        // answers 0.
        WCHAR type[kSqlObjectTypeSize], owner[kSqlObjectNameSize], name[kSqlObjectNameSize];
        EXPECT_EQ(t.isPlsqlBlock(c.text, type, owner, name), c.result) << to_utf8(c.text);
        EXPECT_EQ(to_utf8(type), c.type) << to_utf8(c.text);
        EXPECT_EQ(to_utf8(owner), c.owner) << to_utf8(c.text);
        EXPECT_EQ(to_utf8(name), c.name) << to_utf8(c.text);
    }
    EXPECT_EQ(t.isPlsqlBlock(u"begin", nullptr, nullptr, nullptr), 1);
}

TEST_F(SqlStrToken, ObjectNamesAndQueries)
{
    WCHAR owner[kSqlObjectNameSize], name[kSqlObjectNameSize];
    const WCHAR* text = u" scott.emp e";
    // Position 10 is just past "emp", before the alias. The names keep their case here, unlike
    // those from isPlsqlBlock.
    EXPECT_EQ(Offset(text, t.getObjectName(text, owner, name)), 10);
    EXPECT_EQ(to_utf8(owner), "scott");
    EXPECT_EQ(to_utf8(name), "emp");
    text = u"emp .x";
    EXPECT_EQ(Offset(text, t.getObjectName(text, owner, name)), 3);
    EXPECT_EQ(to_utf8(owner), "");
    EXPECT_EQ(t.getObjectName(u"  ", owner, name), nullptr);

    struct Case {
        const char16_t* text;
        int result;
    };
    // Opening brackets and comments may come before the keyword, which must end at a delimiter:
    // "SeLeCt*" counts, "selected" does not.
    const Case kCases[] = {
        {u"((select 1 from dual))", 1},
        {u"/* c */ with x as (select 1 from dual)", 1},
        {u"SeLeCt*from t", 1},
        {u"insert into t values (1)", 0},
        {u"", 0},
        {u"( -- c\n( select", 1},
        {u"selected", 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(t.isSelectSql(c.text), c.result) << to_utf8(c.text);
}

TEST_F(SqlStrToken, FromClauseItems)
{
    struct Case {
        const char16_t* text;
        int size;
        const char* item;
        long next;
    };
    // A plain table gives its name without owner or alias, while a bracketed query is copied whole
    // with its alias. Commas and brackets inside the query or its literals do not end it; an outer
    // comma or FROM does. The 19 units of "(select 1 from t) x" do not fit in 10, so the result is
    // null.
    const Case kCases[] = {
        {u"scott.emp e", 100, "emp", 9},
        {u" dept, emp", 100, "dept", 5},
        {u"(select a, (b) from t) x, y", 100, "(select a, (b) from t) x", 24},
        {u"(select ')' from t) , y", 100, "(select ')' from t) ", 20},
        {u"(select 1 from t) FROM", 100, "(select 1 from t) ", 18},
        {u"(select 1 from t) x", 10, nullptr, -1},
        {u"", 100, nullptr, -1},
        {u"  ", 100, nullptr, -1},
    };
    for (const Case& c : kCases) {
        WCHAR out[100] = {};
        // The size is passed in bytes, two for each character.
        const WCHAR* p = GetFromClauseItem(c.text, out, c.size * 2);
        EXPECT_EQ(Offset(c.text, p), c.next) << to_utf8(c.text);
        if (c.item != nullptr) {
            EXPECT_EQ(to_utf8(out), c.item) << to_utf8(c.text);
        }
    }
}
