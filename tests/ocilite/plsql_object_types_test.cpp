// PL/SQL variables of the schema's object and collection types: constructors, attributes and
// elements set and read, atomically NULL objects and uninitialised collections with Oracle's
// errors, values written to and read from tables, and passed to stored subprograms.
#include <gtest/gtest.h>

#include "plsql_fixture.h"
#include "two_schema_fixture.h"

namespace {

// Runs PL/SQL blocks over schema object and collection types and compares what they print, or the
// Oracle error number they end with, to expected values. The fixture creates the types and two
// tables before a test body starts, so the blocks can name them without creating them. Most tests
// list blocks with their expected output and error, pass the list to run_ora_block_cases, and then
// look at stored rows or dictionary views through the same pl->sql() session. Blocks in one list
// share the schema and run in order, so a later one may read rows an earlier one inserted. The
// privilege test at the end uses a two-session fixture instead, with one schema owning the type
// and the other using it.
class PlsqlObjectTypes : public PlsqlFixture {
protected:
    void SetUp() override
    {
        PlsqlFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the statements below would run on a session that may not have been set up.
        if (HasFatalFailure())
            return;
        // The order matters: addr_t and phones_t must exist before person_t uses them as
        // attributes, and person_t must be NOT FINAL for staff_t to be created under it. The
        // wrapper is needed because a failed ASSERT inside exec_all leaves only exec_all.
        ASSERT_NO_FATAL_FAILURE(exec_all({
            "create type addr_t as object (city varchar2(20), zip number(5))",
            "create type phones_t as varray(3) of varchar2(15)",
            "create type addrs_t as table of addr_t",
            "create type person_t as object (name varchar2(30), home addr_t, phones "
            "phones_t) not final",
            "create type staff_t under person_t (grade number)",
            "create table people (id number, p person_t)",
            "create table addresses of addr_t",
        }));
    }
    // Stops at the first statement that does not return OCI_SUCCESS and reports its text with the
    // session's error. ASSERT_EQ needs a function returning void, so callers learn of the failure
    // only by wrapping the call in ASSERT_NO_FATAL_FAILURE.
    void exec_all(std::initializer_list<const char*> statements)
    {
        for (const char* text : statements)
            ASSERT_EQ(pl->sql().exec(text), OCI_SUCCESS) << text << "\n" << pl->sql().error_text();
    }
};

// Covers the types inside a block alone, with no table involved: the blocks that succeed check
// values through their output, and the others must end with one particular error.
TEST_F(PlsqlObjectTypes, VariablesAreBuiltSetAndRead)
{
    // Each '|' in an expected output ends one put_line. In the first block the zip goes from 600
    // to 601, followed by count 2, phones(2) '22' and limit 3, which gives B京都6012223. In the
    // block that deletes, delete(2) leaves a gap, trim drops slot 3 and extend adds it again, so
    // count is 2 while last and next(1) are both 3. A bare extend appends a NULL object, which is
    // why setting a(1).city raises 6530 and not a subscript error.
    const std::vector<OraBlockCase> cases = {
        {"declare p person_t := person_t('A', addr_t('京都', 600), phones_t('1', '2')); begin "
         "p.name := 'B'; p.home.zip := p.home.zip + 1; p.phones(2) := '22'; "
         "dbms_output.put_line(p.name || p.home.city || p.home.zip || p.phones.count || "
         "p.phones(2) || p.phones.limit); end;",
         "B京都6012223|", 0},
        // An object is NULL as a whole until constructed: its attributes read as NULL.
        {"declare p person_t; begin if p is null and p.name is null then "
         "dbms_output.put_line('null'); end if; p := person_t(null, null, null); "
         "if p is not null and p.home is null then dbms_output.put_line('built'); end if; "
         "p := null; if p is null then dbms_output.put_line('null again'); end if; end;",
         "null|built|null again|", 0},
        {"declare p person_t; begin p.name := 'x'; end;", "", 6530},
        {"declare p person_t := person_t('A', null, null); begin p.home.city := 'x'; end;", "",
         6530},
        {"declare a addrs_t; begin a.extend; end;", "", 6531},
        {"declare a addrs_t := addrs_t(); begin a.extend; a(1).city := 'x'; end;", "", 6530},
        {"declare a addrs_t := addrs_t(addr_t('A', 1)); begin dbms_output.put_line(a(2).city); "
         "end;",
         "", 6533},
        {"declare v phones_t := phones_t('1', '2', '3'); begin v.extend; end;", "", 6532},
        {"declare a addrs_t := addrs_t(addr_t('A', 1), addr_t('B', 2), addr_t('C', 3)); begin "
         "a.delete(2); a.trim; a.extend; a(3) := addr_t('D', 4); dbms_output.put_line(a.count "
         "|| a.first || a.last || a.next(1) || a(3).city || case when a.exists(2) then 'y' else "
         "'n' end); end;",
         "2133Dn|", 0},
        {"declare p person_t := person_t('A', null); begin null; end;", "", 6550},
        {"declare p person_t := addr_t('A', 1); begin null; end;", "", 6550},
        {"declare a addr_t := addr_t('A', 'x'); begin null; end;", "", 6502},
        // A subtype's instance in a supertype's variable is not built.
        {"declare p person_t := staff_t('A', null, null, 1); begin null; end;", "", 3001},
    };
    run_ora_block_cases(*pl, cases);
}

// Object values make the round trip through a column of type person_t and through an object table,
// where value(x) gives the whole row as an addr_t.
TEST_F(PlsqlObjectTypes, ValuesGoToTablesAndComeBack)
{
    // The second block depends on the first: it finds the single Kobe row that was inserted into
    // addresses there. The first block ends by writing q, NULL since the select of row 2, over row
    // 1.
    const std::vector<OraBlockCase> cases = {
        {"declare p person_t := person_t('山田', addr_t('Nara', 630), phones_t('03')); "
         "q person_t; a addr_t := addr_t('Kobe', 650); begin "
         "insert into people values (1, p); insert into people values (2, null); "
         "insert into addresses values (a); "
         "select x.p into q from people x where x.id = 1; "
         "dbms_output.put_line(q.name || q.home.city || q.phones(1)); "
         "select x.p into q from people x where x.id = 2; "
         "if q is null then dbms_output.put_line('null'); end if; "
         "select value(x) into a from addresses x; dbms_output.put_line(a.city || a.zip); "
         "update people x set x.p = q where x.id = 1; end;",
         "山田Nara03|null|Kobe650|", 0},
        {"declare type list_t is table of addr_t; l list_t; begin "
         "select value(x) bulk collect into l from addresses x; "
         "dbms_output.put_line(l.count || l(1).city); end;",
         "1Kobe|", 0},
    };
    run_ora_block_cases(*pl, cases);
    // Row 1 held a name until the update stored a NULL object over it, and row 2 was inserted as
    // NULL. Reading an attribute through a NULL object gives NULL and no error.
    EXPECT_EQ(pl->sql().query("select x.id, x.p.name from people x order by 1"),
              (Rows{{"1", "NULL"}, {"2", "NULL"}}));
}

// Passes objects and collections as IN and IN OUT parameters and as a function result, first from
// PL/SQL and then from a SQL statement.
TEST_F(PlsqlObjectTypes, StoredSubprogramsTakeAndGiveThem)
{
    // An IN parameter cannot be assigned to, so moved copies a into r before it changes the zip.
    // In both subprograms a parameter shares its name with an attribute: the qualified left side
    // is the attribute and the bare right side is the parameter.
    ASSERT_NO_FATAL_FAILURE(exec_all({
        "create function moved(a addr_t, zip number) return addr_t is r addr_t := a; "
        "begin r.zip := zip; return r; end;",
        "create procedure rename_all(l in out addrs_t, city varchar2) is begin "
        "for i in 1 .. l.count loop l(i).city := city; end loop; end;",
    }));
    // moved turns zip 630 into 631, and the list is then built from a. Renaming its elements to
    // 'Z' must leave a.city as 'Nara', which shows that the collection holds a copy, while
    // l(2).zip keeps its 1.
    const std::vector<OraBlockCase> cases = {
        {"declare a addr_t := moved(addr_t('Nara', 630), 631); l addrs_t := addrs_t(a, "
         "addr_t('B', 1)); begin rename_all(l, 'Z'); dbms_output.put_line(a.city || a.zip || "
         "l(1).city || l(2).city || l(2).zip); end;",
         "Nara631ZZ1|", 0},
    };
    run_ora_block_cases(*pl, cases);
    // Called from SQL, the function takes and gives the engine's values.
    ASSERT_EQ(pl->sql().exec("insert into people values (3, person_t('Uji', moved(addr_t('Uji', "
                             "611), 612), null))"),
              OCI_SUCCESS)
        << pl->sql().error_text();
    // The inner constructor was given zip 611, so 612 shows that the value moved returned is the
    // one nested in the stored person_t.
    EXPECT_EQ(pl->sql().query("select x.p.home.city, x.p.home.zip from people x"),
              (Rows{{"Uji", "612"}}));
}

// Member methods work on the object they are called on, while a static one is called on the type
// name and has no SELF.
TEST_F(PlsqlObjectTypes, MethodsRunWithSelf)
{
    // Inside member methods the bare names n, label and next_n mean SELF's attributes and method,
    // so bump adds its step through next_n. In zero, label is the parameter, as a static method
    // has no SELF to read it from.
    ASSERT_NO_FATAL_FAILURE(exec_all({
        "create type counter_t as object (n number, label varchar2(10), "
        "member function next_n(step number default 1) return number, "
        "member procedure bump(step number), "
        "static function zero(label varchar2) return counter_t)",
        "create type body counter_t as "
        "member function next_n(step number default 1) return number is "
        "begin return n + step; end; "
        "member procedure bump(step number) is begin n := next_n(step); "
        "self.label := label || '+'; end; "
        "static function zero(label varchar2) return counter_t is "
        "begin return counter_t(0, label); end; "
        "end;",
    }));
    // c starts as (0, 'c'); bump(2) and bump(3) make it 5 and 'c++'. The line then adds 6 from the
    // default step, 15 from step 10, 6 from the list element bumped in place, and 7 from zero's 0
    // plus 7, giving 5c++61567.
    const std::vector<OraBlockCase> cases = {
        {"declare c counter_t := counter_t.zero('c'); type list_t is table of counter_t; "
         "l list_t := list_t(counter_t(5, 'x')); begin c.bump(2); c.bump(3); "
         "l(1).bump(1); dbms_output.put_line(c.n || c.label || c.next_n || c.next_n(10) || "
         "l(1).n || counter_t.zero('z').next_n(7)); end;",
         "5c++61567|", 0},
        // A constructor's value takes a method at once, as a function or a procedure.
        {"declare x number := counter_t(4, 'k').next_n(3); begin dbms_output.put_line(x || "
         "counter_t(4, 'k').next_n || counter_t(6, 'k').label); counter_t(1, 'p').bump(1); end;",
         "75k|", 0},
        {"declare c counter_t; begin dbms_output.put_line(c.next_n(1)); end;", "", 30625},
        {"declare c counter_t; begin c.bump(1); end;", "", 30625},
    };
    run_ora_block_cases(*pl, cases);
    // The specification and the body are separate objects under one name, each with its own
    // status.
    EXPECT_EQ(pl->sql().query("select object_type, status from user_objects where object_name = "
                              "'COUNTER_T' order by 1"),
              (Rows{{"TYPE", "VALID"}, {"TYPE BODY", "VALID"}}));
    // The body is sent as adjacent literals with no newline between them, so its source is a
    // single line and takes one row.
    EXPECT_EQ(pl->sql().one("select count(*) from user_source where name = 'COUNTER_T' and "
                            "type = 'TYPE BODY'"),
              "1");
    // From SQL, with the object first; a NULL object's method gives NULL.
    ASSERT_NO_FATAL_FAILURE(exec_all({
        "create table counters (id number, c counter_t)",
        "insert into counters values (1, counter_t(4, 'a'))",
        "insert into counters values (2, null)",
        "insert into counters values (3, counter_t.zero('q'))",
    }));
    // Row 1 holds n = 4, so step 2 gives 6 and the default step of 1 gives 5. Row 3 comes from
    // zero, hence 2 and 1. In SQL a method call needs its parentheses even without arguments.
    EXPECT_EQ(pl->sql().query("select x.id, x.c.next_n(2), x.c.next_n() from counters x order "
                              "by 1"),
              (Rows{{"1", "6", "5"}, {"2", "NULL", "NULL"}, {"3", "2", "1"}}))
        << pl->sql().error_text();
    // The return value is ignored because the statement must fail; the error number is read before
    // another statement runs on the session.
    pl->sql().exec("select x.c.no_such(1) from counters x");
    EXPECT_EQ(pl->sql().error_code(), 904) << pl->sql().error_text();
    // A constructor of its own would change what counter_t(...) means: not built.
    EXPECT_EQ(pl->sql().exec("create or replace type body counter_t as constructor function "
                             "counter_t(n number) return self as result is begin self.n := n; "
                             "return; end; end;"),
              OCI_SUCCESS_WITH_INFO);
    // OCI_SUCCESS_WITH_INFO means the statement was accepted but the body has compilation errors,
    // so the reason has to be read from user_errors.
    EXPECT_EQ(pl->sql().one("select text from user_errors where name = 'COUNTER_T'"),
              "ORA-03001: unimplemented feature: CONSTRUCTOR FUNCTION");
}

// A subtype's body need not exist: the STATIC methods it inherits run from its supertype's.
TEST_F(PlsqlObjectTypes, SubtypesRunTheMethodsTheyInherit)
{
    // square_t is created without a body, so a static call on it can only be answered by the body
    // of shape_t.
    ASSERT_NO_FATAL_FAILURE(exec_all({
        "create type shape_t as object (sides number, static function named(n number) return "
        "varchar2, static procedure announce(n number)) not final",
        "create type body shape_t as static function named(n number) return varchar2 is begin "
        "return 'shape ' || n; end; static procedure announce(n number) is begin "
        "dbms_output.put_line('announce ' || n); end; end;",
        "create type square_t under shape_t (side number)",
    }));
    // named returns its text, while announce prints for itself, so both function and procedure
    // calls go through the subtype's name. A method found in neither type is a compile error,
    // 6550, and prints nothing.
    const std::vector<OraBlockCase> cases = {
        {"begin dbms_output.put_line(square_t.named(4)); dbms_output.put_line(shape_t.named(3)); "
         "square_t.announce(5); end;",
         "shape 4|shape 3|announce 5|", 0},
        {"begin dbms_output.put_line(square_t.no_such(4)); end;", "", 6550},
    };
    run_ora_block_cases(*pl, cases);
}

using PlsqlObjectTypesOfAnotherSchema = TwoSchemaFixture;

// The same block is run by scott before and after the grant, so EXECUTE on the type is the only
// thing that changes between failure and success.
TEST_F(PlsqlObjectTypesOfAnotherSchema, NeedExecuteOnTheType)
{
    run(*owner, "create type spot_t as object (city varchar2(20), zip number)");
    // The block raises an error of its own if the zip is not 630, so a successful return also
    // shows that the constructed value can be read.
    const std::string block = "declare v " + owner_name + ".spot_t := " + owner_name +
                              ".spot_t('Nara', 630); begin if v.zip <> 630 then "
                              "raise_application_error(-20001, 'wrong'); end if; end;";
    scott->exec(block);
    EXPECT_EQ(scott->error_code(), 6550) << scott->error_text();
    // Without the privilege the type is reported as undeclared. The text is searched for because
    // ORA-06550 puts the position in front of the PLS message.
    EXPECT_NE(scott->error_text().find("PLS-00201: identifier '" + owner_name +
                                       ".SPOT_T' must be declared"),
              std::string::npos)
        << scott->error_text();
    run(*owner, "grant execute on spot_t to scott");
    EXPECT_EQ(scott->exec(block), OCI_SUCCESS) << scott->error_text();
}

} // namespace
