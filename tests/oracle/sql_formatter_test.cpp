// The SQL formatter: a table of statements against the exact texts they must give (clauses,
// lists, joins, subqueries, CASE, comments, literals holding keywords, WITH, DML with RETURNING,
// each SQL_LINT setting on and off), a table of analytic and ordered-set aggregate clauses, what
// it copies unchanged, and a check that a large script keeps its token sequence whatever the
// settings.
#include "oracle/sql_formatter.h"

#include "oracle/sql_str_token.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class SqlFormatterTest : public ::testing::Test {
protected:
    // Tokens() reads the global tokenizer directly, so it has to be initialised before a test body
    // runs.
    void SetUp() override { g_sql_token.initSqlToken(); }
};

// Has no initializer, which a const object may do because the type gives its members defaults. The
// expected texts show them: commas end a row, clauses start at the left margin and a missing
// semicolon is added.
const SqlFormatOptions kDefaults;
// The values are positional: comma before the item, right-aligned clause words, semicolon added,
// row width. A change in the order of the members of SqlFormatOptions would silently change what
// these sets mean.
const SqlFormatOptions kCommaBefore{1, 0, 1, 78};
// Right alignment pads the first word of a clause to the six letters of "select": "from" gets two
// blanks, "where" one, "and" three and "having" none.
const SqlFormatOptions kRightAligned{0, 1, 1, 78};
// With the third value 0 a statement without an end stays without one, and a "/" row stays a "/".
// With it on, the same "/" after a query comes out as ";".
const SqlFormatOptions kNoSemicolon{0, 0, 0, 78};
// The width of 30 forces a break inside a CASE: "select case when a >= 1 then" is 28 characters,
// and adding " 'select'" would make 37, so the literal starts a new row one tab in.
const SqlFormatOptions kShortRows{0, 0, 1, 30};
// Shows that the settings combine: the comma leads its row while "from" and "group" are still
// padded.
const SqlFormatOptions kAllOn{1, 1, 1, 40};

// Options are held by pointer so that rows of the table can share the named sets above. The
// expected text is the whole output, down to its last line end.
struct FormatCase {
    const char16_t* source;
    const SqlFormatOptions* options;
    const char16_t* expected;
};

