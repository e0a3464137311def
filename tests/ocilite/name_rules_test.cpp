// Oracle's name rules where the engine's would answer instead: a select-list alias is not known
// to its own query's WHERE (ORA-00904), while a column of that name, a qualified name and an
// inline view's column are; the subquery of a multi-table insert draws no sequence number
// (ORA-02287); a doubled quote between quoted names is two names; a name holds $ and # but
// does not begin with them; an object is made only in an account's schema.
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
        // The first item after DISTINCT is no alias of DISTINCT's.
        {"select distinct rownum from staff where rownum < 2", {{"1"}}},
        {"select unique pay from staff where pay > 3000", {{"5000"}}},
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

// "a""b" is two names, as Oracle reads it (no name holds a double quote): where a second name
// may stand, as an alias, it is one; elsewhere the statement fails as with a blank between the
// two, at the second name; nothing is made that holds a quote.
TEST_F(NameRules, ADoubledQuoteInAQuotedNameIsTwoNames)
{
    struct Refused {
        const char* statement;
        int code;
        bool at_second = true; // the error's offset is the second name's
    };
    const Refused refused[] = {
        {"create table \"a\"\"b\" (x number)", 922},
        {"create table a b (x number)", 922},
        {"create global temporary table \"t\"\"g\" (x number)", 922},
        {"create table ab (x number, \"y\"\"z\" number)", 902},
        {"create view \"v\"\"w\" as select 1 x from dual", 905},
        {"create or replace force view \"v\"\"w\" as select 1 x from dual", 905},
        {"create index \"i\"\"x\" on emp (ename)", 969},
        {"create unique index scott.\"i\"\"x\" on emp (ename)", 969},
        {"create sequence \"s\"\"q\"", 933, false},
        {"select 1 \"a\"\"b\" from dual", 923},
        {"select count(*) from emp \"E\"\"F\"", 933},
        {"create or replace view \"v\"\"w\" as select 1 x from dual", 905},
        {"begin execute immediate 'select 1 from dual'; \"a\"\"b\" := 1; end;", 6550, false},
    };
    for (const Refused& r : refused) {
        sql->exec(r.statement);
        EXPECT_EQ(sql->error_code(), r.code) << r.statement << "\n" << sql->error_text();
        const char* quotes = std::strstr(r.statement, "\"\"");
        const char* second = quotes ? quotes + 1 : std::strstr(r.statement, " b ") + 1;
        if (r.at_second) {
            EXPECT_EQ(sql->parse_offset(), second - r.statement) << r.statement;
        }
    }
    run({
        {"select \"ENAME\"\"N\" from emp where empno = 7839", {{"KING"}}},
        {"select n from (select \"ENAME\"\"N\" from emp) where n = 'KING'", {{"KING"}}},
        {"insert into \"EMP\"\"X\" (empno) values (1)", {}},
        {"select count(*) from user_objects where object_name like '%\"%'", {{"0"}}},
        {"select count(*) from user_tab_columns where column_name like '%\"%'", {{"0"}}},
        {"select 1 \"a\" from dual", {{"1"}}},
    });
}

// A name that is not quoted may hold $ and # after its first character, wherever a name is
// read: tables, columns, aliases, views, indexes, sequences, constraints, synonyms, triggers,
// units, their parameters and PL/SQL variables; it may not begin with either (ORA-00911).
TEST_F(NameRules, UnquotedNamesHoldDollarAndHash)
{
    run({
        {"create table n$t# (c$1 number, c#2 number constraint ck$# check (c#2 > 0), d#$ "
         "varchar2(5) default 'x')",
         {}},
        {"insert into n$t# (c$1, c#2) values (1, 2)", {}},
        {"insert into n$t# values (3, 4, 'y')", {}},
        {"select t#.c#2 a#, t#.c$1 b$, d#$ from n$t# t# where t#.c#2 > 1 order by a#",
         {{"2", "1", "x"}, {"4", "3", "y"}}},
        {"select x$.a# from (select c#2 a# from n$t#) x$ order by 1", {{"2"}, {"4"}}},
        {"select c#2, count(*) n# from n$t# group by c#2 having count(*) = 1 order by n#, c#2",
         {{"2", "1"}, {"4", "1"}}},
        {"update n$t# set c#2 = c#2 + 10 where c$1 = 1", {}},
        {"select n$t#.c#2 from n$t# where n$t#.c$1 = 1", {{"12"}}},
        {"insert into n$t# (c$1, c#2) values (5, -1)", {}, 2290},
        {"create view v$w# (k#, c$) as select c#2, c$1 from n$t#", {}},
        {"select k# from v$w# where c$ = 3", {{"4"}}},
        {"create index ix$n# on n$t# (c#2, d#$)", {}},
        {"create sequence s$q# start with 7", {}},
        {"select s$q#.nextval from dual", {{"7"}}},
        {"alter table n$t# add (e#3 number)", {}},
        {"alter table n$t# rename column e#3 to f$4", {}},
        {"comment on column n$t#.c#2 is 'hash'", {}},
        {"create synonym sy$n# for n$t#", {}},
        {"select count(*) from sy$n#", {{"2"}}},
        {"create procedure p$r#(a#1 number) is v#x number := a#1; begin update n$t# set f$4 = "
         "v#x where c$1 = 3; end;",
         {}},
        {"begin p$r#(a#1 => 77); end;", {}},
        {"create trigger tg$n# before update on n$t# for each row begin :new.d#$ := 'T#'; end;",
         {}},
        {"declare v#1 number; c$2 varchar2(10); begin select c#2 into v#1 from n$t# where c$1 = 3; "
         "c$2 := to_char(v#1); update n$t# set c#2 = c#2 + length(c$2) where c$1 = 3; end;",
         {}},
        {"select c$1, c#2, d#$, f$4 from n$t# order by c$1",
         {{"1", "12", "x", "NULL"}, {"3", "5", "T#", "77"}}},
        {"select column_name from user_tab_columns where table_name = 'N$T#' order by column_id",
         {{"C$1"}, {"C#2"}, {"D#$"}, {"F$4"}}},
        {"select object_name from user_objects where object_name like '%#' order by 1",
         {{"IX$N#"}, {"N$T#"}, {"P$R#"}, {"S$Q#"}, {"SY$N#"}, {"TG$N#"}, {"V$W#"}}},
        {"select constraint_name from user_constraints where table_name = 'N$T#'", {{"CK$#"}}},
        {"create table #t (a number)", {}, 911},
        {"create table $t (a number)", {}, 911},
        {"create table t (#a number)", {}, 911},
        {"select 1 #x from dual", {}, 911},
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
