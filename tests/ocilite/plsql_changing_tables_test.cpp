// A table that DML is changing may not be seen by what that statement runs row by row: a
// function it calls or a row trigger it fires that reads or writes the table fails with
// ORA-04091, and the statement changes nothing. A single row's INSERT ... VALUES, a query and
// the statement triggers see the table as usual.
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

} // namespace
