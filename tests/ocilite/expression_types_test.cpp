// Values that are dates stay dates: ROUND and TRUNC of a date, MIN and MAX of a date column, a
// date plus or minus days, a DATE literal and CASE / NVL / COALESCE / DECODE over dates describe
// as DATE and fetch in the session's NLS_DATE_FORMAT; a date minus a date is a NUMBER of days;
// CREATE TABLE ... AS SELECT declares each column with the type its item has, and a view's
// columns have theirs in USER_TAB_COLUMNS and in queries on it. Character expressions have
// Oracle's lengths (a literal is CHAR). Text given where a
// date is wanted is read by NLS_DATE_FORMAT and the string-to-date rules (MM reads a month's
// name, RR and YY a year written in full).
#include <gtest/gtest.h>

#include "described_columns.h"
#include "dialect_fixture.h"

namespace {

// Checks the type, length and precision that expressions report, comparing three views of them:
// the describe of a query, the USER_TAB_COLUMNS rows of a table or view built from it, and the
// text of the fetched values. SetUp creates the hires table that most tests select from. The run
// calls take statements in order with their expected rows or error number, so a format set by one
// entry holds for those after it.
class ExpressionTypes : public OciliteDialect {
protected:
    void SetUp() override
    {
        OciliteDialect::SetUp();
        // COMM is null in every row, so NVL over it must fall through to its second argument.
        // Three of the people are in department 10 and one is in 20, which the row counts and
        // maxima below rely on.
        run({
            {"create table hires (ename varchar2(10), job varchar2(9), hiredate date, sal "
             "number(7,2), comm number(7,2), deptno number(2))",
             {}},
            {"insert into hires values ('KING', 'PRESIDENT', date '1981-11-17', 5000, null, 10)",
             {}},
            {"insert into hires values ('CLARK', 'MANAGER', date '1981-06-09', 2450, null, 10)",
             {}},
            {"insert into hires values ('MILLER', 'CLERK', date '1982-01-23', 1300, null, 10)", {}},
            {"insert into hires values ('SMITH', 'CLERK', date '1980-12-17', 800, null, 20)", {}},
        });
    }
};

// A described type of 12 is DATE and 2 is NUMBER. Type and value are checked together, since an
// expression could describe as a date and still be fetched in the wrong form.
TEST_F(ExpressionTypes, DateExpressionsDescribeAsDateAndFollowTheSessionFormat)
{
    ASSERT_EQ(sql->exec("alter session set nls_date_format = 'DD-MON-RR'"), OCI_SUCCESS);
    struct Item {
        const char* expression;
        ub2 type;
        const char* value;
    };
    // Worked from KING's 17 November 1981: rounding to the year goes up to 1982 because the day is
    // past the middle of the year, and 17 days back is 31 October. A date minus a date leaves DATE
    // and gives 10, the days since 7 November. TRUNC follows its argument, so trunc(5000 / 3) is
    // the number 1666. COALESCE takes its type from hiredate, as the bare null has none.
    const std::vector<Item> items = {
        {"hiredate", 12, "17-NOV-81"},
        {"trunc(hiredate, 'MM')", 12, "01-NOV-81"},
        {"round(hiredate, 'YEAR')", 12, "01-JAN-82"},
        {"hiredate + 1", 12, "18-NOV-81"},
        {"hiredate - 17", 12, "31-OCT-81"},
        {"1 + hiredate", 12, "18-NOV-81"},
        {"date '2001-02-03'", 12, "03-FEB-01"},
        {"nvl(comm, 0)", 2, "0"},
        {"nvl(hiredate, sysdate)", 12, "17-NOV-81"},
        {"coalesce(null, hiredate)", 12, "17-NOV-81"},
        {"case when sal > 0 then hiredate end", 12, "17-NOV-81"},
        {"decode(job, 'PRESIDENT', hiredate)", 12, "17-NOV-81"},
        {"hiredate - date '1981-11-07'", 2, "10"},
        {"(hiredate + 1) - hiredate", 2, "1"},
        {"trunc(sal / 3)", 2, "1666"},
    };
    for (const Item& item : items) {
        std::string query =
            std::string("select ") + item.expression + " from hires where ename = 'KING'";
        auto columns = describe(*l, query);
        // Stops before columns[0] is read if the describe did not give exactly one column.
        ASSERT_EQ(columns.size(), 1u) << query;
        EXPECT_EQ(columns[0].type, item.type) << query;
        EXPECT_EQ(sql->one(query), item.value) << query;
    }
    // Grouping must not lose the type either, with or without an alias on the aggregate.
    auto grouped = describe(*l, "select deptno, min(hiredate), max(hiredate) d from hires "
                                "group by deptno");
    ASSERT_EQ(grouped.size(), 3u);
    EXPECT_EQ(grouped[1].type, 12);
    EXPECT_EQ(grouped[2].type, 12);
    // MILLER has the latest date in department 10.
    EXPECT_EQ(sql->one("select max(hiredate) from hires where deptno = 10"), "23-JAN-82");
}

TEST_F(ExpressionTypes, CreateTableAsSelectKeepsTheItemsTypes)
{
    // The dictionary is read back right after the create, so it shows what the new table declared:
    // dates have length 7, numbers 22, and ENAME keeps its 10. The stored values must work as
    // dates too. KING's 17 November plus 30 days is 17 December, and two of the three copied rows,
    // KING and MILLER, were hired after 1 July 1981.
    run({
        {"create table typed_copy as select ename, hiredate, trunc(hiredate) hired_day, hiredate "
         "+ 30 probation_end, sal * 12 annual, sal from hires where deptno = 10",
         {}},
        {"select column_name, data_type, data_length from user_tab_columns where table_name = "
         "'TYPED_COPY' order by column_id",
         {{"ENAME", "VARCHAR2", "10"},
          {"HIREDATE", "DATE", "7"},
          {"HIRED_DAY", "DATE", "7"},
          {"PROBATION_END", "DATE", "7"},
          {"ANNUAL", "NUMBER", "22"},
          {"SAL", "NUMBER", "22"}}},
        {"alter session set nls_date_format = 'YYYY-MM-DD'", {}},
        {"select probation_end from typed_copy where ename = 'KING'", {{"1981-12-17"}}},
        {"select count(*) from typed_copy where hiredate > date '1981-07-01'", {{"2"}}},
    });
    // The describe of the stored columns has to agree with the dictionary rows checked above.
    auto columns = describe(*l, "select hiredate, annual from typed_copy");
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].type, 12);
    EXPECT_EQ(columns[1].type, 2);
}

