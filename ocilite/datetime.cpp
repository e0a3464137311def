// ISO date text, Oracle date format models and number format models.
#include "datetime.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ocilite {
namespace {

// Turns dates into text and back, either in the fixed ISO layout or by a format model walked from
// left to right, one element at a time. The writer and the reader both take the first element that
// fits at the current position, so longer elements are tried before their own prefixes. Reading
// collects fields in DateFields through three group readers that share one DateText position, and
// applies meridian, month length and zone only after the walk. Weekday, week and day-of-year
// values come from day numbers counted from 0001-01-01.
const char* kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                         "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// Sunday comes first because weekday's result, 0 for Sunday, is the index into this table.
const char* kDays[] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                       "THURSDAY", "FRIDAY", "SATURDAY"};

// Only the model's characters are folded to upper case, so el must be given in upper case. An i at
// or past the end gives false, which lets parse_fields ask about i + 1 without a check of its own.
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
std::string cased(std::string name, std::string_view el)
{
    // The second letter decides for the whole rest of the name, so el must not be empty, and a
    // one-letter el gives a lower-case rest.
    bool first_upper = std::isupper(static_cast<unsigned char>(el[0]));
    bool second_upper = el.size() > 1 && std::isupper(static_cast<unsigned char>(el[1]));
    for (size_t i = 0; i < name.size(); ++i) {
        bool up = i == 0 ? first_upper : second_upper;
        name[i] = static_cast<char>(up ? std::toupper(static_cast<unsigned char>(name[i]))
                                       : std::tolower(static_cast<unsigned char>(name[i])));
    }
    return name;
}

// Day number 0 is a Monday, so adding 1 before the remainder gives 1 for it and leaves 0 for
// Sunday.
int weekday(const DateTime& dt)
{
    return static_cast<int>((day_number(dt) + 1) % 7);
} // 0001-01-01 was a Monday

// valid_format takes the first entry that fits, so order matters: with HH ahead of HH24, the "24"
// would be left over and the model refused. An element added here also needs a branch in
// format_datetime, which otherwise copies its letters as they stand.
const char* const kElements[] = {
    "Y,YYY", "IYYY", "IYY",  "IW",   "IY",   "I",    "WW",  "W",   "CC",  "SSSSS", "MONTH",
    "HH24",  "HH12", "YYYY", "RRRR", "A.M.", "P.M.", "DAY", "MON", "DDD", "FF",    "YYY",
    "HH",    "MI",   "SS",   "MM",   "DD",   "DY",   "YY",  "RR",  "AM",  "PM",    "FM",
    "TZH",   "TZM",  "TZR",  "TZD",  "D",    "Y",    "X",   "J",   "Q"};

// The TH, SP, SPTH or THSP that may follow a number's element at i: its length, or 0.
size_t number_suffix_length(std::string_view fmt, size_t i)
{
    // The four-letter forms come first; otherwise SP would match the start of SPTH and leave TH
    // behind as plain text.
    for (const char* suffix : {"SPTH", "THSP", "SP", "TH"})
        if (starts(fmt, i, suffix))
            return std::strlen(suffix);
    return 0;
}

} // namespace

// The month must be 1 to 12, since it indexes the table directly; parse_iso tests it before
// calling. Century years are leap only when divisible by 400: 1900 has 28 days in February and
// 2000 has 29.
int days_in_month(int year, int month)
{
    static const int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDaysIn[month - 1];
}

// Years are counted from March here, so that a leap day is the last day of its year and does not
// shift the months after it. January and February therefore belong to the year before.
long day_number(const DateTime& dt)
{
    // Days from civil (proleptic Gregorian), counted from 0001-01-01.
    long y = dt.year - (dt.month <= 2);
    // Integer division rounds towards zero, so negative years are moved down by 399 first to get
    // the floor. That keeps yoe within 0 to 399.
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    // March becomes 0 and February 11.
    long mp = (dt.month + 9) % 12;
    // (153 * mp + 2) / 5 is the number of days before the month in a year starting in March: 0 for
    // March, 31 for April, 61 for May.
    long doy = (153 * mp + 2) / 5 + dt.day - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days. 0001-01-01 comes out as day 306 of the March-based count, so
    // taking off 306 makes it 0.
    return era * 146097 + doe - 306;
}

