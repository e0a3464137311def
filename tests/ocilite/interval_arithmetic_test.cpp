// INTERVAL values in arithmetic, as Oracle types it: two of one kind add and subtract, a number
// scales one, a sign negates one, a date or timestamp moves by one; an interval with a number
// added, a number divided by one or the two kinds mixed are ORA-30081. RANGE frames take
// NUMTOYMINTERVAL and NUMTODSINTERVAL offsets as they take interval literals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "described_columns.h"
#include "one_session_fixture.h"
#include "statement_cases.h"

namespace {

// The forms of a one-year and a one-day interval; the grid's answers are written for these.
const char* kYearForms[] = {"interval '1' year", "numtoyminterval(12, 'month')",
                            "to_yminterval('1-0')"};
const char* kDayForms[] = {"interval '1' day", "numtodsinterval(24, 'hour')",
                           "to_dsinterval('1 00:00:00')"};

struct Operation {
    const char* expression; // X stands for the interval, Y for another form of the same kind
    const char* year;       // the answer for a year ("" where it fails with `code`)
    const char* day;
    int code = 0;
};

const Operation kOperations[] = {
    {"X + Y", "+02-00", "+02 00:00:00.000000"},
    {"X - Y", "+00-00", "+00 00:00:00.000000"},
    {"X * 3", "+03-00", "+03 00:00:00.000000"},
    {"3 * X", "+03-00", "+03 00:00:00.000000"},
    {"X / 2", "+00-06", "+00 12:00:00.000000"},
    {"X * 1.5 - Y", "+00-06", "+00 12:00:00.000000"},
    {"date '2024-01-31' + X", "2025-01-31 00:00:00", "2024-02-01 00:00:00"},
    {"X + date '2024-01-31'", "2025-01-31 00:00:00", "2024-02-01 00:00:00"},
    {"date '2024-01-31' - X", "2023-01-31 00:00:00", "2024-01-30 00:00:00"},
    {"timestamp '2024-01-31 10:00:00' + X", "2025-01-31 10:00:00.000000",
     "2024-02-01 10:00:00.000000"},
    {"date '2024-01-31' + (X + Y)", "2026-01-31 00:00:00", "2024-02-02 00:00:00"},
    {"-X", "-01-00", "-01 00:00:00.000000"},
    {"-(X + Y) + X", "-01-00", "-01 00:00:00.000000"},
    {"date '2024-01-31' + -X", "2023-01-31 00:00:00", "2024-01-30 00:00:00"},
    {"0 - X", "", "", 30081},
    {"X + 1", "", "", 30081},
    {"1 + X", "", "", 30081},
    {"X - 1", "", "", 30081},
    {"2 / X", "", "", 30081},
    {"X * Y", "", "", 30081},
    {"X + Z", "", "", 30081},
};

// Where the expression stands.
const char* kPositions[] = {
    "select E from dual",
    "select c from (select case when 1 = 1 then E end c from dual)",
};

std::string replaced(std::string text, char mark, const std::string& with)
{
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
        text.replace(at, 1, with);
    return text;
}

class IntervalArithmetic : public OneSessionFixture {};

TEST_F(IntervalArithmetic, IntervalsAddScaleAndMoveDatesByTheirKind)
{
    for (int kind = 0; kind < 2; ++kind) {
        const auto& forms = kind == 0 ? kYearForms : kDayForms;
        const auto& others = kind == 0 ? kDayForms : kYearForms;
        for (size_t f = 0; f < std::size(kYearForms); ++f)
            for (const Operation& o : kOperations) {
                std::string e = replaced(o.expression, 'X', forms[f]);
                e = replaced(e, 'Y', forms[(f + 1) % std::size(kYearForms)]);
                e = replaced(e, 'Z', others[f]);
                for (const char* position : kPositions) {
                    std::string text = replaced(position, 'E', e);
                    Rows got = sql->query(text);
                    if (o.code) {
                        EXPECT_EQ(sql->error_code(), o.code) << text << "\n" << sql->error_text();
                        continue;
                    }
                    EXPECT_EQ(sql->error_code(), 0) << text << "\n" << sql->error_text();
                    EXPECT_EQ(got, (Rows{{kind == 0 ? o.year : o.day}})) << text;
                }
            }
    }
}

TEST_F(IntervalArithmetic, RangeFramesTakeIntervalsMadeByFunctions)
{
    const std::pair<const char*, const char*> kSameFrames[] = {
        {"numtoyminterval(1, 'year') preceding", "interval '1' year preceding"},
        {"between current row and numtoyminterval(2, 'year') following",
         "between current row and interval '2' year following"},
        {"numtodsinterval(30, 'day') preceding", "interval '30' day preceding"},
        {"between numtodsinterval(36, 'hour') preceding and numtodsinterval(1, 'day') following",
         "between interval '1 12' day to hour preceding and interval '1' day following"},
    };
    for (const char* statement :
         {"create table h (d date, n number)",
          "insert into h select date '2023-01-15' + level * 11 + level * level / 7, level from "
          "dual connect by level <= 40"})
        ASSERT_EQ(sql->exec(statement), OCI_SUCCESS) << statement << "\n" << sql->error_text();
    for (const auto& [call, literal] : kSameFrames) {
        const std::string head = "select n, sum(n) over (order by d range ";
        const std::string tail = ") from h order by d";
        Rows want = sql->query(head + literal + tail);
        ASSERT_EQ(sql->error_code(), 0) << head + literal + tail << "\n" << sql->error_text();
        EXPECT_EQ(sql->query(head + call + tail), want) << call;
        EXPECT_EQ(sql->error_code(), 0) << call << "\n" << sql->error_text();
    }
    check_refused(*sql,
                  {"select sum(n) over (order by d range (n) preceding) from h",
                   "select sum(n) over (order by n range abs(n) preceding) from h"},
                  3001);
}

// SUM and AVG of intervals are an interval of their kind, as a grouped total, over a window and
// of timestamps' differences; an average of years and months in parts of a month is refused
// by name, never taken for a number.
TEST_F(IntervalArithmetic, IntervalsSumAndAverageToAnInterval)
{
    for (const char* statement :
         {"create table it (id number, a timestamp(3), b timestamp, y interval year to month)",
          "insert into it values (1, timestamp '2024-01-02 03:04:05.5', timestamp '2024-01-01 "
          "00:00:00', interval '1-2' year to month)",
          "insert into it values (2, timestamp '2024-01-03 03:04:05.25', timestamp '2024-01-01 "
          "00:00:00', interval '0-4' year to month)",
          "insert into it values (3, timestamp '2024-01-03 03:04:05', timestamp '2024-01-01 "
          "00:00:01', null)"})
        ASSERT_EQ(sql->exec(statement), OCI_SUCCESS) << statement << "\n" << sql->error_text();
    check_cases(
        *sql,
        {{"select sum(a - b), avg(a - b) from it", {{"+05 09:12:14.750000", "+01 19:04:04.916666667"}}},
         {"select sum(y), avg(y), count(y) from it", {{"+01-06", "+00-09", "2"}}},
         {"select sum(numtodsinterval(id, 'second')), avg(b - a) from it where id < 3",
          {{"+00 00:00:03.000000", "-01 15:04:05.375000"}}},
         {"select id, sum(a - b) over (order by id rows between 1 preceding and current row) from "
          "it order by id",
          {{"1", "+01 03:04:05.500000"}, {"2", "+03 06:08:10.750000"}, {"3", "+04 06:08:09.250000"}}},
         {"select sum(a - b) from it where id > 5", {{"NULL"}}},
         {"select avg(case id when 1 then y + interval '1' month else y end) from it", {}, 3001}});
}

// Two datetimes apart are an interval of days to seconds where either is a TIMESTAMP, described
// as an interval column is (never a NUMBER, whose buffer the interval's text does not fit), and
// a number of days between two DATEs; an interval so made moves a datetime and adds up.
TEST_F(IntervalArithmetic, TimestampsApartAreIntervalsDatesApartAreDays)
{
    struct Apart {
        const char* expression;
        ub2 type; // 1: as an interval column, 2: NUMBER
        const char* value;
    };
    const Apart cases[] = {
        {"timestamp '2020-01-02 03:04:05' - timestamp '2020-01-01 00:00:00'", 1,
         "+01 03:04:05.000000"},
        {"timestamp '2020-01-02 03:04:05' - date '2020-01-01'", 1, "+01 03:04:05.000000"},
        {"date '2020-01-02' - timestamp '2020-01-01 00:00:00'", 1, "+01 00:00:00.000000"},
        {"(timestamp '2020-01-02 00:00:00' - timestamp '2020-01-01 00:00:00') + interval '1' hour",
         1, "+01 01:00:00.000000"},
        {"date '2020-01-02' - date '2020-01-01'", 2, "1"},
        {"date '2020-01-02' - date '2020-01-01' + 1", 2, "2"},
    };
    for (const Apart& c : cases) {
        const std::string query = std::string("select ") + c.expression + " from dual";
        auto columns = describe(*l, query);
        ASSERT_EQ(columns.size(), 1u) << query;
        EXPECT_EQ(columns[0].type, c.type) << query;
        EXPECT_EQ(sql->one(query), c.value) << query << " " << sql->error_text();
    }
}

// The unit closing an INTERVAL literal in the select list is no alias, so the same unit in the
// WHERE clause is no reference to one; a real alias of that name still is.
TEST_F(IntervalArithmetic, IntervalUnitsAreNoNames)
{
    ASSERT_EQ(sql->exec("create table iu (id number, d date)"), OCI_SUCCESS) << sql->error_text();
    ASSERT_EQ(sql->exec("insert into iu values (1, date '2024-01-01')"), OCI_SUCCESS);
    check_cases(
        *sql,
        {{"select d - interval '2' day from iu where date '2024-01-03' <= d + (interval '1' day + "
          "interval '2' day)",
          {{"2023-12-30 00:00:00"}}},
         {"select d + interval '1-2' year to month from iu where d < d + interval '1' month",
          {{"2025-03-01 00:00:00"}}},
         {"select d + interval '1' month from iu where d < d + interval '1-2' year to month",
          {{"2024-02-01 00:00:00"}}},
         {"select d + interval '3 4' day(3) to hour from iu where d < d + interval '1' hour",
          {{"2024-01-04 04:00:00"}}},
         {"select id, interval '5' minute from iu where d + interval '5' minute > d",
          {{"1", "+00 00:05:00.000000"}}},
         {"select 1 day from iu where d > d - interval '1' day", {{"1"}}},
         {"select id day from iu where day > 0", {}, 904}});
}

} // namespace
