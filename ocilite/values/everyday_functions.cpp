// SQL functions of everyday reports that SQLite lacks: BITAND, REMAINDER, WIDTH_BUCKET, LNNVL,
// NEXT_DAY, NUMTODSINTERVAL, NUMTOYMINTERVAL and TRIM ... FROM, with Oracle's NULLs and errors.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ascii.h"
#include "case_mapping.h"
#include "datetime.h"
#include "exact_numbers.h"
#include "interval.h"
#include "number_math.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

Decimal toward_zero(const Decimal& d)
{
    return d.negative() ? d.ceil() : d.floor();
}

void fn_bitand(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    auto a = decimal_of(v[0]), b = decimal_of(v[1]);
    if (!a || !b)
        return result_ora(ctx, ora_error(1722));
    auto x = toward_zero(*a).as_int64(), y = toward_zero(*b).as_int64();
    if (!x || !y)
        return result_ora(ctx, ora_error(1426));
    sqlite3_result_int64(ctx, *x & *y);
}

bool odd_whole(const Decimal& whole)
{
    std::string t = whole.text();
    size_t point = t.find('.');
    if (point != std::string::npos)
        t.resize(point);
    // A whole number written with an exponent ends in zeros: even.
    if (t.find('E') != std::string::npos)
        return false;
    return !t.empty() && ((t.back() - '0') & 1);
}

// n2 - n1 * N with N the whole number nearest n2 / n1, the even one on a tie.
void fn_remainder(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    auto n2 = decimal_of(v[0]), n1 = decimal_of(v[1]);
    if (!n2 || !n1)
        return result_ora(ctx, ora_error(1722));
    if (n1->is_zero())
        return result_ora(ctx, ora_error(1476));
    Decimal divisor = n1->negative() ? -*n1 : *n1;
    Decimal m = number_remainder(*n2, *n1); // the sign of n2, smaller than the divisor
    Decimal twice = m.negative() ? -(m + m) : m + m;
    int c = twice.compare(divisor);
    bool away = c > 0;
    if (c == 0) {
        auto quotient = Decimal::divide(*n2 - m, *n1);
        away = quotient && odd_whole(*quotient);
    }
    if (!away)
        return result_decimal(ctx, m);
    result_decimal(ctx, m.negative() ? m + divisor : m - divisor);
}

void fn_width_bucket(sqlite3_context* ctx, int, sqlite3_value** v)
{
    auto buckets = decimal_of(v[3]);
    auto count = buckets ? buckets->as_int64() : std::nullopt;
    if (!count || *count <= 0)
        return result_ora(ctx, ora_error(30494, "4"));
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    auto x = decimal_of(v[0]), low = decimal_of(v[1]), high = decimal_of(v[2]);
    if (!low)
        return result_ora(ctx, ora_error(30494, "2"));
    if (!high || high->compare(*low) == 0)
        return result_ora(ctx, ora_error(30494, "3"));
    if (!x)
        return result_ora(ctx, ora_error(1722));
    bool rising = low->compare(*high) < 0;
    // A descending range counts buckets down from its first bound.
    Decimal from = rising ? *x - *low : *low - *x, span = rising ? *high - *low : *low - *high;
    if (from.negative())
        return sqlite3_result_int64(ctx, 0);
    if (from.compare(span) >= 0)
        return sqlite3_result_int64(ctx, *count + 1);
    auto share = Decimal::divide(from * Decimal::from_int(*count), span);
    auto bucket = share ? share->floor().as_int64() : std::nullopt;
    if (!bucket)
        return result_ora(ctx, ora_error(1426));
    sqlite3_result_int64(ctx, std::min(*bucket, *count - 1) + 1);
}

// LNNVL(condition): true when the condition is false or unknown.
void fn_lnnvl(sqlite3_context* ctx, int, sqlite3_value** v)
{
    bool holds = sqlite3_value_type(v[0]) != SQLITE_NULL && sqlite3_value_int64(v[0]) != 0;
    sqlite3_result_int(ctx, holds ? 0 : 1);
}

// The weekday a name means (0 = Sunday) in the session's date language; -1 for none.
int weekday_named(const std::string& name, const DateLanguage& language)
{
    std::string upper = utf8_upper(name);
    while (!upper.empty() && upper.back() == ' ')
        upper.pop_back();
    for (int d = 0; d < 7; ++d) {
        std::string_view full = language.days[d], abbreviation = language.day_abbreviations[d];
        // Oracle takes the abbreviation and the full name, and any start of the name past it.
        if (upper == abbreviation)
            return d;
        std::string_view shortest = abbreviation.substr(0, abbreviation.find('.'));
        if (upper.size() >= shortest.size() && full.compare(0, upper.size(), upper) == 0)
            return d;
    }
    return -1;
}

