// The text of a number held as a double. Stored numbers are mostly short decimals (prices,
// quantities, a NUMBER(p,s) column's values), whose digits come from one whole number scaled;
// the library's rounding to 15 digits, several times slower, takes the rest.
#include "number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ocilite {

namespace {

// The significant digits a double keeps through text and back.
constexpr int kShownDigits = 15;
constexpr double kShownLimit = 1e15;
constexpr double kDecimalScales[kShownDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr auto kWholeDecimalScales = [] {
    std::array<unsigned long long, kShownDigits + 1> scales{};
    unsigned long long scale = 1;
    for (auto& s : scales) {
        s = scale;
        scale *= 10;
    }
    return scales;
}();

// The decimal digits of u at o, at least width of them (leading zeros); returns the end.
char* write_digits(unsigned long long u, int width, char* o)
{
    char digits[20];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u > 0 || n < width);
    while (n > 0)
        *o++ = digits[--n];
    return o;
}

} // namespace

size_t format_number(double v, char* out)
{
    if (v == 0) {
        out[0] = '0';
        return 1;
    }
    const double a = std::fabs(v);
    if (!(a < kShownLimit))
        return format_number_rounded(v, out);
    char* o = out;
    if (v < 0)
        *o++ = '-';
    if (a == std::floor(a))
        return static_cast<size_t>(write_digits(static_cast<unsigned long long>(a), 1, o) - out);
    // A decimal of at most 15 digits is told apart from every other by its nearest double, so a
    // value that is the nearest double to m / 10^d reads as exactly that decimal. The first d
    // that fits leaves m no trailing zero.
    for (int d = 1; d <= kShownDigits; ++d) {
        const double scaled = a * kDecimalScales[d];
        if (scaled >= kShownLimit)
            break;
        const auto m = static_cast<unsigned long long>(scaled + 0.5);
        if (static_cast<double>(m) / kDecimalScales[d] != a)
            continue;
        if (const unsigned long long whole = m / kWholeDecimalScales[d]; whole > 0)
            o = write_digits(whole, 1, o);
        *o++ = '.';
        o = write_digits(m % kWholeDecimalScales[d], d, o);
        return static_cast<size_t>(o - out);
    }
    return format_number_rounded(v, out);
}

size_t format_number_rounded(double v, char* out)
{
    if (v == 0) {
        out[0] = '0';
        return 1;
    }
    if (!std::isfinite(v))
        return static_cast<size_t>(std::snprintf(out, 64, "%s", v > 0 ? "~" : "-~"));
    char* o = out;
    if (v < 0) {
        *o++ = '-';
        v = -v;
    }
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific,
                             kShownDigits - 1);
    *res.ptr = '\0';
    // buf: d.dddddddddddddde[+-]xx
    char digits[16];
    int nd = 0;
    digits[nd++] = buf[0];
    const char* e = std::strchr(buf, 'e');
    for (const char* p = buf + 2; p < e; ++p)
        digits[nd++] = *p;
    int exp = std::atoi(e + 1);
    while (nd > 1 && digits[nd - 1] == '0')
        --nd;
    if (exp >= 40 || exp < -40) {
        *o++ = digits[0];
        if (nd > 1) {
            *o++ = '.';
            for (int i = 1; i < nd; ++i)
                *o++ = digits[i];
        }
        o += std::snprintf(o, 8, "E%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    } else if (exp < 0) {
        *o++ = '.';
        for (int i = 0; i < -exp - 1; ++i)
            *o++ = '0';
        for (int i = 0; i < nd; ++i)
            *o++ = digits[i];
    } else {
        for (int i = 0; i <= exp || i < nd; ++i) {
            if (i == exp + 1)
                *o++ = '.';
            *o++ = i < nd ? digits[i] : '0';
        }
    }
    return static_cast<size_t>(o - out);
}

} // namespace ocilite
