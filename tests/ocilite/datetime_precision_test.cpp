// Fractions of a second to the ninth digit in every datetime and interval type: each precision
// of TIMESTAMP, WITH TIME ZONE and WITH LOCAL TIME ZONE as a column, a CAST and a bind, read by
// the session's formats and by the dictionary as Oracle reports the type, and the arithmetic,
// comparisons and order of such values.
#include <string>

#include "dialect_fixture.h"

namespace {

struct StampKind {
    const char* declared;  // with %d for the precision
    const char* type_name; // DATA_TYPE, %d the precision
    const char* length;    // DATA_LENGTH
    const char* zone;      // the literal's zone, empty for none
};

std::string WithPrecision(const char* pattern, int n)
{
    std::string out = pattern;
    const size_t at = out.find("%d");
    return out.replace(at, 2, std::to_string(n));
}

class DatetimePrecision : public OciliteDialect, public ::testing::WithParamInterface<StampKind> {};

// The nine digits a value keeps at each precision, rounded half up as Oracle rounds them: the
// last instant of a year rounds into the next one.
TEST_P(DatetimePrecision, EachPrecisionKeepsItsDigitsAndReadsAsOraclesType)
{
    const StampKind& kind = GetParam();
    const std::string zone = *kind.zone ? std::string(" ") + kind.zone : "";
    const std::string late = "timestamp '2021-01-02 03:04:05.123456789" + zone + "'";
    const std::string edge = "timestamp '1999-12-31 23:59:59.999999999" + zone + "'";
    static const char* const kDigits[] = {"000000000", "100000000", "120000000", "123000000",
                                          "123500000", "123460000", "123457000", "123456800",
                                          "123456790", "123456789"};
    // In the literal's zone, where WITH LOCAL TIME ZONE shows it.
    run({{("alter session set time_zone = '" + std::string(*kind.zone ? kind.zone : "+05:00") +
           "'")
              .c_str(),
          {}}});
    for (int n = 0; n <= 9; ++n) {
        const std::string type = WithPrecision(kind.declared, n);
        const std::string table = "p" + std::to_string(n);
        run({
            {("create table " + table + " (id number, v " + type + ")").c_str(), {}},
            {("insert into " + table + " values (1, " + late + ")").c_str(), {}},
            {("insert into " + table + " values (2, " + edge + ")").c_str(), {}},
            {("select to_char(v, 'YYYY FF9'), to_char(cast(" + late + " as " + type +
              "), 'FF9') from " + table + " order by id")
                 .c_str(),
             {{std::string("2021 ") + kDigits[n], kDigits[n]},
              {n == 9 ? "1999 999999999" : "2000 000000000", kDigits[n]}}},
            {("select data_type, data_scale, data_length, nvl(to_char(data_precision), '-') "
              "from user_tab_columns where table_name = upper('" +
              table + "') and column_name = 'V'")
                 .c_str(),
             {{WithPrecision(kind.type_name, n), std::to_string(n), kind.length, "-"}}},
        });
    }
}

const StampKind kStampKinds[] = {
    {"timestamp(%d)", "TIMESTAMP(%d)", "11", ""},
    {"timestamp(%d) with time zone", "TIMESTAMP(%d) WITH TIME ZONE", "13", "+14:00"},
    {"timestamp(%d) with local time zone", "TIMESTAMP(%d) WITH LOCAL TIME ZONE", "11", "-12:00"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, DatetimePrecision, ::testing::ValuesIn(kStampKinds));

// Nine digits shown by the session's formats, whatever way the value came: a literal, a column,
// a bind read by the session's format, a region's zone.
TEST_F(OciliteDialect, NineDigitsShowThroughTheSessionsFormats)
{
    run({
        {"alter session set nls_timestamp_format = 'YYYY-MM-DD HH24:MI:SSXFF'", {}},
        {"alter session set nls_timestamp_tz_format = 'YYYY-MM-DD HH24:MI:SSXFF TZR'", {}},
        {"create table nine (id number, t timestamp(9), z timestamp(9) with time zone, "
         "l timestamp(9) with local time zone)",
         {}},
        {"insert into nine values (1, timestamp '2020-01-02 03:04:05.000000001', "
         "timestamp '2020-01-02 03:04:05.987654321 Asia/Tokyo', "
         "timestamp '2020-01-02 03:04:05.000000009 UTC')",
         {}},
        {"select t, z, to_char(l, 'HH24:MI:SS.FF') from nine",
         {{"2020-01-02 03:04:05.000000001", "2020-01-02 03:04:05.987654321 Asia/Tokyo",
           "03:04:05.000000009"}}},
        // Six digits where the value has no more, as before.
        {"select timestamp '2020-01-02 03:04:05.5 -12:00' from dual",
         {{"2020-01-02 03:04:05.500000 -12:00"}}},
    });
    sql->exec("insert into nine (id, z) values (2, :X0)", {"2020-01-02 03:04:05.123456789 +14:00"});
    EXPECT_EQ(sql->error_code(), 0) << sql->error_text();
    EXPECT_EQ(sql->one("select to_char(z, 'FF9 TZH:TZM') from nine where id = 2"),
              "123456789 +14:00");
}

// Intervals to the nanosecond at their widest: the literal keeps the digits its SECOND(n) names
// (six unless named), TO_DSINTERVAL nine, and the dictionary names the precisions.
TEST_F(OciliteDialect, IntervalsKeepNineDigitsAtTheirWidest)
{
    run({
        {"select interval '1 00:00:00.123456789' day to second, "
         "interval '1 00:00:00.123456789' day to second(9), "
         "interval '1 00:00:00.123456789' day to second(3), "
         "interval '1.123456789' second(2, 9), "
         "to_dsinterval('-1 00:00:00.000000001') from dual",
         {{"+01 00:00:00.123457", "+01 00:00:00.123456789", "+01 00:00:00.123000",
           "+00 00:00:01.123456789", "-01 00:00:00.000000001"}}},
        {"select interval '999999999 23:59:59.999999999' day(9) to second(9), "
         "interval '-999999999 23:59:59.999999999' day(9) to second(9), "
         "interval '999999999-11' year(9) to month, interval '-999999999-11' year(9) to month "
         "from dual",
         {{"+999999999 23:59:59.999999999", "-999999999 23:59:59.999999999", "+999999999-11",
           "-999999999-11"}}},
        {"create table spans (d interval day(9) to second(9), y interval year(9) to month, "
         "s interval day to second(0))",
         {}},
        {"insert into spans values (interval '999999999 23:59:59.999999999' day(9) to second(9), "
         "interval '999999999-11' year(9) to month, interval '1 02:03:04' day to second(0))",
         {}},
        {"select d, y from spans", {{"+999999999 23:59:59.999999999", "+999999999-11"}}},
        // A column keeps the fraction its type names and no wider leading field.
        {"insert into spans (s) values (to_dsinterval('99 23:59:59.4'))", {}},
        {"select s from spans order by s",
         {{"+01 02:03:04.000000"}, {"+99 23:59:59.000000"}}},
        {"insert into spans (s) values (to_dsinterval('99 23:59:59.5'))", {}, 1873},
        {"insert into spans (y) values (interval '1000000000-0' year(10) to month)", {}, 1873},
        {"insert into spans (y) values (interval '1' day)", {}, 932},
        {"select column_name, data_type, data_precision, data_scale, data_length "
         "from user_tab_columns where table_name = 'SPANS' order by column_id",
         {{"D", "INTERVAL DAY(9) TO SECOND(9)", "9", "9", "11"},
          {"Y", "INTERVAL YEAR(9) TO MONTH", "9", "0", "5"},
          {"S", "INTERVAL DAY(2) TO SECOND(0)", "2", "0", "11"}}},
    });
}

// Arithmetic and comparison to the nanosecond: a digit past the sixth tells values apart and
// moves sums, differences, products and the seconds EXTRACT reads.
TEST_F(OciliteDialect, ArithmeticAndComparisonKeepTheNinthDigit)
{
    run({
        {"alter session set nls_timestamp_format = 'YYYY-MM-DD HH24:MI:SS.FF9'", {}},
        {"alter session set nls_timestamp_tz_format = 'YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM'", {}},
        {"select timestamp '2020-01-01 00:00:00.000000001' + interval '0.000000001' second(1, 9), "
         "timestamp '2020-01-01 00:00:00.000000003' - timestamp '2020-01-01 "
         "00:00:00.000000001', "
         "timestamp '2020-01-01 09:00:00.000000005 +09:00' - timestamp '2020-01-01 "
         "00:00:00.000000001 UTC', "
         "timestamp '2020-12-31 23:59:59.999999999 -12:00' + interval '0.000000001' second(1, 9) "
         "from dual",
         {{"2020-01-01 00:00:00.000000002", "+00 00:00:00.000000002", "+00 00:00:00.000000004",
           "2021-01-01 00:00:00.000000000 -12:00"}}},
        {"select to_dsinterval('0 00:00:00.000000001') + to_dsinterval('0 00:00:00.999999999'), "
         "to_dsinterval('1 00:00:00.000000001') * 3, to_dsinterval('1 00:00:00') / 3, "
         "to_dsinterval('0 00:00:00.000000001') - to_dsinterval('0 00:00:00.000000002'), "
         "extract(second from to_dsinterval('0 00:00:01.123456789')), "
         "extract(second from timestamp '2020-01-01 00:00:07.000000009') from dual",
         {{"+00 00:00:01.000000", "+03 00:00:00.000000003", "+00 08:00:00.000000",
           "-00 00:00:00.000000001", "1.123456789", "7.000000009"}}},
        {"create table moments (id number, z timestamp(9) with time zone, "
         "t timestamp(9), d interval day(9) to second(9))",
         {}},
        {"insert into moments values (1, timestamp '2020-01-01 09:00:00.000000002 +09:00', "
         "timestamp '2020-01-01 00:00:00.000000002', to_dsinterval('0 00:00:00.000000002'))",
         {}},
        {"insert into moments values (2, timestamp '2020-01-01 00:00:00.000000001 UTC', "
         "timestamp '2020-01-01 00:00:00.000000001', to_dsinterval('0 00:00:00.000000001'))",
         {}},
        {"insert into moments values (3, timestamp '2019-12-31 12:00:00.000000003 -12:00', "
         "timestamp '2020-01-01 00:00:00.000000003', to_dsinterval('-0 00:00:00.000000003'))",
         {}},
        {"select id from moments order by z", {{"2"}, {"1"}, {"3"}}},
        {"select id from moments order by t desc", {{"3"}, {"1"}, {"2"}}},
        {"select id from moments where z = timestamp '2020-01-01 00:00:00.000000002 UTC'",
         {{"1"}}},
        {"select id from moments where z > timestamp '2020-01-01 00:00:00.000000002 UTC'",
         {{"3"}}},
        {"select id from moments where d > to_dsinterval('0 00:00:00.000000001') or "
         "d < to_dsinterval('0 00:00:00')",
         {{"1"}, {"3"}}},
        {"select count(distinct z), count(distinct t) from moments", {{"3", "3"}}},
    });
}

// Intervals order by their length, not their text: wider leading fields, signs and a ninth digit
// in ORDER BY, MIN and MAX, and in comparisons with the column.
TEST_F(OciliteDialect, IntervalColumnsOrderByLength)
{
    run({
        {"create table lengths (id number, d interval day(9) to second(9), "
         "y interval year(9) to month)",
         {}},
        {"insert into lengths values (1, interval '12345 01:02:03' day(5) to second, "
         "interval '100-0' year(3) to month)",
         {}},
        {"insert into lengths values (2, interval '99 01:02:03' day to second, "
         "interval '99-11' year to month)",
         {}},
        {"insert into lengths values (3, interval '-1 01:02:03' day to second, "
         "interval '-1-0' year to month)",
         {}},
        {"insert into lengths values (4, to_dsinterval('-1 01:02:03.000000001'), "
         "interval '-10-0' year(2) to month)",
         {}},
        {"insert into lengths values (5, null, null)", {}},
        {"select id from lengths order by d", {{"4"}, {"3"}, {"2"}, {"1"}, {"5"}}},
        {"select l.id from lengths l order by l.y desc nulls last, id",
         {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}},
        {"select min(d), max(d), min(y), max(y) from lengths",
         {{"-01 01:02:03.000000001", "+12345 01:02:03.000000", "-10-00", "+100-00"}}},
        {"select id from lengths where d > interval '100' day(3) or y < interval '-2' year",
         {{"1"}, {"4"}}},
        {"select max(d) from lengths group by sign(id - 3) order by sign(id - 3)",
         {{"+12345 01:02:03.000000"}, {"-01 01:02:03.000000"}, {"-01 01:02:03.000000001"}}},
    });
}

} // namespace