void fn_next_day(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    DateTime dt;
    if (!date_argument(ctx, v[0], dt))
        return;
    int wanted = weekday_named(text_of(v[1]), *conn_of(ctx).date_language);
    if (wanted < 0)
        return result_ora(ctx, ora_error(1846));
    long day = day_number(dt);
    int today = static_cast<int>((day + 1) % 7); // 0001-01-01 was a Monday
    int ahead = (wanted - today + 7) % 7;
    DateTime next = from_day_number(day + (ahead == 0 ? 7 : ahead));
    if (!year_in_range(next.year))
        return result_ora(ctx, ora_error(1841));
    next.hour = dt.hour;
    next.minute = dt.minute;
    next.second = dt.second;
    result_text(ctx, to_iso(next, false));
}

std::string unit_of(sqlite3_value* v)
{
    std::string unit = ascii_upper(text_of(v));
    unit.erase(std::remove(unit.begin(), unit.end(), ' '), unit.end());
    return unit;
}

// Their results have nine digits of days or years at most.
constexpr double kIntervalLeadLimit = 1e9;

// The amount and the unit of NUMTODSINTERVAL and NUMTOYMINTERVAL; nullopt when the result is
// already set: NULL for a NULL argument, ORA-01722 for an amount that is no number.
std::optional<std::pair<Decimal, std::string>> amount_and_unit(sqlite3_context* ctx, int argc,
                                                               sqlite3_value** v)
{
    if (any_null(argc, v)) {
        sqlite3_result_null(ctx);
        return std::nullopt;
    }
    auto n = decimal_of(v[0]);
    if (!n) {
        result_ora(ctx, ora_error(1722));
        return std::nullopt;
    }
    return std::pair{*n, unit_of(v[1])};
}

void fn_numtodsinterval(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    auto args = amount_and_unit(ctx, argc, v);
    if (!args)
        return;
    const auto& [n, unit] = *args;
    std::string out;
    if (unit != "DAY" && unit != "HOUR" && unit != "MINUTE" && unit != "SECOND")
        return result_ora(ctx, ora_error(1760));
    const double per_day = unit == "DAY"      ? 1
                           : unit == "HOUR"   ? 24
                           : unit == "MINUTE" ? 1440
                                              : 86400;
    if (std::fabs(n.as_double()) / per_day >= kIntervalLeadLimit)
        return result_ora(ctx, ora_error(1873));
    if (!interval_literal(n.text(), unit, unit, out))
        return result_ora(ctx, ora_error(1760));
    result_text(ctx, out);
}

void fn_numtoyminterval(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    auto args = amount_and_unit(ctx, argc, v);
    if (!args)
        return;
    const auto& [n, unit] = *args;
    std::string out;
    if (unit != "YEAR" && unit != "MONTH")
        return result_ora(ctx, ora_error(1760));
    Decimal months = unit == "YEAR" ? n * Decimal::from_int(12) : n;
    if (std::fabs(months.as_double()) / 12 >= kIntervalLeadLimit)
        return result_ora(ctx, ora_error(1873));
    auto whole = months.as_int64();
    // The stored form keeps whole months; a fraction of one is refused rather than dropped.
    if (!whole)
        return result_ora(ctx, ora_error(3001, "NUMTOYMINTERVAL of a fraction of a month"));
    if (!interval_literal(std::to_string(*whole), "MONTH", "MONTH", out))
        return result_ora(ctx, ora_error(1760));
    result_text(ctx, out);
}

// OCILITE_TRIM(mode, c, s), the translation of TRIM(LEADING | TRAILING | BOTH c FROM s).
void fn_trim_from(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    std::string mode = text_of(v[0]), cut = text_of(v[1]), s = text_of(v[2]);
    if (utf8_characters(cut) != 1)
        return result_ora(ctx, ora_error(30001));
    size_t first = 0, end = s.size();
    if (mode != "T")
        while (s.compare(first, cut.size(), cut) == 0 && first < end)
            first += cut.size();
    if (mode != "L")
        while (end - first >= cut.size() && s.compare(end - cut.size(), cut.size(), cut) == 0)
            end -= cut.size();
    // Oracle's empty text is NULL.
    if (first >= end)
        return sqlite3_result_null(ctx);
    result_text(ctx, s.substr(first, end - first));
}

