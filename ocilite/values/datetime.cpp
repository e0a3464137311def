// ISO date text, Oracle date format models and number format models.
#include "datetime.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "case_mapping.h"

namespace ocilite {
namespace {

bool starts(std::string_view fmt, size_t i, const char* el)
{
    size_t n = std::strlen(el);
    if (i + n > fmt.size())
        return false;
    for (size_t k = 0; k < n; ++k)
        if (std::toupper(static_cast<unsigned char>(fmt[i + k])) != el[k])
            return false;
    return true;
}

// Name in the case of the element as written: "MON" upper, "Mon" capitalised, "mon" lower.
std::string cased(const std::string& name, std::string_view el)
{
    bool first_upper = std::isupper(static_cast<unsigned char>(el[0]));
    bool second_upper = el.size() > 1 && std::isupper(static_cast<unsigned char>(el[1]));
    size_t first = 1;
    while (first < name.size() && (static_cast<unsigned char>(name[first]) & 0xC0) == 0x80)
        ++first;
    std::string_view head = std::string_view(name).substr(0, first);
    std::string_view tail = std::string_view(name).substr(first);
    return (first_upper ? utf8_upper(head) : utf8_lower(head)) +
           (second_upper ? utf8_upper(tail) : utf8_lower(tail));
}

// The width a name element pads to: its longest name in the language, in characters.
template <size_t N> size_t longest(const char* const (&names)[N])
{
    size_t widest = 0;
    for (const char* n : names)
        widest = std::max(widest, utf8_characters(n));
    return widest;
}

int weekday(const DateTime& dt)
{
    return static_cast<int>(((day_number(dt) + 1) % 7 + 7) % 7);
} // day 0 was a Monday

const char* const kElements[] = {
    "SYEAR", "SYYYY", "YEAR", "SCC",  "A.D.", "B.C.", "AD",  "BC",  "RM",  "DL",    "TS",
    "Y,YYY", "IYYY",  "IYY",  "IW",   "IY",   "I",    "WW",  "W",   "CC",  "SSSSS", "MONTH",
    "HH24",  "HH12",  "YYYY", "RRRR", "A.M.", "P.M.", "DAY", "MON", "DDD", "FF",    "YYY",
    "HH",    "MI",    "SS",   "MM",   "DD",   "DY",   "YY",  "RR",  "AM",  "PM",    "FM",
    "FX",    "TZH",   "TZM",  "TZR",  "TZD",  "D",    "Y",   "X",   "J",   "Q"};

// The TH, SP, SPTH or THSP that may follow a number's element at i: its length, or 0.
size_t number_suffix_length(std::string_view fmt, size_t i)
{
    for (const char* suffix : {"SPTH", "THSP", "SP", "TH"})
        if (starts(fmt, i, suffix))
            return std::strlen(suffix);
    return 0;
}

// DS, the short date, unless it is D with SP after it.
bool starts_short_date(std::string_view fmt, size_t i)
{
    return starts(fmt, i, "DS") && !starts(fmt, i + 1, "SP");
}

// Spelled words in the case of the element as written; "Dd" or "Year" capitalises each word.
std::string cased_words(const std::string& words, std::string_view el)
{
    std::string out = cased(words, el);
    for (size_t w = 1; w < out.size() && std::isupper(static_cast<unsigned char>(out[0])); ++w)
        if (out[w - 1] == ' ' || out[w - 1] == '-')
            out[w] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[w])));
    return out;
}

// A year in words as the server spells it: by its two halves ("NINETEEN EIGHTY-ONE"), a whole
// century in hundreds, the first years of a millennium in thousands ("TWO THOUSAND FIVE").
std::string spelled_year(int year)
{
    int high = year / 100, low = year % 100;
    if (high % 10 == 0 && low < 10)
        return spelled_number(year, false);
    if (low == 0)
        return spelled_number(high, false) + " HUNDRED";
    return high == 0 ? spelled_number(low, false)
                     : spelled_number(high, false) + " " + spelled_number(low, false);
}

const char* const kRomanMonths[] = {"I",   "II",   "III", "IV", "V",  "VI",
                                    "VII", "VIII", "IX",  "X",  "XI", "XII"};

} // namespace

// Oracle's calendar is Julian up to 1582-10-04 and Gregorian from the next day, 1582-10-15.
constexpr long kJulianDayOfDayZero = 1721426; // Gregorian 0001-01-01, day 0 here
constexpr long kFirstGregorianJulianDay = 2299161;

