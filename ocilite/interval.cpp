// Reading and writing the stored INTERVAL forms.
#include "interval.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ocilite {
namespace {

// The ranks run from coarse to fine: 0 and 1 count months, 2 to 5 count seconds. The match is
// case-sensitive, and any other word gives -1.
int unit_rank(const std::string& unit)
{
    static const char* kUnits[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
    for (int i = 0; i < 6; ++i)
        if (unit == kUnits[i])
            return i;
    return -1;
}

// The numbers of text split at the separators Oracle uses between fields.
bool fields(std::string_view text, std::vector<double>& out, bool& negative)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    std::string cur;
    // The loop takes one step past the end, where '\0' stands for a last separator, so the final
    // number is stored by the same code. "3-6" gives 3 and 6; a doubled or trailing separator
    // meets an empty number and fails.
    for (; i <= text.size(); ++i) {
        char ch = i < text.size() ? text[i] : '\0';
        if ((ch >= '0' && ch <= '9') || (ch == '.' && !cur.empty())) {
            cur += ch;
            continue;
        }
        if (cur.empty())
            return false;
        out.push_back(std::atof(cur.c_str()));
        cur.clear();
        if (ch == '\0')
            break;
        if (ch != ' ' && ch != ':' && ch != '-')
            return false;
    }
    return !out.empty();
}

std::string year_month(long months)
{
    char buf[48];
    long m = std::labs(months);
    std::snprintf(buf, sizeof buf, "%c%02ld-%02ld", months < 0 ? '-' : '+', m / 12, m % 12);
    return buf;
}

std::string day_second(double seconds)
{
    double s = std::fabs(seconds);
    // Whole seconds and the fraction apart: the microseconds of nine digits of days pass 2^63.
    long long whole = std::llround(std::floor(s));
    long long micros = std::llround((s - std::floor(s)) * 1e6);
    // Rounding can fill a whole second: 59.9999999 gives 59 and 1000000 micros, which the carry
    // turns into 00:01:00.000000 instead of a seven-digit fraction.
    if (micros == 1000000) {
        ++whole;
        micros = 0;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%c%02lld %02lld:%02lld:%02lld.%06lld", seconds < 0 ? '-' : '+',
                  whole / 86400, whole / 3600 % 24, whole / 60 % 60, whole % 60, micros);
    return buf;
}

} // namespace

bool read_interval(std::string_view text, long& months, double& seconds)
{
    months = 0;
    seconds = 0;
    if (text.size() < 4 || (text[0] != '+' && text[0] != '-'))
        return false;
    bool negative = text[0] == '-';
    int sign = negative ? -1 : 1;
    // The search for the dash starts at 1 to pass over the sign. Without a space the text can only
    // be YEAR TO MONTH: "+01-06" gives 1 * 12 + 6 = 18 months.
    size_t dash = text.find('-', 1), space = text.find(' ');
    if (space == std::string_view::npos && dash != std::string_view::npos) {
        std::vector<double> f;
        bool neg = false;
        if (!fields(text.substr(1), f, neg) || f.size() != 2)
            return false;
        months = sign * static_cast<long>(f[0] * 12 + f[1]);
        return true;
    }
    std::vector<double> f;
    bool neg = false;
    if (space == std::string_view::npos || !fields(text.substr(1), f, neg) || f.size() != 4)
        return false;
    // "-01 02:00:00.5" gives -(86400 + 7200 + 0.5) = -93600.5; the sign covers all four fields.
    seconds = sign * (f[0] * 86400 + f[1] * 3600 + f[2] * 60 + f[3]);
    return true;
}

std::string stored_interval(bool year_to_month, long months, double seconds)
{
    return year_to_month ? year_month(months) : day_second(seconds);
}

bool interval_literal(const std::string& text, const std::string& from, const std::string& to,
                      std::string& out)
{
    int first = unit_rank(from), last = unit_rank(to);
    // A range may not run backwards or cross from MONTH to DAY, since a month has no fixed number
    // of seconds.
    if (first < 0 || last < first || (first <= 1 && last > 1))
        return false;
    std::vector<double> f;
    bool negative = false;
    // The text must hold one number for each unit of the range: DAY TO HOUR needs 3 - 2 + 1 = 2.
    if (!fields(text, f, negative) || f.size() != static_cast<size_t>(last - first + 1))
        return false;
    int sign = negative ? -1 : 1;
    if (first <= 1) {
        long months = 0;
        for (int u = first, i = 0; u <= last; ++u, ++i)
            months += static_cast<long>(f[static_cast<size_t>(i)]) * (u == 0 ? 12 : 1);
        out = year_month(sign * months);
        return true;
    }
    // Indexed by unit rank. '1 12' DAY TO HOUR sums 86400 + 43200 = 129600 and is stored as "+01
    // 12:00:00.000000".
    static const double kSeconds[] = {0, 0, 86400, 3600, 60, 1};
    double seconds = 0;
    for (int u = first, i = 0; u <= last; ++u, ++i)
        seconds += f[static_cast<size_t>(i)] * kSeconds[u];
    out = day_second(sign * seconds);
    return true;
}

} // namespace ocilite
