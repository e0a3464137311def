// A PL/SQL value turned into text without a model (assigned to a VARCHAR2, concatenated, printed)
// is written by the session's settings, as TO_CHAR writes it: a DATE by NLS_DATE_FORMAT in
// NLS_DATE_LANGUAGE, a TIMESTAMP by NLS_TIMESTAMP_FORMAT, a NUMBER with the decimal character of
// NLS_NUMERIC_CHARACTERS; and text assigned to such a variable is read by the same settings.
#include <gtest/gtest.h>

#include <algorithm>

#include "plsql_fixture.h"

namespace {

using PlsqlValueText = PlsqlFixture;

struct TextCase {
    const char* setting; // ALTER SESSION SET ..., several parted by "; "
    const char* type;
    const char* value;    // a PL/SQL expression of that type
    const char* expected; // its text
};

const TextCase kTextCases[] = {
    {"nls_date_format = 'YYYY-MM-DD HH24:MI:SS'", "date", "date '2024-03-04'",
     "2024-03-04 00:00:00"},
    {"nls_date_format = 'DD-MON-RR'", "date", "date '2024-03-04'", "04-MAR-24"},
    {"nls_date_format = 'DD-MON-RR'", "timestamp", "timestamp '2024-01-02 03:04:05.5'",
     "2024-01-02 03:04:05.500000"},
    {"nls_timestamp_format = 'DD.MM.YYYY HH24:MI:SS.FF3'", "timestamp",
     "timestamp '2024-01-02 03:04:05.5'", "02.01.2024 03:04:05.500"},
    {"nls_timestamp_format = 'DD.MM.YYYY HH24:MI:SS.FF3'", "timestamp",
     "timestamp '2024-01-02 03:04:05'", "02.01.2024 03:04:05.000"},
    {"nls_timestamp_format = 'DD.MM.YYYY HH24:MI:SS.FF3'", "date", "date '2024-03-04'",
     "2024-03-04 00:00:00"},
    {"nls_date_format = 'DD-MON-YYYY'; nls_date_language = 'GERMAN'", "date", "date '2024-03-04'",
     "04-MÄR-2024"},
    {"nls_numeric_characters = ',.'", "number", "1.5", "1,5"},
    {"nls_numeric_characters = ',.'", "number", "-0.25", "-,25"},
    {"nls_numeric_characters = ',.'", "number", "12", "12"},
    {"nls_numeric_characters = '.,'", "number", "1.5", "1.5"},
};

// The value through each road into text, one line each: a VARCHAR2 assigned, a concatenation,
// the value printed, a CHAR assigned.
std::string TextBlock(const TextCase& c)
{
    const std::string type = c.type, value = c.value;
    return "declare x " + type + " := " + value + "; v varchar2(80); ch char(40); begin v := x; " +
           "dbms_output.put_line(v); dbms_output.put_line('<' || x || '>'); " +
           "dbms_output.put_line(x); ch := x; dbms_output.put_line(rtrim(ch)); end;";
}

TEST_F(PlsqlValueText, ValuesBecomeTextBySessionSettings)
{
    SqlSession& s = pl->sql();
    for (const TextCase& c : kTextCases) {
        const std::string settings = c.setting;
        for (size_t at = 0, end; at < settings.size(); at = end + 2) {
            end = std::min(settings.find("; ", at), settings.size());
            ASSERT_EQ(s.exec("alter session set " + settings.substr(at, end - at)), OCI_SUCCESS)
                << s.error_text();
        }
        pl->run(TextBlock(c));
        EXPECT_EQ(pl->error_code(), 0) << c.setting << " " << c.value << "\n" << pl->error_text();
        const std::string e = c.expected;
        EXPECT_EQ(joined(pl->output()), e + "|<" + e + ">|" + e + "|" + e + "|")
            << c.setting << " " << c.value;
        // Each case sets one thing: the next starts from the defaults again.
        for (const char* reset :
             {"nls_date_format = 'YYYY-MM-DD HH24:MI:SS'",
              "nls_timestamp_format = 'YYYY-MM-DD HH24:MI:SSXFF'", "nls_date_language = 'AMERICAN'",
              "nls_numeric_characters = '.,'"})
            ASSERT_EQ(s.exec(std::string("alter session set ") + reset), OCI_SUCCESS);
    }
}

TEST_F(PlsqlValueText, TextBecomesValuesBySessionSettings)
{
    SqlSession& s = pl->sql();
    ASSERT_EQ(s.exec("alter session set nls_date_format = 'DD-MON-RR'"), OCI_SUCCESS);
    ASSERT_EQ(s.exec("alter session set nls_timestamp_format = 'DD.MM.YYYY HH24:MI:SS.FF3'"),
              OCI_SUCCESS);
    ASSERT_EQ(s.exec("alter session set nls_numeric_characters = ',.'"), OCI_SUCCESS);
    run_ora_block_cases(
        *pl, {
                 {"declare d date := '04-MAR-24'; begin "
                  "dbms_output.put_line(to_char(d, 'YYYY-MM-DD')); end;",
                  "2024-03-04|", 0},
                 {"declare t timestamp := '05.06.2024 07:08:09.123'; begin "
                  "dbms_output.put_line(to_char(t, 'YYYY-MM-DD HH24:MI:SS.FF3')); end;",
                  "2024-06-05 07:08:09.123|", 0},
                 {"declare n number := '2,5'; begin dbms_output.put_line(n * 2); end;", "5|", 0},
                 // The group separator is no decimal character.
                 {"declare n number := '2.5'; begin null; end;", "", 6502},
                 {"declare v varchar2(9) := 1.25; n number := v; begin "
                  "dbms_output.put_line(n * 4); end;",
                  "5|", 0},
                 // Text met by an arithmetic operator is read the same way.
                 {"begin dbms_output.put_line('1,5' + 1); end;", "2,5|", 0},
                 {"declare v varchar2(9) := '2,5'; begin dbms_output.put_line(v * v - v / v); end;",
                  "5,25|", 0},
                 {"begin dbms_output.put_line(to_char(date '2024-03-04' + '0,5', "
                  "'YYYY-MM-DD HH24:MI')); end;",
                  "2024-03-04 12:00|", 0},
                 {"begin dbms_output.put_line('1.5' + 1); end;", "", 6502},
             });
}

} // namespace

