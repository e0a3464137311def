// What a second and a third user may do with a first user's schema and with the names all users
// share: grants passed on and taken back down the chain, roles and public synonyms, the session's
// schema, and the errors that tell no one of a table they may not see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "two_schema_fixture.h"

namespace {

struct RightsStep {
    char who; // A: the schema's owner, B: SCOTT, C: CAROL
    std::string sql;
    int code;             // expected error, 0 for success
    std::string answer{}; // a query's first value when it succeeds
};

class SchemaRights : public TwoSchemaFixture {
protected:
    void SetUp() override
    {
        TwoSchemaFixture::SetUp();
        using CreateAccount =
            int (*)(const char*, const char*, const char*, unsigned, char*, size_t);
        auto create = reinterpret_cast<CreateAccount>(db.symbol("ocilite_admin_create_account"));
        ASSERT_NE(create, nullptr);
        char msg[256] = "";
        ASSERT_EQ(create(OciliteDb::tns(), "CAROL", "carol", 0, msg, sizeof msg), 0) << msg;
        carol_login = db.login("CAROL", "carol");
        ASSERT_EQ(carol_login->rc, OCI_SUCCESS);
        carol = std::make_unique<SqlSession>(*carol_login);
        run(*owner, "create table ledger (n number)");
        run(*owner, "insert into ledger values (7)");
        run(*owner, "commit");
    }
    void run_steps(const std::vector<RightsStep>& steps)
    {
        for (const RightsStep& s : steps) {
            SqlSession& session = s.who == 'A' ? *owner : s.who == 'B' ? *scott : *carol;
            std::string got = s.answer.empty() ? std::string() : session.one(s.sql);
            if (s.answer.empty())
                session.exec(s.sql);
            EXPECT_EQ(session.error_code(), s.code) << s.who << ": " << s.sql << "\n"
                                                    << session.error_text();
            if (!s.answer.empty()) {
                EXPECT_EQ(got, s.answer) << s.who << ": " << s.sql;
            }
        }
    }
    std::unique_ptr<OciliteDb::Login> carol_login;
    std::unique_ptr<SqlSession> carol;
};

TEST_F(SchemaRights, SecondAndThirdUsersGetWhatTheyWereGrantedAndNoMore)
{
    const std::string t = owner_name + ".ledger";
    const std::vector<RightsStep> kSteps = {
        // Grants passed on with the option go when the option goes.
        {'A', "grant select on ledger to scott with grant option", 0},
        {'B', "grant select on " + t + " to carol", 0},
        {'C', "select n from " + t, 0, "7"},
        {'A', "revoke select on ledger from scott", 0},
        {'B', "select n from " + t, 942},
        {'C', "select n from " + t, 942},
        // A revoke names a grant the revoker made.
        {'A', "grant select on ledger to scott", 0},
        {'B', "revoke select on " + t + " from carol", 1927},
        {'A', "revoke select on ledger from carol", 1927},
        {'A', "revoke select on ledger from " + owner_name, 1749},
        {'A', "revoke select on ledger from scott", 0},
        // A grantee's revoke takes back only the grant it made, not the owner's of the same
        // privilege to the same user.
        {'A', "grant select on ledger to scott with grant option", 0},
        {'A', "grant select on ledger to carol", 0},
        {'B', "grant select on " + t + " to carol", 0},
        {'B', "revoke select on " + t + " from carol", 0},
        {'C', "select n from " + t, 0, "7"},
        {'A', "revoke select on ledger from carol", 0},
        {'C', "select n from " + t, 942},
        {'A', "revoke select on ledger from scott", 0},
        // Names every user shares need their own rights.
        {'B', "create role spies", 1031},
        {'B', "create public synonym ledger for " + t, 1031},
        {'B', "create or replace public synonym plan_table for scott.plan_table", 1031},
        {'B', "drop public synonym plan_table", 1031},
        {'A', "create role clerks", 0},
        {'A', "create public synonym ledger for ledger", 0},
        {'C', "select count(*) from ledger", 942},
        {'A', "drop public synonym ledger", 0},
        // A view granted is read with its owner's rights over the owner's tables; the tables
        // themselves stay closed, also to a count.
        {'A', "create view ledger_v as select n from ledger", 0},
        {'A', "grant select on ledger_v to scott", 0},
        {'B', "select sum(n) from " + owner_name + ".ledger_v", 0, "7"},
        {'B', "select count(*) from " + owner_name + ".ledger_v, " + owner_name + ".ledger", 942},
        {'B',
         "select count(*) from " + owner_name + ".ledger_v where exists (select 1 from ledger)",
         942},
        {'C', "select count(*) from " + owner_name + ".ledger_v", 942},
        // A query of the statement's own named as the view opens them no more, nor can one be
        // named as the engine names the query of a view across schemas (no name holds a quote).
        {'B',
         "with ledger_v as (select n from " + t +
             ") select n from ledger_v where n in (select n from " + owner_name + ".ledger_v)",
         942},
        {'B',
         "create table stolen as with \"q\"\"x\" as (select n from " + t +
             ") select n from \"q\"\"x\"",
         933},
        // Also when it reads another view of its owner, which the reader may not read itself.
        {'A', "create view ledger_w as select n from ledger_v where n > 0", 0},
        {'A', "grant select on ledger_w to carol", 0},
        {'C', "select sum(n) from " + owner_name + ".ledger_w", 0, "7"},
        {'C', "select count(*) from " + owner_name + ".ledger_w", 0, "1"},
        {'C', "select count(*) from " + owner_name + ".ledger_w, ledger_v", 942},
        {'C', "select count(*) from " + owner_name + ".ledger_w, " + owner_name + ".ledger_v", 942},
        // Another's table the session has no right on is not there for it; with a right, the
        // statement it may not run is refused as such.
        {'B', "comment on table " + t + " is 'mine'", 942},
        {'B', "alter table " + t + " add (m number)", 942},
        {'B', "comment on table " + owner_name + ".ledger_v is 'mine'", 1031},
        // Accounts: one's own password, and nothing of others' without the right.
        {'B', "create user mallory identified by x", 1031},
        {'B', "drop user carol", 1031},
        {'B', "alter user carol identified by x", 1031},
        {'B', "alter user scott identified by NewTiger", 0},
        {'B', "alter user scott identified by Tiger2 replace wrong", 28008},
        // The session's schema: the own one, or refused.
        {'B', "alter session set current_schema = scott", 0},
        {'B', "alter session set current_schema = alice_nobody", 1435},
        {'B', "alter session set current_schema = \"../../etc\"", 1435},
        {'B', "alter session set current_schema = " + owner_name, 3001},
        {'B', "create table ledger (n number)", 0},
        {'B', "select count(*) from ledger", 0, "0"},
    };
    run_steps(kSteps);
    EXPECT_EQ(owner->one("select count(*) from all_tab_privs where table_name = 'LEDGER'"), "0");
    // The new password is the one that logs in, as written.
    EXPECT_NE(db.login("SCOTT", "tiger")->rc, OCI_SUCCESS);
    EXPECT_NE(db.login("SCOTT", "NEWTIGER")->rc, OCI_SUCCESS);
    EXPECT_EQ(db.login("SCOTT", "NewTiger")->rc, OCI_SUCCESS);
}

} // namespace

