// Cases checked against a model of Oracle's own rules rather than against another query: the
// text Oracle writes for a number (no leading zero, "-.5", scientific past its digits), a binary
// number ("5.0E-001", "Inf"), a date and an interval, put through the character functions; and
// text put through arithmetic, the numeric functions, TO_NUMBER and comparisons with numbers,
// with ORA-01722 where the text is no number. Each case is one query of literals against the
// same query of the answers the model gives.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "query_generator/grammar.h"

namespace querygen {

namespace {

// An exact decimal m / 10^scale, small enough that sums and products stay exact.
struct Dec {
    __int128 m = 0;
    int scale = 0;
};

__int128 ten_to(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

Dec normal(Dec d)
{
    while (d.scale > 0 && d.m % 10 == 0) {
        d.m /= 10;
        --d.scale;
    }
    if (d.m == 0)
        d.scale = 0;
    return d;
}

Dec at_scale(Dec d, int scale)
{
    d.m *= ten_to(scale - d.scale);
    d.scale = scale;
    return d;
}

Dec add(Dec a, Dec b)
{
    const int s = std::max(a.scale, b.scale);
    a = at_scale(a, s);
    b = at_scale(b, s);
    return normal({a.m + b.m, s});
}

Dec negate(Dec a)
{
    a.m = -a.m;
    return a;
}

Dec multiply(Dec a, Dec b)
{
    return normal({a.m * b.m, a.scale + b.scale});
}

// ROUND (half away from zero) or TRUNC to `places` after the point, which may be negative.
Dec cut(Dec a, int places, bool round)
{
    if (a.scale <= places)
        return a;
    const __int128 unit = ten_to(a.scale - places);
    __int128 kept = a.m / unit, rest = a.m % unit;
    if (round && (rest < 0 ? -rest : rest) * 2 >= unit)
        kept += a.m < 0 ? -1 : 1;
    if (places >= 0)
        return normal({kept, places});
    return normal({kept * ten_to(-places), 0});
}

// CEIL or FLOOR.
Dec floor_of(Dec a, bool ceiling)
{
    a = normal(a);
    const Dec whole = cut(a, 0, false);
    if (a.scale == 0)
        return whole;
    if (ceiling && a.m > 0)
        return add(whole, {1, 0});
    if (!ceiling && a.m < 0)
        return add(whole, {-1, 0});
    return whole;
}

int compare(Dec a, Dec b)
{
    const int s = std::max(a.scale, b.scale);
    a = at_scale(a, s);
    b = at_scale(b, s);
    return a.m < b.m ? -1 : a.m > b.m ? 1 : 0;
}

std::string digits_of(__int128 m)
{
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m);
    return s;
}

// Oracle's text of a NUMBER of up to 38 digits: no leading zero before the point, no
// trailing zeros after it.
std::string tm(Dec d)
{
    d = normal(d);
    if (d.m == 0)
        return "0";
    const bool negative = d.m < 0;
    std::string digits = digits_of(negative ? -d.m : d.m);
    if (d.scale > 0) {
        if (static_cast<int>(digits.size()) <= d.scale)
            digits = "." + std::string(static_cast<size_t>(d.scale) - digits.size(), '0') + digits;
        else
            digits.insert(digits.size() - static_cast<size_t>(d.scale), ".");
    }
    return (negative ? "-" : "") + digits;
}

// A SQL literal of the decimal, as a person writes it.
std::string literal_of(Dec d)
{
    const std::string t = tm(d);
    return t[0] == '-' ? "(" + t + ")" : t;
}

// Oracle's text of a BINARY_DOUBLE or BINARY_FLOAT without a model: the fewest digits that read
// back as the value, one at least after the point, and a signed exponent of three digits.
std::string binary_text(double v, bool single)
{
    if (std::isinf(v))
        return v < 0 ? "-Inf" : "Inf";
    if (v == 0)
        return "0";
    char buf[64];
    for (int digits = 1; digits <= 17; ++digits) {
        snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
        if (single ? std::strtof(buf, nullptr) == static_cast<float>(v)
                   : std::strtod(buf, nullptr) == v)
            break;
    }
    std::string s = buf;
    const size_t e = s.find('e');
    std::string mantissa = s.substr(0, e);
    if (mantissa.find('.') == std::string::npos)
        mantissa += ".0";
    const int exponent = std::atoi(s.c_str() + e + 1);
    snprintf(buf, sizeof buf, "E%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return mantissa + buf;
}

// Two text literals compare as CHAR values: the shorter padded with blanks.
int padded_compare(std::string a, std::string b)
{
    const size_t n = std::max(a.size(), b.size());
    a.resize(n, ' ');
    b.resize(n, ' ');
    return a < b ? -1 : a > b ? 1 : 0;
}

std::string quoted(const std::string& text)
{
    std::string q = "'";
    for (char ch : text)
        q += ch == '\'' ? std::string("''") : std::string(1, ch);
    return q + "'";
}

// The answer of one item: text, a number or NULL (Oracle's empty text).
std::string answer_text(const std::string& text)
{
    return text.empty() ? "NULL" : quoted(text);
}

// A value written in SQL and the text Oracle writes for it.
struct Shown {
    std::string sql, text;
};

class TextModel {
public:
    explicit TextModel(std::mt19937_64& rng) : rng_(rng) {}

    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    template <class T> const T& one_of(const std::vector<T>& v)
    {
        return v[static_cast<size_t>(pick(static_cast<int>(v.size())))];
    }

    // A decimal of a few digits, whole or with up to six places, of either sign.
    Dec small()
    {
        static const long long kMantissas[] = {0,  1,   5,   7,    10,   12,    25,
                                               99, 100, 123, 1001, 4567, 99999, 123456789};
        Dec d{kMantissas[pick(14)] + (chance(30) ? pick(1000) : 0), pick(7)};
        if (chance(35))
            d.m = -d.m;
        return normal(d);
    }

    // A number of any shape the model knows the text of: plain decimals, long whole numbers,
    // sums, ROUND and TRUNC results, NUMBER(p, s) values, quotients that fill the digits and the
    // ends of the range.
    Shown number()
    {
        switch (pick(9)) {
        case 0: {
            Dec a = small(), b = small();
            return {"(" + literal_of(a) + " + " + literal_of(b) + ")", tm(add(a, b))};
        }
        case 1: {
            Dec a = small();
            const int places = pick(6) - 2;
            const bool round = chance(50);
            return {std::string(round ? "ROUND(" : "TRUNC(") + literal_of(a) + ", " +
                        std::to_string(places) + ")",
                    tm(cut(a, places, round))};
        }
        case 2: {
            Dec a = small();
            const int s = pick(4);
            const std::string whole = tm(cut(a, 0, false));
            const int p = static_cast<int>(whole.size()) + s + 1;
            return {"CAST(" + literal_of(a) + " AS NUMBER(" + std::to_string(p) + ", " +
                        std::to_string(s) + "))",
                    tm(cut(a, s, true))};
        }
        case 3: {
            // Whole numbers past what a double holds exactly.
            std::string digits = std::to_string(1 + pick(9));
            for (int i = 0, n = 15 + pick(23); i < n; ++i)
                digits += static_cast<char>('0' + pick(10));
            const bool negative = chance(30);
            return {negative ? "(-" + digits + ")" : digits, (negative ? "-" : "") + digits};
        }
        case 4: {
            static const std::vector<Shown> kEnds = {
                {"(1/3)", ".3333333333333333333333333333333333333333"},
                {"(-1/3)", "-.3333333333333333333333333333333333333333"},
                {"(2/3)", ".6666666666666666666666666666666666666667"},
                {"1e125", "1E+125"},
                {"(-1e125)", "-1E+125"},
                {"9.99e125", "9.99E+125"},
                {"1e-130", "1E-130"},
                {"(-1e-130)", "-1E-130"},
                {".5", ".5"},
                {"(-.5)", "-.5"},
                {"(0 * -1)", "0"},
                {"(-.5 + .5)", "0"},
            };
            return one_of(kEnds);
        }
        case 5:
            return binary();
        default: {
            Dec a = small();
            return {literal_of(a), tm(a)};
        }
        }
    }

    Shown binary()
    {
        if (chance(10))
            return chance(50) ? Shown{"BINARY_DOUBLE_INFINITY", "Inf"}
                              : Shown{"(-BINARY_DOUBLE_INFINITY)", "-Inf"};
        Dec a = small();
        const bool single = chance(35);
        const std::string t = tm(a);
        const double v = single ? static_cast<double>(std::strtof(t.c_str(), nullptr))
                                : std::strtod(t.c_str(), nullptr);
        const std::string sql =
            chance(50) ? std::string(single ? "TO_BINARY_FLOAT(" : "TO_BINARY_DOUBLE(") +
                             literal_of(a) + ")"
                       : "(" + t + (single ? "f" : "d") + ")";
        return {sql, binary_text(v, single)};
    }

    Shown date()
    {
        char sql[128], text[96];
        const int year = 1950 + pick(100), month = 1 + pick(12), day = 1 + pick(28);
        if (chance(50)) {
            snprintf(sql, sizeof sql, "DATE '%04d-%02d-%02d'", year, month, day);
            snprintf(text, sizeof text, "%04d-%02d-%02d 00:00:00", year, month, day);
            return {sql, text};
        }
        const int h = pick(24), mi = pick(60), se = pick(60);
        const bool stamp = chance(40);
        snprintf(sql, sizeof sql,
                 "%sTO_DATE('%04d-%02d-%02d %02d:%02d:%02d', 'YYYY-MM-DD HH24:MI:SS')%s",
                 stamp ? "CAST(" : "", year, month, day, h, mi, se, stamp ? " AS TIMESTAMP)" : "");
        snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d%s", year, month, day, h, mi, se,
                 stamp ? ".000000" : "");
        return {sql, text};
    }

    Shown interval()
    {
        char sql[128], text[96];
        bool negative = chance(30);
        if (chance(40)) {
            const int y = pick(100), m = pick(12);
            negative = negative && (y || m);
            snprintf(sql, sizeof sql, "INTERVAL '%s%d-%d' YEAR TO MONTH", negative ? "-" : "", y,
                     m);
            snprintf(text, sizeof text, "%c%02d-%02d", negative ? '-' : '+', y, m);
            return {sql, text};
        }
        const int d = pick(100), h = pick(24), mi = pick(60), s = pick(60);
        negative = negative && (d || h || mi || s);
        snprintf(sql, sizeof sql, "INTERVAL '%s%d %d:%d:%d' DAY TO SECOND", negative ? "-" : "", d,
                 h, mi, s);
        snprintf(text, sizeof text, "%c%02d %02d:%02d:%02d.000000", negative ? '-' : '+', d, h, mi,
                 s);
        return {sql, text};
    }

    Shown any_value()
    {
        const int k = pick(10);
        return k < 6 ? number() : k < 8 ? date() : interval();
    }

    // A character from the text, or one it lacks.
    std::string some_char(const std::string& t)
    {
        if (t.empty() || chance(20))
            return one_of(std::vector<std::string>{"9", "-", ".", "E", "x", "0", ":"});
        return std::string(1, t[static_cast<size_t>(pick(static_cast<int>(t.size())))]);
    }

    // A whole number argument written as a person may: a decimal that is cut, or text.
    std::string whole_argument(long long n)
    {
        const int how = pick(10);
        if (how == 0)
            return "'" + std::to_string(n) + "'";
        if (how == 1)
            return std::to_string(n) + (n < 0 ? ".4" : ".9");
        return n < 0 ? "(" + std::to_string(n) + ")" : std::to_string(n);
    }

    // One character function over the value's text: the call, and the answer as SQL.
    std::pair<std::string, std::string> character_function(const Shown& v)
    {
        const std::string& t = v.text;
        const long long n = static_cast<long long>(t.size());
        switch (pick(18)) {
        case 0: {
            // SUBSTR / SUBSTRB: 0 reads as 1, a negative position counts from the end.
            const long long pos = pick(static_cast<int>(n) + 6) - (static_cast<int>(n) + 6) / 2;
            const bool with_length = chance(70);
            const long long len = pick(12) - 2;
            long long from = pos == 0 ? 1 : pos < 0 ? n + pos + 1 : pos;
            std::string out;
            if (from >= 1 && from <= n && (!with_length || len >= 1))
                out = t.substr(static_cast<size_t>(from - 1),
                               with_length ? static_cast<size_t>(len) : std::string::npos);
            return {std::string(chance(50) ? "SUBSTR(" : "SUBSTRB(") + v.sql + ", " +
                        whole_argument(pos) + (with_length ? ", " + whole_argument(len) : "") + ")",
                    answer_text(out)};
        }
        case 1: {
            const std::string find =
                chance(70)
                    ? some_char(t)
                    : (n >= 2 ? t.substr(static_cast<size_t>(pick(static_cast<int>(n) - 1)), 2)
                              : "12");
            const long long start =
                chance(40) ? 1 : pick(static_cast<int>(n) * 2 + 3) - static_cast<int>(n) - 1;
            const long long nth = 1 + pick(3);
            long long found = 0, at = 0;
            if (start > 0) {
                for (long long i = start - 1; i < n && !at; ++i)
                    if (t.compare(static_cast<size_t>(i), find.size(), find) == 0 && ++found == nth)
                        at = i + 1;
            } else if (start < 0) {
                for (long long i = n + start; i >= 0 && !at; --i)
                    if (t.compare(static_cast<size_t>(i), find.size(), find) == 0 && ++found == nth)
                        at = i + 1;
            }
            return {std::string(chance(50) ? "INSTR(" : "INSTRB(") + v.sql + ", " + quoted(find) +
                        ", " + whole_argument(start) + ", " + std::to_string(nth) + ")",
                    std::to_string(at)};
        }
        case 2:
            return {std::string(chance(50) ? "LENGTH(" : "LENGTHB(") + v.sql + ")",
                    std::to_string(n)};
        case 3: {
            // LPAD and RPAD to a length shorter or longer than the text, with pads of one to
            // three characters; a length below 1 gives NULL.
            const long long len =
                one_of(std::vector<long long>{0, -1, 1, 3, n - 1, n, n + 1, n + 4, 45});
            const std::string pad = one_of(std::vector<std::string>{"", "*", "ab", "xyz"});
            const bool left = chance(50);
            std::string out;
            if (len >= 1) {
                if (len <= n) {
                    out = t.substr(0, static_cast<size_t>(len));
                } else {
                    const std::string p = pad.empty() ? " " : pad;
                    std::string fill;
                    while (static_cast<long long>(fill.size()) < len - n)
                        fill += p;
                    fill.resize(static_cast<size_t>(len - n));
                    out = left ? fill + t : t + fill;
                }
            }
            return {std::string(left ? "LPAD(" : "RPAD(") + v.sql + ", " + whole_argument(len) +
                        (pad.empty() ? "" : ", " + quoted(pad)) + ")",
                    answer_text(out)};
        }
        case 4: {
            const std::string c = some_char(t);
            const int mode = pick(4);
            size_t first = 0, last = t.size();
            if (mode != 2)
                while (first < last && t[first] == c[0])
                    ++first;
            if (mode != 1)
                while (last > first && t[last - 1] == c[0])
                    --last;
            static const char* kModes[] = {"BOTH ", "LEADING ", "TRAILING ", ""};
            return {"TRIM(" + std::string(kModes[mode]) + quoted(c) + " FROM " + v.sql + ")",
                    answer_text(t.substr(first, last - first))};
        }
        case 5: {
            const std::string set = some_char(t) + some_char(t);
            const bool left = chance(50);
            size_t first = 0, last = t.size();
            if (left)
                while (first < last && set.find(t[first]) != std::string::npos)
                    ++first;
            else
                while (last > first && set.find(t[last - 1]) != std::string::npos)
                    --last;
            return {std::string(left ? "LTRIM(" : "RTRIM(") + v.sql + ", " + quoted(set) + ")",
                    answer_text(t.substr(first, last - first))};
        }
        case 6: {
            const std::string from = some_char(t);
            const int how = pick(3); // no replacement, NULL, text
            const std::string to = how == 2 ? one_of(std::vector<std::string>{",", "<>", "~"}) : "";
            std::string out;
            for (size_t i = 0; i < t.size();)
                if (t.compare(i, from.size(), from) == 0) {
                    out += to;
                    i += from.size();
                } else {
                    out += t[i++];
                }
            return {"REPLACE(" + v.sql + ", " + quoted(from) +
                        (how == 0   ? ""
                         : how == 1 ? ", NULL"
                                    : ", " + quoted(to)) +
                        ")",
                    answer_text(out)};
        }
        case 7: {
            const std::string from = some_char(t) + some_char(t) + some_char(t),
                              to = one_of(std::vector<std::string>{"a", "ab", "abc"});
            std::string out;
            for (char ch : t) {
                const size_t at = from.find(ch);
                if (at == std::string::npos)
                    out += ch;
                else if (at < to.size())
                    out += to[at];
            }
            return {"TRANSLATE(" + v.sql + ", " + quoted(from) + ", " + quoted(to) + ")",
                    answer_text(out)};
        }
        case 8: {
            const int how = pick(3);
            std::string out = t;
            bool word_start = true;
            for (char& ch : out) {
                const bool alnum = std::isalnum(static_cast<unsigned char>(ch)) != 0;
                if (how == 0)
                    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                else if (how == 1 || !word_start)
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                else
                    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                word_start = !alnum;
            }
            static const char* kNames[] = {"UPPER(", "LOWER(", "INITCAP("};
            return {kNames[how] + v.sql + ")", answer_text(out)};
        }
        case 9:
            return chance(50) ? std::make_pair("CONCAT(" + v.sql + ", 'x')", answer_text(t + "x"))
                              : std::make_pair("CONCAT('x', " + v.sql + ")", answer_text("x" + t));
        case 10: {
            const Shown w = any_value();
            return {"(" + v.sql + " || " + w.sql + ")", answer_text(t + w.text)};
        }
        case 11:
            return {"ASCII(" + v.sql + ")", std::to_string(static_cast<unsigned char>(t[0]))};
        case 12: {
            int count = 0;
            for (char ch : t)
                count += ch >= '0' && ch <= '9';
            return {"REGEXP_COUNT(" + v.sql + ", '[0-9]')", std::to_string(count)};
        }
        case 13: {
            std::string out = t;
            for (char& ch : out)
                if (ch >= '0' && ch <= '9')
                    ch = '#';
            return {"REGEXP_REPLACE(" + v.sql + ", '[0-9]', '#')", answer_text(out)};
        }
        case 14: {
            const size_t first = t.find_first_of("0123456789");
            std::string out;
            if (first != std::string::npos) {
                const size_t end = t.find_first_not_of("0123456789", first);
                out = t.substr(first, end == std::string::npos ? std::string::npos : end - first);
            }
            return {"REGEXP_SUBSTR(" + v.sql + ", '[0-9]+')", answer_text(out)};
        }
        case 15: {
            const size_t first = t.find_first_of("123456789");
            return {"REGEXP_INSTR(" + v.sql + ", '[1-9]')",
                    std::to_string(first == std::string::npos ? 0 : first + 1)};
        }
        case 16: {
            // The text of the value leads NVL and DECODE, which give text.
            const std::string other = number().sql;
            return chance(50)
                       ? std::make_pair("NVL(TO_CHAR(" + v.sql + "), " + other + ")",
                                        answer_text(t))
                       : std::make_pair("DECODE(1, 1, TO_CHAR(" + v.sql + "), " + other + ")",
                                        answer_text(t));
        }
        default: {
            const bool like = chance(50);
            const std::string c = some_char(t);
            const bool holds = t.find(c) != std::string::npos;
            return {std::string("CASE WHEN ") +
                        (like ? v.sql + " LIKE '%" + c + "%'"
                              : "REGEXP_LIKE(" + v.sql + ", '[" + c + "]')") +
                        " THEN 1 ELSE 0 END",
                    holds ? "1" : "0"};
        }
        }
    }

    // Text of a number as a person may type it: with blanks, a plus, an exponent, no digit
    // before the point or a point with none after it.
    std::string typed(Dec d)
    {
        std::string t = tm(d);
        switch (pick(7)) {
        case 0:
            return " " + t + "  ";
        case 1:
            return d.m > 0 ? "+" + t : t;
        case 2: {
            d = normal(d);
            return digits_of(d.m < 0 ? -d.m : d.m).insert(0, d.m < 0 ? "-" : "") + "E-" +
                   std::to_string(d.scale);
        }
        case 3: {
            if (t.find('.') == std::string::npos)
                return t + ".";
            return t;
        }
        case 4: {
            const size_t point = t.find('.');
            if (point != std::string::npos && (point == 0 || (point == 1 && t[0] == '-')))
                t.insert(point, "0");
            return t;
        }
        default:
            return t;
        }
    }

    // Text where a number is wanted: arithmetic, the numeric functions, TO_NUMBER with and
    // without a model and comparisons; the answer, or refusal 1722 for text that is no number.
    std::pair<std::string, std::string> numeric_use(int& refusal)
    {
        static const std::vector<std::string> kNotNumbers = {"'abc'", "'1,5'",  "'1 2'", "'0x10'",
                                                             "'--1'", "'1..2'", "'12a'", "'a12'",
                                                             "'1e'",  "'.'"};
        const Dec a = small(), b = small();
        const std::string ta = quoted(typed(a));
        switch (pick(8)) {
        case 0: {
            const int how = pick(3);
            const Dec r = how == 0 ? add(a, b) : how == 1 ? add(a, negate(b)) : multiply(a, b);
            const char* o = how == 0 ? " + " : how == 1 ? " - " : " * ";
            return chance(50) ? std::make_pair(ta + o + literal_of(b), tm(r))
                              : std::make_pair(literal_of(a) + o + quoted(typed(b)), tm(r));
        }
        case 1: {
            const int places = pick(5) - 1;
            const bool round = chance(50);
            return {std::string(round ? "ROUND(" : "TRUNC(") + ta + ", '" + std::to_string(places) +
                        "')",
                    tm(cut(a, places, round))};
        }
        case 2: {
            switch (pick(4)) {
            case 0:
                return {"ABS(" + ta + ")", tm(a.m < 0 ? negate(a) : a)};
            case 1:
                return {"SIGN(" + ta + ")", a.m < 0 ? "-1" : a.m > 0 ? "1" : "0"};
            case 2:
                return {"CEIL(" + ta + ")", tm(floor_of(a, true))};
            default:
                return {"FLOOR(" + ta + ")", tm(floor_of(a, false))};
            }
        }
        case 3: {
            // MOD takes the dividend's sign; MOD(m, 0) is m.
            const long long k = pick(6);
            Dec r = a;
            if (k != 0) {
                Dec div = at_scale({k, 0}, a.scale);
                r = normal({a.m % div.m, a.scale});
            }
            return {"MOD(" + ta + ", '" + std::to_string(k) + "')", tm(r)};
        }
        case 4: {
            if (chance(50))
                return {"TO_NUMBER(" + ta + ")", tm(a)};
            // A model with room for the digits on each side of the point.
            const Dec n = normal(a);
            const std::string t = tm(n);
            const size_t point = t.find('.');
            const size_t whole =
                (point == std::string::npos ? t.size() : point) - (n.m < 0 ? 1 : 0);
            const size_t places = point == std::string::npos ? 0 : t.size() - point - 1;
            std::string model = std::string(whole + static_cast<size_t>(pick(3)), '9');
            if (model.empty())
                model = "9";
            if (places)
                model += "." + std::string(places + static_cast<size_t>(pick(2)), '9');
            const bool sign_after = chance(30);
            std::string text = t;
            if (sign_after) {
                model += "MI";
                text = n.m < 0 ? t.substr(1) + "-" : t;
            }
            return {"TO_NUMBER(" + quoted(text) + ", '" + model + "')", tm(n)};
        }
        case 5: {
            // A comparison of text with a number reads the text as a number; of text with text
            // compares the characters.
            static const std::vector<std::string> kOps = {" = ",  " <> ", " < ",
                                                          " <= ", " > ",  " >= "};
            const std::string o = one_of(kOps);
            const bool as_text = chance(30);
            const std::string tb = typed(b), sa = tm(a);
            const int c = as_text ? padded_compare(sa, tb) : compare(a, b);
            const bool holds = o == " = "    ? c == 0
                               : o == " <> " ? c != 0
                               : o == " < "  ? c < 0
                               : o == " <= " ? c <= 0
                               : o == " > "  ? c > 0
                                             : c >= 0;
            const std::string left = as_text ? quoted(sa) : literal_of(a);
            return {"CASE WHEN " + left + o + quoted(tb) + " THEN 1 ELSE 0 END", holds ? "1" : "0"};
        }
        case 6: {
            const Dec c = small();
            const bool in = chance(50);
            if (in) {
                const bool holds = compare(a, b) == 0 || compare(a, c) == 0;
                return {"CASE WHEN " + literal_of(a) + " IN (" + quoted(typed(b)) + ", " +
                            quoted(typed(c)) + ") THEN 1 ELSE 0 END",
                        holds ? "1" : "0"};
            }
            const bool holds = compare(b, a) <= 0 && compare(a, c) <= 0;
            return {"CASE WHEN " + literal_of(a) + " BETWEEN " + quoted(typed(b)) + " AND " +
                        quoted(typed(c)) + " THEN 1 ELSE 0 END",
                    holds ? "1" : "0"};
        }
        default: {
            refusal = 1722;
            const std::string bad = one_of(kNotNumbers);
            // Wherever a number is read: an operator, a numeric function, a conversion, a
            // comparison with a number, a character function's position or length.
            static const std::vector<std::string> kPlaces = {
                "? + 1",
                "ABS(?)",
                "TO_NUMBER(?)",
                "CASE WHEN 1 = ? THEN 1 ELSE 0 END",
                "ROUND(?, 1)",
                "TRUNC(?)",
                "MOD(7, ?)",
                "POWER(?, 2)",
                "CHR(?)",
                "SUBSTR('abc', ?)",
                "LPAD('a', ?)",
                "INSTR('abc', 'b', 1, ?)",
                "TO_CHAR(?, '999')",
                "CASE WHEN 1 IN (2, ?) THEN 1 ELSE 0 END",
                "SIGN(-?)"};
            std::string place = one_of(kPlaces);
            place.replace(place.find('?'), 1, bad);
            return {place, ""};
        }
        }
    }

    // Numbers and text that meet in NVL, NVL2, DECODE, COALESCE, CASE, GREATEST and LEAST: the
    // first argument (the first result) gives the type, and a binary number among numbers
    // gives its own.
    std::pair<std::string, std::string> mixed_use()
    {
        const Dec a = small(), b = small();
        const std::string ta = tm(a), tb = tm(b);
        switch (pick(6)) {
        case 0:
            // The number leads: the text is read as a number, the answer is the number's.
            return chance(50)
                       ? std::make_pair("NVL(" + literal_of(a) + ", " + quoted(typed(b)) + ")", ta)
                       : std::make_pair("NVL2(" + literal_of(a) + ", " + literal_of(b) + ", " +
                                            quoted(typed(a)) + ")",
                                        tb);
        case 1:
            // Text leads: the number is written as text.
            return chance(50) ? std::make_pair("NVL(" + quoted(tb) + ", " + literal_of(a) + ")",
                                               answer_text(tb))
                              : std::make_pair("(NVL(NULL, " + literal_of(a) + ") || '')",
                                               answer_text(ta));
        case 2: {
            const bool match = chance(50), text_first = chance(50);
            const std::string first = text_first ? quoted(tb) : literal_of(b);
            const std::string other = text_first ? literal_of(a) : quoted(typed(a));
            const std::string want =
                match ? (text_first ? answer_text(tb) : tb) : (text_first ? answer_text(ta) : ta);
            return {"DECODE(" + std::string(match ? "1" : "2") + ", 1, " + first + ", " + other +
                        ")",
                    want};
        }
        case 3: {
            // GREATEST and LEAST compare as the first argument's type.
            const bool greatest = chance(50), text_first = chance(50);
            const std::string first = text_first ? quoted(ta) : literal_of(a);
            const std::string second = text_first ? literal_of(b) : quoted(typed(b));
            const int c = text_first ? padded_compare(ta, tb) : compare(a, b);
            const bool first_wins = greatest ? c >= 0 : c <= 0;
            const std::string want =
                text_first ? answer_text(first_wins ? ta : tb) : (first_wins ? ta : tb);
            return {std::string(greatest ? "GREATEST(" : "LEAST(") + first + ", " + second + ")",
                    want};
        }
        case 4: {
            // A binary number among numbers makes all of them binary.
            const bool single = chance(30);
            const std::string bin = std::string(single ? "TO_BINARY_FLOAT(" : "TO_BINARY_DOUBLE(") +
                                    literal_of(b) + ")";
            const double va = std::strtod(ta.c_str(), nullptr);
            const double shown =
                single ? static_cast<double>(std::strtof(ta.c_str(), nullptr)) : va;
            const std::string want = answer_text(binary_text(shown, single));
            if (chance(25))
                return chance(50) ? binary_chain() : binary_arithmetic();
            switch (pick(3)) {
            case 0:
                return {"(NVL(" + literal_of(a) + ", " + bin + ") || '')", want};
            case 1:
                return {"(COALESCE(" + literal_of(a) + ", " + bin + ") || '')", want};
            default:
                return {"(CASE WHEN 1 = 1 THEN " + literal_of(a) + " ELSE " + bin + " END || '')",
                        want};
            }
        }
        default: {
            // CHR of a number written as text or with a fraction, which is cut.
            const int code = 48 + pick(75);
            const std::string arg =
                chance(50) ? "'" + std::to_string(code) + "'" : std::to_string(code) + ".7";
            return {"CHR(" + arg + ")", answer_text(std::string(1, static_cast<char>(code)))};
        }
        }
    }

    // TO_CHAR of a decimal by a model of 9s (a 0 before the point or not) and places, in fill
    // mode or not: the NUMBER rounded half away from zero, never its nearest double; fill mode
    // drops the trailing zeros of the places and every blank.
    std::pair<std::string, std::string> number_model()
    {
        Dec a = small();
        // Often a half that a double holds a little under or over.
        if (chance(50))
            a = normal(add(at_scale(a, a.scale + 1), Dec{a.m < 0 ? -5 : 5, a.scale + 1}));
        const int places = pick(4);
        const Dec r = cut(a, places, true);
        const bool fill = chance(50), zero_lead = chance(50);
        if (r.m == 0 && a.m < 0)
            a = negate(a); // how a negative that rounds to zero is signed is left out
        const std::string whole = digits_of((r.m < 0 ? -r.m : r.m) / ten_to(r.scale));
        const int int_places = std::max<int>(1, static_cast<int>(whole.size())) + pick(3);
        std::string fmt(static_cast<size_t>(int_places), '9');
        if (zero_lead)
            fmt.back() = '0';
        std::string frac =
            r.scale > 0 ? digits_of((r.m < 0 ? -r.m : r.m) % ten_to(r.scale)) : std::string();
        frac = std::string(static_cast<size_t>(r.scale) - frac.size(), '0') + frac;
        frac += std::string(static_cast<size_t>(places - r.scale), '0');
        if (places > 0)
            fmt += "." + std::string(static_cast<size_t>(places), '9');
        if (fill)
            while (!frac.empty() && frac.back() == '0')
                frac.pop_back();
        std::string text = whole == "0" && !zero_lead ? "" : whole;
        if (places == 0 || (fill && frac.empty() && text.empty()))
            text = text.empty() ? "0" : text;
        if (places > 0)
            text += "." + frac;
        text = (r.m < 0 ? "-" : "") + text;
        if (!fill)
            text = std::string(fmt.size() + 1 - text.size(), ' ') + text;
        return {"TO_CHAR(" + literal_of(a) + ", '" + (fill ? "FM" : "") + fmt + "')",
                quoted(text)};
    }

    // + - and || bind alike from the left, so the chain before an || is written whole, a binary
    // one in its own form, whatever signs and products it holds. Quarters keep every answer
    // exact in a double.
    std::pair<std::string, std::string> binary_chain()
    {
        auto quarter = [&] {
            return normal({static_cast<__int128>(pick(400)) * 25 - 5000, 2});
        };
        // No zero to multiply: a negative zero's text is left to another case.
        const Dec a = quarter(), drawn = quarter();
        const Dec b = drawn.m == 0 ? normal({25, 2}) : drawn;
        const double x = std::strtod(tm(a).c_str(), nullptr);
        const double y = std::strtod(tm(b).c_str(), nullptr);
        const std::string bin = "TO_BINARY_DOUBLE(" + literal_of(b) + ")";
        switch (pick(3)) {
        case 0:
            return {"(" + literal_of(a) + " - -" + bin + " || '')",
                    answer_text(binary_text(x + y, false))};
        case 1:
            return {"(" + literal_of(a) + " + -" + bin + " || 'x')",
                    answer_text(binary_text(x - y, false) + "x")};
        default:
            return {"(" + literal_of(a) + " * -" + bin + " || '')",
                    answer_text(binary_text(-(x * y), false))};
        }
    }

    // Arithmetic over binary doubles is binary: its rounding shows in the shortest digits
    // (0.1d + 0.2d), a division by zero and an overflow give infinities, and ROUND takes a
    // half to the even neighbour. A NaN is left out: it is refused by name.
    std::pair<std::string, std::string> binary_arithmetic()
    {
        static const std::vector<std::string> kOperands = {"0.1", "0.2", "0.3",  "1.5", "2.5",
                                                           "-2.5", "7",  "1e308", "0",  "1e-5"};
        const std::string a = one_of(kOperands), b = one_of(kOperands);
        const double x = std::strtod(a.c_str(), nullptr), y = std::strtod(b.c_str(), nullptr);
        const char* const kOps = "+-*/";
        const char op = kOps[pick(4)];
        const double r = op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y;
        if (std::isnan(r))
            return binary_arithmetic();
        const std::string sum = "(" + a + "d " + op + " " + b + "d)";
        if (chance(30) && std::isfinite(r))
            return {"TO_CHAR(ROUND(" + sum + "))", answer_text(binary_text(std::nearbyint(r), false))};
        return {"TO_CHAR" + sum, answer_text(binary_text(r, false))};
    }

    // The rows of a DECODE over LEVEL that mixes numbers and text, in its order: as numbers
    // when the first result is one, else as text.
    Case mixed_order()
    {
        std::vector<Dec> values;
        for (int i = 0, n = 3 + pick(3); i < n; ++i)
            values.push_back(small());
        const bool as_text = chance(50);
        std::string decode = "DECODE(LEVEL";
        for (size_t i = 0; i < values.size(); ++i) {
            const bool text = i == 0 ? as_text : chance(50);
            decode += ", " + std::to_string(i + 1) + ", " +
                      (text ? quoted(tm(values[i])) : literal_of(values[i]));
        }
        decode += ")";
        std::vector<size_t> order(values.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        const bool descending = chance(50);
        auto key_compare = [&](size_t x, size_t y) {
            return as_text ? tm(values[x]).compare(tm(values[y])) : compare(values[x], values[y]);
        };
        std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
            const int c = key_compare(x, y);
            return descending ? c > 0 : c < 0;
        });
        // Equal keys may come in either order: the rows are compared in order only when the keys
        // all differ.
        bool distinct = true;
        for (size_t i = 1; i < order.size(); ++i)
            distinct = distinct && key_compare(order[i], order[i - 1]) != 0;
        Node q(Ty::Clause), answer(Ty::Clause);
        q << "SELECT " << decode
          << " FROM DUAL CONNECT BY LEVEL <= " << std::to_string(values.size()) << " ORDER BY 1"
          << (descending ? " DESC" : "");
        answer << "SELECT * FROM (";
        for (size_t i = 0; i < order.size(); ++i)
            answer << (i ? " UNION ALL " : "") << "SELECT "
                   << (as_text ? quoted(tm(values[order[i]])) : literal_of(values[order[i]]))
                   << " FROM DUAL";
        answer << ")";
        q.frozen = answer.frozen = true;
        Case c;
        c.kind = CheckKind::SameAsRewrite;
        c.ordered = distinct;
        c.parts = {q, answer};
        return c;
    }

private:
    std::mt19937_64& rng_;
};

// The formats the model writes dates and timestamps in.
const std::vector<std::string> kModelFormats = {
    "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'",
    "ALTER SESSION SET NLS_TIMESTAMP_FORMAT = 'YYYY-MM-DD HH24:MI:SSXFF'",
    "ALTER SESSION SET NLS_TIMESTAMP_TZ_FORMAT = 'YYYY-MM-DD HH24:MI:SSXFF TZH:TZM'"};

} // namespace

