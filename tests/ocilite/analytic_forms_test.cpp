// Analytic and aggregate forms beyond the engine's own: NULL treatment and FROM LAST of the
// value functions, the correlation and regression aggregates, LISTAGG's DISTINCT and overflow
// handling, FETCH FIRST with ties or a share of the rows, each with Oracle's answer or error.
#include "dialect_fixture.h"

namespace {

// The first six employees by number, with their commissions: SMITH -, ALLEN 300, WARD 500,
// JONES -, MARTIN 1400, BLAKE -.
TEST_F(OciliteDialect, ValueFunctionsSkipNulls)
{
    // Each case holds a query, its expected rows with NULL spelled out and, for a query that must
    // fail, the error number in place of rows. An offset under IGNORE NULLS counts only
    // commissions that are present: for MARTIN, lag(comm, 2) passes over JONES and 500 to reach
    // 300. The partitioned LEAD falls back to its default 0 when no later colleague of the
    // department has a commission, as for SMITH. FROM LAST counts back from the frame's end, here
    // the current row, so MARTIN's second value is JONES's NULL, or 500 once NULLs are skipped.
    // Offsets 0 and -1 raise 1428.
    run({
        {"select ename, lag(comm ignore nulls) over (order by empno), lag(comm, 2) ignore nulls "
         "over (order by empno), lead(comm) ignore nulls over (order by empno), lead(comm ignore "
         "nulls, 1, 0) over (partition by deptno order by empno), lag(comm) respect nulls over "
         "(order by empno) from emp where empno < 7700 order by empno",
         {{"SMITH", "NULL", "NULL", "300", "0", "NULL"},
          {"ALLEN", "NULL", "NULL", "500", "500", "NULL"},
          {"WARD", "300", "NULL", "1400", "1400", "300"},
          {"JONES", "500", "300", "1400", "0", "500"},
          {"MARTIN", "500", "300", "NULL", "0", "NULL"},
          {"BLAKE", "1400", "500", "NULL", "0", "1400"}}},
        // Running frames and sliding ones, whose rows leave oldest first.
        {"select ename, first_value(comm ignore nulls) over (order by empno), last_value(comm) "
         "ignore nulls over (order by empno), first_value(comm) ignore nulls over (order by empno "
         "rows between 1 preceding and 1 following), last_value(comm ignore nulls) over (order "
         "by empno rows between current row and 1 following) from emp where empno < 7700 order "
         "by empno",
         {{"SMITH", "NULL", "NULL", "300", "300"},
          {"ALLEN", "300", "300", "300", "500"},
          {"WARD", "300", "500", "300", "500"},
          {"JONES", "300", "500", "500", "1400"},
          {"MARTIN", "300", "1400", "1400", "1400"},
          {"BLAKE", "300", "1400", "1400", "NULL"}}},
        {"select ename, nth_value(comm, 2) from first ignore nulls over (order by empno rows "
         "between unbounded preceding and unbounded following), nth_value(comm, 2) from last "
         "over (order by empno), nth_value(comm, 2) from last ignore nulls over (order by "
         "empno), nth_value(comm, 1) from first respect nulls over (order by empno) from emp "
         "where empno < 7700 order by empno",
         {{"SMITH", "500", "NULL", "NULL", "NULL"},
          {"ALLEN", "500", "NULL", "NULL", "NULL"},
          {"WARD", "500", "300", "300", "NULL"},
          {"JONES", "500", "500", "300", "NULL"},
          {"MARTIN", "500", "NULL", "500", "NULL"},
          {"BLAKE", "500", "1400", "500", "NULL"}}},
        {"select nth_value(comm, 0) from last over (order by empno) from emp", {}, 1428},
        {"select lag(comm ignore nulls, -1) over (order by empno) from emp", {}, 1428},
    });
}

// Pairs (y, x) by group: 1 on the line y = 2x + 1, 2 scattered, 3 one pair, 4 none without a
// NULL, 5 y constant, 6 wider than a double.
TEST_F(OciliteDialect, CorrelationAndRegression)
{
    // Columns run g, y, x, so the dependent value comes before the independent one. Group 1 gets
    // (3, 1), (5, 2), (7, 3), (9, 4) and two half-empty pairs that no aggregate may count. Group 4
    // has just such a pair, so GROUP BY still yields a row for it, with a count of 0. Group 6
    // differs only in the thirtieth digit: read as doubles its three values would collapse into
    // one and the spread would vanish. A failed insert ends the test, since the expectations below
    // rest on these exact rows.
    for (const char* s :
         {"create table pr (g number, y number, x number)",
          "insert into pr select 1, 2 * level + 1, level from dual connect by level <= 4",
          "insert into pr values (1, null, 8)", "insert into pr values (1, 8, null)",
          "insert into pr values (2, 2, 1)", "insert into pr values (2, 1, 2)",
          "insert into pr values (2, 4, 3)", "insert into pr values (2, 3, 4)",
          "insert into pr values (3, 5, 7)", "insert into pr values (4, null, 1)",
          "insert into pr values (5, 4, 1)", "insert into pr values (5, 4, 2)",
          "insert into pr values (6, 123456789012345678901234567891, "
          "123456789012345678901234567891)",
          "insert into pr values (6, 123456789012345678901234567892, "
          "123456789012345678901234567892)",
          "insert into pr values (6, 123456789012345678901234567893, "
          "123456789012345678901234567893)"})
        ASSERT_EQ(sql->exec(s), OCI_SUCCESS) << s << "\n" << sql->error_text();
    // Group 2 shows the sums at work: both means are 2.5 and each pair adds .75 to the sum of
    // products, giving 3. Dividing by 4 gives covar_pop .75, by 3 covar_samp 1, and by regr_sxx 5
    // the slope .6; the intercept is 2.5 - .6 * 2.5 = 1. A single pair, as in group 3, has a
    // population covariance of 0, but the sample one would divide by zero and is NULL. In the
    // windowed query the frame holds at most two pairs: at x = 2 they are (2, 1) and (1, 2), whose
    // products sum to -.5, halved to -.25.
    run({
        {"select g, corr(y, x), covar_pop(y, x), covar_samp(y, x), regr_slope(y, x), "
         "regr_intercept(y, x), regr_count(y, x), regr_r2(y, x) from pr group by g order by g",
         {{"1", "1", "2.5", "3.33333333333333333333333333333333333333", "2", "1", "4", "1"},
          {"2", ".6", ".75", "1", ".6", "1", "4", ".36"},
          {"3", "NULL", "0", "NULL", "NULL", "NULL", "1", "NULL"},
          {"4", "NULL", "NULL", "NULL", "NULL", "NULL", "0", "NULL"},
          // No spread in y: no correlation, but the line explains all of it.
          {"5", "NULL", "0", "0", "0", "4", "2", "1"},
          {"6", "1", ".6666666666666666666666666666666666666667", "1", "1", "0", "3", "1"}}},
        {"select g, regr_avgx(y, x), regr_avgy(y, x), regr_sxx(y, x), regr_syy(y, x), "
         "regr_sxy(y, x) from pr group by g order by g",
         {{"1", "2.5", "6", "5", "20", "10"},
          {"2", "2.5", "2.5", "5", "5", "3"},
          {"3", "7", "5", "0", "0", "0"},
          {"4", "NULL", "NULL", "NULL", "NULL", "NULL"},
          {"5", "1.5", "4", ".5", "0", "0"},
          {"6", "123456789012345678901234567892", "123456789012345678901234567892", "2", "2",
           "2"}}},
        {"select x, covar_pop(y, x) over (order by x rows 1 preceding), regr_slope(y, x) over "
         "(partition by g) from pr where g = 2 order by x",
         {{"1", "0", ".6"}, {"2", "-.25", ".6"}, {"3", ".75", ".6"}, {"4", "-.25", ".6"}}},
        {"select corr(y, x), regr_count(y, x) from pr where 1 = 0", {{"NULL", "0"}}},
        {"select corr(ename, sal) from emp", {}, 1722},
    });
}

// Fourteen names padded to 500 bytes make 7013: seven of them and the overflow text fit in 4000.
TEST_F(OciliteDialect, ListaggDistinctAndOverflow)
{
    // DISTINCT folds the fourteen rows into five jobs, and the windowed form repeats its whole
    // list on each row of department 10. In the truncated lists the separator after the last kept
    // name stays: seven names and seven commas take 3507, then "..." and "(7)", the number of
    // names left out, make 3513. WITHOUT COUNT adds only "~", hence 3508. An eighth name would
    // already reach 4007. A list that fits gets neither the marker nor a count, even under WITH
    // COUNT, and leaving out the overflow clause acts as ON OVERFLOW ERROR does, raising 1489.
    run({
        {"select listagg(distinct job, ',') within group (order by job) from emp where empno < "
         "8000",
         {{"ANALYST,CLERK,MANAGER,PRESIDENT,SALESMAN"}}},
        {"select deptno, listagg(distinct job, '/') within group (order by job desc) over "
         "(partition by deptno) from emp where empno < 8000 and deptno = 10",
         {{"10", "PRESIDENT/MANAGER/CLERK"},
          {"10", "PRESIDENT/MANAGER/CLERK"},
          {"10", "PRESIDENT/MANAGER/CLERK"}}},
        {"select length(x), substr(x, 1, 5), substr(x, -12) from (select listagg(rpad(ename, "
         "500, '*'), ',' on overflow truncate) within group (order by ename) x from emp where "
         "empno < 8000)",
         {{"3513", "ADAMS", "*****,...(7)"}}},
        {"select length(x), substr(x, -4) from (select listagg(rpad(ename, 500, '*'), ',' on "
         "overflow truncate '~' without count) within group (order by ename) x from emp where "
         "empno < 8000)",
         {{"3508", "**,~"}}},
        // What fits stays whole.
        {"select listagg(ename, ',' on overflow truncate) within group (order by ename), "
         "listagg(ename on overflow truncate '!' with count) within group (order by ename) from "
         "emp where empno < 7600",
         {{"ALLEN,JONES,SMITH,WARD", "ALLENJONESSMITHWARD"}}},
        {"select listagg(rpad(ename, 500, '*'), ',' on overflow error) within group (order by "
         "ename) from emp where empno < 8000",
         {},
         1489},
        {"select listagg(rpad(ename, 500, '*'), ',') within group (order by ename) from emp "
         "where empno < 8000",
         {},
         1489},
    });
}

// Salaries from the lowest: 800, 950, 1100, 1250, 1250, ...; from the highest: 5000, 3000, 3000,
// 2975, ...; fourteen rows.
TEST_F(OciliteDialect, FetchWithTiesAndPercent)
{
    // Ties are judged against the last row fetched, on the whole ORDER BY key: with 5000 and one
    // 3000 skipped, fetching one row gives the other 3000 and does not bring the skipped one back.
    // Fetching 0 rows leaves no last row to tie with, so the result is empty. A percentage is
    // rounded up before ties are added: 25 percent of 14 is 3.5, so 4 rows, and the second 1250
    // makes five. It is taken after DISTINCT, since half of five jobs gives 3, while half of
    // fourteen rows would return all five. WITH TIES is refused with 3001 without an ORDER BY or
    // beside DISTINCT.
    run({
        {"select sal from emp where empno < 8000 order by sal fetch first 4 rows with ties",
         {{"800"}, {"950"}, {"1100"}, {"1250"}, {"1250"}}},
        // The offset's rows are not ties of the first fetched.
        {"select sal s from emp where empno < 8000 order by s desc offset 1 rows fetch next 2 "
         "rows with ties",
         {{"3000"}, {"3000"}}},
        {"select sal s from emp where empno < 8000 order by s desc offset 2 rows fetch next 1 "
         "row with ties",
         {{"3000"}}},
        {"select ename, sal from emp where empno < 8000 order by 2 desc, 1 offset 1 row fetch "
         "next 2 rows with ties",
         {{"FORD", "3000"}, {"SCOTT", "3000"}}},
        {"select deptno, count(*) c from emp where empno < 8000 group by deptno order by c desc "
         "fetch first 1 rows with ties",
         {{"30", "6"}}},
        {"select sal from emp where empno < 8000 order by sal fetch first 0 rows with ties", {}},
        // A select item that ends in CASE's END has no alias.
        {"select case when sal >= 3000 then 1 else 0 end from emp where empno < 8000 order by 1 "
         "desc fetch first 1 rows with ties",
         {{"1"}, {"1"}, {"1"}}},
        // CEIL of the share: 10 percent of 14 rows is 2, 25 percent 4 (and a tie).
        {"select ename from emp where empno < 8000 order by sal fetch first 10 percent rows only",
         {{"SMITH"}, {"JAMES"}}},
        {"select ename from emp where empno < 8000 order by sal offset 2 rows fetch first 10 "
         "percent rows only",
         {{"ADAMS"}, {"WARD"}}},
        {"select sal from emp where empno < 8000 order by sal fetch first 25 percent rows with "
         "ties",
         {{"800"}, {"950"}, {"1100"}, {"1250"}, {"1250"}}},
        {"select distinct job from emp where empno < 8000 order by job fetch first 50 percent "
         "rows only",
         {{"ANALYST"}, {"CLERK"}, {"MANAGER"}}},
        {"select count(*) from (select sal from emp where empno < 8000 order by sal fetch first "
         "2 rows with ties)",
         {{"2"}}},
        {"select ename from emp where empno < 8000 fetch first 2 rows with ties", {}, 3001},
        {"select distinct job from emp where empno < 8000 order by job fetch first 2 rows with "
         "ties",
         {},
         3001},
    });
    // Binds the count works out with more than once keep their values.
    EXPECT_EQ(sql->query("select sal from emp where empno < 8000 order by sal desc offset :X0 "
                         "rows fetch next :X1 rows with ties",
                         {"2", "1"}),
              (Rows{{"3000"}}));
    // Here the bind is the percentage itself, given as text, so the row count depends on both its
    // value and the number of rows the query finds: 10 percent of 14 is 1.4, rounded up to 2, the
    // same two names as with the literal above.
    EXPECT_EQ(sql->query("select ename from emp where empno < 8000 order by sal fetch first :X0 "
                         "percent rows only",
                         {"10"}),
              (Rows{{"SMITH"}, {"JAMES"}}));
}

} // namespace
