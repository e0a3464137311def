// Dates and timestamps as ocilite stores them (ISO text "YYYY-MM-DD HH:MM:SS[.ffffff]") and
// Oracle's format models (YYYY MM DD HH24 MI SS FF MON DY FM ...) for TO_CHAR, TO_DATE and the
// NLS date and timestamp formats of a session. Pure functions.
#pragma once
#include <string>
#include <string_view>

#include "date_languages.h"

namespace ocilite {

struct DateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    long nanos = 0;
};

bool parse_iso(std::string_view text, DateTime& out);
std::string to_iso(const DateTime& dt, bool fraction);
// True when the model holds only elements that format_datetime knows.
bool valid_format(std::string_view fmt);
// Month, day and meridian names are the date language's.
std::string format_datetime(const DateTime& dt, std::string_view fmt,
                            const DateLanguage& language = american_dates());
// Reads text by the model; the fields the model does not give keep out's values. On failure
// returns the Oracle error number (1830, 1843, 1858, ...).
int parse_datetime(std::string_view text, std::string_view fmt, DateTime& out,
                   const DateLanguage& language = american_dates());
// Oracle's TO_CHAR of a number with a model of 9 0 , . D G $ B V, FM, S MI PR, EEEE, X and RN;
// "#" when it does not fit. D and G write the decimal and group marks. 0, or the ORA error
// number of a model it cannot write.
int format_number_model(double v, std::string_view fmt, std::string& out, char decimal_mark = '.',
                        char group_mark = ',');
int days_in_month(int year, int month);
// Days since 0001-01-01 and back, for date arithmetic.
long day_number(const DateTime& dt);
DateTime from_day_number(long n);
// The ISO 8601 week-numbering year of a date, and the day number of that year's first Monday.
int iso_year(const DateTime& dt);
long iso_year_start(int year);
// A number in upper-case English words, as a cardinal or an ordinal ("TWENTY-FIRST"), and the
// ending TH puts after its digits ("ST", "ND", "RD", "TH").
std::string spelled_number(long n, bool ordinal);
std::string ordinal_suffix(long n);
// TRUNC (round false) or ROUND of a date to a format unit: 0, or the ORA error number.
int date_to_unit(const DateTime& dt, std::string_view unit, bool round, DateTime& out);

} // namespace ocilite
