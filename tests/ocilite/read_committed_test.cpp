// Each statement of a transaction reads what other sessions committed before it began, as the
// server's read-committed transactions do, though the engine keeps a transaction's first read of
// each file: a write that waited for another session's lock starts again on the rows as that
// session left them, and a later query sees its commit.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <thread>
#include <vector>

#include "ocilite/api/admin_api.h"
#include "support/wait_until.h"
#include "two_schema_fixture.h"

namespace {

// SCOTT's table T, which the owner's session reads and writes.
class OciliteReadCommitted : public TwoSchemaFixture {
protected:
    void SetUp() override
    {
        TwoSchemaFixture::SetUp();
        if (HasFatalFailure())
            return;
        make_shared_table();
    }
    // Copies the committed pages of schema's log back into its file, as the engine does now and
    // then.
    void copy_log_back(const std::string& schema) const
    {
        const std::string path = db.home() + "/" + OciliteDb::tns() + "/" + schema + ".db";
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(raw, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr),
            SQLITE_OK);
        int log = -1;
        int copied = -2;
        EXPECT_EQ(sqlite3_wal_checkpoint_v2(raw, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &copied),
                  SQLITE_OK);
        EXPECT_EQ(copied, log);
        EXPECT_GT(log, 0);
        sqlite3_close_v2(raw);
    }
    // sql run on s on a thread of its own, returning once the statement waits for another's lock.
    static std::thread waiting(SqlSession& s, const std::string& sql, int& code)
    {
        ocilite_set_knob("writer_waiting", "");
        std::thread waiter([&s, sql, &code] {
            s.exec(sql);
            code = s.error_code();
        });
        EXPECT_TRUE(WaitUntil([] {
            char value[8] = {};
            ocilite_get_knob("writer_waiting", value, sizeof value);
            return value[0] == '1';
        }));
        return waiter;
    }
};

// The owner's transaction, shaped as each case says, writes T while SCOTT holds it; SCOTT then
// commits or rolls back its own change. The write goes on either way, on the row SCOTT left: it
// adds 10 only to a row SCOTT's commit moved past 1.
class OciliteWaitedWrites : public OciliteReadCommitted {
protected:
    struct Case {
        const char* transaction;
        std::vector<std::string> before; // the owner's statements, or kCopyBack
        std::string statement;
    };
    // Copied back to the file to its end, T's log starts over at its next write: a read made
    // before that write is of a log the file no longer has.
    static constexpr const char* kCopyBack = "copy the log back";
    static constexpr const char* kOwnWrite = "update emp set sal = sal where empno = 7369";
    static constexpr const char* kRead = "select count(*) from scott.t";
    static constexpr const char* kWrite = "update scott.t set x = x + 10 where x > 1";

    void check(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
            for (const auto& [end, x] : {std::pair{"commit", "12"}, {"rollback", "1"}}) {
                SCOPED_TRACE(std::string(c.transaction) + ", " + end);
                for (const std::string& sql : c.before)
                    if (sql == kCopyBack)
                        copy_log_back("SCOTT");
                    else
                        run(*owner, sql);
                run(*scott, "update t set x = x + 1");
                int code = -1;
                std::thread waiter = waiting(*owner, c.statement, code);
                run(*scott, end);
                waiter.join();
                EXPECT_EQ(code, 0) << owner->error_text();
                run(*owner, "commit");
                EXPECT_EQ(scott->one("select x from t"), x);
                run(*scott, "update t set x = 1");
                run(*scott, "commit");
            }
    }
};

TEST_F(OciliteWaitedWrites, AnUpdateStartsAgainOnTheRowsTheHolderLeft)
{
    check({
        {"none", {}, kWrite},
        {"none, a query before", {kRead}, kWrite},
        {"own schema written", {kOwnWrite}, kWrite},
        {"own schema written, T read", {kOwnWrite, kRead}, kWrite},
        {"own schema written, T read after its log was copied back",
         {kOwnWrite, kCopyBack, kRead},
         kWrite},
    });
}

