// Conversions of SQL to and from program literals: every language there and back over rows with
// quotes, backslashes, tabs, empty rows, entities and Japanese text gives the rows it started
// from; the exact literal forms; the bind rewriting outside literals and comments; settings taken
// as plain text; and the Perl DBI code.
#include "text/program_literal.h"

#include "oracle/sql_str_token.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds the settings and passes them, with the shared token table, to both directions, so that a
// test names only the language and the text.
class ProgramLiteralTest : public ::testing::Test {
protected:
    // g_sql_token is a global that both conversions and the direct calls in the tests use, so it
    // is set up before each test.
    void SetUp() override { g_sql_token.initSqlToken(); }
    std::u16string To(ProgramLiteral kind, std::u16string_view sql) const
    {
        return literal_from_sql(kind, sql, m_settings, g_sql_token);
    }
    std::u16string Back(ProgramLiteral kind, std::u16string_view text) const
    {
        return literal_to_sql(kind, text, m_settings, g_sql_token);
    }
    // The first value is the variable that VB code assigns to and the second is its line end
    // expression. To and Back read the member at each call, so a test can replace it in between.
    ProgramLiteralSettings m_settings{u"sql_stmt", u"vbCrLf"};
};

// The round trip runs over this list alone, so a new kind is covered there only once it is added
// here.
const ProgramLiteral kAllLiterals[] = {ProgramLiteral::kC,    ProgramLiteral::kCUnicode,
                                       ProgramLiteral::kJava, ProgramLiteral::kPerl,
                                       ProgramLiteral::kVb,   ProgramLiteral::kPlsql,
                                       ProgramLiteral::kHtml};

// PL/SQL's way back always ends the text with one ";".
std::u16string RoundTripSource(ProgramLiteral kind, const char16_t* rows)
{
    return std::u16string(rows) + (kind == ProgramLiteral::kPlsql ? u";" : u"");
}

TEST_F(ProgramLiteralTest, EveryLanguageThereAndBackGivesTheRows)
{
    // The '\n' in the first row is a backslash and a letter, not a line break, and must not become
    // one on the way back. Likewise "&lt;" in the third is already an entity and has to be decoded
    // once only. No row has a bind outside a literal: Java turns :a into ? and returns it as :X0,
    // so such a row could not come back unchanged.
    const char16_t* kRows[] = {
        u"select 'it''s', \"Mixed Name\", 'C:\\temp\\' || '\\n' from dual",
        u"select '\t' as tab,\n\n\t'\"' || chr(34) as quote\nfrom 社員 where 名前 = '山田　太郎'",
        u"  select '@mail', '$5', '&lt;b&gt; & <i>' from t where a <> b\n  order by 1",
        u"select x\\\\y, \"q\"\"\", '\\' from t",
    };
    for (ProgramLiteral kind : kAllLiterals)
        for (const char16_t* rows : kRows) {
            const std::u16string source = RoundTripSource(kind, rows);
            const std::u16string literal = To(kind, source);
            EXPECT_EQ(to_utf8(Back(kind, literal)), to_utf8(source))
                << "kind " << static_cast<int>(kind) << " via\n" << to_utf8(literal);
        }
}