// The rules these rows fix: a clause starts a row, and so do AND and OR in a condition, but not
// the AND of BETWEEN. Items of a select, FROM or SET list get a row each, one tab in; commas
// inside a function's brackets or in ORDER BY break nothing. A join sits one tab in and its ON
// two. Clauses within brackets move in one tab, which also holds when the bracket is left open: in
// "select f(a, b from t where x = 1" both "from" and "where" get a tab.
const FormatCase kFormatCases[] = {
    {u"select a, b from t where x = 1 and y = 2", &kDefaults,
     u"select a,\n\tb\nfrom t\nwhere x = 1\nand y = 2;\n"},
    {u"SELECT a,b FROM t WHERE x=1 AND y=2", &kRightAligned,
     u"SELECT a,\n\tb\n  FROM t\n WHERE x = 1\n   AND y = 2;\n"},
    {u"select a,b,c from t1,t2 where t1.x=t2.x(+) group by a having count(*)>1", &kCommaBefore,
     u"select a\n\t,b\n\t,c\nfrom t1,\n\tt2\nwhere t1.x = t2.x(+)\ngroup by a\nhaving count(*) > 1;\n"},
    {u"select a,b,c from t1,t2 where t1.x=t2.x(+) group by a having count(*)>1", &kRightAligned,
     u"select a,\n\tb,\n\tc\n  from t1,\n\tt2\n where t1.x = t2.x(+)\n group by a\nhaving count(*) > 1;\n"},
    {u"select e.ename, d.dname from emp e left outer join dept d on e.deptno = d.deptno and "
     u"d.loc = 'X' left join bonus b on b.ename = e.ename where e.sal > 100 order by 1",
     &kDefaults,
     u"select e.ename,\n\td.dname\nfrom emp e\n\tleft outer join dept d\n\t\ton e.deptno = "
     u"d.deptno\n\t\tand d.loc = 'X'\n\tleft join bonus b\n\t\ton b.ename = e.ename\nwhere e.sal "
     u"> 100\norder by 1;\n"},
    {u"select a from t where b in (select c from u where d = 1) and e between 1 and 2", &kDefaults,
     u"select a\nfrom t\nwhere b in (select c\n\tfrom u\n\twhere d = 1)\nand e between 1 and 2;\n"},
    {u"insert into t (a, b) values (1, 'from x where')", &kDefaults,
     u"insert into t\n\t(a, b)\nvalues\n\t(1, 'from x where');\n"},
    {u"select case when a>=1 then 'select' else \"FROM\" end as c from t", &kDefaults,
     u"select case when a >= 1 then 'select' else \"FROM\" end as c\nfrom t;\n"},
    {u"select case when a>=1 then 'select' else \"FROM\" end as c from t", &kShortRows,
     u"select case when a >= 1 then\n\t'select' else \"FROM\" end as c\nfrom t;\n"},
    {u"select /*+ index(t i) */ a -- why\n, b from t; select 2 from dual", &kDefaults,
     u"select /*+ index(t i) */ a -- why\n,\n\tb\nfrom t;\n\nselect 2\nfrom dual;\n"},
    {u"with q as (select a from t) select * from q", &kDefaults,
     u"with q as (select a\n\tfrom t)\nselect *\nfrom q;\n"},
    {u"update t set a = 1, b = :x where c<>2 returning a into :y", &kDefaults,
     u"update t\nset a = 1,\n\tb = :x\nwhere c <> 2 returning a\ninto :y;\n"},
    {u"delete from t where a = 1e-5 and b = 1.5E+3", &kDefaults,
     u"delete from t\nwhere a = 1e-5\nand b = 1.5E+3;\n"},
    {u"select q'[it's from]', 'a\n  b' from dual", &kDefaults,
     u"select q'[it's from]',\n\t'a\n  b'\nfrom dual;\n"},
    {u"select a.*, b.c from a, b where a.id=b.id and a.n between -1 and+2 or a.s||'x'<>'y'",
     &kDefaults,
     u"select a.*,\n\tb.c\nfrom a,\n\tb\nwhere a.id = b.id\nand a.n between - 1 and + 2\nor a.s || "
     u"'x' <> 'y';\n"},
    {u"select 1 from dual;\nselect 2 from dual\n/\nselect 3 from dual", &kNoSemicolon,
     u"select 1\nfrom dual;\nselect 2\nfrom dual\n/\nselect 3\nfrom dual\n"},
    {u"select 1 from dual;\nselect 2 from dual\n/\nselect 3 from dual", &kDefaults,
     u"select 1\nfrom dual;\nselect 2\nfrom dual;\nselect 3\nfrom dual;\n"},
    {u"select 1 from dual -- note\n;", &kDefaults, u"select 1\nfrom dual -- note\n;\n"},
    {u"select 社員　名 from 表", &kDefaults, u"select 社員　名\nfrom 表;\n"},
    {u"rem 準備 from\nREM ; and\nselect remark from t where a = 1", &kDefaults,
     u"rem 準備 from\nREM ; and\nselect remark\nfrom t\nwhere a = 1;\n"},
    {u"select f(a, b from t where x = 1", &kDefaults, u"select f(a, b\n\tfrom t\n\twhere x = 1;\n"},
    {u"select x, sum(y) from t group by x", &kAllOn,
     u"select x\n\t,sum(y)\n  from t\n group by x;\n"},
};

