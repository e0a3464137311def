// UTF-16 printf-style formatting for the whole program: bounded output into caller buffers and
// appending to strings. Formats are literals of the program: the typed entry points check every
// conversion against its argument while compiling, so data can never act as a format.
// Conversions: %s (const WCHAR*), %hs (const char*, system code page), %c, %d %i %u %x %X,
// %f %e %E %g %G, %%; flags - + space 0 #; width and precision, also as `*`. Stateless; any thread.
#pragma once

#include "platform/base/win_types.h"

#include <concepts>
#include <cstddef>
#include <string>
#include <type_traits>

enum class wfmt_kind : unsigned char { none, integer, real, wide_string, narrow_string };

// One argument, captured with its kind so that a conversion never reads what was not passed.
class wfmt_arg {
public:
    constexpr wfmt_arg() = default;
    template <std::integral T>
    constexpr wfmt_arg(T v) : m_kind(wfmt_kind::integer), m_size(sizeof(T))
    {
        if constexpr (std::is_signed_v<T>) {
            m_signed = true;
            m_int = static_cast<unsigned long long>(static_cast<long long>(v));
        } else {
            m_int = static_cast<unsigned long long>(v);
        }
    }
    template <class T>
    requires std::is_enum_v<T>
    constexpr wfmt_arg(T v) : wfmt_arg(static_cast<std::underlying_type_t<T>>(v)) {}
    template <std::floating_point T>
    constexpr wfmt_arg(T v) : m_kind(wfmt_kind::real), m_real(static_cast<double>(v))
    {
    }
    constexpr wfmt_arg(const WCHAR* s) : m_kind(wfmt_kind::wide_string), m_wstr(s) {}
    constexpr wfmt_arg(const char* s) : m_kind(wfmt_kind::narrow_string), m_nstr(s) {}
    // Strings of the program (CString) pass as their text.
    template <class T>
    requires(std::is_class_v<T>&& std::is_convertible_v<const T&, const WCHAR*>) constexpr wfmt_arg(
        const T& s)
        : wfmt_arg(static_cast<const WCHAR*>(s))
    {
    }

    wfmt_kind kind() const { return m_kind; }
    bool is_signed() const { return m_signed; }
    unsigned size() const { return m_size; }
    unsigned long long int_bits() const { return m_int; }
    double real() const { return m_real; }
    const WCHAR* wide() const { return m_wstr; }
    const char* narrow() const { return m_nstr; }

private:
    wfmt_kind m_kind = wfmt_kind::none;
    bool m_signed = false;
    unsigned char m_size = 0;
    unsigned long long m_int = 0;
    double m_real = 0;
    const WCHAR* m_wstr = nullptr;
    const char* m_nstr = nullptr;
};

// The largest width or precision honoured, written or passed as `*`, so that a silly one
// cannot ask for unbounded padding.
inline constexpr int wfmt_max_number = 100000;

// One parsed conversion. width / precision: -1 absent, -2 taken from an argument (`*`).
struct wfmt_conversion {
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = -1;
    int precision = -1;
    char length = 0; // 0, 'h' (short), 'H' (char), 'l', 'L' (long long)
    WCHAR conv = 0;  // 0 when the conversion is unknown or cut off
};

// Parses the conversion that starts after a '%'; returns the position after it.
constexpr const WCHAR* wfmt_parse_conversion(const WCHAR* p, wfmt_conversion& cv)
{
    for (;; ++p) {
        if (*p == u'-')
            cv.left = true;
        else if (*p == u'+')
            cv.plus = true;
        else if (*p == u' ')
            cv.space = true;
        else if (*p == u'0')
            cv.zero = true;
        else if (*p == u'#')
            cv.alt = true;
        else
            break;
    }
    auto read_number = [&p] {
        int n = 0;
        for (; *p >= u'0' && *p <= u'9'; ++p)
            n = n * 10 + (*p - u'0') < wfmt_max_number ? n * 10 + (*p - u'0') : wfmt_max_number;
        return n;
    };
    if (*p == u'*') {
        cv.width = -2;
        ++p;
    } else if (*p >= u'0' && *p <= u'9') {
        cv.width = read_number();
    }
    if (*p == u'.') {
        ++p;
        if (*p == u'*') {
            cv.precision = -2;
            ++p;
        } else {
            cv.precision = read_number();
        }
    }
    if (*p == u'h') {
        cv.length = (p[1] == u'h') ? 'H' : 'h';
        p += (p[1] == u'h') ? 2 : 1;
    } else if (*p == u'l') {
        cv.length = (p[1] == u'l') ? 'L' : 'l';
        p += (p[1] == u'l') ? 2 : 1;
    } else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
        cv.length = 'L';
        p += 3;
    } else if (*p == u'z' || *p == u'j' || *p == u't') {
        cv.length = 'L';
        ++p;
    }
    switch (*p) {
    case u'd':
    case u'i':
    case u'u':
    case u'x':
    case u'X':
    case u'c':
    case u's':
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'%':
        cv.conv = *p;
        return p + 1;
    default:
        cv.conv = 0;
        return p;
    }
}

