// TO_DSINTERVAL and TO_YMINTERVAL, from Oracle's SQL form ('4 01:30:00', '1-2') or the ISO 8601
// durations ('P4DT1H30M', 'P1Y2M'), and the datetime difference (d1 - d2) DAY [(p)] TO SECOND
// [(s)], whose leading precision bounds the days; and the collation of INTERVAL columns, by
// length.
#include <cmath>
#include <string>

#include "conn.h"
#include "interval.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

// An ISO 8601 duration's fields: P[nY][nM][nD][T[nH][nM][n[.f]S]], in the units allowed.
bool iso_duration(std::string text, bool day_to_second, std::string& out)
{
    // The sign is taken off here and put back before interval_literal, which reads it again. The
    // fields between are summed as magnitudes.
    bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);
    // The shortest duration has three characters, such as "P1Y".
    if (text.size() < 3 || text[0] != 'P')
        return false;
    double years = 0, months = 0, days = 0, seconds = 0;
    bool in_time = false, any = false;
    std::string number;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if ((c >= '0' && c <= '9') || c == '.') {
            number += c;
            continue;
        }
        // From T on, M means minutes and no longer months: "P1M" is a month, "PT1M" a minute. A
        // second T, or one straight after a number that still lacks its letter, fails further
        // down.
        if (c == 'T' && number.empty() && !in_time) {
            in_time = true;
            continue;
        }
        if (number.empty())
            return false;
        double n = std::atof(number.c_str());
        number.clear();
        any = true;
        if (!in_time && c == 'Y')
            years += n;
        else if (!in_time && c == 'M')
            months += n;
        else if (!in_time && c == 'D')
            days += n;
        else if (in_time && c == 'H')
            seconds += n * 3600;
        else if (in_time && c == 'M')
            seconds += n * 60;
        else if (in_time && c == 'S')
            seconds += n;
        else
            return false;
    }
    // At least one field must have been read, and a number at the end without its letter, as in
    // "P10", is refused.
    if (!any || !number.empty())
        return false;
    char buf[64];
    std::string sign = negative ? "-" : "";
    if (day_to_second) {
        // The whole duration becomes one count of seconds: 'P4DT1H30M' is 4 * 86400 + 5400 =
        // "351000.000000000", which interval_literal spreads out again as "+04 01:30:00.000000".
        // Fixed notation matters, since the field reader takes no exponent.
        std::snprintf(buf, sizeof buf, "%.9f", days * 86400 + seconds);
        return interval_literal(sign + buf, "SECOND", "SECOND", out);
    }
    // The sum is rounded to a whole month because interval_literal refuses a fraction there:
    // 'P1Y2M' gives "14" and then "+01-02", 'P1.5Y' gives "18" and "+01-06".
    std::snprintf(buf, sizeof buf, "%ld", std::lround(years * 12 + months));
    return interval_literal(sign + buf, "MONTH", "MONTH", out);
}

// One body for both functions: DayToSecond is true for TO_DSINTERVAL and false for TO_YMINTERVAL.
// NULL gives NULL, and text that cannot be read in either notation ends in ORA-01867.
template <bool DayToSecond> void fn_to_interval(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string text = text_of(v[0]);
    // The field reader takes a trailing blank for a separator with no field after it and would
    // fail, so such blanks go first.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    std::string out;
    // The SQL form holds no letters, so a 'P' anywhere marks a duration. A lower-case 'p' goes to
    // the SQL reader, which refuses it.
    bool read = text.find('P') != std::string::npos
                    ? iso_duration(text, DayToSecond, out)
                    : interval_literal(text, DayToSecond ? "DAY" : "YEAR",
                                       DayToSecond ? "SECOND" : "MONTH", out);
    if (!read)
        return result_ora(ctx, ora_error(1867));
    result_text(ctx, out);
}

// OCILITE_DAY_TO_SECOND(difference, leading, fraction): a TIMESTAMP difference is already an
// interval; a DATE difference is days.
void fn_day_to_second(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    IntervalValue interval;
    // The numeric type also takes text that looks like a number as days. A stored interval does
    // not look like one and goes on to read_interval.
    int type = sqlite3_value_numeric_type(v[0]);
    // Half a day is 0.5 * 86400 * 1e6 = 43200000000 microseconds, then times 1000. Rounding to the
    // microsecond first clears the noise that a part of a day such as 1/86400 has in a double.
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        interval.nanos = static_cast<IntervalNanos>(
            std::llround(sqlite3_value_double(v[0]) * 86400 * 1e6) * 1000LL);
    else if (!read_interval(text_of(v[0]), interval) || interval.year_to_month)
        return result_ora(ctx, ora_error(932, mismatch_detail("INTERVAL DAY TO SECOND", v[0])));
    // Rounded before the range check, because rounding can add a day: with leading precision 1 and
    // no fraction digits, 9 days 23:59:59.6 becomes 10 days and must fail.
    interval.nanos =
        round_to_fraction(interval.nanos, static_cast<int>(sqlite3_value_int64(v[2])));
    // The limit is 10^leading days, whichever the sign: with a leading precision of 2, anything
    // below 100 days passes and 100 days gives ORA-01873.
    if (std::fabs(interval.seconds()) / 86400 >=
        std::pow(10.0, static_cast<double>(sqlite3_value_int64(v[1]))))
        return result_ora(ctx, ora_error(1873));
    result_text(ctx, stored_interval(interval));
}

