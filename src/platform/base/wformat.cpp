// The UTF-16 formatter behind wformat.h. Numbers go through std::to_chars, so the output never
// depends on the process locale; narrow strings are decoded from the system code page.
#include "platform/base/wformat.h"

#include "platform/base/code_page.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Output that counts every unit but stores only what fits (buffer) or everything (string).
class Sink {
public:
    // A size of 0 stores nothing, not even the terminator, and only counts.
    Sink(WCHAR* buf, size_t size) : m_buf(buf), m_cap(size) {}
    explicit Sink(std::u16string& out) : m_str(&out) {}

    void put(WCHAR c)
    {
        if (m_str)
            m_str->push_back(c);
        else if (m_len + 1 < m_cap)
            m_buf[m_len] = c;
        // Grows even when nothing was stored, so finish can report the length the full text needs.
        ++m_len;
    }
    void put(const WCHAR* s, size_t n)
    {
        // Callers pass a null pointer with length 0 for an absent prefix; it must not reach append
        // or memcpy.
        if (n == 0)
            return;
        if (m_str) {
            m_str->append(s, n);
        } else if (m_len + 1 < m_cap) {
            const size_t room = m_cap - 1 - m_len;
            std::memcpy(m_buf + m_len, s, (n < room ? n : room) * sizeof(WCHAR));
        }
        m_len += n;
    }
    // ASCII text of the formatter's own (signs, digits), widened.
    void put(const char* s, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            put(static_cast<WCHAR>(s[i]));
    }
    void repeat(WCHAR c, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            put(c);
    }
    // Terminates the caller's buffer, dropping a high half whose low half did not fit.
    size_t finish()
    {
        if (!m_str && m_cap > 0) {
            // With room for 4 units and the text "abcdef", m_len is 6 and end is 3: the buffer
            // holds "abc" and a terminator, and 6 is returned. A result of at least the buffer
            // size thus means the text was cut.
            size_t end = m_len < m_cap ? m_len : m_cap - 1;
            if (end < m_len && end > 0 && IS_HIGH_SURROGATE(m_buf[end - 1]))
                --end;
            m_buf[end] = 0;
        }
        return m_len;
    }

private:
    WCHAR* m_buf = nullptr;
    size_t m_cap = 0;
    std::u16string* m_str = nullptr;
    size_t m_len = 0;
};

// Writes body with sign/prefix, padding to the width as the flags ask.
template <class C>
void put_padded(Sink& out, const wfmt_conversion& cv, const C* prefix, size_t prefix_len,
                const C* body, size_t body_len, bool zero_pad)
{
    size_t len = prefix_len + body_len;
    size_t width = cv.width > 0 ? static_cast<size_t>(cv.width) : 0;
    size_t pad = width > len ? width - len : 0;
    if (!cv.left && !zero_pad)
        out.repeat(u' ', pad);
    out.put(prefix, prefix_len);
    if (!cv.left && zero_pad)
        out.repeat(u'0', pad);
    out.put(body, body_len);
    if (cv.left)
        out.repeat(u' ', pad);
}

void put_ascii_padded(Sink& out, const wfmt_conversion& cv, const char* prefix, const char* body,
                      size_t body_len, bool zero_pad)
{
    put_padded(out, cv, prefix, std::strlen(prefix), body, body_len, zero_pad);
}