namespace {

// A grantee's insert checks the table's foreign key against the parent without the grantee's
// right to read it; the parent's rows stay closed to it.
TEST_F(SchemaRights, GranteesInsertsCheckForeignKeysWithoutReadingTheParent)
{
    const std::string o = owner_name + ".";
    run_steps({
        {'A', "create table kp (id number primary key)", 0},
        {'A', "insert into kp values (1)", 0},
        {'A', "create table kc (id number, p number references kp)", 0},
        {'A', "commit", 0},
        {'A', "grant insert on kc to scott", 0},
        {'B', "insert into " + o + "kc values (1, 1)", 0},
        {'B', "insert into " + o + "kc values (2, 9)", 2291},
        {'B', "begin insert into " + o + "kc values (3, 1); end;", 0},
        {'B', "begin insert into " + o + "kc values (4, 7); end;", 2291},
        {'B', "select count(*) from " + o + "kp", 942},
        {'B', "insert into " + o + "kc select id, id from " + o + "kp", 942},
        {'B', "rollback", 0},
    });
}

// Every road a grantee's DML takes checks the foreign keys of another schema's tables in both
// directions with no right on the other end: the parent is read without SELECT, and the children a
// parent's DELETE cascades to, sets NULL or is stopped by need no grant of their own.
TEST_F(SchemaRights, GranteesDmlKeepsForeignKeysWithoutRightsOnTheOtherEnd)
{
    const std::string o = owner_name + ".";
    for (const char* sql : {
             "create table kp (id number primary key)",
             "insert into kp select level from dual connect by level <= 3",
             "create table kc (id number primary key, p number references kp)",
             "insert into kc values (1, 1)",
             "create table kq (id number primary key)",
             "insert into kq select level from dual connect by level <= 3",
             "create table kx (p number references kq)",
             "create table kcas (p number references kq on delete cascade)",
             "create table knul (p number references kq on delete set null)",
             "insert into kx values (1)",
             "insert into kcas values (2)",
             "insert into knul values (3)",
             "commit",
             "grant select, insert, update, delete on kc to scott",
             "grant select, update, delete on kq to scott",
         })
        run(*owner, sql);
    const struct {
        std::string sql;
        int code;
    } kCases[] = {
        {"insert into " + o + "kc values (5, 2)", 0},
        {"insert into " + o + "kc values (5, 9)", 2291},
        {"update " + o + "kc set p = 2 where id = 1", 0},
        {"update " + o + "kc set p = 9 where id = 1", 2291},
        {"merge into " + o +
             "kc k using (select 1 i, 9 q from dual) s on (k.id = s.i) "
             "when matched then update set k.p = s.q",
         2291},
        {"merge into " + o +
             "kc k using (select 6 i, 3 q from dual) s on (k.id = s.i) "
             "when not matched then insert values (s.i, s.q)",
         0},
        {"delete from " + o + "kc where id = 1", 0},
        {"delete from " + o + "kq where id = 1", 2292},
        {"update " + o + "kq set id = 7 where id = 1", 2292},
        {"update " + o + "kq set id = 7 where id = 2", 2292},
        {"delete from " + o + "kq where id = 2", 0},
        {"delete from " + o + "kq where id = 3", 0},
        {"delete from " + o + "kq where id > 1", 0},
    };
    for (const auto& road : {std::pair<std::string, std::string>{"", ""},
                             {"begin ", "; end;"},
                             {"begin execute immediate '", "'; end;"}}) {
        for (const auto& c : kCases) {
            const std::string sql = road.first + c.sql + road.second;
            scott->exec(sql);
            EXPECT_EQ(scott->error_code(), c.code) << sql << "\n" << scott->error_text();
            run(*scott, "rollback");
        }
    }
    // What a grantee's DELETE of parents did to children it has no right on, once committed.
    run(*scott, "delete from " + o + "kq where id > 1");
    run(*scott, "commit");
    EXPECT_EQ(owner->one("select count(*) from kcas"), "0");
    EXPECT_EQ(owner->one("select count(*) || ',' || count(p) from knul"), "1,0");
    // The other ends stay closed to the grantee.
    run_steps({{'B', "select count(*) from " + o + "kcas", 942},
               {'B', "select count(*) from " + o + "kp", 942}});
}

// Inside a view across schemas the engine reads only what the view's owner may read itself: a
// view of a third schema that the owner may read opens what it reads to that view alone, not to
// the owner's query. The alias here is one that the query's names are read past, so the engine's
// own reads are all that stand between the reader and the table.
TEST_F(SchemaRights, AViewAcrossSchemasReadsNothingItsOwnerMayNot)
{
    const std::string o = owner_name;
    run_steps({
        {'A', "create table secret (s number)", 0},
        {'A', "insert into secret values (42)", 0},
        {'A', "commit", 0},
        {'A', "create view lv as select count(*) c from secret", 0},
        {'A', "grant select on lv to scott with grant option", 0},
        {'A', "grant select on secret to scott with grant option", 0},
        {'B', "create view sv (s) as select x.s from " + o + ".lv start, " + o + ".secret x", 0},
        {'B', "grant select on sv to carol", 0},
        {'A', "revoke select on secret from scott", 0},
        {'B', "select count(*) from " + o + ".lv", 0, "1"},
        {'B', "select max(s) from sv", 942},
        {'C', "select max(s) from scott.sv", 942},
    });
}

} // namespace