int days_in_month(int year, int month)
{
    static const int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = year < 1582 ? year % 4 == 0 : (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDaysIn[month - 1];
}

bool calendar_day(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= days_in_month(year, month) &&
           !(year == 1582 && month == 10 && day > 4 && day < 15);
}

long day_number(const DateTime& dt)
{
    if (std::tie(dt.year, dt.month, dt.day) < std::make_tuple(1582, 10, 15)) {
        // The Julian calendar's day count.
        long a = (14 - dt.month) / 12, y = dt.year + 4800 - a, m = dt.month + 12 * a - 3;
        return dt.day + (153 * m + 2) / 5 + 365 * y + y / 4 - 32083 - kJulianDayOfDayZero;
    }
    // Days from civil (Gregorian), counted from 0001-01-01 as the Gregorian calendar has it.
    long y = dt.year - (dt.month <= 2);
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long mp = (dt.month + 9) % 12;
    long doy = (153 * mp + 2) / 5 + dt.day - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306;
}

DateTime from_day_number(long n)
{
    if (n + kJulianDayOfDayZero < kFirstGregorianJulianDay) {
        long c = n + kJulianDayOfDayZero + 32082, d = (4 * c + 3) / 1461, e = c - 1461 * d / 4,
             m = (5 * e + 2) / 153;
        DateTime dt;
        dt.day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
        dt.month = static_cast<int>(m + 3 - 12 * (m / 10));
        dt.year = static_cast<int>(d - 4800 + m / 10);
        return dt;
    }
    n += 306;
    long era = (n >= 0 ? n : n - 146096) / 146097;
    long doe = n - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    DateTime dt;
    dt.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    dt.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    dt.year = static_cast<int>(yoe + era * 400 + (dt.month <= 2));
    return dt;
}

bool parse_iso(std::string_view t, DateTime& out)
{
    auto num = [&](size_t at, size_t n, int& v) {
        if (at + n > t.size())
            return false;
        v = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(t[i])))
                return false;
            v = v * 10 + (t[i] - '0');
        }
        return true;
    };
    DateTime dt;
    if (t.size() < 10 || t[4] != '-' || t[7] != '-' || !num(0, 4, dt.year) ||
        !num(5, 2, dt.month) || !num(8, 2, dt.day))
        return false;
    if (!calendar_day(dt.year, dt.month, dt.day))
        return false;
    if (t.size() >= 19) {
        if ((t[10] != ' ' && t[10] != 'T') || t[13] != ':' || t[16] != ':' ||
            !num(11, 2, dt.hour) || !num(14, 2, dt.minute) || !num(17, 2, dt.second) ||
            dt.hour > 23 || dt.minute > 59 || dt.second > 59)
            return false;
        size_t end = 19;
        if (t.size() > 20 && t[19] == '.') {
            long scale = 100000000;
            for (end = 20;
                 end < t.size() && std::isdigit(static_cast<unsigned char>(t[end])) && scale > 0;
                 ++end, scale /= 10)
                dt.nanos += (t[end] - '0') * scale;
        }
        // Text that goes on past a stored time (a date concatenated with more) is no date.
        TimeZone zone;
        if (end + 2 < t.size() && t[end] == 'Z' && t[end + 1] == ' ' &&
            parse_time_zone(t.substr(end + 2), zone) == 0)
            dt = in_zone(dt, zone);
        else if (end != t.size())
            return false;
    } else if (t.size() != 10) {
        return false;
    }
    out = dt;
    return true;
}

std::string to_iso(const DateTime& dt, bool fraction)
{
    char buf[40];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", dt.year, dt.month,
                          dt.day, dt.hour, dt.minute, dt.second);
    // Nine digits only where the microseconds do not say it all, so that one instant has one
    // text and the texts of a column sort as its times.
    if (fraction && dt.nanos % 1000 != 0)
        std::snprintf(buf + n, sizeof buf - n, ".%09ld", dt.nanos);
    else if (fraction)
        std::snprintf(buf + n, sizeof buf - n, ".%06ld", dt.nanos / 1000);
    return buf;
}

namespace {

// Walks the model's elements as format_datetime reads them; false at one it lacks. zone tells
// whether a time zone element (TZH, TZM, TZR, TZD) is among them.
bool walk_format(std::string_view fmt, bool& zone, bool& fraction)
{
    zone = fraction = false;
    for (size_t i = 0; i < fmt.size();) {
        char c = fmt[i];
        if (c == '"') {
            size_t close = fmt.find('"', i + 1);
            if (close == std::string_view::npos)
                return false;
            i = close + 1;
            continue;
        }
        if (std::strchr(" -/,.;:", c)) {
            ++i;
            continue;
        }
        bool known = false;
        if (starts_short_date(fmt, i)) {
            i += 2;
            continue;
        }
        for (const char* el : kElements)
            if (starts(fmt, i, el)) {
                zone = zone || (el[0] == 'T' && el[1] == 'Z');
                fraction = fraction || (el[0] == 'F' && el[1] == 'F');
                i += std::strlen(el);
                known = true;
                break;
            }
        if (!known)
            return false;
        while (i < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[i])) && i > 0 &&
               (fmt[i - 1] == 'F' || fmt[i - 1] == 'f'))
            ++i;
        i += number_suffix_length(fmt, i);
    }
    return true;
}

} // namespace

bool valid_format(std::string_view fmt)
{
    bool zone, fraction;
    return walk_format(fmt, zone, fraction);
}

int date_model_error(std::string_view fmt)
{
    constexpr size_t kMaxModelBytes = 255;
    if (fmt.size() > kMaxModelBytes)
        return 1801;
    return valid_format(fmt) ? 0 : 1821;
}

int shown_model_error(std::string_view fmt, bool zoned, bool date)
{
    if (int code = date_model_error(fmt))
        return code;
    bool zone, fraction;
    walk_format(fmt, zone, fraction);
    return (zone && !zoned) || (fraction && date) ? 1821 : 0;
}