// Works on the raw bits, cut to the size of the argument or of the length modifier, and splits
// them into a sign and an unsigned magnitude, so that the most negative value needs no special
// case.
void format_integer(Sink& out, const wfmt_conversion& cv, const wfmt_arg& arg)
{
    unsigned bits = arg.size() * 8;
    unsigned long long raw = arg.int_bits();
    if (cv.length == 'h')
        bits = bits < 16 ? bits : 16;
    else if (cv.length == 'H')
        bits = 8;
    // A shift by 64 would be undefined, so full-width values skip the mask.
    if (bits < 64)
        raw &= (1ULL << bits) - 1;
    bool is_signed_conv = cv.conv == u'd' || cv.conv == u'i';
    bool negative = false;
    unsigned long long magnitude = raw;
    // An unsigned argument under %d keeps its value: a 32-bit 4000000000 prints as such. A
    // narrowing modifier forces the signed reading.
    if (is_signed_conv && (arg.is_signed() || cv.length == 'h' || cv.length == 'H')) {
        unsigned long long sign_bit = 1ULL << (bits - 1);
        if (raw & sign_bit) {
            negative = true;
            // Two's complement negation within the width: 40000 under %hd is 0x9C40, whose top bit
            // is set, so the magnitude is 0x63C0 and the output -25536.
            magnitude = (~raw + 1) & (bits < 64 ? (1ULL << bits) - 1 : ~0ULL);
        }
    }
    // Characters leave here before any digits are made; they ignore precision and are padded with
    // blanks only. A narrow one is decoded from the system code page, and a value above U+FFFF
    // becomes a surrogate pair.
    if (cv.conv == u'c') {
        std::u16string ch;
        if (cv.length == 'h' || cv.length == 'H') {
            char byte = static_cast<char>(raw & 0xFF);
            cp_decode(CP_ACP, &byte, 1, true, ch);
        } else if (raw > 0xFFFF && raw <= 0x10FFFF) {
            ch.push_back(utf16_high_half(static_cast<unsigned>(raw)));
            ch.push_back(utf16_low_half(static_cast<unsigned>(raw)));
        } else {
            ch.push_back(raw <= 0xFFFF ? static_cast<WCHAR>(raw) : u'\uFFFD');
        }
        put_padded<WCHAR>(out, cv, nullptr, 0, ch.data(), ch.size(), false);
        return;
    }
    int base = (cv.conv == u'x' || cv.conv == u'X') ? 16 : 10;
    char digits[32];
    auto res = std::to_chars(digits, digits + sizeof digits, magnitude, base);
    size_t n = static_cast<size_t>(res.ptr - digits);
    if (cv.conv == u'X')
        for (size_t i = 0; i < n; ++i)
            if (digits[i] >= 'a' && digits[i] <= 'f')
                digits[i] = static_cast<char>(digits[i] - 'a' + 'A');
    std::string widened;
    const char* body = digits;
    // Precision is the least number of digits: 42 with precision 5 gives "00042". Zero with
    // precision 0 gives no digits at all, though sign and width still apply.
    if (cv.precision >= 0) {
        if (cv.precision == 0 && magnitude == 0)
            n = 0;
        if (static_cast<size_t>(cv.precision) > n) {
            widened.assign(static_cast<size_t>(cv.precision) - n, '0');
            widened.append(digits, n);
            // body now points into widened, which therefore has to live until the output call at
            // the end.
            body = widened.data();
            n = widened.size();
        }
    }
    const char* prefix = "";
    if (is_signed_conv)
        prefix = negative ? "-" : cv.plus ? "+" : cv.space ? " " : "";
    else if (cv.alt && base == 16 && magnitude != 0)
        prefix = cv.conv == u'X' ? "0X" : "0x";
    // An explicit precision already fixes the number of zeros, so it switches the zero flag off.
    bool zero_pad = cv.zero && !cv.left && cv.precision < 0;
    put_ascii_padded(out, cv, prefix, body, n, zero_pad);
}

// Removes trailing fraction zeros (and a bare point) of a fixed or scientific number.
void strip_fraction_zeros(std::string& s)
{
    size_t e = s.find('e');
    std::string exp = e == std::string::npos ? std::string() : s.substr(e);
    std::string mant = e == std::string::npos ? s : s.substr(0, e);
    if (mant.find('.') != std::string::npos) {
        while (!mant.empty() && mant.back() == '0')
            mant.pop_back();
        if (!mant.empty() && mant.back() == '.')
            mant.pop_back();
    }
    s = mant + exp;
}

std::string to_chars_string(double v, std::chars_format fmt, int precision)
{
    // The largest double has 309 digits before the point; 400 covers these and the point, or an
    // exponent, beside the requested fraction. precision must not be negative.
    std::vector<char> buf(static_cast<size_t>(precision) + 400);
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, fmt, precision);
    return std::string(buf.data(), res.ptr);
}

void format_real(Sink& out, const wfmt_conversion& cv, double v)
{
    bool upper = cv.conv == u'E' || cv.conv == u'G' || cv.conv == u'F';
    // signbit also sees the sign of negative zero, which prints as "-0"; a comparison with 0 would
    // miss it.
    bool negative = std::signbit(v);
    double a = std::fabs(v);
    const char* prefix = negative ? "-" : cv.plus ? "+" : cv.space ? " " : "";
    std::string body;
    bool finite = std::isfinite(a);
    if (!finite) {
        body = std::isnan(a) ? "nan" : "inf";
    } else {
        int precision = cv.precision < 0 ? 6 : cv.precision;
        WCHAR conv = cv.conv;
        if (conv == u'f' || conv == u'F') {
            body = to_chars_string(a, std::chars_format::fixed, precision);
        } else if (conv == u'e' || conv == u'E') {
            body = to_chars_string(a, std::chars_format::scientific, precision);
        } else {
            int p = precision == 0 ? 1 : precision;
            // The exponent is read after rounding, since rounding can raise it: 999999.9 with six
            // digits becomes 1.00000e+06, so p is not above the exponent and the result is
            // "1e+06".
            std::string sci = to_chars_string(a, std::chars_format::scientific, p - 1);
            int exponent = std::atoi(sci.c_str() + sci.find('e') + 1);
            // p counts significant digits, so the fraction gets what the integer part leaves:
            // 1234.5 has exponent 3 and, with p = 6, two decimals, "1234.50", then stripped to
            // "1234.5".
            if (p > exponent && exponent >= -4)
                body = to_chars_string(a, std::chars_format::fixed, p - 1 - exponent);
            else
                body = sci;
            if (!cv.alt)
                strip_fraction_zeros(body);
        }
        // The alternate form shows a point even with no fraction: 3 with precision 0 gives "3."
        // or, in scientific form, "3.e+00".
        if (cv.alt && body.find('.') == std::string::npos) {
            size_t e = body.find('e');
            body.insert(e == std::string::npos ? body.size() : e, 1, '.');
        }
    }
    if (upper)
        for (char& c : body)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    // Infinity and NaN are padded with blanks, as zeros in front would look like digits.
    bool zero_pad = finite && cv.zero && !cv.left;
    put_ascii_padded(out, cv, prefix, body.data(), body.size(), zero_pad);
}