// OCILITE_INTERVAL_VALUE(v, year_to_month, leading, fraction): a value stored into an INTERVAL
// column, its seconds rounded to the fraction its type names and its leading field no wider than
// its precision (ORA-01873). An interval of the other kind is ORA-00932; text that is no
// interval is left to the engine as it was.
void fn_interval_value(sqlite3_context* ctx, int, sqlite3_value** v)
{
    IntervalValue value;
    // NULL and numbers take this way out too, unchanged.
    if (sqlite3_value_type(v[0]) != SQLITE_TEXT || !read_interval(text_of(v[0]), value))
        return sqlite3_result_value(ctx, v[0]);
    const bool year = sqlite3_value_int(v[1]) != 0;
    if (value.year_to_month != year)
        return result_ora(ctx, ora_error(932, year ? ": expected INTERVAL YEAR TO MONTH got "
                                                     "INTERVAL DAY TO SECOND"
                                                   : ": expected INTERVAL DAY TO SECOND got "
                                                     "INTERVAL YEAR TO MONTH"));
    // Ten to the leading precision, counted in years or days by the kind: 2 gives 100, and 0 gives
    // 1, which allows only values below one whole year or day.
    IntervalNanos limit = 1;
    for (int digit = sqlite3_value_int(v[2]); digit > 0; --digit)
        limit *= 10;
    if (year) {
        // The division drops the odd months: 1199 months are 99 years and fit a precision of 2,
        // 1200 are 100 and do not.
        if ((value.months < 0 ? -value.months : value.months) / 12 >= limit)
            return result_ora(ctx, ora_error(1873));
    } else {
        // As in fn_day_to_second, rounding comes before the check, so a value that rounds up to
        // the limit is refused and not stored one digit too wide.
        value.nanos = round_to_fraction(value.nanos, sqlite3_value_int(v[3]));
        if ((value.nanos < 0 ? -value.nanos : value.nanos) / (86400 * kNanosPerSecond) >= limit)
            return result_ora(ctx, ora_error(1873));
    }
    // Written anew from the value read, so that equal intervals are stored as equal text: "+1-2"
    // goes in as "+01-02".
    result_text(ctx, stored_interval(value));
}

// OCILITE_INTERVAL_KEY(v) and OCILITE_INTERVAL_OF_KEY(key): what ORDER BY, MIN and MAX of an
// INTERVAL column compare, and the interval MIN and MAX then give.
void fn_interval_key(sqlite3_context* ctx, int, sqlite3_value** v)
{
    // NULL must stay NULL here, so that MIN and MAX keep skipping it.
    if (sqlite3_value_type(v[0]) != SQLITE_TEXT)
        return sqlite3_result_value(ctx, v[0]);
    result_text(ctx, interval_order_key(text_of(v[0])));
}

// The way back from fn_interval_key: MIN or MAX picks the least or greatest key as plain text, and
// this takes the interval out of the winner. Text that is no key passes through unchanged.
void fn_interval_of_key(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) != SQLITE_TEXT)
        return sqlite3_result_value(ctx, v[0]);
    result_text(ctx, std::string(interval_of_key(text_of(v[0]))));
}

// SQLite gives each string as a length and a pointer with no promise of a closing zero byte, so
// the views are built from the lengths.
int compare_intervals(void*, int a_bytes, const void* a, int b_bytes, const void* b)
{
    return compare_stored_intervals(
        std::string_view(static_cast<const char*>(a), static_cast<size_t>(a_bytes)),
        std::string_view(static_cast<const char*>(b), static_cast<size_t>(b_bytes)));
}

} // namespace

// Runs for each connection, since SQLite keeps functions and collations by connection; a statement
// that needs the collation fails where it is not registered.
void register_interval_functions(Conn& c)
{
    sqlite3_create_collation_v2(c.db, "OCILITE_INTERVAL", SQLITE_UTF8, nullptr, compare_intervals,
                                nullptr);
    // SQLITE_DETERMINISTIC promises that equal arguments give equal results, so these functions
    // must depend on nothing else.
    sqlite3_create_function_v2(c.db, "TO_DSINTERVAL", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &c,
                               walled<fn_to_interval<true>>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "TO_YMINTERVAL", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &c,
                               walled<fn_to_interval<false>>, nullptr, nullptr, nullptr);
    // SQLite holds callers to the argument count given here, and the functions rely on it: they
    // read v[0] to v[3] without looking at argc. Change the two together.
    sqlite3_create_function_v2(c.db, "OCILITE_INTERVAL_VALUE", 4,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC, &c, walled<fn_interval_value>,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_INTERVAL_KEY", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               &c, walled<fn_interval_key>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_INTERVAL_OF_KEY", 1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC, &c, walled<fn_interval_of_key>,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_DAY_TO_SECOND", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               &c, walled<fn_day_to_second>, nullptr, nullptr, nullptr);
}

} // namespace ocilite
