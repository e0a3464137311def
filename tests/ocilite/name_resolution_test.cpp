// Name resolution as the server does it, seen from two schemas: owner-qualified synonyms, views
// over DUAL, recursive WITH, an identity column's sequence and grants that take effect inside
// an open transaction.
#include <gtest/gtest.h>

#include "statement_cases.h"
#include "two_schema_fixture.h"

namespace {

using OciliteNameResolution = TwoSchemaFixture;

TEST_F(OciliteNameResolution, OwnerQualifiedSynonymsNameTheirTarget)
{
    run(*scott, "create table orders (id number primary key, item varchar2(10))");
    run(*scott, "insert into orders values (1, 'pen')");
    run(*scott, "commit");
    run(*scott, "create synonym scott.s for scott.orders");
    check_cases(*scott, {
                            {"select item from scott.s", {{"pen"}}},
                            {"select item from \"SCOTT\".s", {{"pen"}}},
                            {"select item from \"SCOTT\".\"S\"", {{"pen"}}},
                            {"select item from \"SCOTT\".\"ORDERS\"", {{"pen"}}},
                            {"select s.item from scott.s s where s.id = 1", {{"pen"}}},
                            {"insert into scott.s values (2, 'ink')", {}},
                            {"update scott.s set item = 'nib' where id = 2", {}},
                            {"select count(*) from scott.s where item = 'nib'", {{"1"}}},
                            {"delete from scott.s where id = 2", {}},
                            {"select item from scott.nosuch", {}, 942},
                            {"select item from \"scott\".s", {}, 942},
                        });
    // Another schema reaches the synonym by its owner once the target is granted.
    std::string through = "select item from scott.s";
    EXPECT_EQ(owner->one(through), "<none>");
    EXPECT_EQ(owner->error_code(), 942);
    run(*scott, "grant select on orders to " + owner_name);
    EXPECT_EQ(owner->one(through), "pen") << owner->error_text();
    EXPECT_EQ(owner->one("select item from \"SCOTT\".\"S\" a"), "pen") << owner->error_text();
    owner->exec("insert into scott.s values (3, 'cap')");
    EXPECT_EQ(owner->error_code(), 1031);
    // The dictionary lists it where the object browser looks.
    EXPECT_EQ(owner->query("select owner, synonym_name, table_owner, table_name from "
                           "all_synonyms where synonym_name = 'S'"),
              (Rows{{"SCOTT", "S", "SCOTT", "ORDERS"}}));
}

TEST_F(OciliteNameResolution, ViewsReadDual)
{
    check_cases(
        *scott,
        {
            {"create view one_x as select 1 x from dual", {}},
            {"create view today as select sysdate d, dummy from dual", {}},
            {"create view two as select 1 n from dual d union all select 2 from dual", {}},
            {"create view joined as select a.dummy a, b.dummy b from dual a, dual b", {}},
            {"select x from one_x", {{"1"}}},
            {"select count(*), max(dummy) from today where d is not null", {{"1", "X"}}},
            {"select n from two order by n", {{"1"}, {"2"}}},
            {"select a || b from joined", {{"XX"}}},
            {"select text from user_views where view_name = 'ONE_X'", {{"select 1 x from dual"}}},
        });
    // Another session reads the view as its owner wrote it.
    run(*scott, "grant select on one_x to " + owner_name);
    EXPECT_EQ(owner->one("select x from scott.one_x"), "1") << owner->error_text();
}

TEST_F(OciliteNameResolution, RecursiveWithWalksItsOwnRows)
{
    // A root whose children are keyed by wide and plain numbers and a NULL; child 3 has a child.
    run(*scott, "create table sib (id number, up number, k number)");
    for (const char* row : {"1, null, 0", "2, 1, 2", "3, 1, 1.00000000000000001", "4, 1, 1",
                            "5, 1, -12345678901234567890.5", "6, 1, null", "7, 3, 5"})
        run(*scott, std::string("insert into sib values (") + row + ")");
    check_cases(
        *scott,
        {
            {"with r (n) as (select 1 from dual union all select n + 1 from r where n < 5) "
             "select * from r",
             {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}},
            {"with r (n, f) as (select 1, 1 from dual union all select n + 1, f * (n + 1) "
             "from r where n < 5) select f from r where n = 5",
             {{"120"}}},
            // Depth first: each row's subtree before its next sibling; breadth first:
            // level by level; siblings by the BY columns.
            {"with t (id, up, name) as (select 1, null, 'root' from dual union all "
             "select 2, 1, 'b' from dual union all select 3, 1, 'a' from dual union all "
             "select 4, 2, 'd' from dual union all select 5, 3, 'c' from dual), "
             "w (id, name, lvl) as (select id, name, 1 from t where up is null union all "
             "select t.id, t.name, w.lvl + 1 from t, w where t.up = w.id) "
             "search depth first by name set ord select name, lvl, ord from w order by ord",
             {{"root", "1", "1"},
              {"a", "2", "2"},
              {"c", "3", "3"},
              {"b", "2", "4"},
              {"d", "3", "5"}}},
            {"with t (id, up, name) as (select 1, null, 'root' from dual union all "
             "select 2, 1, 'b' from dual union all select 3, 1, 'a' from dual union all "
             "select 4, 2, 'd' from dual union all select 5, 3, 'c' from dual), "
             "w (id, name) as (select id, name from t where up is null union all "
             "select t.id, t.name from t join w x on t.up = x.id) "
             "search breadth first by name desc set ord select * from w",
             {{"1", "root", "1"},
              {"2", "b", "2"},
              {"3", "a", "3"},
              {"4", "d", "4"},
              {"5", "c", "5"}}},
            // A row that repeats a value of its path is marked and not followed.
            {"with g (a, b) as (select 1, 2 from dual union all select 2, 3 from dual "
             "union all select 3, 1 from dual), "
             "p (node, hops) as (select 1, 0 from dual union all "
             "select g.b, p.hops + 1 from g, p where g.a = p.node and p.hops < 10) "
             "cycle node set looped to 'Y' default 'N' select node, hops, looped from p",
             {{"1", "0", "N"}, {"2", "1", "N"}, {"3", "2", "N"}, {"1", "3", "Y"}}},
            {"with g (a, b) as (select 1, 2 from dual union all select 2, 3 from dual "
             "union all select 3, 1 from dual), \"P\" (node) as (select 1 from dual union "
             "all select g.b from g, \"P\" where g.a = \"P\".node) search depth first by node "
             "set o cycle node set c to 1 default 0 select * from \"P\"",
             {{"1", "1", "0"}, {"2", "2", "0"}, {"3", "3", "0"}, {"1", "4", "1"}}},
            // Siblings keyed by numbers wider than a double order by value, not by storage.
            {"with w (id, k) as (select id, k from sib where up is null union all select s.id, s.k "
             "from sib s, w where s.up = w.id) search depth first by k set o select id from w "
             "order by o",
             {{"1"}, {"5"}, {"4"}, {"3"}, {"7"}, {"2"}, {"6"}}},
            {"with w (id, k) as (select id, k from sib where up is null union all select s.id, s.k "
             "from sib s, w where s.up = w.id) search depth first by k desc set o select id from w "
             "order by o",
             {{"1"}, {"6"}, {"2"}, {"3"}, {"7"}, {"4"}, {"5"}}},
            {"with w (id, k) as (select id, k from sib where up is null union all select s.id, s.k "
             "from sib s, w where s.up = w.id) search breadth first by k desc nulls last set o "
             "select id from w order by o",
             {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}}},
            {"with w (id, k) as (select id, k from sib where up is null union all select s.id, s.k "
             "from sib s, w where s.up = w.id) search breadth first by k nulls first set o select "
             "id from w order by o",
             {{"1"}, {"6"}, {"5"}, {"4"}, {"3"}, {"2"}, {"7"}}},
            {"with r (n) as (select 1 from dual union all select n + 1 from r where n < 3) "
             "search depth first by nosuch set o select * from r",
             {},
             904},
            {"with r (n) as (select 1 from dual union all select n + 1 from r where n < 3) "
             "search sideways first by n set o select * from r",
             {},
             3001},
            // A subquery whose table has its name for an alias is no walk.
            {"with d as (select d.dummy, 'y' d from dual d) select * from d", {{"X", "y"}}},
            // Oracle wants the column list on a recursive subquery.
            {"with r as (select 1 n from dual union all select n + 1 from r where n < 3) "
             "select * from r",
             {},
             32039},
        });
}

