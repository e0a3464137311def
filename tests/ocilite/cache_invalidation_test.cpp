// What a session keeps between statements (a table's column types, which tables carry
// triggers, anonymous blocks checked once, stored units parsed once, grants and synonyms) must
// follow DDL, its own, another session's and another process's: each case here gives a
// different answer when the kept copy is used after the change.
#include <gtest/gtest.h>

#include <fstream>

#include "admin_tool.h"
#include "sql_session.h"

namespace {

// Holds two sessions of the same user open through a whole test, so that whatever the first one
// kept before a change is still there when it is asked again after it. The first session gives the
// answers under test; the DDL comes from it, from the second, or from another process.
class OciliteKeptSchemaState : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << db.error();
        first_login = db.login("SCOTT", "tiger");
        second_login = db.login("SCOTT", "tiger");
        ASSERT_EQ(first_login->rc, OCI_SUCCESS);
        ASSERT_EQ(second_login->rc, OCI_SUCCESS);
        first = std::make_unique<SqlSession>(*first_login);
        second = std::make_unique<SqlSession>(*second_login);
    }
    // The assertion returns from this helper alone: a failed statement marks the test failed, but
    // the calling test goes on to its next line.
    void run(SqlSession& s, const std::string& sql)
    {
        ASSERT_EQ(s.exec(sql), OCI_SUCCESS) << sql << "\n" << s.error_text();
    }
    // Runs the statements in schema from a second process, ocilite-admin's.
    void run_elsewhere(const std::string& schema, const std::string& statements)
    {
        std::string file = db.home() + "/elsewhere.sql";
        // The stream is a temporary, destroyed at the semicolon, so the text is flushed and the
        // file closed before the other process opens it. Each call overwrites the file of the call
        // before.
        std::ofstream(file) << statements;
        ASSERT_EQ(run_ocilite_admin({"run-script", OciliteDb::tns(), schema, file}), 0)
            << statements;
    }
    // Declared first and therefore destroyed last: the sessions go before their logins, and the
    // logins before the database.
    OciliteDb db;
    std::unique_ptr<OciliteDb::Login> first_login, second_login;
    std::unique_ptr<SqlSession> first, second;
};

TEST_F(OciliteKeptSchemaState, ColumnTypesFollowTheTablesNewDefinition)
{
    // A NUMBER column reads '007' as 7, a VARCHAR2 keeps the text.
    for (SqlSession* ddl : {first.get(), second.get()}) {
        SCOPED_TRACE(ddl == first.get() ? "own DDL" : "another session's DDL");
        run(*first, "create table kept (c number)");
        // This insert makes the session work with C as a NUMBER before the table changes.
        run(*first, "insert into kept values ('007')");
        EXPECT_EQ(first->one("select c from kept"), "7");
        // Ends the first session's transaction, so that the DDL, which may come from the second
        // session, meets no uncommitted row in the table.
        run(*first, "commit");
        run(*ddl, "drop table kept");
        run(*ddl, "create table kept (c varchar2(5))");
        // The same text as the insert before the change: converted by the old NUMBER type, it
        // would store '7' instead of '007'.
        run(*first, "insert into kept values ('007')");
        EXPECT_EQ(first->one("select c from kept"), "007");
        run(*first, "commit");
        run(*first, "drop table kept");
    }
}

TEST_F(OciliteKeptSchemaState, TriggersMadeAfterAnInsertFireOnTheNext)
{
    run(*first, "create table watched (n number)");
    run(*first, "create table seen (n number)");
    // Run while the table has no trigger, so a kept "no triggers" answer would let the insert of 2
    // go by unrecorded.
    run(*first, "insert into watched values (1)");
    run(*first, "commit");
    run(*second, "create trigger watch after insert on watched for each row begin insert into "
                 "seen values (:new.n); end;");
    run(*first, "insert into watched values (2)");
    EXPECT_EQ(first->query("select n from seen"), (Rows{{"2"}}));
    run(*first, "commit");
    run(*second, "drop trigger watch");
    run(*first, "insert into watched values (3)");
    // Still the one row: a kept trigger would have added 3, or failed, once it was dropped.
    EXPECT_EQ(first->query("select n from seen"), (Rows{{"2"}}));
}

TEST_F(OciliteKeptSchemaState, CheckedBlocksFollowTheCatalog)
{
    // The block's check looks the procedure up once; what it found must not outlive the DDL.
    const std::string block = "begin kept_step; end;";
    for (SqlSession* ddl : {first.get(), second.get()}) {
        SCOPED_TRACE(ddl == first.get() ? "own DDL" : "another session's DDL");
        // Expected to fail, so it bypasses run(). In the second pass it also shows that the first
        // session's own drop, at the end of the first pass, was noticed.
        first->exec(block);
        EXPECT_EQ(first->error_code(), 6550) << first->error_text();
        run(*ddl, "create procedure kept_step is begin null; end;");
        EXPECT_EQ(first->exec(block), OCI_SUCCESS) << first->error_text();
        run(*ddl, "drop procedure kept_step");
    }
    // The loop ends with a drop by the second session, which no later pass would check.
    first->exec(block);
    EXPECT_EQ(first->error_code(), 6550) << first->error_text();
}