namespace {

// Writes a date in a format model, element by element. A number element stays open until the
// next step, which may add its TH, SP, SPTH or THSP.
class DateWriter {
public:
    DateWriter(const DateTime& dt, std::string_view fmt, const DateLanguage& language, int fraction)
        : dt_(dt), fmt_(fmt), language_(language), fraction_(fraction)
    {
    }

    std::string write()
    {
        for (size_t i = 0; i < fmt_.size();) {
            if (number_at_ != std::string::npos) {
                number_suffix(i);
                number_at_ = std::string::npos;
                continue;
            }
            element_ = i;
            if (fmt_[i] == '"') {
                size_t close = fmt_.find('"', i + 1);
                out_.append(fmt_.substr(i + 1, close - i - 1));
                i = close == std::string_view::npos ? fmt_.size() : close + 1;
                continue;
            }
            // The groups share no element that starts alike, except D after DL and DS.
            if (!write_modifier(i) && !write_whole_format(i) && !write_year(i) && !write_week(i) &&
                !write_month_or_day(i) && !write_time_of_day(i) && !write_zone(i))
                out_ += fmt_[i++];
        }
        return out_;
    }

private:
    bool at(size_t i, const char* el) const { return starts(fmt_, i, el); }

    bool write_modifier(size_t& i)
    {
        if (at(i, "FM"))
            fm_ = !fm_;
        else if (!at(i, "FX")) // exact matching is the reading's business
            return false;
        i += 2;
        return true;
    }

    // The long and short date and the time of the AMERICA territory.
    bool write_whole_format(size_t& i)
    {
        if (at(i, "DL"))
            out_ += format_datetime(dt_, "fmDay, Month fmDD, YYYY", language_);
        else if (starts_short_date(fmt_, i))
            out_ += format_datetime(dt_, "fmMM/DD/YYYY", language_);
        else if (at(i, "TS"))
            out_ += format_datetime(dt_, "HH:MI:SS AM", language_);
        else
            return false;
        i += 2;
        return true;
    }

    bool write_year(size_t& i)
    {
        std::string_view rest = fmt_.substr(i);
        // The signed elements write a blank for a year of our era (no date here is before it).
        const char* era_sign = fm_ ? "" : " ";
        if (at(i, "SYEAR") || at(i, "YEAR")) {
            size_t n = at(i, "SYEAR") ? 5 : 4;
            if (n == 5)
                out_ += era_sign;
            out_ += cased_words(spelled_year(dt_.year), fmt_.substr(i + n - 4, 4));
            i += n;
        } else if (at(i, "SYYYY")) {
            out_ += era_sign;
            number(dt_.year, 4);
            i += 5;
        } else if (at(i, "SCC")) {
            out_ += era_sign;
            number((dt_.year + 99) / 100, 2);
            i += 3;
        } else if (at(i, "A.D.") || at(i, "B.C.")) {
            out_ += cased("A.D.", std::string{rest[0], rest[2]});
            i += 4;
        } else if (at(i, "AD") || at(i, "BC")) {
            out_ += cased("AD", rest.substr(0, 2));
            i += 2;
        } else if (at(i, "Y,YYY")) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%d,%03d", dt_.year / 1000, dt_.year % 1000);
            out_ += buf;
            i += 5;
        } else if (at(i, "CC")) {
            number((dt_.year + 99) / 100, 2);
            i += 2;
        } else if (at(i, "YYYY") || at(i, "RRRR")) {
            number(dt_.year, 4);
            i += 4;
        } else if (at(i, "YYY")) {
            number(dt_.year % 1000, 3);
            i += 3;
        } else if (at(i, "YY") || at(i, "RR")) {
            number(dt_.year % 100, 2);
            i += 2;
        } else if (at(i, "Y")) {
            number(dt_.year % 10, 1);
            i += 1;
        } else {
            return false;
        }
        return true;
    }

    // The ISO year and week, and the weeks counted from the first of the year or month.
    bool write_week(size_t& i)
    {
        if (at(i, "IYYY")) {
            number(iso_year(dt_), 4);
            i += 4;
        } else if (at(i, "IYY")) {
            number(iso_year(dt_) % 1000, 3);
            i += 3;
        } else if (at(i, "IW")) {
            number((day_number(dt_) - iso_year_start(iso_year(dt_))) / 7 + 1, 2);
            i += 2;
        } else if (at(i, "IY")) {
            number(iso_year(dt_) % 100, 2);
            i += 2;
        } else if (at(i, "I")) {
            number(iso_year(dt_) % 10, 1);
            i += 1;
        } else if (at(i, "WW")) {
            number((day_number(dt_) - day_number(DateTime{dt_.year, 1, 1})) / 7 + 1, 2);
            i += 2;
        } else if (at(i, "W")) {
            number((dt_.day - 1) / 7 + 1, 1);
            i += 1;
        } else {
            return false;
        }
        return true;
    }

