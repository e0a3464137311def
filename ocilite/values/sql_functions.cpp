// SQL functions every session has: SYSDATE and USER (the rewrite turns the bare
// words into calls), the Oracle functions the access layer's own queries use, BFILENAME, and
// the interruptible OCILITE_SLEEP(seconds) that tests use to hold a statement running.
#include <ctime>
#include <limits>
#include <string>

#include "ascii.h"
#include "conn.h"
#include "exact_numbers.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"

namespace ocilite {

std::string mismatch_detail(const char* expected, sqlite3_value* got)
{
    const char* name = "CHAR";
    DateTime dt;
    switch (sqlite3_value_type(got)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        name = "NUMBER";
        break;
    case SQLITE_BLOB:
        name = is_wide_number(got) ? "NUMBER" : "BINARY";
        break;
    case SQLITE_TEXT:
        // The stored forms of dates and timestamps are text of their own shape.
        if (parse_iso(text_of(got), dt))
            name = dt.zoned                     ? "TIMESTAMP WITH TIME ZONE"
                   : sqlite3_value_bytes(got) > 19 ? "TIMESTAMP"
                                                   : "DATE";
        break;
    default:
        name = "-";
    }
    return std::string(": expected ") + expected + " got " + name;
}

timeval statement_moment(Conn& c)
{
    StatementClock own;
    return (c.clock ? *c.clock : own).now();
}

std::string statement_now_text(Conn& c)
{
    timeval tv = statement_moment(c);
    struct tm tm;
    localtime_r(&tv.tv_sec, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

namespace {

void fn_sysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    result_text(ctx, statement_now_text(conn_of(ctx)));
}
void fn_user(sqlite3_context* ctx, int, sqlite3_value**)
{
    result_text(ctx, conn_of(ctx).user);
}

void fn_sleep(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (!conn_of(ctx).sleep_interruptible(sqlite3_value_double(v[0]))) {
        // An ordinary error, so that only this statement is undone, not the transaction.
        sqlite3_result_error(ctx, "ORA-01013: user requested cancel of current operation", -1);
        return;
    }
    sqlite3_result_null(ctx);
}

void fn_nvl(sqlite3_context* ctx, int, sqlite3_value** v)
{
    sqlite3_result_value(ctx, sqlite3_value_type(v[0]) != SQLITE_NULL ? v[0] : v[1]);
}

void fn_nvl2(sqlite3_context* ctx, int, sqlite3_value** v)
{
    sqlite3_result_value(ctx, sqlite3_value_type(v[0]) != SQLITE_NULL ? v[1] : v[2]);
}

bool same(sqlite3_value* a, sqlite3_value* b)
{
    int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL)
        return ta == tb;
    if ((ta == SQLITE_INTEGER || ta == SQLITE_FLOAT) &&
        (tb == SQLITE_INTEGER || tb == SQLITE_FLOAT))
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    int na = sqlite3_value_bytes(a), nb = sqlite3_value_bytes(b);
    auto* pa = sqlite3_value_text(a);
    auto* pb = sqlite3_value_text(b);
    return na == nb && std::string_view(reinterpret_cast<const char*>(pa), na) ==
                           std::string_view(reinterpret_cast<const char*>(pb), nb);
}

void fn_decode(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    int i = 1;
    for (; i + 1 < argc; i += 2)
        if (same(v[0], v[i])) {
            sqlite3_result_value(ctx, v[i + 1]);
            return;
        }
    if (i < argc)
        sqlite3_result_value(ctx, v[i]);
    else
        sqlite3_result_null(ctx);
}

// Characters of UTF-8 text, as a vector of byte offsets (one past the end last).
std::vector<size_t> char_starts(const std::string& s)
{
    std::vector<size_t> out;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            out.push_back(i);
    out.push_back(s.size());
    return out;
}

std::string value_text(sqlite3_value* v)
{
    auto* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v))
             : std::string();
}

