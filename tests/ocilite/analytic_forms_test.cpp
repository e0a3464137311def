// Analytic and aggregate forms beyond the engine's own: NULL treatment and FROM LAST of the
// value functions, each with Oracle's answer or error.
#include "dialect_fixture.h"

namespace {

// The first six employees by number, with their commissions: SMITH -, ALLEN 300, WARD 500,
// JONES -, MARTIN 1400, BLAKE -.
TEST_F(OciliteDialect, ValueFunctionsSkipNulls)
{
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

} // namespace
