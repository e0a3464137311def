// DEFAULT ON NULL on a plain column: a NULL given to it by any road of an insert stores the
// default, as one left out does; the column is NOT NULL, and the dictionary tells the default
// from an ordinary one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialect_fixture.h"

// Named: the test sources are compiled in batches, where unnamed namespaces meet.
namespace default_on_null {

using DefaultOnNull = OciliteDialect;

// An insert of row `id` into DN giving C, N and D the values `values` (or none: `values` empty).
struct Road {
    const char* name;
    std::string (*statement)(int id, const std::string& values);
};

const Road kRoads[] = {
    {"values with columns",
     [](int id, const std::string& v) {
         return v.empty()
                    ? "insert into dn (id) values (" + std::to_string(id) + ")"
                    : "insert into dn (id, c, n, d) values (" + std::to_string(id) + ", " + v + ")";
     }},
    {"values without columns",
     [](int id, const std::string& v) {
         return v.empty() ? std::string()
                          : "insert into dn values (" + std::to_string(id) + ", " + v + ")";
     }},
    {"insert select",
     [](int id, const std::string& v) {
         return v.empty() ? "insert into dn (id) select " + std::to_string(id) + " from dual"
                          : "insert into dn (id, c, n, d) select " + std::to_string(id) + ", " + v +
                                " from dual";
     }},
    {"merge insert",
     [](int id, const std::string& v) {
         return "merge into dn t using (select " + std::to_string(id) +
                " id from dual) s on (t.id = s.id) when not matched then insert " +
                (v.empty() ? "(id) values (s.id)" : "(id, c, n, d) values (s.id, " + v + ")");
     }},
    {"plsql block",
     [](int id, const std::string& v) {
         return "begin insert into dn " +
                (v.empty() ? "(id) values (" + std::to_string(id) + ")"
                           : "(id, c, n, d) values (" + std::to_string(id) + ", " + v + ")") +
                "; end;";
     }},
};

struct Given {
    const char* name;
    const char* values; // empty: the columns are left out
    std::vector<std::string> binds;
    std::vector<std::string> stored; // C, N, D as read back
};

const Given kGiven[] = {
    {"literal null", "null, null, null", {}, {"none", "7", "2000-01-01"}},
    {"bound null", ":X0, :X1, :X2", {"", "", ""}, {"none", "7", "2000-01-01"}},
    {"omitted", "", {}, {"none", "7", "2000-01-01"}},
    {"given", "'x', 3, date '2020-02-03'", {}, {"x", "3", "2020-02-03"}},
    {"bound", ":X0, :X1, :X2", {"y", "4", "2021-03-04"}, {"y", "4", "2021-03-04"}},
};

TEST_F(DefaultOnNull, EveryInsertRoadStoresTheDefaultForANull)
{
    ASSERT_EQ(sql->exec("create table dn (id number, c varchar2(10) default on null 'none', n "
                        "number default on null 7, d date default on null date '2000-01-01')"),
              OCI_SUCCESS)
        << sql->error_text();
    ASSERT_EQ(sql->exec("alter session set nls_date_format = 'YYYY-MM-DD'"), OCI_SUCCESS);
    int id = 0;
    for (const Road& road : kRoads)
        for (const Given& given : kGiven) {
            const std::string statement = road.statement(++id, given.values);
            if (statement.empty())
                continue;
            SCOPED_TRACE(std::string(road.name) + ", " + given.name + ": " + statement);
            ASSERT_EQ(sql->exec(statement, given.binds), OCI_SUCCESS) << sql->error_text();
            Rows rows = sql->query("select c, n, to_char(d, 'YYYY-MM-DD') from dn where id = " +
                                   std::to_string(id));
            ASSERT_EQ(rows.size(), 1u) << sql->error_text();
            EXPECT_EQ(rows[0], given.stored);
        }
}

TEST_F(DefaultOnNull, TheColumnIsNotNullAndTheDictionarySaysOnNull)
{
    run({
        {"create sequence dn_seq", {}},
        {"create table dn2 (id number, v varchar2(10) default on null 'none', s number default "
         "on null dn_seq.nextval, w number default 5, x number default on null 1 constraint "
         "dn2_x_nn not null)",
         {}},
        {"insert into dn2 (id, v, s, w) values (1, null, null, null)", {}},
        {"select v, s, w, x from dn2", {{"none", "1", "NULL", "1"}}},
        {"update dn2 set v = null", {}, 1407},
        {"update dn2 set s = null", {}, 1407},
        {"update dn2 set w = null", {}},
        {"select column_name, data_default, default_on_null, nullable from user_tab_columns "
         "where table_name = 'DN2' order by column_id",
         {{"ID", "NULL", "NO", "Y"},
          {"V", "'none'", "YES", "N"},
          {"S", "\"ROOT\".\"DN_SEQ\".\"NEXTVAL\"", "YES", "N"},
          {"W", "5", "NO", "Y"},
          {"X", "1", "YES", "N"}}},
        // One NOT NULL each: the one written takes the place of the column's own.
        {"select count(*) from user_constraints where table_name = 'DN2'", {{"3"}}},
        {"select count(*) from user_constraints where table_name = 'DN2' and constraint_name = "
         "'DN2_X_NN'",
         {{"1"}}},
    });
}

// A column added or changed to DEFAULT ON NULL would need its rows filled: not built.
TEST_F(DefaultOnNull, AlteredColumnsAreRefusedAtOn)
{
    ASSERT_EQ(sql->exec("create table dn3 (id number)"), OCI_SUCCESS) << sql->error_text();
    check_refused(*sql,
                  {"alter table dn3 add (x number default on null 5)",
                   "alter table dn3 add y number default on null 5",
                   "alter table dn3 modify (id default on null 5)"},
                  3001);
    EXPECT_NE(sql->error_text().find("unimplemented feature: ON"), std::string::npos)
        << sql->error_text();
    EXPECT_EQ(sql->one("select count(*) from user_tab_columns where table_name = 'DN3'"), "1");
}

} // namespace default_on_null