Case Grammar::modelled_text_case()
{
    TextModel model(rng_);
    if (model.chance(8)) {
        Case ordered = model.mixed_order();
        ordered.session = ordered.restore = kModelFormats;
        return ordered;
    }
    Case c;
    c.session = c.restore = kModelFormats;
    Node q(Ty::Clause), answer(Ty::Clause);
    q << "SELECT ";
    answer << "SELECT ";
    const int kind = model.pick(100);
    for (int i = 0, items = 1 + model.pick(3); i < items; ++i) {
        int refusal = 0;
        auto [sql, want] = kind < 30   ? model.numeric_use(refusal)
                           : kind < 45 ? model.mixed_use()
                           : kind < 53 ? model.number_model()
                                       : model.character_function(model.any_value());
        if (refusal) {
            // A text that is no number fails the query however many items it has.
            Node r(Ty::Clause);
            r << "SELECT " << sql << " FROM DUAL";
            r.frozen = true;
            c.kind = CheckKind::Refused;
            c.refusal = refusal;
            c.parts = {r};
            return c;
        }
        q << (i ? ", " : "") << sql;
        answer << (i ? ", " : "") << want;
    }
    q << " FROM DUAL";
    answer << " FROM DUAL";
    q.frozen = answer.frozen = true;
    c.kind = CheckKind::SameAsRewrite;
    c.parts = {q, answer};
    return c;
}

} // namespace querygen