TEST_F(OciliteNameResolution, IdentityColumnDrawsFromItsOwnersSequence)
{
    run(*scott, "create table tickets (id number generated always as identity, who varchar2(30))");
    run(*scott, "insert into tickets (who) values ('scott')");
    run(*scott, "commit");
    run(*scott, "grant select, insert on tickets to " + owner_name);
    run(*owner, "insert into scott.tickets (who) values ('other')");
    run(*owner, "commit");
    run(*scott, "insert into tickets (who) values ('scott again')");
    run(*scott, "commit");
    EXPECT_EQ(scott->query("select id, who from tickets order by id"),
              (Rows{{"1", "scott"}, {"2", "other"}, {"3", "scott again"}}));
}

TEST_F(OciliteNameResolution, GrantIsSeenInsideTheGranteesOpenTransaction)
{
    run(*scott, "create table notes (n number)");
    run(*scott, "insert into notes values (7)");
    run(*scott, "commit");
    run(*owner, "create table mine (n number)");
    run(*owner, "insert into mine values (1)");
    std::string read = "select n from scott.notes";
    EXPECT_EQ(owner->one(read), "<none>");
    EXPECT_EQ(owner->error_code(), 942);
    run(*scott, "grant select on notes to " + owner_name);
    EXPECT_EQ(owner->one(read), "7") << owner->error_text();
    run(*scott, "revoke select on notes from " + owner_name);
    EXPECT_EQ(owner->one(read), "<none>");
    EXPECT_EQ(owner->error_code(), 942);
    // The transaction itself was left alone.
    run(*owner, "rollback");
    EXPECT_EQ(owner->one("select count(*) from mine"), "0");
}

} // namespace