// Undoes day_number step by step. For n = 0: 306 gives yoe 0, doy 306 and mp 10, which is day 1,
// month 1, and the year goes up by one because January belongs to the March-based year before.
DateTime from_day_number(long n)
{
    n += 306;
    long era = (n >= 0 ? n : n - 146096) / 146097;
    long doe = n - era * 146097;
    // The divisions take the leap days out before dividing by 365. The last term matters only on
    // the final day of the 400 years: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000
    // would give 400.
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
        // The length is tested before any digit is read, so a field that runs past the text fails
        // instead of reading outside it.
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
    // Fields go into a local value, so out is unchanged when false is returned.
    DateTime dt;
    if (t.size() < 10 || t[4] != '-' || t[7] != '-' || !num(0, 4, dt.year) ||
        !num(5, 2, dt.month) || !num(8, 2, dt.day))
        return false;
    // The month is tested before days_in_month is called, because that function indexes a table
    // with it.
    if (dt.month < 1 || dt.month > 12 || dt.day < 1 || dt.day > days_in_month(dt.year, dt.month))
        return false;
    if (t.size() >= 19) {
        if ((t[10] != ' ' && t[10] != 'T') || t[13] != ':' || t[16] != ':' ||
            !num(11, 2, dt.hour) || !num(14, 2, dt.minute) || !num(17, 2, dt.second))
            return false;
        size_t end = 19;
        if (t.size() > 20 && t[19] == '.') {
            // The first digit is worth 100000000 nanoseconds and each later one a tenth of that:
            // ".25" gives 200000000 + 50000000. After nine digits scale is 0 and the loop ends.
            long scale = 100000000;
            for (end = 20;
                 end < t.size() && std::isdigit(static_cast<unsigned char>(t[end])) && scale > 0;
                 ++end, scale /= 10)
                dt.nanos += (t[end] - '0') * scale;
        }
        TimeZone zone;
        // A zone is looked for only after "Z " directly behind the seconds or the fraction. When
        // its text cannot be parsed, the fields stay as read.
        if (end + 2 < t.size() && t[end] == 'Z' && t[end + 1] == ' ' &&
            parse_time_zone(t.substr(end + 2), zone) == 0)
            dt = in_zone(dt, zone);
    } else if (t.size() != 10) {
        // Lengths 11 to 18 end here: the text is either a bare date or has a time down to the
        // seconds.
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
    // The fraction is cut to microseconds, not rounded: 123456789 nanoseconds are written as
    // .123456. It goes in at buf + n, over the terminator of the first part.
    if (fraction)
        std::snprintf(buf + n, sizeof buf - n, ".%06ld", dt.nanos / 1000);
    return buf;
}

bool valid_format(std::string_view fmt)
{
    for (size_t i = 0; i < fmt.size();) {
        char c = fmt[i];
        if (c == '"') {
            size_t close = fmt.find('"', i + 1);
            // A quote that is never closed makes the model invalid. An empty model is valid, since
            // the loop does not run.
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
        for (const char* el : kElements)
            if (starts(fmt, i, el)) {
                i += std::strlen(el);
                known = true;
                break;
            }
        if (!known)
            return false;
        // This takes at most one digit, and only after FF: once it is passed, the character before
        // i is a digit and no longer an F. FF3 is accepted, while the 2 of FF12 is then refused as
        // an unknown element.
        while (i < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[i])) && i > 0 &&
               (fmt[i - 1] == 'F' || fmt[i - 1] == 'f'))
            ++i;
        i += number_suffix_length(fmt, i);
    }
    return true;
}