// The clauses of an analytic function (OVER), of an ordered-set aggregate (WITHIN GROUP) and of
// KEEP belong to the function before them: their ORDER BY and PARTITION BY start no row, and
// WITHIN GROUP is not the GROUP BY clause. Words of the same spelling used as names are names.
const FormatCase kAnalyticCases[] = {
    {u"select listagg(ename, ',') within group (order by ename) names from emp", &kDefaults,
     u"select listagg(ename, ',') within group (order by ename) names\nfrom emp;\n"},
    {u"SELECT DEPTNO, LISTAGG(ENAME, ',') WITHIN GROUP (ORDER BY ENAME) AS NAMES FROM EMP "
     u"GROUP BY DEPTNO ORDER BY DEPTNO",
     &kDefaults,
     u"SELECT DEPTNO,\n\tLISTAGG(ENAME, ',') WITHIN GROUP (ORDER BY ENAME) AS NAMES\nFROM EMP\n"
     u"GROUP BY DEPTNO\nORDER BY DEPTNO;\n"},
    {u"select percentile_cont(0.5) within group (order by sal desc) from emp", &kRightAligned,
     u"select percentile_cont(0.5) within group (order by sal desc)\n  from emp;\n"},
    {u"select rank(1000) within group (order by sal) from emp", &kDefaults,
     u"select rank(1000) within group (order by sal)\nfrom emp;\n"},
    {u"select row_number() over (partition by deptno order by sal desc) rn from emp", &kDefaults,
     u"select row_number() over (partition by deptno order by sal desc) rn\nfrom emp;\n"},
    {u"select count(*) over () c, first_value(a) over (partition by b order by c nulls last) f "
     u"from t",
     &kCommaBefore,
     u"select count(*) over () c\n\t,first_value(a) over (partition by b order by c nulls last) "
     u"f\nfrom t;\n"},
    {u"select max(sal) keep (dense_rank first order by hiredate) from emp group by deptno",
     &kDefaults,
     u"select max(sal) keep (dense_rank first order by hiredate)\nfrom emp\ngroup by deptno;\n"},
    {u"select listagg(e, ',') within group (order by e) over (partition by d) from t", &kDefaults,
     u"select listagg(e, ',') within group (order by e) over (partition by d)\nfrom t;\n"},
    {u"select sum(sal) over (order by hiredate rows between unbounded preceding and current row) "
     u"s from emp",
     &kDefaults,
     u"select sum(sal) over (order by hiredate rows between unbounded preceding and\n\t\tcurrent "
     u"row) s\nfrom emp;\n"},
    {u"select a from (select a, rank() over (partition by b order by c) r from t) where r = 1",
     &kDefaults,
     u"select a\nfrom (select a,\n\t\trank() over (partition by b order by c) r\n\tfrom "
     u"t)\nwhere r = 1;\n"},
    {u"select a from t order by row_number() over (partition by b order by c), a", &kDefaults,
     u"select a\nfrom t\norder by row_number() over (partition by b order by c), a;\n"},
    {u"select within, over, keep from t group by within order by over", &kDefaults,
     u"select within,\n\tover,\n\tkeep\nfrom t\ngroup by within\norder by over;\n"},
};

// Checks a case twice over: the output must equal the expected text, and formatting that output
// again must change nothing. The second check catches a semicolon added twice or an indent that
// grows with each pass.
void ExpectLayout(const FormatCase& c)
{
    const std::u16string once = format_sql_string(c.source, *c.options);
    EXPECT_EQ(to_utf8(once), to_utf8(c.expected)) << to_utf8(c.source);
    // The search runs over the raw source, so a "--" inside a literal would also exempt a case
    // from the second pass. Cases with line comments are held to the first comparison alone.
    if (std::u16string_view(c.source).find(u"--") == std::u16string_view::npos) {
        EXPECT_EQ(to_utf8(format_sql_string(once, *c.options)), to_utf8(once))
            << "twice: " << to_utf8(c.source);
    }
}

TEST_F(SqlFormatterTest, StatementsComeOutInTheirLayout)
{
    // ExpectLayout uses EXPECT checks, so one wrong layout does not hide the cases after it; the
    // message carries the source text because the table rows have no names.
    for (const FormatCase& c : kFormatCases)
        ExpectLayout(c);
}

TEST_F(SqlFormatterTest, AnalyticAndOrderedSetClausesStayWithTheirFunction)
{
    // Staying with its function does not free a clause from the row width. In the "rows between"
    // case the first row ends after "and" at 76 characters; " current" would make it 84, so that
    // word starts the next row, two tabs in.
    for (const FormatCase& c : kAnalyticCases)
        ExpectLayout(c);
}

