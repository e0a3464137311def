// The DDL forms schema scripts write, each as Oracle answers it: column types and key clauses of
// CREATE TABLE, ALTER TABLE attributes and states, ALTER INDEX, trigger bodies that end with
// their name, RAW values and unit names; what the engine cannot keep is refused with ORA-03001
// at its word. Views over the NLS parameter views stay stored views that every session reads
// with its own values.
#include <gtest/gtest.h>

#include "dialect_fixture.h"
#include "statement_cases.h"
#include "two_schema_fixture.h"

namespace {

using SchemaDdlForms = OciliteDialect;

TEST_F(SchemaDdlForms, CreateTableClausesAndIntervalTypes)
{
    run({
        {"create table iv (id number constraint iv_pk primary key using index tablespace users "
         "pctfree 5, ym interval year(3) to month, ds interval day(4) to second(2), d2 interval "
         "day to second, n number check (n > 0) enable validate, constraint iv_u unique (n) "
         "using index (create index iv_u_ix on iv (n)) enable)",
         {}},
        {"select column_name, data_type, data_precision, data_scale from user_tab_columns where "
         "table_name = 'IV' and data_type like 'INTERVAL%' order by column_id",
         {{"YM", "INTERVAL YEAR(3) TO MONTH", "3", "0"},
          {"DS", "INTERVAL DAY(4) TO SECOND(2)", "4", "2"},
          {"D2", "INTERVAL DAY(2) TO SECOND(6)", "2", "6"}}},
        {"insert into iv (id, n) values (1, 5)", {}},
        {"insert into iv (id, n) values (2, 5)", {}, 1},
        {"insert into iv (id, n) values (3, -1)", {}, 2290},
        // A key column holds no NULL, inline or out of line.
        {"insert into iv (n) values (7)", {}, 1400},
        {"create table k2 (a number, b varchar2(3), constraint k2_pk primary key (a, b))", {}},
        {"insert into k2 values (1, null)", {}, 1400},
        {"insert into k2 values (1, 'x')", {}},
        {"select count(*) from user_constraints where table_name = 'K2'", {{"1"}}},
        // A default for explicit NULLs too.
        {"create table dn (a number, s varchar2(5) default on null 'NEW')", {}},
        {"insert into dn values (1, null)", {}},
        {"select s from dn", {{"NEW"}}},
    });
}

TEST_F(SchemaDdlForms, AlterTableAttributesStatesAndColumnLists)
{
    run({
        {"create table at (a number constraint at_pk primary key, b number, c number, d "
         "varchar2(5), constraint at_b_ck check (b > 0))",
         {}},
        {"insert into at (a, b) values (1, 1)", {}},
        {"alter table at logging", {}},
        {"alter table at nocompress", {}},
        {"alter table at move", {}},
        {"alter table at enable row movement", {}},
        {"alter table at parallel 4", {}},
        {"alter table at read write", {}},
        {"alter table at drop unused columns", {}},
        {"alter table at enable constraint at_b_ck", {}},
        {"alter table at enable novalidate constraint at_pk", {}},
        {"alter table at enable constraint no_such", {}, 2430},
        {"alter table no_such logging", {}, 942},
        // A disabled rule lets rows by; enabling it again reads them. What would change what DML
        // may do is refused, not ignored.
        {"alter table at disable constraint at_b_ck", {}},
        {"insert into at (a, b) values (2, -1)", {}},
        {"alter table at enable constraint at_b_ck", {}, 2293},
        {"delete from at where b = -1", {}},
        {"alter table at enable constraint at_b_ck", {}},
        {"insert into at (a, b) values (2, -1)", {}, 2290},
        {"alter table at read only", {}, 3001},
        {"alter table at set unused (c)", {}, 3001},
        {"alter table at drop (c, d)", {}},
        {"select count(*) from user_tab_columns where table_name = 'AT'", {{"2"}}},
        {"alter table at drop (b, nosuch)", {}, 904},
        {"select count(*) from user_tab_columns where table_name = 'AT'", {{"2"}}},
    });
}

TEST_F(SchemaDdlForms, ModifiedDefaultsFillLaterRows)
{
    run({
        {"create table md (id number, job varchar2(9), n number default 1, m number)", {}},
        {"alter table md modify job default 'CLERK'", {}},
        {"alter table md modify (n default null, m default -5)", {}},
        {"insert into md (id) values (1)", {}},
        {"select job, n, m from md", {{"CLERK", "NULL", "-5"}}},
        {"select data_default from user_tab_columns where table_name = 'MD' and column_name = "
         "'JOB'",
         {{"'CLERK'"}}},
        // An expression would need the translation CREATE TABLE gives it.
        {"alter table md modify job default user", {}, 3001},
    });
}

// A default of one value, one call, a sequence's next number (also as the dictionary writes it)
// or one parenthesised whole fills rows; one joined by an operator is refused at the operator
// (ORA-03001): the engine would keep it as its own calls, which the dictionary would then read.
TEST_F(SchemaDdlForms, DefaultsFillRowsOrAreRefusedAtTheirOperator)
{
    const struct {
        const char* type;
        const char* expression;
        const char* value; // null: refused
    } kDefaults[] = {
        {"number", "7", "7"},
        {"number", "-7", "-7"},
        {"number", "(1 + 2)", "3"},
        {"number", "abs(-4)", "4"},
        {"varchar2(9)", "'a'", "a"},
        {"varchar2(9)", "('a' || 'b')", "ab"},
        {"date", "date '2000-01-02'", "2000-01-02 00:00:00"},
        {"number", "df_seq.nextval", "1"},
        // As the dictionary writes it.
        {"number", "\"DF_SEQ\".\"NEXTVAL\"", "2"},
        {"number", "1 + 2", nullptr},
        {"number", "(1 + 2) * 3", nullptr},
        {"number", "3 * (1 + 2)", nullptr},
        {"number", "abs(-4) * 2", nullptr},
        {"number", "(1) - (2)", nullptr},
        {"varchar2(9)", "'a' || 'b'", nullptr},
        {"date", "date '2000-01-02' + 1", nullptr},
    };
    sql->exec("alter session set nls_date_format = 'YYYY-MM-DD HH24:MI:SS'");
    sql->exec("create sequence df_seq");
    int n = 0;
    for (const auto& d : kDefaults) {
        const std::string table = "df" + std::to_string(++n);
        const sword rc = sql->exec("create table " + table + " (id number, v " + d.type +
                                   " default " + d.expression + ")");
        if (d.value == nullptr) {
            EXPECT_EQ(sql->error_code(), 3001) << d.expression << ": " << sql->error_text();
            continue;
        }
        EXPECT_EQ(rc, OCI_SUCCESS) << d.expression << ": " << sql->error_text();
        sql->exec("insert into " + table + " (id) values (1)");
        EXPECT_EQ(sql->query("select v from " + table), Rows{{d.value}}) << d.expression;
    }
    // The dictionary names the sequence's owner as the server does, whoever wrote it how.
    const std::string user = sql->query("select user from dual").at(0).at(0);
    const std::string written = "\"" + user + "\".\"DF_SEQ\".\"NEXTVAL\"";
    for (const std::string& form : {written, std::string("df_seq.nextval")}) {
        sql->exec("drop table df_owned");
        EXPECT_EQ(sql->exec("create table df_owned (v number default " + form + ")"), OCI_SUCCESS)
            << sql->error_text();
        EXPECT_EQ(sql->query("select data_default from user_tab_columns where table_name = "
                             "'DF_OWNED'"),
                  Rows{{written}})
            << form;
    }
}

TEST_F(SchemaDdlForms, AlterIndexAndPurge)
{
    run({
        {"create table ai (a number, b number)", {}},
        {"create index ai_a on ai (a)", {}},
        {"insert into ai values (1, 2)", {}},
        {"alter index ai_a rebuild online", {}},
        {"alter index ai_a noparallel", {}},
        {"alter index ai_a rename to ai_a2", {}},
        {"select index_name from user_indexes where table_name = 'AI'", {{"AI_A2"}}},
        {"select count(*) from ai where a = 1", {{"1"}}},
        {"alter index ai_a rebuild", {}, 1418},
        {"alter index ai_a2 unusable", {}, 3001},
        {"drop index ai_a", {}, 1418},
        {"drop index ai_a2", {}},
        {"purge recyclebin", {}},
        {"purge table ai", {}, 3001},
    });
}

TEST_F(SchemaDdlForms, TriggerBodyMayEndWithItsName)
{
    run({
        {"create table tl (a number, b number)", {}},
        {"create or replace trigger tl_bi before insert on tl for each row\n"
         "declare\n  v number := 2;\nbegin\n  :new.b := :new.a * v;\nend tl_bi;",
         {}},
        {"select status from user_objects where object_name = 'TL_BI'", {{"VALID"}}},
        {"insert into tl (a) values (4)", {}},
        {"select b from tl", {{"8"}}},
        {"alter table tl disable all triggers", {}},
        {"insert into tl (a) values (5)", {}},
        {"select status from user_triggers where trigger_name = 'TL_BI'", {{"DISABLED"}}},
        {"alter table tl enable all triggers", {}},
        {"insert into tl (a) values (6)", {}},
        {"select a, b from tl order by a", {{"4", "8"}, {"5", "NULL"}, {"6", "12"}}},
    });
}

TEST_F(SchemaDdlForms, RawValuesUnitNamesAndRefusedRoles)
{
    run({
        {"create table rw (id number, r raw(8))", {}},
        {"insert into rw values (1, hextoraw('DEADBEEF'))", {}},
        // Text stored into RAW is read as hex, an odd digit count with a leading zero.
        {"insert into rw values (2, 'abc')", {}},
        {"insert into rw values (3, 'xyz')", {}, 1465},
        {"select id, r, rawtohex(r) from rw order by id",
         {{"1", "DEADBEEF", "DEADBEEF"}, {"2", "0ABC", "0ABC"}}},
        {"select count(*) from rw where r = hextoraw('deadbeef')", {{"1"}}},
        {"select hextoraw('0a0b') from dual", {{"0A0B"}}},
        // So is text stored into a BLOB.
        {"create table bw (id number, b blob)", {}},
        {"insert into bw values (1, '0a1b')", {}},
        {"insert into bw values (2, 'not hex')", {}, 1465},
        {"update bw set b = 'zz'", {}, 1465},
        {"select id, dbms_lob.getlength(b), rawtohex(b) from bw", {{"1", "2", "0A1B"}}},
        // And into a LONG RAW, as an export writes its bytes.
        {"create table lw (id number, r long raw)", {}},
        {"insert into lw values (1, 'deadbeef00')", {}},
        {"insert into lw values (2, 'not hex')", {}, 1465},
        {"update lw set r = '0102' where id = 1", {}},
        {"select id, r from lw", {{"1", "0102"}}},
        // A unit may declare subprograms named like the engine's own functions.
        {"create or replace package tot as function total (p number) return number; end tot;", {}},
        {"create or replace package body tot as function total (p number) return number is "
         "begin return p * 2; end total; end tot;",
         {}},
        {"select tot.total(4) from dual", {{"8"}}},
        {"select total(4) from dual", {}, 904},
        {"create view rv as select id from rw", {}},
        {"alter view rv compile", {}},
        {"alter view no_such compile", {}, 942},
        {"create role clerks identified by secret", {}, 3001},
        {"create role clerks", {}},
        {"drop role clerks", {}},
        {"drop role clerks", {}, 1919},
    });
}

TEST_F(SchemaDdlForms, DmlReturningIntoFillsTheUnitsVariables)
{
    run({
        {"create table rt (id number generated always as identity, v number)", {}},
        {"create table rt_log (msg varchar2(40))", {}},
        {"declare\n  n number;\n  m number := 5;\n  c number;\n  type ids is table of number;\n"
         "  a ids;\nbegin\n"
         "  insert into rt (v) values (10) returning id into n;\n"
         "  insert into rt (v) values (20) returning id, v * 2 into n, m;\n"
         "  insert into rt_log values ('n=' || n || ' m=' || m);\n"
         "  update rt set v = v + 1 where id = 99 returning v into m;\n"
         "  c := sql%rowcount;\n"
         "  insert into rt_log values ('m=' || nvl(to_char(m), 'null') || ' ' || c);\n"
         "  update rt set v = v + 1 returning v bulk collect into a;\n"
         "  insert into rt_log values ('a=' || a.count || ' ' || a(1));\n"
         "  delete from rt where id = 1 returning v into m;\n"
         "  insert into rt_log values ('d=' || m);\nend;",
         {}},
        {"select msg from rt_log", {{"n=2 m=40"}, {"m=null 0"}, {"a=2 11"}, {"d=11"}}},
        {"select id, v from rt", {{"2", "21"}}},
        // With triggers the rows go through another path, which returns them too.
        {"create or replace trigger rt_ai after insert on rt for each row begin null; end;", {}},
        {"declare n number; begin insert into rt (v) values (1) returning id into n; "
         "insert into rt_log values ('t=' || n); end;",
         {}},
        {"select msg from rt_log where msg like 't=%'", {{"t=3"}}},
    });
}

TEST_F(SchemaDdlForms, CollectionConstructorsOfLocalTypes)
{
    run({
        {"create table cc (n number)", {}},
        {"declare\n  type names is table of varchar2(10);\n  type nums is varray(5) of number;\n"
         "  a names := names();\n  b nums := nums(3, '4');\nbegin\n  a.extend;\n  a(1) := 'x';\n"
         "  b := nums(b(1), b(2), 7);\n"
         "  insert into cc values (a.count * 1000 + b.count * 100 + b(2) * 10 + b(3));\nend;",
         {}},
        {"select n from cc", {{"1347"}}},
    });
}

// DDL that names a table, column or specification that is not there fails as the server fails
// it, and leaves nothing behind; a view made with FORCE stays, INVALID.
TEST_F(SchemaDdlForms, DdlNamingWhatIsNotThereFails)
{
    run({
        {"create table nt_p (id number constraint nt_p_pk primary key, code number)", {}},
        {"create table nt_c (id number references nt_missing)", {}, 942},
        {"create table nt_c (id number, constraint nt_c_fk foreign key (id) references "
         "nt_missing (id))",
         {}, 942},
        {"create table nt_c (id number references nt_p (nope))", {}, 904},
        {"create table nt_c (id number references nt_p (code))", {}, 2270},
        {"create table nt_c (id number references nt_p, parent number references nt_c)", {},
         2268},
        {"create table nt_c (id number references nt_p constraint nt_c_pk primary key, parent "
         "number references nt_c)",
         {}},
        {"alter table nt_c add constraint nt_c_x foreign key (id) references nt_missing", {}, 942},
        {"alter table nt_c add constraint nt_c_x foreign key (id) references nt_p (code)", {},
         2270},
        {"insert into nt_p values (1, 1)", {}},
        {"insert into nt_c values (1, null)", {}},
        {"select count(*) from user_tables where table_name = 'NT_C'", {{"1"}}},
        {"comment on table nt_missing is 'x'", {}, 942},
        {"comment on column nt_missing.id is 'x'", {}, 942},
        {"comment on column nt_p.nope is 'x'", {}, 904},
        {"comment on column nt_p.code is 'the code'", {}},
        {"create view nt_v as select * from nt_missing", {}, 942},
        {"create or replace view nt_v as select id, nope from nt_p", {}, 904},
        {"select count(*) from user_objects where object_name = 'NT_V'", {{"0"}}},
        {"create view nt_v as select id from nt_p", {}},
        // Replacing fails too without taking the view there away.
        {"create or replace view nt_v as select id from nt_missing", {}, 942},
        {"select count(*) from nt_v", {{"1"}}},
        {"create or replace force view nt_v as select id from nt_missing", {}, 24344},
        {"select object_type, status from user_objects where object_name = 'NT_V'",
         {{"VIEW", "INVALID"}}},
        {"create view nt_w as select id from nt_p", {}},
        {"select status from user_objects where object_name = 'NT_W'", {{"VALID"}}},
        {"create type body nt_no_type as\n  member function f return number is\n  begin\n"
         "    return 1;\n  end;\nend;",
         {}, 24344},
        {"create package body nt_no_pkg as\n  procedure p is\n  begin\n    null;\n  end;\nend;",
         {}, 24344},
        {"select name, line, position, text from user_errors where name like 'NT%' and line > 0 "
         "order by name",
         {{"NT_NO_PKG", "1", "14",
           "PLS-00304: cannot compile body of 'NT_NO_PKG' without its specification"},
          {"NT_NO_TYPE", "1", "11",
           "PLS-00304: cannot compile body of 'NT_NO_TYPE' without its specification"}}},
    });
}

// A view made with FORCE before a function of its schema that it calls is compiled again once
// the function is there: VALID, with its columns, and a view over it follows; compiled while the
// function is missing, it stays INVALID.
TEST_F(SchemaDdlForms, AViewMadeBeforeItsFunctionBecomesValidWithItsColumns)
{
    run({
        {"create table vf_t (a number, b varchar2(5))", {}},
        {"insert into vf_t values (2, 'x')", {}},
        {"create force view vf_v as select a, vf_twice(a) twice, b from vf_t", {}, 24344},
        {"create force view vf_over as select twice from vf_v", {}, 24344},
        {"select object_name, status from user_objects where object_name like 'VF\\_%' escape "
         "'\\' and object_type = 'VIEW' order by 1",
         {{"VF_OVER", "INVALID"}, {"VF_V", "INVALID"}}},
        {"select count(*) from user_tab_columns where table_name = 'VF_V'", {{"0"}}},
        {"create function vf_twice(n number) return number is begin return n * 2; end;", {}},
        {"select object_name, status from user_objects where object_name like 'VF\\_%' escape "
         "'\\' and object_type = 'VIEW' order by 1",
         {{"VF_OVER", "VALID"}, {"VF_V", "VALID"}}},
        {"select column_name from user_tab_columns where table_name = 'VF_V' order by column_id",
         {{"A"}, {"TWICE"}, {"B"}}},
        {"select twice from vf_over", {{"4"}}},
        {"create force view vf_late as select a, vf_thrice(a) thrice from vf_t", {}, 24344},
        {"alter view vf_late compile", {}},
        {"select status from user_objects where object_name = 'VF_LATE'", {{"INVALID"}}},

    });
}

using SchemaDdlSessions = TwoSchemaFixture;

TEST_F(SchemaDdlSessions, ViewOverNlsParametersIsStoredAndReadPerSession)
{
    run(*scott, "create view nls_v as select parameter, value from nls_session_parameters "
                "where parameter = 'NLS_DATE_FORMAT'");
    run(*scott, "create view nls_db as select p.value from nls_database_parameters p where "
                "p.parameter = 'NLS_CHARACTERSET'");
    run(*scott, "alter session set nls_date_format = 'YYYY-MM-DD'");
    EXPECT_EQ(scott->one("select value from nls_v"), "YYYY-MM-DD") << scott->error_text();
    EXPECT_EQ(scott->one("select value from nls_db"), "AL32UTF8") << scott->error_text();
    // Another session reads the stored view with its own setting.
    run(*scott, "grant select on nls_v to " + owner_name);
    run(*owner, "alter session set nls_date_format = 'DD.MM.YYYY'");
    EXPECT_EQ(owner->one("select value from scott.nls_v"), "DD.MM.YYYY") << owner->error_text();
    EXPECT_EQ(scott->one("select count(*) from user_views where view_name = 'NLS_V'"), "1");
    EXPECT_EQ(scott->one("select text from user_views where view_name = 'NLS_DB'"),
              "select p.value from nls_database_parameters p where p.parameter = "
              "'NLS_CHARACTERSET'");
}

// The DDL the object browser writes names every table with its owner, the session's own too.
TEST_F(SchemaDdlSessions, KeysAndIndexesNameTheirTableWithItsOwner)
{
    check_cases(*scott,
                {
                    {"create table p (id number primary key)", {}},
                    {"create table c (id number, p_id number constraint c_p references scott.p, "
                     "q_id number, constraint c_q foreign key (q_id) references \"SCOTT\".p (id))",
                     {}},
                    {"alter table c add constraint c_id foreign key (id) references scott.p", {}},
                    {"create index c_q_ix on scott.c (q_id)", {}},
                    {"create unique index scott.c_id_ix on scott.c (id)", {}},
                    {"select constraint_name, r_owner from user_constraints where table_name = "
                     "'C' order by 1",
                     {{"C_ID", "SCOTT"}, {"C_P", "SCOTT"}, {"C_Q", "SCOTT"}}},
                    {"select index_name, table_owner from user_indexes where table_name = 'C' "
                     "order by 1",
                     {{"C_ID_IX", "SCOTT"}, {"C_Q_IX", "SCOTT"}}},
                    {"insert into c values (1, 1, null)", {}, 2291},
                    {"insert into p values (1)", {}},
                    {"insert into c values (1, 1, 1)", {}},
                });
    // A key or an index across two schemas is not held: refused at the other schema's name
    // (once the right to index the table is there).
    run(*owner, "grant index on dept to scott");
    check_refused(*scott,
                  {"create table c3 (id number references " + owner_name + ".dept)",
                   "alter table c add constraint c_x foreign key (id) references " + owner_name +
                       ".dept",
                   "create index c3_ix on " + owner_name + ".dept (dname)"},
                  3001);
}

} // namespace
