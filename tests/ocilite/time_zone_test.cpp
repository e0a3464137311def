// Time zones: TIMESTAMP WITH [LOCAL] TIME ZONE values, the session's zone and the functions that
// move instants between zones, each with Oracle's documented answer or error.
#include <gtest/gtest.h>

#include "dialect_fixture.h"

namespace {

TEST_F(OciliteDialect, ScratchZones)
{
    run({
        {"alter session set time_zone = '-05:00'", {}},
        {"select sessiontimezone, dbtimezone from dual", {{"-05:00", "+00:00"}}},
        {"select timestamp '2024-05-05 10:00:00 +02:00', timestamp '2024-05-05 10:00:00 Europe/Paris' from dual", {{"", ""}}},
        {"select to_char(timestamp '2024-05-05 10:00:00 Europe/Paris', 'YYYY-MM-DD HH24:MI TZR TZD TZH:TZM') from dual", {{""}}},
        {"select from_tz(timestamp '2024-03-10 01:30:00', 'America/New_York') + interval '1' hour from dual", {{""}}},
        {"select sys_extract_utc(timestamp '2024-05-05 10:00:00 Europe/Paris') from dual", {{""}}},
        {"select timestamp '2024-05-05 10:00:00 Europe/Paris' at time zone 'Asia/Tokyo' from dual", {{""}}},
        {"select timestamp '2024-05-05 10:00:00' at local from dual", {{""}}},
        {"select new_time(date '2024-01-01', 'EST', 'PST'), tz_offset('Asia/Tokyo') from dual", {{"", ""}}},
        {"select extract(timezone_hour from timestamp '2024-05-05 10:00:00 -03:30'), extract(timezone_minute from timestamp '2024-05-05 10:00:00 -03:30'), extract(timezone_region from timestamp '2024-05-05 10:00:00 Europe/Paris'), extract(timezone_abbr from timestamp '2024-05-05 10:00:00 Europe/Paris'), extract(hour from timestamp '2024-05-05 10:00:00 Europe/Paris') from dual", {{"", "", "", "", ""}}},
        {"select to_timestamp_tz('2024-05-05 10:00 Asia/Tokyo', 'YYYY-MM-DD HH24:MI TZR') from dual", {{""}}},
        {"create table tz_t (id number, t timestamp with time zone, l timestamp(3) with local time zone)", {}},
        {"insert into tz_t values (1, timestamp '2024-05-05 10:00:00 Asia/Tokyo', timestamp '2024-05-05 10:00:00 Asia/Tokyo')", {}},
        {"insert into tz_t values (2, timestamp '2024-05-05 02:00:00 +00:00', timestamp '2024-05-05 02:00:00')", {}},
        {"insert into tz_t values (3, '2024-05-05 03:00:00.000000 -05:00', null)", {}},
        {"select id, t, l from tz_t order by t", {{""}}},
        {"select count(*) from tz_t where t = timestamp '2024-05-05 01:00:00 UTC'", {{""}}},
        {"select current_timestamp - current_timestamp, localtimestamp - localtimestamp, current_date - current_date from dual", {{"", "", ""}}},
    });
}

} // namespace
