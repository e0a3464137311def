// Time zones and intervals: TIMESTAMP WITH [LOCAL] TIME ZONE values, the session's zone, the
// functions that move instants between zones, and the interval conversions, each with Oracle's
// documented answer or error.
#include <gtest/gtest.h>

#include "dialect_fixture.h"
#include "plsql_fixture.h"

namespace {

// Offsets and regions keep their zone for display; a region's offset follows its DST rules.
TEST_F(OciliteDialect, ZonedValuesShowTheirZone)
{
    // The cases share one session and run in order, so the -05:00 set first is the zone given to
    // the to_timestamp_tz text that names none, and the zone AT LOCAL converts to. The plain 10:00
    // moved to '+01:00' is read as 10:00 -05:00, which is 15:00 UTC and so 16:00. EXTRACT mixes
    // two clocks: the timezone fields come from the value's own zone, with the sign on both parts
    // (-3 and -30), while HOUR is in UTC, so 10:00 in Paris in May gives 8.
    run({
        {"alter session set time_zone = '-05:00'", {}},
        {"select timestamp '2024-05-05 10:00:00 +02:00', timestamp '2024-01-05 10:00:00 "
         "Europe/Paris', timestamp '2024-07-05 10:00:00 europe/paris' from dual",
         {{"2024-05-05 10:00:00.000000 +02:00", "2024-01-05 10:00:00.000000 +01:00",
           "2024-07-05 10:00:00.000000 +02:00"}}},
        {"select to_char(timestamp '2024-05-05 10:00:00.25 Europe/Paris', 'YYYY-MM-DD "
         "HH24:MI:SS.FF2 "
         "TZR TZD TZH:TZM'), to_char(timestamp '2024-05-05 10:00:00 -03:30', 'TZH TZM TZR') "
         "from dual",
         {{"2024-05-05 10:00:00.25 Europe/Paris CEST +02:00", "-03 30 -03:30"}}},
        {"select to_timestamp_tz('2024-05-05 10:00 Asia/Tokyo', 'YYYY-MM-DD HH24:MI TZR'), "
         "to_timestamp_tz('05.05.2024 10:00 -7:00', 'DD.MM.YYYY HH24:MI TZH:TZM'), "
         "to_timestamp_tz('2024-05-05 10:00', 'YYYY-MM-DD HH24:MI') from dual",
         {{"2024-05-05 10:00:00.000000 +09:00", "2024-05-05 10:00:00.000000 -07:00",
           "2024-05-05 10:00:00.000000 -05:00"}}},
        {"select from_tz(timestamp '2000-03-28 08:00:00', '3:00'), "
         "sys_extract_utc(timestamp '2000-03-28 11:30:00.00 -08:00') from dual",
         {{"2000-03-28 08:00:00.000000 +03:00", "2000-03-28 19:30:00.000000"}}},
        // The same instant in another zone; a TIMESTAMP without one is in the session's.
        {"select timestamp '2024-05-05 10:00:00 Europe/Paris' at time zone 'Asia/Tokyo', "
         "timestamp '2024-05-05 10:00:00' at time zone '+01:00', "
         "timestamp '2024-05-05 10:00:00 UTC' at local, "
         "timestamp '2024-05-05 10:00:00 UTC' at time zone sessiontimezone from dual",
         {{"2024-05-05 17:00:00.000000 +09:00", "2024-05-05 16:00:00.000000 +01:00",
           "2024-05-05 05:00:00.000000 -05:00", "2024-05-05 05:00:00.000000 -05:00"}}},
        {"select extract(timezone_hour from timestamp '2024-05-05 10:00:00 -03:30'), "
         "extract(timezone_minute from timestamp '2024-05-05 10:00:00 -03:30'), "
         "extract(timezone_region from timestamp '2024-05-05 10:00:00 Europe/Paris'), "
         "extract(timezone_abbr from timestamp '2024-05-05 10:00:00 Europe/Paris'), "
         "extract(timezone_region from timestamp '2024-05-05 10:00:00 +02:00'), "
         "extract(hour from timestamp '2024-05-05 10:00:00 Europe/Paris') from dual",
         {{"-3", "-30", "Europe/Paris", "CEST", "UNKNOWN", "8"}}},
        {"select extract(timezone_hour from timestamp '2024-05-05 10:00:00') from dual", {}, 30076},
        {"select new_time(to_date('2024-01-01 00:00', 'YYYY-MM-DD HH24:MI'), 'EST', 'PST'), "
         "new_time(date '2024-01-01', 'GMT', 'NST'), tz_offset('+05:30'), "
         "tz_offset('Asia/Tokyo') from dual",
         {{"2023-12-31 21:00:00", "2023-12-31 20:30:00", "+05:30", "+09:00"}}},
    });
}

// The clock skips 02:00-03:00 on 2024-03-10 and passes 01:00-02:00 twice on 2024-11-03 in New
// York: arithmetic runs in UTC, a skipped time is an error, a doubled one is standard time.
TEST_F(OciliteDialect, DaylightSavingEdgesOfARegion)
{
    // Worked in UTC: 01:30 EST is 06:30, an hour on is 07:30, which is 03:30 EDT. A day after noon
    // on March 9 is 24 elapsed hours, so the clock reads 13:00. On November 3, 00:30 EDT is 04:30
    // UTC; one hour later is 01:30 EDT and two hours later is 01:30 EST, the same clock time,
    // which is why the one-hour case prints TZD. Noon to noon across that change is 25 hours,
    // hence +01 01:00. In the 2060 case Sydney is on standard time because July is its winter.
    run({
        {"select from_tz(timestamp '2024-03-10 01:30:00', 'America/New_York') + interval '1' "
         "hour, from_tz(timestamp '2024-03-09 12:00:00', 'America/New_York') + interval '1' day, "
         "from_tz(timestamp '2024-11-03 01:30:00', 'America/New_York'), "
         "from_tz(timestamp '2024-11-03 00:30:00', 'America/New_York') + interval '2' hour "
         "from dual",
         {{"2024-03-10 03:30:00.000000 -04:00", "2024-03-10 13:00:00.000000 -04:00",
           "2024-11-03 01:30:00.000000 -05:00", "2024-11-03 01:30:00.000000 -05:00"}}},
        {"select to_char(from_tz(timestamp '2024-11-03 00:30:00', 'America/New_York') + interval "
         "'1' hour, 'HH24:MI TZD') from dual",
         {{"01:30 EDT"}}},
        {"select from_tz(timestamp '2024-03-10 02:30:00', 'America/New_York') from dual", {}, 1878},
        // Past the listed changes the zone's rule still holds.
        {"select to_char(from_tz(timestamp '2060-07-01 12:00:00', 'America/New_York'), 'TZH:TZM "
         "TZD'), to_char(from_tz(timestamp '2060-07-01 12:00:00', 'Australia/Sydney'), 'TZH:TZM "
         "TZD') from dual",
         {{"-04:00 EDT", "+10:00 AEST"}}},
        {"select timestamp '2024-11-03 12:00:00 America/New_York' - timestamp '2024-11-02 "
         "12:00:00 America/New_York' from dual",
         {{"+01 01:00:00.000000"}}},
    });
}

// An unknown region gives the same 1882 by whichever route it arrives: FROM_TZ, a TZR model, AT
// TIME ZONE or ALTER SESSION. Numeric offsets and NEW_TIME's abbreviations have error numbers of
// their own.
TEST_F(OciliteDialect, ZoneErrorsAreOracles)
{
    // Each case expects no rows and the error number given last. For offsets the number depends on
    // the part out of range: the hour in '+16:00' and '+20:00' gives 1874, the minute in '+05:60'
    // gives 1875. A region name shaped like a file path is reported as any other unknown region.
    run({
        {"select from_tz(timestamp '2024-01-01 00:00:00', 'Mars/Olympus') from dual", {}, 1882},
        {"select to_timestamp_tz('2024-01-01 10:00 Nowhere/City', 'YYYY-MM-DD HH24:MI TZR') "
         "from dual",
         {},
         1882},
        {"select from_tz(timestamp '2024-01-01 00:00:00', '+16:00') from dual", {}, 1874},
        {"select from_tz(timestamp '2024-01-01 00:00:00', '+05:60') from dual", {}, 1875},
        {"select new_time(date '2024-01-01', 'XXX', 'GMT') from dual", {}, 1857},
        {"select timestamp '2024-01-01 00:00:00' at time zone '../../etc/passwd' from dual",
         {},
         1882},
        {"alter session set time_zone = 'Nowhere/City'", {}, 1882},
        {"alter session set time_zone = '+20:00'", {}, 1874},
    });
}

// Columns keep the instant: ordering and equality go by it, whatever zone each value keeps;
// WITH LOCAL TIME ZONE values show in the session's zone.
TEST_F(OciliteDialect, ZonedColumnsOrderByInstant)
{
    // In UTC the at_tz values are 01:00, 02:00 and 03:00 on May 5, so the order is 1, 2, 3,
    // although row 3 has the earliest text, dated May 4. The >= bound equals row 1's instant, so
    // all three rows count. Row 2's at_local was given without a zone and read as Tokyo time,
    // which is why it shows 01:00 once the session moves to +00:00. The length of 26 is the form
    // with six fraction digits and no offset; a zone suffix would make it longer. CAST to
    // TIMESTAMP or DATE keeps row 3's own clock, 22:00, not the session's.
    run({
        {"alter session set time_zone = 'Asia/Tokyo'", {}},
        {"create table tz_events (id number, at_tz timestamp with time zone, "
         "at_local timestamp(6) with local time zone)",
         {}},
        {"insert into tz_events values (1, timestamp '2024-05-05 10:00:00 Asia/Tokyo', "
         "timestamp '2024-05-05 10:00:00 UTC')",
         {}},
        {"insert into tz_events values (2, timestamp '2024-05-05 02:00:00 +00:00', "
         "timestamp '2024-05-05 10:00:00')",
         {}},
        {"insert into tz_events values (3, '2024-05-04 22:00:00.000000 -05:00', null)", {}},
        {"select id, at_tz, at_local from tz_events order by at_tz",
         {{"1", "2024-05-05 10:00:00.000000 +09:00", "2024-05-05 19:00:00.000000"},
          {"2", "2024-05-05 02:00:00.000000 +00:00", "2024-05-05 10:00:00.000000"},
          {"3", "2024-05-04 22:00:00.000000 -05:00", "NULL"}}},
        {"select id from tz_events where at_tz = timestamp '2024-05-05 03:00:00 UTC'", {{"3"}}},
        {"select count(distinct at_tz) from tz_events where at_tz >= '2024-05-05 01:00:00.000000 "
         "+00:00'",
         {{"3"}}},
        // A TIMESTAMP column's default from the clock keeps the TIMESTAMP form.
        {"create table tz_stamped (id number, made timestamp(6) default systimestamp)", {}},
        {"insert into tz_stamped (id) values (1)", {}},
        {"select count(*) from tz_stamped where length(made) = 26 and made <= localtimestamp",
         {{"1"}}},
        {"alter session set time_zone = '+00:00'", {}},
        {"select at_local from tz_events where id = 2", {{"2024-05-05 01:00:00.000000"}}},
        {"select cast(at_tz as timestamp), cast(at_tz as date) from tz_events where id = 3",
         {{"2024-05-04 22:00:00.000000", "2024-05-04 22:00:00"}}},
    });
}

// A DATE or TIMESTAMP meets a value with a zone as the instant it names in the session's zone.
TEST_F(OciliteDialect, MixedComparisonsGoByInstant)
{
    // The conditions are joined by AND, so a count of 1 means that every one of them holds. Paris
    // is at +02:00 in May: 12:00 there is 10:00 UTC, and midnight on May 5 is 22:00 UTC on May 4,
    // an hour before the 23:00 UTC it is compared with, tested with the operands both ways round.
    // The equalities between the clock functions need one reading of the clock for the whole
    // statement. In tz_mixed, zoned is filled by UPDATE, so that path has to keep the zone too.
    run({
        {"alter session set time_zone = 'Europe/Paris'", {}},
        {"select count(*) from dual where current_timestamp = systimestamp and localtimestamp = "
         "current_timestamp and timestamp '2024-05-05 12:00:00' = timestamp '2024-05-05 "
         "10:00:00 UTC' and timestamp '2024-05-05 12:00:00 +02:00' = timestamp '2024-05-05 "
         "10:00:00 UTC' and date '2024-05-05' < timestamp '2024-05-04 23:00:00 UTC' and "
         "timestamp '2024-05-04 23:00:00 UTC' > date '2024-05-05'",
         {{"1"}}},
        {"select count(*) from dual where timestamp '2024-05-05 10:00:00 UTC' at time zone "
         "'Asia/Tokyo' = timestamp '2024-05-05 19:00:00 Asia/Tokyo' and systimestamp > "
         "timestamp '2024-05-05 10:00:00' at local",
         {{"1"}}},
        {"create table tz_mixed (id number, plain timestamp, zoned timestamp with time zone)", {}},
        {"insert into tz_mixed values (1, timestamp '2024-05-05 12:00:00', null)", {}},
        {"update tz_mixed set zoned = timestamp '2024-05-05 12:00:00 +02:00' where id = 1", {}},
        {"select id from tz_mixed where plain = timestamp '2024-05-05 10:00:00 UTC' and "
         "zoned = from_tz(plain, 'Europe/Paris') and plain <> systimestamp",
         {{"1"}}},
    });
}

// A WITH LOCAL TIME ZONE column reads in the session's zone wherever it is read: fetched, and
// inside the functions that take it.
TEST_F(OciliteDialect, LocalTimeZoneColumnsReadInTheSessionsZone)
{
    // One stored instant, 10:00 UTC, reads as 15:00 at +05:00 and as 07:00 at -03:00 with no
    // change to the row. EXTRACT gives the session's hour here, unlike a value WITH TIME ZONE,
    // whose HOUR is in UTC. The column is also read by its qualified name, ltz.t, and through MAX
    // in a grouped query, since each of these has to apply the same conversion.
    run({
        {"alter session set time_zone = '+05:00'", {}},
        {"create table ltz (t timestamp with local time zone)", {}},
        {"insert into ltz values (timestamp '2020-01-01 10:00:00 +00:00')", {}},
        {"select to_char(t, 'YYYY-MM-DD HH24:MI'), extract(hour from t), to_char(ltz.t, 'HH24') "
         "from ltz",
         {{"2020-01-01 15:00", "15", "15"}}},
        {"alter session set time_zone = '-03:00'", {}},
        {"select to_char(t, 'HH24:MI'), to_char(max(t), 'DD HH24') from ltz group by t",
         {{"07:00", "01 07"}}},
    });
}

// CAST to a type with a zone reads a value without one in the session's zone, and a value
// WITH LOCAL TIME ZONE shows the session's clock, fetched or inside a function.
TEST_F(OciliteDialect, CastsToZonedTypesTakeTheSessionsZone)
{
    // In the second query each timestamp cast appears twice, fetched and inside TO_CHAR, because
    // both have to show the same clock. The plain 10:00 stays 10:00, being read and shown in the
    // same zone, while 10:00 +02:00 is 08:00 UTC and so 03:00 at -05:00. SYSDATE also takes the
    // session's -05:00, as the DATE column does.
    run({
        {"alter session set time_zone = '-05:00'", {}},
        {"create table cz (d date, t timestamp)", {}},
        {"insert into cz values (date '2020-01-02', timestamp '2020-01-02 10:00:00')", {}},
        {"select to_char(cast(d as timestamp with time zone), 'YYYY-MM-DD HH24:MI TZR'), "
         "to_char(cast(t as timestamp(3) with time zone), 'HH24:MI TZH:TZM'), "
         "to_char(cast(sysdate as timestamp with time zone), 'TZR'), "
         "cast(timestamp '2020-01-02 10:00:00' as timestamp with time zone) from cz",
         {{"2020-01-02 00:00 -05:00", "10:00 -05:00", "-05:00",
           "2020-01-02 10:00:00.000000 -05:00"}}},
        {"select cast(t as timestamp with local time zone), "
         "to_char(cast(t as timestamp with local time zone), 'HH24:MI'), "
         "cast(timestamp '2020-01-02 10:00:00 +02:00' as timestamp with local time zone), "
         "to_char(cast(timestamp '2020-01-02 10:00:00 +02:00' as timestamp with local time "
         "zone), 'HH24:MI'), cast(d as timestamp with local time zone) from cz",
         {{"2020-01-02 10:00:00.000000", "10:00", "2020-01-02 03:00:00.000000", "03:00",
           "2020-01-02 00:00:00.000000"}}},
    });
}

// A CAST's type is the one after its own AS, whatever CAST its operand holds, and a value WITH
// LOCAL TIME ZONE is its instant in the session's zone wherever it goes: through a second
// CAST, a CAST of its column, and a model's TZR or TZH:TZM.
TEST_F(OciliteDialect, LocalTimeZoneValuesThroughCastsAndModels)
{
    // This fragment is spliced in as the operand of further calls, so its inner AS comes before
    // the outer one in the text. Its instant is 08:00 UTC, which is 03:00 in the session's -05:00.
    const std::string ltz = "cast(timestamp '2020-01-02 10:00:00 +02:00' as timestamp with local "
                            "time zone)";
    // Three uses of the same operand: under a second CAST and fetched, under a second CAST inside
    // TO_CHAR, and directly under a model that asks for the offset. The named string owns the text
    // that c_str() points to in the case list, so it has to outlive the run.
    const std::string twice = "select cast(" + ltz + " as timestamp with time zone), to_char(cast(" +
                              ltz + " as timestamp with time zone), 'HH24:MI TZR'), to_char(" +
                              ltz + ", 'HH24:MI TZH:TZM') from dual";
    // The zoned format is set to something unlike the plain form so that the output reveals each
    // value's type: a CAST to TIMESTAMP WITH TIME ZONE is written by it, while a CAST to TIMESTAMP
    // and TO_CHAR(l) without a model are not. In the last query the outer type decides, so the
    // DATE result has no fraction. There the zoned 10:00 +02:00 cast to TIMESTAMP keeps its own
    // clock, 10:00, where the local column gives 03:00.
    run({
        {"alter session set time_zone = '-05:00'", {}},
        {"alter session set nls_timestamp_tz_format = 'DD-MON-RR HH.MI.SSXFF AM TZR'", {}},
        {"create table lz (l timestamp with local time zone)", {}},
        {"insert into lz values (timestamp '2020-01-02 10:00:00 +02:00')", {}},
        {twice.c_str(), {{"02-JAN-20 03.00.00.000000 AM -05:00", "03:00 -05:00", "03:00 -05:00"}}},
        {"select cast(l as timestamp with time zone), cast(l as timestamp), "
         "to_char(cast(l as date), 'HH24:MI'), to_char(l, 'HH24:MI TZR'), to_char(l) from lz",
         {{"02-JAN-20 03.00.00.000000 AM -05:00", "2020-01-02 03:00:00.000000", "03:00",
           "03:00 -05:00", "2020-01-02 03:00:00.000000"}}},
        {"select cast(cast(timestamp '2020-01-02 10:00:00' as timestamp) as date), "
         "cast(cast(timestamp '2020-01-02 10:00:00 +02:00' as timestamp with time zone) as "
         "timestamp) from dual",
         {{"2020-01-02 10:00:00", "2020-01-02 10:00:00.000000"}}},
    });
}

// SESSIONTIMEZONE gives back the zone as it was set, a region name or an offset, and ALTER SESSION
// takes DBTIMEZONE as well as a quoted zone.
TEST_F(OciliteDialect, SessionZoneSettings)
{
    // Each ALTER SESSION governs the cases after it, so their order matters. Subtracting DATEs
    // gives days, so the results are multiplied by 24 and rounded to whole hours: local time less
    // UTC is 9 at +09:00, and CURRENT_DATE less LOCALTIMESTAMP is 0 because both follow the
    // session's zone.
    run({
        {"alter session set time_zone = 'Europe/Paris'", {}},
        {"select sessiontimezone, dbtimezone from dual", {{"Europe/Paris", "+00:00"}}},
        {"alter session set time_zone = dbtimezone", {}},
        {"select sessiontimezone from dual", {{"+00:00"}}},
        {"alter session set time_zone = '+09:00'", {}},
        {"select extract(timezone_hour from current_timestamp), "
         "to_char(current_timestamp, 'TZR') from dual",
         {{"9", "+09:00"}}},
        {"select round((cast(localtimestamp as date) - cast(sys_extract_utc(current_timestamp) "
         "as date)) * 24), round((current_date - cast(localtimestamp as date)) * 24) from dual",
         {{"9", "0"}}},
        // A value with a zone shows as one wherever it comes from.
        {"select nvl(null, timestamp '2024-05-05 10:00:00 Asia/Tokyo') from dual",
         {{"2024-05-05 10:00:00.000000 +09:00"}}},
    });
}

// Both text forms of an interval, the SQL one and the ISO one that starts with P, give the same
// value, and NULL stays NULL. Text that fits neither form is error 1867, as with 'P1Y2', which
// lacks its final M.
TEST_F(OciliteDialect, IntervalConversionsAndDifferences)
{
    // January 1 to December 31, 2024 is 365 days, three digits where DAY has room for two unless a
    // precision such as day(3) is given, hence 1873. Adding a month keeps the day number and does
    // not fall back to the month's last day: January 31 would become February 31 and fails with
    // 1839, while January 29 works because 2024 is a leap year.
    run({
        {"select to_dsinterval('4 01:30:00'), to_dsinterval('-0 00:00:01.5'), "
         "to_dsinterval('P4DT1H30M'), to_yminterval('1-2'), to_yminterval('P1Y2M'), "
         "to_yminterval(null) from dual",
         {{"+04 01:30:00.000000", "-00 00:00:01.500000", "+04 01:30:00.000000", "+01-02", "+01-02",
           "NULL"}}},
        {"select to_dsinterval('4 days') from dual", {}, 1867},
        {"select to_yminterval('P1Y2') from dual", {}, 1867},
        {"select (date '2024-05-05' - date '2024-05-01') day to second, "
         "(timestamp '2024-05-05 10:00:00' - timestamp '2024-05-01 08:30:00.5') day(3) to "
         "second(1) from dual",
         {{"+04 00:00:00.000000", "+04 01:29:59.500000"}}},
        {"select (date '2024-12-31' - date '2024-01-01') day to second from dual", {}, 1873},
        {"select (date '2024-12-31' - date '2024-01-01') year to month from dual", {}, 3001},
        {"select timestamp '2024-01-31 10:00:00 Europe/Paris' + to_yminterval('0-1') from dual",
         {},
         1839},
        {"select timestamp '2024-01-29 10:00:00 Europe/Paris' + to_yminterval('0-1') from dual",
         {{"2024-02-29 10:00:00.000000 +01:00"}}},
    });
}

using ZonedBlocks = PlsqlFixture;

// A block keeps a zone as SQL does: in its variables, literals and SQL.
TEST_F(ZonedBlocks, ZonesInBlocksAreKept)
{
    // Each case gives a block, its output with '|' after every line, and the error code, 0 for
    // success. The TIMESTAMP(3) variable keeps both its zone and three fraction digits. Assigning
    // a zoned value to a plain TIMESTAMP drops the zone and keeps the clock, so 10:00 in Tokyo
    // stays 10:00 instead of moving to the session's zone. The last block takes the zone through a
    // SELECT INTO.
    run_ora_block_cases(
        *pl, {
                 {"declare t timestamp(3) with time zone := timestamp '2024-05-05 10:00:00.5 "
                  "Asia/Tokyo'; begin dbms_output.put_line(to_char(t, 'HH24:MI:SS.FF3 TZR')); "
                  "end;",
                  "10:00:00.500 Asia/Tokyo|", 0},
                 {"declare t timestamp; begin t := timestamp '2024-05-05 10:00:00 Asia/Tokyo'; "
                  "dbms_output.put_line(to_char(t, 'YYYY-MM-DD HH24:MI')); end;",
                  "2024-05-05 10:00|", 0},
                 {"declare s varchar2(60); begin select to_char(timestamp '2024-05-05 10:00:00 "
                  "Asia/Tokyo', 'HH24:MI TZR') into s from dual; dbms_output.put_line(s); end;",
                  "10:00 Asia/Tokyo|", 0},
             });
}

} // namespace
