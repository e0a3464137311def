// Oracle's name rules where the engine's would answer instead: a select-list alias is not known
// to its own query's WHERE (ORA-00904), while a column of that name, a qualified name and an
// inline view's column are; the subquery of a multi-table insert draws no sequence number
// (ORA-02287).
#include <gtest/gtest.h>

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

} // namespace
