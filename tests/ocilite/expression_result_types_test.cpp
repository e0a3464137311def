// The type an expression gives decides how it meets another value, whatever kind of expression
// it is: text from any function meets a number as a number (ORA-01722 where it holds none), the
// first argument of LEAST and GREATEST sets the type the others are compared in, a
// concatenation is one operand of the comparison around it, and a DATE keeps its type through
// inline views, WITH queries, aggregates and analytic functions.
#include <gtest/gtest.h>

#include "one_session_fixture.h"
#include "statement_cases.h"

namespace {

// Checks which type an expression hands to the comparison, function or query around it, mostly
// through results that differ between text rules and number rules. SetUp readies the base
// fixture's session and fills table t before a test body runs. The bodies then pass check_cases a
// list of statements with their expected rows, and with an Oracle error number as a third item
// where the statement must fail. Tests that expect dates as text set the session's date format
// first, because the expected strings are written in it.
class OciliteExpressionResultTypes : public OneSessionFixture {
protected:
    void SetUp() override
    {
        // The session behind sql comes from the base fixture, so its SetUp has to run before the
        // statements below.
        OneSessionFixture::SetUp();
        // Column t holds digits only, and '007' equals 7 as a number but not as text. Column s
        // holds single letters, so reading it as a number raises ORA-01722. A failed assertion
        // here also keeps the test body from running.
        for (const char* ddl :
             {"create table t (id number, t varchar2(10), s varchar2(10))",
              "insert into t values (1, '1', 'a')", "insert into t values (2, '10', 'b')",
              "insert into t values (3, '007', 'c')", "insert into t values (4, '12', 'd')"})
            ASSERT_EQ(sql->exec(ddl), OCI_SUCCESS) << ddl << "\n" << sql->error_text();
    }
};

// Row 3 carries most cases: '007' meets 7 only if the function's result is converted to a number.
// The range cases work the same way: nullif(t, 'x') > 9 finds '10' and '12', which both sort
// before '9' as text.
TEST_F(OciliteExpressionResultTypes, TextFromAnyFunctionMeetsANumberAsANumber)
{
    const Rows three{{"3"}}, none{};
    // Padding must not spoil the conversion: lpad(t, id) gives '  12' for row 4 and rpad(t, 3)
    // gives '1  ' for row 1, and both still have to read as numbers. In the BETWEEN case replace
    // yields 1, 1, 7 and 12, so 7 lies above the lower bound in rows 1 to 3. In the last case row
    // 1 becomes null and raises nothing; the error comes from a letter in another row.
    check_cases(*sql,
                {{"select id from t where replace(t, '0', '') = 7", three},
                 {"select id from t where regexp_substr(t, '[0-9]+') = 7", three},
                 {"select id from t where regexp_replace(t, '^0+', '') = 7", three},
                 {"select id from t where translate(t, 'x', 'y') in (1, 10) order by id",
                  {{"1"}, {"2"}}},
                 {"select id from t where nullif(t, 'x') > 9 order by id", {{"2"}, {"4"}}},
                 {"select id from t where lpad(t, id) = 7", three},
                 {"select id from t where rpad(t, 3) = 7", three},
                 {"select id from t where trim(t) = 7", three},
                 {"select id from t where case when id > 0 then t end = 7", three},
                 {"select id from t where decode(id, 3, t) = 7", three},
                 {"select id from t where coalesce(t, 'x') = 7", three},
                 {"select id from t where 7 between replace(t, '0', '') and 8 order by id",
                  {{"1"}, {"2"}, {"3"}}},
                 {"select id from t where chr(55) = id + 4", three},
                 {"select decode(replace(t, '0', ''), 7, 'y', 'n') from t where id = 3",
                  {{"y"}}},
                 {"select id from t where concat(s, 'x') = id", none, 1722},
                 {"select id from t where replace(s, 'a', '') = 7", none, 1722}});
}

TEST_F(OciliteExpressionResultTypes, TheFirstArgumentOfLeastAndGreatestSetsTheType)
{
    // With text first, '-1' sorts before '-3' and '9' after '10', so the answers are -1 and 9.
    // With the number first, the same values give -3 and 10. Row 4 shows it on a column: 12 beats
    // 5 as a number, though '12' sorts before '5' as text. When a number leads, text that holds no
    // number is an error, as with 'x'.
    check_cases(*sql, {{"select least('-3', -1), greatest('10', 9) from dual", {{"-1", "9"}}},
                       {"select least(-1, '-3'), greatest(9, '10') from dual", {{"-3", "10"}}},
                       {"select greatest(replace(t, '0', ''), 5) from t where id = 3", {{"7"}}},
                       {"select greatest(5, replace(t, '0', '')) from t where id = 4",
                        {{"12"}}},
                       {"select greatest(5, 'x') from dual", {}, 1722}});
}

TEST_F(OciliteExpressionResultTypes, AConcatenationIsOneOperandOfTheComparison)
{
    // The concatenation has to be built before the comparison looks at it. Here id || '0' gives
    // '10', '20', '30' and '40', which then meet the number as numbers: BETWEEN 5 AND 15 keeps
    // only 10, from row 1. If the comparison took just the last piece, '0' = 10 would match
    // nothing. The joined text can fail to convert as well, as '1x' does in the last case.
    check_cases(*sql, {{"select id from t where id || '0' = 10", {{"1"}}},
                       {"select id from t where '1' || id = 11", {{"1"}}},
                       {"select id from t where 20 = id || '0'", {{"2"}}},
                       {"select id from t where id || '0' in (10, 20) order by id",
                        {{"1"}, {"2"}}},
                       {"select id from t where id || '0' between 5 and 15", {{"1"}}},
                       {"select id from t where id || '0' || '' = 10", {{"1"}}},
                       {"select decode(id || '0', 10, 'y', 'n') from t where id = 1", {{"y"}}},
                       {"select id from t where id || 'x' = 10", {}, 1722}});
}

TEST_F(OciliteExpressionResultTypes, ADateKeepsItsTypeThroughViewsAggregatesAndAnalytics)
{
    // The format must be set before the queries run, because the expected text 17-DEC-80 is how
    // this session writes a DATE.
    ASSERT_EQ(sql->exec("alter session set nls_date_format = 'DD-MON-RR'"), OCI_SUCCESS);
    const Rows hired{{"17-DEC-80"}};
    // The WHERE clause leaves one employee, so MIN, MAX and NTH_VALUE(..., 1) return that row's
    // own date and differ only in the path the type takes. The nested cases pass it through two
    // levels, such as MIN in e and then MAX in f, where losing the type at either level would show
    // in the text.
    check_cases(
        *sql,
        {{"select max(hiredate) from (select hiredate from emp where empno = 7369)", hired},
         {"select h from (select hiredate + 0 h from emp where empno = 7369)", hired},
         {"select h from (select case when 1 = 1 then hiredate end h from emp where empno = "
          "7369)",
          hired},
         {"select h from (select nvl(hiredate, sysdate) h from emp where empno = 7369)", hired},
         {"select max(h) from (select * from (select hiredate h from emp where empno = 7369))",
          hired},
         {"with e as (select hiredate from emp where empno = 7369) select max(hiredate) from e",
          hired},
         {"with e as (select min(hiredate) h from emp where empno = 7369), f as (select h from "
          "e) select max(h) from f",
          hired},
         {"with e (h) as (select trunc(hiredate) from emp where empno = 7369) select h from e",
          hired},
         {"select nth_value(hiredate, 1) over (order by empno) from emp where empno = 7369",
          hired},
         {"select min(h) from (select nth_value(hiredate, 1) over (order by empno) h from emp "
          "where empno = 7369)",
          hired}});
}

// A compound query's column takes its type from the first branch that tells it: a recursive
// WITH query's from its anchor, whose recursive member reads the query's own columns.
TEST_F(OciliteExpressionResultTypes, CompoundAndRecursiveQueriesTypeTheirColumns)
{
    // Two cases below return dates, and their expected text depends on this format.
    ASSERT_EQ(sql->exec("alter session set nls_date_format = 'DD-MON-RR'"), OCI_SUCCESS);
    // The first query builds the rows (1, '7'), (2, '70') and (3, '700'), so tx = 70 picks n = 2.
    // A branch that selects only NULL tells no type, so the next branch decides: '007' is found by
    // x = 7 and still comes back as '007', because the comparison converts a value without
    // changing the column. In the UNION of replace(t, '0', '') and s, the letters of s meet 7 and
    // raise ORA-01722. A date column in the recursion stays a date, so d + 1 is the next day.
    check_cases(
        *sql,
        {{"with r (n, tx) as (select 1, '7' from dual union all select n + 1, tx || '0' from r "
          "where n < 3) select n from r where tx = 70",
          {{"2"}}},
         {"with r (n, tx) as (select 1, '007' from dual union all select n + 1, tx from r where "
          "n < 2) select n from r where tx = 7 order by n",
          {{"1"}, {"2"}}},
         {"select x from (select '007' x from dual union all select '1' from dual) where x = 7",
          {{"007"}}},
         {"select x from (select null x from dual union select '007' from dual) where x = 7",
          {{"007"}}},
         {"with q as (select replace(t, '0', '') x from t union select s from t) select x from q "
          "where x = 7",
          {},
          1722},
         {"with r (n, d) as (select 1, date '2020-01-01' from dual union all select n + 1, d + 1 "
          "from r where n < 2) select d from r where n = 2",
          {{"02-JAN-20"}}},
         {"select d from (select null d from dual union all select hiredate from emp where empno "
          "= 7369) where d is not null",
          {{"17-DEC-80"}}}});
}

TEST_F(OciliteExpressionResultTypes, KeepCountSoundexAndLikeEscape)
{
    // This is the only row with a percent sign in t, so an escaped % can match nothing else.
    ASSERT_EQ(sql->exec("insert into t values (5, 'x%y', 'Ab')"), OCI_SUCCESS);
    // Over no rows COUNT with KEEP is 0, and so 1 after + 1, while MAX is null, which the results
    // show as NULL. SOUNDEX counts neighbouring letters of one code once: in Pfister the f shares
    // P's code and is dropped, and in Ashcraft the h does not part s from c. Text without letters
    // gives null. In LIKE the escape character must stand before %, _ or itself, else ORA-01424,
    // and it must be a single character, else ORA-01425.
    check_cases(
        *sql,
        {{"select count(id) keep (dense_rank first order by id) from t where 1 = 0", {{"0"}}},
         {"select count(*) keep (dense_rank last order by id) + 1 from t where 1 = 0", {{"1"}}},
         {"select max(id) keep (dense_rank first order by id) from t where 1 = 0", {{"NULL"}}},
         {"select soundex('Robert'), soundex('Tymczak'), soundex('Pfister'), "
          "soundex('Ashcraft'), soundex('a'), soundex('123') from dual",
          {{"R163", "T522", "P236", "A261", "A000", "NULL"}}},
         {"select id from t where t like 'x\\%y' escape '\\'", {{"5"}}},
         {"select id from t where t like '%!%%' escape '!'", {{"5"}}},
         {"select id from t where t like 'x!%_' escape '!'", {{"5"}}},
         {"select id from t where s like 'A_' escape '!'", {{"5"}}},
         {"select id from t where s like 'ab' escape '!'", {}},
         {"select id from t where s like 'x!y' escape '!'", {}, 1424},
         {"select id from t where s like 'A!' escape '!'", {}, 1424},
         {"select id from t where s like 'A%' escape '!!'", {}, 1425}});
}

TEST_F(OciliteExpressionResultTypes, SetTransactionIsTakenOrRefusedByName)
{
    // SET TRANSACTION must be the first statement of its transaction, and the inserts in SetUp
    // have already opened one.
    ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
    for (const char* taken :
         {"set transaction read write", "set transaction isolation level read committed",
          "set transaction name 'load'"}) {
        EXPECT_EQ(sql->exec(taken), OCI_SUCCESS) << taken << "\n" << sql->error_text();
        // Ends the transaction just begun, so that the next statement in the list is again the
        // first of its own.
        sql->exec("commit");
    }
    for (const char* refused :
         {"SET TRANSACTION READ ONLY", "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"}) {
        EXPECT_NE(sql->exec(refused), OCI_SUCCESS) << refused;
        // The message repeats the refused statement as it was written, followed by a newline.
        EXPECT_EQ(sql->error_text(), std::string("ORA-03001: unimplemented feature: ") + refused +
                                         "\n");
    }
    // The insert opens a transaction, so a form that was accepted above is now refused with
    // ORA-01453.
    ASSERT_EQ(sql->exec("insert into t values (9, '9', 'z')"), OCI_SUCCESS);
    EXPECT_NE(sql->exec("set transaction read write"), OCI_SUCCESS);
    EXPECT_EQ(sql->error_code(), 1453);
}

// A conversion's DEFAULT ... ON CONVERSION ERROR gives the default, converted as the value
// would have been, where the value does not convert; a default that does not convert either
// is the error.
TEST_F(OciliteExpressionResultTypes, ConversionDefaultsStandForValuesThatDoNotConvert)
{
    ASSERT_EQ(sql->exec("alter session set nls_date_format = 'DD-MON-RR'"), OCI_SUCCESS);
    // The default goes through the target's own conversion: '7.25' cast to number(5, 1) becomes
    // 7.3, and '2020-01-01' is read by the model given for the value. A null value is no
    // conversion error, so it stays null and the default 5 is not used. The 30th of February fails
    // to convert and takes its null default. A column as default is refused with ORA-43907, and
    // TO_CHAR with a default with ORA-03001.
    check_cases(
        *sql,
        {{"select cast('abc' as number default 0 on conversion error), cast('12.5' as number "
          "default 0 on conversion error), cast('x' as number(5, 1) default '7.25' on conversion "
          "error) from dual",
          {{"0", "12.5", "7.3"}}},
         {"select to_number('abc' default -1 on conversion error), to_number('1,234.5' default "
          "-1 on conversion error, '9,999.9'), to_number(null default 5 on conversion error) "
          "from dual",
          {{"-1", "1234.5", "NULL"}}},
         {"select to_date('xx' default '2020-01-01' on conversion error, 'YYYY-MM-DD'), "
          "to_date('2021-02-30' default null on conversion error, 'YYYY-MM-DD'), cast('no' as "
          "date default date '2001-02-03' on conversion error) from dual",
          {{"01-JAN-20", "NULL", "03-FEB-01"}}},
         {"select to_number('x' default 'y' on conversion error) from dual", {}, 1722},
         {"select to_number(s default id on conversion error) from t", {}, 43907},
         {"select to_char(sysdate default 'x' on conversion error) from dual", {}, 3001}});
    // A bind variable may be the default where a column may not. None of the four letters in s
    // converts, so each row takes the bound 2 and the count is 4.
    EXPECT_EQ(sql->query("select count(*) from t where to_number(s default :X0 on conversion "
                         "error) = 2",
                         {"2"}),
              (Rows{{"4"}}))
        << sql->error_text();
}

} // namespace