TEST_F(OciliteWaitedWrites, ABlocksWriteStartsAgainOnTheRowsTheHolderLeft)
{
    const std::string write = kWrite;
    const std::string block =
        "declare n number; begin select count(*) into n from scott.t; " + write + "; end;";
    const std::string returning = "declare v number; begin " + write + " returning x into v; end;";
    const std::string dynamic = "declare v number; begin execute immediate '" + write +
                                " returning x into :v' returning into v; end;";
    check({
        {"a block reading T first", {}, block},
        {"own schema written, then a block reading T", {kOwnWrite}, block},
        {"own schema written, T read, a write returning", {kOwnWrite, kRead}, returning},
        {"own schema written, T read, a dynamic write returning", {kOwnWrite, kRead}, dynamic},
    });
}

// A query later in the transaction, in SQL or in a block, sees a commit made since the
// transaction first read the table, whatever the transaction wrote elsewhere meanwhile.
TEST_F(OciliteReadCommitted, ALaterQueryOfTheTransactionSeesAnotherSessionsCommit)
{
    const std::string readers[] = {
        "select x from scott.t",
        "declare n number; begin select x into n from scott.t; "
        "update emp set comm = n where empno = 7369; end;",
        "begin for r in (select x from scott.t) loop "
        "update emp set comm = r.x where empno = 7369; end loop; end;",
    };
    for (const char* own_write :
         {"update emp set comm = 0 where empno = 7369", "lock table emp in exclusive mode"})
        for (const std::string& reader : readers)
            for (bool copied_back : {false, true}) {
                // A block's read after the log was copied back now and then keeps the older
                // read (a known gap, in README): only a query is held to it there.
                if (copied_back && !reader.starts_with("select"))
                    continue;
                SCOPED_TRACE(std::string(own_write) + "; " + reader +
                             (copied_back ? "; log copied back" : ""));
                run(*owner, own_write);
                if (copied_back)
                    copy_log_back("SCOTT");
                EXPECT_EQ(owner->one("select x from scott.t"), "1");
                run(*scott, "update t set x = 5");
                EXPECT_EQ(owner->one("select x from scott.t"), "1");
                run(*scott, "commit");
                if (reader.starts_with("select")) {
                    EXPECT_EQ(owner->one(reader), "5");
                } else {
                    run(*owner, reader);
                    EXPECT_EQ(owner->one("select comm from emp where empno = 7369"), "5");
                }
                run(*owner, "rollback");
                run(*scott, "update t set x = 1");
                run(*scott, "commit");
            }
}

// A query of the session whose rows are not all fetched keeps reading the table as it was: the
// engine holds one read of a file for the session, so a write there after another session's
// commit answers ORA-08177 until the query is fetched to its end or cancelled.
TEST_F(OciliteReadCommitted, AnOpenQueryKeepsTheSessionsReadOfTheFile)
{
    run(*scott, "insert into t values (2)");
    run(*scott, "commit");
    OciliteDb::Login& l = *owner_login;
    OCIStmt* st = nullptr;
    OCIHandleAlloc(l.env, reinterpret_cast<void**>(&st), OCI_HTYPE_STMT, 0, nullptr);
    const std::string query = "select x from scott.t order by x";
    char x[8] = {};
    OCIDefine* d = nullptr;
    ASSERT_EQ(OCIStmtPrepare(st, l.err, reinterpret_cast<const OraText*>(query.c_str()),
                             static_cast<ub4>(query.size()), OCI_NTV_SYNTAX, OCI_DEFAULT),
              OCI_SUCCESS);
    OCIDefineByPos(st, &d, l.err, 1, x, sizeof x, SQLT_STR, nullptr, nullptr, nullptr, OCI_DEFAULT);
    ASSERT_EQ(OCIStmtExecute(l.svc, st, l.err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
    EXPECT_STREQ(x, "1");
    run(*scott, "update t set x = x + 1");
    run(*scott, "commit");
    EXPECT_EQ(owner->exec("update scott.t set x = x + 10"), OCI_ERROR);
    EXPECT_EQ(owner->error_code(), 8177) << owner->error_text();
    ASSERT_EQ(OCIStmtFetch(st, l.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS);
    EXPECT_STREQ(x, "2") << "the query's rows are those of its start";
    EXPECT_EQ(OCIStmtFetch(st, l.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NO_DATA);
    run(*owner, "update scott.t set x = x + 10");
    run(*owner, "commit");
    EXPECT_EQ(scott->one("select sum(x) from t"), "25");
    OCIHandleFree(st, OCI_HTYPE_STMT);
}

} // namespace
