// A table that DML is changing may not be seen by what that statement runs row by row: a
// function it calls or a row trigger it fires that reads or writes the table fails with
// ORA-04091, and the statement changes nothing. A single row's INSERT ... VALUES, a query and
// the statement triggers see the table as usual. The table is the same through its views and
// synonyms, and a DELETE changes the tables its rows' foreign keys cascade to or set NULL.
#include <gtest/gtest.h>

#include "plsql_fixture.h"

namespace {

using PlsqlChangingTables = PlsqlFixture;

TEST_F(PlsqlChangingTables, FunctionsAndRowTriggersMayNotSeeTheTableTheirStatementChanges)
{
    SqlSession& s = pl->sql();
    for (const char* ddl :
         {"create table ct (id number, v number)", "insert into ct values (1, 10)",
          "insert into ct values (2, 20)",
          "create function ct_total return number is\n  n number;\nbegin\n  select sum(v) into "
          "n from ct;\n  return n;\nend;",
          "create function ct_next(x number) return number is begin return x + 1; end;",
          "create function ct_rows return number is\n  n number;\nbegin\n  execute immediate "
          "'select count(*) from ct' into n;\n  return n;\nend;",
          "create table ct_log (n number)",
          "create trigger ct_count before update or insert on ct for each row\ndeclare\n  n "
          "number;\nbegin\n  select count(*) into n from ct;\n  :new.v := n;\nend;",
          "alter trigger ct_count disable",
          "create trigger ct_seen after delete on ct\nbegin\n  insert into ct_log select "
          "count(*) from ct;\nend;"})
        ASSERT_EQ(s.exec(ddl), OCI_SUCCESS) << ddl << "\n" << s.error_text();
    const std::string user = s.query("select user from dual")[0][0];
    const std::string mutating =
        "ORA-04091: table " + user + ".CT is mutating, trigger/function may not see it\n";
    const std::string in_total = "ORA-06512: at \"" + user + ".CT_TOTAL\", line 4\n";
    struct Case {
        std::string statement;
        std::string error; // empty where it runs
    };
    const std::vector<Case> sql_cases = {
        {"update ct set v = ct_total", mutating + in_total},
        {"delete from ct where v > ct_total", mutating + in_total},
        {"insert into ct select 3, ct_total from dual", mutating + in_total},
        {"update ct set v = ct_rows",
         mutating + "ORA-06512: at \"" + user + ".CT_ROWS\", line 4\n"},
        {"update ct set v = ct_next(v) where id = 1", ""},
        {"insert into ct values (3, ct_total)", ""},
        {"delete from ct where id = 3", ""},
    };
    for (const Case& c : sql_cases) {
        EXPECT_EQ(s.exec(c.statement), c.error.empty() ? OCI_SUCCESS : OCI_ERROR) << c.statement;
        if (!c.error.empty()) {
            EXPECT_EQ(s.error_text(), c.error) << c.statement;
        }
    }
    EXPECT_EQ(s.query("select id, v, ct_total from ct order by id"),
              (Rows{{"1", "11", "31"}, {"2", "20", "31"}}));
    // The statement trigger after the last DELETE counted what it left.
    EXPECT_EQ(s.query("select n from ct_log"), Rows{{"2"}});
    // The same from a block, whose line follows the function's.
    pl->run("begin\n  update ct set v = ct_total;\nend;");
    EXPECT_EQ(pl->error_text(), mutating + in_total + "ORA-06512: at line 2\n");

    ASSERT_EQ(s.exec("alter trigger ct_count enable"), OCI_SUCCESS) << s.error_text();
    const std::string in_trigger = "ORA-06512: at \"" + user +
                                   ".CT_COUNT\", line 4\nORA-04088: error during execution of "
                                   "trigger '" +
                                   user + ".CT_COUNT'\n";
    const std::vector<Case> trigger_cases = {
        {"update ct set v = 0 where id = 1", mutating + in_trigger},
        {"insert into ct (id) select 5 from dual", mutating + in_trigger},
        {"insert into ct (id) values (4)", ""},
    };
    for (const Case& c : trigger_cases) {
        EXPECT_EQ(s.exec(c.statement), c.error.empty() ? OCI_SUCCESS : OCI_ERROR) << c.statement;
        if (!c.error.empty()) {
            EXPECT_EQ(s.error_text(), c.error) << c.statement;
        }
    }
    EXPECT_EQ(s.query("select id, v from ct order by id"),
              (Rows{{"1", "11"}, {"2", "20"}, {"4", "2"}}));
}

TEST_F(PlsqlChangingTables, ViewsSynonymsAndCascadedKeysReachTheSameTables)
{
    SqlSession& s = pl->sql();
    auto counting = [](const std::string& name, const std::string& table) {
        return "create function " + name + " return number is n number; begin select count(*) " +
               "into n from " + table + "; return n; end;";
    };
    for (const std::string& ddl :
         {std::string("create table mp (id number primary key, v number)"),
          std::string("create table mc (id number primary key, pid number references mp(id) on "
                      "delete cascade)"),
          std::string("create table mg (id number, cid number references mc(id) on delete "
                      "cascade)"),
          std::string("create table mn (id number, pid number references mp(id) on delete set "
                      "null)"),
          std::string("create table mk (id number, pid number references mp(id))"),
          std::string("create view mp_v as select id, v from mp"),
          std::string("create view mpc_v as select c.id from mp_v p join mc c on c.pid = p.id"),
          std::string("create synonym mp_s for mp"), counting("mp_n", "mp"),
          counting("mpv_n", "mpc_v"), counting("mps_n", "mp_s"), counting("mc_n", "mc"),
          counting("mg_n", "mg"), counting("mn_n", "mn"), counting("mk_n", "mk"),
          std::string("insert into mp values (1, 1)")})
        ASSERT_EQ(s.exec(ddl), OCI_SUCCESS) << ddl << "\n" << s.error_text();
    const std::string user = s.query("select user from dual")[0][0];
    struct Case {
        const char* statement;
        const char* mutating; // the table named in ORA-04091, nullptr where it runs
    };
    const Case cases[] = {
        {"update mp_v set v = mp_n", "MP"},
        {"update mp_s set v = mp_n", "MP"},
        {"update mp set v = mps_n", "MP"},
        {"update mp set v = mpv_n", "MP"},
        {"delete from mp where v = mc_n + 5", "MC"},
        {"delete from mp_s where v = mg_n + 5", "MG"},
        {"delete from mp_v where v = mn_n + 5", "MN"},
        {"delete from mc where id = mpv_n + 5", "MC"},
        // Nothing of theirs changes: a key without a rule, a parent updated, a child's parent.
        {"delete from mp where v = mk_n + 5", nullptr},
        {"update mp set v = mc_n + mg_n + mn_n", nullptr},
        {"delete from mc where id = mp_n + 5", nullptr},
    };
    for (const Case& c : cases) {
        s.exec(c.statement);
        if (c.mutating) {
            EXPECT_EQ(s.error_code(), 4091) << c.statement << "\n" << s.error_text();
            EXPECT_NE(s.error_text().find("table " + user + "." + c.mutating + " is mutating"),
                      std::string::npos)
                << c.statement << "\n" << s.error_text();
        } else {
            EXPECT_EQ(s.error_code(), 0) << c.statement << "\n" << s.error_text();
        }
    }
    // A row trigger of the parent reads a cascaded child.
    ASSERT_EQ(s.exec("create trigger mp_gone before delete on mp for each row declare n number; "
                     "begin select count(*) into n from mg; end;"),
              OCI_SUCCESS)
        << s.error_text();
    EXPECT_EQ(s.exec("delete from mp"), OCI_ERROR);
    EXPECT_EQ(s.error_code(), 4091) << s.error_text();
    EXPECT_EQ(s.one("select count(*) from mp"), "1");
}

} // namespace