    bool write_month_or_day(size_t& i)
    {
        std::string_view rest = fmt_.substr(i);
        if (at(i, "RM")) {
            std::string roman = kRomanMonths[dt_.month - 1];
            if (std::islower(static_cast<unsigned char>(fmt_[i])))
                for (char& ch : roman)
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (!fm_)
                roman.resize(4, ' ');
            out_ += roman;
            i += 2;
        } else if (at(i, "MONTH")) {
            name(language_.months[dt_.month - 1], rest.substr(0, 5), longest(language_.months));
            i += 5;
        } else if (at(i, "MON")) {
            name(language_.month_abbreviations[dt_.month - 1], rest.substr(0, 3),
                 longest(language_.month_abbreviations));
            i += 3;
        } else if (at(i, "MM")) {
            number(dt_.month, 2);
            i += 2;
        } else if (at(i, "Q")) {
            number((dt_.month - 1) / 3 + 1, 1);
            i += 1;
        } else if (at(i, "DAY")) {
            name(language_.days[weekday(dt_)], rest.substr(0, 3), longest(language_.days));
            i += 3;
        } else if (at(i, "DDD")) {
            number(day_number(dt_) - day_number(DateTime{dt_.year, 1, 1}) + 1, 3);
            i += 3;
        } else if (at(i, "DD")) {
            number(dt_.day, 2);
            i += 2;
        } else if (at(i, "DY")) {
            name(language_.day_abbreviations[weekday(dt_)], rest.substr(0, 2),
                 longest(language_.day_abbreviations));
            i += 2;
        } else if (at(i, "D")) {
            number(weekday(dt_) + 1, 1);
            i += 1;
        } else if (at(i, "J")) {
            number(day_number(dt_) + kJulianDayOfDayZero, 7);
            i += 1;
        } else {
            return false;
        }
        return true;
    }

    bool write_time_of_day(size_t& i)
    {
        int hour12 = dt_.hour % 12 == 0 ? 12 : dt_.hour % 12;
        if (at(i, "SSSSS")) {
            number(dt_.hour * 3600 + dt_.minute * 60 + dt_.second, 5);
            i += 5;
        } else if (at(i, "HH24")) {
            number(dt_.hour, 2);
            i += 4;
        } else if (at(i, "HH12")) {
            number(hour12, 2);
            i += 4;
        } else if (at(i, "HH")) {
            number(hour12, 2);
            i += 2;
        } else if (at(i, "MI")) {
            number(dt_.minute, 2);
            i += 2;
        } else if (at(i, "SS")) {
            number(dt_.second, 2);
            i += 2;
        } else if (at(i, "FF")) {
            i += 2;
            // FF alone shows the digits the type declares, six where none is known, and nine
            // where the value has more than those.
            long unit = 1;
            for (int d = fraction_ < 0 ? 6 : fraction_; d < 9; ++d)
                unit *= 10;
            int digits = dt_.nanos % unit != 0 ? 9 : fraction_ < 0 ? 6 : fraction_;
            if (i < fmt_.size() && std::isdigit(static_cast<unsigned char>(fmt_[i])))
                digits = std::max(1, fmt_[i++] - '0');
            char buf[32];
            std::snprintf(buf, sizeof buf, "%09ld", dt_.nanos);
            out_.append(buf, static_cast<size_t>(std::min(9, digits)));
        } else if (at(i, "A.M.") || at(i, "P.M.")) {
            out_ += dt_.hour < 12 ? language_.am_dotted : language_.pm_dotted;
            i += 4;
        } else if (at(i, "AM") || at(i, "PM")) {
            out_ += dt_.hour < 12 ? language_.am : language_.pm;
            i += 2;
        } else if (at(i, "X")) {
            out_ += '.';
            i += 1;
        } else {
            return false;
        }
        return true;
    }

    bool write_zone(size_t& i)
    {
        if (at(i, "TZH"))
            out_ += offset_text(dt_.zone_state.offset_seconds / 60).substr(0, 3);
        else if (at(i, "TZM"))
            out_ += offset_text(dt_.zone_state.offset_seconds / 60).substr(4);
        else if (at(i, "TZR"))
            out_ += dt_.zone.name();
        else if (at(i, "TZD")) {
            if (!dt_.zone.region.empty())
                out_ += dt_.zone_state.abbreviation;
        } else
            return false;
        i += 3;
        return true;
    }

    void number(long v, int width)
    {
        char buf[32];
        if (fm_)
            std::snprintf(buf, sizeof buf, "%ld", v);
        else
            std::snprintf(buf, sizeof buf, "%0*ld", width, v);
        number_at_ = out_.size();
        number_ = v;
        number_element_ = fmt_.substr(element_, 2);
        out_ += buf;
    }

    // DDTH -> 05TH, DDSP -> FIVE, DDSPTH -> FIFTH; spelled words take the element's case.
    void number_suffix(size_t& i)
    {
        size_t n = number_suffix_length(fmt_, i);
        if (n == 0)
            return;
        std::string_view written = fmt_.substr(i, n);
        bool spelled = at(i, "SP") || n == 4;
        if (spelled) {
            out_.replace(number_at_, std::string::npos,
                         cased_words(spelled_number(number_, n == 4), number_element_));
        } else {
            bool lower = std::islower(static_cast<unsigned char>(written[0]));
            std::string ending = ordinal_suffix(number_);
            for (char& ch : ending)
                ch = lower ? static_cast<char>(std::tolower(static_cast<unsigned char>(ch))) : ch;
            out_ += ending;
        }
        i += n;
    }

