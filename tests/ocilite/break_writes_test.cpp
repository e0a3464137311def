// A break of a long write: the engine answers it by rolling back the whole transaction, so a
// statement is broken midway only when it began with nothing of its transaction written. It then
// leaves no trace (no rows, no table in the dictionary) and the session goes on; one that
// follows earlier changes runs to its end and those changes stay. The break_hold knob holds the
// statement in its own steps until the break comes, so nothing is timed.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "ocilite/api/admin_api.h"
#include "one_session_fixture.h"
#include "support/wait_until.h"

namespace {

// Rows enough to pass the engine's first break check many times over.
const char kJoinedRows[] = "select a.empno from emp a, emp b, emp c where rownum <= 20000";

class OciliteBreakWrites : public OneSessionFixture {
protected:
    void TearDown() override
    {
        ocilite_set_knob("break_hold", "");
        ocilite_set_knob("break_held", "");
    }
    void set_nonblocking(bool on)
    {
        ub1 mode = 0;
        OCIAttrGet(l->srv, OCI_HTYPE_SERVER, &mode, nullptr, OCI_ATTR_NONBLOCKING_MODE, l->err);
        if ((mode != 0) != on)
            OCIAttrSet(l->srv, OCI_HTYPE_SERVER, nullptr, 0, OCI_ATTR_NONBLOCKING_MODE, l->err);
    }
    static std::string held_phase()
    {
        char value[64] = {};
        ocilite_get_knob("break_held", value, sizeof value);
        return value;
    }
    // Runs text, breaking it once it is in its own steps: the call's outcome and its ORA number.
    std::pair<sword, int> run_broken(const std::string& text)
    {
        OCIStmt* s = prepare(text);
        ocilite_set_knob("break_held", "");
        ocilite_set_knob("break_hold", "engine");
        set_nonblocking(true);
        auto call = [&] { return OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, 0); };
        sword rc = call();
        EXPECT_EQ(rc, OCI_STILL_EXECUTING);
        EXPECT_TRUE(WaitUntil([] { return held_phase() == "engine"; })) << held_phase();
        OCIError* own_err = nullptr;
        OCIHandleAlloc(l->env, reinterpret_cast<void**>(&own_err), OCI_HTYPE_ERROR, 0, nullptr);
        EXPECT_EQ(OCIBreak(l->svc, own_err), OCI_SUCCESS);
        while (rc == OCI_STILL_EXECUTING)
            rc = call();
        const int code = rc == OCI_SUCCESS ? 0 : error_of(l->err);
        OCIReset(l->svc, own_err);
        OCIHandleFree(own_err, OCI_HTYPE_ERROR);
        OCIHandleFree(s, OCI_HTYPE_STMT);
        set_nonblocking(false);
        return {rc, code};
    }
    // What another session sees of the table.
    std::string seen_elsewhere(const std::string& query)
    {
        auto other = db.login();
        SqlSession other_sql(*other);
        return other_sql.one(query);
    }
};

TEST_F(OciliteBreakWrites, BrokenCreateTableAsSelectLeavesNoTable)
{
    auto [rc, code] = run_broken(std::string("create table big as ") + kJoinedRows);
    EXPECT_EQ(rc, OCI_ERROR);
    EXPECT_EQ(code, 1013);
    EXPECT_EQ(sql->one("select count(*) from user_tables where table_name = 'BIG'"), "0");
    EXPECT_EQ(sql->one("select count(*) from user_objects where object_name = 'BIG'"), "0");
    EXPECT_EQ(seen_elsewhere("select count(*) from user_objects where object_name = 'BIG'"), "0");
    // The name is free and the session writes and commits as before.
    ASSERT_EQ(sql->exec("create table big (n number)"), OCI_SUCCESS) << sql->error_text();
    ASSERT_EQ(sql->exec("insert into big values (1)"), OCI_SUCCESS) << sql->error_text();
    ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS) << sql->error_text();
    EXPECT_EQ(seen_elsewhere("select count(*) from big"), "1");
}

// The first write of a transaction, from SQL and from a block, into a table and into a global
// temporary table (the session's own copy of which the rollback must leave usable).
TEST_F(OciliteBreakWrites, BrokenFirstWriteLeavesNoRowsAndTheTransactionGoesOn)
{
    struct Case {
        const char* table;
        const char* create;
        std::string write;
    };
    const Case cases[] = {
        {"t1", "create table t1 (n number)", std::string("insert into t1 ") + kJoinedRows},
        {"t2", "create table t2 (n number)",
         std::string("begin insert into t2 ") + kJoinedRows + "; end;"},
        {"g1", "create global temporary table g1 (n number) on commit preserve rows",
         std::string("insert into g1 ") + kJoinedRows},
        {"t3", "create table t3 (n number)",
         "update emp set sal = sal + 1 where empno in (" + std::string(kJoinedRows) + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        const std::string table = c.table;
        ASSERT_EQ(sql->exec(c.create), OCI_SUCCESS) << sql->error_text();
        const std::string sal = sql->one("select sum(sal) from emp");
        auto [rc, code] = run_broken(c.write);
        EXPECT_EQ(rc, OCI_ERROR);
        EXPECT_EQ(code, 1013);
        EXPECT_EQ(sql->one("select count(*) from " + table), "0") << sql->error_text();
        EXPECT_EQ(sql->one("select sum(sal) from emp"), sal);
        ASSERT_EQ(sql->exec("insert into " + table + " values (7)"), OCI_SUCCESS)
            << sql->error_text();
        EXPECT_EQ(sql->one("select count(*) from " + table), "1") << sql->error_text();
        ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS) << sql->error_text();
        if (table[0] == 't') {
            EXPECT_EQ(seen_elsewhere("select count(*) from " + table), "1");
        }
    }
}

// A write after earlier uncommitted changes is not broken midway, as that would take them too.
// From SQL it runs to its end; in a block, the break then ends the block, which undoes its own
// changes alone.
TEST_F(OciliteBreakWrites, WriteAfterEarlierChangesKeepsThem)
{
    ASSERT_EQ(sql->exec("create table t (n number)"), OCI_SUCCESS) << sql->error_text();
    ASSERT_EQ(sql->exec("insert into t values (-1)"), OCI_SUCCESS) << sql->error_text();
    const std::string rows = sql->one(std::string("select count(*) from (") + kJoinedRows + ")");

    auto [rc, code] = run_broken(std::string("insert into t ") + kJoinedRows);
    EXPECT_EQ(rc, OCI_SUCCESS) << code;
    EXPECT_EQ(sql->one("select count(*) from t where n <> -1"), rows);
    EXPECT_EQ(sql->one("select count(*) from t where n = -1"), "1");

    ASSERT_EQ(sql->exec("delete from t where n <> -1"), OCI_SUCCESS) << sql->error_text();
    std::tie(rc, code) = run_broken(std::string("begin insert into t ") + kJoinedRows +
                                    "; insert into t values (-2); end;");
    EXPECT_EQ(rc, OCI_ERROR);
    EXPECT_EQ(code, 1013);
    EXPECT_EQ(sql->one("select listagg(n, ',') within group (order by n) from t"), "-1");
    ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS) << sql->error_text();
    EXPECT_EQ(seen_elsewhere("select count(*) from t where n = -1"), "1");
}

} // namespace
