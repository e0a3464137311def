// TO_CHAR of a number with an Oracle number format model: digits (9 0 , . G D $ B V), fill
// mode (FM), the sign forms (S first or last, MI, PR), scientific (EEEE), hexadecimal (X) and
// Roman numerals (RN). Currency symbols that follow the territory (L C U) are refused.
#include "number_format.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace ocilite {
namespace {

constexpr int kInvalidNumberModel = 1481;
constexpr int kUnimplementedModel = 3001;

// What read_model learns from a model. Roman, hexadecimal and digit models exclude one another;
// read_model refuses a mixture, so format_digits can pick its path by testing roman, then hex.
struct NumberModel {
    bool fill = false, blank_zero = false, scientific = false, dollar = false;
    bool sign_first = false, sign_last = false, minus_last = false, brackets = false;
    bool roman = false, lower = false;
    int hex = 0;        // Xs
    int hex_places = 0; // Xs and the zeros before them
    bool hex_zeros = false;
    int shift = 0;      // digits after V
    std::string digits; // 9 0 , . in the model's order (G as ",", D as ".")
    bool named_point = false, named_groups = false; // D, G
    size_t width = 0;   // characters of the unfilled result
};

// Matches el at position i whatever the case of fmt. Only fmt is upper-cased, so el must be given
// in capitals; running past the end is a mismatch.
bool at(std::string_view fmt, size_t i, const char* el)
{
    for (size_t k = 0; el[k]; ++k)
        if (i + k >= fmt.size() || std::toupper(static_cast<unsigned char>(fmt[i + k])) != el[k])
            return false;
    return true;
}

int read_model(std::string_view fmt, NumberModel& m)
{
    // Elements of several letters advance i by their length less one, and the loop adds the last
    // step.
    bool after_v = false, ended = false;
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(fmt[i])));
        // Only FM may follow the elements that end a model.
        if (ended && !at(fmt, i, "FM"))
            return kInvalidNumberModel;
        if (at(fmt, i, "FM")) {
            m.fill = true;
            ++i;
            continue;
        }
        if (at(fmt, i, "EEEE")) {
            m.scientific = true;
            m.width += 4;
            i += 3;
        } else if (at(fmt, i, "MI") || at(fmt, i, "PR")) {
            (c == 'M' ? m.minus_last : m.brackets) = true;
            m.width += c == 'M' ? 1 : 2;
            ended = true;
            ++i;
        } else if (at(fmt, i, "RN")) {
            // RN adds nothing to width, because roman_numeral pads to its own fixed 15.
            m.roman = true;
            m.lower = fmt[i] == 'r';
            ++i;
        } else if (c == 'S') {
            (m.digits.empty() && !m.dollar && !m.hex ? m.sign_first : m.sign_last) = true;
            // An S before any digit, $ or X is a leading sign; a later one is a trailing sign and
            // ends the model.
            ended = m.sign_last;
            m.width += 1;
        } else if (c == 'X') {
            m.lower = fmt[i] == 'x';
            ++m.hex;
            ++m.hex_places;
            ++m.width;
        } else if (c == '0' && m.hex == 0 && m.digits.empty() &&
                   fmt.find_first_of("Xx", i) != std::string_view::npos) {
            // Zeros before the Xs are places too, written as zeros when no digit fills them.
            m.hex_zeros = true;
            // Only zeros ahead of the first X get here: 0XXX has 4 places. A zero after an X goes
            // into digits instead, and the check after the loop refuses the mixture.
            ++m.hex_places;
            ++m.width;
        } else if (c == 'V') {
            after_v = true;
        } else if (c == 'B') {
            m.blank_zero = true;
        } else if (c == '$') {
            m.dollar = true;
            ++m.width;
        } else if (c == '9' || c == '0') {
            m.digits += c;
            // Digits after V are ordinary places too, but each also multiplies the value by ten:
            // 99V9 has three places and a shift of 1, so 12.3 is written as 123.
            m.shift += after_v ? 1 : 0;
            ++m.width;
        } else if (c == ',' || c == 'G' || c == '.' || c == 'D') {
            bool point = c == '.' || c == 'D';
            if (after_v || (point && m.digits.find('.') != std::string::npos))
                return kInvalidNumberModel;
            // Both spellings are stored alike so that the layout knows one point and one comma.
            // The flags remember D and G, whose marks format_digits replaces with the caller's; a
            // literal . or , stays as it is.
            m.digits += point ? '.' : ',';
            (point ? m.named_point : m.named_groups) |= c == 'D' || c == 'G';
            ++m.width;
        } else if (c == 'L' || c == 'C' || c == 'U' || at(fmt, i, "TM")) {
            return kUnimplementedModel;
        } else {
            return kInvalidNumberModel;
        }
    }
    if (m.roman && (m.hex || !m.digits.empty() || m.scientific))
        return kInvalidNumberModel;
    if (m.hex && (!m.digits.empty() || m.scientific || m.dollar || m.sign_first || m.sign_last ||
                  m.minus_last || m.brackets))
        return kInvalidNumberModel;
    // Without a sign element, 999.99 is 6 characters plus this one, so 7 wide; S999 is 4 and 999PR
    // is 5.
    if (!(m.sign_first || m.sign_last || m.minus_last || m.brackets))
        m.width += 1; // the place of a leading minus
    return 0;
}

