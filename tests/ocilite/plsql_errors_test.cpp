// PL/SQL's errors as Oracle gives them: SQLERRM of the error being handled, ROWTYPE_MISMATCH
// for a cursor variable fetched into targets of another shape, the compile errors of a cursor
// that is no cursor, labelled top-level blocks; and what the interpreter refuses, named.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plsql_fixture.h"

namespace {

using PlsqlErrors = PlsqlFixture;

TEST_F(PlsqlErrors, HandledErrorsAndCursorShapesAnswerAsTheServer)
{
    const std::vector<OraBlockCase> cases = {
        {"begin raise_application_error(-20000, 'Account past due.'); exception when others "
         "then dbms_output.put_line(sqlerrm(-20000)); dbms_output.put_line(sqlerrm(-20001)); "
         "dbms_output.put_line(sqlerrm(-1403)); dbms_output.put_line(sqlerrm); end;",
         "ORA-20000: Account past due.|ORA-20001: |ORA-01403: no data found|ORA-20000: Account "
         "past due.|",
         0},
        // Another error's number gives the number's own message.
        {"declare s varchar2(3); begin s := 'abcd'; exception when others then "
         "dbms_output.put_line(sqlerrm); dbms_output.put_line(sqlerrm(-6502)); end;",
         "ORA-06502: PL/SQL: numeric or value error: character string buffer too small|ORA-06502: "
         "PL/SQL: numeric or value error|",
         0},
        // The inner handler's error first, the outer one's again once the inner has ended.
        {"begin raise_application_error(-20005, 'outer'); exception when others then begin "
         "raise_application_error(-20006, 'inner'); exception when others then "
         "dbms_output.put_line(sqlerrm(-20005) || ' / ' || sqlerrm(-20006)); end; "
         "dbms_output.put_line(sqlerrm); end;",
         "ORA-20005: outer / ORA-20006: inner|ORA-20005: outer|", 0},
        {"declare rc sys_refcursor; r dept%rowtype; begin open rc for select deptno, dname from "
         "dept; fetch rc into r; end;",
         "", 6504},
        {"declare rc sys_refcursor; type r4 is record (a number, b varchar2(20), c varchar2(20), "
         "d number); r r4; begin open rc for select deptno, dname from dept; fetch rc into r; "
         "end;",
         "", 6504},
        {"declare rc sys_refcursor; type r1 is record (a number); r r1; begin open rc for "
         "select deptno, dname from dept; fetch rc into r; exception when rowtype_mismatch then "
         "dbms_output.put_line('mismatch'); end;",
         "mismatch|", 0},
        // The row a mismatched FETCH could not store is the next FETCH's.
        {"declare rc sys_refcursor; type r1 is record (a number); r r1; type r2 is record (a "
         "number, b varchar2(20)); q r2; begin open rc for select deptno, dname from dept order "
         "by 1; begin fetch rc into r; exception when rowtype_mismatch then "
         "dbms_output.put_line('mismatch'); end; fetch rc into q; dbms_output.put_line(q.a || "
         "' ' || rc%rowcount); end;",
         "mismatch|10 1|", 0},
        {"declare rc sys_refcursor; type r2 is record (a number, b varchar2(20)); r r2; begin "
         "open rc for select deptno, dname from dept order by 1; fetch rc into r; "
         "dbms_output.put_line(r.a || r.b); end;",
         "10ACCOUNTING|", 0},
        // A cursor opened for a text has the dynamic query's errors: a field with no column,
        // a column with no field.
        {"declare rc sys_refcursor; type r4 is record (a number, b varchar2(20), c "
         "varchar2(20)); r r4; begin open rc for 'select deptno, dname from dept'; fetch rc "
         "into r; end;",
         "", 1007},
        {"declare rc sys_refcursor; type r1 is record (a number); r r1; begin open rc for "
         "'select deptno, dname from dept'; fetch rc into r; exception when others then "
         "dbms_output.put_line(sqlerrm); end;",
         "ORA-00932: inconsistent datatypes: expected - got -|", 0},
        // A FOR UPDATE cursor's locks end with the transaction: no fetch after a COMMIT or a
        // ROLLBACK; a cursor without FOR UPDATE goes on.
        {"declare cursor c is select deptno from dept for update; d number; begin open c; "
         "fetch c into d; commit; fetch c into d; end;",
         "", 1002},
        {"begin for r in (select deptno from dept for update) loop rollback; end loop; end;", "",
         1002},
        {"declare cursor c is select deptno from dept order by 1; d number; begin open c; fetch "
         "c into d; commit; fetch c into d; dbms_output.put_line(d); end;",
         "20|", 0},
        // EXECUTE IMMEDIATE keeps its own errors for the same shapes.
        {"declare a number; b number; c number; begin execute immediate 'select deptno, dname "
         "from dept where deptno = 10' into a, b, c; end;",
         "", 1007},
        {"<<main>> declare x number := 1; begin dbms_output.put_line(main.x); end main;", "1|", 0},
        {"<<outer>>\n<<inner>> begin dbms_output.put_line(outer.inner_x); end;", "", 6550},
    };
    run_ora_block_cases(*pl, cases);
    struct Case {
        const char* block;
        const char* error;
    };
    const Case compile_errors[] = {
        {"declare s varchar2(100) := 'select 1 from dual'; begin for r in s loop null; end loop; "
         "end;",
         "ORA-06550: line 1, column 65:\nPLS-00456: item 'S' is not a cursor"},
        {"declare cursor c is 'select 1 from dual'; begin null; end;",
         "ORA-06550: line 1, column 21:\nPLS-00103: Encountered the symbol"},
    };
    for (const Case& c : compile_errors) {
        pl->run(c.block);
        EXPECT_EQ(pl->error_text().rfind(c.error, 0), 0u) << c.block << "\n" << pl->error_text();
    }
}

TEST_F(PlsqlErrors, WhatIsNotBuiltIsRefusedByName)
{
    struct Case {
        const char* block;
        const char* error;
    };
    const Case cases[] = {
        {"declare type nt is table of number; n nt := nt(1); begin for r in (select * from "
         "table(n)) loop null; end loop; end;",
         "ORA-03001: unimplemented feature: TABLE\n"},
        {"begin dbms_output.put_line(to_char(1, 'L999')); end;",
         "ORA-03001: unimplemented feature: NUMBER FORMAT ELEMENT L\n"},
        {"begin dbms_output.put_line(to_char(1, 'TME')); end;",
         "ORA-03001: unimplemented feature: NUMBER FORMAT ELEMENT TM\n"},
        {"declare i interval day to second; begin null; end;",
         "ORA-06550: line 1, column 11:\nORA-03001: unimplemented feature: INTERVAL DAY TO "
         "SECOND"},
        {"declare i interval year(2) to month; begin null; end;",
         "ORA-06550: line 1, column 11:\nORA-03001: unimplemented feature: INTERVAL YEAR TO "
         "MONTH"},
        {"declare d date := sysdate; begin d := d + interval '1' day; end;",
         "ORA-06550: line 1, column 43:\nORA-03001: unimplemented feature: INTERVAL\n"},
        // Run in the caller's transaction, its COMMIT would commit the caller's work.
        {"declare pragma autonomous_transaction; begin commit; end;",
         "ORA-06550: line 1, column 16:\nORA-03001: unimplemented feature: PRAGMA "
         "AUTONOMOUS_TRANSACTION"},
        {"declare cursor c is select * from dept for update; r c%rowtype; begin open c; fetch c "
         "into r; update dept set loc = loc where current of c; close c; end;",
         "ORA-06550: line 1, column 127:\nORA-03001: unimplemented feature: WHERE CURRENT OF"},
        // Packages a database may lack are absent here, as they would be there.
        {"begin dbms_sql.close_cursor(1); end;",
         "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'DBMS_SQL' must be declared"},
        {"declare x varchar2(10); begin x := dbms_assert.noop('a'); end;",
         "ORA-06550: line 1, column 36:\nPLS-00201: identifier 'DBMS_ASSERT' must be declared"},
        {"begin dbms_warning.set_warning_setting_string('ENABLE:ALL', 'SESSION'); end;",
         "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'DBMS_WARNING' must be declared"},
    };
    for (const Case& c : cases) {
        pl->run(c.block);
        EXPECT_EQ(pl->error_text().rfind(c.error, 0), 0u) << c.block << "\n" << pl->error_text();
    }
}

// A block's names are as long as Oracle's at most, however they are written and whatever they
// name; a longer one is a compile error at the name, and nothing of the block runs.
TEST_F(PlsqlErrors, NamesPastOraclesLengthAreCompileErrorsAtTheName)
{
    const std::string longest(128, 'N'), past = "n" + std::string(128, 'x');
    const std::string upper_past = "N" + std::string(128, 'X');
    struct Case {
        std::string block;
        std::string name; // as the message gives it
    };
    const Case cases[] = {
        {"declare " + past + " number; begin null; end;", upper_past},
        {"declare \"" + past + "\" number; begin null; end;", past},
        {"begin <<" + past + ">> null; end;", upper_past},
        {"begin for " + past + " in 1 .. 2 loop null; end loop; end;", upper_past},
        {"declare cursor " + past + " is select 1 from dual; begin null; end;", upper_past},
        {"declare procedure p(" + past + " number) is begin null; end; begin p(1); end;",
         upper_past},
        {"begin\n  dbms_output.put_line('x');\n  " + past + " := 1;\nend;", upper_past},
    };
    for (const Case& c : cases) {
        pl->run(c.block);
        const size_t at = c.block.find(c.name == past ? "\"" + past : past);
        const size_t line_start = c.block.rfind('\n', at) == std::string::npos
                                      ? 0
                                      : c.block.rfind('\n', at) + 1;
        const std::string line = std::to_string(1 + std::count(c.block.begin(), c.block.begin() +
                                                               static_cast<std::ptrdiff_t>(at), '\n'));
        EXPECT_EQ(pl->error_text(), "ORA-06550: line " + line + ", column " +
                                        std::to_string(at - line_start + 1) +
                                        ":\nPLS-00114: identifier '" + c.name + "' too long\n")
            << c.block;
        EXPECT_TRUE(pl->output().empty()) << c.block;
    }
    pl->run("declare " + longest + " number := 4; begin dbms_output.put_line(" + longest +
            "); end;");
    EXPECT_EQ(pl->error_text(), "");
    EXPECT_EQ(pl->output(), std::vector<std::string>{"4"});
}

// A call whose arguments fit no subprogram it names is a compile error of the whole block:
// nothing of it runs, not even the calls before it. A record or collection fits only a formal
// of its own declaration, however alike another is written.
TEST_F(PlsqlErrors, CallsThatFitNoSubprogramRefuseTheWholeBlock)
{
    SqlSession& s = pl->sql();
    for (const char* ddl :
         {"create or replace type numlist_t as table of number",
          "create or replace package lists as type numlist is table of number; type pair is "
          "record (a number, b number); procedure print_numlist(l numlist); procedure "
          "print_pair(p pair); procedure show(l numlist); procedure show(p pair); function "
          "total(l numlist) return number; end;",
          "create or replace package body lists as procedure print_numlist(l numlist) is begin "
          "dbms_output.put_line('list ' || l.count); end; procedure print_pair(p pair) is begin "
          "dbms_output.put_line('pair ' || p.a); end; procedure show(l numlist) is begin "
          "dbms_output.put_line('show list'); end; procedure show(p pair) is begin "
          "dbms_output.put_line('show pair'); end; function total(l numlist) return number is "
          "begin return l.count; end; end;",
          "create or replace procedure print_list_t(l numlist_t) is begin "
          "dbms_output.put_line('schema list ' || l.count); end;"})
        ASSERT_EQ(s.exec(ddl), OCI_SUCCESS) << ddl << "\n" << s.error_text();
    const std::string head =
        "declare type numlist is table of number; type pair is record (a number, b number); n1 "
        "lists.numlist := lists.numlist(1); n2 numlist := numlist(1, 2); nt numlist_t := "
        "numlist_t(1, 2, 3); p1 lists.pair; p2 pair; v number := 1; x number; ";
    struct Case {
        std::string body;
        const char* output;  // what the block printed, lines joined with "|"
        const char* refused; // the call PLS-00306 names; null when the block runs
    };
    const Case cases[] = {
        {"begin lists.print_numlist(n1); lists.print_numlist(n2); end;", "", "PRINT_NUMLIST"},
        {"begin lists.print_pair(p1); lists.print_pair(p2); end;", "", "PRINT_PAIR"},
        {"begin lists.print_numlist(n1); lists.print_numlist(nt); end;", "", "PRINT_NUMLIST"},
        {"begin print_list_t(nt); print_list_t(n2); end;", "", "PRINT_LIST_T"},
        {"begin lists.print_numlist(n1); x := lists.total(n2); end;", "", "TOTAL"},
        {"begin lists.print_numlist(n1); lists.print_numlist(v); end;", "", "PRINT_NUMLIST"},
        {"begin lists.print_numlist(n1); lists.print_numlist(n1, n1); end;", "",
         "PRINT_NUMLIST"},
        {"begin lists.print_numlist(n1); lists.print_numlist(list => n1); end;", "",
         "PRINT_NUMLIST"},
        {"begin lists.show(n2); end;", "", "SHOW"},
        // A subprogram of the block itself, and a nested block's own type of the same name.
        {"procedure own(l numlist) is begin dbms_output.put_line('own ' || l.count); end; "
         "begin own(n2); declare type numlist is table of number; n3 numlist; begin own(n3); "
         "end; end;",
         "", "OWN"},
        {"begin lists.print_numlist(n1); lists.print_numlist(l => n1); lists.print_pair(p1); "
         "lists.show(p1); lists.show(n1); print_list_t(nt); x := lists.total(n1); "
         "dbms_output.put_line(x); end;",
         "list 1|list 1|pair |show pair|show list|schema list 3|1|", nullptr},
        {"procedure own(l numlist) is begin dbms_output.put_line('own ' || l.count); end; "
         "begin own(n2); print_list_t(numlist_t(7)); end;",
         "own 2|schema list 1|", nullptr},
    };
    for (const Case& c : cases) {
        const std::string block = head + c.body;
        pl->run(block);
        const int code = pl->error_code();
        const std::string error = pl->error_text();
        EXPECT_EQ(joined(pl->output()), c.output) << block;
        if (!c.refused) {
            EXPECT_EQ(code, 0) << block << "\n" << error;
            continue;
        }
        EXPECT_EQ(code, 6550) << block << "\n" << error;
        EXPECT_NE(error.find(std::string("PLS-00306: wrong number or types of arguments in call "
                                         "to '") +
                             c.refused + "'\nORA-06550: line 1, column"),
                  std::string::npos)
            << block << "\n" << error;
    }
}

// TABLE() over a scalar variable and a name past 128 bytes are compile errors, as the server
// gives them: the block prints nothing of what comes before them. 128 bytes are a name.
TEST_F(PlsqlErrors, ScalarTablesAndLongNamesRefuseTheWholeBlock)
{
    const std::string longest(128, 'N'), past(129, 'N'), quoted_past(129, 'q');
    const std::string ran = "dbms_output.put_line('ran'); ";
    struct Case {
        std::string block;
        const char* error; // the start of the error text; null when the block runs
    };
    const Case cases[] = {
        {"declare v number := 1; n number; begin " + ran +
             "select count(*) into n from table(v); end;",
         "ORA-06550: line 1, column 103:\nPL/SQL: ORA-22905: cannot access rows from a "
         "non-nested table item\nORA-06550: line 1, column 69:\nPL/SQL: SQL Statement ignored"},
        {"declare v varchar2(9) := 'a'; begin " + ran +
             "for r in (select * from dual, table(v)) loop null; end loop; end;",
         "ORA-06550: line 1, column 102:\nPL/SQL: ORA-22905"},
        {"declare d date; cursor c is select * from table(d); begin " + ran + "end;",
         "ORA-06550: line 1, column 49:\nPL/SQL: ORA-22905"},
        {"declare procedure p(v pls_integer) is n number; begin select count(*) into n from "
         "table(v); end; begin " +
             ran + "end;",
         "ORA-06550: line 1, column 89:\nPL/SQL: ORA-22905"},
        {"declare " + past + " number; begin " + ran + "end;",
         "ORA-06550: line 1, column 9:\nPLS-00114: identifier 'NNN"},
        {"begin " + ran + "<<" + past + ">> null; end;",
         "ORA-06550: line 1, column 38:\nPLS-00114: identifier 'NNN"},
        {"declare procedure p(" + past + " number) is begin null; end; begin " + ran + "end;",
         "ORA-06550: line 1, column 21:\nPLS-00114: identifier 'NNN"},
        {"declare \"" + quoted_past + "\" number; begin " + ran + "end;",
         "ORA-06550: line 1, column 9:\nPLS-00114: identifier 'qqq"},
        {"declare " + longest + " number := 1; \"" + std::string(128, 'q') +
             "\" number; begin " + ran + "end;",
         nullptr},
    };
    for (const Case& c : cases) {
        pl->run(c.block);
        if (!c.error) {
            EXPECT_EQ(pl->error_code(), 0) << c.block << "\n" << pl->error_text();
            EXPECT_EQ(joined(pl->output()), "ran|") << c.block;
            continue;
        }
        EXPECT_EQ(pl->error_text().rfind(c.error, 0), 0u) << c.block << "\n" << pl->error_text();
        EXPECT_EQ(joined(pl->output()), "") << c.block;
    }
}

} // namespace

