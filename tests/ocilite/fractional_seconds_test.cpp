// A TIMESTAMP column keeps the fractional digits it declares, as the server does: nine whole, fewer
// rounded (a carry moving the seconds, the day and the year), whichever way the value comes; the
// values of a column then compare and sort as their instants.
#include <gtest/gtest.h>

#include <string>

#include "dialect_fixture.h"

namespace {

using FractionalSeconds = OciliteDialect;

TEST_F(FractionalSeconds, AColumnKeepsTheDigitsItDeclares)
{
    struct Stored {
        const char* declared;
        const char* value;
        const char* kept; // to_char with FF9
    };
    const Stored cases[] = {
        {"timestamp(9)", "timestamp '2020-01-02 03:04:05.123456789'",
         "2020-01-02 03:04:05.123456789"},
        {"timestamp(9)", "timestamp '2020-01-02 03:04:05.000000001'",
         "2020-01-02 03:04:05.000000001"},
        {"timestamp(9)",
         "to_timestamp('2020-01-02 03:04:05.987654321', 'YYYY-MM-DD HH24:MI:SS.FF9')",
         "2020-01-02 03:04:05.987654321"},
        {"timestamp(9)", "'2020-01-02 03:04:05.5'", "2020-01-02 03:04:05.500000000"},
        {"timestamp(7)", "timestamp '2020-01-02 03:04:05.123456789'",
         "2020-01-02 03:04:05.123456800"},
        {"timestamp(6)", "timestamp '2020-01-02 03:04:05.123456789'",
         "2020-01-02 03:04:05.123457000"},
        {"timestamp", "timestamp '2020-01-02 03:04:05.1234564'", "2020-01-02 03:04:05.123456000"},
        {"timestamp(3)", "timestamp '2020-01-02 03:04:05.1235'", "2020-01-02 03:04:05.124000000"},
        {"timestamp(0)", "timestamp '2020-01-02 03:04:05.5'", "2020-01-02 03:04:06.000000000"},
        {"timestamp(2)", "timestamp '2020-12-31 23:59:59.999'", "2021-01-01 00:00:00.000000000"},
        {"timestamp(0)", "date '2020-01-02'", "2020-01-02 00:00:00.000000000"},
    };
    int table = 0;
    for (const Stored& c : cases) {
        const std::string name = "fs" + std::to_string(++table);
        run({
            {("create table " + name + " (c " + c.declared + ")").c_str(), {}},
            {("insert into " + name + " values (" + c.value + ")").c_str(), {}},
            {("select to_char(c, 'YYYY-MM-DD HH24:MI:SS.FF9') from " + name).c_str(), {{c.kept}}},
            {("update " + name + " set c = c").c_str(), {}},
            {("select to_char(c, 'YYYY-MM-DD HH24:MI:SS.FF9') from " + name).c_str(), {{c.kept}}},
        });
    }
}

// FF without digits in the session's formats shows the digits the value's type declares,
// however the value becomes text: fetched, TO_CHAR without and with a model, concatenated, and
// cast to a type; a zone's value in its own zone, a local one in the session's.
TEST_F(FractionalSeconds, FfWithoutDigitsShowsTheTypesDigits)
{
    run({
        {"alter session set nls_timestamp_format = 'YYYY-MM-DD HH24:MI:SS.FF'", {}},
        {"alter session set nls_timestamp_tz_format = 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM'", {}},
        {"alter session set time_zone = '+05:00'", {}},
        {"create table ff (t3 timestamp(3), t0 timestamp(0), t6 timestamp, "
         "z2 timestamp(2) with time zone, l1 timestamp(1) with local time zone, "
         "l6 timestamp with local time zone)",
         {}},
        {"insert into ff values (timestamp '2020-01-02 03:04:05.123456', "
         "timestamp '2020-01-02 03:04:05.4', timestamp '2020-01-02 03:04:05.123456', "
         "timestamp '2020-01-02 03:04:05.129 +02:00', timestamp '2020-01-02 03:04:05.16 +02:00', "
         "timestamp '2020-01-02 03:04:05.16 +02:00')",
         {}},
    });
    struct Shown {
        const char* value;
        const char* text; // by the session's format
        const char* ff;   // TO_CHAR(value, 'FF')
    };
    const Shown cases[] = {
        {"t3", "2020-01-02 03:04:05.123", "123"},
        {"t0", "2020-01-02 03:04:05.", ""},
        {"t6", "2020-01-02 03:04:05.123456", "123456"},
        {"z2", "2020-01-02 03:04:05.13 +02:00", "13"},
        {"l1", "2020-01-02 06:04:05.2", "2"},
        {"l6", "2020-01-02 06:04:05.160000", "160000"},
    };
    for (const Shown& c : cases) {
        const std::string v = c.value;
        run({{("select " + v + ", to_char(" + v + "), '/' || " + v + ", to_char(" + v +
               ", 'FF') from ff")
                  .c_str(),
              {{c.text, c.text, std::string("/") + c.text, c.ff}}}});
    }
    run({{"select cast(t6 as timestamp(1)), '/' || cast(t6 as timestamp(1)), "
          "'/' || cast(timestamp '2020-01-02 03:04:05 +02:00' as timestamp(2) with time zone), "
          "'/' || cast(l6 as timestamp(2) with time zone) from ff",
          {{"2020-01-02 03:04:05.1", "/2020-01-02 03:04:05.1", "/2020-01-02 03:04:05.00 +02:00",
            "/2020-01-02 06:04:05.16 +05:00"}}}});
    // A compound column takes the widest fraction of its branches.
    run({{"select t3 from ff union all select t6 from ff",
          {{"2020-01-02 03:04:05.123000"}, {"2020-01-02 03:04:05.123456"}}}});
}

TEST_F(FractionalSeconds, NanosecondsCompareAndSortAsInstants)
{
    run({
        {"create table fso (n number, c timestamp(9))", {}},
        {"insert into fso values (1, timestamp '2020-01-02 03:04:05.123456')", {}},
        {"insert into fso values (2, timestamp '2020-01-02 03:04:05.123456001')", {}},
        {"insert into fso values (3, timestamp '2020-01-02 03:04:05.1234569')", {}},
        {"insert into fso values (4, timestamp '2020-01-02 03:04:05.123457')", {}},
        {"select n from fso order by c desc", {{"4"}, {"3"}, {"2"}, {"1"}}},
        {"select n from fso where c = timestamp '2020-01-02 03:04:05.123456000'", {{"1"}}},
        {"select n from fso where c = timestamp '2020-01-02 03:04:05.123456900'", {{"3"}}},
        {"select count(*) from fso where c > timestamp '2020-01-02 03:04:05.123456'", {{"3"}}},
        {"select to_char(max(c), 'FF9'), to_char(min(c), 'FF9') from fso",
         {{"123457000", "123456000"}}},
    });
}

// A DATE has no fraction to show: FF in any form is ORA-01821 for it, and for what date
// arithmetic gives (a timestamp plus days, a date plus an interval), while a timestamp whose
// fraction is nought shows its noughts.
TEST_F(FractionalSeconds, FractionElementsWantATimestamp)
{
    run({{"create table fsd (d date, t timestamp(0))", {}},
         {"insert into fsd values (date '2024-03-04', timestamp '2024-01-02 03:04:05')", {}}});
    for (const char* date : {"d", "sysdate", "t + 1", "d + interval '1' second", "trunc(t)"})
        for (const char* model : {"FF", "HH24:MI:SSXFF", "FF3", "\"x\" ff9"}) {
            const std::string query = std::string("select to_char(") + date + ", '" + model + "') from fsd";
            sql->query(query);
            EXPECT_EQ(sql->error_code(), 1821) << query << " " << sql->error_text();
        }
    run({{"select to_char(cast(d as timestamp), 'FF3'), to_char(t, 'SSXFF2'), "
          "to_char(timestamp '2024-01-02 03:04:05', 'FF4'), to_char(d, 'DD \"FF\"') from fsd",
          {{"000", "05.00", "0000", "04 FF"}}}});
}

} // namespace