    void name(const char* full, std::string_view el, size_t pad)
    {
        if (language_.as_written) {
            out_ += full;
            return;
        }
        std::string s = cased(full, el);
        if (size_t n = utf8_characters(s); !fm_ && n < pad)
            s.append(pad - n, ' ');
        out_ += s;
    }

    const DateTime& dt_;
    std::string_view fmt_;
    const DateLanguage& language_;
    int fraction_;
    std::string out_;
    bool fm_ = false;
    size_t element_ = 0;                   // where the element being written starts in fmt
    size_t number_at_ = std::string::npos; // where the last element's number starts in out
    long number_ = 0;
    std::string_view number_element_;
};

} // namespace

std::string format_datetime(const DateTime& dt, std::string_view fmt, const DateLanguage& language,
                            int fraction)
{
    return DateWriter(dt, fmt, language, fraction).write();
}

std::string model_with_fraction(std::string_view fmt, int digits)
{
    std::string out;
    for (size_t i = 0; i < fmt.size();) {
        if (fmt[i] == '"') {
            const size_t close = fmt.find('"', i + 1);
            const size_t end = close == std::string_view::npos ? fmt.size() : close + 1;
            out.append(fmt.substr(i, end - i));
            i = end;
        } else if (starts(fmt, i, "FF") &&
                   !(i + 2 < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[i + 2])))) {
            if (digits > 0)
                out += "FF" + std::to_string(std::min(digits, 9));
            i += 2;
        } else {
            out += fmt[i++];
        }
    }
    return out;
}

bool format_stored_date(std::string_view stored, std::string_view fmt, char* out, size_t& length)
{
    constexpr size_t kStoredDate = 19;
    auto digits = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (stored[i] < '0' || stored[i] > '9')
                return -1;
            v = v * 10 + (stored[i] - '0');
        }
        return v;
    };
    if (stored.size() != kStoredDate || stored[4] != '-' || stored[7] != '-' ||
        (stored[10] != ' ' && stored[10] != 'T') || stored[13] != ':' || stored[16] != ':' ||
        digits(11, 2) < 0 || digits(14, 2) < 0 || digits(17, 2) < 0 ||
        !calendar_day(digits(0, 4), digits(5, 2), digits(8, 2)))
        return false;
    // Each element as format_datetime takes it, tried in its order: a longer element that
    // starts alike (DDD, HH12, SSSSS, MON) or a suffix (TH, SP) is another model.
    auto upper = [&](size_t at) {
        return at < fmt.size()
                   ? static_cast<char>(std::toupper(static_cast<unsigned char>(fmt[at])))
                   : '\0';
    };
    size_t o = 0;
    for (size_t i = 0; i < fmt.size();) {
        const char c = upper(i);
        if (c == ' ' || c == '-' || c == '/' || c == ':' || c == ',' || c == '.' || c == ';') {
            out[o++] = fmt[i++];
            continue;
        }
        size_t from, n = 2, used = 2;
        if (c == 'Y' && upper(i + 1) == 'Y' && upper(i + 2) == 'Y' && upper(i + 3) == 'Y')
            from = 0, n = 4, used = 4;
        else if (c == 'M' && upper(i + 1) == 'M')
            from = 5;
        else if (c == 'M' && upper(i + 1) == 'I')
            from = 14;
        else if (c == 'D' && upper(i + 1) == 'D' && upper(i + 2) != 'D')
            from = 8;
        else if (c == 'H' && upper(i + 1) == 'H' && upper(i + 2) == '2' && upper(i + 3) == '4')
            from = 11, used = 4;
        else if (c == 'S' && upper(i + 1) == 'S' &&
                 !(upper(i + 2) == 'S' && upper(i + 3) == 'S' && upper(i + 4) == 'S'))
            from = 17;
        else
            return false;
        for (size_t k = 0; k < n; ++k)
            out[o++] = stored[from + k];
        i += used;
    }
    length = o;
    return true;
}

namespace {

// A reading position in the date text of parse_datetime.
class DateText {
public:
    explicit DateText(std::string_view text) : text_(text) {}