std::string padded(const NumberModel& m, const std::string& text, size_t width)
{
    if (m.fill || text.size() >= width)
        return text;
    return std::string(width - text.size(), ' ') + text;
}

// |v| as its significant digits: the value is 0.sig times 10^point; sig is empty for zero.
struct ModelDigits {
    // Kept without trailing zeros: 1250 is "125" with point 4, and 0.05 is "5" with point -1.
    std::string sig;
    long point = 0;
};

ModelDigits model_digits_of(const Decimal& v)
{
    if (v.is_zero())
        return {};
    ModelDigits d{v.coefficient_digits(), 0};
    // Must come before the trailing zeros go, since it counts the coefficient's full length: 1250
    // with exponent -2 gives point 2, then "125", which is 12.5.
    d.point = static_cast<long>(d.sig.size()) + v.exponent();
    d.sig.erase(d.sig.find_last_not_of('0') + 1);
    return d;
}

// Rounded half away from zero to `keep` significant digits, as a NUMBER rounds.
void round_to(ModelDigits& d, long keep)
{
    // A negative keep means the first significant digit lies at least two places past the last one
    // kept, so the value rounds to zero. Zero itself is a valid keep: 0.6 with no places has keep
    // 0 and still rounds up to 1.
    if (keep < 0 || d.sig.empty()) {
        d = {};
        return;
    }
    if (static_cast<long>(d.sig.size()) <= keep)
        return;
    const bool up = d.sig[static_cast<size_t>(keep)] >= '5';
    d.sig.resize(static_cast<size_t>(keep));
    if (up) {
        // The carry runs left through the nines. When it runs off the front, a 1 is put there and
        // the point moves: 9.96 kept to 2 digits turns 99 into 100 with point 2, which is 10.
        size_t k = d.sig.size();
        while (k > 0 && d.sig[k - 1] == '9')
            d.sig[--k] = '0';
        if (k == 0) {
            d.sig.insert(d.sig.begin(), '1');
            ++d.point;
        } else {
            ++d.sig[k - 1];
        }
    }
    // Restores the form the other functions rely on: no trailing zeros, and a zero with empty sig
    // and point 0.
    d.sig.erase(d.sig.find_last_not_of('0') + 1);
    if (d.sig.empty())
        d = {};
}

// The digit at 10^(point - 1 - index) of the value, '0' outside its significant digits.
char digit_at(const ModelDigits& d, long index)
{
    return index >= 0 && index < static_cast<long>(d.sig.size()) ? d.sig[static_cast<size_t>(index)]
                                                                   : '0';
}

// The whole number the value rounds to, when below 2^64.
std::optional<unsigned long long> whole_number(ModelDigits d)
{
    round_to(d, d.point);
    // 2^64 has 20 digits, so anything longer is out of range, and 20 digits cannot overflow the
    // 128-bit sum below.
    if (d.point > 20)
        return std::nullopt;
    unsigned __int128 n = 0;
    for (long i = 0; i < d.point; ++i)
        n = n * 10 + static_cast<unsigned>(digit_at(d, i) - '0');
    if (n > std::numeric_limits<unsigned long long>::max())
        return std::nullopt;
    return static_cast<unsigned long long>(n);
}