namespace {

// The supplied packages are SYS's: a plain user may execute them, neither compile them again nor
// pass the right to execute them on.
TEST_F(PlsqlErrors, APlainUserMayNotChangeTheSuppliedPackages)
{
    SqlSession& s = pl->sql();
    for (const char* statement :
         {"alter package sys.dbms_output compile", "alter package sys.dbms_lock compile",
          "grant execute on sys.dbms_output to public", "grant execute on sys.dbms_lock to public"}) {
        EXPECT_EQ(s.exec(statement), OCI_ERROR) << statement;
        EXPECT_EQ(s.error_code(), 1031) << statement << "\n" << s.error_text();
    }
    pl->run("begin dbms_output.put_line('still'); end;");
    EXPECT_EQ(joined(pl->output()), "still|");
}

// A name is the user's own before it is a public one: their own DBMS_OUTPUT takes their
// unqualified calls, SYS's the qualified ones.
TEST_F(PlsqlErrors, AUsersOwnPackageComesBeforeTheSuppliedOneOfItsName)
{
    SqlSession& s = pl->sql();
    ASSERT_EQ(s.exec("create or replace package dbms_output as procedure put_line(s varchar2); "
                     "end;"),
              OCI_SUCCESS)
        << s.error_text();
    ASSERT_EQ(s.exec("create or replace package body dbms_output as procedure put_line(s "
                     "varchar2) is begin sys.dbms_output.put_line('own ' || s); end; end;"),
              OCI_SUCCESS)
        << s.error_text();
    for (const char* block :
         {"begin dbms_output.put_line('a'); end;", "begin sys.dbms_output.put_line('b'); end;",
          "declare x varchar2(5) := 'c'; begin dbms_output.put_line(x); end;",
          "begin dbms_output.put_line('d', 'e'); end;"})
        pl->run(block);
    EXPECT_NE(pl->error_text().find("PLS-00306: wrong number or types of arguments in call to "
                                    "'PUT_LINE'"),
              std::string::npos)
        << pl->error_text();
    // Its own has no GET_LINE: the lines are read once it is gone.
    ASSERT_EQ(s.exec("drop package dbms_output"), OCI_SUCCESS) << s.error_text();
    pl->run("begin dbms_output.put_line('f'); end;");
    EXPECT_EQ(joined(pl->output()), "own a|b|own c|f|");
}

// The read a client makes after every statement reaches the user's own DBMS_OUTPUT as well,
// while the supplied one's buffer is empty; once it is gone, the empty buffer answers.
TEST_F(PlsqlErrors, TheClientsOutputReadReachesAUsersOwnPackage)
{
    SqlSession& s = pl->sql();
    ASSERT_EQ(s.exec("create or replace package dbms_output as procedure get_line(line out "
                     "varchar2, status out integer); end;"),
              OCI_SUCCESS)
        << s.error_text();
    ASSERT_EQ(s.exec("create or replace package body dbms_output as procedure get_line(line out "
                     "varchar2, status out integer) is begin line := 'own'; status := 7; end; "
                     "end;"),
              OCI_SUCCESS)
        << s.error_text();
    const char* read = "BEGIN\n\tDBMS_OUTPUT.GET_LINE(:X2, :X0);\nEND;\n";
    std::vector<PlsqlSession::Bind> b{{"X2"}, {"X0", true}};
    ASSERT_EQ(pl->run(read, b), OCI_SUCCESS) << pl->error_text();
    EXPECT_EQ(b[0].text, "own");
    EXPECT_EQ(b[1].number, 7);
    ASSERT_EQ(s.exec("drop package dbms_output"), OCI_SUCCESS) << s.error_text();
    b = {{"X2", false, "stale"}, {"X0", true, {}, 5}};
    ASSERT_EQ(pl->run(read, b), OCI_SUCCESS) << pl->error_text();
    EXPECT_TRUE(b[0].null);
    EXPECT_EQ(b[1].number, 1);
}

} // namespace