    bool at_end() const { return t_ >= text_.size(); }
    size_t position() const { return t_; }
    void skip(size_t n) { t_ += n; }
    void skip_blank()
    {
        while (t_ < text_.size() && text_[t_] == ' ')
            ++t_;
    }
    // Up to max_digits digits after an optional minus; false when no digit was there.
    bool read_num(int max_digits, long& v)
    {
        skip_blank();
        size_t start = t_;
        bool neg = t_ < text_.size() && text_[t_] == '-';
        if (neg)
            ++t_;
        v = 0;
        while (t_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[t_])) &&
               static_cast<int>(t_ - start) < max_digits) {
            v = v * 10 + (text_[t_] - '0');
            ++t_;
        }
        if (neg)
            v = -v;
        non_numeric_ = t_ == start;
        short_number_ = short_number_ || (exact && static_cast<int>(t_ - start) < max_digits);
        return t_ > start;
    }
    // FX (without FM): each number as wide as its element, punctuation as written.
    bool exact = false;
    // Whether a number read under `exact` had fewer digits than its element.
    bool short_number() const { return short_number_; }
    // Whether a digit comes next, after blanks.
    bool digit_next()
    {
        skip_blank();
        return t_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[t_]));
    }
    // A month by its name or its abbreviation (the server reads either where a model asks for
    // one); index 0 for January.
    bool read_month_name(const DateLanguage& language, int& index)
    {
        return read_name(language.months, 12, index) ||
               read_name(language.month_abbreviations, 12, index);
    }
    // One of the names, in any case; the longest that the text starts with.
    bool read_name(const char* const* names, int count, int& index)
    {
        skip_blank();
        size_t best = 0;
        for (int k = 0; k < count; ++k) {
            std::string_view n = names[k];
            if (n.size() > best && starts_with_name(n)) {
                index = k;
                best = n.size();
            }
        }
        t_ += best;
        return best > 0;
    }
    // A meridian indicator, the language's or else one written width characters wide; true for
    // the afternoon.
    bool read_pm(const char* am, const char* pm, size_t width)
    {
        skip_blank();
        for (const char* n : {pm, am})
            if (starts_with_name(n)) {
                t_ += std::strlen(n);
                return n == pm;
            }
        bool afternoon =
            t_ < text_.size() && std::toupper(static_cast<unsigned char>(text_[t_])) == 'P';
        t_ += width;
        return afternoon;
    }
    // Fraction digits as nanoseconds (digits past the ninth are read and dropped).
    bool read_fraction(long& nanos)
    {
        size_t start = t_;
        long scale = 100000000;
        // The fraction read replaces the one the value held before.
        nanos = 0;
        while (t_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[t_]))) {
            if (scale > 0)
                nanos += (text_[t_] - '0') * scale;
            scale /= 10;
            ++t_;
        }
        return t_ > start;
    }
    // A month in roman numerals, in either case.
    bool read_roman_month(int& index)
    {
        skip_blank();
        size_t n = 0;
        while (t_ + n < text_.size() && std::strchr("IVXivx", text_[t_ + n]))
            ++n;
        for (int k = 0; k < 12; ++k) {
            std::string_view roman = kRomanMonths[k];
            if (roman.size() != n)
                continue;
            bool eq = true;
            for (size_t m = 0; m < n; ++m)
                eq = eq && std::toupper(static_cast<unsigned char>(text_[t_ + m])) == roman[m];
            if (eq) {
                index = k;
                t_ += n;
                return true;
            }
        }
        return false;
    }
    // The word w next, in any case.
    bool read_literal(std::string_view w)
    {
        skip_blank();
        if (t_ + w.size() > text_.size())
            return false;
        for (size_t m = 0; m < w.size(); ++m)
            if (std::toupper(static_cast<unsigned char>(text_[t_ + m])) != w[m])
                return false;
        t_ += w.size();
        return true;
    }
    // Skips the one character c if it is next.
    void skip_if(char c)
    {
        if (t_ < text_.size() && text_[t_] == c)
            ++t_;
    }
    // Punctuation in the model matches any punctuation (or none) in the text.
    void skip_punctuation()
    {
        if (t_ < text_.size() && !std::isalnum(static_cast<unsigned char>(text_[t_])))
            ++t_;
    }
    // The characters up to the next blank.
    std::string_view read_word()
    {
        skip_blank();
        size_t start = t_;
        while (t_ < text_.size() && text_[t_] != ' ')
            ++t_;
        return text_.substr(start, t_ - start);
    }
    bool next_is(char c) const { return t_ < text_.size() && text_[t_] == c; }
    // Whether the last number element found no digit.
    bool non_numeric() const { return non_numeric_; }
    // The character next, or '\0' at the end.
    char next() const { return t_ < text_.size() ? text_[t_] : '\0'; }

private:
    // Whether the text goes on with the upper-case name, in any case.
    bool starts_with_name(std::string_view name) const
    {
        if (t_ + name.size() > text_.size())
            return false;
        return utf8_upper(text_.substr(t_, name.size())) == name;
    }

    std::string_view text_;
    size_t t_ = 0;
    bool short_number_ = false;
    bool non_numeric_ = false;
};

// The fields read so far; the meridian and the zone apply once all are read.
struct DateFields {
    DateTime dt;
    bool pm = false;
    bool has_ampm = false;
    long day_of_year = 0; // DDD, applied once the year is read
    bool has_zone = false;
    TimeZone zone;
};

constexpr int kNotThisGroup = -1;

