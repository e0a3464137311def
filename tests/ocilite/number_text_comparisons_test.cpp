// Text compared with a NUMBER column is read as a number, as the server reads it: text that is
// a number compares by its value (blanks, exponent and a bare point allowed), any other text
// raises ORA-01722 wherever it stands in the condition, as a literal or a bind.
#include <gtest/gtest.h>

#include "one_session_fixture.h"
#include "statement_cases.h"

namespace {

class NumberTextComparisons : public OneSessionFixture {};

TEST_F(NumberTextComparisons, NumericTextComparesByValueOtherTextIsNoNumber)
{
    check_cases(*sql, {
                          {"select count(*) from emp where empno = ' 7839 '", {{"1"}}},
                          {"select count(*) from emp where empno in ('7839', '7.788e3')", {{"2"}}},
                          {"select count(*) from emp where sal > '-.5'", {{"2000"}}},
                          {"select count(*) from emp where empno = '12345678901234567890'",
                           {{"0"}}},
                          {"select count(*) from emp e where e.empno = some ('7839', 7788)",
                           {{"2"}}},
                          {"select count(*) from emp where 'abc' = ename", {{"0"}}},
                          {"select count(*) from emp where empno = 'abc'", {}, 1722},
                          {"select count(*) from emp where 'abc' <> empno", {}, 1722},
                          {"select count(*) from emp where sal > 'x'", {}, 1722},
                          {"select count(*) from emp where comm ^= 'x'", {}, 1722},
                          {"select count(*) from emp where empno in (7839, 'abc')", {}, 1722},
                          {"select count(*) from emp where empno not in ('abc')", {}, 1722},
                          {"select count(*) from emp where empno not between '1' and 'z'",
                           {},
                           1722},
                          {"select count(*) from emp where deptno = any ('a', 'b')", {}, 1722},
                          {"select count(*) from emp where deptno > all ('a', 'b')", {}, 1722},
                          {"select count(*) from emp where empno = 7839 or empno = '1,5'",
                           {},
                           1722},
                          {"select case when empno = 'x' then 1 end from emp", {}, 1722},
                          {"select count(*) from emp e, dept d where e.deptno = d.deptno and "
                           "d.deptno = 'x'",
                           {},
                           1722},
                          {"select 'abc' + 1 from dual", {}, 1722},
                          {"update emp set ename = 'X' where empno = 'abc'", {}, 1722},
                          {"delete from emp where sal <= 'abc'", {}, 1722},
                          {"update emp set sal = 'abc' where empno = 7839", {}, 1722},
                          {"insert into emp (empno, ename) values ('abc', 'X')", {}, 1722},
                      });
    // A date column keeps reading text as a date, NOT before IN and BETWEEN too.
    check_cases(*sql, {
                          {"select count(*) from emp where hiredate not in ('x')", {}, 1858},
                          {"select count(*) from emp where hiredate not between 'x' and 'y'",
                           {},
                           1858},
                      });
}

TEST_F(NumberTextComparisons, TextBindsAreReadAsNumbers)
{
    EXPECT_EQ(sql->query("select count(*) from emp where empno = :X0", {" 7839 "}),
              (Rows{{"1"}}));
    EXPECT_EQ(sql->query("select count(*) from emp where empno in (:X0, :X1)", {"7839", "1e3"}),
              (Rows{{"1"}}));
    sql->query("select count(*) from emp where empno = :X0", {"abc"});
    EXPECT_EQ(sql->error_code(), 1722);
    sql->exec("update emp set ename = 'X' where sal > :X0", {"abc"});
    EXPECT_EQ(sql->error_code(), 1722);
    // A PL/SQL variable reaches the statement as a bind.
    sql->exec("declare v varchar2(5) := 'abc'; n number; begin select count(*) into n from emp "
              "where empno = v; end;");
    EXPECT_EQ(sql->error_code(), 1722);
}

} // namespace
