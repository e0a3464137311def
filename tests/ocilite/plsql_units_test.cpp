// Stored PL/SQL: CREATE of procedures, functions, packages and triggers with their source,
// status, compile errors and descriptions in the catalog; calls from blocks, SQL and CALL;
// triggers that fire; the OCI7 compile warning; breaks and recursion bounds.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "plsql_fixture.h"

namespace {

// Adds to the base fixture the two things these tests share: the name of the schema they run in,
// and a way to read the catalog's tables without going through the session under test. The owner's
// name is spliced into expected error stacks and is also the value bound to ?1 in catalog queries.
class OciliteUnits : public PlsqlFixture {
protected:
    void SetUp() override
    {
        PlsqlFixture::SetUp();
        // A fatal failure inside the base SetUp returns from that function alone, so it has to be
        // asked for here; going on would use a session that may not have been set up.
        if (HasFatalFailure())
            return;
        owner = pl->sql().one("select user from dual");
    }
    // A package PK0 whose function LABEL, called without arguments, returns 'p'.
    void make_label_package()
    {
        // The specification comes first because the body implements what it declares. The ASSERT
        // macros return from this function, not from the test, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(pl->run("create or replace package pk0 as function label return varchar2; end;"),
                  OCI_SUCCESS)
            << pl->error_text();
        ASSERT_EQ(pl->run("create or replace package body pk0 as function label return varchar2 "
                          "is begin return 'p'; end; end;"),
                  OCI_SUCCESS)
            << pl->error_text();
    }
    // Rows of a query on the catalog file itself, each row's columns joined with "/".
    std::vector<std::string> catalog(const std::string& sql)
    {
        // Stays empty when the file cannot be opened or the statement cannot be prepared, just as
        // when no row matches.
        std::vector<std::string> rows;
        sqlite3* cat = nullptr;
        // The file is opened afresh for each call, read-only and on a connection of its own, so a
        // query sees what has been committed to it and cannot change what is being tested.
        std::string path = db.home() + "/" + OciliteDb::tns() + "/catalog.db";
        if (sqlite3_open_v2(path.c_str(), &cat, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return rows;
        // A statement that fails to prepare leaves this null; the loop below tests for that, and
        // finalizing a null statement does nothing.
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(cat, sql.c_str(), -1, &st, nullptr);
        // Queries name the schema as ?1. The member is read at the time of the call, so a test can
        // look into another schema by assigning to owner first.
        sqlite3_bind_text(st, 1, owner.c_str(), -1, SQLITE_TRANSIENT);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                // A NULL column is written as "-", which keeps it apart from an empty string and
                // keeps the column count visible: a function that is not overloaded reads
                // "TWICE/-/3".
                row += (i ? "/" : "") + (t ? std::string(reinterpret_cast<const char*>(t)) : "-");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(st);
        sqlite3_close(cat);
        return rows;
    }
    // Taken from USER once the base fixture is ready. A test that reassigns it changes the schema
    // catalog() looks in from then on.
    std::string owner;
};

TEST_F(OciliteUnits, ProceduresFunctionsAndPackagesAreCalledFromBlocksSqlAndCall)
{
    // The one parameter without a default is the last, so a call has to name it whenever it leaves
    // out one of those before it.
    ASSERT_EQ(pl->run("create or replace procedure greet(who in varchar2 default 'world', "
                      "times in pls_integer := 1, said out number) is\nbegin\n  for i in "
                      "1..times loop dbms_output.put_line('hello ' || who); end loop;\n  said := "
                      "times;\nend greet;"),
              OCI_SUCCESS)
        << pl->error_text();
    ASSERT_EQ(pl->run("create function twice(n number) return number is begin return n * 2; "
                      "end;"),
              OCI_SUCCESS);
    ASSERT_EQ(pl->run("create or replace package counter as\n  total number := 0;\n  procedure "
                      "add(n number);\n  function next_value return number;\nend counter;"),
              OCI_SUCCESS)
        << pl->error_text();
    // The block at the end of the body initializes the package on first use in a session,
    // replacing the total of 0 from the specification with 100. The results further down count on
    // from there.
    ASSERT_EQ(pl->run("create or replace package body counter as\n  calls pls_integer := 0;\n  "
                      "procedure add(n number) is begin total := total + n; calls := calls + 1; "
                      "end;\n  function next_value return number is begin add(1); return total; "
                      "end;\nbegin\n  total := 100;\nend counter;"),
              OCI_SUCCESS)
        << pl->error_text();
    // The first greet takes 'world' and prints twice; the second takes times = 1, prints once and
    // leaves n at 1, hence "1 42". The first touch of counter sets total to 100 and add(5) makes
    // it 105. The last line reads total before next_value raises it, hence "105 106".
    ASSERT_EQ(pl->run("declare n number; begin greet(said => n, times => 2); greet('you', said "
                      "=> n); dbms_output.put_line(n || ' ' || twice(21)); counter.add(5); "
                      "dbms_output.put_line(counter.total || ' ' || counter.next_value); end;"),
              OCI_SUCCESS)
        << pl->error_text();
    EXPECT_EQ(joined(pl->output()), "hello world|hello world|hello you|1 42|105 106|");
    // Employee 7839 earns 5000 in the sample table, so the function doubles it to 10000.
    EXPECT_EQ(pl->sql().one("select twice(sal) from emp where empno = 7839"), "10000");
    // Package state lives as long as the session: the block above left total at 106, and this call
    // from plain SQL goes on to 107.
    EXPECT_EQ(pl->sql().one("select counter.next_value() from dual"), "107");
    // Without parentheses, as Oracle allows for a call without arguments.
    EXPECT_EQ(pl->sql().query("select counter.next_value, sal + " + owner +
                              ".counter.next_value from emp where empno = 7839"),
              (Rows{{"108", "5109"}}))
        << pl->sql().error_text();
    // A bare name is a call just for a function that can do without arguments. This one needs one,
    // and a name that is nothing at all must still be reported as an invalid identifier.
    EXPECT_NE(pl->sql().exec("select twice from dual"), OCI_SUCCESS);
    EXPECT_NE(pl->sql().exec("select no_such_name from dual"), OCI_SUCCESS);
    EXPECT_EQ(pl->sql().error_code(), 904);
    std::vector<PlsqlSession::Bind> said{{"X", true}};
    // CALL fills its placeholders like a block: said receives times, which is 1 here. The INTO
    // form below receives the function's result, 16 for 8.
    ASSERT_EQ(pl->run("call greet('call', 1, :x)", said), OCI_SUCCESS) << pl->error_text();
    EXPECT_EQ(said[0].number, 1);
    std::vector<PlsqlSession::Bind> into{{"R", true}};
    ASSERT_EQ(pl->run("call twice(8) into :r", into), OCI_SUCCESS) << pl->error_text();
    EXPECT_EQ(into[0].number, 16);
    EXPECT_EQ(pl->run("call no_such_thing()"), OCI_ERROR);
    EXPECT_EQ(pl->error_code(), 6550);
    // A function cannot stand as a statement, since its result would go nowhere. The block is
    // refused when it is compiled.
    EXPECT_EQ(pl->run("begin twice(1); end;"), OCI_ERROR);
    EXPECT_NE(pl->error_text().find("PLS-00221"), std::string::npos) << pl->error_text();
    EXPECT_EQ(pl->run("drop procedure greet"), OCI_SUCCESS);
    EXPECT_EQ(pl->run("drop procedure greet"), OCI_ERROR);
    EXPECT_EQ(pl->error_text(), "ORA-04043: object GREET does not exist\n");
    // Procedures and functions share one namespace, and the function twice already holds the name.
    EXPECT_EQ(pl->run("create procedure twice is begin null; end;"), OCI_ERROR);
    EXPECT_EQ(pl->error_code(), 955);
}

// A function without arguments named without parentheses is a call also where its value is
// stored into a column, which the translation wraps in the column's conversion, and in the
// statements a MERGE runs as.
TEST_F(OciliteUnits, BareCallsStoreIntoColumns)
{
    // The value 42 carries the whole sequence below: each statement finds its row by a number that
    // an earlier one derived from it.
    ASSERT_EQ(pl->run("create or replace function f0 return number is begin return 42; end;"),
              OCI_SUCCESS)
        << pl->error_text();
    ASSERT_NO_FATAL_FAILURE(make_label_package());
    SqlSession& sql = pl->sql();
    ASSERT_EQ(sql.exec("create table bc (n number, s varchar2(10), d date)"), OCI_SUCCESS);
    // The order matters, as later statements look for earlier rows. The inserts write 42 and 43;
    // the update turns 43 into 84; the next sets s to the user where n is 42. The first MERGE
    // finds no row with n = 1 and inserts 142, which the second one matches and marks 'u'.
    for (const char* statement :
         {"insert into bc (n, s, d) values (f0, pk0.label, sysdate)",
          "insert into bc (n, s) select f0 + 1, pk0.label || 'q' from dual",
          "update bc set n = f0 * 2, s = pk0.label, d = sysdate where n = 43",
          "update bc set s = user where n = f0",
          "merge into bc t using (select 1 k from dual) s on (t.n = s.k) when not matched then "
          "insert (n, s) values (f0 + 100, 'm')",
          "merge into bc t using (select 142 k from dual) s on (t.n = s.k) when matched then "
          "update set s = 'u' where t.n = f0 + 100"})
        EXPECT_EQ(sql.exec(statement), OCI_SUCCESS) << statement << "\n" << sql.error_text();
    // The 142 row came from a MERGE that gave no date, so its last column is 0, while the other
    // two were given sysdate.
    EXPECT_EQ(sql.query("select n, s, nvl2(d, 1, 0) from bc order by n"),
              (Rows{{"42", owner, "1"}, {"84", "p", "1"}, {"142", "u", "0"}}));
    // Taking bare names for calls must not hide a misspelled one: an unknown name in a value's
    // place is still an invalid identifier.
    EXPECT_NE(sql.exec("insert into bc (n) values (no_such_name)"), OCI_SUCCESS);
    EXPECT_EQ(sql.error_code(), 904);
}

// Each place a value stands in SQL, reached by each road a statement takes, with each form of
// a function's name without parentheses: the same rows as the call written with them, in a
// table without triggers and in one with (whose writes take the rows one by one). F marks the
// call; each statement writes into the table what it read.
class OciliteBareCalls : public OciliteUnits, public ::testing::WithParamInterface<const char*> {};

TEST_P(OciliteBareCalls, AreCallsInEveryPlaceOnEveryRoad)
{
    // The two functions return 'f' and 'p', the s values of the two starting rows, so a condition
    // on either one finds exactly one row.
    ASSERT_EQ(pl->run("create or replace function f0 return varchar2 is begin return 'f'; end;"),
              OCI_SUCCESS)
        << pl->error_text();
    ASSERT_NO_FATAL_FAILURE(make_label_package());
    SqlSession& sql = pl->sql();
    // The trigger does nothing, so bt must end up with the same rows as bc. The commit is needed
    // because outcome() rolls back after each statement, and without it the first rollback would
    // take the starting rows away too.
    for (const char* ddl : {"create table bc (id number, s varchar2(10))",
                            "create table bt (id number, s varchar2(10))",
                            "create trigger bt_rows before insert or update on bt for each row "
                            "begin null; end;",
                            "insert into bc values (1, 'f')", "insert into bc values (2, 'p')",
                            "insert into bt select * from bc", "commit"})
        ASSERT_EQ(sql.exec(ddl), OCI_SUCCESS) << ddl << "\n" << sql.error_text();
    const std::string table = GetParam();
    // T and F are marks to be replaced, so the SQL around them is in lower case, the alias t
    // included. No statement holds a quote, since one of the roads puts it inside a string
    // literal.
    const char* const kPlaces[] = {
        "insert into T (id, s) select 9, F from dual",
        "insert into T (id, s) select 9, s from T where s = F",
        "insert into T (id, s) values (9, F)",
        "update T set s = F where id = 1",
        "update T set id = 7 where s = F",
        "delete from T where s = F",
        "merge into T t using dual on (t.s = F) when matched then update set t.id = 8",
        "merge into T t using dual on (t.id = 9) when not matched then insert (id, s) values (9, "
        "F)",
    };
    // The same statement sent directly, as static SQL in a block, and as dynamic SQL. S marks
    // where it goes.
    const char* const kRoads[] = {"S", "begin S; end;", "begin execute immediate 'S'; end;"};
    const std::string kNames[] = {"f0", "pk0.label", owner + ".f0", owner + ".pk0.label"};
    // Replaces each occurrence of a mark. The search resumes after the inserted text, which
    // matters when that text contains the mark: turning f0 into f0() would otherwise find f0 again
    // without end.
    auto with = [](std::string text, const std::string& mark, const std::string& by) {
        for (size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + by.size()))
            text.replace(at, mark.size(), by);
        return text;
    };
    // Runs a statement and returns any error text followed by the table's rows in a fixed order,
    // then rolls back so that the next one starts from the same two rows. Setting s to pk0.label
    // where id is 1, for example, gives "1/p 2/p ".
    auto outcome = [&](const std::string& statement) {
        std::string out = sql.exec(statement) == OCI_SUCCESS ? std::string() : sql.error_text();
        for (const auto& row : sql.query("select id, s from " + table + " order by id, s"))
            out += row[0] + "/" + row[1] + " ";
        sql.exec("rollback");
        return out;
    };
    // Eight places, four names and three roads make 96 comparisons for each table.
    for (const char* place : kPlaces)
        for (const std::string& name : kNames) {
            // The table goes in before the name, because an owner's name may itself contain a
            // capital T, which must not be taken for the mark.
            const std::string statement = with(with(place, "T", table), "F", name);
            // The reference is the same statement with parentheses after the name, so the expected
            // rows need not be written out for each combination.
            const std::string want = outcome(with(statement, name, name + "()"));
            // The reference has to succeed. If it failed, a bare call failing with the same
            // message would compare equal and pass.
            ASSERT_EQ(want.find("ORA-"), std::string::npos) << statement << "\n" << want;
            for (const char* road : kRoads)
                EXPECT_EQ(outcome(with(road, "S", statement)), want) << with(road, "S", statement);
        }
    // A select list that a block's SELECT INTO reads.
    for (const std::string& name : kNames)
        EXPECT_EQ(pl->run("declare v varchar2(10); begin select " + name +
                          " into v from dual; insert into " + table + " values (9, v); end;"),
                  OCI_SUCCESS)
            << name << "\n"
            << pl->error_text();
}

INSTANTIATE_TEST_SUITE_P(Tables, OciliteBareCalls, ::testing::Values("bc", "bt"));

TEST_F(OciliteUnits, ErrorsCarryTheStackOfUnitsTheyLeft)
{
    ASSERT_EQ(pl->run("create or replace procedure inner_p(n number) is\nbegin\n  if n > 1 "
                      "then\n    raise_application_error(-20001, 'too big: ' || n);\n  end "
                      "if;\nend;"),
              OCI_SUCCESS)
        << pl->error_text();
    ASSERT_EQ(pl->run("create or replace package outer_pk as procedure run(n number); end;"),
              OCI_SUCCESS);
    ASSERT_EQ(pl->run("create or replace package body outer_pk as\n  procedure run(n number) "
                      "is\n  begin\n    inner_p(n);\n  end;\nend;"),
              OCI_SUCCESS);
    EXPECT_EQ(pl->run("begin\n  outer_pk.run(1);\n  outer_pk.run(5);\nend;"), OCI_ERROR);
    EXPECT_EQ(pl->error_text(), "ORA-20001: too big: 5\nORA-06512: at \"" + owner +
                                    ".INNER_P\", line 4\nORA-06512: at \"" + owner +
                                    ".OUTER_PK\", line 4\nORA-06512: at line 3\n");
    // A type is kept in the same catalog table of units as procedures and packages, with its own
    // kind and status.
    ASSERT_EQ(pl->run("create or replace type num_list as table of number"), OCI_SUCCESS);
    EXPECT_EQ(joined(catalog("select type, status from plsql_units where owner = ?1 and name = "
                             "'NUM_LIST'")),
              "TYPE/VALID|");
    EXPECT_EQ(pl->run("drop type num_list"), OCI_SUCCESS);
}

TEST_F(OciliteUnits, AnErrorRaisedInAHandlerKeepsTheHandledOneBeneathIt)
{
    ASSERT_EQ(pl->run("create or replace procedure reciprocal(n number) is\nbegin\n"
                      "  dbms_output.put_line(1/n);\nexception\n  when zero_divide then\n"
                      "    dbms_output.put_line(1/n || ' is undefined');\nend;"),
              OCI_SUCCESS)
        << pl->error_text();
    ASSERT_EQ(pl->run("create or replace procedure down_to_one(n integer) is\n  i integer := "
                      "n;\n  is_one exception;\nbegin\n  loop\n    if i = 1 then\n      raise "
                      "is_one;\n    end if;\n    i := i - 1;\n  end loop;\nexception\n  when "
                      "is_one then\n    raise;\nend;"),
              OCI_SUCCESS)
        << pl->error_text();
    // The error that leaves differs from the one handled, so the two layers can be told apart
    // after passing through SQL.
    ASSERT_EQ(pl->run("create or replace function twice_wrong return number is\nbegin\n  return "
                      "1/0;\nexception\n  when others then\n    raise value_error;\nend;"),
              OCI_SUCCESS)
        << pl->error_text();
    const std::string at = "ORA-06512: at \"" + owner + ".";
    const std::string zero = "ORA-01476: divisor is equal to zero\n";
    const std::string user = "ORA-06510: PL/SQL: unhandled user-defined exception\n";
    const std::string value = "ORA-06502: PL/SQL: numeric or value error\n";
    const std::string none = "ORA-01403: no data found\n";
    struct Case {
        const char* block;
        std::string stack;
    };
    const Case cases[] = {
        {"begin\n  reciprocal(0);\nend;",
         zero + at + "RECIPROCAL\", line 6\n" + zero + "ORA-06512: at line 2\n"},
        {"begin\n  down_to_one(3);\nend;",
         user + at + "DOWN_TO_ONE\", line 13\n" + user + "ORA-06512: at line 2\n"},
        {"declare\n  n number;\nbegin\n  n := 1/0;\nexception\n  when others then\n    "
         "raise;\nend;",
         zero + "ORA-06512: at line 7\n" + zero},
        {"begin\n  raise no_data_found;\nexception\n  when no_data_found then\n    "
         "raise too_many_rows;\nend;",
         "ORA-01422: exact fetch returns more than requested number of rows\n"
         "ORA-06512: at line 5\n" +
             none},
        {"begin\n  raise no_data_found;\nexception\n  when others then\n    "
         "raise_application_error(-20001, 'plain');\nend;",
         "ORA-20001: plain\nORA-06512: at line 5\n"},
        {"begin\n  raise no_data_found;\nexception\n  when others then\n    "
         "raise_application_error(-20001, 'kept', true);\nend;",
         "ORA-20001: kept\nORA-06512: at line 5\n" + none},
        // Through SQL and back, the layers keep their order.
        {"declare\n  n number;\nbegin\n  select twice_wrong into n from dual;\nend;",
         value + at + "TWICE_WRONG\", line 6\n" + zero + "ORA-06512: at line 4\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pl->run(c.block), OCI_ERROR) << c.block;
        EXPECT_EQ(pl->error_text(), c.stack) << c.block;
    }
}

TEST_F(OciliteUnits, SourceLinesStatusAndErrorsAreKept)
{
    // Has mistakes in both the header and the body. Only the header's is expected in the first
    // list of errors, because a parameter of unknown type ends the analysis before the body is
    // reached.
    const char* text = "create or replace procedure p_bad(a numbr) is\n"
                       "  n number;\n"
                       "begin\n"
                       "  n := undefined_x + 1;\n"
                       "  missing_proc(n);\n"
                       "end;";
    // A unit that does not compile is still created, so the result is success with information,
    // and the source, status and errors can all be read afterwards.
    ASSERT_EQ(pl->run(text), OCI_SUCCESS_WITH_INFO) << pl->error_text();
    EXPECT_EQ(pl->error_text(), "ORA-24344: success with compilation error\n");
    EXPECT_EQ(joined(catalog("select line, text from plsql_source where owner = ?1 and name = "
                             "'P_BAD' order by line")),
              "1/procedure p_bad(a numbr) is\n|2/  n number;\n|3/begin\n|4/  n := "
              "undefined_x + 1;\n|5/  missing_proc(n);\n|6/end;\n|");
    EXPECT_EQ(joined(catalog("select status from plsql_units where owner = ?1 and name = "
                             "'P_BAD'")),
              "INVALID|");
    EXPECT_EQ(joined(catalog("select line, position, text from plsql_errors where owner = ?1 and "
                             "name = 'P_BAD' and type = 'PROCEDURE' order by line, position")),
              "0/0/PL/SQL: Compilation unit analysis terminated|"
              "1/19/PLS-00201: identifier 'NUMBR' must be declared|");
    ASSERT_EQ(pl->run("create or replace procedure p_bad(a number) is\n  n number;\nbegin\n  n := "
                      "undefined_x + 1;\n  missing_proc(n);\nend;"),
              OCI_SUCCESS_WITH_INFO);
    EXPECT_EQ(joined(catalog("select line, position, text from plsql_errors where owner = ?1 and "
                             "name = 'P_BAD' order by line, position")),
              "4/3/PL/SQL: Statement ignored|4/8/PLS-00201: identifier 'UNDEFINED_X' must be "
              "declared|5/3/PLS-00201: identifier 'MISSING_PROC' must be declared|5/3/PL/SQL: "
              "Statement ignored|");
    // The invalid unit is refused while the calling block is compiled, so the message gives a
    // position in the block: p_bad starts at column 7.
    EXPECT_EQ(pl->run("begin p_bad(1); end;"), OCI_ERROR);
    EXPECT_EQ(pl->error_text(), "ORA-06550: line 1, column 7:\nPLS-00905: object " + owner +
                                    ".P_BAD is invalid\nORA-06550: line 1, column 7:\nPL/SQL: "
                                    "Statement ignored\n");
    // A replacement that compiles must clear the old errors as well as turn the status to valid.
    ASSERT_EQ(pl->run("create or replace procedure p_bad(a number) is begin null; end;"),
              OCI_SUCCESS);
    EXPECT_TRUE(catalog("select * from plsql_errors where owner = ?1 and name = 'P_BAD'").empty());
    EXPECT_EQ(joined(catalog("select status from plsql_units where owner = ?1 and name = "
                             "'P_BAD'")),
              "VALID|");
}

TEST_F(OciliteUnits, TriggerErrorsCountFromTheBlock)
{
    const char* text = "create or replace trigger trg_bad\n"
                       "before insert on dept\n"
                       "for each row\n"
                       "begin\n"
                       "  :new.dname := nvl(:new.dname, undefined_y);\n"
                       "end;";
    ASSERT_EQ(pl->run(text), OCI_SUCCESS_WITH_INFO) << pl->error_text();
    EXPECT_EQ(joined(catalog("select line, position, text from plsql_errors where owner = ?1 and "
                             "name = 'TRG_BAD' order by line, position")),
              "2/3/PL/SQL: Statement ignored|2/33/PLS-00201: identifier 'UNDEFINED_Y' must be "
              "declared|");
    // ENABLED says whether the trigger is to fire, not whether it compiled. As the broken trigger
    // is enabled, the insert below must fail and name it.
    EXPECT_EQ(joined(catalog("select trigger_type, triggering_event, table_name, status from "
                             "plsql_triggers where owner = ?1")),
              "BEFORE EACH ROW/INSERT/DEPT/ENABLED|");
    EXPECT_EQ(pl->sql().exec("insert into dept (deptno, dname) values (99, 'X')"), OCI_ERROR);
    EXPECT_NE(pl->sql().error_text().find("TRG_BAD"), std::string::npos) << pl->sql().error_text();
}

TEST_F(OciliteUnits, OverloadedPackageProceduresAreDescribed)
{
    ASSERT_EQ(pl->run("create or replace package pk as\n  procedure show(n number);\n  procedure "
                      "show(s varchar2, times pls_integer default 1);\n  function twice(n number) "
                      "return number;\nend pk;"),
              OCI_SUCCESS)
        << pl->error_text();
    ASSERT_EQ(pl->run("create or replace package body pk as\n  procedure show(n number) is begin "
                      "dbms_output.put_line('number ' || n); end;\n  procedure show(s varchar2, "
                      "times pls_integer default 1) is begin dbms_output.put_line('text ' || s || "
                      "times); end;\n  function twice(n number) return number is begin return 2 * "
                      "n; end;\nend pk;"),
              OCI_SUCCESS)
        << pl->error_text();
    // The argument's type picks the overload, and so does the name times, which just one of them
    // has. Left out, times is 1, which gives "text a1"; given as 3 it gives "text b3".
    ASSERT_EQ(pl->run("begin pk.show(1); pk.show('a'); pk.show('b', times => 3); end;"),
              OCI_SUCCESS)
        << pl->error_text();
    EXPECT_EQ(joined(pl->output()), "number 1|text a1|text b3|");
    // Overloads are numbered in the order of declaration, while twice, having one form, has none.
    // A function's result is described as an unnamed OUT argument at position 0 that comes first,
    // so its parameter n has position 1 but sequence 2.
    EXPECT_EQ(joined(catalog("select object_name, overload, subprogram_id, argument_name, "
                             "position, sequence, data_level, data_type, in_out, defaulted, "
                             "pls_type from plsql_arguments where owner = ?1 and package_name = "
                             "'PK' order by subprogram_id, sequence")),
              "SHOW/1/1/N/1/1/0/NUMBER/IN/N/NUMBER|"
              "SHOW/2/2/S/1/1/0/VARCHAR2/IN/N/VARCHAR2|"
              "SHOW/2/2/TIMES/2/2/0/BINARY_INTEGER/IN/Y/PLS_INTEGER|"
              "TWICE/-/3/-/0/1/0/NUMBER/OUT/N/NUMBER|"
              "TWICE/-/3/N/1/2/0/NUMBER/IN/N/NUMBER|");
    // Subprogram 0 is the package itself; the subprograms follow from 1 in the order of
    // declaration.
    EXPECT_EQ(joined(catalog("select object_name, procedure_name, object_type, subprogram_id, "
                             "overload from plsql_procedures where owner = ?1 order by "
                             "subprogram_id")),
              "PK/-/PACKAGE/0/-|PK/SHOW/PACKAGE/1/1|PK/SHOW/PACKAGE/2/2|PK/TWICE/PACKAGE/3/-|");
    // Points catalog() at the built-in packages, which are described in the same tables. From here
    // on the member no longer names the test's own schema.
    owner = "SYS";
    EXPECT_EQ(joined(catalog("select argument_name, position, data_type from plsql_arguments "
                             "where owner = ?1 and package_name = 'DBMS_OUTPUT' and object_name = "
                             "'GET_LINE' order by sequence")),
              "LINE/1/VARCHAR2|STATUS/2/NUMBER|");
    EXPECT_EQ(catalog("select distinct overload from plsql_arguments where owner = ?1 and "
                      "package_name = 'STANDARD' and object_name = 'TO_CHAR'")
                  .size(),
              4u);
}

TEST_F(OciliteUnits, TriggersFireWithNewAndOldRows)
{
    // Between them the triggers cover row and statement level, before and after, a column list and
    // a WHEN clause. Several write to item_log, whose contents at the end show which fired and in
    // what order.
    const char* setup[] = {
        "create table item (id number not null primary key, name varchar2(20), qty number)",
        "create table item_log (what varchar2(60))",
        "create sequence item_seq start with 1",
        "create or replace trigger item_id before insert on item for each row\nbegin\n  if "
        ":new.id is null then\n    select item_seq.nextval into :new.id from dual;\n  end "
        "if;\n  :new.name := upper(:new.name);\nend;",
        "create or replace trigger item_qty after update of qty on item for each row when "
        "(new.qty > old.qty)\nbegin\n  insert into item_log values ('up ' || :old.qty || '>' || "
        ":new.qty);\nend;",
        "create or replace trigger item_gone before delete on item for each row\nbegin\n  insert "
        "into item_log values ('gone ' || :old.name);\nend;",
        "create or replace trigger item_stmt after insert or delete on item\nbegin\n  if "
        "inserting then insert into item_log values ('inserted'); else insert into item_log "
        "values ('deleted'); end if;\nend;",
        "create or replace trigger item_guard before update on item for each row\nbegin\n  if "
        ":new.qty < 0 then raise_application_error(-20005, 'negative ' || :new.name); end if;\n"
        "end;",
    };
    for (const char* s : setup)
        ASSERT_EQ(pl->run(s), OCI_SUCCESS) << s << "\n" << pl->error_text();
    // No id is given, so the trigger takes 1 from the sequence and also turns the name into upper
    // case.
    ASSERT_EQ(pl->sql().exec("insert into item (name, qty) values ('apple', 5)"), OCI_SUCCESS)
        << pl->sql().error_text();
    // The first row gets 2 from the sequence. The second brings its own id, 50, which the trigger
    // leaves alone.
    ASSERT_EQ(pl->run("begin insert into item (name, qty) values ('pear', 1); insert into item "
                      "values (50, 'plum', 2); end;"),
              OCI_SUCCESS)
        << pl->error_text();
    EXPECT_EQ(pl->sql().query("select id, name from item order by id").size(), 3u);
    EXPECT_EQ(pl->sql().one("select name from item where id = 1"), "APPLE");
    // Quantities 5, 1 and 2 each grow by one, so the WHEN clause holds for all three rows and each
    // leaves an 'up' line.
    EXPECT_EQ(pl->sql().exec("update item set qty = qty + 1"), OCI_SUCCESS);
    // item_qty watches the qty column alone and does not fire here. The name stays in lower case
    // because the trigger that raises it runs on insert, not on update.
    EXPECT_EQ(pl->sql().exec("update item set name = 'x' where id = 50"), OCI_SUCCESS);
    // APPLE could go from 6 to 3, but PEAR would go from 2 to -1 and the guard raises. The error
    // leaves through the trigger's own line and then a line that names the trigger.
    EXPECT_EQ(pl->sql().exec("update item set qty = qty - 3"), OCI_ERROR);
    EXPECT_EQ(pl->sql().error_text(), "ORA-20005: negative PEAR\nORA-06512: at \"" + owner +
                                          ".ITEM_GUARD\", line 2\nORA-04088: error during "
                                          "execution of trigger '" +
                                          owner + ".ITEM_GUARD'\n");
    // 6 + 2 + 3: the failed statement is undone as a whole, including the row it had already been
    // able to change.
    EXPECT_EQ(pl->sql().one("select sum(qty) from item"), "11");
    // While the trigger is disabled, the delete of row 1 logs just the statement trigger's
    // 'deleted'. Enabled again, it logs 'gone x' for row 50 ahead of that line, because it fires
    // before the row goes.
    EXPECT_EQ(pl->run("alter trigger item_gone disable"), OCI_SUCCESS);
    EXPECT_EQ(pl->sql().exec("delete from item where id = 1"), OCI_SUCCESS);
    EXPECT_EQ(pl->run("alter trigger item_gone enable"), OCI_SUCCESS);
    EXPECT_EQ(pl->sql().exec("delete from item where id = 50"), OCI_SUCCESS);
    // Ordering by rowid returns the lines in the order they were written, which is the order the
    // triggers fired in.
    Rows log = pl->sql().query("select what from item_log order by rowid");
    std::string all;
    for (const auto& r : log)
        all += r[0] + "|";
    EXPECT_EQ(all, "inserted|inserted|inserted|up 5>6|up 1>2|up 2>3|deleted|gone x|deleted|");
    // The description is the head without the WHEN clause, which has a column of its own.
    EXPECT_EQ(pl->sql().one("select description || '|' || when_clause from user_triggers where "
                            "trigger_name = 'ITEM_QTY'"),
              "item_qty after update of qty on item for each row\n|new.qty > old.qty");
}

TEST_F(OciliteUnits, InsteadOfTriggerWritesThroughAView)
{
    ASSERT_EQ(pl->sql().exec("create table base_t (id number, label varchar2(20))"), OCI_SUCCESS);
    ASSERT_EQ(pl->sql().exec("create view base_v as select id, label from base_t"), OCI_SUCCESS);
    // The trigger changes both values, so the row shows that it did the writing: 4 and 'view'
    // arrive in the base table as 40 and 'via view', whereas a plain insert through the view would
    // have left them as they were.
    ASSERT_EQ(pl->run("create or replace trigger base_v_ins instead of insert on base_v for each "
                      "row begin insert into base_t values (:new.id * 10, 'via ' || :new.label); "
                      "end;"),
              OCI_SUCCESS)
        << pl->error_text();
    ASSERT_EQ(pl->sql().exec("insert into base_v values (4, 'view')"), OCI_SUCCESS)
        << pl->sql().error_text();
    EXPECT_EQ(pl->sql().one("select id || ' ' || label from base_t"), "40 via view");
    EXPECT_EQ(joined(catalog("select base_object_type, trigger_type from plsql_triggers where "
                             "owner = ?1 and trigger_name = 'BASE_V_INS'")),
              "VIEW/INSTEAD OF|");
}

TEST_F(OciliteUnits, Oci7CreateWithErrorsRaisesTheCompileWarning)
{
    // The logon and host data areas belong to the caller and must stay in place until ologof. The
    // lengths of -1 mean that the strings end with a null character.
    Lda_Def lda;
    ub1 hda[OCI_HDA_SIZE];
    ASSERT_EQ(olog(&lda, hda, reinterpret_cast<const OraText*>("scott"), -1,
                   reinterpret_cast<const OraText*>("tiger"), -1,
                   reinterpret_cast<const OraText*>(OciliteDb::tns()), -1, 0),
              0);
    Cda_Def cda;
    ASSERT_EQ(oopen(&cda, &lda, nullptr, -1, -1, nullptr, -1), 0);
    const char* bad = "create or replace procedure p7 is begin nothing_here; end;";
    // The parse is deferred, so the statement reaches the engine at oexec, and that is where the
    // outcome is checked.
    ASSERT_EQ(oparse(&cda, reinterpret_cast<const OraText*>(bad), -1, 1, 2), 0);
    // A unit that fails to compile is not an error to this interface: the call returns 0 and rc
    // stays 0. The warning flags alone tell of it, and both bits of 0x21 have to be set.
    EXPECT_EQ(oexec(&cda), 0);
    EXPECT_EQ(cda.rc, 0);
    EXPECT_EQ(cda.wrn & 0x21, 0x21);
    const char* good = "create or replace procedure p7 is begin null; end;";
    // The same cursor is used again, so this also shows that the flags of the previous statement
    // are cleared.
    ASSERT_EQ(oparse(&cda, reinterpret_cast<const OraText*>(good), -1, 1, 2), 0);
    EXPECT_EQ(oexec(&cda), 0);
    EXPECT_EQ(cda.wrn, 0);
    oclose(&cda);
    ologof(&lda);
}

// Calls nest thousands deep, functions and procedures, from SQL and from a block alike.
TEST_F(OciliteUnits, RecursionGoesThousandsDeep)
{
    for (const char* ddl :
         {"create function down(n number) return number is begin if n = 0 then return 0; end if; "
          "return down(n - 1) + 1; end;",
          "create procedure walk(n number, total in out number) is begin if n > 0 then "
          "total := total + 1; walk(n - 1, total); end if; end;",
          "create table depths (n number)"})
        ASSERT_EQ(pl->run(ddl), OCI_SUCCESS) << ddl;
    // Each level adds 1 to what the level below returns, from 0 at the bottom, so the result
    // equals the depth reached.
    EXPECT_EQ(pl->sql().one("select down(2000) from dual"), "2000");
    // walk passes its total down and back up through an IN OUT parameter at each of 2500 levels.
    // The second insert starts the function's recursion from an SQL statement inside the block.
    ASSERT_EQ(pl->run("declare t number := 0; begin walk(2500, t); insert into depths values (t); "
                      "insert into depths values (down(2000)); end;"),
              OCI_SUCCESS);
    EXPECT_EQ(pl->sql().one("select listagg(n, ',') within group (order by n) from depths"),
              "2000,2500");
}

TEST_F(OciliteUnits, RunawayRecursionEnds)
{
    // There is no condition that ends this function, so the engine's own bound has to. The block
    // must come back with error 6500 instead of exhausting the process's stack.
    ASSERT_EQ(pl->run("create function deep(n number) return number is begin return deep(n + 1); "
                      "end;"),
              OCI_SUCCESS);
    EXPECT_EQ(pl->run("begin dbms_output.put_line(deep(1)); end;"), OCI_ERROR);
    EXPECT_EQ(pl->error_code(), 6500);
}

TEST_F(OciliteUnits, RunawayLoopsEndAtABreak)
{
    // The second loop wraps its work in a handler for all exceptions and carries on after each
    // one. A break must end it all the same, so it cannot be something that WHEN OTHERS catches.
    for (const char* block : {"begin loop null; end loop; end;",
                              "declare n number := 0; begin while true loop begin n := n + 1; "
                              "exception when others then null; end; end loop; end;"}) {
        // The statement is driven through OCI calls directly because it has to run on a second
        // thread while this one sends the break.
        OCIStmt* s = nullptr;
        OCIHandleAlloc(l->env, reinterpret_cast<void**>(&s), OCI_HTYPE_STMT, 0, nullptr);
        OCIStmtPrepare(s, l->err, reinterpret_cast<const OraText*>(block),
                       static_cast<ub4>(std::strlen(block)), OCI_NTV_SYNTAX, OCI_DEFAULT);
        // rc and code are plain variables: the worker writes them before it sets this flag, so a
        // thread that has seen the flag true can read them.
        std::atomic<bool> done{false};
        sword rc = OCI_SUCCESS;
        int code = 0;
        std::thread worker([&] {
            rc = OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
            // Read on the worker right after the call, so that the code belongs to this execution.
            code = error_of(l->err);
            done = true;
        });
        l->break_until_returned(worker, done);
        EXPECT_EQ(rc, OCI_ERROR) << block;
        // 1013 is the error for an operation cancelled by the user, which tells a break apart from
        // a loop that failed for some other reason.
        EXPECT_EQ(code, 1013) << block;
        OCIHandleFree(s, OCI_HTYPE_STMT);
    }
}

} // namespace