// The time-of-day elements at fmt[i]: 0 read (i moved past the element), an Oracle error
// number, or kNotThisGroup.
int read_time_element(DateText& text, std::string_view fmt, size_t& i, DateFields& f,
                      const DateLanguage& language)
{
    long v;
    if (starts(fmt, i, "SSSSS")) {
        if (!text.read_num(5, v))
            return 1850;
        f.dt.hour = int(v / 3600);
        f.dt.minute = int(v / 60 % 60);
        f.dt.second = int(v % 60);
        i += 5;
    } else if (starts(fmt, i, "HH24")) {
        if (!text.read_num(2, v) || v > 23)
            return 1850;
        f.dt.hour = int(v);
        i += 4;
    } else if (starts(fmt, i, "HH12")) {
        if (!text.read_num(2, v) || v < 1 || v > 12)
            return 1849;
        f.dt.hour = int(v % 12);
        i += 4;
    } else if (starts(fmt, i, "A.M.") || starts(fmt, i, "P.M.")) {
        f.has_ampm = true;
        f.pm = text.read_pm(language.am_dotted, language.pm_dotted, 4);
        i += 4;
    } else if (starts(fmt, i, "FF")) {
        i += 2;
        if (i < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[i])))
            ++i;
        // The fraction may be left out (a time written to the second), unless FX asks for it.
        if (!text.read_fraction(f.dt.nanos) && text.exact)
            return 1830;
    } else if (starts(fmt, i, "HH")) {
        if (!text.read_num(2, v) || v < 1 || v > 12)
            return 1849;
        f.dt.hour = int(v % 12);
        i += 2;
    } else if (starts(fmt, i, "MI")) {
        if (!text.read_num(2, v) || v > 59)
            return 1851;
        f.dt.minute = int(v);
        i += 2;
    } else if (starts(fmt, i, "SS")) {
        if (!text.read_num(2, v) || v > 59)
            return 1852;
        f.dt.second = int(v);
        i += 2;
    } else if (starts(fmt, i, "AM") || starts(fmt, i, "PM")) {
        f.has_ampm = true;
        f.pm = text.read_pm(language.am, language.pm, 2);
        i += 2;
    } else {
        return kNotThisGroup;
    }
    return 0;
}

// The zone elements at fmt[i], answering as read_time_element does: TZH and TZM give an
// offset, TZR a region or an offset, TZD an abbreviation (read and passed over).
int read_zone_element(DateText& text, std::string_view fmt, size_t& i, DateFields& f)
{
    long v;
    if (starts(fmt, i, "TZH")) {
        text.skip_blank();
        bool negative = text.next_is('-');
        if (negative || text.next_is('+'))
            text.skip(1);
        if (!text.read_num(2, v))
            return 1857;
        if (v > 15)
            return 1874;
        int minutes = f.zone.offset_minutes % 60;
        f.zone = TimeZone{};
        f.zone.offset_minutes = static_cast<int>(negative ? -v * 60 : v * 60) + minutes;
    } else if (starts(fmt, i, "TZM")) {
        if (!text.read_num(2, v))
            return 1857;
        if (v > 59)
            return 1875;
        int hours = f.zone.offset_minutes / 60;
        f.zone.offset_minutes = hours * 60 + static_cast<int>(hours < 0 ? -v : v);
    } else if (starts(fmt, i, "TZR")) {
        if (int code = parse_time_zone(text.read_word(), f.zone))
            return code;
    } else if (starts(fmt, i, "TZD")) {
        text.read_word();
    } else {
        return kNotThisGroup;
    }
    f.has_zone = true;
    i += 3;
    return 0;
}

// Elements that only write a date: the server refuses them in a model it reads by (ORA-01820);
// the ones it reads that ocilite does not are refused as unimplemented.
int unreadable_element(std::string_view fmt, size_t i)
{
    for (const char* el :
         {"SYEAR", "YEAR", "SCC", "CC", "IYYY", "IYY", "IW", "IY", "I", "WW", "W", "Q"})
        if (starts(fmt, i, el))
            return 1820;
    for (const char* el : {"Y,YYY", "YYY", "DL", "TS", "BC", "B.C.", "D", "Y"})
        if (starts(fmt, i, el))
            return 3001;
    return starts_short_date(fmt, i) ? 3001 : 0;
}

