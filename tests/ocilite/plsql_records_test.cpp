// PL/SQL records as Oracle builds them: field defaults and NOT NULL fields, NULL assigned to a
// whole record, %ROWTYPE records (virtual columns included) assigned to declared ones by
// position, a package's record type in a qualified expression; and the type checks that keep
// a record or collection of one declaration from standing for another written alike.
#include <gtest/gtest.h>

#include "plsql_fixture.h"

namespace {

using PlsqlRecords = PlsqlFixture;

// Covers how a record variable gets its first values, what assigning NULL to it does, and how
// records of different types are copied by field position.
TEST_F(PlsqlRecords, FieldsStartAtTheirDefaultsAndTakeRecordsByPosition)
{
    // In the first block v and w each get their own nt(1, 2), so extending v.list gives 3 while
    // w.list stays at 2, printed as 32. In the block with a nested record, assigning NULL empties
    // the associative array to count 0 and clears x.a and x.i.n, without going back to their
    // defaults 1 and 3. The last block fails to compile because a record of one field cannot take
    // a dept row, which has more.
    const std::vector<OraBlockCase> cases = {
        {"declare type nt is table of number; type r is record (dept_id number(4) not null := "
         "10, name varchar2(10) default 'X', list nt := nt(1, 2), other date); v r; w r; begin "
         "dbms_output.put_line(v.dept_id || v.name || v.list.count || nvl(to_char(v.other), "
         "'-')); v.list.extend; dbms_output.put_line(v.list.count || w.list.count); end;",
         "10X2-|32|", 0},
        {"declare type r is record (dept_id number(4) not null := 10); v r; begin v.dept_id := "
         "null; end;",
         "", 6502},
        // NULL to a record makes each field NULL; the record keeps its fields.
        {"declare type r is record (a number := 1, b varchar2(20) := 'b'); x r; begin x := "
         "null; dbms_output.put_line(nvl(to_char(x.a), 'null') || nvl(x.b, 'null')); x.a := 2; "
         "dbms_output.put_line(x.a); end;",
         "nullnull|2|", 0},
        {"declare type aa is table of number index by pls_integer; type inner_r is record (n "
         "number := 3); type r is record (a number := 1, l aa, i inner_r); x r; begin x.l(1) := "
         "5; x := null; dbms_output.put_line(x.l.count || nvl(to_char(x.a), '-') || "
         "nvl(to_char(x.i.n), '-')); end;",
         "0--|", 0},
        // A cursor's %ROWTYPE goes to a declared record field by field, under its names.
        {"declare cursor c is select deptno, dname from dept order by deptno; type r is record "
         "(a number, b varchar2(20)); x r; y c%rowtype; d dept%rowtype; begin open c; fetch c "
         "into y; close c; x := y; dbms_output.put_line(x.a || x.b); y.dname := 'Y'; y := x; "
         "dbms_output.put_line(y.deptno || y.dname); select * into d from dept where deptno = "
         "20; y.deptno := d.deptno; dbms_output.put_line(y.deptno); end;",
         "10ACCOUNTING|10ACCOUNTING|20|", 0},
        {"declare r dept%rowtype; type x is record (a number); v x; begin v := r; end;", "", 6550},
    };
    run_ora_block_cases(*pl, cases);
}

// A %ROWTYPE record has fields for the virtual columns too: they can be read after a select, but
// writing the whole record back is refused.
TEST_F(PlsqlRecords, RowtypeHoldsVirtualColumnsThatTakeNoValue)
{
    // dbl is declared without a datatype and takes it from its expression, while lbl states its
    // own; both forms must appear in the row type.
    ASSERT_EQ(pl->sql().exec("create table rv_line (qty number, dbl as (qty * 2), code "
                             "varchar2(5), lbl varchar2(5) generated always as (lower(code)))"),
              OCI_SUCCESS);
    // The insert names only qty and code, as a virtual column accepts no value. The first block
    // below selects into a record without a WHERE clause, so it needs this to be the only row.
    ASSERT_EQ(pl->sql().exec("insert into rv_line (qty, code) values (4, 'AB')"), OCI_SUCCESS);
    // Rows written one by one for a trigger leave the virtual columns to the table.
    ASSERT_EQ(pl->run("create trigger rv_line_up before insert on rv_line for each row begin "
                      ":new.code := upper(:new.code); end;"),
              OCI_SUCCESS)
        << pl->error_text();
    // Row 4, 'AB' computes dbl 8 and lbl 'ab', printed as 48ABab. Inserting or updating with the
    // whole record would give values to dbl and lbl, so those blocks end with 54013 and 54017
    // although only r.qty was set. The last block lists its columns instead: qty 5 gives dbl 10,
    // and the joined 10cd fits the five characters of r.code.
    const std::vector<OraBlockCase> cases = {
        {"declare r rv_line%rowtype; begin select * into r from rv_line; "
         "dbms_output.put_line(r.qty || r.dbl || r.code || r.lbl); end;",
         "48ABab|", 0},
        {"declare r rv_line%rowtype; begin r.qty := 1; insert into rv_line values r; end;", "",
         54013},
        {"declare r rv_line%rowtype; begin r.qty := 1; update rv_line set row = r; end;", "",
         54017},
        {"declare r rv_line%rowtype; begin r.qty := 5; insert into rv_line (qty, code) values "
         "(r.qty, 'cd'); select dbl || lbl into r.code from rv_line where qty = 5; "
         "dbms_output.put_line(r.code); end;",
         "10cd|", 0},
    };
    run_ora_block_cases(*pl, cases);
}

// Record and collection types match by declaration, not by structure, so two types spelled the
// same are still different types.
TEST_F(PlsqlRecords, TypesOfAnotherDeclarationAreRefusedHoweverAlike)
{
    // Types declared in the specification are visible to callers, so a block can declare variables
    // of the very types that take and take_list expect. The default on name lets a qualified
    // expression leave that field out.
    ASSERT_EQ(pl->run("create package rt_pkg as type rec_t is record (id number, name "
                      "varchar2(10) := 'dflt'); type numlist is table of number; procedure "
                      "take(r rec_t); procedure take_list(l numlist); end;"),
              OCI_SUCCESS)
        << pl->error_text();
    ASSERT_EQ(pl->run("create package body rt_pkg as procedure take(r rec_t) is begin "
                      "dbms_output.put_line(r.id || r.name); end; procedure take_list(l numlist) "
                      "is begin dbms_output.put_line(l.count); end; end;"),
              OCI_SUCCESS)
        << pl->error_text();
    // rec_t(id => 2) omits name, which then takes its default and prints 2dflt. Character strings
    // do convert implicitly: '12' plus 1 is 13, and the day after '2020-01-02' prints as 03,
    // joined as 1303; the date part relies on the session's date format matching the literal. In
    // the last block the subtype and a%type lead back to the original declarations, so both
    // assignments compile and print 5 and 7.
    const std::vector<OraBlockCase> cases = {
        {"declare r rt_pkg.rec_t; begin r := rt_pkg.rec_t(1, 'a'); rt_pkg.take(r); r := "
         "rt_pkg.rec_t(id => 2); rt_pkg.take(r); rt_pkg.take(rt_pkg.rec_t(3, 'c')); end;",
         "1a|2dflt|3c|", 0},
        {"declare l rt_pkg.numlist := rt_pkg.numlist(1, 2); begin rt_pkg.take_list(l); end;", "2|",
         0},
        {"declare type v1 is varray(3) of number; type v2 is varray(3) of number; a v1 := "
         "v1(1); b v2; begin b := a; end;",
         "", 6550},
        {"declare type n1 is table of number; type n2 is table of number; a n1 := n1(1); b n2; "
         "begin b := a; end;",
         "", 6550},
        {"declare type r1 is record (a number); type r2 is record (a number); x r1; y r2; begin "
         "y := x; end;",
         "", 6550},
        // Kinds without a conversion between them are a compile error, not a value error.
        {"declare type r is record (a number); x r; begin x := 5; end;", "", 6550},
        {"declare type nt is table of number; n nt; begin n := nt(1)(1); end;", "", 6550},
        {"declare type nt is table of number; n nt := nt(1); x number; begin x := n; end;", "",
         6550},
        {"declare type r is record (a number); x r; s varchar2(10); begin s := x; end;", "", 6550},
        {"declare n number; begin n := sysdate; end;", "", 6550},
        {"declare b boolean; begin b := 1; end;", "", 6550},
        {"declare d date; begin d := 5; end;", "", 6550},
        {"declare n number; d date; begin n := '12'; d := '2020-01-02'; "
         "dbms_output.put_line(n + 1 || to_char(d + 1, 'dd')); end;",
         "1303|", 0},
        // A subtype is its base type; a copy of the same declaration is the same type.
        {"declare type r1 is record (a number); subtype r2 is r1; x r1; y r2; type n1 is table "
         "of number; a n1 := n1(7); b a%type; begin x.a := 5; y := x; b := a; "
         "dbms_output.put_line(y.a || b(1)); end;",
         "57|", 0},
    };
    run_ora_block_cases(*pl, cases);
    // Pairs a block with the PLS message it must produce. The number 6550 stands for compilation
    // errors in general, so it cannot tell a refused argument from a refused assignment.
    struct Case {
        const char* block;
        const char* error;
    };
    // The first two blocks declare local types with the same names and shape as the package's own.
    // Passing such a value is reported against the call, as PLS-00306 with the subprogram's name,
    // whereas assigning between unlike types is PLS-00382.
    const Case calls[] = {
        {"declare type rec_t is record (id number, name varchar2(10)); r rec_t; begin "
         "rt_pkg.take(r); end;",
         "PLS-00306: wrong number or types of arguments in call to 'TAKE'"},
        {"declare type numlist is table of number; l numlist := numlist(1); begin "
         "rt_pkg.take_list(l); end;",
         "PLS-00306: wrong number or types of arguments in call to 'TAKE_LIST'"},
        {"declare type v1 is varray(3) of number; type v2 is varray(3) of number; a v1 := "
         "v1(1); b v2; begin b := a; end;",
         "PLS-00382: expression is of wrong type"},
    };
    for (const Case& c : calls) {
        // The result is not checked here: a block that ran without error would not leave the
        // expected message, so the search below fails for it.
        pl->run(c.block);
        // The message is looked for anywhere in the error text, since the ORA-06550 line with its
        // position surrounds it. EXPECT lets the remaining blocks run after a mismatch, and the
        // block is printed to show which one it was.
        EXPECT_NE(pl->error_text().find(c.error), std::string::npos) << c.block << "\n"
                                                                     << pl->error_text();
    }
}

} // namespace