std::string format_datetime(const DateTime& dt, std::string_view fmt, bool japanese)
{
    static const char* kJapaneseDays[] = {"日曜日", "月曜日", "火曜日", "水曜日",
                                          "木曜日", "金曜日", "土曜日"};
    std::string out;
    bool fm = false;
    char buf[32];
    size_t element = 0;                   // where the element being written starts in fmt
    size_t number_at = std::string::npos; // where the last element's number starts in out
    long number = 0;
    std::string_view number_element;
    // Besides writing the digits, this records where they start, their value and how the element
    // was spelled, because a suffix such as SP or TH is found only on the next turn of the loop.
    // FM drops the zero padding.
    auto num = [&](long v, int width) {
        if (fm)
            std::snprintf(buf, sizeof buf, "%ld", v);
        else
            std::snprintf(buf, sizeof buf, "%0*ld", width, v);
        number_at = out.size();
        number = v;
        number_element = fmt.substr(element, 2);
        out += buf;
    };
    // DDTH -> 05TH, DDSP -> FIVE, DDSPTH -> FIFTH; spelled words take the element's case.
    auto suffix = [&](size_t& i) {
        size_t n = number_suffix_length(fmt, i);
        if (n == 0)
            return;
        std::string_view written = fmt.substr(i, n);
        // Both four-letter suffixes contain SP, so a length of 4 means a spelled ordinal whichever
        // way round it is written.
        bool spelled = starts(fmt, i, "SP") || n == 4;
        if (spelled) {
            // "Dd" capitalises every word: "Twenty-First".
            std::string words = cased(spelled_number(number, n == 4), number_element);
            for (size_t w = 1;
                 w < words.size() && std::isupper(static_cast<unsigned char>(words[0])); ++w)
                if (words[w - 1] == ' ' || words[w - 1] == '-')
                    words[w] =
                        static_cast<char>(std::toupper(static_cast<unsigned char>(words[w])));
            // The words replace the digits already written, from number_at to the end. This works
            // because nothing else is written between a number and its suffix.
            out.replace(number_at, std::string::npos, words);
        } else {
            bool lower = std::islower(static_cast<unsigned char>(written[0]));
            std::string ending = ordinal_suffix(number);
            for (char& ch : ending)
                ch = lower ? static_cast<char>(std::tolower(static_cast<unsigned char>(ch))) : ch;
            out += ending;
        }
        i += n;
    };
    // Japanese names skip the case change, and their callers pass a pad of 0. Other names are
    // filled with blanks to pad unless FM is on: MAY under MONTH takes nine places, the length of
    // SEPTEMBER.
    auto name = [&](const std::string& full, std::string_view el, size_t pad) {
        std::string s = japanese ? full : cased(full, el);
        if (!fm && s.size() < pad)
            s.append(pad - s.size(), ' ');
        out += s;
    };
    for (size_t i = 0; i < fmt.size();) {
        // One turn right after each number is spent on its suffix, before any element is tried.
        // Clearing number_at, whether or not a suffix was found, is what lets the loop go on.
        if (number_at != std::string::npos) {
            suffix(i);
            number_at = std::string::npos;
            continue;
        }
        element = i;
        char c = fmt[i];
        if (c == '"') {
            size_t close = fmt.find('"', i + 1);
            out.append(fmt.substr(i + 1, close - i - 1));
            // Without a closing quote, the rest of the model is written as literal text and the
            // loop ends.
            i = close == std::string_view::npos ? fmt.size() : close + 1;
            continue;
        }
        std::string_view rest = fmt.substr(i);
        // From here on the order of the tests is part of the logic: IYYY, IYY, IW and IY stand
        // before I, HH24 before HH, and DAY, DDD, DD and DY before D. A shorter test moved up
        // would hide the longer ones.
        if (starts(fmt, i, "FM")) {
            fm = !fm;
            i += 2;
        } else if (starts(fmt, i, "Y,YYY")) {
            std::snprintf(buf, sizeof buf, "%d,%03d", dt.year / 1000, dt.year % 1000);
            out += buf;
            i += 5;
        } else if (starts(fmt, i, "IYYY")) {
            num(iso_year(dt), 4);
            i += 4;
        } else if (starts(fmt, i, "IYY")) {
            num(iso_year(dt) % 1000, 3);
            i += 3;
        } else if (starts(fmt, i, "IW")) {
            // The first seven days of the ISO year give 0 after the division and so week 1. The
            // day count must start from the ISO year's own first Monday, not from 1 January.
            num((day_number(dt) - iso_year_start(iso_year(dt))) / 7 + 1, 2);
            i += 2;
        } else if (starts(fmt, i, "IY")) {
            num(iso_year(dt) % 100, 2);
            i += 2;
        } else if (starts(fmt, i, "I")) {
            num(iso_year(dt) % 10, 1);
            i += 1;
        } else if (starts(fmt, i, "WW")) {
            // These weeks start on whatever weekday 1 January is: 1 to 7 January are week 1 and 8
            // January begins week 2.
            num((day_number(dt) - day_number(DateTime{dt.year, 1, 1})) / 7 + 1, 2);
            i += 2;
        } else if (starts(fmt, i, "W")) {
            num((dt.day - 1) / 7 + 1, 1);
            i += 1;
        } else if (starts(fmt, i, "CC")) {
            // Adding 99 keeps the last year of a century in it: 2000 gives 20 and 2001 gives 21.
            num((dt.year + 99) / 100, 2);
            i += 2;
        } else if (starts(fmt, i, "SSSSS")) {
            num(dt.hour * 3600 + dt.minute * 60 + dt.second, 5);
            i += 5;
        } else if (starts(fmt, i, "MONTH")) {
            name(japanese ? std::to_string(dt.month) + "月" : kMonths[dt.month - 1],
                 rest.substr(0, 5), japanese ? 0 : 9);
            i += 5;
        } else if (starts(fmt, i, "HH24")) {
            num(dt.hour, 2);
            i += 4;
        } else if (starts(fmt, i, "HH12")) {
            // Midnight and noon both leave a remainder of 0 and are written as 12; 13 becomes 1.
            num(dt.hour % 12 == 0 ? 12 : dt.hour % 12, 2);
            i += 4;
        } else if (starts(fmt, i, "YYYY") || starts(fmt, i, "RRRR")) {
            num(dt.year, 4);
            i += 4;
        } else if (starts(fmt, i, "A.M.") || starts(fmt, i, "P.M.")) {
            // Which of the two the model names does not matter, only the hour: P.M. at nine in the
            // morning writes A.M.
            out += japanese ? (dt.hour < 12 ? "午前" : "午後") : (dt.hour < 12 ? "A.M." : "P.M.");
            i += 4;
        } else if (starts(fmt, i, "DAY")) {
            name(japanese ? kJapaneseDays[weekday(dt)] : kDays[weekday(dt)], rest.substr(0, 3),
                 japanese ? 0 : 9);
            i += 3;
        } else if (starts(fmt, i, "MON")) {
            name(japanese ? std::to_string(dt.month) + "月"
                          : std::string(kMonths[dt.month - 1]).substr(0, 3),
                 rest.substr(0, 3), japanese ? 0 : 3);
            i += 3;
        } else if (starts(fmt, i, "DDD")) {
            num(day_number(dt) - day_number(DateTime{dt.year, 1, 1}) + 1, 3);
            i += 3;
        } else if (starts(fmt, i, "YYY")) {
            num(dt.year % 1000, 3);
            i += 3;
        } else if (starts(fmt, i, "TZH")) {
            // TZH takes the first three characters of the offset text and TZM everything from the
            // fifth on, so both depend on that text's layout.
            out += offset_text(dt.zone_state.offset_seconds / 60).substr(0, 3);
            i += 3;
        } else if (starts(fmt, i, "TZM")) {
            out += offset_text(dt.zone_state.offset_seconds / 60).substr(4);
            i += 3;
        } else if (starts(fmt, i, "TZR")) {
            out += dt.zone.name();
            i += 3;
        } else if (starts(fmt, i, "TZD")) {
            // Only a zone with a region has an abbreviation to write; for a plain offset TZD
            // leaves nothing in the output.
            if (!dt.zone.region.empty())
                out += dt.zone_state.abbreviation;
            i += 3;
        } else if (starts(fmt, i, "FF")) {
            i += 2;
            int digits = 6;
            if (i < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[i])))
                digits = fmt[i++] - '0';
            // All nine digits are written with leading zeros and then cut from the left, so
            // 5000000 nanoseconds under FF3 give 005. Without a digit FF writes six, and FF0 still
            // writes one.
            std::snprintf(buf, sizeof buf, "%09ld", dt.nanos);
            out.append(buf, static_cast<size_t>(std::max(1, std::min(9, digits))));
        } else if (starts(fmt, i, "HH")) {
            num(dt.hour % 12 == 0 ? 12 : dt.hour % 12, 2);
            i += 2;
        } else if (starts(fmt, i, "MI")) {
            num(dt.minute, 2);
            i += 2;
        } else if (starts(fmt, i, "SS")) {
            num(dt.second, 2);
            i += 2;
        } else if (starts(fmt, i, "MM")) {
            num(dt.month, 2);
            i += 2;
        } else if (starts(fmt, i, "DD")) {
            num(dt.day, 2);
            i += 2;
        } else if (starts(fmt, i, "DY")) {
            // Three bytes are one character of these names in UTF-8, so the cut leaves the first
            // character whole.
            name(japanese ? std::string(kJapaneseDays[weekday(dt)]).substr(0, 3)
                          : std::string(kDays[weekday(dt)]).substr(0, 3),
                 rest.substr(0, 2), japanese ? 0 : 3);
            i += 2;
        } else if (starts(fmt, i, "YY") || starts(fmt, i, "RR")) {
            num(dt.year % 100, 2);
            i += 2;
        } else if (starts(fmt, i, "AM") || starts(fmt, i, "PM")) {
            out += japanese ? (dt.hour < 12 ? "午前" : "午後") : (dt.hour < 12 ? "AM" : "PM");
            i += 2;
        } else if (starts(fmt, i, "D")) {
            num(weekday(dt) + 1, 1);
            i += 1;
        } else if (starts(fmt, i, "J")) {
            // The constant is the Julian day of 0001-01-01, day 0 here: 2000-01-01 is 730119 and
            // is written as 2451545.
            num(day_number(dt) + 1721426, 7);
            i += 1;
        } else if (starts(fmt, i, "Q")) {
            num((dt.month - 1) / 3 + 1, 1);
            i += 1;
        } else if (starts(fmt, i, "Y")) {
            num(dt.year % 10, 1);
            i += 1;
        } else if (starts(fmt, i, "X")) {
            out += '.';
            i += 1;
        } else {
            // Punctuation and anything else that is no element is copied as it stands; the model
            // is not validated here.
            out += c;
            ++i;
        }
    }
    return out;
}

