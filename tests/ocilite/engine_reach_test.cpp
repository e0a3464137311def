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

namespace {

TEST_F(EngineReach, TheEnginesCatalogSyntaxAndLimitsAreOracles)
{
    const std::string o = owner_name;
    run(*owner, "create table reach_t (n number, s varchar2(10))");
    run(*owner, "grant select on reach_t to scott");
    run(*owner, "insert into reach_t values (1, 'a')");
    run(*owner, "commit");
    run(*scott, "create table reach_n (n number)");
    run(*scott, "create view reach_nv as select n from reach_n");
    run(*scott, "create function reach_sf return number is begin return 2; end;");
    run(*scott, "create table reach_o (oid number, \"sqlite_x\" number)");
    run(*scott, "insert into reach_o (oid, \"sqlite_x\") values (4, 5)");
    auto years = [](int n) {
        std::string model;
        for (int i = 0; i < n; ++i)
            model += "YYYY";
        return model;
    };
    const std::string list1001 = [] {
        std::string l = "1";
        for (int i = 0; i < 1000; ++i)
            l += ", 1";
        return l;
    }();
    const Case kCases[] = {
        // Internal functions by any path.
        {"select ocilite_identity('" + o + "', 'EVIL_SEQ', 1, 1) from dual", 904},
        {"select \"OCILITE_UID\"() from dual", 904},
        {"select ocilite_range_key(1) from dual", 904},
        {"begin execute immediate 'select \"ocilite_ref\"(1, 2, 3) from dual'; end;", 904},
        {"declare n number; begin select ocilite_uid() into n from dual; end;", 904},
        {"create view reach_v as select ocilite_nls_parameters('x') p from dual", 904},
        // A package's function only under its own two names.
        {"select dbms_lob_getlength(to_clob('abc')) from dual", 904},
        {"select \"dbms_random_value\"() from dual", 904},
        {"select dbms_metadata_get_ddl('TABLE', 'REACH_T') from dual", 904},
        {"declare n number; begin select dbms_lob_getlength('a') into n from dual; end;", 904},
        {"begin execute immediate 'select dbms_random_value() from dual'; end;", 904},
        {"create view reach_v as select dbms_transaction_local_transaction_id t from dual", 904},
        {"declare n number; begin n := dbms_lob_getlength('abc'); end;", 6550},
        {"begin dbms_session_sleep(0); end;", 6550},
        // The engine's catalog under each of its names and paths.
        {"select count(*) from sqlite_schema", 942},
        {"select count(*) from \"sqlite_master\"", 942},
        {"select count(*) from temp.sqlite_master", 942},
        {"select count(*) from sqlite_temp_schema", 942},
        {"declare c sys_refcursor; begin open c for 'select * from sqlite_master'; end;", 942},
        {"create view reach_v as select * from sqlite_schema", 942},
        // Its row ids, under any of its names in any clause, through a view too, unless a
        // column bears the name; its operators, literals and clauses.
        {"select _rowid_ from " + o + ".reach_t", 911},
        {"select oid from " + o + ".reach_t", 904},
        {"select \"oid\" from " + o + ".reach_t", 904},
        {"select \"rowid\" from " + o + ".reach_t", 904},
        {"select \"_ROWID_\" from " + o + ".reach_t", 904},
        {"select t.oid from " + o + ".reach_t t", 904},
        {"select t.oid from reach_o, " + o + ".reach_t t", 904},
        {"select reach_t.oid from reach_o, " + o + ".reach_t", 904},
        {"select count(*) from " + o + ".reach_t where oid > 0", 904},
        {"select n from " + o + ".reach_t order by oid", 904},
        {"select n from (select n from " + o + ".reach_t) group by oid", 904},
        {"select oid from reach_nv", 904},
        {"insert into reach_n (oid) values (1)", 904},
        {"update reach_n set oid = 2", 904},
        {"create view reach_nv2 as select oid x from reach_n", 904},
        {"begin execute immediate 'delete from reach_n where oid = 1'; end;", 904},
        {"select n from reach_n start with oid = 1 connect by prior n = n + 1", 904},
        {"select \"ocilite_stored_reach_sf\"() from dual", 904},
        {"select x.\"printf\"('a') from dual x", 904},
        {"select \"SCOTT\".\"sqlite_version\"() from dual", 904},
        {"begin execute immediate 'select ocilite_stored_reach_sf from dual'; end;", 904},
        {"select ocilite_stored_reach_sf from dual", 904},
        {"merge into reach_o o using dual on (o.oid = ocilite_stored_reach_sf) when matched then "
         "update set o.oid = 1",
         904},
        // A quoted name stays a name wherever ocilite writes it into its own calls.
        {"select \"a', 'b') || ocilite_uid() || ocilite_nextval('x', '\".nextval from dual", 2289},

        {"select 1 from dual where 'a' glob 'a'", 920},
        {"select 1 from dual where 'a' regexp 'a'", 920},
        {"select x'41' from dual", 933},
        {"select cast(1 as blob) from dual", 932},
        {"select 'a' collate nocase from dual", 3001},
        {"create table reach_c (s varchar2(10) collate nocase)", 3001},
        {"create table reach_c (n number primary key) without rowid", 922},
        {"create table reach_c (n number) strict", 922},
        {"create index reach_i on " + o + ".reach_t (n) where n > 0", 933},
        {"select count(*) filter (where 1 = 1) from dual", 923},
        {"select 1 from dual where 1 is 1", 908},
        {"select 1 from dual where 1 is not 2", 908},
        {"select 1 from dual where 1 and 2", 920},
        {"select 5 % 2 from dual", 911},
        {"select 1 << 2 from dual", 936},
        {"select 4 >> 1 from dual", 936},
        {"select ~1 from dual", 911},
        {"select 1 & 1 from dual", 911},
        {"select 1 | 1 from dual", 911},
        // The engine's catalog is no table, nor a name an object could be read by.
        {"select count(*) from sqlite_sequence", 942},
        {"select count(*) from \"sqlite_stat1\"", 942},
        {"create table sqlite_master (n number)", 3001},
        {"create view \"sqlite_schema\" as select 1 x from dual", 3001},
        {"create synonym \"sqlite_stat4\" for reach_n", 3001},
        {"rename reach_n to sqlite_sequence", 3001},
        // The engine's own databases are no schema of Oracle's, under any quoting or statement.
        {"select count(*) from main.reach_n", 942},
        {"select count(*) from \"main\".\"REACH_N\"", 942},
        {"select n from temp.reach_n", 942},
        {"select r.n from main.reach_n r", 942},
        {"insert into main.reach_n values (1)", 942},
        {"update \"main\".reach_n set n = 1", 942},
        {"delete from main.reach_n", 942},
        {"drop table main.reach_n", 942},
        {"create table main.reach_c (n number)", 1918},
        {"create view \"main\".reach_v as select 1 x from dual", 1918},
        {"create index reach_i on main.reach_n (n)", 942},
        {"create view reach_v as select n from main.reach_n", 942},
        // Its conflict clauses.
        {"insert into reach_n values (1) on conflict do nothing", 933},
        {"insert into reach_n (n) select 1 from dual on conflict (n) do update set n = 2", 933},
        {"create table reach_c (n number primary key on conflict replace)", 907},
        // Its integer row ids: Oracle's ROWID meets no number or date.
        {"select count(*) from reach_n where rowid = 1", 932},
        {"select count(*) from reach_n where rowid > 0", 932},
        {"select count(*) from reach_n r where r.rowid in (1, 2)", 932},
        {"select count(*) from reach_n r where r.rowid between 1 and n", 932},
        {"select count(*) from reach_n where 1 = rowid", 932},
        {"select count(*) from reach_n where rowid = sysdate", 932},
        // Oracle's limits.
        {"select to_char(sysdate, '" + years(64) + "') from dual", 1801},
        {"select to_date('2024', '" + years(64) + "') from dual", 1801},
        {"select 1 from dual where 1 in (" + list1001 + ")", 1795},
        {"select length('" + std::string(4001, 'x') + "') from dual", 1704},
        {"select 1 \"" + std::string(129, 'A') + "\" from dual", 972},
        {"select 1 " + std::string(129, 'A') + " from dual", 972},
        {"select " + std::string(129, 'N') + " from reach_n", 972},
        {"create table " + std::string(129, 'T') + " (n number)", 972},
        // Oracle's names are never empty.
        {"select 1 \"\" from dual", 1741},
        {"declare v varchar2(32767); begin v := '" + std::string(32768, 'x') + "'; end;", 6550},
    };
    for (const auto& c : kCases) {
        scott->exec(c.sql);
        EXPECT_EQ(scott->error_code(), c.code) << c.sql.substr(0, 200) << "\n"
                                               << scott->error_text();
        EXPECT_NE(scott->error_text().find(": "), std::string::npos);
        EXPECT_NE(scott->error_text().substr(11), "\n") << "an empty message";
    }
    // What Oracle runs still runs: the same words as names and aliases, the longest literal (a
    // doubled quote in it one byte), list and name.
    EXPECT_EQ(scott->one("select glob.dummy from dual glob"), "X");
    EXPECT_EQ(scott->one("select 2 isnull from dual"), "2");
    EXPECT_EQ(scott->one("select count(*) from dual where 1 in (" + list1001.substr(3) + ")"), "1");
    EXPECT_EQ(scott->one("select length('" + std::string(4000, 'x') + "') from dual"), "4000");
    EXPECT_EQ(scott->one("select length('" + std::string(4002, '\'') + "') from dual"), "2001");
    EXPECT_EQ(scott->one("select 1 \"" + std::string(128, 'A') + "\" from dual"), "1");
    EXPECT_EQ(scott->one("select 1 " + std::string(128, 'A') + " from dual"), "1");
    EXPECT_EQ(
        scott->one("select length(to_char(date '2024-01-01', '" + years(63) + "YYY')) from dual"),
        "255");
    run(*scott, "insert into reach_n values (3)");
    EXPECT_EQ(scott->one("select count(*) from reach_n r where r.rowid = (select max(rowid) from "
                         "reach_n) and rowid = (select rowid from reach_n where n = 3)"),
              "1");
    EXPECT_EQ(scott->one("select count(main.n) + count(temp.n) from reach_n main, reach_n temp"),
              "2");
    EXPECT_EQ(scott->one("select count(*) from reach_n where n in (select main.n from reach_n "
                         "main)"),
              "1");
    EXPECT_EQ(scott->one("select count(*) from " + o + ".reach_t where s like ('%')"), "1");
    EXPECT_EQ(scott->one("select dbms_lob.getlength(to_clob('abc')) + "
                         "\"DBMS_LOB\".\"GETLENGTH\"(to_clob('ab')) from dual"),
              "5");
    // Oracle's ROWID stays the row id; OID is a name like any other.
    EXPECT_EQ(scott->one("select count(rowid) + count(\"ROWID\") from " + o + ".reach_t"), "2");
    EXPECT_EQ(scott->one("select n oid from " + o + ".reach_t"), "1");
    EXPECT_EQ(scott->one("select oid.n from " + o + ".reach_t oid"), "1");
    EXPECT_EQ(scott->one("select oid + \"sqlite_x\" from reach_o where oid = 4"), "9");
    EXPECT_EQ(scott->one("select count(*) from reach_o, " + o + ".reach_t t where t.n < oid"), "1");
    EXPECT_EQ(scott->one("select r.oid from " + o + ".reach_t, reach_o r"), "4");
    EXPECT_EQ(scott->one("with oid as (select oid from reach_o) select oid + reach_sf from oid"),
              "6");
    run(*scott, "create table reach_i (\"c', 'S', 1, 1)) not null, d number default "
                "(ocilite_uid()\" number generated always as identity)");
    EXPECT_EQ(scott->one("select count(*) from user_tab_columns where table_name = 'REACH_I'"),
              "1");
    run(*scott, "create sequence \"reach seq\"");
    EXPECT_EQ(
        scott->one("select \"reach seq\".nextval + \"SCOTT\".\"reach seq\".currval from dual"),
        "2");
    run(*scott, "create table \"reach'q\" (n number generated always as identity, v number)");
    run(*scott, "insert into \"reach'q\" (v) values (7)");
    EXPECT_EQ(scott->one("select n + v from \"reach'q\""), "8");
    EXPECT_EQ(scott->one("select column_name from user_tab_columns where table_name = 'REACH_O' "
                         "and column_name like 'sqlite%'"),
              "sqlite_x");
    // The names ocilite itself gives its own databases and tables are a user's to give too.
    run(*scott, "create table \"OCILITE_DICT\" (\"main\" number)");
    run(*scott, "insert into \"OCILITE_DICT\" values (6)");
    EXPECT_EQ(scott->one("select \"main\" from \"OCILITE_DICT\""), "6");
    run(*scott, "drop table \"OCILITE_DICT\"");
    run(*scott, "create table reach_l (n number)");
    run(*scott, "create trigger reach_l_t before insert on reach_l for each row begin "
                ":new.n := dbms_lob.getlength('abcd'); end;");
    run(*scott, "begin insert into reach_l values (1); end;");
    EXPECT_EQ(scott->one("select n from reach_l"), "4");
    EXPECT_EQ(owner->one("select count(*) from user_objects where object_name like 'REACH%'"), "1");
}

} // namespace
