// LOCK TABLE holds the table's schema file for writing until commit or rollback: another session
// still queries it, and its NOWAIT or WAIT lock answers ORA-00054 meanwhile. What the engine
// cannot lock is refused at its name; the statement's own errors are the server's.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <thread>

#include "ocilite/api/admin_api.h"
#include "one_session_fixture.h"
#include "statement_cases.h"
#include "support/wait_until.h"
#include "two_schema_fixture.h"

namespace {

// Whether a session of this process waits for a table another one holds.
bool writer_waiting()
{
    char value[8] = {};
    ocilite_get_knob("writer_waiting", value, sizeof value);
    return value[0] == '1';
}

// The child process ended, having exited with 0; its pipes are closed.
void expect_child_done(pid_t pid, std::initializer_list<int> pipe_ends)
{
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    for (int fd : pipe_ends)
        close(fd);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

class OciliteLockTable : public OneSessionFixture {};

TEST_F(OciliteLockTable, TheLockHoldsOthersUntilCommitOrRollback)
{
    auto other_login = db.login();
    ASSERT_EQ(other_login->rc, OCI_SUCCESS);
    SqlSession other(*other_login);
    for (const char* end : {"commit", "rollback"}) {
        SCOPED_TRACE(end);
        ASSERT_EQ(sql->exec("lock table emp in exclusive mode"), OCI_SUCCESS) << sql->error_text();
        EXPECT_EQ(other.one("select count(*) from emp where empno = 7839"), "1");
        for (const char* attempt : {"lock table emp in share mode nowait",
                                    "lock table dept in row exclusive mode wait 0"}) {
            EXPECT_EQ(other.exec(attempt), OCI_ERROR) << attempt;
            EXPECT_EQ(other.error_code(),
                      std::string(attempt).find("nowait") != std::string::npos ? 54 : 30006)
                << attempt;
        }
        ASSERT_EQ(sql->exec(end), OCI_SUCCESS);
        EXPECT_EQ(other.exec("lock table emp in share mode nowait"), OCI_SUCCESS)
            << other.error_text();
        EXPECT_EQ(sql->exec("lock table emp in row share mode nowait"), OCI_ERROR);
        EXPECT_EQ(sql->error_code(), 54);
        ASSERT_EQ(other.exec("rollback"), OCI_SUCCESS);
    }
    // The session's own DML and locks share its one lock.
    ASSERT_EQ(sql->exec("update emp set sal = sal where empno = 7839"), OCI_SUCCESS);
    EXPECT_EQ(sql->exec("lock table emp, dept in share row exclusive mode nowait"), OCI_SUCCESS)
        << sql->error_text();
    EXPECT_EQ(other.exec("lock table emp in share update mode nowait"), OCI_ERROR);
    ASSERT_EQ(sql->exec("rollback"), OCI_SUCCESS);
}

// A lock refused ends the transaction it began: each later query of the session reads what
// others have committed by then.
TEST_F(OciliteLockTable, ARefusedLockKeepsNoSnapshot)
{
    auto other_login = db.login();
    ASSERT_EQ(other_login->rc, OCI_SUCCESS);
    SqlSession other(*other_login);
    const std::string sal = "select sal from emp where empno = 7839";
    for (const auto& [clause, code] : {std::pair{"nowait", 54}, {"wait 0", 30006}}) {
        SCOPED_TRACE(clause);
        ASSERT_EQ(sql->exec("update emp set sal = sal + 1 where empno = 7839"), OCI_SUCCESS);
        EXPECT_EQ(other.exec(std::string("lock table emp in share mode ") + clause), OCI_ERROR);
        EXPECT_EQ(other.error_code(), code);
        const std::string before = other.one(sal);
        ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
        EXPECT_NE(other.one(sal), before);
        EXPECT_EQ(other.one(sal), sql->one(sal));
    }
}

// WAIT n waits for the holder's commit and takes the lock then; when the n seconds pass first it
// answers ORA-30006, not NOWAIT's ORA-00054.
TEST_F(OciliteLockTable, WaitEndsAtTheHoldersCommitOrAfterItsSeconds)
{
    auto other_login = db.login();
    ASSERT_EQ(other_login->rc, OCI_SUCCESS);
    SqlSession other(*other_login);
    ASSERT_EQ(sql->exec("lock table emp in exclusive mode"), OCI_SUCCESS) << sql->error_text();
    ocilite_set_knob("writer_waiting", "");
    sword waited = OCI_ERROR;
    std::thread waiter([&] { waited = other.exec("lock table emp in exclusive mode wait 600"); });
    EXPECT_TRUE(WaitUntil(writer_waiting));
    ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
    waiter.join();
    EXPECT_EQ(waited, OCI_SUCCESS) << other.error_text();
    EXPECT_EQ(sql->exec("lock table emp in share mode wait 1"), OCI_ERROR);
    EXPECT_EQ(sql->error_code(), 30006) << sql->error_text();
    ASSERT_EQ(other.exec("rollback"), OCI_SUCCESS);
    EXPECT_EQ(sql->exec("lock table emp in share mode wait 1"), OCI_SUCCESS) << sql->error_text();
    ASSERT_EQ(sql->exec("rollback"), OCI_SUCCESS);
}

TEST_F(OciliteLockTable, WhatCannotBeLockedIsRefusedAndSyntaxIsTheServers)
{
    ASSERT_EQ(sql->exec("create view emp_v as select * from emp"), OCI_SUCCESS);
    check_cases(*sql, {
                          {"lock table emp_v in share mode", {}, 3001},
                          {"lock table emp partition (p1) in share mode", {}, 3001},
                          {"lock table emp@far in share mode", {}, 3001},
                          {"lock table sys.emp in share mode", {}, 3001},
                          {"lock table nosuch in share mode", {}, 942},
                          {"lock table emp in bogus mode", {}, 1737},
                          {"lock table emp in share", {}, 1737},
                          {"lock table emp share mode", {}, 905},
                          {"lock table emp in share mode extra", {}, 933},
                          {"lock table", {}, 903},
                      });
    EXPECT_EQ(sql->exec("lock table emp_v in share mode"), OCI_ERROR);
    EXPECT_NE(sql->error_text().find("LOCK TABLE of a VIEW"), std::string::npos)
        << sql->error_text();
    EXPECT_EQ(sql->parse_offset(), 11);
}

// Sessions of two schemas, each writing its own table in a transaction and then the other's.
class OciliteDeadlock : public TwoSchemaFixture {
protected:
    void SetUp() override
    {
        TwoSchemaFixture::SetUp();
        if (HasFatalFailure())
            return;
        make_shared_table();
        run(*owner, "grant all on emp to scott");
        emp = owner_name + ".emp";
    }
    // Runs sql on s; the ORA number it answered. A session told of a deadlock rolls back, as
    // its caller would.
    static int run_told(SqlSession& s, const std::string& sql)
    {
        s.exec(sql);
        const int code = s.error_code();
        if (code == 60) {
            EXPECT_EQ(s.exec("rollback"), OCI_SUCCESS);
        }
        return code;
    }
    // run_told on a thread of its own, returning once the statement waits for another's lock.
    std::thread waiting(SqlSession& s, const std::string& sql, int& code)
    {
        ocilite_set_knob("writer_waiting", "");
        std::thread waiter([&s, sql, &code] { code = run_told(s, sql); });
        EXPECT_TRUE(WaitUntil(writer_waiting));
        return waiter;
    }
    std::string emp;
};

// The waits close a circle: one of the two statements is told ORA-00060 and changes nothing;
// its transaction keeps what it did before, and once it rolls back the other goes on.
TEST_F(OciliteDeadlock, OneOfTwoSessionsWaitingForEachOtherIsToldAndTheOtherGoesOn)
{
    run(*owner, "update emp set sal = sal + 1 where empno = 7369");
    run(*scott, "update t set x = 2");
    int owners = -1;
    std::thread waiter = waiting(*owner, "update scott.t set x = 3", owners);
    const int scotts = run_told(*scott, "update " + emp + " set sal = sal + 10 where empno = 7369");
    waiter.join();
    ASSERT_EQ((owners == 60) + (scotts == 60), 1) << owners << " " << scotts;
    EXPECT_EQ(owners + scotts, 60) << "the other statement succeeds";
    run(scotts == 60 ? *owner : *scott, "commit");
    EXPECT_EQ(scott->one("select x from t"), scotts == 60 ? "3" : "2");
    EXPECT_EQ(owner->one("select sal - 800 from emp where empno = 7369"),
              scotts == 60 ? "1" : "10");
}

// A circle through a session of another process is told as one within the process: the child
// holds T and waits for the owner's EMP; the owner's wait for T closes the circle and is the one
// told, and once it rolls back the child goes on. The child is made before any lock is held: it
// would keep the engine's record of the parent's locks as its own.
TEST_F(OciliteDeadlock, TheCircleThroughAnotherProcessIsTold)
{
    int holds_t[2], emp_held[2];
    ASSERT_EQ(pipe(holds_t), 0);
    ASSERT_EQ(pipe(emp_held), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int code = 100;
        {
            auto l = db.login("SCOTT", "tiger");
            SqlSession s(*l);
            char go = 0;
            if (l->rc == OCI_SUCCESS && s.exec("update t set x = 2") == OCI_SUCCESS &&
                write(holds_t[1], "t", 1) == 1 && read(emp_held[0], &go, 1) == 1) {
                s.exec("update " + emp + " set sal = sal + 10 where empno = 7369");
                code = s.error_code();
                if (code == 0 && s.exec("commit") != OCI_SUCCESS)
                    code = 101;
            }
        }
        _exit(code);
    }
    char held = 0;
    ASSERT_EQ(read(holds_t[0], &held, 1), 1);
    run(*owner, "update emp set sal = sal + 1 where empno = 7369");
    ASSERT_EQ(write(emp_held[1], "e", 1), 1);
    // The child waits once its wait is told beside the database.
    const std::string waits = db.home() + "/" + OciliteDb::tns() + "/waits";
    const std::string child = std::to_string(pid) + ".";
    EXPECT_TRUE(WaitUntil([&] {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(waits, ec))
            if (e.path().filename().string().starts_with(child))
                return true;
        return false;
    }));
    // A circle never told would hold both processes: the owner's wait is then broken.
    std::atomic<bool> done{false};
    int told = -1;
    std::thread closing([&] {
        told = run_told(*owner, "update scott.t set x = 3");
        done = true;
    });
    if (WaitUntil([&] { return done.load(); }, std::chrono::seconds(20)))
        closing.join();
    else
        owner_login->break_until_returned(closing, done);
    EXPECT_EQ(told, 60);
    if (told != 60)
        run(*owner, "rollback");
    ASSERT_NO_FATAL_FAILURE(
        expect_child_done(pid, {holds_t[0], holds_t[1], emp_held[0], emp_held[1]}));
    EXPECT_EQ(scott->one("select x from t"), "2");
    EXPECT_EQ(owner->one("select sal - 800 from emp where empno = 7369"), "10");
}

// A session of another process holds an insert into T open; the owner, having inserted into its
// own table, inserts into T and waits. At the child's commit the owner's insert goes on and both
// rows are there: the wait ends with the row, not with a refused read of T.
TEST_F(OciliteDeadlock, AnInsertWaitingForAnotherProcesssInsertGoesOnAtItsCommit)
{
    int inserted[2], go[2];
    ASSERT_EQ(pipe(inserted), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int code = 100;
        {
            auto l = db.login("SCOTT", "tiger");
            SqlSession s(*l);
            char ok = 0;
            if (l->rc == OCI_SUCCESS && s.exec("insert into t values (20)") == OCI_SUCCESS &&
                write(inserted[1], "i", 1) == 1 && read(go[0], &ok, 1) == 1)
                code = s.exec("commit") == OCI_SUCCESS ? 0 : 101;
        }
        _exit(code);
    }
    char held = 0;
    ASSERT_EQ(read(inserted[0], &held, 1), 1);
    run(*owner, "insert into emp (empno, ename) values (1, 'ONE')");
    int code = -1;
    std::thread waiter = waiting(*owner, "insert into scott.t values (30)", code);
    ASSERT_EQ(write(go[1], "g", 1), 1);
    waiter.join();
    EXPECT_EQ(code, 0) << owner->error_text();
    ASSERT_NO_FATAL_FAILURE(expect_child_done(pid, {inserted[0], inserted[1], go[0], go[1]}));
    run(*owner, "commit");
    EXPECT_EQ(scott->one("select listagg(x, ',') within group (order by x) from t"), "1,20,30");
    EXPECT_EQ(scott->one("select count(*) from " + emp + " where empno = 1"), "1");
}

} // namespace