namespace {

// Synonyms and views resolve as the server resolves them: chains followed to their end, a chain
// that comes back on itself or goes on without end refused at use, and a view that would read
// itself refused when it is made.
TEST_F(SchemaRights, SynonymAndViewChainsEndOrAreRefused)
{
    const std::string o = owner_name;
    std::vector<RightsStep> steps = {
        {'A', "create synonym s1 for s2", 0},
        {'A', "create synonym s2 for s1", 0},
        {'A', "select * from s1", 1775},
        {'A', "select count(*) from " + o + ".s2", 1775},
        {'A', "create synonym s3 for s3", 0},
        {'A', "select count(*) from s3", 1775},
        {'A', "delete from s3", 1775},
        // Private to public to private, as each user meets it.
        {'B', "create synonym pv for pub1", 0},
        {'A', "create public synonym pub1 for scott.pv", 0},
        {'B', "select * from pv", 1775},
        {'B', "insert into pv values (1)", 1775},
        {'C', "select * from pub1", 1775},
        {'B', "begin execute immediate 'select count(*) from scott.pv'; end;", 1775},
        {'A', "drop public synonym pub1", 0},
        // Chains that end, each user's link counting for the next.
        {'A', "create synonym c1 for ledger", 0},
        {'A', "create synonym c2 for c1", 0},
        {'A', "create synonym c3 for c2", 0},
        {'A', "select n from c3", 0, "7"},
        {'A', "grant select on ledger to scott", 0},
        {'A', "create public synonym pub_c for c3", 0},
        {'B', "create synonym b1 for pub_c", 0},
        {'B', "select n from b1", 0, "7"},
        {'B', "select n from " + o + ".c3", 0, "7"},
        {'C', "select n from pub_c", 942},
        // Writes through a chain reach its table, with the rights on the table.
        {'A', "insert into c3 values (8)", 0},
        {'A', "update c2 set n = 9 where n = 8", 0},
        {'A', "select count(*) from " + o + ".c3 where n = 9", 0, "1"},
        {'A', "delete from c3 where n = 9", 0},
        {'A', "commit", 0},
        {'B', "insert into b1 values (1)", 1031},
        {'C', "delete from pub_c", 942},
        {'A', "drop public synonym pub_c", 0},
        // Views: over synonyms, and never round to themselves, directly, through other views,
        // subqueries or synonyms.
        {'A', "create view v1 as select n from c3", 0},
        {'A', "select n from v1", 0, "7"},
        {'A', "create view v2 as select n from v1", 0},
        {'A', "create synonym sv for v2", 0},
        {'A', "create or replace view v1 as select n from v2", 1731},
        {'A', "create or replace view v1 as select * from v1", 1731},
        {'A', "create or replace view v1 as select n from sv", 1731},
        {'A', "create or replace view v1 as select n from " + o + ".sv", 1731},
        {'A', "create or replace view v1 as select n from ledger where n in (select n from sv)",
         1731},
        {'A', "create or replace view v1 as select l.n from ledger l, (select n from v2) w", 1731},
        {'A', "select n from v1", 0, "7"},
        {'A', "create or replace view v1 as select extract(year from date '2020-01-01') c1 from c3",
         0},
        {'A', "select c1 from v1", 0, "2020"},
        {'A', "create view v3 as select * from s1", 1775},
    };
    // A chain longer than the server follows.
    for (int i = 0; i < 40; ++i)
        steps.push_back({'A',
                         "create synonym d" + std::to_string(i) + " for " +
                             (i == 0 ? std::string("ledger") : "d" + std::to_string(i - 1)),
                         0});
    steps.push_back({'A', "select n from d5", 0, "7"});
    steps.push_back({'A', "select n from d39", 1775});
    run_steps(steps);
}

} // namespace