namespace {

// Text given to a RAW is read as hex (HEXTORAW), and a RAW as text is its bytes in hex: what a
// RAW holds is bytes on every road, into a table and back.
TEST_F(PlsqlValueText, RawsAndTextMeetAsHex)
{
    ASSERT_EQ(pl->run("create table raws (r raw(4))"), OCI_SUCCESS) << pl->error_text();
    run_ora_block_cases(
        *pl,
        {
            {"declare r raw(4) := '0aFF'; v varchar2(10); begin v := r; "
             "dbms_output.put_line(r || '|' || v || '|' || rawtohex(r)); "
             "insert into raws values (r); r := 'abc'; insert into raws values (r); end;",
             "0AFF|0AFF|0AFF|", 0},
            {"declare v varchar2(10) := hextoraw('41'); begin dbms_output.put_line(v); end;",
             "41|", 0},
            {"declare r raw(4); begin select r into r from raws where r = hextoraw('0AFF'); "
             "dbms_output.put_line(r); end;",
             "0AFF|", 0},
            {"declare r raw(4) := 'zz'; begin null; end;", "", 6502},
            {"declare r raw(1) := 'ABCD'; begin null; end;", "", 6502},
        });
    EXPECT_EQ(pl->sql().query("select rawtohex(r) from raws order by 1"),
              (Rows{{"0ABC"}, {"0AFF"}}));
}

} // namespace
