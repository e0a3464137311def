// The text of the binary number types: scientific, from the shortest digits that read back, and
// read by their own range.
#include "binary_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ocilite {

// Writes and reads the binary types' text with to_chars and from_chars, which ignore the locale,
// so the decimal mark is swapped in after formatting and out before parsing. Zero, infinities and
// NaN are settled first in the writer, since the mantissa and exponent steps need finite digits.
std::string binary_scientific_text(double v, bool single, char decimal_mark)
{
    if (std::isnan(v))
        return "Nan";
    if (std::isinf(v))
        return v > 0 ? "Inf" : "-Inf";
    if (v == 0)
        return "0";
    char buf[64];
    // Narrowing to float first gives the float's own shortest digits: 0.1f prints as 1.0E-001, not
    // with the extra digits its double form carries.
    const auto done = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v),
                                             std::chars_format::scientific)
                             : std::to_chars(buf, buf + sizeof buf, v,
                                             std::chars_format::scientific);
    const std::string text(buf, done.ptr);
    const size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    if (mantissa.find('.') == std::string::npos)
        mantissa += ".0";
    // to_chars writes at least two exponent digits, so the exponent is read back and padded to
    // three: 100 comes as 1e+02 and leaves as 1.0E+002.
    const int exponent = std::atoi(text.c_str() + e + 1);
    char tail[16];
    const int n = std::snprintf(tail, sizeof tail, "E%c%03d", exponent < 0 ? '-' : '+',
                                std::abs(exponent));
    for (char& ch : mantissa)
        if (ch == '.')
            ch = decimal_mark;
    return mantissa + std::string(tail, static_cast<size_t>(n));
}

std::optional<double> binary_number_of_text(std::string_view text, char decimal_mark)
{
    const size_t from = text.find_first_not_of(' ');
    if (from == std::string_view::npos)
        return std::nullopt;
    std::string s(text.substr(from, text.find_last_not_of(' ') - from + 1));
    // from_chars accepts a leading minus but no plus.
    if (s.size() > 1 && s[0] == '+')
        s.erase(0, 1);
    std::string upper;
    for (char ch : s)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (upper == "INF" || upper == "-INF")
        return upper == "INF" ? HUGE_VAL : -HUGE_VAL;
    if (upper == "NAN")
        return std::nan("");
    // Only the session's decimal character marks a fraction, and the library's other words for
    // the infinities are not the server's.
    if (upper.find_first_of("NI") != std::string::npos ||
        (decimal_mark != '.' && s.find('.') != std::string::npos))
        return std::nullopt;
    for (char& ch : s)
        if (ch == decimal_mark)
            ch = '.';
    double d = 0;
    // The whole text must be consumed, so "12x" gives nothing, and so does 1E400, which is out of
    // range rather than infinite.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return d;
}

} // namespace ocilite