namespace {

// A reading position in the date text of parse_datetime.
class DateText {
public:
    explicit DateText(std::string_view text) : text_(text) {}

    // The position can lie beyond the end, because skip and read_pm move it without looking, hence
    // the comparison with >= here and the bound test before each character is read.
    bool at_end() const { return t_ >= text_.size(); }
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
        // Stopping at max_digits lets fields stand without separators: 20240131 read by YYYYMMDD
        // splits into 2024, 01 and 31.
        while (t_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[t_])) &&
               static_cast<int>(t_ - start) < max_digits) {
            v = v * 10 + (text_[t_] - '0');
            ++t_;
        }
        if (neg)
            v = -v;
        // Each number read sets this anew and the other reads leave it alone. A month name that
        // fails after a good day number therefore keeps its own error and does not become 1858.
        non_numeric_ = t_ == start;
        return t_ > start;
    }
    // One of the names, or of their first len letters when len is not 0, in any case.
    bool read_name(const char* const* names, int count, size_t len, int& index)
    {
        skip_blank();
        for (int k = 0; k < count; ++k) {
            // The names are in upper case already, so only the text is folded. With len 0 the
            // whole name must be there: JAN does not match under MONTH.
            std::string n = len ? std::string(names[k]).substr(0, len) : names[k];
            if (t_ + n.size() > text_.size())
                continue;
            bool eq = true;
            for (size_t m = 0; m < n.size(); ++m)
                if (std::toupper(static_cast<unsigned char>(text_[t_ + m])) != n[m])
                    eq = false;
            if (eq) {
                index = k;
                t_ += n.size();
                return true;
            }
        }
        return false;
    }
    // A meridian indicator written width characters wide; true for the afternoon.
    bool read_pm(size_t width)
    {
        skip_blank();
        // Only the first letter decides, and a letter other than P means morning. The position
        // moves by width in either case.
        bool pm = t_ < text_.size() && std::toupper(static_cast<unsigned char>(text_[t_])) == 'P';
        t_ += width;
        return pm;
    }
    // Fraction digits as nanoseconds (digits past the ninth are read and dropped).
    bool read_fraction(long& nanos)
    {
        size_t start = t_;
        long scale = 100000000;
        while (t_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[t_]))) {
            // The digits are added to what nanos holds, so it has to start at 0. Digits after the
            // ninth find scale at 0 and are passed over, but still count as read.
            if (scale > 0)
                nanos += (text_[t_] - '0') * scale;
            scale /= 10;
            ++t_;
        }
        return t_ > start;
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
        // At most one character goes, and a letter or digit stays for the next element. A model of
        // YYYY-MM thus reads 2024/01 as well as 202401.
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