std::string roman_numeral(const NumberModel& m, const ModelDigits& d, bool negative)
{
    const std::optional<unsigned long long> whole = whole_number(d);
    if (negative || !whole || *whole < 1 || *whole > 3999)
        return std::string(15, '#');
    unsigned long long n = *whole;
    // The values descend and include the subtractive pairs, so taking the largest that fits each
    // time is enough: 1994 gives M, CM, XC, IV.
    static const std::pair<unsigned, const char*> kNumerals[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string out;
    for (const auto& [value, letters] : kNumerals)
        for (; n >= value; n -= value)
            out += letters;
    if (m.lower)
        for (char& ch : out)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return padded(m, out, 15);
}

std::string hexadecimal(const NumberModel& m, const ModelDigits& d, bool negative)
{
    const std::optional<unsigned long long> whole = whole_number(d);
    // A negative value passes only when it rounds to zero, as -0.4 does.
    if (!whole || (negative && *whole != 0))
        return std::string(m.width, '#');
    char buf[32];
    std::snprintf(buf, sizeof buf, m.lower ? "%llx" : "%llX", *whole);
    std::string out = buf;
    if (out.size() > static_cast<size_t>(m.hex_places))
        return std::string(m.width, '#');
    // Fills the places, not the whole width, which also counts a sign place: 255 by 0XXX is 00FF
    // with one blank before it.
    if (m.hex_zeros)
        out.insert(0, static_cast<size_t>(m.hex_places) - out.size(), '0');
    return padded(m, out, m.width);
}

// The digits laid into the 9 0 , . model, blanks where no digit goes; false when the number
// has more whole digits than the model. Fill mode drops the fraction's trailing zeros that
// only 9s ask for.
bool lay_digits(const std::string& digits, bool fill, ModelDigits d, std::string& body, bool& zero)
{
    size_t dot = digits.find('.');
    std::string int_model = digits.substr(0, dot);
    std::string frac_model = dot == std::string::npos ? "" : digits.substr(dot + 1);
    const long frac_digits = static_cast<long>(frac_model.size());
    // Keeps the whole digits plus the model's decimal places. The zero flag is read after this, so
    // 0.004 by 9.99 counts as zero.
    round_to(d, d.point + frac_digits);
    zero = d.sig.empty();
    std::string int_part, frac_part;
    // A value below 1 has a point of 0 or less and so no whole digits. The loop after this one
    // then reads negative indexes as zeros: 0.05 has point -1 and yields 0, then 5.
    for (long i = 0; i < d.point; ++i)
        int_part += digit_at(d, i);
    for (long j = 0; j < frac_digits; ++j)
        frac_part += digit_at(d, d.point + j);
    if (fill) {
        // The places up to the last 0 of the fraction model stay. With 9.099 in fill mode, 1.5
        // gives 1.5 and 1 gives 1.0; with no 0 in the fraction, npos + 1 wraps to 0 and every
        // trailing zero may go.
        const size_t kept = frac_model.find_last_of('0') + 1;
        while (frac_part.size() > kept && frac_part.back() == '0')
            frac_part.pop_back();
    }
    std::string out_int;
    int di = static_cast<int>(int_part.size()) - 1;
    // The leftmost 0 makes every place to its right show a digit: 5 by 9099 is a blank and then
    // 005.
    size_t zero_from = int_model.find('0');
    // Filled from the right so that units meet units; di is the next whole digit still to place
    // and falls below 0 when they run out.
    for (int k = static_cast<int>(int_model.size()) - 1; k >= 0; --k) {
        char mc = int_model[static_cast<size_t>(k)];
        bool zeros_here = zero_from != std::string::npos && static_cast<size_t>(k) > zero_from;
        // A comma is written only if a digit or a forced zero stands to its left; otherwise it is
        // blank, so 12 by 9,999 shows no comma.
        if (mc == ',')
            out_int.insert(out_int.begin(), di >= 0 || zeros_here ? ',' : ' ');
        else if (di >= 0)
            out_int.insert(out_int.begin(), int_part[static_cast<size_t>(di--)]);
        else if (mc == '0' || zeros_here)
            out_int.insert(out_int.begin(), '0');
        else
            out_int.insert(out_int.begin(), ' ');
    }
    // Rounding has already happened, so 99.9 by 99 has become 100 and fails here.
    if (di >= 0)
        return false;
    // A number that shows no digit at all shows its zero.
    if (out_int.find_first_not_of(' ') == std::string::npos && frac_part.empty() &&
        !out_int.empty())
        out_int.back() = '0';
    body = out_int;
    if (dot != std::string::npos)
        body += "." + frac_part;
    return true;
}

// d.dddE+xx with the model's places after the point.
void lay_scientific(const std::string& digits, ModelDigits d, std::string& body, bool& zero)
{
    size_t dot = digits.find('.');
    const long places = dot == std::string::npos ? 0 : static_cast<long>(digits.size() - dot - 1);
    // One digit stands before the point however many the model has there, so only the places after
    // it decide the rounding.
    round_to(d, 1 + places);
    zero = d.sig.empty();
    // sig reads as 0.ddd and the output as d.dd, hence one less. Taken after rounding: 12345 by
    // 9.99EEEE is 1.23E+04, and 9.996 becomes 1.00E+01.
    const long exponent = zero ? 0 : d.point - 1;
    body = digit_at(d, 0);
    if (places > 0)
        body += '.';
    for (long i = 1; i <= places; ++i)
        body += digit_at(d, i);
    char e[32];
    // At least two exponent digits, as Oracle writes them.
    std::snprintf(e, sizeof e, "E%c%02ld", exponent < 0 ? '-' : '+', std::labs(exponent));
    body += e;
}

} // namespace

