// TRUNC and ROUND of a date to a format unit (century, year, ISO year, quarter, month, weeks,
// day, hour, minute) and the ISO 8601 week-numbering year that IYYY, IW and TRUNC share.
#include <string>

#include "ascii.h"
#include "datetime.h"

namespace ocilite {
namespace {

// 0 = Monday ... 6 = Sunday; day 0 was a Monday.
int days_since_monday(long day)
{
    return static_cast<int>((day % 7 + 7) % 7);
}

} // namespace

long iso_year_start(int year)
{
    long jan4 = day_number(DateTime{year, 1, 4});
    return jan4 - days_since_monday(jan4);
}

int iso_year(const DateTime& dt)
{
    long day = day_number(dt);
    if (dt.month == 12 && day >= iso_year_start(dt.year + 1))
        return dt.year + 1;
    if (dt.month == 1 && day < iso_year_start(dt.year))
        return dt.year - 1;
    return dt.year;
}

int date_to_unit(const DateTime& dt, std::string_view written, bool round, DateTime& out)
{
    std::string unit = ascii_upper(written);
    long day = day_number(dt);
    double day_part = (dt.hour * 3600 + dt.minute * 60 + dt.second) / 86400.0;
    // A week-based unit starts its week on `start`; rounding moves on from the middle of it.
    auto week_from = [&](long start) {
        if (round && static_cast<double>(day - start) + day_part >= 3.5)
            start += 7;
        return from_day_number(start);
    };
    if (is_one_of(unit, {"CC", "SCC"})) {
        int into = (dt.year - 1) % 100;
        out = DateTime{dt.year - into + (round && into >= 50 ? 100 : 0), 1, 1};
    } else if (is_one_of(unit,
                         {"SYYYY", "YYYY", "YEAR", "SYEAR", "YYY", "YY", "Y", "RR", "RRRR"})) {
        out = DateTime{dt.year + (round && dt.month >= 7 ? 1 : 0), 1, 1};
    } else if (is_one_of(unit, {"IYYY", "IYY", "IY", "I"})) {
        // Where an ISO year rounds over is not one rule; refused rather than guessed.
        if (round)
            return 3001;
        out = from_day_number(iso_year_start(iso_year(dt)));
    } else if (unit == "Q") {
        int first = (dt.month - 1) / 3 * 3 + 1;
        bool up = round && (dt.month > first + 1 || (dt.month == first + 1 && dt.day >= 16));
        int months = dt.year * 12 + first - 1 + (up ? 3 : 0);
        out = DateTime{months / 12, months % 12 + 1, 1};
    } else if (is_one_of(unit, {"MONTH", "MON", "MM", "RM"})) {
        int months = dt.year * 12 + dt.month - 1 + (round && dt.day >= 16 ? 1 : 0);
        out = DateTime{months / 12, months % 12 + 1, 1};
    } else if (unit == "WW") {
        long first = day_number(DateTime{dt.year, 1, 1});
        out = week_from(day - (day - first) % 7);
    } else if (unit == "IW") {
        out = week_from(day - days_since_monday(day));
    } else if (unit == "W") {
        long first = day_number(DateTime{dt.year, dt.month, 1});
        out = week_from(day - (day - first) % 7);
    } else if (is_one_of(unit, {"DDD", "DD", "J"})) {
        out = from_day_number(day + (round && dt.hour >= 12 ? 1 : 0));
    } else if (is_one_of(unit, {"DAY", "DY", "D"})) {
        // The week starts on Sunday, as in the AMERICA territory.
        out = week_from(day - (days_since_monday(day) + 1) % 7);
    } else if (is_one_of(unit, {"HH", "HH12", "HH24", "MI"})) {
        bool hours = unit != "MI";
        long step = hours ? 3600 : 60;
        long seconds = dt.hour * 3600L + dt.minute * 60L + dt.second;
        long kept = seconds / step * step;
        if (round && seconds - kept >= step / 2)
            kept += step;
        out = from_day_number(day + kept / 86400);
        kept %= 86400;
        out.hour = static_cast<int>(kept / 3600);
        out.minute = static_cast<int>(kept / 60 % 60);
    } else {
        return 1821;
    }
    return year_in_range(out.year) ? 0 : 1841;
}

} // namespace ocilite
