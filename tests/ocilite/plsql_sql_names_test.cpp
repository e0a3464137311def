// Names in the SQL of PL/SQL as the server resolves them: another schema's table reached by its
// owner's name under the grants the session holds (and refused without them), and a variable
// named like a column in the one place no column can be meant, an INSERT's VALUES list, and a
// package's public function called without the package's name from SQL in its own body.
#include <gtest/gtest.h>

#include "plsql_fixture.h"

namespace {

// Runs blocks on two sessions, the fixture's own, which owns the tables, and scott's, which holds
// limited grants on them. The owner's side makes objects and grants through plain SQL; the blocks
// then go through run_ora_block_cases, where a case pairs a block with its expected output and
// error number. Rows the owner inserts must be committed before scott's blocks can see them. The
// last tests use one session and check how a bare name inside embedded SQL is resolved.
class PlsqlGrantedNames : public PlsqlFixture {
protected:
    // The asserts end SetUp at the first failure and gtest then skips the test body, so the tests
    // can use scott without checking it.
    void SetUp() override
    {
        PlsqlFixture::SetUp();
        owner = pl->sql().one("select user from dual");
        // shared_rows grants select and insert, read_rows only select and hidden_rows nothing,
        // which is what separates error 1031 from 942 below.
        for (const char* s :
             {"create table shared_rows (n number)", "insert into shared_rows values (1)",
              "insert into shared_rows values (2)", "create table read_rows (n number)",
              "create table hidden_rows (n number)", "commit",
              "grant select, insert on shared_rows to scott", "grant select on read_rows to scott"})
            ASSERT_EQ(pl->sql().exec(s), OCI_SUCCESS) << s << "\n" << pl->sql().error_text();
        scott_login = db.login("SCOTT", "tiger");
        ASSERT_EQ(scott_login->rc, OCI_SUCCESS) << scott_login->message;
        scott = std::make_unique<PlsqlSession>(*scott_login);
        ASSERT_EQ(scott->run("begin dbms_output.enable(null); end;"), OCI_SUCCESS);
    }
    std::string owner;
    // scott keeps a reference to this login, so the login is declared first and therefore
    // destroyed after it.
    std::unique_ptr<OciliteDb::Login> scott_login;
    std::unique_ptr<PlsqlSession> scott;
};

// The cases share one session and build on each other: two rows at first, a third after the
// insert, hence 2, 123 and 3. A table with no grant at all reads as missing (942), while one with
// some other grant exists for scott but refuses the action (1031).
TEST_F(PlsqlGrantedNames, GrantedTablesOfAnotherSchemaWorkInsideBlocks)
{
    const std::string t = owner + ".shared_rows";
    run_ora_block_cases(
        *scott,
        {{"declare n number; begin select count(*) into n from " + t +
              "; dbms_output.put_line(n); end;",
          "2|", 0},
         {"begin insert into " + t + " values (3); dbms_output.put_line(sql%rowcount); end;", "1|",
          0},
         {"begin for r in (select n from " + t +
              " order by n) loop dbms_output.put(r.n); end loop; dbms_output.new_line; end;",
          "123|", 0},
         {"declare cursor c is select max(n) m from " + t +
              "; begin for r in c loop dbms_output.put_line(r.m); end loop; end;",
          "3|", 0},
         {"declare n number; begin select count(*) into n from " + owner + ".hidden_rows; end;", "",
          942},
         {"begin insert into " + owner + ".hidden_rows values (1); end;", "", 942},
         {"begin insert into " + owner + ".read_rows values (1); end;", "", 1031},
         {"begin delete from " + t + "; end;", "", 1031}});
}

TEST_F(PlsqlGrantedNames, StoredProcedureReadsItsOwnersTablesForAGrantee)
{
    ASSERT_EQ(pl->sql().exec("create procedure count_hidden(n out number) is begin "
                             "select count(*) into n from hidden_rows; end;"),
              OCI_SUCCESS)
        << pl->sql().error_text();
    ASSERT_EQ(pl->sql().exec("insert into hidden_rows values (5)"), OCI_SUCCESS);
    ASSERT_EQ(pl->sql().exec("commit"), OCI_SUCCESS);
    const std::string call =
        "declare n number; begin " + owner + ".count_hidden(n); dbms_output.put_line(n); end;";
    // Without the execute grant the name does not resolve, so the block fails to compile (6550)
    // and nothing runs.
    run_ora_block_cases(*scott, {{call, "", 6550}});
    ASSERT_EQ(pl->sql().exec("grant execute on count_hidden to scott"), OCI_SUCCESS)
        << pl->sql().error_text();
    // The very same text must work once the grant is there, so the earlier refusal may not stick.
    run_ora_block_cases(*scott, {{call, "1|", 0}});
    // The caller's own table of that name is not the one the owner's code means.
    ASSERT_EQ(scott->sql().exec("create table hidden_rows (n number)"), OCI_SUCCESS)
        << scott->sql().error_text();
    // Scott's table is empty, so picking it would print 0.
    run_ora_block_cases(*scott, {{call, "1|", 0}});
    for (const char* s :
         {"create package hidden_sums is function total return number; end;",
          "create package body hidden_sums is started number; function total return number is "
          "s number; begin select sum(n) + started into s from hidden_rows; return s; end; "
          "begin select count(*) into started from hidden_rows; end;",
          "grant execute on hidden_sums to scott"})
        ASSERT_EQ(pl->sql().exec(s), OCI_SUCCESS) << s << "\n" << pl->sql().error_text();
    // The body's initialization sets started to the row count, 1, and total adds the sum, 5. If it
    // had not run, started and the result would be null.
    run_ora_block_cases(
        *scott, {{"begin dbms_output.put_line(" + owner + ".hidden_sums.total); end;", "6|", 0}});
}

using PlsqlColumnNames = PlsqlFixture;

TEST_F(PlsqlColumnNames, InsertValuesTakeVariablesNamedLikeColumns)
{
    for (const char* s : {"create table people (id number, name varchar2(20))",
                          "insert into people values (1, 'Bo')"})
        ASSERT_EQ(pl->sql().exec(s), OCI_SUCCESS) << s << "\n" << pl->sql().error_text();
    // In VALUES, id and name are the variables 7 and Ann, but inside the subquery name is the
    // column, whose maximum is Bo. In the UPDATE both sides of id = id are the column, so it holds
    // for all four rows, not just the one with id 7.
    run_ora_block_cases(
        *pl,
        {{"declare id number := 7; name varchar2(20) := 'Ann'; begin "
          "insert into people (id, name) values (id, name); "
          "insert into people values (id + 1, upper(name)); "
          "insert into people (id, name) values (id + 2, (select max(name) from people)); end;",
          "", 0},
         {"declare id number := 7; begin update people set name = name || '!' where id = id; "
          "dbms_output.put_line(sql%rowcount); end;",
          "4|", 0}});
    EXPECT_EQ(pl->sql().one("select listagg(id || name, ',') within group (order by id) from "
                            "people"),
              "1Bo!,7Ann!,8ANN!,9Bo!");
}

TEST_F(PlsqlColumnNames, PackageBodySqlCallsItsOwnPublicFunctionsUnqualified)
{
    ASSERT_EQ(pl->run("create or replace package rates as function with_tax(n number) return "
                      "number; procedure show(n number); end rates;"),
              OCI_SUCCESS)
        << pl->error_text();
    ASSERT_EQ(pl->run("create or replace package body rates as function with_tax(n number) "
                      "return number is begin return n * 1.25; end; procedure show(n number) is "
                      "v number; begin select with_tax(n) + 1 into v from dual; "
                      "dbms_output.put_line(v); end; end rates;"),
              OCI_SUCCESS)
        << pl->error_text();
    // 8 * 1.25 is 10, and show adds 1 in its SELECT.
    run_ora_block_cases(*pl, {{"begin rates.show(8); end;", "11|", 0}});
    // Outside the package the bare name means nothing.
    pl->sql().exec("select with_tax(8) from dual");
    EXPECT_EQ(pl->sql().error_code(), 904);
}

} // namespace
