// The grammar of the engine under ocilite never reaches it from a user's text: each of its own
// clauses, operators and spellings is refused with the error Oracle gives where it stops
// reading, and nothing is written or answered on the way.
#include <gtest/gtest.h>

#include <string>

#include "one_session_fixture.h"

namespace {

using EngineGrammar = OneSessionFixture;

TEST_F(EngineGrammar, IsRefusedWhereOracleStopsReading)
{
    struct Case {
        const char* sql;
        int code;
        const char* at; // the text the error offset points at; null for the statement's end
    };
    const Case kCases[] = {
        // Conflict resolution and several rows in one VALUES.
        {"update or ignore dept set loc = 'X'", 971, "dept"},
        {"update or replace dept set loc = 'X'", 971, "dept"},
        {"insert into dept (deptno, dname) values (91, 'A'), (92, 'B')", 933, ", (92"},
        // RETURNING hands no rows back: Oracle wants INTO, which only PL/SQL binds here.
        {"insert into dept (deptno, dname) values (93, 'C') returning deptno", 925, nullptr},
        {"update dept set loc = 'Y' where deptno = 10 returning loc", 925, nullptr},
        {"delete from dept where deptno = 40 return deptno", 925, nullptr},
        {"update dept set loc = 'Y' where deptno = 10 returning loc into :x", 3001, "returning"},
        // Qualified calls that name nothing: the engine has no qualified calls at all.
        {"select x.\"upper\"('a') from dual", 904, "x."},
        {"select d.\"upper\"(dname) from dept d", 904, "d."},
        // Aliases after AS in FROM, a table's or an inline view's.
        {"select count(*) from dept as d", 933, "as d"},
        {"select count(*) from (select 1 from dual) as v", 933, "as v"},
        {"select count(*) from emp e join dept as d on d.deptno = e.deptno", 933, "as d"},
        // The engine's postfix test, its query hints in WITH, its keys and parameters.
        {"select count(*) from emp where comm not null", 920, "not null"},
        {"select count(*) from emp where (comm) not null", 920, "not null"},
        {"with w as materialized (select 1 a from dual) select a from w", 906, "materialized"},
        {"with w as not materialized (select 1 a from dual) select a from w", 906,
         "not materialized"},
        {"create table grammar_t (id integer primary key autoincrement)", 907, "autoincrement"},
        {"select count(*) from emp where empno = $x", 911, "$x"},
        {"select count(*) from emp where empno = @x", 936, "@x"},
    };
    for (const Case& c : kCases) {
        const std::string text = c.sql;
        sql->exec(text);
        EXPECT_EQ(sql->error_code(), c.code) << text << "\n" << sql->error_text();
        const size_t at = c.at ? text.find(c.at) : text.size();
        EXPECT_EQ(sql->parse_offset(), at) << text;
    }
    // Nothing was written.
    EXPECT_EQ(ids("select count(*) from dept where deptno > 90 or loc in ('X', 'Y')"), "0");
    EXPECT_EQ(ids("select count(*) from dept"), "4");
    EXPECT_EQ(ids("select count(*) from user_tables where table_name = 'GRAMMAR_T'"), "0");
}

TEST_F(EngineGrammar, OraclesOwnNeighboursStillRun)
{
    struct Case {
        const char* sql;
        const char* rows;
    };
    const Case kCases[] = {
        {"select count(*) from dept d", "4"},
        {"select (select 1 from dual) as x from dual", "1"},
        {"select cast(deptno as number) as n from dept where deptno = 10", "10"},
        {"with w as (select 1 a from dual) select a from w", "1"},
        {"select count(*) from emp where comm is not null and not comm is null", "501"},
        {"select count(*) from emp where deptno not in (10, 20)", "999"},
        {"select upper('a') from dual", "A"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ids(c.sql), c.rows) << c.sql;
}

} // namespace