TEST_F(ExpressionTypes, ViewColumnsHaveTheTypesOfTheirExpressions)
{
    // A view has no column declarations, so its types must be worked out from its expressions.
    // SENIOR_SINCE is a DATE although its CASE has no ELSE and gives null for SMITH's 800, and
    // LAST_HIRE is one through a window over all rows. COMMISSION is a NUMBER from both arguments
    // of NVL.
    run({
        {"create view hire_terms as select ename, hiredate + 30 probation_end, trunc(hiredate) "
         "hired_day, sal * 12 annual, nvl(comm, 0) commission, case when sal > 1000 then "
         "hiredate end senior_since, max(hiredate) over () last_hire from hires",
         {}},
        {"select column_name, data_type, data_length from user_tab_columns where table_name = "
         "'HIRE_TERMS' order by column_id",
         {{"ENAME", "VARCHAR2", "10"},
          {"PROBATION_END", "DATE", "7"},
          {"HIRED_DAY", "DATE", "7"},
          {"ANNUAL", "NUMBER", "22"},
          {"COMMISSION", "NUMBER", "22"},
          {"SENIOR_SINCE", "DATE", "7"},
          {"LAST_HIRE", "DATE", "7"}}},
    });
}

// Type 1 is VARCHAR2 and 96 is CHAR. Sizes are the most the expression can produce, not the length
// of a value in the table.
TEST_F(ExpressionTypes, CharacterExpressionsDescribeWithOraclesLengths)
{
    struct Item {
        const char* expression;
        ub2 type;
        ub2 size;
    };
    // Concatenation adds lengths: 10 for ename and 1 for 'x' make 11, and a number counts as 40,
    // so ename || sal is 50. A doubled quote is one character, so 'it''s' has 4. The operators +
    // and || rank equally and group from the left: sal + 1 || ename ends in a concatenation and is
    // text, while ename || sal + 1 ends in an addition and is a number. Where branches differ the
    // longest wins, as 4 for 'HIGH' and 'LOW', and the result stays CHAR only if they are
    // literals.
    const std::vector<Item> items = {
        {"ename || 'x'", 1, 11},
        {"'abc'", 96, 3},
        {"'it''s'", 96, 4},
        {"'a' || 'bc'", 96, 3},
        {"ename || sal", 1, 50},
        {"sal + 1 || ename", 1, 50},
        {"ename || sal + 1", 2, 22},
        {"upper(ename)", 1, 10},
        {"rtrim(job)", 1, 9},
        {"substr(job, 2)", 1, 9},
        {"to_char(sal)", 1, 40},
        {"to_char(hiredate, 'YYYY-MM-DD')", 1, 10},
        {"to_char(ename)", 1, 10},
        {"nvl(ename, job)", 1, 10},
        {"coalesce(job, ename)", 1, 10},
        {"case when sal > 1000 then ename else job end", 1, 10},
        {"case when sal > 1000 then 'HIGH' else 'LOW' end", 96, 4},
        {"decode(deptno, 10, job, ename)", 1, 10},
        {"nvl2(comm, job, ename)", 1, 10},
        {"max(ename) over ()", 1, 10},
        {"cast(ename as varchar2(20))", 1, 20},
        {"cast('x' as char(5))", 96, 5},
    };
    for (const Item& item : items) {
        // The loop checks only the description and reads no value. That matters for ename || sal +
        // 1, where a text such as KING5000 would not convert to a number.
        std::string query = std::string("select ") + item.expression + " from hires";
        auto columns = describe(*l, query);
        ASSERT_EQ(columns.size(), 1u) << query;
        EXPECT_EQ(columns[0].type, item.type) << query;
        EXPECT_EQ(columns[0].size, item.size) << query;
    }
    // Only the cast states a precision and scale. An expression over sal and an aggregate of it
    // both report precision 0, although sal itself is declared number(7,2).
    auto cast = describe(*l, "select cast(sal as number(9,2)), sal * 2, max(sal) from hires group by sal");
    ASSERT_EQ(cast.size(), 3u);
    EXPECT_EQ(cast[0].precision, 9);
    EXPECT_EQ(cast[0].scale, 2);
    EXPECT_EQ(cast[1].precision, 0);
    EXPECT_EQ(cast[2].precision, 0);
}