// The columns a character takes on a terminal, which LPAD and RPAD count: two for the wide
// characters of East Asian scripts, one for any other.
int display_width(const std::string& s, size_t from, size_t to)
{
    if (to - from < 3)
        return 1;
    const auto byte = [&](size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(s[i]));
    };
    const char32_t c = to - from == 3 ? (byte(from) & 0x0F) << 12 | (byte(from + 1) & 0x3F) << 6 |
                                            (byte(from + 2) & 0x3F)
                                      : (byte(from) & 0x07) << 18 | (byte(from + 1) & 0x3F) << 12 |
                                            (byte(from + 2) & 0x3F) << 6 | (byte(from + 3) & 0x3F);
    static const char32_t kWide[][2] = {
        {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},  {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
        {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},  {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
        {0xFFE0, 0xFFE6}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};
    for (const auto& range : kWide)
        if (c >= range[0] && c <= range[1])
            return 2;
    return 1;
}

void pad(sqlite3_context* ctx, int argc, sqlite3_value** v, bool left)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL || sqlite3_value_type(v[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string s = value_text(v[0]);
    long long width = sqlite3_value_int64(v[1]);
    // A wide number (2^63, say) reads as 0 to the engine: its value counts, and one past the
    // engine's integers is wider than any padding the longest text holds.
    if (is_wide_number(v[1])) {
        auto wide = decimal_of(v[1]);
        double w = wide ? wide->as_double() : 0;
        width = w >= 9e18 ? std::numeric_limits<long long>::max()
                : w > 0   ? static_cast<long long>(w)
                          : 0;
    }
    std::string fill = argc > 2 ? value_text(v[2]) : " ";
    if (width <= 0 || fill.empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    auto cs = char_starts(s);
    // The text's columns; it keeps the characters that fit in the width.
    long long have = 0;
    for (size_t i = 0; i + 1 < cs.size(); ++i) {
        const int w = display_width(s, cs[i], cs[i + 1]);
        if (have + w > width) {
            result_text(ctx, s.substr(0, cs[i]));
            return;
        }
        have += w;
    }
    if (have == width) {
        result_text(ctx, s);
        return;
    }
    auto fs = char_starts(fill);
    long long fill_chars = static_cast<long long>(fs.size()) - 1;
    // The server cuts a padded text at its longest SQL string rather than build it whole.
    const size_t longest = longest_text(ctx);
    size_t room = longest > s.size() ? longest - s.size() : 0;
    std::string padding;
    for (long long k = 0, columns = have; columns < width; ++k) {
        long long c = k % fill_chars;
        size_t bytes = fs[c + 1] - fs[c];
        if (padding.size() + bytes > room)
            break;
        columns += display_width(fill, fs[c], fs[c + 1]);
        if (columns > width)
            return sqlite3_result_error(
                ctx,
                "ORA-03001: unimplemented feature: padding with a wide character past the width",
                -1);
        padding.append(fill, fs[c], bytes);
    }
    result_text(ctx, left ? padding + s : s + padding);
}

void fn_lpad(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    pad(ctx, argc, v, true);
}
void fn_rpad(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    pad(ctx, argc, v, false);
}

// True when b holds exactly one well-formed UTF-8 character.
bool one_utf8_character(const std::string& b)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
    size_t n = byte(0) >= 0xF0 ? 4 : byte(0) >= 0xE0 ? 3 : byte(0) >= 0xC0 ? 2 : 1;
    if (b.size() != n || n == 1 || byte(0) >= 0xF8)
        return false;
    char32_t c = byte(0) & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return false;
        c = c << 6 | (byte(i) & 0x3F);
    }
    static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    return c >= kLeast[n] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

void fn_chr(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    double number = sqlite3_value_double(v[0]);
    // The code must name bytes of the character set: a negative or oversized one names none.
    if (!(number >= 0 && number < 4294967296.0))
        return result_ora(ctx, ora_error(1426));
    auto code = static_cast<long long>(number);
    std::string s;
    if (code < 0x80) {
        s += static_cast<char>(code);
    } else {
        // Oracle's CHR gives the character set's bytes of the code; for AL32UTF8 that is the
        // code read as UTF-8 bytes.
        std::string bytes;
        while (code > 0) {
            bytes.insert(bytes.begin(), static_cast<char>(code & 0xFF));
            code >>= 8;
        }
        // Bytes that are no character would reach the client as text it cannot read.
        if (!one_utf8_character(bytes))
            return sqlite3_result_error(ctx,
                                        "ORA-03001: unimplemented feature: CHR of a code that "
                                        "is no character of the database character set",
                                        -1);
        s = bytes;
    }
    result_text(ctx, s);
}

void fn_lengthb(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_value_text(v[0]);
    sqlite3_result_int(ctx, sqlite3_value_bytes(v[0]));
}

void fn_bfilename(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL || sqlite3_value_type(v[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    result_text(ctx, value_text(v[0]) + "/" + value_text(v[1]));
}

void fn_userenv(sqlite3_context* ctx, int, sqlite3_value** v)
{
    std::string key = ascii_upper(value_text(v[0]));
    Conn& c = conn_of(ctx);
    if (key == "SESSIONID")
        sqlite3_result_int64(ctx, reinterpret_cast<intptr_t>(&c) & 0x7FFFFFFF);
    else if (key == "LANGUAGE")
        result_text(ctx, c.cs.language() + "_" + c.cs.territory() + "." + c.cs.name());
    else if (key == "LANG")
        result_text(ctx, c.cs.language().substr(0, 2));
    else if (key == "TERMINAL")
        result_text(ctx, "unknown");
    else if (key == "ISDBA")
        result_text(ctx, c.user == "SYS" ? "TRUE" : "FALSE");
    else if (key == "INSTANCE")
        sqlite3_result_int(ctx, 1);
    else if (key == "ENTRYID")
        sqlite3_result_int(ctx, 0);
    else if (key == "CLIENT_INFO")
        sqlite3_result_null(ctx);
    else
        result_ora(ctx, ora_error(2003));
}

// EMPTY_BLOB() and EMPTY_CLOB(): a LOB of no bytes or characters, which is not NULL.
void fn_empty_blob(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_zeroblob(ctx, 0);
}

void fn_empty_clob(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

// HEXTORAW: the bytes a hex text spells (an odd count of digits has a leading zero before it).
void fn_hextoraw(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_BLOB)
        return sqlite3_result_value(ctx, v[0]);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v[0]));
    if (text == nullptr || *text == '\0')
        return sqlite3_result_null(ctx);
    const std::optional<std::string> bytes = raw_of_hex(text);
    if (!bytes)
        return result_ora(ctx, ora_error(1465));
    sqlite3_result_blob(ctx, bytes->data(), static_cast<int>(bytes->size()), SQLITE_TRANSIENT);
}

// RAWTOHEX: the upper-case hex of raw bytes; a text argument is read as hex first, as the
// server converts it to RAW.
void fn_rawtohex(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(v[0]) == SQLITE_BLOB) {
        std::string hex = raw_hex(v[0]);
        if (hex.empty())
            return sqlite3_result_null(ctx);
        return result_text(ctx, hex);
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v[0]));
    std::string hex = ascii_upper(text ? text : "");
    if (hex.find_first_not_of("0123456789ABCDEF") != std::string::npos)
        return result_ora(ctx, ora_error(1465));
    if (hex.empty())
        return sqlite3_result_null(ctx);
    result_text(ctx, hex.size() % 2 ? "0" + hex : hex);
}

