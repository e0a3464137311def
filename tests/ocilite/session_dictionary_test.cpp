// The dictionary's views as each session makes them when a statement first names them: the
// session's own names still hide them as the server resolves names, a rollback never leaves a
// statement without the view it names, and a database whose catalog an earlier version filled
// with the views opens without them.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include "statement_cases.h"
#include "two_schema_fixture.h"

namespace {

using SessionDictionary = TwoSchemaFixture;

// A query prepared once and run again and again on the same handle, as the program keeps its
// statements: its first column of the first row, or "ORA-n".
class KeptQuery {
public:
    KeptQuery(OciliteDb::Login& l, const std::string& sql) : l_(l)
    {
        OCIHandleAlloc(l_.env, reinterpret_cast<void**>(&stmt_), OCI_HTYPE_STMT, 0, nullptr);
        OCIStmtPrepare(stmt_, l_.err, reinterpret_cast<const OraText*>(sql.c_str()),
                       static_cast<ub4>(sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
        OCIDefine* d = nullptr;
        OCIDefineByPos(stmt_, &d, l_.err, 1, value_, sizeof value_, SQLT_STR, &indicator_, nullptr,
                       nullptr, OCI_DEFAULT);
    }
    ~KeptQuery() { OCIHandleFree(stmt_, OCI_HTYPE_STMT); }
    KeptQuery(const KeptQuery&) = delete;
    KeptQuery& operator=(const KeptQuery&) = delete;

    std::string run()
    {
        if (OCIStmtExecute(l_.svc, stmt_, l_.err, 1, 0, nullptr, nullptr, OCI_DEFAULT) !=
            OCI_SUCCESS)
            return "ORA-" + std::to_string(error_of(l_.err));
        return value_;
    }

    // The next row's fetch.
    sword fetch_status() { return OCIStmtFetch(stmt_, l_.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT); }

private:
    OciliteDb::Login& l_;
    OCIStmt* stmt_ = nullptr;
    char value_[64] = "";
    sb2 indicator_ = 0;
};

TEST_F(SessionDictionary, TheSessionsOwnNamesHideTheViewsAsTheServerResolvesThem)
{
    run(*owner, "create table all_users (n number)");
    run(*owner, "grant select on all_users to scott");
    const std::string owners_table = "select count(*) from " + owner_name + ".all_users";
    struct Step {
        SqlSession* session;
        std::vector<Case> cases;
    };
    const Step steps[] = {
        // The view is made first, then hidden by a table of the session's own.
        {scott.get(),
         {{"select count(*) from user_tables where table_name = 'USER_TABLES'", {{"0"}}},
          {"create table user_tables (n number)", {}},
          {"insert into user_tables values (7)", {}},
          {"commit", {}},
          {"select n from user_tables", {{"7"}}},
          {"select n from \"USER_TABLES\"", {{"7"}}},
          {"select count(*) from all_tables where table_name = 'USER_TABLES'", {{"1"}}}}},
        // Another schema's table of a view's name is reached only through its owner.
        {scott.get(),
         {{"select count(*) from all_users where username = 'SCOTT'", {{"1"}}},
          {owners_table.c_str(), {{"0"}}}}},
        // A private synonym hides the view until it is dropped.
        {scott.get(),
         {{"select count(*) from user_views", {{"0"}}},
          {"create synonym user_views for user_tables", {}},
          {"select n from user_views", {{"7"}}},
          {"drop synonym user_views", {}},
          {"select count(*) from user_views", {{"0"}}},
          {"drop table user_tables", {}},
          {"select count(*) from user_tables where table_name = 'USER_TABLES'", {{"0"}}}}},
        // Names that are no view, and the catalog's own tables, are not there to read.
        {scott.get(),
         {{"select * from user_nosuch", {}, 942},
          {"select * from dict_objects", {}, 942},
          {"select * from user_tables.table_name", {}, 942},
          {"drop view user_tables", {}, 1031},
          {"select count(*) from user_tables where table_name = 'NONE'", {{"0"}}},
          {"with user_objects as (select 5 n from dual) select n from user_objects", {{"5"}}}}},
        // The owner's table is its own; the session's views read what each session sees.
        {owner.get(),
         {{"select count(*) from all_users", {{"0"}}},
          {"select count(*) from user_objects where object_name = 'ALL_USERS'", {{"1"}}},
          {"select sign(count(*)) from v$mystat", {{"1"}}}}},
    };
    for (const Step& step : steps)
        check_cases(*step.session, step.cases);
}

TEST_F(SessionDictionary, ARollbackNeverTakesAViewAStatementNames)
{
    run(*scott, "create table rolled (n number)");
    run(*scott, "insert into rolled select level from dual connect by level <= 100");
    run(*scott, "commit");
    struct Ending {
        const char* first; // names the view first inside the transaction
        const char* query; // run again across the transaction's end
        std::vector<const char*> statements;
    };
    const Ending endings[] = {
        {nullptr, "select count(*) from user_sequences", {"rollback"}},
        {nullptr, "select count(*) from user_indexes", {"rollback to savepoint a"}},
        {nullptr, "select count(*) from user_synonyms", {"rollback to savepoint a", "rollback"}},
        {nullptr, "select count(*) from user_constraints", {"commit"}},
        {nullptr, "select count(*) from (user_triggers)", {"rollback to savepoint a"}},
        // Named first as the target of a write: refused with no view made, so the cursor
        // outlives the rollback there too.
        {"delete from user_types", "select count(*) from user_types", {"rollback to savepoint a"}},
        {"update user_errors set name = null", "select count(*) from user_errors", {"rollback"}},
        {"insert into user_views (view_name) values ('V')",
         "select count(*) from user_views",
         {"rollback"}},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.query);
        run(*scott, "insert into rolled values (1)");
        // The session's cursor stays open across the transaction's end, as the server keeps it.
        KeptQuery open(*scott_login, "select n from rolled");
        EXPECT_EQ(open.run(), "1");
        run(*scott, "savepoint a");
        if (e.first) {
            EXPECT_NE(scott->exec(e.first), OCI_SUCCESS);
            EXPECT_EQ(scott->error_code(), 1732) << scott->error_text();
        }
        KeptQuery kept(*scott_login, e.query);
        EXPECT_EQ(kept.run(), "0");
        for (const char* statement : e.statements)
            run(*scott, statement);
        EXPECT_EQ(open.fetch_status(), OCI_SUCCESS);
        EXPECT_EQ(kept.run(), "0");
        EXPECT_EQ(scott->one(e.query), "0") << scott->error_text();
        run(*scott, "rollback");
    }
    // A block that fails is undone to where it began, the view it named first with it.
    run(*scott, "insert into rolled values (2)");
    EXPECT_NE(scott->exec("declare k number; begin select count(*) into k from user_procedures; "
                          "raise_application_error(-20001, 'no'); end;"),
              OCI_SUCCESS);
    EXPECT_EQ(scott->error_code(), 20001);
    EXPECT_EQ(scott->one("select count(*) from user_procedures"), "0") << scott->error_text();
    // The rows committed and the one before the block.
    EXPECT_EQ(scott->one("select count(*) from rolled"), "102");
}

TEST_F(SessionDictionary, InsideATransactionTheViewsAnswerAsOutsideIt)
{
    run(*scott, "create table rows_here (n number primary key)");
    const std::vector<Case> cases = {
        {"select t.table_name from user_tables t where t.table_name = 'ROWS_HERE'",
         {{"ROWS_HERE"}}},
        {"select user_tab_columns.column_name from user_tab_columns where table_name = "
         "'ROWS_HERE'",
         {{"N"}}},
        {"select count(*) from user_tables a, user_tab_columns b where a.table_name = "
         "b.table_name and a.table_name = 'ROWS_HERE'",
         {{"1"}}},
        {"select count(*) from user_tables a join user_indexes i on i.table_name = a.table_name "
         "where a.table_name = 'ROWS_HERE'",
         {{"1"}}},
        {"select (select count(*) from all_synonyms where synonym_name = 'NONE') from dual",
         {{"0"}}},
        {"select count(*) from dba_objects", {}, 942},
        {"select * from ocilite_dict_rows.dict_objects", {}, 942},
        {"select * from \"OCILITE_DICT_ROWS\".accounts", {}, 942},
        {"select * from dict_objects", {}, 942},
    };
    check_cases(*scott, cases);
    run(*scott, "insert into rows_here values (1)");
    check_cases(*scott, cases);
    run(*scott, "rollback");
}

TEST_F(SessionDictionary, ACatalogHoldingTheViewsOfAnEarlierVersionOpensWithoutThem)
{
    const std::string catalog = db.home() + "/" + OciliteDb::tns() + "/catalog.db";
    auto on_catalog = [&](const char* sql) {
        sqlite3* file = nullptr;
        std::string out;
        EXPECT_EQ(sqlite3_open_v2(catalog.c_str(), &file, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(file, sql, -1, &st, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(file);
        return out;
    };
    // As version 10 left it: its views, one of them stale.
    on_catalog("UPDATE dict_meta SET value = '10' WHERE key = 'views'");
    on_catalog("CREATE VIEW \"USER_TABLES\" AS SELECT 'STALE' TABLE_NAME");
    on_catalog("CREATE VIEW \"ALL_USERS\" AS SELECT name USERNAME FROM accounts");
    auto again = db.login("SCOTT", "tiger");
    ASSERT_EQ(again->rc, OCI_SUCCESS) << again->message;
    SqlSession later(*again);
    check_cases(later, {
                           {"select count(*) from user_tables where table_name = 'STALE'", {{"0"}}},
                           {"select count(*) from all_users where username = 'SCOTT'", {{"1"}}},
                       });
    EXPECT_EQ(on_catalog("SELECT count(*) FROM sqlite_schema WHERE type = 'view'"), "0");
    // The current version and the set-up's fingerprint replace the old version's mark.
    const std::string version = on_catalog("SELECT value FROM dict_meta WHERE key = 'views'");
    EXPECT_NE(version.rfind("10-", 0), 0u) << version;
    EXPECT_NE(version.find('-'), std::string::npos) << version;
}

} // namespace
