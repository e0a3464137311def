// The type an expression gives decides how it meets another value, whatever kind of expression
// it is: text from any function meets a number as a number (ORA-01722 where it holds none), the
// first argument of LEAST and GREATEST sets the type the others are compared in, a
// concatenation is one operand of the comparison around it, and a DATE keeps its type through
// inline views, WITH queries, aggregates and analytic functions.
#include <gtest/gtest.h>

#include "one_session_fixture.h"
#include "statement_cases.h"

namespace {

class OciliteExpressionResultTypes : public OneSessionFixture {
protected:
    void SetUp() override
    {
        OneSessionFixture::SetUp();
        for (const char* ddl :
             {"create table t (id number, t varchar2(10), s varchar2(10))",
              "insert into t values (1, '1', 'a')", "insert into t values (2, '10', 'b')",
              "insert into t values (3, '007', 'c')", "insert into t values (4, '12', 'd')"})
            ASSERT_EQ(sql->exec(ddl), OCI_SUCCESS) << ddl << "\n" << sql->error_text();
    }
};

TEST_F(OciliteExpressionResultTypes, TextFromAnyFunctionMeetsANumberAsANumber)
{
    const Rows three{{"3"}}, none{};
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
    check_cases(*sql, {{"select least('-3', -1), greatest('10', 9) from dual", {{"-1", "9"}}},
                       {"select least(-1, '-3'), greatest(9, '10') from dual", {{"-3", "10"}}},
                       {"select greatest(replace(t, '0', ''), 5) from t where id = 3", {{"7"}}},
                       {"select greatest(5, replace(t, '0', '')) from t where id = 4",
                        {{"12"}}},
                       {"select greatest(5, 'x') from dual", {}, 1722}});
}

TEST_F(OciliteExpressionResultTypes, AConcatenationIsOneOperandOfTheComparison)
{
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
    ASSERT_EQ(sql->exec("alter session set nls_date_format = 'DD-MON-RR'"), OCI_SUCCESS);
    const Rows hired{{"17-DEC-80"}};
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

TEST_F(OciliteExpressionResultTypes, KeepCountSoundexAndLikeEscape)
{
    ASSERT_EQ(sql->exec("insert into t values (5, 'x%y', 'Ab')"), OCI_SUCCESS);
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

TEST_F(OciliteExpressionResultTypes, SetTransactionAndConversionDefaultsAreTakenOrRefusedByName)
{
    ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
    for (const char* taken :
         {"set transaction read write", "set transaction isolation level read committed",
          "set transaction name 'load'"}) {
        EXPECT_EQ(sql->exec(taken), OCI_SUCCESS) << taken << "\n" << sql->error_text();
        sql->exec("commit");
    }
    for (const char* refused :
         {"SET TRANSACTION READ ONLY", "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"}) {
        EXPECT_NE(sql->exec(refused), OCI_SUCCESS) << refused;
        EXPECT_EQ(sql->error_text(), std::string("ORA-03001: unimplemented feature: ") + refused +
                                         "\n");
    }
    for (const char* refused :
         {"select to_date('x' default '2001-01-01' on conversion error, 'YYYY-MM-DD') from dual",
          "select cast('abc' as number default 0 on conversion error) from dual"}) {
        EXPECT_NE(sql->exec(refused), OCI_SUCCESS) << refused;
        EXPECT_EQ(sql->error_text(),
                  "ORA-03001: unimplemented feature: DEFAULT ON CONVERSION ERROR\n");
    }
    ASSERT_EQ(sql->exec("insert into t values (9, '9', 'z')"), OCI_SUCCESS);
    EXPECT_NE(sql->exec("set transaction read write"), OCI_SUCCESS);
    EXPECT_EQ(sql->error_code(), 1453);
}

} // namespace