// Each row gets a blank before its line end, which keeps the words of neighbouring rows apart. An
// empty row in C stays an empty row between the literals. Java turns :a and :2 into ? but leaves
// := and the colon in 'x:y' alone. Perl drops the closing ";" with the blanks and empty rows after
// it, while PL/SQL puts its own ";" at the very end.
TEST_F(ProgramLiteralTest, LiteralFormsOfEachLanguage)
{
    struct Case {
        ProgramLiteral kind;
        const char16_t* sql;
        const char16_t* literal;
    };
    const Case kCases[] = {
        {ProgramLiteral::kC, u"a = \"x\\y\"\n\nb", u"\"a = \\\"x\\\\y\\\" \\n\"\n\n\"b \\n\""},
        {ProgramLiteral::kCUnicode, u"select 1", u"_T(\"select 1 \\n\")"},
        {ProgramLiteral::kJava, u"where a = :a\nand b = :2 and c := 'x:y'",
         u"\"where a = ? \\n\" +\n\"and b = ? and c := 'x:y' \\n\" +"},
        {ProgramLiteral::kPerl, u"select '@x', '$y' from t; \n\n", u"\"select '\\@x', '\\$y' from t \\n\" ."},
        {ProgramLiteral::kVb, u"a\n\"b\"",
         u"sql_stmt = \"a\" & vbCrLf\nsql_stmt = sql_stmt & \"\"\"b\"\"\" & vbCrLf"},
        {ProgramLiteral::kPlsql, u"select 'x'\nfrom dual ;  ",
         u"'select ''x''' || chr(10) ||\n'from dual ' || chr(10);"},
        {ProgramLiteral::kHtml, u"a<b & c>\"d\"", u"a&lt;b &amp; c&gt;&quot;d&quot;"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(to_utf8(To(c.kind, c.sql)), to_utf8(c.literal)) << to_utf8(c.sql);
}

// Each literal becomes one row, even without a line end inside it, and the blanks before its
// closing quote are dropped. What stands between literals, such as commas, operators, a closing
// parenthesis or a VB continuation, is left out. Each ? gets the next number, so two of them
// become :X0 and :X1. HTML is decoded once: "&amp;lt;" gives "&lt;" and not "<".
TEST_F(ProgramLiteralTest, WayBackReadsHandWrittenForms)
{
    struct Case {
        ProgramLiteral kind;
        const char16_t* text;
        const char16_t* sql;
    };
    const Case kCases[] = {
        {ProgramLiteral::kC, u"  _T(\"\\nselect 1\\n\"),  \n\t\"from \\\"t\\\"\"", u"select 1\nfrom \"t\""},
        {ProgramLiteral::kJava, u"\"select ? \" +\n  \"from t where a = ?\";", u"select :X0\nfrom t where a = :X1"},
        {ProgramLiteral::kPerl, u"\"select ? \" .\n  'from t');", u"select :X0\nfrom t"},
        {ProgramLiteral::kVb, u"s = \"a\" & _\n   \"b \"\"c\"\"\"  & vbCrLf", u"a\nb \"c\""},
        {ProgramLiteral::kPlsql, u"'a' || chr(10) ||\n  'b' || chr(10);", u"a\nb;"},
        {ProgramLiteral::kHtml, u"&amp;lt; &quot;&amp;quot;", u"&lt; \"&quot;"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(to_utf8(Back(c.kind, c.text)), to_utf8(c.sql)) << to_utf8(c.text);
}

TEST_F(ProgramLiteralTest, BindsInsideLiteralsAndCommentsStayAsTheyAre)
{
    // The literal opens in the first row and closes in the second, so ":b" is protected only if
    // the state is carried over the row break.
    const char16_t* sql = u"select ':a\n:b', x -- :c ?\nfrom t /* :d */ where y = :e";
    const std::u16string java = To(ProgramLiteral::kJava, sql);
    EXPECT_EQ(to_utf8(java), "\"select ':a \\n\" +\n\":b', x -- :c ? \\n\" +\n"
                             "\"from t /* :d */ where y = ? \\n\" +");
    // The ? in the comment is neither replaced nor counted, so the one real bind gets number 0.
    EXPECT_EQ(to_utf8(Back(ProgramLiteral::kJava, java)),
              "select ':a\n:b', x -- :c ?\nfrom t /* :d */ where y = :X0");
    EXPECT_EQ(literal_count_binds(sql, g_sql_token), 1);
    // The plain ? and :b1 make two. The := is an assignment and the last ? lies inside a literal.
    EXPECT_EQ(literal_count_binds(u"a = ? and b = :b1 and c := 'x?'", g_sql_token), 2);
}

// The second case uses "$1", a backslash and ".*(", which would have a special meaning in a
// regular expression or its replacement text. An empty line end also drops the "&" before it. In
// the third case the line end contains a quoted "x", which must not be read back as a piece of the
// SQL.
TEST_F(ProgramLiteralTest, SettingsGoInAsPlainText)
{
    struct Case {
        const char16_t* var;
        const char16_t* crlf;
        const char16_t* first;
        const char16_t* second;
    };
    const Case kCases[] = {
        {u"sql_stmt", u"", u"sql_stmt = \"a\" ", u"sql_stmt = sql_stmt & \"b\" "},
        {u"s$1\\", u"vbCr.*(", u"s$1\\ = \"a\" & vbCr.*(", u"s$1\\ = s$1\\ & \"b\" & vbCr.*("},
        {u"q", u"\"x\" & _", u"q = \"a\" & \"x\" & _", u"q = q & \"b\" & \"x\" & _"},
    };
    for (const Case& c : kCases) {
        m_settings = {c.var, c.crlf};
        const std::u16string vb = To(ProgramLiteral::kVb, u"a\nb");
        EXPECT_EQ(to_utf8(vb), to_utf8(std::u16string(c.first) + u"\n" + c.second));
        EXPECT_EQ(to_utf8(Back(ProgramLiteral::kVb, vb)), "a\nb") << to_utf8(c.crlf);
    }
}

// The column names are lowered to make the Perl variables, the closing ";" of the query is
// dropped, and its one bind leads to one bind_param call, numbered from 1.
TEST_F(ProgramLiteralTest, PerlDbiPreparesBindsAndFetchesTheDescribedColumns)
{
    const std::vector<std::u16string> two = {u"EMPNO", u"社員名"};
    EXPECT_EQ(to_utf8(literal_perl_dbi(u"select empno, 社員名 from emp where deptno = :d;", &two,
                                       g_sql_token)),
              "my $cur = $dbh->prepare(\n"
              "\t\"select empno, 社員名 from emp where deptno = ? \\n\"\n"
              ");\n\n"
              "$cur->bind_param(1, $BIND_PARAM_1);\n"
              "$cur->execute();\n\n"
              "my($empno, $社員名);\n"
              "$cur->bind_columns(undef, \n"
              "\t\\($empno, $社員名));\n\n"
              "while($cur->fetch) {\n\n}\n\n$cur->finish;\n");

    // Twelve columns, A to L, are enough to break the variable list twice: a new line starts after
    // each fifth name, giving 5, 5 and 2.
    std::vector<std::u16string> twelve;
    for (char16_t c = u'A'; c < u'A' + 12; ++c)
        twelve.push_back(std::u16string(1, c));
    const std::u16string code = literal_perl_dbi(u"select *\nfrom t", &twelve, g_sql_token);
    EXPECT_NE(code.find(u"my($a, $b, $c, $d, $e, \n\t$f, $g, $h, $i, $j, \n\t$k, $l);\n"),
              std::u16string::npos)
        << to_utf8(code);
    // The dot joins the rows of the query, so the last one has none. Without binds, execute
    // follows the prepare directly.
    EXPECT_NE(code.find(u"\t\"select * \\n\" .\n\t\"from t \\n\"\n);\n\n$cur->execute();\n\n"
                        u"my("),
              std::u16string::npos)
        << to_utf8(code);

    // With a null column list, the variable declaration and bind_columns are both left out, and
    // the fetch loop follows execute at once. "my(" does not match the "my $cur" that opens the
    // code.
    const std::u16string undescribed = literal_perl_dbi(u"select 1 from dual", nullptr, g_sql_token);
    EXPECT_EQ(undescribed.find(u"my("), std::u16string::npos);
    EXPECT_NE(undescribed.find(u"$cur->execute();\n\nwhile($cur->fetch) {"), std::u16string::npos);
}

} // namespace
