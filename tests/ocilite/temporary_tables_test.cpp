// Global temporary tables: one shared definition, each session's rows its own; ON COMMIT DELETE
// ROWS empties them at commit, PRESERVE ROWS keeps them for the session.
#include <gtest/gtest.h>

#include "statement_cases.h"
#include "two_schema_fixture.h"

namespace {

// Runs SQL from up to three sessions against the same temporary table definitions and compares the
// rows, or the error code, each session gets. The base fixture supplies owner and scott, and SetUp
// adds a second login for the owner, so one user can hold two separate sets of rows. Statement
// order inside a test matters, because DDL commits and so empties any table that deletes its rows
// on commit. Most checks in a list build on rows left by the statements before them.
class TemporaryTables : public TwoSchemaFixture {
protected:
    void SetUp() override
    {
        TwoSchemaFixture::SetUp();
        second_login = db.login();
        // A fatal failure here leaves SetUp before SqlSession is built on a failed login, and
        // gtest then skips the test body, so second is not dereferenced while null.
        ASSERT_EQ(second_login->rc, OCI_SUCCESS);
        second = std::make_unique<SqlSession>(*second_login);
    }
    // Declared before second, so it is destroyed after it: the session is built from this login.
    std::unique_ptr<OciliteDb::Login> second_login; // the owner's second session
    std::unique_ptr<SqlSession> second;
};

TEST_F(TemporaryTables, RowsLastAsLongAsTheirOnCommitSays)
{
    struct Kind {
        const char* clause;
        const char* after_commit; // rows left after a commit
        // Also tells the loop whether a truncate is needed before the table can go.
        int drop_code;            // DROP TABLE with the rows left: in use while there are any
    };
    // No clause must behave like DELETE ROWS, so the first two kinds expect the same results.
    for (const Kind& kind : {Kind{"", "0", 0}, Kind{" on commit delete rows", "0", 0},
                             Kind{" on commit preserve rows", "2", 14452}}) {
        SCOPED_TRACE(kind.clause);
        run(*owner, std::string("create global temporary table g (id number primary key, s "
                                "varchar2(5))") +
                        kind.clause);
        // The duplicate key fails with code 1 and leaves (1, 'a') alone; the insert-select then
        // adds (2, 'b'), giving 2 rows. After the commit, row 9 is inserted and rolled back, so
        // the count returns to what the commit left: 0 or 2.
        check_cases(*owner, {
                                {"insert into g values (1, 'a')", {}},
                                {"insert into g values (1, 'b')", {}, 1},
                                {"insert into g select id + 1, 'b' from g", {}},
                                {"select count(*) from g", {{"2"}}},
                                {"commit", {}},
                                {"select count(*) from g", {{kind.after_commit}}},
                                {"insert into g values (9, 'z')", {}},
                                {"rollback", {}},
                                {"select count(*) from g", {{kind.after_commit}}},
                            });
        owner->exec("drop table g");
        EXPECT_EQ(owner->error_code(), kind.drop_code);
        // The refused drop left g in place. Truncating the session's own rows lifts the refusal,
        // and the second drop must then succeed.
        if (kind.drop_code) {
            run(*owner, "truncate table g");
            run(*owner, "drop table g");
        }
    }
}

TEST_F(TemporaryTables, EachSessionSeesOnlyItsOwnRows)
{
    run(*owner, "create global temporary table g (id number, s varchar2(5)) on commit "
                "preserve rows");
    run(*owner, "create table p (id number, name varchar2(5))");
    run(*owner, "insert into p values (1, 'one')");
    run(*owner, "insert into p values (2, 'two')");
    run(*owner, "insert into g values (1, 'mine')");
    // The row in g outlives this commit only because the table preserves its rows.
    run(*owner, "commit");
    const std::string q = owner_name + ".g";
    // The update makes the row (1, 'upd'). The merge matches p's id 1 and sets 'one', then inserts
    // (2, 'two') for the unmatched id 2. Deleting id 2 leaves (1, 'one'), and that single row is
    // enough to have the index and the new column refused with 14452.
    check_cases(*owner, {
                            {"select id, s from g", {{"1", "mine"}}},
                            {("select s from " + q).c_str(), {{"mine"}}},
                            {"select p.name, g.s from p join g on g.id = p.id", {{"one", "mine"}}},
                            {"update g set s = 'upd'", {}},
                            {"merge into g using p on (p.id = g.id) when matched then update set "
                             "g.s = p.name when not matched then insert values (p.id, p.name)",
                             {}},
                            {"select id, s from g order by id", {{"1", "one"}, {"2", "two"}}},
                            {"delete from g where id = 2", {}},
                            // Its definition changes only while the session holds no rows.
                            {"create index g_s on g (s)", {}, 14452},
                            {"alter table g add (n number)", {}, 14452},
                        });
    run(*second, "insert into g values (2, 'other')");
    // This truncate empties only the second session's rows: the owner still reads (1, 'one')
    // below. The column list there, ID and S, also shows that the refused ALTER added nothing.
    check_cases(*second, {
                             {"select id, s from g", {{"2", "other"}}},
                             {"truncate table g", {}},
                             {"select count(*) from g", {{"0"}}},
                         });
    // The definition itself never holds a row.
    check_cases(*owner, {
                            {"select id, s from g", {{"1", "one"}}},
                            {"select column_name from user_tab_columns where table_name = 'G' "
                             "order by column_id",
                             {{"ID"}, {"S"}}},
                        });
}

TEST_F(TemporaryTables, AnotherSchemaReachesItsOwnRowsThroughAGrant)
{
    run(*owner, "create global temporary table g (id number)");
    const std::string q = owner_name + ".g";
    // Without a privilege the table is reported as nonexistent, 942. Once scott can select from
    // it, a missing DELETE privilege gives 1031 instead.
    scott->exec("insert into " + q + " values (5)");
    EXPECT_EQ(scott->error_code(), 942);
    run(*owner, "grant select, insert on g to scott");
    // Must follow the grant: g has no ON COMMIT clause, so the commit done by that DDL would
    // remove a row inserted earlier.
    run(*owner, "insert into g values (1)");
    // The strings built here live until the end of the full expression, so their c_str() pointers
    // hold for the whole call; moving the list into a named variable would leave them dangling.
    check_cases(*scott, {
                            {("insert into " + q + " values (5)").c_str(), {}},
                            {("select id from " + q).c_str(), {{"5"}}},
                            {("delete from " + q).c_str(), {}, 1031},
                        });
    EXPECT_EQ(owner->one("select id from g"), "1");
    // A synonym reads the session's rows too (those before its DDL's commit are gone).
    run(*scott, "create synonym gsyn for " + q);
    // A fresh row is needed because creating the synonym committed and so removed the 5; both
    // reads through the synonym must find just this 6.
    run(*scott, "insert into " + q + " values (6)");
    EXPECT_EQ(scott->one("select id from gsyn"), "6") << scott->error_text();
    EXPECT_EQ(scott->one("select id from scott.gsyn"), "6") << scott->error_text();
}

TEST_F(TemporaryTables, PlsqlStaticAndDynamicSql)
{
    run(*owner, "create global temporary table g (id number) on commit preserve rows");
    // The static insert stores n and the dynamic one n + 1, so fill(1) gives 1,2 and fill(10)
    // gives 10,11. Both must land in the rows of whichever session calls the procedure.
    run(*owner, "create procedure fill(n number) as begin insert into g values (n); execute "
                "immediate 'insert into g values (:1)' using n + 1; end;");
    run(*owner, "begin fill(1); commit; end;");
    run(*second, "begin fill(10); end;");
    EXPECT_EQ(owner->one("select listagg(id, ',') within group (order by id) from g"), "1,2");
    EXPECT_EQ(second->one("select listagg(id, ',') within group (order by id) from g"), "10,11");
    // The dynamic delete removes 10 and leaves 11, so the count below is 1.
    run(*second, "declare n number; begin select count(*) into n from g; execute immediate "
                 "'delete from g where id = :1' using 10; end;");
    EXPECT_EQ(second->one("select count(*) from g"), "1");
}

TEST_F(TemporaryTables, DictionaryAndRefusals)
{
    run(*owner, "create global temporary table gt (id number)");
    run(*owner, "create global temporary table gs (id number) on commit preserve rows");
    // The permanent table is the contrast in the dictionary query, with no duration, and the
    // target of the foreign key that a temporary table may not have (14455).
    run(*owner, "create table pt (id number primary key)");
    run(*owner, "create index gt_ix on gt (id)");
    // The order matters for the two drops. The row in gt is gone after the commits that follow it,
    // so gt drops directly, while gs keeps its committed row and has to be truncated first.
    check_cases(
        *owner,
        {
            {"select table_name, temporary, duration from user_tables where "
             "table_name in ('GS', 'GT', 'PT') order by 1",
             {{"GS", "Y", "SYS$SESSION"}, {"GT", "Y", "SYS$TRANSACTION"}, {"PT", "N", "NULL"}}},
            {"select temporary from user_objects where object_name = 'GS'", {{"Y"}}},
            {"select index_name from user_indexes where table_name = 'GT'", {{"GT_IX"}}},
            {"alter table gt add (n number)", {}},
            {"insert into gt (id, n) values (1, 2)", {}},
            {"select n from gt", {{"2"}}},
            {"select count(*) from user_tab_columns where table_name = 'GT'", {{"2"}}},
            {"create unique index gs_u on gs (id)", {}},
            {"insert into gs values (1)", {}},
            {"insert into gs values (1)", {}, 1},
            {"commit", {}},
            {"create global temporary table gf (id number references pt)", {}, 14455},
            // A stored view or trigger would reach only the shared definition.
            {"create view gv as select p.id from pt p join gt g on g.id = p.id", {}, 3001},
            {"create trigger gt_t before insert on gt for each row begin null; end;", {}, 3001},
            {"drop table gt", {}},
            {"select count(*) from user_tables where table_name = 'GT'", {{"0"}}},
            {"select * from gt", {}, 942},
            {"truncate table gs", {}},
            {"drop table gs cascade constraints purge", {}},
            {"select count(*) from user_tables where table_name = 'GS'", {{"0"}}},
        });
}

} // namespace

