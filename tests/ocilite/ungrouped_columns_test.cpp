// A grouped query reads its own FROM's columns in the select list, HAVING and ORDER BY only
// inside aggregates or as part of a GROUP BY expression: the others are refused at the column
// (ORA-00937 without GROUP BY, ORA-00979 with), where one row's values used to answer. What the
// server takes (keys in any spelling, constants, outer references, analytic functions over
// aggregates, grouping sets) still runs. A name no source has is unknown (ORA-00904) first.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "one_session_fixture.h"
#include "statement_cases.h"

namespace {

using UngroupedColumns = OneSessionFixture;

// Each row is run on the fixture's session and has to give its exact code. Where the row names a
// text, the reported offset has to fall at the start of it. The loop compares codes and offsets
// only, so the statements after it pin down the full message once for each kind of error. The rows
// that would insert into dept or create a view or table are expected to be refused, so the rows
// after them still read unchanged tables.
TEST_F(UngroupedColumns, AreRefusedAtTheColumn)
{
    // Being local to this test, it hides the global Case that check_cases takes, which the last
    // test has to spell ::Case. This one holds a position in the statement and no expected rows.
    struct Case {
        // The statement's text. The fixture's session has the same name, so in the loop c.sql is
        // the text and a bare sql is the session.
        const char* sql;
        // The bare ORA number, so 937 stands for ORA-00937. 0 means the statement has to run, as
        // two of the CONNECT BY rows do.
        int code;
        const char* at; // the text the error's offset points at; the engine's own errors: null
    };
    // A key covers only the expression it spells: grouping by sal + 1 leaves sal alone refused,
    // and grouping by upper(job) leaves job refused. A star stands for all its columns, so one
    // missing key is enough: d.* fails with deptno, dname and loc as keys, and the next test runs
    // it with dname_kanji added. One aggregate inside another gives 978 without GROUP BY and 3001
    // with it. Characters after the column in the last field, as in "sal *", tell one use of a
    // name from another in the same statement.
    const Case kCases[] = {
        {"select ename, count(*) from emp", 937, "ename"},
        {"select ename x, count(*) from emp", 937, "ename"},
        {"select sal * 2 + max(sal) from emp", 937, "sal *"},
        {"select count(*) from emp having sal > 1", 937, "sal >"},
        {"select nvl(sal, 0) from emp order by max(ename)", 937, "sal,"},
        {"select deptno, ename, count(*) from emp group by deptno", 979, "ename"},
        {"select deptno, count(*) from emp group by deptno order by sal", 979, "sal"},
        {"select deptno, count(*) from emp e group by deptno order by e.sal", 979, "e.sal"},
        {"select deptno, count(*) from emp group by deptno having sal > 1", 979, "sal >"},
        {"select deptno, count(*) from emp group by deptno order by sal + 0", 979, "sal +"},
        {"select upper(job), count(*) from emp group by deptno", 979, "job"},
        {"select job, count(*) from emp group by upper(job)", 979, "job,"},
        {"select sal, count(*) from emp group by sal + 1", 979, "sal,"},
        {"select deptno, sum(sal) over () from emp group by deptno", 979, "sal)"},
        {"select deptno, rank() over (order by sal) from emp group by deptno", 979, "sal)"},
        {"select e.deptno, count(*) from emp e join dept d on e.deptno = d.deptno group by "
         "d.deptno",
         979, "e.deptno"},
        {"select deptno, job, count(*) from emp group by rollup(deptno)", 979, "job"},
        {"select deptno, mgr, count(*) from emp group by grouping sets ((deptno, job), ())", 979,
         "mgr"},
        {"select * from (select deptno, ename, count(*) from emp group by deptno)", 979, "ename"},
        {"select deptno from emp where exists (select job, count(*) from emp group by deptno)", 979,
         "job"},
        {"select deptno, count(*) from emp group by deptno union all select sal, count(*) from emp",
         937, "sal,"},
        {"insert into dept (deptno) select sal from emp group by deptno", 979, "sal"},
        {"create view ungrouped_v as select ename, count(*) c from emp", 937, "ename"},
        {"create table ungrouped_t as select deptno, ename, count(*) c from emp group by deptno",
         979, "ename"},
        {"select count(*), e.* from emp e", 937, "e.*"},
        {"select * from emp group by deptno", 979, "*"},
        {"select d.*, count(*) from dept d group by deptno, dname, loc", 979, "d.*"},
        {"select e.*, count(*) from dept d join emp e on e.deptno = d.deptno group by d.deptno, "
         "d.dname, d.dname_kanji, d.loc",
         979, "e.*"},
        {"select deptno, count(*) from emp group by to_number(job default 0 on conversion "
         "error), deptno having sal > 1",
         979, "sal >"},
        {"select ename, count(*) from emp group by cast(job as number default 0 on conversion "
         "error)",
         979, "ename"},
        // Unknown qualifiers are unknown names before anything is ungrouped.
        {"select deptno, count(*) from emp group by e.deptno", 904, nullptr},
        {"select e.deptno, count(*) from emp group by deptno", 904, nullptr},
        {"select deptno, count(*) from emp group by deptno having x.sal > 1", 904, nullptr},
        {"select deptno, count(*) from emp group by deptno order by z.sal", 904, nullptr},
        // Aggregates of the groups' aggregates.
        {"select max(count(*)) from emp", 978, "max"},
        {"select deptno from emp having avg(max(sal)) > 1", 978, "avg"},
        {"select max(count(*)) from emp group by deptno", 3001, "max"},
        {"select sum(avg(sal)) from emp group by deptno", 3001, "sum"},
        {"select count(*) from emp group by deptno having max(count(*)) > 1", 3001, "max"},
        {"select count(*) from emp group by deptno order by sum(min(sal))", 3001, "sum"},
        // A hierarchy's rows grouped: its columns as any query's.
        {"select level, count(*) from emp connect by prior empno = mgr group by level", 0, nullptr},
        {"select level, count(*) from emp connect by prior empno = mgr start with mgr is null "
         "group by level having count(*) > 1",
         0, nullptr},
        {"select level, ename, count(*) from emp start with mgr is null connect by prior empno = mgr "
         "group by level",
         979, nullptr},
    };
    // Code, message and offset are read straight after the query they belong to, since the next
    // query replaces them. The checks are EXPECT, so one wrong row does not hide the results of
    // those after it.
    for (const Case& c : kCases) {
        Rows rows = sql->query(c.sql);
        EXPECT_EQ(sql->error_code(), c.code) << c.sql << ": " << sql->error_text();
        // A null text leaves the offset unchecked, and has to be skipped here because strlen
        // cannot take a null pointer.
        if (c.at) {
            // The offset counts from 0. In "select sal * 2 + max(sal) from emp" the match has to
            // start at 7, where the five characters are "sal *"; the sal inside max starts at 21
            // and would give "sal) ". An offset past the end of the statement makes substr throw.
            EXPECT_EQ(std::string(c.sql).substr(sql->parse_offset(), std::strlen(c.at)), c.at)
                << c.sql;
        }
    }
    // From here the whole message is compared, its closing newline included, so a change of
    // wording or of line ending fails the test.
    sql->query("select ename, count(*) from emp");
    EXPECT_EQ(sql->error_text(), "ORA-00937: not a single-group group function\n");
    sql->query("select ename, count(*) from emp group by deptno");
    EXPECT_EQ(sql->error_text(), "ORA-00979: not a GROUP BY expression\n");
    // emp has no alias e here, so the qualifier itself is unknown. The message gives both parts in
    // upper case, each in its own quotes.
    sql->query("select deptno, count(*) from emp group by e.deptno");
    EXPECT_EQ(sql->error_text(), "ORA-00904: \"E\".\"DEPTNO\": invalid identifier\n");
    sql->query("select max(count(*)) from emp");
    EXPECT_EQ(sql->error_text(), "ORA-00978: nested group function without GROUP BY\n");
    sql->query("select max(count(*)) from emp group by deptno");
    EXPECT_EQ(sql->error_text(), "ORA-03001: unimplemented feature: nested aggregates\n");
}

// The counterpart of the refusals: it fails when the check turns away too much. Only success is
// asserted, not the rows, so a wrong answer from one of these statements would pass here.
TEST_F(UngroupedColumns, WhatTheGroupsGiveStillRuns)
{
    // Many of these are near twins of refused statements. sum(count(*)) over () runs where
    // max(count(*)) does not, because the outer function is analytic. ename beside count(*) over
    // () runs because nothing there groups the rows. (deptno + sal) * 2 is accepted since it
    // contains the whole key deptno + sal.
    const char* kQueries[] = {
        "select count(*) from emp order by 1",
        "select 1, 'x', sysdate, :X0, count(*) from emp",
        "select deptno + sal, count(*) from emp group by deptno + sal",
        "select (deptno + sal) * 2 x, count(*) from emp group by deptno + sal order by x",
        "select upper(ename), count(*) from emp group by ename",
        "select to_number(job default 0 on conversion error), count(*) from emp group by "
        "to_number(job default 0 on conversion error)",
        "select e.deptno, count(*) from emp e group by deptno order by e.deptno desc nulls last",
        "select deptno d, count(*) c from emp group by deptno order by d, c",
        "select sum(count(*)) over (), deptno from emp group by deptno",
        "select sum(count(*)) over () from emp",
        "select ename, count(*) over () from emp",
        "select deptno, count(*) from emp group by rollup(deptno)",
        "select deptno, job, grouping(job), count(*) from emp group by cube(deptno, job)",
        "select deptno, job, count(*) from emp group by grouping sets ((deptno, job), deptno, ())",
        "select deptno, max(sal) keep (dense_rank first order by hiredate) from emp group by "
        "deptno",
        "select deptno, listagg(ename, ',') within group (order by ename) from emp group by deptno",
        "select percentile_cont(0.5) within group (order by sal) from emp",
        "select case when sal > 1500 then 'hi' else 'lo' end band, count(*) from emp "
        "group by case when sal > 1500 then 'hi' else 'lo' end",
        "select extract(year from hiredate), count(*) from emp group by extract(year from "
        "hiredate)",
        "select to_char(hiredate, 'YYYY') y, count(*) from emp group by to_char(hiredate, 'YYYY') "
        "order by y",
        "select d.dname, count(*) from emp e join dept d on e.deptno = d.deptno group by d.dname",
        "select dname, count(*) from emp join dept using (deptno) group by dname",
        "select v.d, count(*) from (select deptno d from emp) v group by v.d",
        "select deptno, (select dname from dept d where d.deptno = e.deptno) from emp e group by "
        "deptno",
        "select (select e.ename || count(*) from dept) from emp e",
        "select e.deptno from emp e where exists (select count(*) from emp f where f.deptno = "
        "e.deptno "
        "having count(*) > 1)",
        "select deptno, count(*) from emp group by deptno having count(*) > 0 order by count(*) "
        "desc, 1",
        "select 1 from emp group by deptno having deptno > 5",
        "select deptno, count(*) from emp group by deptno order by min(ename) || deptno",
        "select date '2020-01-01', interval '1' day, count(*) from emp",
        "select hiredate + interval '1' day, count(*) from emp group by hiredate + interval '1' "
        "day",
        "select deptno from emp group by deptno union select deptno from dept order by 1",
        "with w as (select deptno, sal from emp) select deptno, count(*) from w group by deptno",
        "select * from dept group by deptno, dname, dname_kanji, loc",
        "select d.*, count(*) from dept d join emp e on e.deptno = d.deptno group by d.deptno, "
        "d.dname, d.dname_kanji, d.loc",
        "select count(*), max(e.sal) from emp e where e.deptno in (select d.deptno from dept d "
        "group by d.deptno)",
        "select deptno, count(*) from emp group by deptno having count(*) > (select count(*) "
        "from dept x where x.deptno = emp.deptno)",
        "select sum(sal) from emp where level <= 2 connect by prior empno = mgr",
        "select l, count(*) from (select level l from emp connect by prior empno = mgr) group by l",
    };
    for (const char* q : kQueries) {
        // The one bound value is for :X0, the only placeholder in the list; the other statements
        // get it too and have to run regardless.
        sql->query(q, {"1"});
        EXPECT_EQ(sql->error_code(), 0) << q << ": " << sql->error_text();
    }
}

// Most of these statements break two rules at once, and the unknown name has to win whichever
// clause it stands in. The second list then shows that the ungrouped column is still refused once
// the unknown name is gone.
TEST_F(UngroupedColumns, AnUnknownNameIsInvalidBeforeTheGrouping)
{
    // In the first statement ename comes earlier in the text and is ungrouped as well, yet the
    // error has to name nosuch. A check working from left to right in a single pass would report
    // 979 at ename instead.
    const char* unknown[] = {
        "select ename from emp group by nosuch",
        "select nosuch, ename from emp group by deptno",
        "select ename from emp group by deptno having nosuch > 1",
        "select count(*) from emp group by deptno, nosuch",
        "select ename, count(*) from emp group by deptno, nosuch + 1",
        "select max(sal), nosuch from emp",
    };
    for (const char* query : unknown) {
        sql->query(query);
        EXPECT_EQ(sql->error_code(), 904) << query;
        // The code alone would not show which name was refused, so the message is searched for it,
        // in upper case and quotes. A search rather than a full comparison leaves the rest of the
        // wording free.
        EXPECT_NE(sql->error_text().find("\"NOSUCH\""), std::string::npos) << sql->error_text();
    }
    // The last entry expects rows: sessiontimezone is no column of emp, yet it must count neither
    // as unknown nor as ungrouped. The WHERE leaves the single group 10, and as the zone is not
    // null the CASE gives 1, hence "10" and "1".
    const ::Case known[] = {
        {"select ename from emp group by deptno", {}, 979},
        {"select ename, count(*) from emp", {}, 937},
        {"select deptno, case when sessiontimezone is null then 0 else 1 end from emp where "
         "deptno = 10 group by deptno",
         {{"10", "1"}}},
    };
    // The vector takes its length from the array, so a case can be added above without changing
    // this call.
    check_cases(*sql, std::vector<::Case>(std::begin(known), std::end(known)));
}

} // namespace