private:
    std::string_view text_;
    size_t t_ = 0;
    bool non_numeric_ = false;
};

// The fields read so far; the meridian and the zone apply once all are read.
struct DateFields {
    // Fields that are not read keep DateTime's start values, which are 0001-01-01 at midnight.
    DateTime dt;
    bool pm = false;
    bool has_ampm = false;
    bool has_zone = false;
    TimeZone zone;
};

// Negative, so that it cannot be taken for success, 0, or for an Oracle error number, which is
// positive.
constexpr int kNotThisGroup = -1;

// The time-of-day elements at fmt[i]: 0 read (i moved past the element), an Oracle error
// number, or kNotThisGroup.
int read_time_element(DateText& text, std::string_view fmt, size_t& i, DateFields& f)
{
    long v;
    // SSSSS has to be tried before SS, and HH24 and HH12 before HH. As an example, 45296 seconds
    // give 12:34:56.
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
        // 12 is stored as 0, so that adding 12 for the afternoon in parse_fields makes 12 PM noon
        // and leaves 12 AM as midnight.
        f.dt.hour = int(v % 12);
        i += 4;
    } else if (starts(fmt, i, "A.M.") || starts(fmt, i, "P.M.")) {
        // The indicator is only noted here, since it may come before the hour in the model.
        f.has_ampm = true;
        f.pm = text.read_pm(4);
        i += 4;
    } else if (starts(fmt, i, "FF")) {
        i += 2;
        // A digit after FF is passed over and does not limit how many fraction digits are read.
        if (i < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[i])))
            ++i;
        if (!text.read_fraction(f.dt.nanos))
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
        f.pm = text.read_pm(2);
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
        // Starting from an empty zone drops a region that an earlier TZR may have set; only the
        // minutes are carried over.
        f.zone = TimeZone{};
        f.zone.offset_minutes = static_cast<int>(negative ? -v * 60 : v * 60) + minutes;
    } else if (starts(fmt, i, "TZM")) {
        if (!text.read_num(2, v))
            return 1857;
        if (v > 59)
            return 1875;
        int hours = f.zone.offset_minutes / 60;
        // The minutes take the sign of the hours: -5 hours and 30 minutes make -330, where adding
        // 30 would give -270, half an hour past -5.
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
    // All four zone elements are three characters long, so one step serves every branch.
    i += 3;
    return 0;
}