namespace {

// As on a server, every user's PLAN_TABLE is a public synonym of one global temporary table:
// EXPLAIN PLAN and the tools' own DML go through it, and each session sees only its plans.
TEST_F(TemporaryTables, EveryUserExplainsIntoPlanTableAndSeesOnlyItsOwnPlans)
{
    // Both users file their plan under the same statement_id 'x', so scott's count of 1 for 'seen'
    // would be wrong if the owner's plan showed through.
    for (SqlSession* user : {owner.get(), scott.get()}) {
        check_cases(*user,
                    {
                        {"explain plan set statement_id = 'x' for select * from dual", {}},
                        {"select operation from plan_table where id = 0", {{"SELECT STATEMENT"}}},
                        {"update plan_table set remarks = 'seen' where id = 0", {}},
                        {"select count(*) from plan_table where remarks = 'seen'", {{"1"}}},
                    });
    }
    // The same user as owner, yet no plans: rows belong to the session, not to the user.
    check_cases(*second, {{"select count(*) from plan_table", {{"0"}}}});
    // The delete matches the id scott used too, but scott's plan must still be there in the last
    // check.
    check_cases(*owner, {
                            {"delete from plan_table where statement_id = 'x'", {}},
                            {"select count(*) from plan_table", {{"0"}}},
                        });
    check_cases(*scott, {{"select count(*) from plan_table where id = 0", {{"1"}}}});
}

} // namespace
