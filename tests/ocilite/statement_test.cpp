// Statements: types and function codes, row counts, transactions, parse errors with offsets
// into the original text, binds by name and position, OUT binds.
#include <gtest/gtest.h>

#include <cstring>

#include "one_session_fixture.h"

namespace {

using OciliteStatement = OneSessionFixture;

// Drives prepared statements through the OCI calls and compares what the handles report with fixed
// expectations: attributes, return codes, error texts, bound buffers. Most tests follow one path,
// in which prepare gives a statement handle, binds and defines attach local variables, execute
// fills them, and the handle is freed before the next one. Setup and checks on stored rows go
// through SqlSession instead. Transaction state belongs to the login, so the tests on commits,
// locks and DDL open a second login and depend on the exact order of statements between the two.
TEST_F(OciliteStatement, TypesFunctionCodesAndRowCounts)
{
    struct Case {
        const char* text;
        ub2 type;
        ub2 fn;
        ub4 rows;
    };
    // The cases share one table and run in order, so each count depends on the ones before. The
    // INSERT makes 3 rows, the UPDATE changes 2, and the DELETE removes 7839, which the MERGE then
    // puts back through its insert branch. Moving a case can change the counts of later ones.
    const Case cases[] = {
        {"create table t1 (a number, b varchar2(10))", OCI_STMT_CREATE, 1, 0},
        {"insert into t1 select empno, ename from emp where deptno = 10 and empno < 8000",
         OCI_STMT_INSERT, 3, 3},
        {"update t1 set b = lower(b) where a > 7800", OCI_STMT_UPDATE, 5, 2},
        {"delete from t1 where a = 7839", OCI_STMT_DELETE, 9, 1},
        {"select * from t1", OCI_STMT_SELECT, 4, 0},
        {"create index t1_ix on t1 (b)", OCI_STMT_CREATE, 20, 0},
        {"create or replace view t1_v as select a from t1", OCI_STMT_CREATE, 10, 0},
        {"drop view t1_v", OCI_STMT_DROP, 7, 0},
        {"alter table t1 add c date", OCI_STMT_ALTER, 26, 0},
        {"select * from t1 where b = 'merged' or a = 7369", OCI_STMT_SELECT, 4, 0},
        {"begin null; end;", OCI_STMT_BEGIN, 34, 1},
        {"merge into t1 d using (select empno, ename from emp where empno in (7839, 7369)) s on "
         "(d.a = s.empno)"
         " when matched then update set d.b = 'merged' when not matched then insert (a, b) values "
         "(s.empno, s.ename)",
         OCI_STMT_MERGE, 189, 2},
        {"commit", 0, 54, 0},
        {"drop table t1", OCI_STMT_DROP, 8, 0},
    };
    for (const auto& c : cases) {
        OCIStmt* s = prepare(c.text);
        // 99 is no expected value in the table, so an attribute call that writes nothing fails the
        // comparison instead of passing on a leftover.
        ub2 type = 99, fn = 99;
        ub4 rows = 99;
        // The type is read before execution, because preparing the text is enough to know it. The
        // function code and row count are read afterwards.
        OCIAttrGet(s, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, l->err);
        EXPECT_EQ(type, c.type) << c.text;
        // A SELECT executes with 0 iterations since no output is defined here. It therefore
        // fetches nothing and its row count stays 0. COMMIT has type 0, not the SELECT type, and
        // so runs once.
        ub4 iters = c.type == OCI_STMT_SELECT ? 0 : 1;
        // The streamed lambda is evaluated only if the check fails, so the error text is fetched
        // just for the failure message.
        EXPECT_EQ(OCIStmtExecute(l->svc, s, l->err, iters, 0, nullptr, nullptr, OCI_DEFAULT),
                  OCI_SUCCESS)
            << c.text << " " << [&] {
                   std::string t;
                   error_of(l->err, &t);
                   return t;
               }();
        OCIAttrGet(s, OCI_HTYPE_STMT, &fn, nullptr, OCI_ATTR_SQLFNCODE, l->err);
        OCIAttrGet(s, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, l->err);
        EXPECT_EQ(fn, c.fn) << c.text;
        EXPECT_EQ(rows, c.rows) << c.text;
        OCIHandleFree(s, OCI_HTYPE_STMT);
    }
}

// Walks one table through every way a transaction ends here: commit, rollback, DDL and logout.
// Each row's text names its expected fate, so rows 1 and 3 are the ones that remain.
TEST_F(OciliteStatement, CommitRollbackDdlAndLogout)
{
    ASSERT_EQ(sql->exec("create table acct (id number primary key, v varchar2(10))"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into acct values (1, 'kept')"), OCI_SUCCESS);
    ASSERT_EQ(OCITransCommit(l->svc, l->err, OCI_DEFAULT), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into acct values (2, 'undone')"), OCI_SUCCESS);
    ASSERT_EQ(OCITransRollback(l->svc, l->err, OCI_DEFAULT), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into acct values (3, 'by ddl')"), OCI_SUCCESS);
    // DDL commits what came before it.
    ASSERT_EQ(sql->exec("create table other (x number)"), OCI_SUCCESS);
    // The rollback has nothing left to undo, as the CREATE TABLE before it has already committed
    // row 3. Without that implicit commit the row would vanish here.
    ASSERT_EQ(sql->exec("rollback"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into acct values (4, 'lost')"), OCI_SUCCESS);
    l.reset(); // logout rolls back
    l = db.login();
    // The old login is gone, so the rows are read through a session built on the new one. This
    // also proves they were stored and not just visible to their writer.
    SqlSession again(*l);
    EXPECT_EQ(again.query("select id, v from acct order by id"),
              (Rows{{"1", "kept"}, {"3", "by ddl"}}));
    // Another session does not see uncommitted rows.
    SqlSession a(*l);
    ASSERT_EQ(a.exec("insert into acct values (5, 'pending')"), OCI_SUCCESS);
    auto other = db.login();
    SqlSession b(*other);
    // Rows 1 and 3 are committed and row 5 is still pending in the first session, hence 2. The
    // same query gives 3 once that session commits.
    EXPECT_EQ(b.one("select count(*) from acct"), "2");
    ASSERT_EQ(a.exec("commit"), OCI_SUCCESS);
    EXPECT_EQ(b.one("select count(*) from acct"), "3");
}

TEST_F(OciliteStatement, ErrorsCarryOracleNumbersAndOffsetsIntoTheOriginalText)
{
    struct Case {
        const char* text;
        int code;
        // A zero means that the offset is not compared, as for errors that no single place in the
        // text causes. A real offset of 0, as for the misspelled first word, is therefore not
        // checked either.
        ub2 offset;
    };
    // Offsets count from 0 in the text as written, line ends included. In the second case "select
    // empno," takes 13 characters, CR and LF two more and the indent two, so nosuchcol starts at
    // 17. An error at the end of the text reports its length, as the bare WHERE does with 23.
    const Case cases[] = {
        {"select * from nosuch", 942, 14},
        {"select empno,\r\n  nosuchcol from emp", 904, 17},
        {"select sysdate, user, nosuch from dual", 904, 22},
        {"select * from emp where :a = 1 and zz = 2", 904, 35},
        {"selec * from emp", 900, 0},
        {"select * from emp where", 936, 23},
        {"select empno ename job from emp", 923, 19},
        // A scalar subquery's FROM ends no select list but its own.
        {"select (select dname from dept where deptno = 10) d x from dual", 923, 52},
        {"select (select dname from dept d where deptno = 10) as from dual", 923, 55},
        {"select (select dname, loc from dept where deptno = 10) from dual", 913, 0},
        {"select ename from emp where (empno, ename) in (select empno from emp)", 947, 0},
        {"select count(* from emp", 907, 15},
        {"insert into dept values (1 'X', NULL, NULL)", 917, 27},
        {"select from emp", 936, 7},
        {"select 'a' || 'b' x from dual where nosuch = nvl(1, 2)", 904, 36},
        {"select e.ename from emp e, dept d where d.deptno(+) = e.deptno and e.zz = 1", 904, 69},
        {"insert into dept values (10, 'DUP', NULL, NULL)", 1, 0},
        {"insert into emp (empno, deptno) values (1, 99)", 2291, 0},
        {"delete from dept where deptno = 10", 2292, 0},
        {"insert into dept (dname) values ('X')", 1400, 0},
        {"create table dept (x number)", 955, 0},
    };
    for (const auto& c : cases) {
        OCIStmt* s = prepare(c.text);
        OCIBind* b = nullptr;
        int one = 1;
        // The one text with a placeholder gets a value, so that the unknown column zz is the error
        // reported and not a missing bind.
        if (std::strstr(c.text, ":a"))
            OCIBindByName(s, &b, l->err, reinterpret_cast<const OraText*>(":a"), 2, &one, 4,
                          SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
        // Six characters are compared, so the misspelled "selec * from emp" does not count as a
        // query and is executed with 1 iteration like the DML and DDL.
        ub4 iters = std::strncmp(c.text, "select", 6) == 0 ? 0 : 1;
        EXPECT_EQ(OCIStmtExecute(l->svc, s, l->err, iters, 0, nullptr, nullptr, OCI_DEFAULT),
                  OCI_ERROR)
            << c.text;
        std::string text;
        EXPECT_EQ(error_of(l->err, &text), c.code) << c.text << " " << text;
        char prefix[16];
        // The number is padded to five digits: 942 gives "ORA-00942: " and 1 gives "ORA-00001: ".
        // Either takes 11 characters and a terminator, which fits the 16 bytes.
        std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", c.code);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test.
        EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
        EXPECT_EQ(text.back(), '\n');
        ub2 offset = 999;
        OCIAttrGet(s, OCI_HTYPE_STMT, &offset, nullptr, OCI_ATTR_PARSE_ERROR_OFFSET, l->err);
        if (c.offset) {
            EXPECT_EQ(offset, c.offset) << c.text;
        }
        OCIHandleFree(s, OCI_HTYPE_STMT);
    }
}

TEST_F(OciliteStatement, BindsByNameAndPosition)
{
    // The placeholders vary in case on purpose: :Dept and :dept are one name, as are :min and
    // :MIN, so two binds fill four places.
    const char* text = "select count(*) from emp where empno < 8000 and deptno = :Dept and (sal > "
                       ":min or sal > :MIN) and :dept > 0";
    OCIStmt* s = prepare(text);
    int dept = 20, min_sal = 2000;
    char buf[32];
    OCIBind* b = nullptr;
    // Without the colon, in another case; one bind serves every occurrence of its name.
    EXPECT_EQ(OCIBindByName(s, &b, l->err, reinterpret_cast<const OraText*>("DEPT"), 4, &dept, 4,
                            SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, 0),
              OCI_SUCCESS);
    // The length -1 goes with a name that ends in a NUL, where the bind before it passes the exact
    // count of characters.
    EXPECT_EQ(OCIBindByName(s, &b, l->err, reinterpret_cast<const OraText*>(":min"), -1, &min_sal,
                            4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, 0),
              OCI_SUCCESS);
    // An unknown name fails at the bind call, not at execution. The two earlier binds survive the
    // failure, since the same handle executes successfully below.
    EXPECT_EQ(OCIBindByName(s, &b, l->err, reinterpret_cast<const OraText*>(":nosuch"), 7, &min_sal,
                            4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, 0),
              OCI_ERROR);
    EXPECT_EQ(error_of(l->err), 1036);
    OCIDefine* d = nullptr;
    OCIDefineByPos(s, &d, l->err, 1, buf, sizeof buf, SQLT_STR, nullptr, nullptr, nullptr, 0);
    // With an output defined beforehand and 1 iteration, the execute also fetches the first row
    // into buf, so no separate fetch is needed.
    ASSERT_EQ(OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
    EXPECT_STREQ(buf, "3");
    OCIHandleFree(s, OCI_HTYPE_STMT);

    // By position, with strings; an empty string is NULL.
    s = prepare("select count(*) from emp where empno < 8000 and job = :1 and ename like :2 and :3 "
                "is null");
    const char* job = "ANALYST";
    const char* like = "%O%";
    OCIBindByPos(s, &b, l->err, 1, const_cast<char*>(job), static_cast<sb4>(std::strlen(job) + 1),
                 SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, 0);
    OCIBindByPos(s, &b, l->err, 2, const_cast<char*>(like), static_cast<sb4>(std::strlen(like) + 1),
                 SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, 0);
    // Size 1 covers just the terminator. If the value were not taken as NULL, ":3 is null" would
    // be false and the count 0 instead of 2.
    OCIBindByPos(s, &b, l->err, 3, const_cast<char*>(""), 1, SQLT_STR, nullptr, nullptr, nullptr, 0,
                 nullptr, 0);
    OCIDefineByPos(s, &d, l->err, 1, buf, sizeof buf, SQLT_STR, nullptr, nullptr, nullptr, 0);
    ASSERT_EQ(OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
    EXPECT_STREQ(buf, "2");
    OCIHandleFree(s, OCI_HTYPE_STMT);

    // A bound ROWNUM limit.
    s = prepare("select ename from emp where empno < 8000 and rownum <= :n order by ename");
    int n = 2;
    OCIBindByName(s, &b, l->err, reinterpret_cast<const OraText*>(":n"), 2, &n, 4, SQLT_INT,
                  nullptr, nullptr, nullptr, 0, nullptr, 0);
    char names[5][16];
    // The value size of 16 is also the distance between rows, so row i lands in names[i].
    OCIDefineByPos(s, &d, l->err, 1, names, sizeof names[0], SQLT_STR, nullptr, nullptr, nullptr,
                   0);
    // Five rows are asked for and the limit lets 2 through. OCI_NO_DATA thus reports that the
    // result ended early, while the rows found are still delivered and counted.
    EXPECT_EQ(OCIStmtExecute(l->svc, s, l->err, 5, 0, nullptr, nullptr, OCI_DEFAULT), OCI_NO_DATA);
    ub4 got = 0;
    OCIAttrGet(s, OCI_HTYPE_STMT, &got, nullptr, OCI_ATTR_ROW_COUNT, l->err);
    EXPECT_EQ(got, 2u);
    OCIHandleFree(s, OCI_HTYPE_STMT);

    // A missing bind is an error, not a NULL.
    s = prepare("select 1 from dual where :x = 1");
    // The unbound name passes prepare and is reported when the statement executes, even with 0
    // iterations.
    EXPECT_EQ(OCIStmtExecute(l->svc, s, l->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
    EXPECT_EQ(error_of(l->err), 1008);
    OCIHandleFree(s, OCI_HTYPE_STMT);
}

TEST_F(OciliteStatement, OutBindsOfABlockAndArrayInsert)
{
    OCIStmt* s = prepare("begin :name := 'x' || upper(:v); :n := 6 * 7; end;");
    char name[16] = "";
    char v[] = "abc";
    int n = 0;
    // The starting value differs from 0, so the later check proves that execution wrote the
    // indicator.
    sb2 ind = -5;
    OCIBind* b = nullptr;
    // For an output the size is the capacity of the buffer. For the input v, sizeof gives 4, the
    // three letters and their terminator.
    OCIBindByName(s, &b, l->err, reinterpret_cast<const OraText*>(":name"), 5, name, sizeof name,
                  SQLT_STR, &ind, nullptr, nullptr, 0, nullptr, 0);
    OCIBindByName(s, &b, l->err, reinterpret_cast<const OraText*>(":v"), 2, v, sizeof v, SQLT_STR,
                  nullptr, nullptr, nullptr, 0, nullptr, 0);
    OCIBindByName(s, &b, l->err, reinterpret_cast<const OraText*>(":n"), 2, &n, sizeof n, SQLT_INT,
                  nullptr, nullptr, nullptr, 0, nullptr, 0);
    ASSERT_EQ(OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
        << l->message;
    EXPECT_STREQ(name, "xABC");
    EXPECT_EQ(ind, 0);
    EXPECT_EQ(n, 42);
    OCIHandleFree(s, OCI_HTYPE_STMT);

    // Array DML: three rows of a struct array in one execute.
    ASSERT_EQ(sql->exec("create table pairs (k number, v varchar2(8))"), OCI_SUCCESS);
    // Values and indicators lie interleaved in one array. The second row's indicator of -1 makes
    // its v NULL whatever the buffer holds.
    struct Row {
        int k;
        char v[8];
        sb2 ind;
    } rows[3] = {{1, "one", 0}, {2, "", -1}, {3, "three", 0}};
    s = prepare("insert into pairs values (:k, :v)");
    OCIBindByName(s, &b, l->err, reinterpret_cast<const OraText*>(":k"), 2, &rows[0].k, 4, SQLT_INT,
                  nullptr, nullptr, nullptr, 0, nullptr, 0);
    // The step from one element to the next is set on the handle the preceding bind has just put
    // in b, so this must come before b is reused. :k has no indicator and leaves that step 0,
    // while :v needs both.
    OCIBindArrayOfStruct(b, l->err, sizeof(Row), 0, 0, 0);
    OCIBindByName(s, &b, l->err, reinterpret_cast<const OraText*>(":v"), 2, rows[0].v, 8, SQLT_STR,
                  &rows[0].ind, nullptr, nullptr, 0, nullptr, 0);
    OCIBindArrayOfStruct(b, l->err, sizeof(Row), sizeof(Row), 0, 0);
    // For DML the iteration count is the number of array elements to insert, so it must not exceed
    // the size of rows.
    ASSERT_EQ(OCIStmtExecute(l->svc, s, l->err, 3, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
    ub4 count = 0;
    OCIAttrGet(s, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, l->err);
    EXPECT_EQ(count, 3u);
    OCIHandleFree(s, OCI_HTYPE_STMT);
    EXPECT_EQ(sql->query("select k, v from pairs order by k"),
              (Rows{{"1", "one"}, {"2", "NULL"}, {"3", "three"}}));
}

} // namespace

namespace {

// What a session keeps of a table between statements (its columns' rules, whether it has
// triggers) follows DDL of the session itself and of another session on the same schema.
TEST_F(OciliteStatement, TableRulesFollowDdlOfThisAndAnotherSession)
{
    auto other_login = db.login();
    ASSERT_EQ(other_login->rc, OCI_SUCCESS) << other_login->message;
    SqlSession other(*other_login);
    ASSERT_EQ(sql->exec("create table kept (v varchar2(3))"), OCI_SUCCESS);
    // Four characters do not fit varchar2(3). The failure also makes this session look at the
    // column's rule, which the other session then changes.
    EXPECT_EQ(sql->exec("insert into kept values ('abcd')"), OCI_ERROR);
    EXPECT_EQ(sql->error_code(), 12899);
    // The failed statement leaves this session's transaction, and the database's write lock
    // with it, open: end it so that the other session's DDL is not refused as busy.
    ASSERT_EQ(sql->exec("rollback"), OCI_SUCCESS);

    ASSERT_EQ(other.exec("drop table kept"), OCI_SUCCESS) << other.error_text();
    ASSERT_EQ(other.exec("create table kept (v varchar2(10))"), OCI_SUCCESS);
    // The same text succeeds only if the session drops the old limit of 3 and sees the new one of
    // 10.
    EXPECT_EQ(sql->exec("insert into kept values ('abcd')"), OCI_SUCCESS) << sql->error_text();
    ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);

    ASSERT_EQ(other.exec("create or replace trigger kept_upper before insert on kept for each row\n"
                         "begin\n  :new.v := upper(:new.v);\nend;"),
              OCI_SUCCESS)
        << other.error_text();
    EXPECT_EQ(sql->exec("insert into kept values ('low')"), OCI_SUCCESS) << sql->error_text();
    // Now this session's own DDL removes the trigger. 'low' was stored as LOW while it existed,
    // and 'still' must keep its lower case.
    ASSERT_EQ(sql->exec("drop trigger kept_upper"), OCI_SUCCESS) << sql->error_text();
    EXPECT_EQ(sql->exec("insert into kept values ('still')"), OCI_SUCCESS) << sql->error_text();
    EXPECT_EQ(sql->query("select v from kept order by v"), (Rows{{"LOW"}, {"abcd"}, {"still"}}));
}

// Covers a failing INSERT in two positions: as the first statement of a transaction, and after a
// row the same transaction has already inserted.
TEST_F(OciliteStatement, AFailedStatementHoldsNoLockAndKeepsEarlierWork)
{
    auto other_login = db.login();
    ASSERT_EQ(other_login->rc, OCI_SUCCESS) << other_login->message;
    SqlSession other(*other_login);
    ASSERT_EQ(sql->exec("create table kept (v varchar2(3))"), OCI_SUCCESS);
    // Failing first in its transaction, the INSERT leaves nothing that blocks the other session.
    EXPECT_EQ(sql->exec("insert into kept values ('abcd')"), OCI_ERROR);
    EXPECT_EQ(sql->error_code(), 12899);
    // No rollback comes between the failure and this write, so it succeeds only if the failed
    // statement left no lock. The commit after it frees the table for the first session's next
    // insert.
    ASSERT_EQ(other.exec("insert into kept values ('x')"), OCI_SUCCESS) << other.error_text();
    ASSERT_EQ(other.exec("commit"), OCI_SUCCESS);
    // Failing after earlier work of its transaction, it keeps that work.
    ASSERT_EQ(sql->exec("insert into kept values ('a')"), OCI_SUCCESS) << sql->error_text();
    EXPECT_EQ(sql->exec("insert into kept values ('abcd')"), OCI_ERROR);
    // The failure undoes its own statement and not the transaction, so this commit stores 'a'. The
    // other session then sees both rows and no trace of 'abcd'.
    ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
    EXPECT_EQ(other.query("select v from kept order by v"), (Rows{{"a"}, {"x"}}));
}

} // namespace
