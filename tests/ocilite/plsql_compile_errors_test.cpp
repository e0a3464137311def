// What the compiler can see is refused before anything runs: an assignment to what may not be
// assigned, a name declared twice where it is used, a call whose arguments fit no subprogram of
// its name. An anonymous block with one prints nothing; a stored unit with one is INVALID with
// the server's rows in USER_ERRORS. Each case runs both ways, beside neighbours that compile.
#include <gtest/gtest.h>

#include "plsql_fixture.h"

namespace {

using PlsqlCompileErrors = PlsqlFixture;

// One program and its expected verdict. A row that gives three values keeps the default `then`;
// rows that should compile can leave it too, since it is read only when `error` is set.
struct CompileCase {
    // Goes in as written between the DECLARE or IS and the BEGIN, so every declaration carries its
    // own semicolon. It may be empty, as both forms accept a block without declarations.
    const char* decls;
    const char* body;
    // Has to be the full message without position or ORA prefix: it is searched for inside the
    // block's error text but must equal the first USER_ERRORS row exactly.
    const char* error; // the first PLS error, or nullptr where the unit compiles and runs
    // The row that follows it in USER_ERRORS, or nullptr where it stands alone.
    const char* then = "PL/SQL: Statement ignored";
};

// Rows with this message set `then` to nullptr, because the error sits in a declaration and no
// statement is there to be ignored.
constexpr const char* kDuplicateFields =
    "PLS-00410: duplicate fields in RECORD,TABLE or argument list are not permitted";

// Most refusals stand near a row that differs little and compiles, so a check that is too strict
// fails as surely as one that is too lax. Two variables of one name are refused only where the
// name is used: `id` declared twice passes when the body is just `n := 1;`. Duplicate record
// fields and formals are refused with no call needed, as in `procedure q(a number, a varchar2)`
// with the body `null;`. Calls under `if 1 = 0` can never run, so only the compiler can refuse
// them.
const CompileCase kCompileCases[] = {
    // Assignment targets.
    {"", "for i in 1 .. 3 loop i := i + 1; end loop;",
     "PLS-00363: expression 'I' cannot be used as an assignment target"},
    {"", "for i in 1 .. 2 loop declare i number; begin i := 5; end; end loop;", nullptr},
    {"procedure q(p number) is begin p := 1; end;", "q(1);",
     "PLS-00363: expression 'P' cannot be used as an assignment target"},
    {"procedure q(p in varchar2) is begin select 'x' into p from dual; end;", "q('a');",
     "PLS-00363: expression 'P' cannot be used as an assignment target"},
    {"procedure q(p in out number) is begin p := 1; end; n number;", "q(n);", nullptr},
    {"procedure q(p out number) is begin p := 1; end; n number;", "q(n);", nullptr},
    {"c constant number := 1;", "c := 2;",
     "PLS-00363: expression 'C' cannot be used as an assignment target"},
    {"c constant number := 1; cursor k is select 2 from dual;", "open k; fetch k into c; close k;",
     "PLS-00363: expression 'C' cannot be used as an assignment target"},
    {"c constant number := 1; n number;", "n := c + 1;", nullptr},
    // Names declared twice.
    {"id boolean; id varchar2(5);", "id := 'x';",
     "PLS-00371: at most one declaration for 'ID' is permitted"},
    {"id boolean; id varchar2(5);", "dbms_output.put_line(id);",
     "PLS-00371: at most one declaration for 'ID' is permitted"},
    {"cursor c is select 1 from dual; c number;", "c := 1;",
     "PLS-00371: at most one declaration for 'C' is permitted"},
    {"e exception; e number; n number;", "select 1 into e from dual;",
     "PLS-00371: at most one declaration for 'E' is permitted"},
    {"id boolean; id varchar2(5); n number;", "n := 1;", nullptr},
    {"x number;", "declare x varchar2(3); begin x := 'a'; end;", nullptr},
    {"type r is record (a number, a varchar2(3)); x r;", "x.a := 1;", kDuplicateFields, nullptr},
    {"procedure q(a number, a varchar2) is begin null; end;", "null;", kDuplicateFields, nullptr},
    {"type r is record (a number, b number); procedure q(a number, b r) is begin null; end;",
     "null;", nullptr},
    {"v ce_t := ce_t(4); n number;", "n := v.g();", nullptr},
    // Calls: overloads, types and counts, whether or not the call runs.
    {"procedure o(a number) is begin null; end; procedure o(a boolean, b number) is begin null; "
     "end;",
     "o(true);", "PLS-00306: wrong number or types of arguments in call to 'O'"},
    {"procedure o(a number) is begin null; end; procedure o(a boolean, b number) is begin null; "
     "end;",
     "o(1); o(true, 2);", nullptr},
    {"procedure o(a date) is begin null; end;", "if 1 = 0 then o(5); end if;",
     "PLS-00306: wrong number or types of arguments in call to 'O'"},
    {"procedure o(a number, b number) is begin null; end;", "o(1);",
     "PLS-00306: wrong number or types of arguments in call to 'O'"},
    {"procedure o(a number, b number := 2) is begin null; end;", "o(1); o('3');", nullptr},
    {"function f(a number) return number is begin return a; end; function f(a boolean) return "
     "number is begin return 1; end; d date; n number;",
     "n := f(d);", "PLS-00306: wrong number or types of arguments in call to 'F'"},
    {"d date;", "ce_pk.o(d);", "PLS-00306: wrong number or types of arguments in call to 'O'"},
    {"", "ce_pk.o(1); ce_pk.o(false);", nullptr},
    {"", "ce_sp(5);", "PLS-00306: wrong number or types of arguments in call to 'CE_SP'"},
    {"", "ce_sp;", "PLS-00306: wrong number or types of arguments in call to 'CE_SP'"},
    {"", "ce_sp2(sysdate);", "PLS-00306: wrong number or types of arguments in call to 'CE_SP2'"},
    {"", "ce_sp2(b => 1);", "PLS-00306: wrong number or types of arguments in call to 'CE_SP2'"},
    {"", "ce_sp2(sysdate, 1); ce_sp2(b => 1, d => sysdate);", nullptr},
    {"", "ce_sp(sysdate);", nullptr},
    // Arguments that are expressions are typed as the compiler types them.
    {"procedure o(a number) is begin null; end;", "if 1 = 0 then o(sysdate); end if;",
     "PLS-00306: wrong number or types of arguments in call to 'O'"},
    {"procedure o(a number) is begin null; end;", "o(systimestamp + 1);",
     "PLS-00306: wrong number or types of arguments in call to 'O'"},
    {"procedure o(a date) is begin null; end;", "o(2 * 3 - 1);",
     "PLS-00306: wrong number or types of arguments in call to 'O'"},
    {"procedure o(a boolean) is begin null; end;", "o(length('x'));",
     "PLS-00306: wrong number or types of arguments in call to 'O'"},
    {"procedure o(a number) is begin null; end;", "o(1 < 2);",
     "PLS-00306: wrong number or types of arguments in call to 'O'"},
    {"function f(n number) return date is begin return sysdate; end; "
     "procedure o(a number) is begin null; end;",
     "o(f(1));", "PLS-00306: wrong number or types of arguments in call to 'O'"},
    {"procedure o(a number) is begin null; end;", "o(to_date('2020-01-01', 'YYYY-MM-DD'));",
     "PLS-00306: wrong number or types of arguments in call to 'O'"},
    {"", "ce_sp(ce_num);", "PLS-00306: wrong number or types of arguments in call to 'CE_SP'"},
    {"procedure o(a number) is begin null; end; procedure o(a date) is begin null; end;",
     "o(sysdate); o(1 + 1); o(sysdate - sysdate);", nullptr},
    {"procedure o(a number) is begin null; end; procedure p(a date) is begin null; end;",
     "o(-(2)); o('1' || '2'); o(to_char(sysdate, 'YYYY')); p(to_char(sysdate)); p(sysdate + 1); "
     "o(ce_num); p(to_timestamp('2020', 'YYYY') + 1);",
     nullptr},
};

// Creates the shared objects once, then takes each row through an anonymous block and a stored
// procedure. The EXPECT checks let the remaining rows run after a mismatch, while a failed ASSERT
// ends the whole test.
TEST_F(PlsqlCompileErrors, RefusedAsBlocksAndStoredUnitsBeforeAnythingRuns)
{
    SqlSession& s = pl->sql();
    // The order matters: each package or type specification comes before its body, and all of them
    // before the cases that call them. A failure stops the test here, since later rows would
    // otherwise report errors caused by a missing object.
    for (const char* ddl :
         {"create package ce_pk is procedure o(a number); procedure o(a boolean); end;",
          "create package body ce_pk is procedure o(a number) is begin null; end; procedure "
          "o(a boolean) is begin null; end; end;",
          "create procedure ce_sp(d date) is begin null; end;",
          "create procedure ce_sp2(d date, b number) is begin null; end;",
          "create function ce_num return number is begin return 1; end;",
          // SELF written as a method's first formal is the one it is given, not a second one.
          "create type ce_t as object (n number, member function g(self in ce_t) return number)",
          "create type body ce_t as member function g(self in ce_t) return number is begin "
          "return self.n; end; end;"})
        ASSERT_EQ(s.exec(ddl), OCI_SUCCESS) << ddl << "\n" << s.error_text();
    for (const CompileCase& c : kCompileCases) {
        // The 'ran' line comes first in the body so that any execution leaves a trace, even if a
        // later statement fails. For the constant case the text is `c constant number := 1; begin
        // dbms_output.put_line('ran'); c := 2; end;`, which is valid after both `declare` and
        // `procedure ce_unit is`.
        const std::string program =
            std::string(c.decls) + " begin dbms_output.put_line('ran'); " + c.body + " end;";
        pl->run("declare " + program);
        const int code = pl->error_code();
        const std::string text = pl->error_text();
        const std::vector<std::string> printed = pl->output();
        if (c.error) {
            // ORA-06550 is the error that wraps PL/SQL compilation messages. The PLS text follows
            // its line and column, hence the substring search below instead of an equality.
            EXPECT_EQ(code, 6550) << program << "\n" << text;
            EXPECT_NE(text.find(c.error), std::string::npos) << program << "\n" << text;
            // Tells a compile-time refusal from a failure at run time, which would already have
            // printed 'ran'.
            EXPECT_TRUE(printed.empty()) << program;
        } else {
            EXPECT_EQ(code, 0) << program << "\n" << text;
            // Exactly one printed line is expected; `joined` puts a bar after it.
            EXPECT_EQ(joined(printed), "ran|") << program;
        }
        // The result is not checked here, as the verdict is read from the dictionary. Every row
        // replaces the same unit, so the queries below see only the current program. The procedure
        // is compiled but never called.
        s.exec("create or replace procedure ce_unit is " + program);
        // The unquoted name `ce_unit` is stored in upper case, so the lookups must spell it that
        // way.
        const Rows status =
            s.query("select status from user_objects where object_name = 'CE_UNIT'");
        // Ordering by sequence makes the row at index 0 the first error reported, which the checks
        // below rely on.
        const Rows errors =
            s.query("select text from user_errors where name = 'CE_UNIT' order by sequence");
        if (c.error) {
            EXPECT_EQ(status, Rows{{"INVALID"}}) << program;
            // Guards the access to `errors[0]` below.
            ASSERT_GE(errors.size(), 1u) << program;
            // Works in both directions: with `then` null there must be exactly one row, and
            // otherwise at least two, which makes `errors[1]` valid. Rows past the second are not
            // compared.
            ASSERT_EQ(errors.size() > 1, c.then != nullptr) << program;
            EXPECT_EQ(errors[0][0], c.error) << program;
            if (c.then) {
                EXPECT_EQ(errors[1][0], c.then) << program;
            }
        } else {
            EXPECT_EQ(status, Rows{{"VALID"}}) << program;
            // The streamed `errors[0][0]` is evaluated only when the expectation fails, that is
            // when there is at least one row, so an empty result is never indexed.
            EXPECT_TRUE(errors.empty()) << program << "\n" << errors[0][0];
        }
    }
}

} // namespace
