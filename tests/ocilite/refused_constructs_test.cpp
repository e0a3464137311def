// What ocilite does not build is refused with ORA-03001 at the word that starts it, never with a
// syntax error that blames the user's text nor with a different answer: the MODEL clause, the L
// number format element, a hypothetical DENSE_RANK of several values, CREATE DIMENSION, JSON,
// text indexes, conditional compilation, the newer iteration controls of FOR loops and the
// multiset conditions and operators of nested tables in SQL. The message names the feature.
#include <gtest/gtest.h>

#include <cctype>

#include "one_session_fixture.h"

namespace {

using RefusedConstructs = OneSessionFixture;

TEST_F(RefusedConstructs, AreRefusedAtTheirFirstWord)
{
    struct Refused {
        const char* text;
        const char* word; // where the offset points
    };
    const std::vector<Refused> cases = {
        {"select deptno from emp model dimension by (empno) measures (sal) rules (sal[any] = 0)",
         "model"},
        {"select dense_rank(1000, 20) within group (order by sal, deptno) from emp", "dense_rank"},
        {"create dimension times_dim level day is emp.hiredate", "dimension"},
        {"select json_value('{\"a\":1}', '$.a') from dual", "json_value"},
        {"select json_object('a' value 1) from dual", "json_object"},
        {"select count(*) from emp where ename is json", "json"},
        {"select ename from emp where contains(ename, 'KING') > 0", "contains"},
        {"create index emp_text on emp(ename) indextype is ctxsys.context", "indextype"},
        {"begin $if dbms_db_version.ver_le_10 $then null; $else null; $end end;", "$if"},
        {"begin for i in 1..3, 5..7 loop null; end loop; end;", ","},
        {"begin for i in 1..9 while i < 5 loop null; end loop; end;", "while"},
        {"declare type t is table of number; v t := t(1); begin for x in values of v loop null; "
         "end loop; end;",
         "values"},
        // PL/SQL runs the multiset conditions and operators; SQL has no nested tables for them.
        {"select count(*) from emp e where e.projects is empty", "is empty"},
        {"select count(*) from emp where deptno member of numbers_t(10, 20)", "member"},
        {"select a multiset union b from pairs", "multiset"},
        {"select cardinality(projects) from emp", "cardinality"},
        {"select dname, cursor(select ename from emp e where e.deptno = d.deptno) from dept d",
         "cursor"},
        {"create table vis (a number, b number invisible)", "invisible"},
        {"create table ext (id number) organization external (type oracle_loader default "
         "directory d location ('x.csv'))",
         "external"},
    };
    for (const Refused& c : cases) {
        std::string text = c.text;
        sql->exec(text);
        EXPECT_EQ(sql->error_code(), 3001) << text << "\n" << sql->error_text();
        EXPECT_EQ(sql->parse_offset(), text.find(c.word)) << text;
        // The message names what was refused.
        std::string upper = c.word;
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_NE(sql->error_text().find("unimplemented feature: " + upper), std::string::npos)
            << sql->error_text();
    }
    // The number format's L is refused where the value is made.
    EXPECT_EQ(sql->one("select to_char(1234.5, 'L9999.99') from dual"), "<none>");
    EXPECT_EQ(sql->error_code(), 3001);
    // What they stand next to still runs.
    for (const char* fine : {"begin for i in reverse 1..3 loop null; end loop; end;",
                             "begin for r in (select ename, sal from emp where rownum < 2) loop "
                             "null; end loop; end;"})
        EXPECT_EQ(sql->exec(fine), OCI_SUCCESS) << fine << "\n" << sql->error_text();
}

// A refusal names what it refuses, where the word it stops at would not tell it, whichever layer
// refuses it: the translation, a function while rows are read, or the statement's own run.
TEST_F(RefusedConstructs, NameWhatTheyRefuse)
{
    struct Refused {
        const char* text;
        const char* named;
    };
    const std::vector<Refused> cases = {
        {"with t (n) as (select 1 from dual) search depth first by n set o select * from t",
         "SEARCH or CYCLE of a WITH query that is not recursive"},
        {"with t (n) as (select 1 from dual union all select n + 1 from t where n < 3) search "
         "depth first by n select * from t",
         "SEARCH without SET"},
        {"select (sysdate - hiredate) year to month from emp", "(date - date) YEAR TO MONTH"},
        {"alter table emp add (z number default on null 0)",
         "DEFAULT ON NULL of an added or modified column"},
        {"create table pt (n number) partition by system", "PARTITION BY SYSTEM"},
        {"select e.ename from emp e, dept d where e.deptno = d.deptno start with e.mgr is null "
         "connect by prior e.empno = e.mgr",
         "CONNECT BY over a join"},
        {"select numtoyminterval(0.5, 'MONTH') from dual",
         "NUMTOYMINTERVAL of a fraction of a month"},
        {"select * from (select deptno, sal from emp) pivot xml (sum(sal) for deptno in (any))",
         "PIVOT XML"},
        {"create materialized view mv_c refresh complete on commit as select * from dept",
         "REFRESH ON COMMIT"},
        {"grant connect to someone identified by secret", "GRANT ... IDENTIFIED BY"},
    };
    for (const Refused& c : cases) {
        sql->query(c.text);
        EXPECT_EQ(sql->error_code(), 3001) << c.text << "\n" << sql->error_text();
        EXPECT_NE(sql->error_text().find(std::string("unimplemented feature: ") + c.named),
                  std::string::npos)
            << c.text << "\n" << sql->error_text();
    }
}

// A column default joined by an operator at its own level is refused at the operator, whichever
// operator it is and wherever the column is declared; in parentheses it is one value.
TEST_F(RefusedConstructs, AnOperatorJoiningAColumnDefaultIsRefusedAtIt)
{
    ASSERT_EQ(sql->exec("create table dflt_t (id number)"), OCI_SUCCESS) << sql->error_text();
    const char* const operators[] = {"+", "-", "*", "/", "||"};
    const char* const places[] = {"create table dflt_op (a number default 10 %s 4)",
                                  "alter table dflt_t add (a number default 10 %s 4)",
                                  "alter table dflt_t add a number default 10 %s 4 not null",
                                  "alter table dflt_t modify (id default 10 %s 4)"};
    for (const char* op : operators)
        for (const char* place : places) {
            std::string text = place;
            text.replace(text.find("%s"), 2, op);
            sql->exec(text);
            EXPECT_EQ(sql->error_code(), 3001) << text << "\n" << sql->error_text();
            EXPECT_EQ(sql->parse_offset(), text.find(std::string(" ") + op + " ") + 1) << text;
            EXPECT_NE(sql->error_text().find(std::string("unimplemented feature: ") + op),
                      std::string::npos)
                << sql->error_text();
        }
    for (const char* fine : {"create table dflt_op (a number default (10 / 4), b number)",
                             "insert into dflt_op (b) values (1)"})
        EXPECT_EQ(sql->exec(fine), OCI_SUCCESS) << fine << "\n" << sql->error_text();
    EXPECT_EQ(sql->one("select a from dflt_op"), "2.5");
}

// A handle that runs a block again (as the server output is read after every statement) and is
// then prepared with another block reads the new text's refusals.
TEST_F(RefusedConstructs, AHandlePreparedAgainReadsTheNewBlock)
{
    const std::string refused = "begin for i in 1..9 while i < 5 loop null; end loop; end;";
    OCIStmt* s = prepare("begin null; end;");
    auto run = [&] { return OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, 0); };
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(run(), OCI_SUCCESS);
    OCIStmtPrepare(s, l->err, reinterpret_cast<const OraText*>(refused.c_str()),
                   static_cast<ub4>(refused.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(run(), OCI_ERROR);
        EXPECT_EQ(error_of(l->err), 3001);
    }
    OCIHandleFree(s, OCI_HTYPE_STMT);
}

} // namespace
