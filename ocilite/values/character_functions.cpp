// Oracle's smaller character and bit functions that SQLite lacks: ASCIISTR, BIN_TO_NUM, the
// LENGTHC / LENGTH2 / LENGTH4 counts of a text's characters, the NLS_ case functions of one
// argument (the engine's text is Unicode, so they case it as UPPER, LOWER and INITCAP do),
// SOUNDEX, and LIKE with an ESCAPE character.
#include <string>
#include <string_view>
#include <vector>

#include "case_mapping.h"
#include "exact_numbers.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

// An argument as text: a number in Oracle's form, anything else as the engine reads it.
std::string character_argument(sqlite3_value* v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        if (auto number = decimal_of(v))
            return number->text();
    return text_of(v);
}

// The code point of the UTF-8 sequence at i, which moves past it; a broken sequence reads as
// its first byte.
char32_t next_code_point(std::string_view s, size_t& i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra && i + extra >= s.size()) {
        ++i;
        return lead;
    }
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k)
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    i += extra + 1;
    return cp;
}

// ASCIISTR: ASCII characters stay, every other one (and the backslash) becomes \XXXX, its
// UTF-16 code units in hexadecimal.
void fn_asciistr(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const std::string s = character_argument(v[0]);
    std::string out;
    auto unit = [&](unsigned u) {
        static const char kHex[] = "0123456789ABCDEF";
        out += '\\';
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kHex[(u >> shift) & 0xF];
    };
    for (size_t i = 0; i < s.size();) {
        char32_t cp = next_code_point(s, i);
        if (cp < 0x80 && cp != '\\') {
            out += static_cast<char>(cp);
        } else if (cp < 0x10000) {
            unit(static_cast<unsigned>(cp));
        } else {
            unit(0xD800 + ((static_cast<unsigned>(cp) - 0x10000) >> 10));
            unit(0xDC00 + ((static_cast<unsigned>(cp) - 0x10000) & 0x3FF));
        }
    }
    result_text(ctx, out);
}

// BIN_TO_NUM(b1, ..., bn): the bits, the first the highest; each must be 0 or 1 (ORA-01760).
void fn_bin_to_num(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    const Decimal zero = Decimal::from_int(0), one = Decimal::from_int(1),
                  two = Decimal::from_int(2);
    Decimal value = zero;
    for (int i = 0; i < argc; ++i) {
        auto bit = decimal_of(v[i]);
        if (!bit)
            return result_ora(ctx, ora_error(1722));
        Decimal whole = bit->negative() ? bit->ceil() : bit->floor();
        if (whole.compare(zero) != 0 && whole.compare(one) != 0)
            return result_ora(ctx, ora_error(1760));
        value = value * two + whole;
    }
    result_decimal(ctx, value);
}

// LENGTHC and LENGTH4 count code points; LENGTH2 counts UTF-16 code units, two for a character
// beyond the first plane.
template <bool units16> void fn_length_of(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const std::string s = character_argument(v[0]);
    long long n = 0;
    for (size_t i = 0; i < s.size();)
        n += next_code_point(s, i) >= 0x10000 && units16 ? 2 : 1;
    sqlite3_result_int64(ctx, n);
}

template <std::string (*map)(std::string_view)>
void fn_nls_case(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    result_text(ctx, map(character_argument(v[0])));
}

// SOUNDEX: the first letter, then the codes of the letters after it, a run of letters of one
// code (also across H and W) coded once, vowels not coded but parting runs; four characters,
// padded with zeros. NULL when the text holds no letter.
void fn_soundex(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    static const char kCodes[] = "01230120022455012623010202"; // A..Z
    const std::string s = character_argument(v[0]);
    std::string out;
    char last = 0;
    for (char ch : s) {
        char upper = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
        if (upper < 'A' || upper > 'Z')
            continue;
        const char code = kCodes[upper - 'A'];
        if (out.empty())
            out += upper;
        else if (code != '0' && code != last && out.size() < 4)
            out += code;
        if (upper != 'H' && upper != 'W')
            last = code;
    }
    if (out.empty())
        return sqlite3_result_null(ctx);
    out.resize(4, '0');
    result_text(ctx, out);
}

// x LIKE pattern ESCAPE e, which the engine calls as like(pattern, x, e): the escape is one
// character (ORA-01425), and in the pattern it comes before %, _ or itself only (ORA-01424).
// Case counts, as everywhere in the engine's LIKE here.
void fn_like_escape(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    const std::string pattern = character_argument(v[0]), text = character_argument(v[1]),
                      escape = character_argument(v[2]);
    size_t at = 0;
    if (escape.empty() || (next_code_point(escape, at), at != escape.size()))
        return result_ora(ctx, ora_error(1425));
    const char32_t esc = [&] {
        size_t i = 0;
        return next_code_point(escape, i);
    }();
    // The pattern as code points, each escaped one marked literal.
    struct Unit {
        char32_t cp;
        bool literal;
    };
    std::vector<Unit> units;
    for (size_t i = 0; i < pattern.size();) {
        char32_t cp = next_code_point(pattern, i);
        if (cp != esc) {
            units.push_back({cp, false});
            continue;
        }
        if (i >= pattern.size())
            return result_ora(ctx, ora_error(1424));
        char32_t next = next_code_point(pattern, i);
        if (next != '%' && next != '_' && next != esc)
            return result_ora(ctx, ora_error(1424));
        units.push_back({next, true});
    }
    std::vector<char32_t> chars;
    for (size_t i = 0; i < text.size();)
        chars.push_back(next_code_point(text, i));
    // The usual walk with one step back to the last %.
    size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < chars.size()) {
        if (p < units.size() && !units[p].literal && units[p].cp == '%') {
            star = p++;
            mark = t;
        } else if (p < units.size() &&
                   ((!units[p].literal && units[p].cp == '_') || units[p].cp == chars[t])) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return sqlite3_result_int(ctx, 0);
        }
    }
    while (p < units.size() && !units[p].literal && units[p].cp == '%')
        ++p;
    sqlite3_result_int(ctx, p == units.size());
}

} // namespace

void register_character_functions(Conn& c)
{
    struct Entry {
        const char* name;
        int argc;
        SqlFunction fn;
    };
    for (const Entry& f :
         {Entry{"ASCIISTR", 1, walled<fn_asciistr>}, Entry{"BIN_TO_NUM", -1, walled<fn_bin_to_num>},
          Entry{"LENGTHC", 1, walled<fn_length_of<false>>},
          Entry{"LENGTH4", 1, walled<fn_length_of<false>>},
          Entry{"LENGTH2", 1, walled<fn_length_of<true>>},
          Entry{"NLS_UPPER", 1, walled<fn_nls_case<utf8_upper>>},
          Entry{"NLS_LOWER", 1, walled<fn_nls_case<utf8_lower>>},
          Entry{"NLS_INITCAP", 1, walled<fn_nls_case<utf8_initcap>>},
          Entry{"SOUNDEX", 1, walled<fn_soundex>}, Entry{"LIKE", 3, walled<fn_like_escape>}})
        sqlite3_create_function_v2(c.db, f.name, f.argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &c,
                                   f.fn, nullptr, nullptr, nullptr);
}

} // namespace ocilite
