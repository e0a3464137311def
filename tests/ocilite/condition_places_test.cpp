// A condition where Oracle's SQL takes only an expression is the server's parse error at the
// condition's operator, never a 1 or 0 from the engine; conditions where SQL takes them still
// answer.
#include <cstring>

#include "one_session_fixture.h"
#include "statement_cases.h"

namespace {

// The tests share the `sql` session of the base fixture. Two of them walk a table of refused
// statements and check that a statement fails, with which code and at which offset. The third runs
// accepted statements and compares their rows, so a parser made stricter for the other two cannot
// start refusing valid conditions unnoticed.
class ConditionPlaces : public OneSessionFixture {};

// The code depends on what may follow at that place: 923 in a select list, 907 where a closing
// parenthesis is due, 905 in a CASE, 917 in a VALUES list, 933 where the statement could have
// ended, 936 where an operand must begin. So a second comparison after `sal > 1000` gives 933 at
// the top level, but 907 inside an inline view.
TEST_F(ConditionPlaces, ConditionWhereAnExpressionStandsIsRefusedAtItsOperator)
{
    struct Refused {
        const char* sql;
        const char* at; // the text the error points to, found in sql
        int code;
    };
    // The text in `at` must be long enough for its first match in the statement to be the right
    // one. In the UPDATE of comm and sal, `= 1` alone would already match `comm = 1`, so the entry
    // reads `= 1 where`.
    const Refused kCases[] = {
        {"select 1 = 1 from dual", "= 1", 923},
        {"select ename, sal > 1000 big from emp", "> 1000", 923},
        {"select (select 1 = 1 from dual) from dual", "= 1", 923},
        {"select nvl(sal > 1000, 0) from emp", "> 1000", 907},
        {"select decode(sal > 1, 1, 0) from emp", "> 1", 907},
        {"select (sal > 1) + 1 from emp", "> 1", 907},
        {"select ename from emp where (sal > 1000) = 1", "> 1000", 907},
        {"select ename from emp where sal = (sal > 1)", "> 1)", 907},
        {"select ename from emp where deptno in (deptno = 10, 20)", "= 10", 907},
        {"select ename from emp where sal > 1000 = 1", "= 1", 933},
        {"select count(*) from emp where deptno in (10, 20) is not null", "is not", 933},
        {"select ename from emp where ename like 'A%' between 1 and 2", "between", 933},
        {"select * from (select ename from emp where sal > 1 = 1)", "= 1", 907},
        {"select ename from emp order by sal > 1000", "> 1000", 933},
        {"select deptno from emp group by deptno in (10)", "in (10)", 933},
        {"select sum(sal) over (order by sal > 1) from emp", "> 1)", 907},
        {"select case when sal > 1 then sal > 2 end from emp", "> 2", 905},
        {"select case when sal > 1 then 1 else sal is null end from emp", "is null", 905},
        {"select case deptno when 10 = 10 then 'a' end from emp", "= 10", 905},
        {"select not sal from emp", "not", 936},
        {"select exists (select 1 from dual) from dual", "exists", 936},
        {"select ename from emp where sal = not 1", "not 1", 936},
        {"select ename and job from emp", "and", 923},
        {"update emp set comm = sal > 1000", "> 1000", 933},
        {"update emp set comm = 1, sal = sal = 1 where empno = 1", "= 1 where", 933},
        {"insert into dept values (99, 'X' = 'X', 'Y')", "= 'X'", 917},
        {"delete from emp where (empno = 1) in (1)", "= 1)", 907},
    };
    for (const Refused& c : kCases) {
        EXPECT_NE(sql->exec(c.sql), OCI_SUCCESS) << c.sql;
        EXPECT_EQ(sql->error_code(), c.code) << c.sql << "\n" << sql->error_text();
        // The distance of the first match from the start is the zero-based offset wanted: 9 for
        // `select 1 = 1 from dual`.
        const char* at = std::strstr(c.sql, c.at);
        // A text that is not in the statement ends the test here, because the subtraction below
        // needs a real pointer.
        ASSERT_NE(at, nullptr) << c.at;
        EXPECT_EQ(sql->parse_offset(), at - c.sql) << c.sql;
    }
}

TEST_F(ConditionPlaces, ConditionsWhereSqlTakesThemStillAnswer)
{
    ASSERT_EQ(sql->exec("create table flags (id number, v number, w number)"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into flags values (1, 10, 20)"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into flags values (2, 30, 5)"), OCI_SUCCESS);
    // Order matters in this list, as the UPDATE and MERGE change rows that later queries read. The
    // UPDATE computes both columns from the old row, so id 1 goes from (10, 20) to (0, 21). The
    // MERGE matches id 2, whose v of 30 passes `f.v > 1`, and sets its w to 7.
    check_cases(
        *sql,
        {
            {"select case when v between 1 and 10 and w > 1 then 'a' else 'b' end from flags "
             "order by id",
             {{"a"}, {"b"}}},
            {"select case id when 1 then 'one' end from flags where not (v = 30 or w is null)",
             {{"one"}}},
            {"select sum(v) over (order by id rows between unbounded preceding and current row) "
             "from flags order by id",
             {{"10"}, {"40"}}},
            {"select id from flags f where exists (select 1 from dual where f.v > f.w) and "
             "lnnvl(v > 100) and id not in (3, 4)",
             {{"2"}}},
            {"select id from flags where (v, w) in ((10, 20)) and (v > 1) and ((w < 100))",
             {{"1"}}},
            {"select id from flags where case when v > 20 then 1 end = 1 order by case when w "
             "> 1 then id end",
             {{"2"}}},
            {"select count(*) from flags start with id = 1 connect by prior id = id - 1 and "
             "level <= 2",
             {{"2"}}},
            {"update flags set v = case when w > 10 then 0 else v end, w = w + 1 where id = 1",
             {}},
            {"merge into flags f using (select 2 id from dual) s on (f.id = s.id) when matched "
             "then update set f.w = 7 where f.v > 1 when not matched then insert (id) values "
             "(s.id)",
             {}},
            {"select id, v, w from flags order by id", {{"1", "0", "21"}, {"2", "30", "7"}}},
            {"select id true from flags where regexp_like(to_char(v), '^3') and not (w > 9)",
             {{"2"}}},
            {"select listagg(id, ',' on overflow truncate) within group (order by id) from flags "
             "f join dual d on f.id > 0",
             {{"1,2"}}},
        });
}

// SQL has no boolean values: a bare value where a condition stands is an invalid relational
// operator, and TRUE, FALSE or a condition function used as a value are unknown names.
TEST_F(ConditionPlaces, ValueWhereAConditionStandsIsRefused)
{
    struct Refused {
        const char* sql;
        const char* at; // the text the error points to, found in sql
        int code;
    };
    // For a bare value the offset is that of its last token, not its first: `deptno` in
    // `e.deptno`, the closing parenthesis in `(sal)` and in `count(*)`. The 904 cases point to the
    // start of the unknown name.
    const Refused kCases[] = {
        {"select ename from emp where sal", "sal", 920},
        {"select ename from emp where sal > 1 and comm or 1 = 1", "comm", 920},
        {"select ename from emp where (sal)", ")", 920},
        {"select ename from emp where not sal > 1 and (comm)", ")", 920},
        {"select deptno from emp group by deptno having count(*)", ")", 920},
        {"select ename from emp e join dept d on e.deptno", "deptno", 920},
        {"select case when sal then 1 end from emp", "sal then", 920},
        {"select ename from emp start with mgr connect by prior empno = mgr", "mgr connect", 920},
        {"select true from dual", "true", 904},
        {"select ename from emp where sal > 1 or comm = false", "false", 904},
        {"select regexp_like('a', 'a') from dual", "regexp_like", 904},
        {"select nvl(lnnvl(sal > 1), 0) from emp", "lnnvl", 904},
    };
    for (const Refused& c : kCases) {
        EXPECT_NE(sql->exec(c.sql), OCI_SUCCESS) << c.sql;
        EXPECT_EQ(sql->error_code(), c.code) << c.sql << "\n" << sql->error_text();
        const char* at = std::strstr(c.sql, c.at);
        ASSERT_NE(at, nullptr) << c.at;
        EXPECT_EQ(sql->parse_offset(), at - c.sql) << c.sql;
    }
    // The loop ended on another statement, so this one runs again to make error_text speak of it.
    // The name is written in lower case but reported in upper case, as an unquoted identifier is.
    sql->exec("select true from dual");
    EXPECT_NE(sql->error_text().find("\"TRUE\": invalid identifier"), std::string::npos)
        << sql->error_text();
}

} // namespace
