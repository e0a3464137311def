// Oracle's smaller character and bit functions that SQLite lacks: ASCIISTR, BIN_TO_NUM, the
// LENGTHC / LENGTH2 / LENGTH4 counts of a text's characters and the NLS_ case functions of one
// argument (the engine's text is Unicode, so they case it as UPPER, LOWER and INITCAP do).
#include <string>
#include <string_view>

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
          Entry{"NLS_INITCAP", 1, walled<fn_nls_case<utf8_initcap>>}})
        sqlite3_create_function_v2(c.db, f.name, f.argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &c,
                                   f.fn, nullptr, nullptr, nullptr);
}

} // namespace ocilite