void format_string(Sink& out, const wfmt_conversion& cv, const WCHAR* s, size_t n)
{
    // Precision counts UTF-16 units, and a cut never leaves half a pair: precision 1 on a text
    // that starts with a pair writes no character.
    if (cv.precision >= 0 && static_cast<size_t>(cv.precision) < n) {
        n = static_cast<size_t>(cv.precision);
        if (n > 0 && IS_HIGH_SURROGATE(s[n - 1]))
            --n;
    }
    put_padded<WCHAR>(out, cv, nullptr, 0, s, n, false);
}

// Walks the format once, taking arguments in order. A conversion is formatted only if its argument
// has the kind it expects; otherwise its own text is copied to the output, so a mismatch never
// reads an argument as another type.
void format_all(Sink& out, const WCHAR* fmt, const wfmt_arg* args, size_t count)
{
    static const WCHAR kNull[] = u"(null)";
    size_t next = 0;
    for (const WCHAR* p = fmt; *p;) {
        if (*p != u'%') {
            const WCHAR* run = p;
            while (*p != 0 && *p != u'%')
                ++p;
            out.put(run, static_cast<size_t>(p - run));
            continue;
        }
        const WCHAR* start = p++;
        wfmt_conversion cv;
        p = wfmt_parse_conversion(p, cv);
        auto literal = [&] { out.put(start, static_cast<size_t>(p - start)); };
        if (cv.conv == 0) {
            literal();
            continue;
        }
        if (cv.conv == u'%') {
            out.put(u'%');
            continue;
        }
        auto take_int = [&](int& value) {
            if (next >= count)
                return false;
            if (args[next].kind() == wfmt_kind::integer) {
                const wfmt_arg& a = args[next++];
                // Signed values are held sign-extended, so this is the value itself.
                long long v = static_cast<long long>(a.int_bits());
                // The clamp is the same on both sides, so a negative width can be negated below.
                const long long limit = wfmt_max_number;
                value = static_cast<int>(v > limit ? limit : v < -limit ? -limit : v);
                return true;
            }
            ++next; // a mismatched argument still takes its place
            return false;
        };
        bool ok = true;
        // -2 marks a width or precision to be taken from the arguments, width first, both ahead of
        // the value. A negative width means left alignment in its absolute size.
        if (cv.width == -2) {
            int w = 0;
            ok = take_int(w);
            if (w < 0) {
                cv.left = true;
                w = -w;
            }
            cv.width = w;
        }
        if (ok && cv.precision == -2) {
            int pr = 0;
            ok = take_int(pr);
            // A negative precision counts as none given, so a real falls back to six digits.
            cv.precision = pr < 0 ? -1 : pr;
        }
        wfmt_kind want = wfmt_kind_for(cv);
        if (!ok || next >= count || args[next].kind() != want) {
            // The mismatched value is used up, which keeps later conversions in step: "%d %s" with
            // the strings "a" and "b" gives "%d b".
            if (ok && next < count)
                ++next;
            literal();
            continue;
        }
        const wfmt_arg& arg = args[next++];
        switch (want) {
        case wfmt_kind::integer:
            format_integer(out, cv, arg);
            break;
        case wfmt_kind::real:
            format_real(out, cv, arg.real());
            break;
        case wfmt_kind::wide_string: {
            const WCHAR* s = arg.wide() ? arg.wide() : kNull;
            // The length is measured before precision is applied, so the text must be terminated
            // even when a precision would cut it short.
            format_string(out, cv, s, std::char_traits<WCHAR>::length(s));
            break;
        }
        case wfmt_kind::narrow_string: {
            if (!arg.narrow()) {
                format_string(out, cv, kNull, std::char_traits<WCHAR>::length(kNull));
                break;
            }
            std::u16string wide;
            // Decoded before format_string, so precision and width count UTF-16 units here too,
            // not bytes of the code page.
            cp_decode(CP_ACP, arg.narrow(), std::strlen(arg.narrow()), true, wide);
            format_string(out, cv, wide.data(), wide.size());
            break;
        }
        case wfmt_kind::none:
            literal();
            break;
        }
    }
}

} // namespace

size_t wfmt_vsnprintf(WCHAR* buf, size_t size, const WCHAR* fmt, const wfmt_arg* args, size_t count)
{
    // A null buffer is given size 0, so the call just measures. A null format yields an empty text
    // and returns 0.
    Sink out(buf, buf ? size : 0);
    if (fmt)
        format_all(out, fmt, args, count);
    return out.finish();
}

// Adds to what out already holds. Neither fmt nor a string argument may point into out, because
// its storage can move as it grows.
void wfmt_vappend(std::u16string& out, const WCHAR* fmt, const wfmt_arg* args, size_t count)
{
    Sink sink(out);
    if (fmt)
        format_all(sink, fmt, args, count);
}