TEST_F(SqlFormatterTest, BlocksToolCommandsAndEmptyRowsAreCopied)
{
    // The update inside the block has two blanks and an unspaced "=" as markers: laid out as a
    // statement of its own, it would lose both. The block at the end has no "/" after it, and the
    // text closes with an empty row that must survive too.
    const std::u16string script = u"create or replace procedure p is\nbegin\n  update t  set a=1;\n"
                                  u"end;\n/\n\ndesc emp\n@ load.sql ;\nbegin null; end;\n\n";
    // The sets differ in semicolon, comma and alignment, yet one expected text serves them all, so
    // no setting may reach copied text. In particular, "desc emp" gets no semicolon.
    for (const SqlFormatOptions* options : {&kDefaults, &kNoSemicolon, &kAllOn})
        EXPECT_EQ(to_utf8(format_sql_string(script, *options)),
                  "create or replace procedure p is\nbegin\n  update t  set a=1;\nend;\n/\n\n"
                  "desc emp\n@ load.sql ;\nbegin null; end;\n\n");
}

// The text's tokens apart from blanks and line ends; comments and literals are tokens.
std::vector<std::u16string> Tokens(const std::u16string& text)
{
    std::vector<std::u16string> tokens;
    // Runs to the terminating zero, so the text must hold no zero character of its own.
    for (const WCHAR* p = text.c_str(); *p != 0;) {
        if (*p == u' ' || *p == u'\t' || *p == u'\n' || *p == u'\r') {
            ++p;
            continue;
        }
        // The rest of the text by its known end: measuring it again at every comment would
        // make a long script quadratic.
        const std::u16string_view rest(p, static_cast<size_t>(text.c_str() + text.size() - p));
        size_t len;
        if (g_sql_token.isQuote(p)) {
            len = static_cast<size_t>(g_sql_token.getQuotedLength(p, 0));
        } else if (g_sql_token.isBlockCommentStart(p)) {
            len = rest.find(u"*/") + 2;
        } else if (g_sql_token.isLineCommentStart(p)) {
            // Stops before the line end, which the loop then skips as a blank. A comment that ends
            // the text finds no line end, and min() turns npos into the length that is left.
            len = std::min(rest.find(u'\n'), rest.size());
        } else {
            // The loop relies on a length of at least 1 here; with 0 it would not advance.
            len = static_cast<size_t>(g_sql_token.getTokenLen(p));
        }
        // Copies the characters, so the result outlives a temporary argument such as deep + u";".
        tokens.emplace_back(p, len);
        p += len;
    }
    return tokens;
}

