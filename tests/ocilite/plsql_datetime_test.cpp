// Dates in PL/SQL: what the SQL functions give as a date (SYSDATE, TRUNC of a date, ADD_MONTHS
// and the like) and CAST ... AS DATE take days added and subtracted, and a timestamp minus days
// is a date, as in SQL.
#include <gtest/gtest.h>

#include "plsql_fixture.h"

namespace {

using PlsqlDates = PlsqlFixture;

// The expected strings must not depend on the moment of the run, so differences from the current
// time are scaled and rounded: with y one day back, (sysdate - y) * 24 is 24 plus the seconds that
// passed, and ROUND drops those. The multiplication also checks the type, as a date difference is
// a number of days.
TEST_F(PlsqlDates, DatesFromSqlFunctionsTakeDayArithmetic)
{
    // Every expected date follows from this one: TRUNC to the month is 1 March, less a day 29
    // February in a leap year, and the Monday after this Sunday is the 16th, plus a day the 17th.
    // ROUND by month still goes down on the 15th.
    const std::string d = "declare d date := date '2020-03-15'; ";
    // Leaves two parentheses open: each use supplies the expression, the format and the closing of
    // both calls.
    const std::string show = "dbms_output.put_line(to_char(";
    // A fraction counts as part of a day, so GREATEST(d, d - 3) + 0.5 is noon on the 15th, and a
    // timestamp less a day keeps its 10:30.
    const std::vector<OraBlockCase> cases = {
        {"declare y date := sysdate - 1; t date := trunc(sysdate) - 1; begin "
         "dbms_output.put_line(round((sysdate - y) * 24) || ' ' || (trunc(sysdate) - t) || ' ' "
         "|| round(sysdate - (sysdate - 7))); end;",
         "24 1 7|", 0},
        {"declare y date := current_date - 1; t timestamp := systimestamp - 1; begin "
         "dbms_output.put_line(round((current_date - y) * 24) || ' ' || round((sysdate - t) * "
         "24) || ' ' || round((localtimestamp + 1 - sysdate) * 24)); end;",
         "24 24 24|", 0},
        {d + "begin " + show + "trunc(d, 'MM') - 1, 'yyyy-mm-dd')); " + show +
             "add_months(d, 1) - 1, 'yyyy-mm-dd')); " + show + "last_day(d) + 1, 'yyyy-mm-dd')); " +
             show + "next_day(d, 'MONDAY') + 1, 'yyyy-mm-dd')); end;",
         "2020-02-29|2020-04-14|2020-04-01|2020-03-17|", 0},
        {d + "begin " + show + "to_date('2020-01-01', 'yyyy-mm-dd') - 1, 'yyyy-mm-dd')); " + show +
             "nvl(d, sysdate) - 1, 'yyyy-mm-dd')); " + show +
             "greatest(d, d - 3) + 0.5, 'yyyy-mm-dd hh24:mi')); " + show +
             "round(d, 'MM') - 1, 'yyyy-mm-dd')); dbms_output.put_line(trunc(d) - d || ' ' || "
             "(last_day(d) - d)); end;",
         "2019-12-31|2020-03-14|2020-03-15 12:00|2020-02-29|0 16|", 0},
        {"begin " + show +
             "to_timestamp('2020-03-15 10:30', 'yyyy-mm-dd hh24:mi') - 1, "
             "'yyyy-mm-dd hh24:mi')); end;",
         "2020-03-14 10:30|", 0},
        // A text is no date: minus a number reads it as a number.
        {"begin dbms_output.put_line('10' - 1); dbms_output.put_line(to_char(sysdate + 1, 'J') "
         "- to_char(sysdate, 'J')); end;",
         "9|1|", 0},
        {"begin dbms_output.put_line('2020-01-01' - 1); end;", "", 6502},
        // CAST makes the type it names, a DATE among them.
        {"declare x number; d date; s varchar2(5); begin x := cast('1.5' as number) * 2; d := "
         "cast('2020-01-02' as date) + 1; s := cast(12 as varchar2(5)); dbms_output.put_line(x "
         "|| ' ' || to_char(d, 'yyyy-mm-dd') || ' ' || s); dbms_output.put_line(round((sysdate "
         "- (cast(sysdate as date) - 1)) * 24)); end;",
         "3 2020-01-03 12|24|", 0},
        {"declare s varchar2(5); begin s := cast(123456 as varchar2(3)); end;", "", 6502},
    };
    run_ora_block_cases(*pl, cases);
}

// Here the date's type comes from a select list, through a loop record or a %ROWTYPE record, and
// the arithmetic on the field works only if that type came along.
TEST_F(PlsqlDates, QueryRowsAndExtractHoldDatesAsDates)
{
    // The cursor is closed before the FOR loop because the loop opens it itself, and opening an
    // open cursor is an error. EXTRACT gives numbers, hence 3 and 5 without leading zeros, where
    // TO_CHAR with 'dd' gives 05.
    const std::vector<OraBlockCase> cases = {
        {"begin for r in (select sysdate s, hiredate h from emp where empno = 7369) loop "
         "dbms_output.put_line(round(r.s - (r.s - 1)) || ' ' || to_char(r.h + 1, "
         "'yyyy-mm-dd')); end loop; end;",
         "1 1980-12-18|", 0},
        {"declare cursor c is select sysdate - 1 y from dual; r c%rowtype; begin open c; fetch c "
         "into r; close c; dbms_output.put_line(round(sysdate - r.y)); for x in c loop "
         "dbms_output.put_line(round(sysdate - x.y)); end loop; end;",
         "1|1|", 0},
        {"declare d date := date '2020-03-04'; begin dbms_output.put_line(extract(year from d) "
         "|| '-' || extract(month from d) || '-' || extract(day from d + 1)); "
         "dbms_output.put_line(to_char(decode(1, 1, d) - 1, 'yyyy-mm-dd') || ' ' || "
         "to_char(nvl2(d, d, null) + 1, 'dd')); end;",
         "2020-3-5|2020-03-03 05|", 0},
        // A DATE has no HOUR field.
        {"declare d date := date '2020-03-04'; begin dbms_output.put_line(extract(hour from d)); "
         "end;",
         "", 30076},
    };
    // The block that fails must also have printed nothing, as its output is compared with the
    // empty text.
    run_ora_block_cases(*pl, cases);
}

} // namespace
