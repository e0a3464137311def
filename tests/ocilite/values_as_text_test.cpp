// Values written as text and read back from it: a timestamp's text without the fraction its
// model names, a zone element over a value that has no zone, a sum or a difference where text
// is wanted, and binary numbers in the lists SYS_CONNECT_BY_PATH and LISTAGG make and in the
// results of decimal arithmetic.
#include <gtest/gtest.h>

#include <regex>

#include "one_session_fixture.h"
#include "statement_cases.h"

namespace {

class OciliteValuesAsText : public OneSessionFixture {};

// A fresh session's NLS_TIMESTAMP_FORMAT ends in SSXFF AM: text written to the second reads by
// it, as by any model whose FF finds no digits; FX still asks for them.
TEST_F(OciliteValuesAsText, TimestampTextMayLeaveTheFractionOut)
{
    check_cases(*sql, {
        {"alter session set nls_timestamp_format = 'DD-MON-RR HH.MI.SSXFF AM'", {}},
        {"select to_char(to_timestamp('05-MAR-24 01.02.03 AM'), 'YYYY-MM-DD HH24:MI:SS.FF3') from dual",
         {{"2024-03-05 01:02:03.000"}}},
        {"select to_char(to_timestamp('05-mar-24 11.02.03.25 PM'), 'YYYY-MM-DD HH24:MI:SS.FF3') from dual",
         {{"2024-03-05 23:02:03.250"}}},
        {"select to_char(to_timestamp('2024-01-01 10:00:00', 'YYYY-MM-DD HH24:MI:SS.FF'), 'FF2 HH24') from dual",
         {{"00 10"}}},
        {"select to_timestamp('2024-01-01 10:00:00 x', 'YYYY-MM-DD HH24:MI:SS.FF') from dual", {}, 1830},
    });
}

// TZH, TZM, TZR and TZD write a zone: over a DATE or a TIMESTAMP (LOCALTIMESTAMP among them)
// the model is not recognized; a value with a zone writes it.
TEST_F(OciliteValuesAsText, ZoneElementsNeedAValueWithAZone)
{
    for (const char* q : {"select to_char(localtimestamp, 'TZR') from dual",
                          "select to_char(sysdate, 'YYYY TZH:TZM') from dual",
                          "select to_char(timestamp '2024-01-01 10:00:00', 'tzd') from dual",
                          "select to_char(cast(date '2024-01-01' as timestamp(3)), 'HH24 \"at\" TZR') from dual"}) {
        sql->query(q);
        EXPECT_EQ(sql->error_code(), 1821) << q;
    }
    check_cases(*sql, {
        {"select to_char(timestamp '2024-01-01 10:00:00 +02:00', 'HH24 TZR') from dual", {{"10 +02:00"}}},
        {"select to_char(from_tz(timestamp '2024-01-01 10:00:00', '-05:30'), 'TZH:TZM') from dual",
         {{"-05:30"}}},
        {"select to_char(localtimestamp, '\"TZR\" YYYY') from dual",
         {{"TZR " + sql->one("select to_char(sysdate, 'YYYY') from dual")}}},
    });
}

// A BINARY_DOUBLE or BINARY_FLOAT in a path or a list is written in its scientific form, as
// TO_CHAR writes it; NUMBER and DATE values keep their own text.
TEST_F(OciliteValuesAsText, BinaryNumbersListedInTheirScientificForm)
{
    check_cases(*sql, {
        {"create table bl (id number, bd binary_double, bf binary_float, d date)", {}},
        {"insert into bl values (1, .5, .25, date '2024-01-01')", {}},
        {"insert into bl values (2, 2, 2.5, date '2024-01-02')", {}},
        {"select sys_connect_by_path(bd, '/'), sys_connect_by_path(q.bf, ':'), sys_connect_by_path(id / 2, '/') "
         "from bl q start with id = 1 connect by prior id = id - 1",
         {{"/5.0E-001", ":2.5E-001", "/.5"}, {"/5.0E-001/2.0E+000", ":2.5E-001:2.5E+000", "/.5/1"}}},
        {"select sys_connect_by_path(to_binary_double(level) / 2, '/') from dual connect by level <= 2",
         {{"/5.0E-001"}, {"/5.0E-001/1.0E+000"}}},
        {"select listagg(bd, ',') within group (order by id), listagg(distinct bf, ',') within group (order by bf), "
         "listagg(id / 2, ',') within group (order by id), listagg(to_char(d, 'DD'), ',') within group (order by id) "
         "from bl",
         {{"5.0E-001,2.0E+000", "2.5E-001,2.5E+000", ".5,1", "01,02"}}},
    });
}

// A character function or TO_CHAR over a sum or a difference converts the whole result, however
// the chain is written; a binary number's result is a binary number's text even where its
// decimal reckoning is wider than a double's digits.
TEST_F(OciliteValuesAsText, SumsWhereTextIsWanted)
{
    check_cases(*sql, {
        {"create table ws (id number, bd binary_double, d date)", {}},
        {"insert into ws values (1, .5, date '2024-01-01')", {}},
        {"insert into ws values (2, 1/3, date '2024-02-29')", {}},
        {"select length(id + 1), substr(id / 4 - 1, 1, 3), upper(d + 1), length(d - 1 + 2), "
         "length(abs(id) + 1), length((id + 1) - 1), length(id + 1 || 'x') from ws where id = 1",
         {{"1", "-.7", "2024-01-02 00:00:00", "19", "1", "1", "2"}}},
        {"select length(id+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1) from ws where id = 1", {{"2"}}},
        {"select to_char(bd + 1), to_char(bd * 2 + 1), length(bd - 1), 'x' || (bd + 1) from ws where id = 1",
         {{"1.5E+000", "2.0E+000", "9", "x1.5E+000"}}},
    });
    // Over 1/3 the decimal reckoning runs past a double's digits: still the scientific form.
    Rows rows = sql->query("select bd + 1, to_char(bd + 1), avg(bd) over (), avg(bd) from ws where id = 2 group by bd");
    ASSERT_EQ(sql->error_code(), 0) << sql->error_text();
    ASSERT_EQ(rows.size(), 1u);
    const std::regex scientific("[1-9]\\.[0-9]+E[+-][0-9]{3}");
    for (const std::string& v : rows[0])
        EXPECT_TRUE(std::regex_match(v, scientific)) << v;
}

} // namespace