// The kind of argument a parsed conversion consumes.
constexpr wfmt_kind wfmt_kind_for(const wfmt_conversion& cv)
{
    switch (cv.conv) {
    case u'd':
    case u'i':
    case u'u':
    case u'x':
    case u'X':
    case u'c':
        return wfmt_kind::integer;
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
        return wfmt_kind::real;
    case u's':
        return cv.length == 'h' ? wfmt_kind::narrow_string : wfmt_kind::wide_string;
    default:
        return wfmt_kind::none;
    }
}

template <class T> consteval wfmt_kind wfmt_kind_of()
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_integral_v<U> || std::is_enum_v<U>)
        return wfmt_kind::integer;
    else if constexpr (std::is_floating_point_v<U>)
        return wfmt_kind::real;
    else if constexpr (std::is_convertible_v<const U&, const WCHAR*>)
        return wfmt_kind::wide_string;
    else if constexpr (std::is_convertible_v<const U&, const char*>)
        return wfmt_kind::narrow_string;
    else
        return wfmt_kind::none;
}

// Called only when a format does not fit its arguments: not constexpr, so the compiler stops
// at the offending call with these names in its message.
void wfmt_error_argument_does_not_match_conversion();
void wfmt_error_too_few_arguments_for_format();
void wfmt_error_too_many_arguments_for_format();

constexpr void wfmt_check(const WCHAR* fmt, const wfmt_kind* kinds, size_t count)
{
    size_t next = 0;
    auto take = [&](wfmt_kind want) {
        if (next >= count)
            wfmt_error_too_few_arguments_for_format();
        else if (kinds[next] != want)
            wfmt_error_argument_does_not_match_conversion();
        ++next;
    };
    for (const WCHAR* p = fmt; *p;) {
        if (*p++ != u'%')
            continue;
        wfmt_conversion cv;
        p = wfmt_parse_conversion(p, cv);
        if (cv.conv == 0 || cv.conv == u'%')
            continue;
        if (cv.width == -2)
            take(wfmt_kind::integer);
        if (cv.precision == -2)
            take(wfmt_kind::integer);
        take(wfmt_kind_for(cv));
    }
    if (next != count)
        wfmt_error_too_many_arguments_for_format();
}

// A format literal checked against the argument types A.
template <class... A> class basic_wfmt_string {
public:
    template <class S>
    requires std::is_convertible_v<const S&, const WCHAR*>
    consteval basic_wfmt_string(const S& s) : m_fmt(s)
    {
        constexpr wfmt_kind kinds[] = {wfmt_kind_of<A>()..., wfmt_kind::none};
        wfmt_check(m_fmt, kinds, sizeof...(A));
    }
    const WCHAR* get() const { return m_fmt; }

private:
    const WCHAR* m_fmt;
};

template <class... A> using wfmt_string = basic_wfmt_string<std::type_identity_t<A>...>;

// Runtime forms, for callers that pick one of several program literals. The format must still
// be a literal of the program. A missing or mismatched argument, or an unknown conversion, is
// written as the conversion's own text; nothing is read beyond `args[count - 1]`.
// Writes at most size - 1 units and a terminator (when size > 0), never splitting a surrogate
// pair; returns the length the whole output needs, without the terminator.
size_t wfmt_vsnprintf(WCHAR* buf, size_t size, const WCHAR* fmt, const wfmt_arg* args,
                      size_t count);
void wfmt_vappend(std::u16string& out, const WCHAR* fmt, const wfmt_arg* args, size_t count);

// Bounded formatting into a caller buffer of `size` units; see wfmt_vsnprintf for the result.
template <class... A>
size_t wfmt_snprintf(WCHAR* buf, size_t size, wfmt_string<A...> fmt, const A&... args)
{
    const wfmt_arg list[] = {wfmt_arg(args)..., wfmt_arg()};
    return wfmt_vsnprintf(buf, size, fmt.get(), list, sizeof...(A));
}

template <class... A> void wfmt_append(std::u16string& out, wfmt_string<A...> fmt, const A&... args)
{
    const wfmt_arg list[] = {wfmt_arg(args)..., wfmt_arg()};
    wfmt_vappend(out, fmt.get(), list, sizeof...(A));
}

template <class... A> std::u16string wfmt_format(wfmt_string<A...> fmt, const A&... args)
{
    std::u16string out;
    wfmt_append<A...>(out, fmt, args...);
    return out;
}
