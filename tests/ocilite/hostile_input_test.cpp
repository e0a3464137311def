// Hostile statements: malformed text, huge arguments and values past Oracle's ranges each end
// quickly with Oracle's error (or Oracle's bounded answer), never with a crash, an engine message
// or a wrong value; an endless query gives way to OCIBreak.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "described_columns.h"
#include "ocilite/api/admin_api.h"
#include "one_session_fixture.h"

namespace {

using OciliteHostileInput = OneSessionFixture;

// first, then step n times: an operator chain of n + 1 terms.
std::string steps(const std::string& first, int n, const std::string& step)
{
    std::string t = first;
    for (int i = 0; i < n; ++i)
        t += step;
    return t;
}

TEST_F(OciliteHostileInput, MalformedStatementsGiveOracleErrors)
{
    struct Case {
        const char* sql;
        int code;
    };
    const Case kCases[] = {
        {"merge into dept d using dual s on (1=1) when matched then update set (", 907},
        {"merge into dept d using dual s on (1=1) when matched then update set (')'", 907},
        {"merge into dept d using dual s on (1=1)) when matched then update set dname = 'x'", 907},
        {"merge into dept d using dual s on (1=1) when not matched then insert (", 907},
        {"select * from emp where rownum < 1e30 and rownum <", 3001},
    };
    for (const auto& c : kCases) {
        sql->exec(c.sql);
        EXPECT_EQ(sql->error_code(), c.code) << c.sql << "\n" << sql->error_text();
        EXPECT_EQ(sql->error_text().rfind("ORA-", 0), 0u) << sql->error_text();
    }
    // The session goes on.
    EXPECT_EQ(sql->one("select count(*) from dept"), "4");
}

TEST_F(OciliteHostileInput, ValuesPastOraclesRangesAreErrors)
{
    struct Case {
        const char* sql;
        int code;
    };
    const Case kCases[] = {
        {"select sysdate + 1e15 from dual", 1841},
        {"select date '9999-12-31' + 1 from dual", 1841},
        {"select date '0001-01-01' - 1 from dual", 1841},
        {"select add_months(date '2000-01-31', 1e12) from dual", 1841},
        {"select add_months(date '2000-01-31', -24000) from dual", 1841},
        {"select 1e308 * 10 from dual", 1426},
        {"select 1e308 + 1e308 from dual", 1426},
        {"select chr(-1) from dual", 1426},
        {"select chr(4294967296) from dual", 1426},
        {"select chr(255) from dual", 3001},
        {"select next_day(date '9999-12-31', 'MONDAY') from dual", 1841},
        {"select round(date '9999-12-31', 'YEAR') from dual", 1841},
        {"select round(date '9999-12-31', 'CC') from dual", 1841},
        {"select trunc(date '0001-01-01', 'DAY') from dual", 1841},
        {"select numtodsinterval(1e20, 'DAY') from dual", 1873},
        {"select numtodsinterval(1e9, 'DAY') from dual", 1873},
        {"select numtodsinterval(8.64e13, 'SECOND') from dual", 1873},
        {"select numtoyminterval(1e20, 'YEAR') from dual", 1873},
        {"select numtoyminterval(-1.2e10, 'MONTH') from dual", 1873},
        {"select count(*) from emp where rownum < 1e400", 1426},
        {"select count(*) from emp where sal < 1e126", 1426},
        {"select 0.01e128 from dual", 1426},
        {"select power(10, 126) from dual", 1426},
        // Before the first year a stored date holds: refused, never read as another date.
        {"select date '-4712-01-01' from dual", 1841},
        {"select to_date('0000-01-01', 'YYYY-MM-DD') from dual", 1841},
    };
    for (const auto& c : kCases) {
        Rows rows = sql->query(c.sql);
        EXPECT_EQ(sql->error_code(), c.code) << c.sql << "\n" << sql->error_text();
        EXPECT_TRUE(rows.empty()) << c.sql;
    }
    // Just inside the ranges, the values are the server's.
    EXPECT_EQ(sql->one("select to_char(date '9999-12-30' + 1, 'YYYY-MM-DD') from dual"),
              "9999-12-31");
    EXPECT_EQ(sql->one("select chr(65) || chr(14909826) from dual"), "A\xE3\x81\x82");
    EXPECT_EQ(sql->one("select trunc(date '9999-12-31', 'YEAR') from dual"), "9999-01-01 00:00:00");
    EXPECT_EQ(sql->one("select numtodsinterval(999999999, 'DAY') from dual"),
              "+999999999 00:00:00.000000");
    EXPECT_EQ(sql->one("select numtoyminterval(999999999, 'YEAR') from dual"), "+999999999-00");
    EXPECT_EQ(sql->one("select 0.0999e127 from dual"), "9.99E+125");
    EXPECT_EQ(sql->one("select round(1.5, 1e10) || ' ' || trunc(1.5, -1e10) from dual"), "1.5 0");
    const std::string all = sql->one("select count(*) from emp");
    EXPECT_EQ(sql->one("select count(*) from emp where rownum < 1e30"), all);
    EXPECT_EQ(sql->one("select count(*) from emp where rownum <= 9e125"), all);
}

// CHR gives the bytes of its code in the database character set; a code whose bytes are no
// one character there is refused, and the refusal names CHR.
TEST_F(OciliteHostileInput, ChrOfBytesThatAreNoCharacterIsRefusedByName)
{
    EXPECT_EQ(sql->one("select chr(50089) || chr(15112101) || chr(4036991104) from dual"),
              "é日\xF0\x9F\x98\x80");
    for (const char* code : {"255", "256", "49920", "14909761", "15112101 * 256"}) {
        sql->query(std::string("select chr(") + code + ") from dual");
        EXPECT_EQ(sql->error_text().rfind("ORA-03001: unimplemented feature: CHR of ", 0), 0u)
            << code << "\n"
            << sql->error_text();
    }
}

TEST_F(OciliteHostileInput, PaddingIsCutAtTheLongestSqlText)
{
    EXPECT_EQ(sql->one("select length(lpad('x', 1000000000, 'yz')) from dual"), "4000");
    EXPECT_EQ(sql->one("select length(rpad('x', 9e18)) from dual"), "4000");
    EXPECT_EQ(sql->one("select length(rpad('x', power(2, 63))) from dual"), "4000");
    EXPECT_EQ(sql->one("select length(lpad('x', 1e30)) from dual"), "4000");
    EXPECT_EQ(sql->one("select lpad('x', 1.00000000000000000001) from dual"), "x");
    // A multibyte fill stops at a whole character within the 4000 bytes.
    EXPECT_EQ(sql->one("select lengthb(lpad('xx', 5000, 'あ')) from dual"), "3998");
    EXPECT_EQ(sql->one("select lpad('ab', 5, 'xy') || rpad('ab', 1) from dual"), "xyxaba");
}

TEST_F(OciliteHostileInput, ManyRownumTermsShareOneLimit)
{
    std::string text = "select count(*) from emp where deptno > 0";
    // The engine's expression depth bounds the count (1000), not the translation.
    for (int i = 0; i < 900; ++i)
        text += " and rownum < " + std::to_string(3000 - i);
    text += " and rownum <= 5";
    EXPECT_EQ(sql->one(text), "5") << sql->error_text();
    EXPECT_EQ(sql->one("select count(*) from emp e, dept d where e.deptno = d.deptno and "
                       "rownum < 10 and rownum <= 3"),
              "3");
}

// The error a statement ends with on a second session while the first one breaks it again and
// again until it has returned.
int code_under_break(OciliteDb::Login& l, const std::string& text)
{
    std::atomic<bool> done{false};
    int code = 0;
    std::thread worker([&] {
        SqlSession mine(l);
        mine.query(text);
        code = mine.error_code();
        done = true;
    });
    l.break_until_returned(worker, done);
    return code;
}

TEST_F(OciliteHostileInput, EndlessQueryGivesWayToBreak)
{
    EXPECT_EQ(code_under_break(*l, "select count(*) from (with r (n) as (select 1 from dual "
                                   "union all select n + 1 from r) select n from r)"),
              1013);
    EXPECT_EQ(sql->one("select 6 * 7 from dual"), "42");
}

TEST_F(OciliteHostileInput, LongTranslationGivesWayToBreak)
{
    // Flat, so no depth bound stops it: only the break ends its translation early. Held there
    // until the break comes, as a loaded machine may let it end first. Unbroken, it answers in
    // about the time of its text (each condition read once, not the statement again per one).
    std::string text = "select count(*) from emp where empno = 0";
    for (int i = 1; i < 4000; ++i)
        text += " or empno = " + std::to_string(7000 + i);
    ocilite_set_knob("break_hold", "translation");
    EXPECT_EQ(code_under_break(*l, text), 1013);
    ocilite_set_knob("break_hold", "");
    EXPECT_EQ(sql->one("select 6 * 7 from dual"), "42");
    EXPECT_EQ(sql->one(text),
              sql->one("select count(*) from emp where empno between 7001 and 10999"))
        << sql->error_text();
}

TEST_F(OciliteHostileInput, EngineFailuresNeverShowTheEnginesWords)
{
    for (const char* text :
         {"pragma writable_schema = on", "select * from emp where ename match 'x'",
          "select 1 from dual where 1 = 1 glob"}) {
        sql->exec(text);
        EXPECT_NE(sql->error_code(), 0) << text;
        EXPECT_EQ(sql->error_text().rfind("ORA-", 0), 0u) << sql->error_text();
        EXPECT_EQ(sql->error_text().find("sqlite"), std::string::npos) << sql->error_text();
        EXPECT_EQ(sql->error_text().find("near \""), std::string::npos) << sql->error_text();
    }
}

// A statement and the Oracle error it ends with.
struct Refused {
    std::string sql;
    int code;
};

// Each statement ends with its error and no rows, in Oracle's words; one past a bound of the
// engine's names the bound, not a byte count.
void expect_refused(SqlSession& sql, const std::vector<Refused>& cases)
{
    for (const auto& c : cases) {
        Rows rows = sql.query(c.sql);
        EXPECT_EQ(sql.error_code(), c.code) << c.sql.substr(0, 80) << "\n" << sql.error_text();
        EXPECT_TRUE(rows.empty()) << c.sql.substr(0, 80);
        EXPECT_EQ(sql.error_text().find("engine"), std::string::npos) << sql.error_text();
        if (c.code == 4030) {
            EXPECT_NE(sql.error_text().find("nested too deeply or too long"), std::string::npos)
                << sql.error_text();
        }
    }
}

// item, n times, with between between them.
std::string chain(int n, const std::string& item, const std::string& between)
{
    return steps(item, n - 1, between + item);
}

TEST_F(OciliteHostileInput, BrokenTextGivesOracleErrors)
{
    expect_refused(*sql, {
                             {std::string("select 1 from dual") + '\0' + " where 1 = 0", 911},
                             {"select 1 from dual where 'a' = q'[abc = 1", 1756},
                             {"select 1 from dual where 'a' = 'abc", 1756},
                             {"select 1 from dual where 'a' = 'it''s", 1756},
                             {"select 1 from dual order by -1", 1785},
                             {"select ntile(0) over (order by 1) from dual", 1428},
                         });
    // Just inside: the literal closes.
    EXPECT_EQ(sql->one("select q'[it's]' || 'it''s' from dual"), "it'sit's");
}

// A construct nested to a depth that answers, with its answer, and to one that is refused as
// too deep.
struct Nesting {
    const char* construct;
    std::function<std::string(int)> sql;
    int answered;
    std::string answer;
    int refused;
};

void expect_nesting(SqlSession& sql, const std::vector<Nesting>& cases)
{
    for (const auto& c : cases) {
        EXPECT_EQ(sql.one(c.sql(c.answered)), c.answer) << c.construct << "\n" << sql.error_text();
        expect_refused(sql, {{c.sql(c.refused), 4030}});
    }
}

// open, n times, around inner, then close n times.
std::string around(const std::string& open, int n, const std::string& inner,
                   const std::string& close)
{
    return steps("", n, open) + inner + steps("", n, close);
}

// select EXPR from dual, EXPR nested n deep around 7.
std::function<std::string(int)> select_nested(const std::string& open, const std::string& close)
{
    return [=](int n) { return "select " + around(open, n, "7", close) + " from dual"; };
}

// select EXPR from dual, EXPR parentheses, NVL and DECODE in turn n deep around 7.
std::string select_calls_nested(int n)
{
    static const char* const kOpen[] = {"(", "nvl(", "decode(1, 1, "};
    static const char* const kClose[] = {")", ", 2)", ", 0)"};
    std::string open, close;
    for (int i = 0; i < n; ++i)
        open += kOpen[i % 3];
    for (int i = n - 1; i >= 0; --i)
        close += kClose[i % 3];
    return "select " + open + "7" + close + " from dual";
}

TEST_F(OciliteHostileInput, CallsNestAsDeepAsParenthesesAndNoDeeper)
{
    expect_nesting(*sql, {{"parentheses, NVL and DECODE", select_calls_nested, 1000, "7", 1001}});
}

TEST_F(OciliteHostileInput, BlocksFarPastTheBoundsAreRefusedBeforeAnyPass)
{
    const std::string nest = around("(", 20000, "1", ")");
    expect_refused(*sql,
                   {
                       {"begin dbms_output.put_line(" + nest + "); end;", 6550},
                       {"declare n number; begin select " + nest + " into n from dual; end;", 4030},
                   });
}

TEST_F(OciliteHostileInput, CaseNestsAsDeepAsOraclesAndNoDeeper)
{
    expect_nesting(
        *sql,
        {
            {"searched CASE", select_nested("case when 1 = 1 then ", " else 0 end"), 255, "7", 256},
            {"simple CASE", select_nested("case 1 when 1 then ", " end"), 255, "7", 256},
        });
}

TEST_F(OciliteHostileInput, SubqueriesNestToTheirBoundsAndNoDeeper)
{
    expect_nesting(*sql, {
                             {"FROM",
                              [](int n) {
                                  return "select x from " + around("(select x from ", n,
                                                                   "(select 7 x from dual)", ")");
                              },
                              255, "7", 1001},
                             // The engine's bound on an expression's height holds these
                             // to less than a hundred levels.
                             {"IN",
                              [](int n) {
                                  return "select count(*) from dual where 1 in " +
                                         around("(select 1 from dual where 1 in ", n,
                                                "(select 1 from dual)", ")");
                              },
                              60, "1", 100},
                             {"scalar", select_nested("(select ", " from dual)"), 90, "7", 100},
                         });
    // Over views the engine does not merge into the query (DUAL, a grouped view), a condition
    // with a subquery stays in its place, so each level costs the compiler the same.
    ASSERT_EQ(sql->exec("create view dept_sizes as select deptno, count(*) n from emp group by "
                        "deptno"),
              OCI_SUCCESS)
        << sql->error_text();
    EXPECT_EQ(
        sql->one("select count(*) from dual a join dept_sizes b on " +
                 around("exists (select 1 from dual a join dept_sizes b on ", 30, "1 = 1", ")")),
        sql->one("select count(*) from dept_sizes"))
        << sql->error_text();
}

TEST_F(OciliteHostileInput, WideStatementsGiveOracleErrors)
{
    auto table_of = [](int columns) {
        std::string t = "create table wide" + std::to_string(columns) + " (c0 number";
        for (int i = 1; i < columns; ++i)
            t += ", c" + std::to_string(i) + " number";
        return t + ")";
    };
    expect_refused(*sql, {
                             {"select count(*) from (select 1 from dual" +
                                  steps("", 5000, " union all select 1 from dual") + ")",
                              4030},
                             {table_of(1001), 1792},
                             {"select greatest(" + chain(200, "1", ", ") + ") from dual", 939},
                             // Flat, nested nowhere: refused by its length before any pass.
                             {"select " + chain(40000, "1", " + ") + " from dual", 4030},
                         });
    // Just inside: Oracle's 1000 columns are a table, a thousand branches a query.
    EXPECT_EQ(sql->exec(table_of(1000)), OCI_SUCCESS) << sql->error_text();
    EXPECT_EQ(sql->one("select count(*) from (select 1 from dual" +
                       steps("", 999, " union all select 1 from dual") + ")"),
              "1000")
        << sql->error_text();
}

TEST_F(OciliteHostileInput, ChainsOfThousandsOfTermsAnswer)
{
    EXPECT_EQ(sql->one("select " + chain(3000, "1", " + ") + " from dual"), "3000");
    // Where || and - alternate, the text grows a digit a term, past any number: an error.
    sql->exec("select " + chain(3000, "1", " || 0 - ") + " from dual");
    EXPECT_EQ(sql->error_text().rfind("ORA-", 0), 0u) << sql->error_text();
    EXPECT_EQ(sql->error_text().find("engine"), std::string::npos) << sql->error_text();
    // A long chain of || stays one value, however many calls the engine needs for it.
    EXPECT_EQ(sql->one("select length(" + chain(300, "'ab'", " || ") + ") from dual"), "600");
}

// Chains of operators far longer than the engine's parser nests answer as short chains do: the
// same exact NUMBER arithmetic, date arithmetic, NULLs and errors.
TEST_F(OciliteHostileInput, LongOperatorChainsAnswerAsShortOnes)
{
    struct Case {
        std::string expression;
        std::string value;
    };
    const Case kCases[] = {
        {steps("1", 999, " + 1"), "1000"},
        {steps("5", 30, " - 1"), "-25"},
        {steps("2", 69, " * 2"), "1180591620717411303424"},
        {steps("100", 15, " / 2"), ".0030517578125"},
        {steps("1/3", 19, " + 1/3"), "6.66666666666666666666666666666666666661"},
        {steps("9223372036854775807", 15, " + 1"), "9223372036854775822"},
        {steps("0.1", 199, " + 0.1"), "20"},
        {steps("1", 12, " + 2 * 3"), "73"},
        {steps("'1'", 15, " + 1"), "16"},
        {steps("1", 15, " + null"), "NULL"},
        {"to_char(" + steps("date '2020-01-01'", 30, " + 1") + ", 'YYYY-MM-DD')", "2020-01-31"},
        {steps("date '2020-01-31'", 12, " - 1") + " - date '2020-01-01'", "18"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(sql->one("select " + c.expression + " from dual"), c.value)
            << c.expression.substr(0, 60) << "\n"
            << sql->error_text();
    EXPECT_EQ(sql->one("select sum(" + steps("sal", 15, " + 1") + ") - sum(sal) from emp"),
              sql->one("select 15 * count(*) from emp"));
    struct Failure {
        std::string expression;
        int code;
    };
    const Failure kFailures[] = {
        {steps("1", 15, " + 1") + " + 1/0", 1476},
        {steps("1e125", 15, " + 1e125"), 1426},
        {steps("'a'", 15, " + 1"), 1722},
        {steps("date '9999-12-30'", 15, " + 1"), 1841},
    };
    for (const auto& f : kFailures) {
        sql->query("select " + f.expression + " from dual");
        EXPECT_EQ(sql->error_code(), f.code) << f.expression.substr(0, 60);
    }
}

// + - and || are one level, left to right, as * and / bind tighter: 1 + 1 || 'x' is '2x' and
// 'x' || 1 + 1 adds 1 to 'x1'; so in SQL, in long chains and in PL/SQL.
TEST_F(OciliteHostileInput, SumsAndConcatenationsShareOneLevel)
{
    struct Case {
        std::string expression;
        std::string value;
        int code = 0; // the error instead of a value
    };
    const Case kCases[] = {
        {"1 + 1 || 'x'", "2x"},
        {"'1' || '2' + 1", "13"},
        {"1 || 2 + 3", "15"},
        {"1 + 1 || 1 + 1", "22"},
        {"2 * 3 || 4", "64"},
        {"2 || 3 * 4", "212"},
        {"- 1 || 'x'", "-1x"},
        {"'x' || - 1", "x-1"},
        {"1 - - 1 || 'x'", "2x"},
        {"(1 + 1) || 'x' || (2 - 1)", "2x1"},
        {"null + 1 || 'x'", "x"},
        {"1 || null + 1", "2"},
        {"null || null + 1", "NULL"},
        {"case when date '2024-01-31' + 1 || 'z' = to_char(date '2024-02-01') || 'z' then 'same' "
         "end",
         "same"},
        {"case when sysdate + 1 || '' = to_char(sysdate + 1) then 'same' end", "same"},
        // Long enough to fold into several calls of the long form.
        {steps("1", 250, " || 0 - 9"), "1"},
        {steps("'x'", 200, " || 1 - 1 || 'x'"), "", 1722},
        {"'x' || 1 + 1", "", 1722},
        {"'x' || null + 1", "", 1722},
        {"'a' || 1 + 1 || 'b'", "", 1722},
        {"rpad('x', 3999) || 1 + 1", "", 1722},
        {"1 + 1 || rpad('x', 4000, 'x')", "", 1489},
        {steps("1", 12, " + 0") + " || rpad('x', 4000, 'x')", "", 1489},
        {"length(" + steps("1", 12, " + 0") + " || to_clob(rpad('x', 3999, 'x')))", "4000"},
        {"length(1 + 1 || to_clob(rpad('x', 4000, 'x')) || 'y')", "4002"},
    };
    for (const auto& c : kCases) {
        std::string got = sql->one("select " + c.expression + " from dual");
        if (c.code)
            EXPECT_EQ(sql->error_code(), c.code) << c.expression.substr(0, 60);
        else
            EXPECT_EQ(got, c.value) << c.expression.substr(0, 60) << "\n" << sql->error_text();
    }
    ASSERT_EQ(sql->exec("create function joined(a varchar2, b number) return varchar2 is "
                        "begin return a || b + 1 || 'x'; end;"),
              OCI_SUCCESS)
        << sql->error_text();
    EXPECT_EQ(sql->one("select joined('1', 2) from dual"), "13x") << sql->error_text();
    sql->query("select joined('x', 2) from dual");
    EXPECT_EQ(sql->error_code(), 6502);
}

// A long chain where || and + or - take turns is typed as short ones are: by its last run, whose
// first operand is everything before it; a run of || is as long as its operands together (NULLs
// add nothing), CHAR when all are, at most 4000 bytes.
TEST_F(OciliteHostileInput, LongMixedChainsDescribeAsTheirLastRunMakesThem)
{
    struct Case {
        std::string expression;
        ub2 type;
        ub2 size;
    };
    const Case kCases[] = {
        {steps("1", 300, " || 2 - 3"), 2, 22},
        {steps("'ab'", 300, " - 1 || 'c'"), 1, 41},
        {steps("hiredate", 150, " - 1 || 'x' - 1 + hiredate"), 12, 7},
        {steps("case when 1 + 1 = 2 then 'ab' end", 150, " || 'c' - 1 + sysdate"), 12, 7},
        {steps("(1 || 2)", 200, " - (3 || 4) || (5 - 6)"), 1, 80},
        {steps("null", 300, " || null") + " || 'ab'", 96, 2},
        {steps("1", 300, " - 1 || null") + " || 'ab'", 1, 42},
        {steps("'ab'", 300, " || 'cd'"), 96, 602},
        {steps("ename", 300, " || 'ab'"), 1, 610},
        {steps("ename", 450, " || ename"), 1, 4000},
    };
    for (const auto& c : kCases) {
        auto columns = describe(*l, "select " + c.expression + " from emp");
        ASSERT_EQ(columns.size(), 1u) << c.expression.substr(0, 60);
        EXPECT_EQ(columns[0].type, c.type) << c.expression.substr(0, 60);
        EXPECT_EQ(columns[0].size, c.size) << c.expression.substr(0, 60);
    }
}

// A concatenation whose result is a VARCHAR2 is bounded to 4000 bytes as Oracle bounds it; one
// that takes a CLOB is a CLOB and is not.
TEST_F(OciliteHostileInput, ConcatenationPastVarchar2IsAnErrorUnlessALobTakesIt)
{
    const char* kTooLong[] = {
        "select rpad('x', 4000) || rpad('x', 4000) from dual",
        "select rpad('x', 3999, 'y') || 'ab' from dual",
        "select ename || rpad('x', 4000, 'x') from emp where rownum = 1",
        "select concat(rpad('x', 4000, 'x'), 'x') from dual",
        "select replace(rpad('x', 4000, 'x'), 'x', 'xxxx') from dual",
        "select regexp_replace(rpad('x', 4000, 'x'), 'x', 'xx') from dual",
        "select lpad('x', 4000, 'x') || lpad('x', 4000, 'x') || to_clob('c') from dual",
        // A recursive query's column is of its anchor's type, text here, on every turn.
        "with r (n, s) as (select 1, 'x' from dual union all select n + 1, s || s from r "
        "where n < 100) select max(length(s)) from r",
    };
    for (const char* text : kTooLong) {
        sql->query(text);
        EXPECT_EQ(sql->error_code(), 1489) << text;
    }
    ASSERT_EQ(sql->exec("create table notes (id number, body clob)"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into notes values (1, rpad('x', 4000, 'x'))"), OCI_SUCCESS);
    const std::pair<const char*, const char*> kLengths[] = {
        {"select length(rpad('x', 3999, 'y') || 'z') from dual", "4000"},
        {"select length(to_clob(rpad('x', 4000, 'x')) || 'x') from dual", "4001"},
        {"select length(body || body) from notes", "8000"},
        {"select length(concat(body, rpad('x', 4000, 'x'))) from notes", "8000"},
        {"select length(replace(body, 'x', 'xx')) from notes", "8000"},
        {"select length(regexp_replace(body, 'x', 'xx')) from notes", "8000"},
        {"select length(upper(body) || 'x' || id) from notes", "4002"},
        {"with r (n, s) as (select 1, to_clob('x') from dual union all select n + 1, s || s "
         "from r where n < 14) select max(length(s)) from r",
         "8192"},
    };
    for (const auto& [text, length] : kLengths)
        EXPECT_EQ(sql->one(text), length) << text << "\n" << sql->error_text();
    // A view, a table made from a query and a trigger's statement keep the bound, and a view
    // is made whatever its rows will be: the error comes with them.
    const char* kSetUp[] = {
        "create view long_tags as select ename || rpad('x', 4000, 'x') tag from emp",
        "create view long_notes as select body || body doubled, id || rpad('x', 4000) tagged "
        "from notes",
        "create table note_log (id number, tag varchar2(4000))",
        "create trigger note_tags after insert on notes for each row begin "
        "insert into note_log select :new.id, rpad('x', 4000, 'x') || ename from emp "
        "where rownum = 1; end;",
    };
    for (const char* text : kSetUp)
        ASSERT_EQ(sql->exec(text), OCI_SUCCESS) << text << "\n" << sql->error_text();
    for (const char* text : {"select tag from long_tags", "select tagged from long_notes"}) {
        sql->query(text);
        EXPECT_EQ(sql->error_code(), 1489) << text;
    }
    for (const char* text :
         {"create table long_copies as select ename || rpad('x', 4000, 'x') tag from emp",
          "insert into notes values (2, 'short')"}) {
        sql->exec(text);
        EXPECT_EQ(sql->error_code(), 1489) << text;
    }
    EXPECT_EQ(sql->one("select length(doubled) from long_notes"), "8000") << sql->error_text();
    EXPECT_EQ(sql->exec("create table short_copies as select ename || 'x' tag from emp"),
              OCI_SUCCESS)
        << sql->error_text();
}

} // namespace
