// Dates and timestamps as ocilite stores them (ISO text "YYYY-MM-DD HH:MM:SS[.ffffff[fff]]") and
// Oracle's format models (YYYY MM DD HH24 MI SS FF MON DY FM ...) for TO_CHAR, TO_DATE and the
// NLS date and timestamp formats of a session. Pure functions.
#pragma once
#include <string>
#include <string_view>

#include "date_languages.h"
#include "time_zone.h"

namespace ocilite {

// A wall-clock time; a value WITH TIME ZONE (zoned) also holds its zone and the offset and
// abbreviation in force then.
struct DateTime {
    DateTime(int y = 1, int mo = 1, int d = 1, int h = 0, int mi = 0, int s = 0, long ns = 0)
        : year(y), month(mo), day(d), hour(h), minute(mi), second(s), nanos(ns)
    {
    }
    int year, month, day, hour, minute, second;
    long nanos;
    bool zoned = false;
    TimeZone zone;
    ZoneState zone_state;
};

// The stored forms: "YYYY-MM-DD HH:MI:SS[.FFFFFF]" (nine digits where the nanoseconds need
// them), and for a value WITH TIME ZONE the UTC time with nine fraction digits (six in values
// kept before nine were), "Z", a blank and the zone ("2024-05-05 01:00:00.000000000Z Asia/Tokyo"),
// so that text order is the order of instants and no text a user writes reads as one.
// parse_iso gives a zoned value as its wall-clock time in its zone; to_iso writes the wall
// clock, without a zone, and to_stored_zoned the zoned form.
bool parse_iso(std::string_view text, DateTime& out);
std::string to_iso(const DateTime& dt, bool fraction);
std::string to_stored_zoned(const DateTime& dt);
// The value with its fraction rounded to digits places (0 to 9), as a column or CAST of that
// precision keeps it: a zoned value at its instant, in its zone. The last instant of the calendar
// rounds to itself rather than past it.
DateTime rounded_fraction(const DateTime& dt, int digits);
// The fractional digits a declared TIMESTAMP type keeps: "TIMESTAMP(3) ..." 3, six by default.
int declared_fraction(std::string_view type);
// Whether text is the stored form of a value WITH TIME ZONE.
bool is_stored_zoned(std::string_view text);
// Seconds since 0001-01-01 of a wall-clock time, and the time of such seconds (zone dropped).
long long clock_seconds(const DateTime& dt);
DateTime from_clock_seconds(long long seconds, long nanos);
// The time in a zone at the UTC instant of utc (a zoned value is taken at its instant).
DateTime in_zone(const DateTime& utc, const TimeZone& zone);
DateTime utc_of(const DateTime& dt);
// The zoned value of a wall-clock time in a zone: 0, or ORA-01878 for a time the clock skips.
int zoned_from_local(const DateTime& local, const TimeZone& zone, DateTime& out);
// True when the model holds only elements that format_datetime knows.
bool valid_format(std::string_view fmt);
// 0 for a model a user may give TO_CHAR, TO_DATE and their kin; ORA-01801 for one longer than
// the server's buffer for a model, ORA-01821 for one with an element format_datetime lacks.
int date_model_error(std::string_view fmt);
// As date_model_error for a model that writes a value: a zone element (TZH, TZM, TZR, TZD) is
// ORA-01821 too where the value has no zone (a DATE or a TIMESTAMP), and FF where it is a DATE.
int shown_model_error(std::string_view fmt, bool zoned, bool date = false);
// Month, day and meridian names are the date language's. FF without digits shows the fraction
// digits of the value's type (0 to 9) where it is known, else six.
std::string format_datetime(const DateTime& dt, std::string_view fmt,
                            const DateLanguage& language = american_dates(), int fraction = -1);
// The model with each FF that names no digits naming digits (0 to 9; none drops the FF).
std::string model_with_fraction(std::string_view fmt, int digits);
// The stored text of a date ("YYYY-MM-DD HH:MI:SS", as parse_iso reads it) in a model of only
// YYYY, MM, DD, HH24, MI and SS between blanks and punctuation, as format_datetime writes it:
// the fields' digits as they stand. Into out (fmt.size() bytes at most, no terminator) with
// true; false for any other model or text, which then take parse_iso and format_datetime.
bool format_stored_date(std::string_view stored, std::string_view fmt, char* out, size_t& length);
// Reads text by the model; the fields the model does not give keep out's values. On failure
// returns the Oracle error number (1830, 1843, 1858, ...). A zone read by TZH, TZM or TZR marks
// the result zoned (a wall-clock time in that zone).
int parse_datetime(std::string_view text, std::string_view fmt, DateTime& out,
                   const DateLanguage& language = american_dates());
// Oracle's calendar: Julian up to 1582-10-04, Gregorian from 1582-10-15 (the days between are
// none), years 1 to 9999.
int days_in_month(int year, int month);
bool calendar_day(int year, int month, int day);
// Days since the Gregorian 0001-01-01 and back, over Oracle's calendar, for date arithmetic.
long day_number(const DateTime& dt);
DateTime from_day_number(long n);
// Oracle's dates end with the year 9999; the stored text has no era, so here they start at 0001.
// A result outside is ORA-01841.
inline bool year_in_range(int year)
{
    return year >= 1 && year <= 9999;
}
// The ISO 8601 week-numbering year of a date, and the day number of that year's first Monday.
int iso_year(const DateTime& dt);
long iso_year_start(int year);
// A number in upper-case English words, as a cardinal or an ordinal ("TWENTY-FIRST"), and the
// ending TH puts after its digits ("ST", "ND", "RD", "TH").
std::string spelled_number(long n, bool ordinal);
std::string ordinal_suffix(long n);
// TRUNC (round false) or ROUND of a date to a format unit: 0, or the ORA error number (ORA-01841
// for a result past the last date).
int date_to_unit(const DateTime& dt, std::string_view unit, bool round, DateTime& out);

} // namespace ocilite