TEST_F(ExpressionTypes, QueriesOnAViewDescribeItsColumnsAsTheDictionaryTypesThem)
{
    // SAL9 is the one column with a precision, because its cast gives one. Copying the view with
    // SELECT * must declare the same types and lengths again, including CHAR for the literal.
    run({
        {"create view hire_tags as select ename || 'x' tag, upper(job) up, 'abc' lit, sal * 12 "
         "annual, cast(sal as number(9,2)) sal9, hiredate + 1 next_day from hires",
         {}},
        {"select column_name, data_type, data_length, data_precision, data_scale from "
         "user_tab_columns where table_name = 'HIRE_TAGS' order by column_id",
         {{"TAG", "VARCHAR2", "11", "NULL", "NULL"},
          {"UP", "VARCHAR2", "9", "NULL", "NULL"},
          {"LIT", "CHAR", "3", "NULL", "NULL"},
          {"ANNUAL", "NUMBER", "22", "NULL", "NULL"},
          {"SAL9", "NUMBER", "22", "9", "2"},
          {"NEXT_DAY", "DATE", "7", "NULL", "NULL"}}},
        {"create table tag_copy as select * from hire_tags", {}},
        {"select column_name, data_type, data_length from user_tab_columns where table_name = "
         "'TAG_COPY' order by column_id",
         {{"TAG", "VARCHAR2", "11"},
          {"UP", "VARCHAR2", "9"},
          {"LIT", "CHAR", "3"},
          {"ANNUAL", "NUMBER", "22"},
          {"SAL9", "NUMBER", "22"},
          {"NEXT_DAY", "DATE", "7"}}},
    });
    // Pairs of type and size in the view's column order, matching the dictionary rows above.
    const std::vector<std::pair<ub2, ub2>> expected = {{1, 11}, {1, 9},  {96, 3},
                                                       {2, 22}, {2, 22}, {12, 7}};
    // The star, the qualified star and the written list must describe alike, so expanding a star
    // may not drop what is known about a column.
    for (const char* query : {"select * from hire_tags", "select h.* from hire_tags h",
                              "select tag, up, lit, annual, sal9, next_day from hire_tags"}) {
        auto columns = describe(*l, query);
        ASSERT_EQ(columns.size(), expected.size()) << query;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(columns[i].type, expected[i].first) << query << " " << columns[i].name;
            EXPECT_EQ(columns[i].size, expected[i].second) << query << " " << columns[i].name;
        }
        // The pairs hold no precision, so that of SAL9, the fifth column, is checked apart.
        EXPECT_EQ(columns[4].precision, 9) << query;
    }
    // The view's six columns sit between a literal and a table column, which makes eight. Index 1
    // is then TAG with length 11 and index 7 is the table's own hiredate, so the expansion must
    // not shift its neighbours.
    auto around = describe(*l, "select 1 n, h.*, hiredate from hire_tags h, hires");
    ASSERT_EQ(around.size(), 8u);
    EXPECT_EQ(around[0].type, 2);
    EXPECT_EQ(around[1].size, 11);
    EXPECT_EQ(around[7].type, 12);
}