// A script of the kinds of statement a schema's scripts hold, each written a few ways.
std::u16string RealLookingScript(int copies)
{
    // Every statement brings its own ";" or "/" except "desc emp", which takes none. The formatter
    // therefore has no end to add, and the token counts before and after can be compared directly.
    // A new query or DML statement here needs its semicolon, or the counts will differ by one per
    // copy.
    const char16_t* kStatements[] = {
        u"-- Monthly report\nSELECT /*+ LEADING(e) USE_NL(d) */ e.empno, e.ename \"Name\", "
        u"d.dname,\n       NVL(e.comm,0)+e.sal total\n  FROM emp e INNER JOIN dept d ON "
        u"d.deptno=e.deptno\n WHERE e.hiredate >= DATE '1981-01-01' -- since 81\n   AND e.job "
        u"NOT IN ('CLERK','SELECT FROM')\n ORDER BY total DESC;",
        u"select deptno, count(*) cnt, max(sal) from emp group by deptno having count(*)>=3 "
        u"union all select null, 0, 0 from dual;",
        u"with recent as (select * from orders where ordered_at > sysdate-30), totals as "
        u"(select customer_id, sum(amount) s from recent group by customer_id)\nselect c.name, "
        u"t.s from customers c left join totals t using (customer_id) where t.s is not null "
        u"or c.vip='Y';",
        u"insert into audit_log (id, who, what, at) values (audit_seq.nextval, user, 'it''s "
        u"\"quoted\" -- not a comment', systimestamp);",
        u"UPDATE emp SET sal = sal*1.1, comm = CASE WHEN comm IS NULL THEN 0 ELSE comm END\n "
        u"WHERE deptno IN (SELECT deptno FROM dept WHERE loc = q'{NEW YORK}')\n RETURNING sal "
        u"INTO :new_sal;",
        u"delete from t_tmp where created < sysdate - 1/24 and status<>'DONE' /* keep today */;",
        u"create table 社員履歴 (社員番号 number(6) not null, 氏名 varchar2(40), 備考 "
        u"varchar2(200) default '　', constraint pk_履歴 primary key (社員番号));",
        u"select level, lpad(' ', 2*level) || ename from emp start with mgr is null connect "
        u"by prior empno = mgr order siblings by ename;",
        u"begin\n  for r in (select * from emp) loop\n    dbms_output.put_line(r.ename);\n  "
        u"end loop;\nend;\n/",
        u"select a.x,b.y from a full outer join b on a.k=b.k and a.v between 1 and 10 right "
        u"join c on c.k=b.k where a.x like 'A%' escape '\\' order by 1,2;",
        u"desc emp",
        u"merge into stock s using (select item, qty from arrivals) a on (s.item = a.item) "
        u"when matched then update set s.qty = s.qty + a.qty when not matched then insert "
        u"(item, qty) values (a.item, a.qty);",
        u"select x from t where a=-1 or b!=2 or c^=3 or d<=4 or e||f=g or h=>i;",
        u"select 'multi\nrow literal with select and ; inside' as c, 1e-3 from dual;",
    };
    std::u16string script;
    for (int copy = 0; copy < copies; ++copy)
        for (const char16_t* statement : kStatements) {
            script += statement;
            // Copies 0, 3, 6 and so on put an empty row after each statement, the others a bare
            // line end. At least one line end is needed, because "desc emp" and the "/" after the
            // block end with their row.
            script += copy % 3 == 0 ? u"\n\n" : u"\n";
        }
    return script;
}

TEST_F(SqlFormatterTest, ALargeScriptKeepsItsTokens)
{
    // 60 copies of 14 statements make 840, of which the 20 copies divisible by three are spaced
    // with empty rows.
    const std::u16string script = RealLookingScript(60);
    const std::vector<std::u16string> before = Tokens(script);
    for (const SqlFormatOptions* options : {&kDefaults, &kCommaBefore, &kAllOn, &kShortRows}) {
        const std::u16string formatted = format_sql_string(script, *options);
        // Guards the token check below, which a formatter that returned its input untouched would
        // also pass.
        EXPECT_NE(formatted, script);
        const std::vector<std::u16string> after = Tokens(formatted);
        // Must stop the test on a difference: the std::mismatch below is given no end for before
        // and would read past it if after were longer.
        ASSERT_EQ(after.size(), before.size());
        const auto differs = std::mismatch(after.begin(), after.end(), before.begin());
        // The comparison is exact, so a changed letter case or a blank altered inside a literal or
        // comment fails as well. The message reads both tokens through the iterators, which is
        // valid because it is built on a mismatch alone, when neither is at its end.
        ASSERT_TRUE(differs.first == after.end())
            << "token " << differs.first - after.begin() << ": " << to_utf8(*differs.first)
            << " for " << to_utf8(*differs.second);
    }
}

TEST_F(SqlFormatterTest, DeepAndUnbalancedBracketsKeepTheirTokens)
{
    // 5000 brackets open and 4000 close, so 1000 are still open at the end of the text. This
    // covers deep nesting and missing brackets in one input.
    const std::u16string deep = u"select " + std::u16string(5000, u'(') + u"1" +
                                std::u16string(4000, u')') + u" from dual";
    // The reference gets a ";" because the default options add one, even with brackets left open.
    // Token counts are compared here, not the tokens or the layout.
    EXPECT_EQ(Tokens(format_sql_string(deep, kDefaults)).size(), Tokens(deep + u";").size());
}

} // namespace
