// Queries over columns of BINARY_DOUBLE and the TIMESTAMP types that the query generator found
// answered wrong, kept as cases once mended. The session's zone is the database's until a test
// moves it.
#include <gtest/gtest.h>

#include "one_session_fixture.h"
#include "statement_cases.h"

namespace {

class OciliteTypedColumnFindings : public OneSessionFixture {
protected:
    void SetUp() override
    {
        OneSessionFixture::SetUp();
        check_cases(*sql, {
            {"create table tf (id number, d date, ts timestamp(3), t0 timestamp(0), "
             "tl timestamp with local time zone, bd binary_double)",
             {}},
            {"insert into tf values (1, date '2024-01-01', timestamp '2024-01-02 10:00:00.5', "
             "timestamp '2024-01-02 10:00:00.5', timestamp '2024-01-03 11:00:00.25', .5)",
             {}},
            {"insert into tf (id) values (2)", {}},
        });
    }
};

// A compound query's column of a DATE branch and a TIMESTAMP one is a TIMESTAMP of the widest
// precision there (WITH TIME ZONE where a branch has a zone): the later branch's fraction and
// zone are shown, to that precision, not cut to the first branch's DATE.
TEST_F(OciliteTypedColumnFindings, DateBesideTimestampInACompoundQuery)
{
    check_cases(*sql, {
        {"select d from tf where id = 1 union select ts from tf where id = 1",
         {{"2024-01-01 00:00:00.000"}, {"2024-01-02 10:00:00.500"}}},
        {"select d c from tf where id = 1 union all select t0 from tf where id = 1 union all "
         "select ts from tf where id = 1 order by 1",
         {{"2024-01-01 00:00:00.000"}, {"2024-01-02 10:00:00.500"}, {"2024-01-02 10:00:01.000"}}},
        {"select date '2024-01-05' from dual minus select ts from tf", {{"2024-01-05 00:00:00.000"}}},
        {"select d from tf where id = 1 union select d + 1 from tf where id = 1",
         {{"2024-01-01 00:00:00"}, {"2024-01-02 00:00:00"}}},
        // WITH TIME ZONE in any branch keeps every branch's zone shown.
        {"create table tz2 (tz timestamp(2) with time zone)", {}},
        {"insert into tz2 values (timestamp '2024-01-03 10:00:00.25 +02:00')", {}},
        {"select d from tf where id = 1 union all select tz from tz2 union all select ts from tf where id = 1",
         {{"2024-01-01 00:00:00.000 +00:00"}, {"2024-01-03 10:00:00.250 +02:00"},
          {"2024-01-02 10:00:00.500 +00:00"}}},
    });
}

// A WITH query's list of column names may name a WITH LOCAL TIME ZONE column, recursive or not,
// and the rows carry its values.
TEST_F(OciliteTypedColumnFindings, LocalTimeZoneColumnNamedInAWithList)
{
    check_cases(*sql, {
        {"with w (id, tl) as (select id, tl from tf) select id, tl, to_char(tl, 'FF2') from w order by id",
         {{"1", "2024-01-03 11:00:00.250000", "25"}, {"2", "NULL", "NULL"}}},
        {"with w (id, tl, lvl) as (select id, tl, 1 from tf where id = 1 union all "
         "select tf.id, tf.tl, w.lvl + 1 from tf, w where tf.id = w.id + 1) select id, tl, lvl from w",
         {{"1", "2024-01-03 11:00:00.250000", "1"}, {"2", "NULL", "2"}}},
    });
}

// A DATE or TIMESTAMP compared with a WITH LOCAL TIME ZONE column is taken at the instant its
// time has in the session's zone, whatever zone that is; a DATE moved by an interval literal
// meets a TIMESTAMP whole.
TEST_F(OciliteTypedColumnFindings, DatesAgainstLocalTimeZoneColumns)
{
    check_cases(*sql, {
        {"insert into tf (id, d, ts, tl) values (3, date '2024-02-08', timestamp '2024-02-10 00:00:00', "
         "timestamp '2024-02-08 00:00:00')",
         {}},
        {"select id from tf where tl in (date '2024-02-08', date '2024-03-28')", {{"3"}}},
        {"select id from tf where tl = d", {{"3"}}},
        {"select id from tf where tl < ts and ts > tl order by id", {{"3"}}},
        {"select id from tf q where q.d + interval '2' day in (select ts from tf)", {{"3"}}},
        {"alter session set time_zone = '+05:00'", {}},
        {"select id from tf where tl = date '2024-02-08'", {}},
        {"select id from tf where tl = date '2024-02-08' + 5 / 24", {{"3"}}},
        {"select id from tf where tl = timestamp '2024-02-08 05:00:00'", {{"3"}}},
    });
}

// A fraction of a day wider than a double's digits (5/24) moves a date in every row: the engine
// holds the constant once, and reading it as text would spoil it for the rows after the first.
TEST_F(OciliteTypedColumnFindings, FractionOfADayOverManyRows)
{
    check_cases(*sql, {
        {"insert into tf (id, d, ts) values (3, date '2024-02-08', timestamp '2024-02-08 00:00:00')", {}},
        {"select id, d + 5 / 24, 5 / 24 + d, d - 1 / 3 from tf where d is not null order by id",
         {{"1", "2024-01-01 05:00:00", "2024-01-01 05:00:00", "2023-12-31 16:00:00"},
          {"3", "2024-02-08 05:00:00", "2024-02-08 05:00:00", "2024-02-07 16:00:00"}}},
        {"select id, ts + 1 / 24 from tf where id >= 2 order by id", {{"2", "NULL"}, {"3", "2024-02-08 01:00:00"}}},
        {"select id from tf where d < date '2024-02-08' + 5 / 24 order by id", {{"1"}, {"3"}}},
    });
}

// A date moved by an INTERVAL literal as a subquery's one item: the unit ends the item, no alias
// of it. SYS_CONNECT_BY_PATH and LISTAGG write dates and timestamps by the session's formats,
// one with a zone in its own, never in the form the engine keeps.
TEST_F(OciliteTypedColumnFindings, DatetimesInSubqueryItemsAndPaths)
{
    check_cases(*sql, {
        {"create table tz1 (id number, d date, tz timestamp with time zone)", {}},
        {"insert into tz1 values (1, date '2024-01-02', timestamp '2024-01-01 21:00:00 +09:00')", {}},
        {"select id from tf where t0 in (select d + interval '34' hour + interval '1' second from tf)", {{"1"}}},
        {"select id from tf where ts not in (select d - interval '3' hour hour from tf where d is not null)",
         {{"1"}}},
        {"select sys_connect_by_path(tz, '/'), sys_connect_by_path(d, '/'), "
         "listagg(tz, ',') within group (order by id) over () from tz1 connect by level <= 1",
         {{"/2024-01-01 21:00:00.000000 +09:00", "/2024-01-02 00:00:00", "2024-01-01 21:00:00.000000 +09:00"}}},
        {"alter session set nls_date_format = 'DD-MON-RR'", {}},
        {"select sys_connect_by_path(d + level, '/') from tz1 connect by level <= 2",
         {{"/03-JAN-24"}, {"/03-JAN-24/04-JAN-24"}}},
    });
}

// TO_CHAR of a NULL binary number is NULL, not the empty text, which a number compared with it
// would fail to read.
TEST_F(OciliteTypedColumnFindings, NullBinaryNumberAsText)
{
    check_cases(*sql, {
        {"select id, to_char(bd), nvl(to_char(bd), 'none') from tf order by id",
         {{"1", "5.0E-001", "5.0E-001"}, {"2", "NULL", "none"}}},
        {"select id from tf where to_char(bd) in (1, 2) or to_char(power(bd, 2)) = .25", {{"1"}}},
    });
}

} // namespace