struct SqlFn {
    const char* name;
    int argc;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

const SqlFn kSqlFunctions[] = {
    {"OCILITE_SYSDATE", 0, walled<fn_sysdate>, false},
    {"OCILITE_USER", 0, walled<fn_user>, false},
    {"OCILITE_SLEEP", 1, walled<fn_sleep>, false},
    {"DBMS_LOCK_SLEEP", 1, walled<fn_sleep>, false},
    {"DBMS_SESSION_SLEEP", 1, walled<fn_sleep>, false},
    {"NVL", 2, walled<fn_nvl>, true},
    {"NVL2", 3, walled<fn_nvl2>, true},
    {"DECODE", -1, walled<fn_decode>, true},
    {"LPAD", 2, walled<fn_lpad>, true},
    {"LPAD", 3, walled<fn_lpad>, true},
    {"RPAD", 2, walled<fn_rpad>, true},
    {"RPAD", 3, walled<fn_rpad>, true},
    {"CHR", 1, walled<fn_chr>, true},
    {"HEXTORAW", 1, walled<fn_hextoraw>, true},
    {"EMPTY_BLOB", 0, walled<fn_empty_blob>, true},
    {"EMPTY_CLOB", 0, walled<fn_empty_clob>, true},
    {"RAWTOHEX", 1, walled<fn_rawtohex>, true},
    {"LENGTHB", 1, walled<fn_lengthb>, true},
    {"BFILENAME", 2, walled<fn_bfilename>, true},
    {"USERENV", 1, walled<fn_userenv>, false},
};

} // namespace

void register_functions(Conn& c)
{
    for (const auto& f : kSqlFunctions)
        sqlite3_create_function_v2(c.db, f.name, f.argc,
                                   SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0), &c,
                                   f.fn, nullptr, nullptr, nullptr);
}

} // namespace ocilite