TEST_F(OciliteKeptSchemaState, ReplacedUnitsRunTheirNewText)
{
    // A stored unit is kept parsed between calls; a replaced one must not run its old text.
    run(*first, "create table calls (n number)");
    for (SqlSession* ddl : {first.get(), second.get()}) {
        SCOPED_TRACE(ddl == first.get() ? "own DDL" : "another session's DDL");
        run(*ddl, "create or replace procedure kept_call is begin insert into calls values (1); "
                  "end;");
        // The block commits its row itself, leaving no transaction open when the unit is replaced.
        run(*first, "begin kept_call; commit; end;");
        run(*ddl, "create or replace procedure kept_call is begin insert into calls values (2); "
                  "end;");
        run(*first, "begin kept_call; commit; end;");
        // One row from each text. An old copy used in the second call would give 1 and 1; in the
        // second pass, the unit left by the first pass would give 2 for the first call.
        EXPECT_EQ(first->query("select n from calls order by n"), (Rows{{"1"}, {"2"}}));
        // Empties the table for the next pass, which again expects exactly two rows.
        run(*first, "delete from calls");
        run(*first, "commit");
    }
}

TEST_F(OciliteKeptSchemaState, BlocksNamingNothingInTheCatalogOutliveAnotherSessionsDdl)
{
    // The first block is kept across other sessions' commits; the second must be checked afresh.
    const std::string output_only =
        "declare l varchar2(20); s number; begin dbms_output.enable; "
        "dbms_output.put_line('kept'); dbms_output.get_line(l, s); "
        "if s <> 0 or l <> 'kept' then raise_application_error(-20001, 'lost: ' || l); end if; "
        "end;";
    const std::string reads_table = "declare n number; begin select a into n from kept_rows; end;";
    run(*first, "create table kept_rows (a number)");
    run(*first, "insert into kept_rows values (1)");
    run(*first, "commit");
    run(*first, output_only);
    // Run once while column A exists, so that the block has passed its check before the table is
    // replaced.
    run(*first, reads_table);
    run(*second, "drop table kept_rows");
    run(*second, "create table kept_rows (b number)");
    run(*second, "insert into kept_rows values (2)");
    run(*second, "commit");
    // The block tests its own output and raises an error if the line is lost, so success here
    // means it really ran, not just that it was accepted.
    run(*first, output_only);
    EXPECT_NE(first->exec(reads_table), OCI_SUCCESS);
    // Shows that the failure above comes from the missing column A and not from the table being
    // out of reach.
    run(*first, "declare n number; begin select b into n from kept_rows; end;");
}

// Each object holds its own letter, so the value read tells which one the name led to: 'a' or 'b'
// through the synonym, 't' from the table that takes its name.
TEST_F(OciliteKeptSchemaState, OwnerQualifiedNamesFollowSynonymsAndNewTables)
{
    for (SqlSession* ddl : {first.get(), second.get()}) {
        SCOPED_TRACE(ddl == first.get() ? "own DDL" : "another session's DDL");
        run(*first, "create table syn_a (v varchar2(1))");
        run(*first, "create table syn_b (v varchar2(1))");
        run(*first, "insert into syn_a values ('a')");
        run(*first, "insert into syn_b values ('b')");
        run(*first, "commit");
        run(*first, "create synonym syn for syn_a");
        EXPECT_EQ(first->one("select v from scott.syn"), "a") << first->error_text();
        run(*ddl, "create or replace synonym syn for syn_b");
        EXPECT_EQ(first->one("select v from scott.syn"), "b") << first->error_text();
        // A table of the synonym's name comes first.
        run(*ddl, "drop synonym syn");
        run(*ddl, "create table syn (v varchar2(1))");
        run(*ddl, "insert into syn values ('t')");
        // When the second session made the table, its row is invisible to the first until this
        // commit.
        run(*ddl, "commit");
        EXPECT_EQ(first->one("select v from scott.syn"), "t") << first->error_text();
        for (const char* table : {"syn", "syn_a", "syn_b"})
            run(*first, std::string("drop table ") + table);
    }
}

TEST_F(OciliteKeptSchemaState, AnotherProcesssGrantsSynonymsAndUnitsCountAtTheNextStatement)
{
    // Asks the database for the default login's user name; the temporary session is gone by the
    // end of the statement.
    std::string owner = SqlSession(*db.login()).one("select user from dual");
    std::string emp = owner + ".emp";
    const std::string block = "begin far_step; end;";
    // Both failures come first on purpose: a kept "no such table" or "no such procedure" would
    // make the same names fail again after the other process has supplied them.
    first->exec("select 1 from " + emp);
    EXPECT_EQ(first->error_code(), 942);
    first->exec(block);
    EXPECT_EQ(first->error_code(), 6550);

    run_elsewhere(owner, "grant select on emp to scott\n");
    EXPECT_EQ(first->one("select 1 from " + emp + " where rownum = 1"), "1") << first->error_text();
    // The slash on a line of its own separates the two statements of the script. Both run in
    // SCOTT's schema, where the first session's unqualified names are looked up.
    run_elsewhere("SCOTT", "create synonym staff for " + emp +
                               "\n/\n"
                               "create procedure far_step is begin null; end;\n");
    EXPECT_EQ(first->one("select 1 from staff where rownum = 1"), "1") << first->error_text();
    EXPECT_EQ(first->exec(block), OCI_SUCCESS) << first->error_text();

    run_elsewhere(owner, "revoke select on emp from scott\n");
    // The synonym still exists, so the error has to come from the revoked grant on the table
    // behind it.
    first->exec("select 1 from staff");
    EXPECT_EQ(first->error_code(), 942);
}

} // namespace
