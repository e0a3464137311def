// Name resolution as the server does it, seen from two schemas: owner-qualified synonyms, views
// over DUAL, recursive WITH, an identity column's sequence, grants that take effect inside an
// open transaction, names that begin as the engine's own do, and views whose query lost what it
// reads.
#include <gtest/gtest.h>

#include <string>

#include "described_columns.h"
#include "statement_cases.h"
#include "two_schema_fixture.h"

namespace {

using OciliteNameResolution = TwoSchemaFixture;

// Like its neighbours, this test plays two sessions against each other: scott owns the objects,
// and owner is the other schema that needs grants to reach them. Here a synonym is reached through
// its owner's name, first by scott in every quoting style and in DML, then by owner before and
// after a grant on the table behind it.
TEST_F(OciliteNameResolution, OwnerQualifiedSynonymsNameTheirTarget)
{
    run(*scott, "create table orders (id number primary key, item varchar2(10))");
    run(*scott, "insert into orders values (1, 'pen')");
    run(*scott, "commit");
    run(*scott, "create synonym scott.s for scott.orders");
    // The cases run in order in one session and build on each other: row 2 goes in as 'ink',
    // becomes 'nib', is counted once and is deleted, so only 'pen' is left for the checks below.
    // The third value of a case is the expected error. Quoted "scott" fails because quoting keeps
    // lower case, and the schema is SCOTT.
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
    // Without a right on the target the synonym is reported as missing, not as forbidden.
    EXPECT_EQ(owner->one(through), "<none>");
    EXPECT_EQ(owner->error_code(), 942);
    // The grant names the table; the synonym needs none of its own.
    run(*scott, "grant select on orders to " + owner_name);
    EXPECT_EQ(owner->one(through), "pen") << owner->error_text();
    EXPECT_EQ(owner->one("select item from \"SCOTT\".\"S\" a"), "pen") << owner->error_text();
    // Once owner may read the table, a refused insert is a matter of privilege, so the error
    // changes from 942 to 1031.
    owner->exec("insert into scott.s values (3, 'cap')");
    EXPECT_EQ(owner->error_code(), 1031);
    // The dictionary lists it where the object browser looks.
    EXPECT_EQ(owner->query("select owner, synonym_name, table_owner, table_name from "
                           "all_synonyms where synonym_name = 'S'"),
              (Rows{{"SCOTT", "S", "SCOTT", "ORDERS"}}));
}

// Views over DUAL are tried alone, in a union and joined with itself, and must still return its
// single row with the value X.
TEST_F(OciliteNameResolution, ViewsReadDual)
{
    // The views are created by the first four cases and read by the rest. Each side of the joined
    // view gives one X, hence XX, and user_views must return the query text just as it was typed.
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
    // The grant covers only the view, and the name is qualified because owner has no such view
    // itself.
    EXPECT_EQ(owner->one("select x from scott.one_x"), "1") << owner->error_text();
}

// Covers what a recursive subquery returns, the order SEARCH gives its rows, where CYCLE stops,
// and which malformed forms are refused.
TEST_F(OciliteNameResolution, RecursiveWithWalksItsOwnRows)
{
    // A root whose children are keyed by wide and plain numbers and a NULL; child 3 has a child.
    run(*scott, "create table sib (id number, up number, k number)");
    // Each row is id, up, k. Rows 2 to 6 are children of 1, and 7 is the child of 3. The keys of 3
    // and 4 differ only in the 17th decimal and would be equal as doubles, so a comparison by
    // double could not tell them apart.
    for (const char* row : {"1, null, 0", "2, 1, 2", "3, 1, 1.00000000000000001", "4, 1, 1",
                            "5, 1, -12345678901234567890.5", "6, 1, null", "7, 3, 5"})
        run(*scott, std::string("insert into sib values (") + row + ")");
    // Depth first by k walks 1, 5, 4, 3, 7, 2, 6: the negative key leads, 1 comes before
    // 1.00000000000000001, row 7 follows its parent 3 at once, and the null key ends the list.
    // Descending puts the null first unless NULLS LAST is given. Breadth first leaves 7 to the
    // end, as it is the only row on the third level. In the cycle cases the path 1, 2, 3 returns
    // to 1; that repeated row is output with its mark, but nothing is joined to it.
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

// An insert by another schema must take its identity value from the table owner's sequence,
// although only the table was granted.
TEST_F(OciliteNameResolution, IdentityColumnDrawsFromItsOwnersSequence)
{
    run(*scott, "create table tickets (id number generated always as identity, who varchar2(30))");
    run(*scott, "insert into tickets (who) values ('scott')");
    // Committed so that the row is in place for the other session, which writes to the same table
    // next.
    run(*scott, "commit");
    run(*scott, "grant select, insert on tickets to " + owner_name);
    // The column list leaves out id, which is generated always, so the value has to come from the
    // sequence: 2, after scott's 1.
    run(*owner, "insert into scott.tickets (who) values ('other')");
    run(*owner, "commit");
    // Getting 3 here shows that both sessions draw from one sequence instead of each counting
    // alone.
    run(*scott, "insert into tickets (who) values ('scott again')");
    run(*scott, "commit");
    EXPECT_EQ(scott->query("select id, who from tickets order by id"),
              (Rows{{"1", "scott"}, {"2", "other"}, {"3", "scott again"}}));
}

// A change of rights made by one session must show in the next statement of another, even while
// that one has a transaction open, and must not end that transaction.
TEST_F(OciliteNameResolution, GrantIsSeenInsideTheGranteesOpenTransaction)
{
    run(*scott, "create table notes (n number)");
    run(*scott, "insert into notes values (7)");
    run(*scott, "commit");
    run(*owner, "create table mine (n number)");
    // Left uncommitted on purpose: this row opens the transaction that has to survive everything
    // up to the rollback. A DDL statement or commit by owner in between would spoil the test.
    run(*owner, "insert into mine values (1)");
    std::string read = "select n from scott.notes";
    // Failing first matters, since the same text is run again after the grant and must not be
    // answered from what was learned here.
    EXPECT_EQ(owner->one(read), "<none>");
    EXPECT_EQ(owner->error_code(), 942);
    run(*scott, "grant select on notes to " + owner_name);
    EXPECT_EQ(owner->one(read), "7") << owner->error_text();
    // The opposite direction: the right is withdrawn while the same transaction is still open, and
    // the table is unknown again.
    run(*scott, "revoke select on notes from " + owner_name);
    EXPECT_EQ(owner->one(read), "<none>");
    EXPECT_EQ(owner->error_code(), 942);
    // The transaction itself was left alone.
    run(*owner, "rollback");
    // The count is 0 only if the insert was still uncommitted at the rollback. Had the grant or
    // the failed reads committed it, this would be 1.
    EXPECT_EQ(owner->one("select count(*) from mine"), "0");
}

// The engine keeps names beginning with SQLITE_ for its catalog; Oracle gives them to users'
// objects as any other name, and so does ocilite, for every kind of object and every statement
// that names one afterwards.
TEST_F(OciliteNameResolution, NamesBeginningAsTheEnginesAreUsersNames)
{
    // One long script whose order matters. The trigger fills v with 'trg', the update makes it 'u'
    // and the merge 'm'. With sqlite_fk2 on id, a child row with id 5 is refused until the key is
    // disabled, and is deleted before the key is enabled again. INSERT ALL brings the children to
    // two; the later merge would set their id to 2, which has no parent, so it fails and both keep
    // id 1. The final count of 5 is SQLITE_T, SQLITE_PK, SQLITE_S, SQLITE_P and sqlite_low.
    check_cases(
        *scott,
        {
            {"create table sqlite_t (sqlite_c number constraint sqlite_pk primary key, "
             "v varchar2(10))",
             {}},
            {"create table \"sqlite_t\" (n number)", {}, 955},
            {"create table \"sqlite_low\" (\"sqlite_col\" number)", {}},
            {"create table \"_sqlite_low\" (m number)", {}},
            {"create table sqlite_kid (id number, p number constraint sqlite_fk references "
             "sqlite_t (sqlite_c))",
             {}},
            {"create sequence sqlite_s", {}},
            {"create index sqlite_i on sqlite_t (v)", {}},
            {"create view sqlite_v as select sqlite_t.sqlite_c, v from sqlite_t", {}},
            {"create synonym sqlite_syn for sqlite_t", {}},
            {"create trigger sqlite_trg before insert on sqlite_t for each row begin "
             ":new.v := nvl(:new.v, 'trg'); end;",
             {}},
            {"create procedure sqlite_p as begin insert into \"sqlite_low\" values (9); end;", {}},
            {"insert into sqlite_t (sqlite_c) values (sqlite_s.nextval)", {}},
            {"insert into sqlite_kid values (1, 1)", {}},
            {"insert into \"_sqlite_low\" values (8)", {}},
            {"begin sqlite_p; end;", {}},
            {"update sqlite_t set v = 'u' where sqlite_t.sqlite_c = 1", {}},
            {"select t.sqlite_c, sqlite_t.v from sqlite_t, sqlite_t t where t.sqlite_c = "
             "sqlite_t.sqlite_c",
             {{"1", "u"}}},
            {"select * from scott.sqlite_v", {{"1", "u"}}},
            {"select v from sqlite_syn", {{"u"}}},
            {"select \"sqlite_col\" from \"sqlite_low\"", {{"9"}}},
            {"select m from \"_sqlite_low\"", {{"8"}}},
            {"select count(*) from sqlite_kid k join sqlite_t on k.p = sqlite_t.sqlite_c", {{"1"}}},
            {"alter table sqlite_t add (w number)", {}},
            {"alter table sqlite_t add constraint sqlite_ck check (w > 0)", {}},
            {"alter table sqlite_kid add constraint sqlite_fk2 foreign key (id) references "
             "sqlite_t (sqlite_c)",
             {}},
            {"insert into sqlite_kid values (5, 1)", {}, 2291},
            {"alter table sqlite_kid disable constraint sqlite_fk2", {}},
            {"insert into sqlite_kid values (5, 1)", {}},
            {"delete from sqlite_kid where id = 5", {}},
            {"alter table sqlite_kid enable constraint sqlite_fk2", {}},
            {"alter table sqlite_t modify (v varchar2(20))", {}},
            {"alter table sqlite_t rename column w to sqlite_w", {}},
            {"alter index sqlite_i rename to sqlite_i2", {}},
            {"comment on table sqlite_t is 'kept'", {}},
            {"rename sqlite_kid to sqlite_kid2", {}},
            {"with sqlite_q as (select v from sqlite_t) select v from sqlite_q", {{"u"}}},
            {"merge into sqlite_t t using (select 1 k from dual) s on (t.sqlite_c = s.k) "
             "when matched then update set v = 'm'",
             {}},
            {"insert all into sqlite_kid2 values (1, 1) select 1 from dual", {}},
            {"select count(*), max(v) from sqlite_kid2, sqlite_t", {{"2", "m"}}},
            {"merge into sqlite_kid2 using sqlite_t on (sqlite_kid2.p = sqlite_t.sqlite_c) "
             "when matched then update set id = sqlite_t.sqlite_c + 1",
             {},
             2291},
            {"select count(*) from (sqlite_kid2) where sqlite_kid2.id = 1", {{"2"}}},
            {"delete from sqlite_kid2 where sqlite_kid2.id = 1", {}},
            {"truncate table sqlite_kid2", {}},
            {"select object_name, object_type from user_objects where upper(object_name) like "
             "'%SQLITE%' order by 1, 2",
             {{"SQLITE_I2", "INDEX"},
              {"SQLITE_KID2", "TABLE"},
              {"SQLITE_P", "PROCEDURE"},
              {"SQLITE_PK", "INDEX"},
              {"SQLITE_S", "SEQUENCE"},
              {"SQLITE_SYN", "SYNONYM"},
              {"SQLITE_T", "TABLE"},
              {"SQLITE_TRG", "TRIGGER"},
              {"SQLITE_V", "VIEW"},
              {"_sqlite_low", "TABLE"},
              {"sqlite_low", "TABLE"}}},
            {"select table_name, column_name from user_tab_columns where table_name in "
             "('SQLITE_T', 'sqlite_low') order by 1, column_id",
             {{"SQLITE_T", "SQLITE_C"},
              {"SQLITE_T", "V"},
              {"SQLITE_T", "SQLITE_W"},
              {"sqlite_low", "sqlite_col"}}},
            {"select constraint_name, table_name, r_constraint_name from user_constraints "
             "where constraint_type = 'R' order by 1",
             {{"SQLITE_FK", "SQLITE_KID2", "SQLITE_PK"},
              {"SQLITE_FK2", "SQLITE_KID2", "SQLITE_PK"}}},
            {"select trigger_name, table_name from user_triggers", {{"SQLITE_TRG", "SQLITE_T"}}},
            {"select comments from user_tab_comments where table_name = 'SQLITE_T'", {{"kept"}}},
            {"drop table sqlite_t", {}, 2449},
            {"drop table sqlite_kid2", {}},
            {"drop view sqlite_v", {}},
            {"drop index sqlite_i2", {}},
            {"drop synonym sqlite_syn", {}},
            {"drop trigger sqlite_trg", {}},
            {"drop table \"_sqlite_low\"", {}},
            {"select count(*) from user_objects where upper(object_name) like '%SQLITE%'", {{"5"}}},
        });
    // The engine's messages name the key by its own name.
    scott->exec("insert into sqlite_t (sqlite_c) values (1)");
    // The row with key 1 is still there from the script above, so this insert breaks the primary
    // key.
    EXPECT_EQ(scott->error_code(), 1);
    EXPECT_NE(scott->error_text().find("(SCOTT.SQLITE_PK)"), std::string::npos)
        << scott->error_text();
    // The message must not show the key's name with an underscore put before it.
    EXPECT_EQ(scott->error_text().find("_SQLITE"), std::string::npos) << scott->error_text();
    // Another schema reads it by its owner once granted, and sees it in the dictionary.
    run(*scott, "grant select on sqlite_t to " + owner_name);
    // The column is qualified by schema and table at once, and 'm' is the value the merge left.
    EXPECT_EQ(owner->one("select scott.sqlite_t.v from scott.sqlite_t"), "m")
        << owner->error_text();
    EXPECT_EQ(owner->one("select object_type from all_objects where owner = 'SCOTT' and "
                         "object_name = 'SQLITE_T'"),
              "TABLE");
    // A client describing the query must see the quoted column name as the user wrote it, in lower
    // case.
    EXPECT_EQ(describe(*scott_login, "select * from \"sqlite_low\"")[0].name, "sqlite_col");
}

// The engine's own catalog stays out of reach by every name the statements could reach it by,
// whatever the objects of users' names beginning as its own.
TEST_F(OciliteNameResolution, TheEnginesCatalogStaysUnknown)
{
    // A user's table with the engine's prefix is legal, and its presence must not open a way to
    // the catalog.
    run(*scott, "create table sqlite_stuff (n number)");
    // Reading or dropping a catalog table gives 942, the same as a name that does not exist,
    // whether it is plain, quoted, qualified or in parentheses. Taking such a name for a new or
    // renamed object gives 3001 instead. The last case shows that the refused rename left
    // sqlite_stuff under its own name.
    check_cases(*scott, {
                            {"select count(*) from sqlite_master", {}, 942},
                            {"select count(*) from \"sqlite_schema\"", {}, 942},
                            {"select count(*) from scott.\"sqlite_sequence\"", {}, 942},
                            {"select count(*) from (sqlite_temp_master)", {}, 942},
                            {"select count(*) from \"_sqlite_stuff\"", {}, 942},
                            {"drop table sqlite_master", {}, 942},
                            {"create table \"sqlite_master\" (n number)", {}, 3001},
                            {"create sequence sqlite_stat1", {}, 3001},
                            {"alter table sqlite_stuff rename to sqlite_schema", {}, 3001},
                            {"select count(*) from sqlite_stuff", {{"0"}}},
                        });
}

// A view whose query lost what it reads (a table dropped, a grant revoked) has errors until it
// is back, as the server reports them, and its status in the dictionary follows.
TEST_F(OciliteNameResolution, ViewsThatLostWhatTheyReadHaveErrors)
{
    // Two chains hang on this table: bbv reads bv, which reads base, all in owner's schema, while
    // scott's across reads base directly through a grant. The row 1 inserted here later shows
    // whether a view reads the old table or the new one.
    run(*owner, "create table base (n number)");
    run(*owner, "insert into base values (1)");
    run(*owner, "commit");
    run(*owner, "create view bv as select n from base");
    run(*owner, "create view bbv as select n from bv");
    run(*owner, "grant select on base to scott");
    // Lets scott reach bv itself, so that its later error is about the broken view and not about a
    // missing right.
    run(*owner, "grant select on bv to scott");
    run(*scott, "create view across as select n from " + owner_name + ".base");
    // Sorted by name, so BBV comes before BV in the results below.
    const std::string status =
        "select object_name, status from user_objects where object_type = 'VIEW' and "
        "object_name in ('BV', 'BBV') order by 1";
    const std::string bv = "view \"" + owner_name + ".BV\" has errors";
    // One statement, the session that runs it and the error it must leave.
    struct Step {
        SqlSession* session;
        std::string sql;
        int code;            // 0: runs
        // Empty for a statement that succeeds, and an empty string is found in any text, so the
        // loop needs no special case.
        std::string message; // the error's text holds it
    };
    const std::string across = "select status from user_objects where object_name = 'ACROSS'";
    run(*owner, "revoke select on base from scott");
    // Losing the right is enough to invalidate the view, though the table is still there.
    EXPECT_EQ(scott->one(across), "INVALID");
    // The order is part of the test. The first two steps run while base exists and only across is
    // broken; then the drop breaks bv, and bbv through it. Each error names the view the statement
    // asked for, so selecting from bbv reports BBV and not the bv beneath it. The last step keeps
    // the line between a view with errors, 4063, and a name that does not exist, 942.
    const Step kLost[] = {
        {scott.get(), "select n from across", 4063, "view \"SCOTT.ACROSS\" has errors"},
        {scott.get(), "select count(*) from dual, across a", 4063, "SCOTT.ACROSS"},
        {owner.get(), "drop table base", 0, ""},
        {owner.get(), "select * from bv", 4063, bv},
        {owner.get(), "select * from bbv", 4063, "BBV\" has errors"},
        {owner.get(), "select n from " + owner_name + ".bv where n > 0", 4063, bv},
        {scott.get(), "select * from " + owner_name + ".bv", 4063, bv},
        {owner.get(), "select * from nosuch", 942, "table or view does not exist"},
    };
    // Both checks read what exec left in the session, so they must come before that session runs
    // anything else.
    for (const Step& step : kLost) {
        step.session->exec(step.sql);
        EXPECT_EQ(step.session->error_code(), step.code) << step.sql;
        EXPECT_NE(step.session->error_text().find(step.message), std::string::npos)
            << step.sql << "\n"
            << step.session->error_text();
    }
    // bbv never names base, yet it is invalid too: the status follows the whole chain.
    EXPECT_EQ(owner->query(status), (Rows{{"BBV", "INVALID"}, {"BV", "INVALID"}}));
    run(*owner, "create table base (n number)");
    // Creating the table again repairs both views without touching them.
    EXPECT_EQ(owner->query(status), (Rows{{"BBV", "VALID"}, {"BV", "VALID"}}));
    // Zero rows, not one: the view reads the new, empty table.
    EXPECT_EQ(owner->one("select count(*) from bbv"), "0") << owner->error_text();
    // The new table has the old name but not the old grants, which went with the dropped one, so
    // across stays invalid until owner grants again.
    EXPECT_EQ(scott->one(across), "INVALID");
    run(*owner, "grant select on base to scott");
    EXPECT_EQ(scott->one(across), "VALID");
    // The status alone could be right while the query still fails, so the view is also read.
    EXPECT_EQ(scott->one("select count(*) from across"), "0") << scott->error_text();
}

} // namespace