// The calendar elements at fmt[i], answering as read_time_element does.
int read_calendar_element(DateText& text, std::string_view fmt, size_t& i, DateTime& dt)
{
    long v;
    int index;
    if (starts(fmt, i, "MONTH")) {
        if (!text.read_name(kMonths, 12, 0, index))
            return 1843;
        dt.month = index + 1;
        i += 5;
    } else if (starts(fmt, i, "YYYY") || starts(fmt, i, "RRRR")) {
        if (!text.read_num(4, v))
            return 1841;
        dt.year = int(v);
        i += 4;
    } else if (starts(fmt, i, "DAY")) {
        // The day name must be a real one, but it is not compared with the date: index is not used
        // afterwards.
        if (!text.read_name(kDays, 7, 0, index))
            return 1846;
        i += 3;
    } else if (starts(fmt, i, "MON")) {
        if (!text.read_name(kMonths, 12, 3, index))
            return 1843;
        dt.month = index + 1;
        i += 3;
    } else if (starts(fmt, i, "MM")) {
        if (!text.read_num(2, v) || v < 1 || v > 12)
            return 1843;
        dt.month = int(v);
        i += 2;
    } else if (starts(fmt, i, "DD")) {
        // Only the outer limit can be tested here, because the month and year may come later in
        // the model; parse_fields tests the real length of the month.
        if (!text.read_num(2, v) || v < 1 || v > 31)
            return 1847;
        dt.day = int(v);
        i += 2;
    } else if (starts(fmt, i, "DY")) {
        if (!text.read_name(kDays, 7, 3, index))
            return 1846;
        i += 2;
    } else if (starts(fmt, i, "YY") || starts(fmt, i, "RR")) {
        if (!text.read_num(2, v))
            return 1841;
        bool rr = starts(fmt, i, "RR");
        // RR splits the centuries at 50: 49 gives 2049 and 50 gives 1950. YY puts every value in
        // the 2000s, so 99 is 2099.
        dt.year = int(rr ? (v < 50 ? 2000 + v : 1900 + v) : 2000 + v);
        i += 2;
    } else {
        return kNotThisGroup;
    }
    return 0;
}