namespace {

// A view of another schema's table needs a grant to its owner itself, for the view keeps no
// role. With one the view is made, and read with its owner's rights: by its owner, through
// synonyms, by whom the owner grants it (which needs the grant option on the table), under
// other views, across sessions; once the grant is gone, the view and those over it have errors.
TEST_F(SchemaRights, AViewOfAnotherSchemasTableNeedsItsOwnersOwnGrant)
{
    const std::string o = owner_name;
    run_steps({
        {'A', "create table ledger2 (n number)", 0},
        {'A', "create role ledger_readers", 0},
        {'A', "grant select on ledger2 to ledger_readers", 0},
        {'A', "grant ledger_readers to scott", 0},
        {'B', "set role ledger_readers", 0},
        {'B', "select count(*) from " + o + ".ledger2", 0, "0"},
        {'B', "create view bv as select n from " + o + ".ledger2", 1031},
        {'B', "create view bv as select n from " + o + ".ledger", 942},
        {'A', "grant select on ledger to scott", 0},
        {'B', "create table keys (k number)", 0},
        {'B', "insert into keys values (7)", 0},
        {'B', "commit", 0},
        {'B', "create synonym bl for " + o + ".ledger", 0},
        {'B', "create view bv (n, k) as select l.n, keys.k from bl l, keys where l.n = keys.k", 0},
        {'B', "select n from bv", 0, "7"},
        {'B', "select count(*) from bv", 0, "1"},
        {'B', "select text from user_views where view_name = 'BV'", 0,
         "select l.n, keys.k from bl l, keys where l.n = keys.k"},
        {'B',
         "select o.status || ' ' || c.data_type from user_objects o, user_tab_columns c where "
         "o.object_name = 'BV' and c.table_name = 'BV' and c.column_name = 'N'",
         0, "VALID NUMBER"},
        // The reader needs the grant on the view, the owner the grant option to give it.
        {'C', "select n from scott.bv", 942},
        {'B', "grant select on bv to carol", 1720},
        {'A', "grant select on ledger to scott with grant option", 0},
        {'B', "grant select on bv to carol", 0},
        {'C', "select object_type from all_objects where object_name = 'BV'", 0, "VIEW"},
        {'C', "select n from scott.bv", 0, "7"},
        {'C', "select count(*) from scott.bv b where b.k = 7", 0, "1"},
        {'C', "declare v number; begin select n into v from scott.bv; end;", 0},
        {'C', "select n from bv", 942},
        {'C', "select n from (scott.bv)", 3001},
        {'C', "select count(*) from scott.bv, " + o + ".ledger", 942},
        {'C', "create synonym cb for scott.bv", 0},
        {'C', "select n from cb", 0, "7"},
        {'B', "create synonym sb for bv", 0},
        {'C', "select n from scott.sb", 0, "7"},
        {'A', "create public synonym pub_bv for scott.bv", 0},
        {'C', "select n from pub_bv", 0, "7"},
        {'A', "drop public synonym pub_bv", 0},
        // What the view reads stays closed to the reader, also by a name the engine would find.
        {'A', "create view lv as select n from ledger", 0},
        {'A', "grant select on lv to scott with grant option", 0},
        {'B', "create view blv as select n from " + o + ".lv", 0},
        {'B', "grant select on blv to carol", 0},
        {'C', "select count(*) from scott.blv", 0, "1"},
        {'C', "select count(*) from scott.blv, lv", 942},
        {'B', "drop view blv", 0},
        // Views over such views, the other user's too; a view that would read itself.
        {'B', "create view bv2 as select n + 1 m from bv", 0},
        {'B', "grant select on bv2 to carol", 0},
        {'B', "revoke select on bv from carol", 0},
        {'C', "select n from scott.bv", 942},
        {'C', "create view cv as select m from scott.bv2", 0},
        {'C', "select m from cv", 0, "8"},
        {'B', "create or replace view bv as select n * 2 n, n k from " + o + ".ledger", 0},
        {'C', "select m from cv", 0, "15"},
        {'B', "create or replace view bv as select m n, m k from bv2", 1731},
        {'B', "select n from bv", 0, "14"},
    });
    // Other sessions find the views as they were left.
    auto scott_again = db.login("SCOTT", "tiger");
    auto carol_again = db.login("CAROL", "carol");
    ASSERT_EQ(carol_again->rc, OCI_SUCCESS);
    EXPECT_EQ(SqlSession(*scott_again).one("select max(m) from bv2"), "15");
    EXPECT_EQ(SqlSession(*carol_again).one("select m from cv"), "15");
    run_steps({
        {'A', "revoke select on ledger from scott", 0},
        {'B', "select n from bv", 4063},
        {'C', "select m from cv", 4063},
        {'B', "drop view bv2", 0},
        {'B', "drop view bv", 0},
        {'B', "select count(*) from user_views", 0, "0"},
    });
}

} // namespace