// The calendar elements at fmt[i], answering as read_time_element does.
int read_calendar_element(DateText& text, std::string_view fmt, size_t& i, DateFields& f,
                          const DateLanguage& language)
{
    DateTime& dt = f.dt;
    long v;
    int index;
    if (starts(fmt, i, "DDD")) {
        if (!text.read_num(3, v) || v < 1 || v > 366)
            return 1848;
        f.day_of_year = v;
        i += 3;
    } else if (starts(fmt, i, "RM")) {
        if (!text.read_roman_month(index))
            return 1843;
        dt.month = index + 1;
        i += 2;
    } else if (starts(fmt, i, "J")) {
        if (!text.read_num(7, v) || v < 1 || v > 5373484)
            return 1854;
        // Julian day 1721424 is 0001-01-01, the first day a date here can hold: the stored
        // text has no era for the years before it.
        if (v < kJulianDayOfDayZero - 2)
            return 1841;
        DateTime day = from_day_number(v - kJulianDayOfDayZero);
        dt.year = day.year;
        dt.month = day.month;
        dt.day = day.day;
        i += 1;
    } else if (starts(fmt, i, "A.D.") || starts(fmt, i, "AD")) {
        size_t n = starts(fmt, i, "AD") ? 2 : 4;
        if (!text.read_literal(n == 2 ? "AD" : "A.D."))
            return 1856;
        i += n;
    } else if (starts(fmt, i, "MONTH")) {
        if (!text.read_month_name(language, index))
            return 1843;
        dt.month = index + 1;
        i += 5;
    } else if (starts(fmt, i, "SYYYY")) {
        // The sign of a year of our era is written as a blank; no date here is before it.
        if (!text.read_num(4, v))
            return 1841;
        if (v < 0)
            return 3001;
        dt.year = int(v);
        i += 5;
    } else if (starts(fmt, i, "YYYY") || starts(fmt, i, "RRRR")) {
        if (!text.read_num(4, v) || !year_in_range(static_cast<int>(v)))
            return 1841;
        dt.year = int(v);
        i += 4;
    } else if (starts(fmt, i, "DAY")) {
        if (!text.read_name(language.days, 7, index))
            return 1846;
        i += 3;
    } else if (starts(fmt, i, "MON")) {
        if (!text.read_month_name(language, index))
            return 1843;
        dt.month = index + 1;
        i += 3;
    } else if (starts(fmt, i, "MM")) {
        // MM reads a month's name too.
        if (!text.digit_next()) {
            if (!text.read_month_name(language, index))
                return 1843;
            v = index + 1;
        } else if (!text.read_num(2, v) || v < 1 || v > 12) {
            return 1843;
        }
        dt.month = int(v);
        i += 2;
    } else if (starts(fmt, i, "DD")) {
        if (!text.read_num(2, v) || v < 1 || v > 31)
            return 1847;
        dt.day = int(v);
        i += 2;
    } else if (starts(fmt, i, "DY")) {
        if (!text.read_name(language.day_abbreviations, 7, index))
            return 1846;
        i += 2;
    } else if (starts(fmt, i, "YY") || starts(fmt, i, "RR")) {
        // A year written in full is read as written under YY and RR as well.
        size_t before = text.position();
        if (!text.read_num(4, v))
            return 1841;
        bool rr = starts(fmt, i, "RR");
        if (text.position() - before <= (v < 0 ? 3u : 2u))
            v = rr ? (v < 50 ? 2000 + v : 1900 + v) : 2000 + v;
        if (!year_in_range(static_cast<int>(v)))
            return 1841;
        dt.year = int(v);
        i += 2;
    } else {
        return kNotThisGroup;
    }
    return 0;
}

// parse_datetime's work; non_numeric tells that the last number element found no digit.
int parse_fields(std::string_view source, std::string_view fmt, DateTime& out, bool& non_numeric,
                 const DateLanguage& language)
{
    DateText text(source);
    DateFields f;
    f.dt = out;
    bool fm = false, fx = false;
    for (size_t i = 0; i < fmt.size();) {
        text.skip_blank();
        // Text that ends before the model leaves the remaining fields at their start values.
        if (text.at_end())
            break;
        if (fmt[i] == '"') {
            size_t close = fmt.find('"', i + 1);
            text.skip(close - i - 1);
            i = close == std::string_view::npos ? fmt.size() : close + 1;
            continue;
        }
        // FX asks for the text exactly as the model has it, FM (after it) for numbers of any width.
        if (starts(fmt, i, "FM") || starts(fmt, i, "FX")) {
            fm = fm != starts(fmt, i, "FM");
            fx = fx != starts(fmt, i, "FX");
            text.exact = fx && !fm;
            i += 2;
            continue;
        }
        if (fx && std::strchr("-/,.;:", fmt[i]) && text.next() != fmt[i])
            return 1861;
        int code = read_time_element(text, fmt, i, f, language);
        if (code == kNotThisGroup)
            code = read_zone_element(text, fmt, i, f);
        if (code == kNotThisGroup)
            code = read_calendar_element(text, fmt, i, f, language);
        if (code == kNotThisGroup) {
            if (int refusal = unreadable_element(fmt, i)) {
                non_numeric = false;
                return refusal;
            }
            // The sign of an offset is no separator.
            bool signed_zone = (starts(fmt, i + 1, "TZH") || starts(fmt, i + 1, "TZR")) &&
                               (text.next_is('+') || text.next_is('-'));
            if (starts(fmt, i, "X"))
                text.skip_if('.');
            else if (!signed_zone)
                text.skip_punctuation();
            ++i;
        }
        non_numeric = text.non_numeric();
        if (code > 0)
            return code;
        if (text.short_number())
            return 1862;
    }
    text.skip_blank();
    if (!text.at_end())
        return 1830;
    if (f.has_ampm && f.pm)
        f.dt.hour += 12;
    if (f.day_of_year) {
        long first = day_number(DateTime{f.dt.year, 1, 1});
        DateTime day = from_day_number(first + f.day_of_year - 1);
        if (day.year != f.dt.year)
            return 1848;
        f.dt.month = day.month;
        f.dt.day = day.day;
    }
    if (!calendar_day(f.dt.year, f.dt.month, f.dt.day))
        return f.dt.year < 1 ? 1841 : 1839;
    if (f.has_zone)
        return zoned_from_local(f.dt, f.zone, out);
    out = f.dt;
    return 0;
}

} // namespace

int parse_datetime(std::string_view text, std::string_view fmt, DateTime& out,
                   const DateLanguage& language)
{
    bool non_numeric = false;
    int code = parse_fields(text, fmt, out, non_numeric, language);
    return code && non_numeric ? 1858 : code;
}

} // namespace ocilite
