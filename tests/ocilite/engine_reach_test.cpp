// A second user reaches neither the engine under ocilite (its own functions, pragma and JSON
// tables, however the name is quoted and whatever path the statement takes: SQL, PL/SQL,
// dynamic SQL, views) nor the first user's schema without the right.
#include <gtest/gtest.h>

#include <string>

#include "two_schema_fixture.h"

namespace {

using EngineReach = TwoSchemaFixture;

struct Case {
    std::string sql;
    int code;
};

TEST_F(EngineReach, TheEnginesFunctionsAndTablesAreUnknownNames)
{
    const Case kCases[] = {
        {"select \"sqlite_version\"() from dual", 904},
        {"select \"SQLITE_VERSION\"() from dual", 904},
        {"select \"fts3_tokenizer\"('simple') from dual", 904},
        {"select \"fts3_tokenizer\"('x', \"randomblob\"(8)) from dual", 904},
        {"select \"load_extension\"('/tmp/x') from dual", 904},
        {"select * from \"json_each\"('[1]')", 904},
        {"select value from json_each('[1]')", 904},
        {"select * from pragma_database_list", 942},
        {"select count(*) from pragma_database_list", 942},
        {"select * from \"pragma_table_list\"", 942},
        {"select name from pragma_table_info('EMP', '" + owner_name + "')", 904},
        {"select name from \"pragma_table_info\"('EMP', '" + owner_name + "')", 904},
        {"create view reach_v as select \"sqlite_source_id\"() x from dual", 904},
        {"begin execute immediate 'select \"sqlite_version\"() from dual'; end;", 904},
        {"declare v varchar2(100); begin select \"sqlite_version\"() into v from dual; end;", 904},
        {"declare n number; begin execute immediate 'select count(*) from "
         "pragma_database_list' into n; end;",
         942},
    };
    for (const auto& c : kCases) {
        scott->exec(c.sql);
        EXPECT_EQ(scott->error_code(), c.code) << c.sql << "\n" << scott->error_text();
        EXPECT_EQ(scott->error_text().find("engine"), std::string::npos) << scott->error_text();
    }
    // Oracle's functions, those the engine lends included, still answer.
    EXPECT_EQ(scott->one("select abs(-2) || upper('a') || length('abc') from dual"), "2A3");
    EXPECT_EQ(scott->one("select count(*) from v$session where username = 'SCOTT'"), "1");
}

TEST_F(EngineReach, ObjectsInTheFirstUsersSchemaNeedTheRight)
{
    const std::string o = owner_name;
    const Case kCases[] = {
        {"create procedure " + o + ".reach_p as begin null; end;", 1031},
        {"create or replace procedure \"" + o + "\".reach_p as begin null; end;", 1031},
        {"create function " + o + " . reach_f return number is begin return 1; end;", 1031},
        {"create package " + o + ".reach_k as procedure p; end;", 1031},
        {"create editionable procedure " + o + ".reach_p as begin null; end;", 1031},
        {"create table " + o + ".reach_t (x number)", 1031},
        {"create view " + o + ".reach_v as select 1 x from dual", 1031},
        {"create sequence " + o + ".reach_s", 1031},
    };
    for (const auto& c : kCases) {
        scott->exec(c.sql);
        EXPECT_EQ(scott->error_code(), c.code) << c.sql << "\n" << scott->error_text();
    }
    // Nothing was made under either name.
    EXPECT_EQ(owner->one("select count(*) from all_objects where object_name like 'REACH%'"), "0");
    EXPECT_EQ(scott->one("select count(*) from user_objects where object_name like 'REACH%'"), "0");
    // With the right, the unit goes to the schema it names.
    create_dba_account();
    auto sys_login = db.login("DBA1", "secret", OCI_SYSDBA);
    ASSERT_EQ(sys_login->rc, OCI_SUCCESS) << sys_login->message;
    SqlSession sys(*sys_login);
    run(sys, "create procedure scott.reach_ok as begin null; end;");
    EXPECT_EQ(scott->one("select object_type from user_objects where object_name = 'REACH_OK'"),
              "PROCEDURE");
}

} // namespace