TEST_F(ExpressionTypes, CharacterArgumentsReadAsDatesByTheSessionFormat)
{
    // Starting from that Friday the next Monday is 5 February, and one month on is 2 March.
    // TO_DATE is lenient here: MM accepts JUL, MON accepts JULY, and RR or YY accept four digits,
    // so 2087 stays 2087. Text that does not fit the session's format is not guessed at and raises
    // ORA-01843. A number is no date text at all and raises ORA-00932, while null passes through
    // as null.
    run({
        {"alter session set nls_date_format = 'DD-MON-YYYY'", {}},
        // 2 February 2001 was a Friday.
        {"select next_day('02-FEB-2001', 'MONDAY'), add_months('02-FEB-2001', 1), "
         "last_day('02-FEB-2001'), months_between('02-MAR-2001', '02-FEB-2001') from dual",
         {{"05-FEB-2001", "02-MAR-2001", "28-FEB-2001", "1"}}},
        {"select to_date('13-JUL-87', 'dd-mm-rr'), to_date('13-JULY-87', 'dd-mon-rr'), "
         "to_date('13-07-1987', 'dd-mm-rr'), to_date('13-JUL-2087', 'dd-mon-yy') from dual",
         {{"13-JUL-1987", "13-JUL-1987", "13-JUL-1987", "13-JUL-2087"}}},
        {"select add_months('2001.02.02', 1) from dual", {}, 1843},
        {"select next_day('02-XYZ-2001', 'MONDAY') from dual", {}, 1843},
        {"select add_months(5, 1) from dual", {}, 932},
        {"select add_months(null, 1), last_day(null) from dual", {{"NULL", "NULL"}}},
    });
}

TEST_F(ExpressionTypes, BinaryFloatingLiteralsAreNumbersOfTheirTypes)
{
    struct Item {
        const char* expression;
        ub2 type;
        const char* value;
    };
    // The suffix works in either case: f gives type 100 and d gives 101. Adding the NUMBER 1 to a
    // double leaves a double, and a leading minus keeps the literal's type.
    const Item items[] = {
        {"1.5d", 101, "1.5E+000"}, {"2F", 100, "2.0E+000"}, {"1e3D", 101, "1.0E+003"},
        {"0.1f", 100, "1.0E-001"}, {"1.5d + 1", 101, "2.5E+000"},  {"-2.5d", 101, "-2.5E+000"},
    };
    for (const Item& item : items) {
        std::string query = std::string("select ") + item.expression + " from dual";
        auto columns = describe(*l, query);
        ASSERT_EQ(columns.size(), 1u) << query;
        EXPECT_EQ(columns[0].type, item.type) << query;
        EXPECT_EQ(sql->one(query), item.value) << query;
    }
    // A double compares with a NUMBER column by value: 5000 and 2450 are above 2000.
    EXPECT_EQ(sql->one("select count(*) from hires where sal > 2000d"), "2");
    // A BINARY_DOUBLE reaches past NUMBER's range, not past its own.
    EXPECT_EQ(sql->one("select 1e200d from dual"), "1.0E+200");
    // The limits belong to the literal's own type: 1e309 is beyond a double's 1.8e308, and 1e39 is
    // beyond a float's 3.4e38. Both raise ORA-01426.
    sql->query("select 1e309d from dual");
    EXPECT_EQ(sql->error_code(), 1426);
    sql->query("select 1e39f from dual");
    EXPECT_EQ(sql->error_code(), 1426);
    // Assigned to a NUMBER variable in PL/SQL the literals become plain numbers: 1.5 + 2 is stored
    // and read back as 3.5, not in exponent form.
    EXPECT_EQ(sql->exec("declare x number := 1.5d; begin x := x + 2f; "
                        "insert into hires (ename, sal) values ('BIN', x); end;"),
              OCI_SUCCESS)
        << sql->error_text();
    EXPECT_EQ(sql->one("select sal from hires where ename = 'BIN'"), "3.5");
}

} // namespace
