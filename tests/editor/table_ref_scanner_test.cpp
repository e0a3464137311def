// The table-reference scanner and the statement range: which aliases and WITH queries are in
// scope at the caret (nested query blocks, inline views, set operations, joins, qualified and
// quoted names), and where the statement around the caret starts and ends.
#include "editor/sql_list_maker.h"
#include "sql_caret_text.h"
#include "support/u16.h"
#include "text/edit_data.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::u16string, std::u16string>>;

Entries Scan(std::u16string_view withCaret)
{
    CEditData data;
    SetSqlText(data, withCaret);
    POINT start;
    POINT end;
    GetStatementRange(&data, &start, &end);
    TableRefMap result;
    TableRefMap names;
    EXPECT_EQ(CSqlListMaker::ScanTableReferences(result, &data, start, end, names), 1);
    Entries entries;
    for (const auto& [key, value] : result)
        entries.emplace_back(key.str(), value.str());
    return entries;
}

std::string Show(const Entries& entries)
{
    std::string out;
    for (const auto& [key, value] : entries)
        out += "[" + to_utf8(key) + "=" + to_utf8(value) + "]";
    return out;
}

TEST(TableRefScannerTest, MapsTheAliasesInScopeAtTheCaret)
{
    const std::u16string kOneRow = u"select 1 x from dual";
    struct Case {
        const char16_t* text;
        Entries expected;
    } const cases[] = {
        {u"select e.| from emp e, dept d", {{u"d", u"dept"}, {u"e", u"emp"}}},
        {u"select e.| from emp, dept d", {{u"d", u"dept"}}},
        {u"select d.| from emp e join dept d on e.deptno = d.deptno",
         {{u"d", u"dept"}, {u"e", u"emp"}}},
        {u"select d.| from emp inner join dept d on e.x = d.x",
         {{u"d", u"dept"}, {u"inner", u"emp"}}},
        {u"select * from emp e join dept d on (d.| = e.x)", {{u"d", u"dept"}, {u"e", u"emp"}}},
        {u"select * from t1 a join t2 b using (|)", {{u"a", u"t1"}, {u"b", u"t2"}}},
        {u"select e.|\nfrom emp e\n, dept d\nwhere 1 = 1", {{u"d", u"dept"}, {u"e", u"emp"}}},
        // Nested query blocks: an inline view sees only itself, a subquery also its parent.
        {u"select * from (select e.| from emp e) v", {{u"e", u"emp"}}},
        {u"select * from emp e where exists (select 1 from dept d where d.deptno = e.|)",
         {{u"d", u"dept"}, {u"e", u"emp"}}},
        {u"select v.| from (select a, b from t) v", {{u"v", u"select a, b from t"}}},
        // WITH queries, before and inside their parentheses.
        {u"with q as (select 1 x from dual) select q.| from q", {{u"q", kOneRow}}},
        {u"with q as (select 1 x from dual) select z.| from q z",
         {{u"q", kOneRow}, {u"z", kOneRow}}},
        {u"with q as (select 1 x from dual) select * from (select z.| from q z)", {{u"z", u"q"}}},
        {u"with q1 as (select 1 x from dual), q2 as (select a.| from q1 a) select * from q2",
         {{u"a", kOneRow}, {u"q1", kOneRow}}},
        // Set operations: only the branch that holds the caret.
        {u"select a.| from t1 a union select b.x from t2 b", {{u"a", u"t1"}}},
        {u"select a.x from t1 a union select b.| from t2 b", {{u"b", u"t2"}}},
        // Other statements and clauses.
        {u"update emp e set e.| = 1", {{u"e", u"emp"}}},
        {u"insert into emp e (|)", {{u"e", u"emp"}}},
        {u"select e.| from emp as of timestamp to_timestamp('2018-08-01', 'YYYY-MM-DD') e",
         {{u"e", u"emp"}}},
        {u"select x.| from table(pkg.f(1)) x", {{u"x", u"table(pkg.f(1))"}}},
        {u"select e.| from scott.emp@lnk e", {{u"e", u"scott.emp@lnk"}}},
        {u"select e.| from emp@lnk e, dept d", {{u"d", u"dept"}, {u"e", u"emp@lnk"}}},
        {u"select \"E\".| from scott.\"Emp\" \"E\"", {{u"\"E\"", u"scott.\"Emp\""}}},
        // Parentheses in literals and comments do not count.
        {u"select * from emp e where e.n = ')(' /* ) */ and exists (select 1 from dept d "
         u"where d.x = e.|)",
         {{u"d", u"dept"}, {u"e", u"emp"}}},
        {u"select v.| from (select \"a)\" \U00020BB7x from dual) v",
         {{u"v", u"select \"a)\" \U00020BB7x from dual"}}},
        {u"select v.| from (select xq'(' - 1 from dual) v",
         {{u"v", u"select xq'(' - 1 from dual"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(Scan(c.text)), Show(c.expected)) << to_utf8(c.text);
}

TEST(TableRefScannerTest, MapsTheAliasesOfStatementsSpreadOverManyRows)
{
    struct Case {
        const char16_t* text;
        Entries expected;
    } const cases[] = {
        // A block comment over rows hides a parenthesis and a FROM.
        {u"select e.|\n  from emp e /* a note ( with\n  from dept d ) */\n  , bonus b",
         {{u"b", u"bonus"}, {u"e", u"emp"}}},
        // Subqueries of the select list read as one piece, whatever their comments and
        // literals hold.
        {u"select d.dname\n     , (select count(*) -- ( still open here\n          from emp x\n"
         u"         where x.ename <> ')(') c\n     , (select 1 from bonus y) c2\n"
         u"  from dept d, emp e\n where e.|",
         {{u"d", u"dept"}, {u"e", u"emp"}}},
        // The caret in a subquery whose parentheses stand on other rows.
        {u"select *\n  from emp e\n where exists (\n   select 1\n     from dept d /* ) */\n"
         u"    where d.deptno = e.|\n )",
         {{u"d", u"dept"}, {u"e", u"emp"}}},
        // An inline view over rows, a parenthesis in its alternative-quoted literal.
        {u"select v.|\n  from (select q'[ ) ]' t\n          from dual) v",
         {{u"v", u"select q'[ ) ]' t\r\n          from dual"}}},
        // Ideographic spaces part the words as blanks do.
        {u"select a.|\n  from\u3000emp\u3000a", {{u"a", u"emp"}}},
        // A WITH query with a comment before AS and its body on rows of its own.
        {u"with q /* totals */ as (\nselect 1 x from dual\n)\nselect z.| from q z",
         {{u"q", u"\r\nselect 1 x from dual\r\n"}, {u"z", u"\r\nselect 1 x from dual\r\n"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(Scan(c.text)), Show(c.expected)) << to_utf8(c.text);
}

// A scan at the caret goes on from where the last one stopped only while that holds: each case
// scans, edits, moves the caret and scans again, and must find what a first scan of the new
// text finds.
TEST(TableRefScannerTest, ScanAtCaretAfterAnEditFindsWhatAFreshScanFinds)
{
    struct Case {
        const char16_t* before;   // "|": the caret of the first scan
        int row, column, removed; // the edit: units removed from there (a line break is one)
        const char16_t* inserted;
        const char16_t* after; // the text then, "|" where the caret stands for the second scan
    } const cases[] = {
        // Typing on the caret's row, and a line break there, keep what the rows above said.
        {u"select *\n  from emp e\n where e.|", 2, 9, 0, u"x = 1 and e.",
         u"select *\n  from emp e\n where e.x = 1 and e.|"},
        {u"select *\n  from emp e\n where e.|", 2, 9, 0, u"x = 1\n   and e.",
         u"select *\n  from emp e\n where e.x = 1\n   and e.|"},
        {u"select 1 from dual;\nselect *\n  from emp e\n where e.|", 3, 9, 0, u"x and e.",
         u"select 1 from dual;\nselect *\n  from emp e\n where e.x and e.|"},
        // A row above the caret's changed: an alias renamed, a table's row taken away.
        {u"select *\n  from emp e\n     , dept d\n where d.|", 1, 11, 1, u"f",
         u"select *\n  from emp f\n     , dept d\n where d.|"},
        {u"select *\n  from emp e\n     , dept d\n where d.|", 1, 12, 14, u"",
         u"select *\n  from emp e\n where d.|"},
        // A ";" typed at a row's end starts a new statement below it.
        {u"select *\n  from emp e\n where e.x = 1\n   and e.|", 3, 9, 0,
         u"1;\nselect * from dept d\nwhere d.",
         u"select *\n  from emp e\n where e.x = 1\n   and e.1;\nselect * from dept d\nwhere d.|"},
        // The caret moved back before the place the last scan noted, into the first branch.
        {u"select a.* from t1 a\nunion\nselect b.| from t2 b", 2, 19, 0, u" x",
         u"select a.|* from t1 a\nunion\nselect b. from t2 b x"},
    };
    for (const auto& c : cases) {
        CEditData data;
        SetSqlText(data, c.before);
        TableRefMap first;
        TableRefMap firstNames;
        CSqlListMaker::ScanStatementAtCaret(first, &data, firstNames);
        POINT end = {c.column, c.row};
        data.AdvancePos(&end, c.removed);
        ASSERT_EQ(data.ReplaceRange({c.column, c.row}, end, c.inserted), 0) << to_utf8(c.before);
        int changed = 0;
        data.RecalcCommentState(0, -1, 0, &changed);
        CEditData fresh;
        SetSqlText(fresh, c.after);
        ASSERT_EQ(data.GetAllText(), fresh.GetAllText()) << to_utf8(c.after);
        data.m_caret = fresh.m_caret;
        TableRefMap result;
        TableRefMap names;
        EXPECT_EQ(CSqlListMaker::ScanStatementAtCaret(result, &data, names), 1);
        Entries entries;
        for (const auto& [key, value] : result)
            entries.emplace_back(key.str(), value.str());
        EXPECT_EQ(Show(entries), Show(Scan(c.after))) << to_utf8(c.after);
    }
}

TEST(TableRefScannerTest, CaretInsideDeeplyNestedParenthesesStopsWithoutExhaustingTheStack)
{
    const int depth = 10000;
    std::u16string text = u"select * from emp e where ";
    text.append(depth, u'(');
    text += u"e.|";
    text.append(depth, u')');
    const Entries entries = Scan(text);
    EXPECT_LE(entries.size(), 1u);
}

TEST(TableRefScannerTest, StatementRangeRunsBetweenRowsEndingInSemicolons)
{
    struct Case {
        const char16_t* text;
        int startRow, endRow, endColumn;
    } const cases[] = {
        {u"select 1 from dual;\nselect e.| from emp e\nwhere 1 = 1;\nselect 2 from dual;", 1, 2,
         11},
        // A ";" followed by more text on its row does not split statements.
        {u"select 1 from dual; select e.| from emp e", 0, 0, 39},
        // Comment rows at the start belong to no statement; the range runs to the text's end.
        {u"select 1 from dual;\n/* note\n  more */\nselect e.| from emp e", 3, 3, 19},
        {u"select 1 from dual;\n-- note\nselect e.|", 2, 2, 8},
        {u"select e.|\n", 0, 1, -1},
        // The caret's own row may end the statement; a ";" in a comment never does.
        {u"select 1 from dual;\nselect e.| from emp e;\nselect 2 from dual;", 1, 1, 20},
        {u"select e.|\nfrom emp e /* x;\n y; */\nwhere 1 = 1 -- z;\n;\nselect 1 from dual", 0, 4,
         0},
    };
    for (const auto& c : cases) {
        CEditData data;
        SetSqlText(data, c.text);
        POINT start;
        POINT end;
        EXPECT_EQ(GetStatementRange(&data, &start, &end), 1);
        EXPECT_EQ(start.x, 0) << to_utf8(c.text);
        EXPECT_EQ(start.y, c.startRow) << to_utf8(c.text);
        EXPECT_EQ(end.y, c.endRow) << to_utf8(c.text);
        EXPECT_EQ(end.x, c.endColumn) << to_utf8(c.text);
    }
}

} // namespace
