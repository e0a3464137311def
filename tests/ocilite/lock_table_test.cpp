// LOCK TABLE holds the table's schema file for writing until commit or rollback: another session
// still queries it, and its NOWAIT or WAIT lock answers ORA-00054 meanwhile. What the engine
// cannot lock is refused at its name; the statement's own errors are the server's.
#include <gtest/gtest.h>

#include <thread>

#include "ocilite/api/admin_api.h"
#include "one_session_fixture.h"
#include "statement_cases.h"
#include "support/wait_until.h"

namespace {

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
    EXPECT_TRUE(WaitUntil([] {
        char value[8] = {};
        ocilite_get_knob("writer_waiting", value, sizeof value);
        return value[0] == '1';
    }));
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

} // namespace