// parse_datetime's work; non_numeric tells that the last number element found no digit.
int parse_fields(std::string_view source, std::string_view fmt, DateTime& out, bool& non_numeric)
{
    DateText text(source);
    DateFields f;
    for (size_t i = 0; i < fmt.size();) {
        text.skip_blank();
        // Text that ends before the model leaves the remaining fields at their start values.
        if (text.at_end())
            break;
        if (fmt[i] == '"') {
            size_t close = fmt.find('"', i + 1);
            // Quoted text is skipped by its length and not compared, so "T" in the model passes
            // over whichever character stands there.
            text.skip(close - i - 1);
            i = close == std::string_view::npos ? fmt.size() : close + 1;
            continue;
        }
        if (starts(fmt, i, "FM")) {
            i += 2;
            continue;
        }
        // The groups are asked in turn, and the one that knows the element moves i past it. Only
        // when all three decline is the model's character treated as a literal.
        int code = read_time_element(text, fmt, i, f);
        if (code == kNotThisGroup)
            code = read_zone_element(text, fmt, i, f);
        if (code == kNotThisGroup)
            code = read_calendar_element(text, fmt, i, f.dt);
        if (code == kNotThisGroup) {
            // The sign of an offset is no separator.
            bool signed_zone = (starts(fmt, i + 1, "TZH") || starts(fmt, i + 1, "TZR")) &&
                               (text.next_is('+') || text.next_is('-'));
            // Without the signed_zone test, the blank before TZH would consume the minus of -08 as
            // punctuation and the offset would be read as +8.
            if (starts(fmt, i, "X"))
                text.skip_if('.');
            else if (!signed_zone)
                text.skip_punctuation();
            ++i;
        }
        // This is copied before the return below, so the caller learns whether the element that
        // failed was a number without digits.
        non_numeric = text.non_numeric();
        if (code > 0)
            return code;
    }
    text.skip_blank();
    // Text left over once the model is used up is an error, while a model longer than the text is
    // accepted.
    if (!text.at_end())
        return 1830;
    // The hour was stored as its remainder by 12, so 03 PM becomes 15 and 12 PM becomes 12.
    if (f.has_ampm && f.pm)
        f.dt.hour += 12;
    // This waits until every field is read because the day often comes before the month: 30-FEB
    // passes the limit of 31 and is refused here.
    if (f.dt.day > days_in_month(f.dt.year, f.dt.month))
        return 1839;
    // The fields are local time in the zone that was read, so the conversion writes out and its
    // code becomes the result.
    if (f.has_zone)
        return zoned_from_local(f.dt, f.zone, out);
    out = f.dt;
    return 0;
}

} // namespace

int parse_datetime(std::string_view text, std::string_view fmt, DateTime& out)
{
    bool non_numeric = false;
    int code = parse_fields(text, fmt, out, non_numeric);
    // The flag only replaces an error that has already occurred: letters where DD expects digits
    // fail with 1847 and are reported as 1858, while a day of 45 keeps 1847.
    return code && non_numeric ? 1858 : code;
}

} // namespace ocilite
