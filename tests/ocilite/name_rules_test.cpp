// Oracle's name rules where the engine's would answer instead: a select-list alias is not known
// to its own query's WHERE (ORA-00904), while a column of that name, a qualified name and an
// inline view's column are; the subquery of a multi-table insert draws no sequence number
// (ORA-02287); no name holds a double quote; an object is made only in an account's schema.
#include <gtest/gtest.h>

#include <cstring>

#include "dialect_fixture.h"

namespace {

using NameRules = OciliteDialect;

TEST_F(NameRules, SelectListAliasesAreUnknownToTheirOwnWhere)
{
    run({
        {"create table staff (name varchar2(10), pay number)", {}},
        {"insert into staff values ('KING', 5000)", {}},
        {"insert into staff values ('WARD', 1250)", {}},
        {"select name n from staff where n = 'KING'", {}, 904},
        {"select pay * 2 as dbl from staff where (dbl > 3000)", {}, 904},
        {"select name from staff where name in (select name n from staff where n = 'KING')",
         {},
         904},
        {"select name name from staff where name = 'KING'", {{"KING"}}},
        {"select s.name pay from staff s where s.pay > 3000", {{"KING"}}},
        {"select n from (select name n from staff) where n = 'WARD'", {{"WARD"}}},
        {"select pay * 2 dbl from staff order by dbl", {{"2500"}, {"10000"}}},
        {"select name, count(*) c from staff group by name having count(*) = 1 order by c, name",
         {{"KING", "1"}, {"WARD", "1"}}},
    });
    sql->exec("select name n from staff where n = 'KING'");
    EXPECT_EQ(sql->parse_offset(), 31);
    EXPECT_NE(sql->error_text().find("\"N\": invalid identifier"), std::string::npos)
        << sql->error_text();
}

TEST_F(NameRules, MultiTableInsertSubqueryDrawsNoSequenceNumber)
{
    run({
        {"create table ids (n number)", {}},
        {"create sequence ids_seq", {}},
        {"insert all into ids values (x) select ids_seq.nextval x from dual", {}, 2287},
        {"insert first when x > 0 then into ids values (x) select ids_seq.currval x from dual",
         {},
         2287},
        {"insert all into ids values (ids_seq.nextval) select 1 from dual", {}},
        {"select count(*) from ids", {{"1"}}},
    });
}

// "a""b" is two names to Oracle and one name holding a quote to the engine: refused at the
// second name wherever it stands, before anything is made that no statement could name again.
TEST_F(NameRules, ADoubledQuoteInAQuotedNameIsRefusedAtIt)
{
    const char* const statements[] = {
        "create table \"a\"\"b\" (x number)",
        "create table ab (x number, \"y\"\"z\" number)",
        "create view \"v\"\"w\" as select 1 x from dual",
        "create index \"i\"\"x\" on emp (ename)",
        "create sequence \"s\"\"q\"",
        "select 1 \"a\"\"b\" from dual",
        "insert into \"EMP\"\"X\" (empno) values (1)",
        "begin execute immediate 'select 1 from dual'; \"a\"\"b\" := 1; end;",
    };
    for (const char* statement : statements) {
        sql->exec(statement);
        EXPECT_EQ(sql->error_code(), 3001) << statement;
        const char* second = std::strstr(statement, "\"\"") + 1;
        EXPECT_EQ(sql->parse_offset(), second - statement) << statement;
        EXPECT_NE(sql->error_text().find("a double quote in a quoted name"), std::string::npos)
            << sql->error_text();
    }
    run({
        {"select count(*) from user_objects where object_name like '%\"%'", {{"0"}}},
        {"select count(*) from user_tab_columns where column_name like '%\"%'", {{"0"}}},
        {"select 1 \"a\" from dual", {{"1"}}},
    });
}

// A schema no account has is ORA-01918 for every kind of object the engine would make there.
TEST_F(NameRules, AnObjectInASchemaNoAccountHasIsRefusedByName)
{
    const char* const statements[] = {
        "create table nobody.t (a number)",
        "create table nobody.t as select * from dual",
        "create global temporary table nobody.t (a number)",
        "create view nobody.v as select 1 x from dual",
        "create materialized view nobody.mv as select * from emp",
    };
    for (const char* statement : statements) {
        sql->exec(statement);
        EXPECT_EQ(sql->error_code(), 1918) << statement << "\n" << sql->error_text();
        EXPECT_NE(sql->error_text().find("user 'NOBODY' does not exist"), std::string::npos)
            << sql->error_text();
    }
}

} // namespace