int number_model_reading(std::string_view fmt, std::string& unread)
{
    // unread must be empty on entry: the scan below stops once it is filled, and the last line
    // returns 3001 for any text in it.
    NumberModel m;
    const int code = read_model(fmt, m);
    if (code == kUnimplementedModel) {
        for (size_t i = 0; i < fmt.size() && unread.empty(); ++i)
            if (at(fmt, i, "TM"))
                unread = "TM";
            else if (at(fmt, i, "L") || at(fmt, i, "C") || at(fmt, i, "U"))
                unread = std::string(1, static_cast<char>(std::toupper(fmt[i])));
        return code;
    }
    if (code)
        return code;
    // read_model accepts these two because they can be written; for reading they are refused with
    // the same 3001.
    if (m.roman)
        unread = "RN";
    else if (fmt.find_first_of("Vv") != std::string_view::npos)
        unread = "V";
    return unread.empty() ? 0 : kUnimplementedModel;
}

namespace {

// A double's shortest digits that read back as it, beyond NUMBER's range too.
ModelDigits model_digits_of(double v)
{
    if (v == 0)
        return {};
    // Without a precision, to_chars gives the shortest form that reads back. 125 arrives as
    // 1.25e+02; its digits become 125 and its exponent goes up by one, to point 3, because sig
    // stands after the point.
    char buf[64];
    const auto done = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    const std::string text(buf, done.ptr);
    const size_t e = text.find('e');
    ModelDigits d;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.sig += text[i];
    d.point = std::stol(text.substr(e + 1)) + 1;
    d.sig.erase(d.sig.find_last_not_of('0') + 1);
    return d;
}

// Shared by both format_number_model overloads. The digits carry no sign, so it comes separately
// and is added only once the body is laid out.
int format_digits(ModelDigits d, bool negative, std::string_view fmt, std::string& out,
                  char decimal_mark, char group_mark)
{
    NumberModel m;
    if (int code = read_model(fmt, m))
        return code;
    if (m.roman) {
        out = roman_numeral(m, d, negative);
        return 0;
    }
    if (m.hex) {
        out = hexadecimal(m, d, negative);
        return 0;
    }
    // Moving the point applies V's multiplication without touching the digits. Zero is left alone
    // to keep its point at 0.
    if (!d.sig.empty())
        d.point += m.shift;
    std::string body;
    bool zero = false;
    if (m.scientific)
        lay_scientific(m.digits, d, body, zero);
    else if (!lay_digits(m.digits, m.fill, d, body, zero)) {
        out = std::string(m.width, '#');
        return 0;
    }
    // Judged on the rounded value, so 0.3 by B99 is blank too.
    if (m.blank_zero && zero) {
        out = m.fill ? std::string() : std::string(m.width, ' ');
        return 0;
    }
    for (char& ch : body)
        if (ch == '.' && m.named_point)
            ch = decimal_mark;
        else if (ch == ',' && m.named_groups)
            ch = group_mark;
    // The layout's leading blanks come off so that $ and the sign touch the first character, and
    // padded puts the width back: -5 by $999 is two blanks and then -$5.
    size_t lead = body.find_first_not_of(' ');
    std::string text = (m.dollar ? "$" : "") + body.substr(lead == std::string::npos ? 0 : lead);
    // Signs go on after the $, so they stand outside it. For a number that is not negative, MI and
    // PR leave blanks where the minus or brackets would be, keeping columns aligned: 12 by 999PR
    // ends in a blank. Fill mode drops those blanks.
    if (m.sign_first)
        text = (negative ? "-" : "+") + text;
    else if (m.sign_last)
        text += negative ? "-" : "+";
    else if (m.minus_last)
        text += negative ? "-" : (m.fill ? "" : " ");
    else if (m.brackets)
        text = negative ? "<" + text + ">" : (m.fill ? text : " " + text + " ");
    else if (negative)
        text = "-" + text;
    out = padded(m, text, m.width);
    return 0;
}

} // namespace

int format_number_model(const Decimal& v, std::string_view fmt, std::string& out,
                        char decimal_mark, char group_mark)
{
    return format_digits(model_digits_of(v), v.negative(), fmt, out, decimal_mark, group_mark);
}

int format_number_model(double v, std::string_view fmt, std::string& out, char decimal_mark,
                        char group_mark)
{
    return format_digits(model_digits_of(v), v < 0, fmt, out, decimal_mark, group_mark);
}

} // namespace ocilite
