// A TIMESTAMP turned into text where no model is given is written by NLS_TIMESTAMP_FORMAT, and a
// DATE by NLS_DATE_FORMAT, whichever expression gives it and whatever its fraction: in a query, in
// a block's SQL over its variables or a table's columns, and in a block's own expressions.
#include <gtest/gtest.h>

#include <cctype>

#include "plsql_fixture.h"
#include "statement_cases.h"

namespace {

using OciliteTimestampText = PlsqlFixture;

struct TimestampTextCase {
    const char* value;    // an expression over t (a TIMESTAMP) and d (a DATE)
    const char* expected; // its text under the session's formats
    bool in_plsql;        // PL/SQL's own expressions read it too
};

const TimestampTextCase kTimestampTextCases[] = {
    {"t", "01.01.2005 10:11:12.000", true},
    {"to_timestamp('2005-01-01 10:11:12', 'YYYY-MM-DD HH24:MI:SS')", "01.01.2005 10:11:12.000",
     true},
    {"to_timestamp('2005-01-01 10:11:12.5', 'YYYY-MM-DD HH24:MI:SS.FF')", "01.01.2005 10:11:12.500",
     true},
    {"cast(d as timestamp)", "01.01.2005 00:00:00.000", true},
    {"greatest(t, cast(d as timestamp))", "01.01.2005 10:11:12.000", true},
    {"nvl(t, t)", "01.01.2005 10:11:12.000", true},
    {"coalesce(t, t)", "01.01.2005 10:11:12.000", true},
    {"case when d is not null then t end", "01.01.2005 10:11:12.000", true},
    {"(t + interval '1' second)", "01.01.2005 10:11:13.000", false},
    {"trunc(t)", "01-JAN-05", true},
    {"cast(t as date)", "01-JAN-05", true},
    {"d", "01-JAN-05", true},
    {"to_date('2005-01-01', 'YYYY-MM-DD')", "01-JAN-05", true},
};

// The value as text three ways: concatenated, through a character function, cast to a
// character type.
std::string TextItems(const TimestampTextCase& c)
{
    const std::string v = c.value;
    return v + " || '|', lower(" + v + "), cast(" + v + " as varchar2(40))";
}

std::string ExpectedTexts(const TimestampTextCase& c)
{
    const std::string e = c.expected;
    std::string lowered = e;
    for (char& ch : lowered)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return e + "||" + lowered + "|" + e + "|";
}

TEST_F(OciliteTimestampText, WrittenByTheFormatOfTheirType)
{
    SqlSession& s = pl->sql();
    for (const char* sql :
         {"create table tt (t timestamp, d date)",
          "insert into tt values (timestamp '2005-01-01 10:11:12', date '2005-01-01')",
          "alter session set nls_date_format = 'DD-MON-RR'",
          "alter session set nls_timestamp_format = 'DD.MM.YYYY HH24:MI:SS.FF3'"})
        ASSERT_EQ(s.exec(sql), OCI_SUCCESS) << sql << "\n" << s.error_text();
    const std::string declare = "declare t timestamp := timestamp '2005-01-01 10:11:12'; d date "
                                ":= date '2005-01-01'; a varchar2(80); b varchar2(80); c "
                                "varchar2(80); begin ";
    const std::string show = "dbms_output.put_line(a || '|' || b || '|' || c || '|'); ";
    for (const TimestampTextCase& c : kTimestampTextCases) {
        const std::string expected = ExpectedTexts(c);
        Rows rows = s.query("select " + TextItems(c) + " from tt");
        ASSERT_EQ(rows.size(), 1u) << c.value << "\n" << s.error_text();
        EXPECT_EQ(rows[0][0] + "|" + rows[0][1] + "|" + rows[0][2] + "|", expected)
            << "query: " << c.value;
        std::string block = declare + "select " + TextItems(c) + " into a, b, c from dual; " +
                            show + "select " + TextItems(c) + " into a, b, c from tt; " + show;
        std::string lines = expected + "|" + expected + "|";
        if (c.in_plsql) {
            const std::string v = c.value;
            block += "a := " + v + " || '|'; b := lower(" + v + "); c := cast(" + v +
                     " as varchar2(40)); " + show;
            lines += expected + "|";
        }
        pl->run(block + "end;");
        EXPECT_EQ(pl->error_code(), 0) << c.value << "\n" << pl->error_text();
        EXPECT_EQ(joined(pl->output()), lines) << "block: " << c.value;
    }
}

// A row of a query holds its timestamp expressions as timestamps, as it holds its dates.
TEST_F(OciliteTimestampText, QueryRowsKeepTimestamps)
{
    ASSERT_EQ(pl->sql().exec("alter session set nls_timestamp_format = 'HH24:MI:SS.FF2'"),
              OCI_SUCCESS);
    run_ora_block_cases(
        *pl,
        {
            {"begin for r in (select to_timestamp('2005-01-01 10:11:12', 'YYYY-MM-DD "
             "HH24:MI:SS') x, cast(date '2005-01-01' as timestamp) y from dual) loop "
             "dbms_output.put_line(r.x || ' ' || r.y); end loop; end;",
             "10:11:12.00 00:00:00.00|", 0},
            {"declare cursor c is select to_timestamp('2005-01-01 10:11:12.25', 'YYYY-MM-DD "
             "HH24:MI:SS.FF') x from dual; r c%rowtype; begin open c; fetch c into r; close c; "
             "dbms_output.put_line(r.x); end;",
             "10:11:12.25|", 0},
        });
}

// A value with a zone turned into text, by concatenation, a character function or a block's
// assignment, output or SQL, is written by NLS_TIMESTAMP_TZ_FORMAT, never in the engine's form.
TEST_F(OciliteTimestampText, ZonedValuesAreWrittenByTheirFormat)
{
    SqlSession& s = pl->sql();
    for (const char* sql :
         {"create table tz (z timestamp with time zone)",
          "insert into tz values (timestamp '2005-01-01 10:11:12.5 +02:00')",
          "alter session set time_zone = '+05:00'",
          "alter session set nls_timestamp_tz_format = 'DD.MM.YYYY HH24:MI:SS.FF1 TZH:TZM'"})
        ASSERT_EQ(s.exec(sql), OCI_SUCCESS) << sql << "\n" << s.error_text();
    const std::string z = "01.01.2005 10:11:12.5 +02:00";
    check_cases(s, {
                       {"select z || '|', '|' || z, concat(z, '|'), replace(z, '+', '#'), "
                        "upper(z) from tz",
                        {{z + "|", "|" + z, z + "|", "01.01.2005 10:11:12.5 #02:00", z}}},
                       {"select substr(systimestamp || '|', -7), substr(current_timestamp || "
                        "'|', -7) from dual",
                        {{"+00:00|", "+05:00|"}}},
                   });
    const std::string once = z + "||", twice = once + once;
    run_ora_block_cases(
        *pl,
        {
            {"declare v varchar2(80); begin select z into v from tz; dbms_output.put_line(v || "
             "'|'); select z || '|' into v from tz; dbms_output.put_line(v); end;",
             twice.c_str(), 0},
            {"declare v varchar2(80); begin execute immediate 'select z from tz' into v; "
             "dbms_output.put_line(v || '|'); end;",
             once.c_str(), 0},
            {"declare v varchar2(80); begin v := current_timestamp; dbms_output.put_line(substr(v "
             "|| '|', -7)); dbms_output.put_line(substr(current_timestamp || '|', -7)); end;",
             "+05:00||+05:00||", 0},
        });
}

} // namespace
