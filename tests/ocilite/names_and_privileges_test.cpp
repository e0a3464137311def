// Names and privileges as the server resolves them (own object, private synonym, public synonym;
// grants and revokes), the refusal of SQLite's own statements, EXPLAIN PLAN, the session views
// and the dictionary's test switches.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "ocilite/api/admin_api.h"
#include "two_schema_fixture.h"

namespace {

using OciliteNames = TwoSchemaFixture;

// The bare name t1 is made to reach three different objects in turn, and each gives a different
// answer: the public synonym's table holds 'public', SCOTT's own table holds 'own', and his
// private synonym leads to EMP with its 2000 rows. Each step adds or drops one candidate, so the
// value read back tells which of them won.
TEST_F(OciliteNames, OwnObjectThenPrivateSynonymThenPublicSynonym)
{
    run(*owner, "create table t1 (x varchar2(10))");
    run(*owner, "insert into t1 values ('public')");
    // SCOTT reads through a session of his own, and another session's rows are visible there only
    // once they are committed.
    run(*owner, "commit");
    run(*owner, "create public synonym t1 for t1");
    // Another schema's object by its bare name is never found, even when granted.
    run(*owner, "grant select on emp to scott");
    EXPECT_EQ(scott->one("select count(*) from emp"), "<none>");
    EXPECT_EQ(scott->error_code(), 942);
    EXPECT_EQ(scott->one("select count(*) from " + owner_name + ".emp"), "2000");
    // The public synonym needs a grant on its target too.
    EXPECT_EQ(scott->one("select x from t1"), "<none>");
    // The synonym exists, yet without a grant on its target the answer is the same ORA-00942 as
    // for a name that does not exist.
    EXPECT_EQ(scott->error_code(), 942);
    run(*owner, "grant select on t1 to public");
    EXPECT_EQ(scott->one("select x from t1"), "public");
    // The public synonym stays in place, so the name has two candidates and the schema's own table
    // must win.
    run(*scott, "create table t1 (x varchar2(10))");
    run(*scott, "insert into t1 values ('own')");
    EXPECT_EQ(scott->one("select x from t1"), "own");
    // The table has to go before the private synonym is made: in Oracle, tables and private
    // synonyms of one schema share a namespace, so both cannot be called T1.
    run(*scott, "drop table t1");
    // The target is EMP and not the owner's T1, so a count of 2000 can come only from the private
    // synonym. It relies on the SELECT grant on EMP made at the start.
    run(*scott, ("create synonym t1 for " + owner_name + ".emp").c_str());
    EXPECT_EQ(scott->one("select count(*) from t1"), "2000") << scott->error_text();
    run(*scott, "drop synonym t1");
    // With nothing called T1 left in SCOTT's schema, the name falls back to the public synonym,
    // which was there throughout.
    EXPECT_EQ(scott->one("select x from t1"), "public");
}

TEST_F(OciliteNames, AnotherSessionsSynonymsCountAtTheNextStatementOfANewSession)
{
    // A new session reads its names at the login; what another session changes after that
    // counts at its next statement, with a transaction of its own open or not.
    run(*scott, "create table t (x number)");
    run(*scott, "insert into t values (7)");
    run(*scott, "commit");
    // The second pass leaves a transaction open in the new session, to show that another session's
    // synonym is noticed in the middle of one too.
    for (bool in_transaction : {false, true}) {
        SCOPED_TRACE(in_transaction ? "in a transaction" : "outside a transaction");
        // Each pass needs a new login, made before the synonym exists, so that the names read at
        // login cannot already include it. SqlSession is built on *login, which is declared first
        // and therefore destroyed last.
        auto login = db.login("SCOTT", "tiger");
        ASSERT_EQ(login->rc, OCI_SUCCESS) << login->message;
        SqlSession fresh(*login);
        if (in_transaction)
            run(fresh, "insert into t values (8)");
        EXPECT_EQ(fresh.one("select min(x) from ps"), "<none>");
        EXPECT_EQ(fresh.error_code(), 942);
        run(*owner, "create public synonym ps for scott.t");
        // The minimum is 7 in both passes: outside a transaction T holds only 7, and inside one
        // the session also sees its own uncommitted 8, and min(7, 8) is still 7.
        EXPECT_EQ(fresh.one("select min(x) from ps"), "7") << fresh.error_text();
        run(*owner, "drop public synonym ps");
        // A dropped synonym must be forgotten as promptly as a new one is found, again without a
        // new login.
        EXPECT_EQ(fresh.one("select min(x) from ps"), "<none>");
        EXPECT_EQ(fresh.error_code(), 942);
        // Takes back the uncommitted 8 of the second pass; in the first pass there is nothing to
        // undo.
        run(fresh, "rollback");
    }
}

TEST_F(OciliteNames, SchemaNamesInQuotesResolveAsWithoutThem)
{
    run(*scott, "create table q1 (x number)");
    run(*scott, "insert into q1 values (1)");
    run(*scott, "commit");
    // The table was created as q1 without quotes, which Oracle's rules store as Q1, so the quoted
    // upper-case spelling is the exact name.
    EXPECT_EQ(scott->one("select count(*) from \"SCOTT\".\"Q1\""), "1");
    EXPECT_EQ(scott->one("select count(*) from \"SCOTT\".q1"), "1");
    run(*owner, "grant select on emp to scott");
    EXPECT_EQ(scott->one("select count(*) from \"" + owner_name + "\".\"EMP\""), "2000")
        << scott->error_text();
    // A quoted name is exact: "scott" is no schema.
    EXPECT_EQ(scott->one("select count(*) from \"scott\".q1"), "<none>");
    // Quotes stop the folding to upper case, so "scott" is looked up as written and the schema
    // SCOTT does not match it.
    EXPECT_EQ(scott->error_code(), 942);
}

// SCOTT's rights on one table go from none to SELECT, to everything with the grant option, and
// back to none. The error code follows what he may see: ORA-00942 while he has no right at all on
// the table, ORA-01031 once he can see it but lacks the right he needs.
TEST_F(OciliteNames, GrantsAndRevokesDecideWhatAnotherSchemaMayDo)
{
    std::string emp = owner_name + ".emp";
    EXPECT_EQ(scott->one("select count(*) from " + emp), "<none>");
    EXPECT_EQ(scott->error_code(), 942);
    run(*owner, "grant select on emp to scott");
    EXPECT_EQ(scott->one("select count(*) from " + emp), "2000");
    EXPECT_EQ(scott->exec("delete from " + emp), OCI_ERROR);
    // SELECT makes the table visible, so a DELETE is refused for want of the privilege and not as
    // an unknown table.
    EXPECT_EQ(scott->error_code(), 1031);
    // Passing a grant on needs the grant option.
    EXPECT_EQ(scott->exec("grant select on " + emp + " to public"), OCI_ERROR);
    EXPECT_EQ(scott->error_code(), 1031);
    run(*owner, "grant all on emp to scott with grant option");
    run(*scott, ("grant select on " + emp + " to public").c_str());
    // Setting SAL to itself changes no data but still needs the UPDATE privilege, which came with
    // GRANT ALL.
    EXPECT_EQ(scott->exec("update " + emp + " set sal = sal where empno = 7369"), OCI_SUCCESS);
    // Ends the transaction the UPDATE opened, so that SCOTT holds no lock on the row when the
    // owner goes on to revoke.
    run(*scott, "rollback");
    // SELECT was first granted without the option and then again with it; one row is expected for
    // it, marked YES, so the later grant raises the earlier one and adds no second row.
    EXPECT_EQ(scott->query("select privilege, grantable from all_tab_privs where table_name = "
                           "'EMP' and grantee = 'SCOTT' and privilege in ('SELECT', 'UPDATE') "
                           "order by 1"),
              (Rows{{"SELECT", "YES"}, {"UPDATE", "YES"}}));
    run(*owner, "revoke all on emp from scott");
    EXPECT_EQ(scott->exec("update " + emp + " set sal = sal"), OCI_ERROR);
    // The PUBLIC grant SCOTT gave with the option he lost went with it.
    EXPECT_EQ(scott->one("select count(*) from " + emp), "<none>");
    EXPECT_EQ(scott->error_code(), 942);

    // Four ways for a GRANT to fail: an unknown object, an unknown grantee, a privilege that does
    // not apply to a table, and a system privilege the owner may not hand out.
    const struct {
        const char* sql;
        int code;
    } kErrors[] = {
        {"grant select on nothing_here to scott", 942},
        {"grant select on emp to nobody", 1917},
        {"grant execute on emp to scott", 2224},
        {"grant create session to scott", 1031},
    };
    for (const auto& e : kErrors) {
        EXPECT_EQ(owner->exec(e.sql), OCI_ERROR) << e.sql;
        EXPECT_EQ(owner->error_code(), e.code) << e.sql << "\n" << owner->error_text();
    }
}

TEST_F(OciliteNames, SqliteStatementsAndFunctionsAreRefusedWithOracleErrors)
{
    // The path lies in the test database's own directory. The file must not exist after the loop,
    // which shows that ATTACH was stopped before it could create anything.
    std::string outside = db.home() + "/outside.db";
    // The SQL is a std::string because the ATTACH entry is put together at run time from the path.
    const struct {
        std::string sql;
        int code;
    } kRefused[] = {
        {"pragma journal_mode", 900},
        {"attach database '" + outside + "' as x", 900},
        {"detach database x", 900},
        {"vacuum", 900},
        {"reindex", 900},
        {"end", 900},
        {"begin transaction", 900},
        {"begin", 900},
        {"commit transaction", 2185},
        {"rollback transaction", 2181},
        {"replace into dept values (1, 'a', 'b', null)", 900},
        {"insert or replace into dept values (1, 'a', 'b', null)", 925},
        {"create virtual table v using fts5(x)", 901},
        {"create temp table tt (x number)", 901},
        {"select sqlite_version() from dual", 904},
        {"select hex('a') from dual", 904},
        {"select ename from emp limit 1", 933},
        {"select * from emp indexed by emp_pk", 933},
        {"select `ename` from emp", 911},
        {"select * from ocilite_dict.accounts", 942},
        {"select * from ocilite_dict.dict_objects", 942},
        {"explain query plan select * from emp", 905},
    };
    for (const auto& r : kRefused) {
        EXPECT_EQ(owner->exec(r.sql), OCI_ERROR) << r.sql;
        EXPECT_EQ(owner->error_code(), r.code) << r.sql << "\n" << owner->error_text();
        // The search is case-sensitive, so it looks for the engine's name in lower case only.
        EXPECT_EQ(owner->error_text().find("sqlite"), std::string::npos) << owner->error_text();
    }
    struct stat st;
    // stat() returns 0 only when the file exists, so any other result means nothing was created.
    EXPECT_NE(stat(outside.c_str(), &st), 0) << "ATTACH created " << outside;
    // The session goes on as before.
    EXPECT_EQ(owner->one("select count(*) from dept"), "4");
}

TEST_F(OciliteNames, ExplainPlanFillsThePlanTableInTheServersTerms)
{
    const char* kExplain = "explain plan set statement_id = 'tarn_edit' for \nselect e.ename, "
                           "d.dname from emp e, dept d where e.deptno = d.deptno order by e.sal";
    // Every user has PLAN_TABLE, as on a server; a table of the user's own of that name wins.
    EXPECT_EQ(owner->exec(kExplain), OCI_SUCCESS) << owner->error_text();
    // After this the bare name PLAN_TABLE means the owner's own table, which starts empty. Rows
    // written anywhere else would leave the query below with nothing to show.
    run(*owner, "create table plan_table (statement_id varchar2(30), timestamp date, remarks "
                "varchar2(80), operation varchar2(30), options varchar2(255), object_node "
                "varchar2(128), object_owner varchar2(30), object_name varchar2(30), "
                "object_instance numeric, object_type varchar2(30), optimizer varchar2(255), "
                "search_columns number, id numeric, parent_id numeric, position numeric, cost "
                "numeric, cardinality numeric, bytes numeric, other_tag varchar2(255), other "
                "long)");
    // The same statement is explained again because the rows of the first run are not in the newly
    // created table.
    run(*owner, kExplain);
    // Each level adds four blanks, and the parts are joined by single blanks even when they are
    // empty. The root has neither options nor object, so three blanks stand between SELECT
    // STATEMENT and "Cost = "; SORT ORDER BY at level 2 gets four blanks in front and two behind.
    // The strings expected below depend on exactly this spacing.
    Rows plan = owner->query(
        "select lpad (' ', 4*(LEVEL-1)) || \n\toperation || ' ' || options || ' ' || object_name "
        "|| ' ' || \n\tdecode(id, 0, 'Cost = ' || position) QueryPlan \nFROM plan_table \nstart "
        "with id = 0 and statement_id = 'tarn_edit' \nconnect by prior id = parent_id and "
        "statement_id = 'tarn_edit' \norder by id, position");
    ASSERT_EQ(owner->error_code(), 0) << owner->error_text();
    // Stops the test before plan[0] is read from an empty result.
    ASSERT_GE(plan.size(), 4u);
    EXPECT_EQ(plan[0][0].rfind("SELECT STATEMENT   Cost = ", 0), 0u) << plan[0][0];
    std::string all;
    for (const auto& row : plan)
        all += row[0] + "\n";
    // The demo's DEPT key has no name of its own: its index is the generated constraint's.
    EXPECT_NE(all.find("    SORT ORDER BY  \n        NESTED LOOPS"), std::string::npos) << all;
    EXPECT_NE(all.find("            TABLE ACCESS FULL EMP"), std::string::npos) << all;
    EXPECT_NE(all.find("INDEX UNIQUE SCAN SYS_C"), std::string::npos) << all;
    // Emptying the table first lets the count of 0 at the end prove that the failed EXPLAIN PLAN
    // wrote no rows.
    run(*owner, "delete from plan_table where statement_id = 'tarn_edit'");
    EXPECT_EQ(owner->exec("explain plan for select * from no_such_table"), OCI_ERROR);
    EXPECT_EQ(owner->error_code(), 942);
    EXPECT_EQ(owner->one("select count(*) from plan_table"), "0");
}

// Whatever form the statement takes, the plan is told in the server's operations: none of the
// engine's own words or names may show through.
TEST_F(OciliteNames, ExplainPlanNeverShowsTheEnginesOwnTerms)
{
    // Gives the engine an index on JOB as a further way in, beside the keys, for the forms that
    // filter on that column.
    run(*owner, "create index emp_job_ix on emp (job)");
    // The forms cover subqueries, set operators, outer joins, hierarchies, analytic functions,
    // ROWNUM and DML, so that many kinds of plan step have to be translated.
    const char* kForms[] = {
        "select empno from emp where deptno in (select deptno from dept) order by sal * 12",
        "select empno from emp where deptno in (10, 20)",
        "select empno from emp where empno in (7369, 7499)",
        "select empno from emp where job = 'CLERK' or deptno = 10",
        "select e.empno, (select d.dname from dept d where d.deptno = e.deptno) from emp e",
        "select empno from emp e where exists (select 1 from dept d where d.deptno = e.deptno)",
        "select deptno from emp union select deptno from dept",
        "select deptno from emp minus select deptno from dept",
        "select deptno from emp intersect select deptno from dept",
        "select deptno from emp union all select deptno from dept order by 1",
        "with x as (select deptno, count(*) n from emp group by deptno) select * from x where n > 1",
        "select distinct job from emp",
        "select count(distinct job) from emp",
        "select e.ename, d.dname from emp e left join dept d on d.deptno = e.deptno",
        "select e.ename, d.dname from dept d right join emp e on d.deptno = e.deptno",
        "select e.ename, d.dname from emp e full join dept d on d.deptno = e.deptno",
        "select ename, level from emp start with mgr is null connect by prior empno = mgr",
        "select ename, row_number() over (partition by deptno order by sal) from emp",
        "select * from (select ename from emp order by sal desc) where rownum <= 3",
        "select * from dual",
        "update emp set sal = sal + 1 where deptno in (select deptno from dept where loc = 'X')",
        "delete from emp where empno in (select empno from emp where sal < 0)",
        "insert into dept (deptno, dname, loc) select deptno + 100, dname, loc from dept",
    };
    // These are matched anywhere in the joined row, so a blank or bracket at the end matters:
    // "SCAN " does not match "INDEX|UNIQUE SCAN|X", where a bar follows SCAN, but it would match
    // "SCAN EMP".
    const char* kEngineWords[] = {"SQLITE", "B-TREE", "USING", "SUBQUERY", "IN-OPERATOR", "CO-ROUTINE",
                                  "MATERIALIZE", "BLOOM", "MULTI-INDEX", "COMPOUND", "LEFT-MOST",
                                  "CONSTANT ROW", "SEARCH", "SCAN ", "RIGHT-JOIN", "SETUP", "RECURSIVE",
                                  "AUTOMATIC", "MERGE (", "?", "OCILITE"};
    // An operation must be one of these exactly, so an untranslated step fails even if it uses
    // none of the words above. Options and object names are held only against the word list.
    const std::set<std::string> kServerOperations = {
        "SELECT STATEMENT", "INSERT STATEMENT", "UPDATE STATEMENT", "DELETE STATEMENT",
        "LOAD TABLE CONVENTIONAL", "UPDATE", "DELETE", "TABLE ACCESS", "INDEX", "NESTED LOOPS",
        "SORT", "UNION-ALL", "MINUS", "INTERSECTION", "CONCATENATION", "VIEW", "FILTER",
        "FAST DUAL", "CONNECT BY PUMP", "COUNT"};
    for (const char* form : kForms) {
        SCOPED_TRACE(form);
        ASSERT_EQ(owner->exec(std::string("explain plan set statement_id = 'forms' for ") + form),
                  OCI_SUCCESS)
            << owner->error_text();
        Rows plan = owner->query("select operation || '|' || options || '|' || object_name from "
                                 "plan_table where statement_id = 'forms' order by id");
        ASSERT_FALSE(plan.empty());
        for (const auto& row : plan) {
            // The operation is the text before the first bar: "TABLE ACCESS|FULL|EMP" is looked up
            // as "TABLE ACCESS".
            EXPECT_TRUE(kServerOperations.count(row[0].substr(0, row[0].find('|')))) << row[0];
            for (const char* word : kEngineWords)
                EXPECT_EQ(row[0].find(word), std::string::npos) << row[0];
        }
        // Every form uses the same statement_id, so rows left behind would be read as part of the
        // next form's plan.
        run(*owner, "delete from plan_table where statement_id = 'forms'");
    }
}

// ROWNUM counts the rows of the step under it: the server shows COUNT STOPKEY (a limit) or
// COUNT (a number selected) over the access, which reads its table once, under any sort.
TEST_F(OciliteNames, ExplainPlanShowsRownumAsTheServersCount)
{
    // A plain view is expected to vanish from the plan, with COUNT STOPKEY directly over the
    // table, whereas the inline views that sort keep a VIEW step of their own.
    run(*owner, "create view emp_names as select ename, sal from emp");
    // The place of the count against the sort is the point. ROWNUM beside an ORDER BY is counted
    // before sorting, so SORT stands above COUNT; ROWNUM outside a sorted subquery is counted
    // after it, so COUNT STOPKEY stands above VIEW and SORT. A limit gives STOPKEY even when
    // ROWNUM is also selected.
    const struct {
        const char* query;
        const char* plan; // one step a line, two spaces a level, objects of table accesses only
    } kCases[] = {
        {"select ename from emp where rownum <= 3",
         "SELECT STATEMENT\n  COUNT STOPKEY\n    TABLE ACCESS FULL EMP\n"},
        {"select ename, sal from emp where rownum <= 3 order by -sal",
         "SELECT STATEMENT\n  SORT ORDER BY\n    COUNT STOPKEY\n      TABLE ACCESS FULL EMP\n"},
        {"select rownum, ename, sal from emp order by sal",
         "SELECT STATEMENT\n  SORT ORDER BY\n    COUNT\n      TABLE ACCESS FULL EMP\n"},
        {"select ename from emp_names where rownum < 3 and sal > 0",
         "SELECT STATEMENT\n  COUNT STOPKEY\n    TABLE ACCESS FULL EMP\n"},
        {"select * from (select ename from emp order by sal desc) where rownum <= 3",
         "SELECT STATEMENT\n  COUNT STOPKEY\n    VIEW\n      SORT ORDER BY\n"
         "        TABLE ACCESS FULL EMP\n"},
        {"select v.ename from (select ename from emp order by sal desc) v where rownum <= 3",
         "SELECT STATEMENT\n  COUNT STOPKEY\n    VIEW\n      SORT ORDER BY\n"
         "        TABLE ACCESS FULL EMP\n"},
        {"with x as (select ename from emp order by sal desc) select ename from x "
         "where rownum <= 2",
         "SELECT STATEMENT\n  COUNT STOPKEY\n    VIEW\n      SORT ORDER BY\n"
         "        TABLE ACCESS FULL EMP\n"},
        {"select e.ename from emp e, dept d where e.deptno = d.deptno and rownum <= 3",
         "SELECT STATEMENT\n  COUNT STOPKEY\n    NESTED LOOPS\n      TABLE ACCESS FULL EMP\n"
         "      INDEX UNIQUE SCAN\n"},
        {"select e.ename from emp e join dept d on e.deptno = d.deptno where rownum <= 3 "
         "order by e.ename",
         "SELECT STATEMENT\n  SORT ORDER BY\n    COUNT STOPKEY\n      NESTED LOOPS\n"
         "        TABLE ACCESS FULL EMP\n        TABLE ACCESS FULL DEPT\n"},
        {"select rownum, ename, sal from emp where rownum <= 2",
         "SELECT STATEMENT\n  COUNT STOPKEY\n    TABLE ACCESS FULL EMP\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.query);
        ASSERT_EQ(owner->exec(std::string("explain plan set statement_id = 'count' for ") +
                              c.query),
                  OCI_SUCCESS)
            << owner->error_text();
        // Level 3 is indented by 2 * (3 - 1) = 4 blanks. NVL2 leaves out the separating blank when
        // there are no options, and DECODE names the object for table accesses only, so an index
        // line ends at UNIQUE SCAN and does not depend on a generated index name.
        Rows plan = owner->query(
            "select lpad(' ', 2 * (level - 1)) || operation || nvl2(options, ' ' || options, '') "
            "|| decode(operation, 'TABLE ACCESS', ' ' || object_name) from plan_table start with "
            "id = 0 and statement_id = 'count' connect by prior id = parent_id and statement_id "
            "= 'count' order by id");
        std::string shown;
        for (const auto& row : plan)
            shown += row[0] + "\n";
        // Comparing the whole text fixes the number, order and depth of the steps, so an extra
        // step or a second read of a table fails too.
        EXPECT_EQ(shown, c.plan);
        run(*owner, "delete from plan_table where statement_id = 'count'");
    }
}

TEST_F(OciliteNames, SessionViewsCountTheEnginesWork)
{
    // Finds the owner's own SID; SCOTT's session then uses it to watch the owner's from outside.
    Rows sid = owner->query("select sid from v$session \nwhere audsid = (select "
                            "userenv('sessionid') from dual) \n");
    ASSERT_EQ(sid.size(), 1u) << owner->error_text();
    const char* kStats =
        "select n.name, ses.value \nfrom v$sesstat ses,v$statname n  \nwhere sid = :X0 \nand "
        "ses.statistic# = n.statistic#  \nand n.name in ('recursive calls', 'db block gets',  "
        "\n\t'consistent gets', 'physical reads', 'redo size', \n\t'bytes sent via SQL*Net to "
        "client', \n\t'bytes received via SQL*Net from client', \n\t'SQL*Net roundtrips to/from "
        "client', \n\t'sorts (memory)', 'sorts (disk)') \n";
    // Returns -1 for a name that is not in the rows, so the check that "sorts (disk)" equals 0
    // also shows that the statistic is present.
    auto value = [&](const Rows& rows, const std::string& name) {
        for (const auto& r : rows)
            if (r[0] == name)
                return std::stoll(r[1]);
        return -1LL;
    };
    // The figures are read through SCOTT's session, so the round trips and bytes of the measuring
    // itself are not added to the owner's counters.
    Rows before = scott->query(kStats, {sid[0][0]});
    ASSERT_EQ(before.size(), 10u) << scott->error_text();
    // This one sorted query is the work being measured: it must raise the counts of memory sorts,
    // round trips and bytes sent.
    owner->query("select ename from emp order by sal");
    Rows after = scott->query(kStats, {sid[0][0]});
    EXPECT_GT(value(after, "sorts (memory)"), value(before, "sorts (memory)"));
    EXPECT_GT(value(after, "SQL*Net roundtrips to/from client"),
              value(before, "SQL*Net roundtrips to/from client"));
    EXPECT_GT(value(after, "bytes sent via SQL*Net to client"),
              value(before, "bytes sent via SQL*Net to client"));
    EXPECT_EQ(value(after, "sorts (disk)"), 0);
    EXPECT_NE(scott->one("select banner from v$version where banner like 'Oracle%'"), "<none>");

    // A statement running past the long-operation threshold shows in V$SESSION_LONGOPS.
    ocilite_set_knob("longops_seconds", "0.2");
    // Atomic because the worker thread sets it while this thread polls it.
    std::atomic<bool> done{false};
    // The owner's session is busy in this thread until the sleep ends or is broken, so the polling
    // below goes through SCOTT's. The flag is set only after the query has returned.
    std::thread slow([&] {
        owner->query("select ocilite_sleep(60) from dual");
        done = true;
    });
    const char* kLongops =
        "select sl.opname || ':' || sl.target || '(' ||  \n\t\tto_char((sl.sofar / sl.totalwork) "
        "* 100, 'FM990.0') || '%)' \nfrom v$session_longops sl \nwhere sl.last_update_time > "
        "to_date(:X1, 'YYYY-MM-DD HH24:MI:SS') \nand sl.sid = :X0 \nand sl.totalwork > 0 \norder "
        "by "
        "sl.last_update_time desc \n";
    Rows seen;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polling ends when a row appears, when the statement is over, or after ten seconds. The SID
    // is the first bind value and the date the second, although :X1 stands before :X0 in the text.
    while (seen.empty() && !done && std::chrono::steady_clock::now() < until)
        seen = scott->query(kLongops, {sid[0][0], "2000-01-01 00:00:00"});
    // Seen (or not): the statement has served, so break it rather than wait for its end.
    owner_login->break_until_returned(slow, done);
    // Put back before the ASSERT, which leaves the test when it fails and would otherwise carry
    // the short threshold into later tests.
    ocilite_set_knob("longops_seconds", "");
    ASSERT_FALSE(seen.empty()) << scott->error_text();
    EXPECT_EQ(seen[0][0].rfind("Table Scan:", 0), 0u) << seen[0][0];
}

TEST_F(OciliteNames, OldServerSwitchAndDictionaryFaults)
{
    ocilite_set_knob("old_dictionary", "1");
    auto old_login = db.login();
    // The switch is on only while this one login is made. The session opened by it goes on showing
    // the old dictionary, while the owner's session still has CHAR_USED.
    ocilite_set_knob("old_dictionary", "");
    ASSERT_EQ(old_login->rc, OCI_SUCCESS);
    SqlSession old(*old_login);
    old.query("select char_used from user_tab_columns");
    // A column the old dictionary lacks gives ORA-00904, and below, a view it lacks gives
    // ORA-00942, while the rest of USER_TAB_COLUMNS still answers.
    EXPECT_EQ(old.error_code(), 904);
    old.query("select comments from all_mview_comments");
    EXPECT_EQ(old.error_code(), 942);
    EXPECT_EQ(old.one("select count(*) from user_tab_columns where table_name = 'EMP'"), "9");
    EXPECT_EQ(owner->one("select count(char_used) from user_tab_columns where table_name = 'EMP'"),
              "3");

    // The Nth dictionary query fails; other statements do not count.
    ocilite_set_knob("fault", "dictionary:2:1013");
    // First dictionary query since the fault was set for the second with code 1013: it succeeds,
    // and the query on EMP after it leaves the count at one.
    EXPECT_EQ(owner->one("select count(*) from user_tables"), "5");
    EXPECT_EQ(owner->one("select count(*) from emp"), "2000");
    // Second dictionary query, hence the one that fails, although the same text succeeded just
    // before.
    owner->query("select count(*) from user_tables");
    EXPECT_EQ(owner->error_code(), 1013);
    ocilite_set_knob("fault", "");
    // With the fault cleared the same query answers again in the same session.
    EXPECT_EQ(owner->one("select count(*) from user_tables"), "5");
}

// What a session may not do to a name is told as the server tells it: a name its schema lacks
// does not exist for DROP, though the engine finds one of its own tables or another schema's
// by it; another schema's table that the session may see but has no right for gives
// ORA-01031 (for TRUNCATE, a trigger or an index on it), one it may not see ORA-00942.
TEST_F(OciliteNames, RefusalsTellWhetherTheSessionMaySeeTheTable)
{
    const std::string emp = owner_name + ".emp";
    // Nothing is ever granted on this table, so SCOTT may not see it; EMP, granted below for
    // SELECT only, is the table he may see but not change.
    run(*owner, "create table owners_only (x number)");
    // The session pointers are borrowed from the fixture's owner and scott, which must stay alive
    // while the table is used. The last two rows put a two-column subquery on either side of a
    // comparison, and both must give ORA-00913.
    const struct {
        SqlSession* session;
        std::string sql;
        int code;
    } kRefusals[] = {
        {owner.get(), "drop table accounts", 942},
        {owner.get(), "drop view accounts", 942},
        {owner.get(), "drop table sequences", 942},
        {scott.get(), "drop table owners_only", 942},
        {scott.get(), "drop view owners_only", 942},
        {scott.get(), "drop table " + owner_name + ".owners_only", 942},
        {scott.get(), "truncate table " + owner_name + ".owners_only", 942},
        {scott.get(), "create index i on " + owner_name + ".owners_only (x)", 942},
        {scott.get(),
         "create trigger trg before insert on " + owner_name +
             ".owners_only for each row begin null; end;",
         942},
        {scott.get(), "drop table " + emp, 1031},
        {scott.get(), "truncate table " + emp, 1031},
        {scott.get(), "create index i on " + emp + " (ename)", 1031},
        {scott.get(),
         "create trigger trg before insert on " + emp + " for each row begin null; end;", 1031},
        {owner.get(), "select * from dual where (select 1, 2 from dual) = 1", 913},
        {owner.get(), "select * from dual where 1 = (select 1, 2 from dual)", 913},
    };
    // Has to come before the loop: without it EMP would be as invisible to SCOTT as OWNERS_ONLY,
    // and the entries expecting ORA-01031 would meet ORA-00942.
    run(*owner, "grant select on emp to scott");
    for (const auto& r : kRefusals) {
        EXPECT_EQ(r.session->exec(r.sql), OCI_ERROR) << r.sql;
        EXPECT_EQ(r.session->error_code(), r.code) << r.sql << "\n" << r.session->error_text();
    }
    // The right to index another's table comes with a grant; the engine still keeps an index
    // beside its table only.
    run(*owner, "grant index on emp to scott");
    EXPECT_EQ(scott->exec("create index i on " + emp + " (ename)"), OCI_ERROR);
    // The code is no longer the ORA-01031 of the loop, so the privilege check has been passed and
    // the refusal comes from the index's place.
    EXPECT_EQ(scott->error_code(), 3001);
    EXPECT_EQ(owner->one("select count(*) from owners_only"), "0");
}

} // namespace
