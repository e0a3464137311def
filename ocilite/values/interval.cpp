// Reading and writing the stored INTERVAL forms, to the nanosecond: fractions are read as their
// digits, never through a double, which keeps no more than fifteen of them.
#include "interval.h"

#include <cstdio>
#include <vector>

namespace ocilite {
namespace {

// Fraction digits past these add less than a nanosecond to any field.
constexpr int kFractionDigitsRead = 18;

// The rank orders the units and parts the two kinds: 0 and 1 are YEAR TO MONTH, 2 to 5 DAY TO
// SECOND. interval_literal also uses it as an index. Names match in upper case only; others give
// -1.
int unit_rank(const std::string& unit)
{
    static const char* kUnits[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
    for (int i = 0; i < 6; ++i)
        if (unit == kUnits[i])
            return i;
    return -1;
}

// One number of an interval's text: its whole part and its fraction's digits.
struct Field {
    long long whole = 0;
    // Read together with fraction_digits, which keeps the leading zeros: ".05" is 5 with 2 digits.
    // Eighteen digits still fit a long long.
    long long fraction = 0;
    int fraction_digits = 0;
};

// A field's nanoseconds in a unit of unit_seconds, the fraction rounded to the nanosecond.
IntervalNanos field_nanos(const Field& f, long long unit_seconds)
{
    // Worked in 128 bits, since a fraction of 18 digits times a day's nanoseconds passes 2^63. 1.5
    // minutes is 1 * 60e9 + (5 * 60e9 + 5) / 10 = 90e9. Fields carry no sign, so adding half the
    // scale rounds a half up, and the caller's sign makes that away from zero.
    const IntervalNanos unit = static_cast<IntervalNanos>(unit_seconds) * kNanosPerSecond;
    IntervalNanos scale = 1;
    for (int i = 0; i < f.fraction_digits; ++i)
        scale *= 10;
    return f.whole * unit + (f.fraction * unit + scale / 2) / scale;
}

// The numbers of text split at the separators Oracle uses between fields.
bool fields(std::string_view text, std::vector<Field>& out, bool& negative)
{
    // Tested after every digit, so the whole part cannot overflow however long the text is.
    constexpr long long kWholeLimit = 1000000000000LL;
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    // Each pass reads one field and the separator after it: "4 01:30:00" gives 4, 1, 30 and 0. A
    // field needs at least one digit, so two separators together, a trailing one or an empty text
    // fail. On failure, out may already hold the fields read before.
    while (true) {
        Field f;
        bool digits = false, point = false;
        for (; i < text.size(); ++i) {
            const char ch = text[i];
            if (ch == '.' && !point) {
                point = true;
            } else if (ch >= '0' && ch <= '9') {
                digits = true;
                if (!point) {
                    f.whole = f.whole * 10 + (ch - '0');
                    if (f.whole >= kWholeLimit)
                        return false;
                } else if (f.fraction_digits < kFractionDigitsRead) {
                    // Digits past the limit are passed over without being counted, so fraction and
                    // fraction_digits keep describing the same number.
                    f.fraction = f.fraction * 10 + (ch - '0');
                    ++f.fraction_digits;
                }
            } else {
                break;
            }
        }
        if (!digits)
            return false;
        out.push_back(f);
        if (i == text.size())
            return true;
        if (text[i] != ' ' && text[i] != ':' && text[i] != '-')
            return false;
        ++i;
    }
}

std::string year_month(long long months)
{
    char buf[64];
    // The sign is printed apart, so the division and remainder work on the magnitude: -14 months
    // is "-01-02". Zero takes a plus.
    const long long m = months < 0 ? -months : months;
    std::snprintf(buf, sizeof buf, "%c%02lld-%02lld", months < 0 ? '-' : '+', m / 12, m % 12);
    return buf;
}

std::string day_second(IntervalNanos nanos)
{
    const IntervalNanos n = nanos < 0 ? -nanos : nanos;
    const long long whole = static_cast<long long>(n / kNanosPerSecond);
    const long long fraction = static_cast<long long>(n % kNanosPerSecond);
    char buf[96];
    // 95400 seconds print as "+01 02:30:00.": one day, 26 % 24 hours, 1590 % 60 minutes. at is the
    // length so far, where the fraction is then written.
    const int at = std::snprintf(buf, sizeof buf, "%c%02lld %02lld:%02lld:%02lld.",
                                 nanos < 0 ? '-' : '+', whole / 86400, whole / 3600 % 24,
                                 whole / 60 % 60, whole % 60);
    // Six digits unless the value has more, as the values kept before nine were.
    if (fraction % 1000 == 0)
        std::snprintf(buf + at, sizeof buf - static_cast<size_t>(at), "%06lld", fraction / 1000);
    else
        std::snprintf(buf + at, sizeof buf - static_cast<size_t>(at), "%09lld", fraction);
    return buf;
}

} // namespace

IntervalNanos round_to_fraction(IntervalNanos nanos, int fraction)
{
    // The unit is the nanoseconds in the last digit kept: for 6 digits it is 1000, so 1500 becomes
    // 2000 and -1500 becomes -2000. At 9 digits or more the unit is 1 and nothing changes.
    IntervalNanos unit = 1;
    for (int k = fraction; k < 9; ++k)
        unit *= 10;
    const IntervalNanos n = nanos < 0 ? -nanos : nanos;
    const IntervalNanos rounded = (n + unit / 2) / unit * unit;
    return nanos < 0 ? -rounded : rounded;
}

bool read_interval(std::string_view text, IntervalValue& out)
{
    // Cleared first, so the count of the other kind is zero and a failed read leaves an empty
    // value.
    out = IntervalValue{};
    if (text.size() < 4 || (text[0] != '+' && text[0] != '-'))
        return false;
    const int sign = text[0] == '-' ? -1 : 1;
    // The search for the dash starts past the sign, so a leading minus is not taken for the one
    // between years and months.
    const size_t dash = text.find('-', 1), space = text.find(' ');
    std::vector<Field> f;
    bool ignored = false;
    if (!fields(text.substr(1), f, ignored))
        return false;
    // A dash without a blank means years and months: "+01-02" is 1 * 12 + 2 = 14 months. DAY TO
    // SECOND needs the blank and exactly four fields.
    if (space == std::string_view::npos && dash != std::string_view::npos) {
        if (f.size() != 2 || f[0].fraction_digits || f[1].fraction_digits)
            return false;
        out.year_to_month = true;
        out.months = sign * (f[0].whole * 12 + f[1].whole);
        return true;
    }
    if (space == std::string_view::npos || f.size() != 4)
        return false;
    // The one sign in front covers all the fields, so it applies to their sum.
    out.nanos = sign * (field_nanos(f[0], 86400) + field_nanos(f[1], 3600) +
                        field_nanos(f[2], 60) + field_nanos(f[3], 1));
    return true;
}

std::string stored_interval(const IntervalValue& value)
{
    return value.year_to_month ? year_month(value.months) : day_second(value.nanos);
}

bool interval_literal(const std::string& text, const std::string& from, const std::string& to,
                      std::string& out, int fraction)
{
    // The units must run from larger to smaller and stay within one kind, so MONTH TO DAY is
    // refused. The text must then have one field for each unit in the range, four for DAY TO
    // SECOND. out is written only on success.
    const int first = unit_rank(from), last = unit_rank(to);
    if (first < 0 || last < first || (first <= 1 && last > 1))
        return false;
    std::vector<Field> f;
    bool negative = false;
    if (!fields(text, f, negative) || f.size() != static_cast<size_t>(last - first + 1))
        return false;
    const int sign = negative ? -1 : 1;
    if (first <= 1) {
        long long months = 0;
        for (int u = first, i = 0; u <= last; ++u, ++i) {
            // A part of a month is no value of YEAR TO MONTH.
            if (f[static_cast<size_t>(i)].fraction_digits)
                return false;
            months += f[static_cast<size_t>(i)].whole * (u == 0 ? 12 : 1);
        }
        out = year_month(sign * months);
        return true;
    }
    // Indexed by unit rank; the zeros stand for YEAR and MONTH, which the branch above has already
    // answered.
    static const long long kSeconds[] = {0, 0, 86400, 3600, 60, 1};
    IntervalNanos nanos = 0;
    for (int u = first, i = 0; u <= last; ++u, ++i)
        nanos += field_nanos(f[static_cast<size_t>(i)], kSeconds[u]);
    // Rounding comes once, after the sum, so that it carries into the larger fields: 59.9999999
    // seconds at 6 digits become "+00 00:01:00.000000".
    out = day_second(round_to_fraction(sign * nanos, fraction));
    return true;
}

int compare_stored_intervals(std::string_view a, std::string_view b)
{
    IntervalValue x, y;
    // YEAR TO MONTH sorts before DAY TO SECOND, and both before other text, so values of different
    // kinds still have one fixed order, as a collation needs. Texts that differ but read as the
    // same length compare equal.
    const bool ix = read_interval(a, x), iy = read_interval(b, y);
    if (!ix || !iy) {
        if (ix != iy)
            return ix ? -1 : 1;
        return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
    }
    if (x.year_to_month != y.year_to_month)
        return x.year_to_month ? -1 : 1;
    if (x.year_to_month)
        return x.months < y.months ? -1 : x.months > y.months ? 1 : 0;
    return x.nanos < y.nanos ? -1 : x.nanos > y.nanos ? 1 : 0;
}

namespace {

// A key: its kind's letter, the length offset to be never negative in fixed-width digits, a
// blank, and the interval's text. Month counts take 13 digits, nanoseconds 25.
constexpr char kMonthsKey = 'M', kNanosKey = 'N';
// The first digit is taken by the offset that interval_order_key adds, so the order holds for
// magnitudes below 10^12 months and 10^24 nanoseconds. Nine digits of days stay under 8.64 * 10^22
// nanoseconds.
constexpr size_t kMonthsDigits = 13, kNanosDigits = 25;

std::string key_digits(IntervalNanos offset, size_t width)
{
    // Filled from the right over zeros, so that text order is number order: 5 in width 3 is "005".
    // The offset must not be negative and must fit the width.
    std::string digits(width, '0');
    for (size_t i = width; i-- > 0 && offset > 0; offset /= 10)
        digits[i] = static_cast<char>('0' + static_cast<int>(offset % 10));
    return digits;
}

IntervalNanos power_of_ten(size_t n)
{
    IntervalNanos p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

std::string interval_order_key(std::string_view stored)
{
    // 14 months give 10^12 + 14 and the key "M1000000000014 +01-02"; -14 months give 10^12 - 14,
    // digits "0999999999986", which sort before it.
    IntervalValue v;
    if (!read_interval(stored, v))
        return std::string(stored);
    // Half the width's range below zero, half above.
    const std::string digits =
        v.year_to_month ? key_digits(power_of_ten(kMonthsDigits - 1) + v.months, kMonthsDigits)
                        : key_digits(power_of_ten(kNanosDigits - 1) + v.nanos, kNanosDigits);
    // 'M' sorts before 'N', which puts the two kinds in the same order as compare_stored_intervals
    // does.
    return (v.year_to_month ? kMonthsKey : kNanosKey) + digits + " " + std::string(stored);
}

std::string_view interval_of_key(std::string_view key)
{
    const size_t width = key.empty()               ? 0
                         : key.front() == kMonthsKey ? kMonthsDigits
                         : key.front() == kNanosKey  ? kNanosDigits
                                                     : 0;
    // The letter, the digits and the blank take width + 2 characters, so a month key's text starts
    // at offset 15. Text too short or without the blank in its place is no key and comes back
    // whole. The result is a view into key.
    if (width == 0 || key.size() <= width + 2 || key[width + 1] != ' ')
        return key;
    return key.substr(width + 2);
}

} // namespace ocilite
