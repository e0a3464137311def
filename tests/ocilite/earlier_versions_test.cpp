// Databases written by earlier versions: a table whose CHECK condition SQLite enforced in its own
// order takes the numbers' exact order when the database is opened, once, keeping its rows,
// rowids, indexes and catalog entries; a view text taken from the stored definition shows
// Oracle's operators again where translating them gives that definition back.
#include <sqlite3.h>

#include "dialect_fixture.h"

namespace {

// text as an SQL string literal, its quotes doubled.
std::string sql_literal(const std::string& text)
{
    std::string literal = "'";
    for (char ch : text)
        literal += ch == '\'' ? std::string("''") : std::string(1, ch);
    return literal + "'";
}

class EarlierVersions : public OciliteDialect {
protected:
    // Runs SQL straight on the session schema's file (or the catalog), as an earlier version
    // left it.
    void on_schema_file(const std::string& sql, bool catalog = false)
    {
        sqlite3* file = nullptr;
        std::string path =
            catalog ? db.home() + "/" + OciliteDb::tns() + "/catalog.db" : schema_path();
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(file, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << sql << "\n"
            << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(file);
    }
    std::string stored_definition(const std::string& table)
    {
        sqlite3* file = nullptr;
        std::string out;
        if (sqlite3_open_v2(schema_path().c_str(), &file, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(file, "SELECT sql FROM sqlite_master WHERE name = ?1", -1, &st,
                               nullptr);
            sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
        }
        sqlite3_close(file);
        return out;
    }
    // A new session, which opens the database again.
    void log_in_again()
    {
        sql.reset();
        l = db.login();
        ASSERT_EQ(l->rc, OCI_SUCCESS) << l->message;
        sql = std::make_unique<SqlSession>(*l);
    }
    std::string schema_path()
    {
        if (schema.empty())
            schema = sql->one("select user from dual");
        return db.home() + "/" + OciliteDb::tns() + "/" + schema + ".db";
    }
    std::string schema;
};

TEST_F(EarlierVersions, OldCheckConditionsEnforceTheNumbersOrder)
{
    // ID's precision gives it a store rule of our own, which stays as it is.
    run({{"create table oldc (id number(6) primary key, a number, b number, constraint oldc_ab "
          "check (a < b), constraint oldc_b check (b between -1e30 and 1e30))",
          {}},
         {"create index oldc_b_ix on oldc (b)", {}},
         {"insert into oldc values (1, 1, 2)", {}},
         {"insert into oldc values (2, -12345678901234567890.5, 1)", {}},
         {"commit", {}}});
    Rows rowids = sql->query("select rowid, id from oldc order by id");
    std::string exact = stored_definition("OLDC");
    ASSERT_NE(exact.find("OCILITE_COMPARE"), std::string::npos) << exact;
    // The definition as earlier versions stored it: SQLite's own comparisons.
    std::string old = exact;
    for (const auto& [now, before] :
         {std::pair<std::string, std::string>{"OCILITE_COMPARE(A , B)<0", "A < B"},
          {"OCILITE_BETWEEN(B , -1e30 , 1e30)", "B BETWEEN -1e30 AND 1e30"}}) {
        size_t at = old.find(now);
        ASSERT_NE(at, std::string::npos) << now << " in " << old;
        old.replace(at, now.size(), before);
    }
    std::string path = schema_path();
    sql.reset();
    l.reset();
    on_schema_file(
        "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = " + sql_literal(old) +
        " WHERE name = 'OLDC'; PRAGMA schema_version = 900; PRAGMA writable_schema = "
        "OFF;");
    log_in_again();
    EXPECT_EQ(stored_definition("OLDC"), exact);
    run({// SQLite's order puts every wide number after every plain one: these two were the
         // other way round.
         {"insert into oldc values (3, 1, -12345678901234567890.5)", {}, 2290},
         {"insert into oldc values (4, -12345678901234567890.5, 1)", {}},
         {"insert into oldc values (5, 0, 1000000000000000000000000000000.5)", {}, 2290},
         {"insert into oldc values (6, 0, 999999999999999999999999999999.5)", {}},
         {"select index_name from user_indexes where table_name = 'OLDC' and index_name like "
          "'OLDC%'",
          {{"OLDC_B_IX"}}},
         {"select constraint_name, search_condition from user_constraints where table_name = "
          "'OLDC' and constraint_type = 'C' order by 1",
          {{"OLDC_AB", "A < B"}, {"OLDC_B", "B BETWEEN -1e30 AND 1e30"}}},
         {"select count(*) from oldc where b > 0.5", {{"4"}}},
         // The exact definition can still change, and keeps its order when it does.
         {"alter table oldc modify a number(38)", {}},
         {"insert into oldc values (7, 1, -12345678901234567890.5)", {}, 2290}});
    EXPECT_EQ(sql->query("select rowid, id from oldc where id < 3 order by id"), rowids);
    // Once: a later open finds nothing to change.
    sql.reset();
    l.reset();
    on_schema_file("PRAGMA schema_version = 950");
    log_in_again();
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(file, "PRAGMA schema_version", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 950);
    sqlite3_finalize(st);
    sqlite3_close(file);
}

TEST_F(EarlierVersions, OldViewTextsShowTheWrittenOperators)
{
    std::string owner = sql->one("select user from dual");
    std::string qualified = "create view v5 as select id from " + owner + ".w where v > 1";
    run({{"create table w (id number, v number)", {}},
         {"create view v1 as select id, v * 2 from w where v > 0.5 and id between 1 and 3", {}},
         {"create view v2 as select id from w where v < 12345678901234567890.5 order by v desc",
          {}},
         {"create view v3 as select a.id, a.v / 3 x, -a.v y, sysdate d from w a where a.v + 1 "
          ">= 2 and a.id < 5",
          {}},
         {"create view v4 as select id, sum(v) s, max(v) over (partition by id) m from w group "
          "by id, v having sum(v) > 1",
          {}},
         {qualified.c_str(), {}}});
    sql.reset();
    l.reset();
    // What earlier versions kept: the stored definition's query.
    const char* const kOldTexts[][2] = {
        {"V1", "SELECT ID, OCILITE_MUL(V , 2) FROM W WHERE (V >OCILITE_PLAIN_FLOOR( 0.5) AND V "
               "<x'' OR V >=x'' AND OCILITE_COMPARE(V , 0.5)>0) AND ((ID >=OCILITE_PLAIN_CEIL( 1) "
               "AND ID <x'' OR ID >=x'' AND OCILITE_COMPARE(ID , 1)>=0) AND "
               "(ID<=OCILITE_PLAIN_FLOOR(3) AND ID<x'' OR ID>=x'' AND OCILITE_COMPARE(ID,3)<=0))"},
        {"V2", "SELECT ID FROM W WHERE (V <OCILITE_PLAIN_CEIL( X'CA0D23394F5B0D23394F5B33') AND "
               "V <x'' OR V >=x'' AND OCILITE_COMPARE(V , X'CA0D23394F5B0D23394F5B33')<0) ORDER "
               "BY OCILITE_PLAIN_FLOOR(V) DESC NULLS FIRST, V DESC NULLS FIRST"},
        {"V3", "SELECT A.ID, OCILITE_DIV(A.V , 3) X, OCILITE_SUB(0,A.V) Y, SYSDATE D FROM W A "
               "WHERE OCILITE_COMPARE(OCILITE_ADD(A.V , 1) , 2)>=0 AND (A.ID "
               "<OCILITE_PLAIN_CEIL( 5) AND A.ID <x'' OR A.ID >=x'' AND OCILITE_COMPARE(A.ID , "
               "5)<0)"},
        {"V4", "SELECT ID, OCILITE_SUM(V) S, OCILITE_MAX_OVER(V) OVER (PARTITION BY ID) M FROM W "
               "GROUP BY ID, V HAVING OCILITE_COMPARE(OCILITE_SUM(V) , 1)>0"},
        {"V5", "SELECT ID FROM main.W WHERE (V >OCILITE_PLAIN_FLOOR( 1) AND V <x'' OR V >=x'' AND "
               "OCILITE_COMPARE(V , 1)>0)"}};
    for (const auto& [view, text] : kOldTexts) {
        on_schema_file("UPDATE dict_views SET text = " + sql_literal(text) +
                           " WHERE view_name = '" + view + "'",
                       true);
    }
    on_schema_file("UPDATE dict_meta SET value = '10' WHERE key = 'views'", true);
    log_in_again();
    run({{"select view_name, text from user_views where view_name like 'V_' order by 1",
          {{"V1", "SELECT ID, V * 2 FROM W WHERE V > 0.5 AND (ID >= 1 AND ID<=3)"},
           {"V2", "SELECT ID FROM W WHERE V < 12345678901234567890.5 ORDER BY V DESC NULLS FIRST"},
           {"V3", "SELECT A.ID, A.V / 3 X, -A.V Y, SYSDATE D FROM W A WHERE A.V + 1 >= 2 AND "
                  "A.ID < 5"},
           {"V4", "SELECT ID, SUM(V) S, MAX(V) OVER (PARTITION BY ID) M FROM W GROUP BY ID, V "
                  "HAVING SUM(V) > 1"},
           // The schema's name is gone from this one's stored query: it stays as it was.
           {"V5", kOldTexts[4][1]}}}});
}

// A catalog from before roles and column grants: the tables, views and predefined roles come
// at the first login, and the grants it holds stay.
TEST_F(EarlierVersions, OldCatalogGainsRolesAndKeepsItsGrants)
{
    run({{"create table g (x number)", {}}, {"grant select on g to scott", {}}});
    sql.reset();
    l.reset();
    on_schema_file("DROP TABLE dict_roles; DROP TABLE dict_role_privs; DROP TABLE dict_sys_privs;"
                   "DROP TABLE dict_col_privs; DELETE FROM dict_meta WHERE key = 'roles';"
                   "DROP VIEW IF EXISTS SESSION_ROLES; DROP VIEW IF EXISTS USER_ROLE_PRIVS;"
                   "UPDATE dict_meta SET value = '5' WHERE key = 'views'",
                   true);
    log_in_again();
    run({{"select count(*) from session_roles", {{"0"}}},
         {"grant connect to scott", {}, 1031},
         {"create role g_readers", {}},
         {"grant select on g to g_readers", {}},
         {"grant update (x) on g to scott", {}},
         {"select granted_role, admin_option from user_role_privs", {{"G_READERS", "YES"}}},
         {"select grantee, privilege from user_tab_privs_made order by 1",
          {{"G_READERS", "SELECT"}, {"SCOTT", "SELECT"}}},
         {"select grantee, column_name, privilege from user_col_privs",
          {{"SCOTT", "X", "UPDATE"}}}});
}

// A catalog from before sequences and comments were kept: their tables come at the first login.
TEST_F(EarlierVersions, OldCatalogGainsItsOwnTables)
{
    sql.reset();
    l.reset();
    on_schema_file("DROP TABLE sequences; DROP TABLE comments;", true);
    log_in_again();
    run({{"create table c (x number)", {}},
         {"comment on table c is 'kept'", {}},
         {"select comments from user_tab_comments where table_name = 'C'", {{"kept"}}},
         {"create sequence s", {}},
         {"select s.nextval from dual", {{"1"}}}});
}

} // namespace