// LTRIM, RTRIM (text[, set]) and TRIM(text): the characters of the set (a blank when none is
// given) cut from the left, the right or both ends; nothing left is NULL, as Oracle has no
// empty text.
template <char Mode> void fn_trim_set(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    const std::string s = text_of(v[0]), set = argc > 1 ? text_of(v[1]) : " ";
    auto char_end = [](const std::string& t, size_t at) {
        size_t end = at + 1;
        while (end < t.size() && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80)
            ++end;
        return end;
    };
    auto in_set = [&](std::string_view ch) { return set.find(ch) != std::string::npos; };
    size_t first = 0, end = s.size();
    if (Mode != 'T')
        while (first < end && in_set(std::string_view(s).substr(first, char_end(s, first) - first)))
            first = char_end(s, first);
    if (Mode != 'L')
        while (end > first) {
            size_t start = end - 1;
            while (start > first && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
                --start;
            if (!in_set(std::string_view(s).substr(start, end - start)))
                break;
            end = start;
        }
    if (first >= end)
        return sqlite3_result_null(ctx);
    result_text(ctx, s.substr(first, end - first));
}

// OCILITE_CAST_TEXT(v, length, in_chars, fixed), the translation of CAST(v AS VARCHAR2(n)) and
// CAST(v AS CHAR(n)): too long is ORA-25137, CHAR is padded with blanks.
void fn_cast_text(sqlite3_context* ctx, int, sqlite3_value** v)
{
    int type = sqlite3_value_type(v[0]);
    if (type == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string text;
    if (type == SQLITE_BLOB && !is_wide_number(v[0]))
        return sqlite3_result_value(ctx, v[0]);
    if (type == SQLITE_TEXT)
        text = text_of(v[0]);
    else
        text = decimal_of(v[0])->text();
    auto limit = static_cast<size_t>(sqlite3_value_int64(v[1]));
    size_t length = sqlite3_value_int(v[2]) ? utf8_characters(text) : text.size();
    if (length > limit)
        return result_ora(ctx, ora_error(25137));
    if (sqlite3_value_int(v[3]))
        text.append(limit - length, ' ');
    result_text(ctx, text);
}

// OCILITE_BLANK_PADDED(v, width, bytes): a CHAR bind as a blank-padded comparison with a
// CHAR(width) value reads it, padded with blanks to width characters (bytes, when bytes is 1) or
// cut of its trailing blanks past it.
void fn_blank_padded(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) != SQLITE_TEXT)
        return sqlite3_result_value(ctx, v[0]);
    std::string text = text_of(v[0]);
    auto width = static_cast<size_t>(sqlite3_value_int64(v[1]));
    size_t length = sqlite3_value_int(v[2]) ? text.size() : utf8_characters(text);
    if (length < width)
        text.append(width - length, ' ');
    for (; length > width && !text.empty() && text.back() == ' '; --length)
        text.pop_back();
    result_text(ctx, text);
}

} // namespace

void register_everyday_functions(Conn& c)
{
    struct Entry {
        const char* name;
        int argc;
        SqlFunction fn;
    };
    for (const Entry& f :
         {Entry{"BITAND", 2, walled<fn_bitand>}, Entry{"REMAINDER", 2, walled<fn_remainder>},
          Entry{"WIDTH_BUCKET", 4, walled<fn_width_bucket>}, Entry{"LNNVL", 1, walled<fn_lnnvl>},
          Entry{"OCILITE_TRIM", 3, walled<fn_trim_from>},
          Entry{"LTRIM", 1, walled<fn_trim_set<'L'>>}, Entry{"LTRIM", 2, walled<fn_trim_set<'L'>>},
          Entry{"RTRIM", 1, walled<fn_trim_set<'T'>>}, Entry{"RTRIM", 2, walled<fn_trim_set<'T'>>},
          Entry{"TRIM", 1, walled<fn_trim_set<'B'>>},
          Entry{"OCILITE_CAST_TEXT", 4, walled<fn_cast_text>},
          Entry{"OCILITE_BLANK_PADDED", 3, walled<fn_blank_padded>},
          Entry{"NUMTODSINTERVAL", 2, walled<fn_numtodsinterval>},
          Entry{"NUMTOYMINTERVAL", 2, walled<fn_numtoyminterval>}})
        sqlite3_create_function_v2(c.db, f.name, f.argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &c,
                                   f.fn, nullptr, nullptr, nullptr);
    // The day names follow the session's date language, which can change.
    sqlite3_create_function_v2(c.db, "NEXT_DAY", 2, SQLITE_UTF8, &c, walled<fn_next_day>, nullptr,
                               nullptr, nullptr);
}

} // namespace ocilite
