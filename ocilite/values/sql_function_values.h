// The reads and results that the SQL functions ocilite registers with SQLite share: the session
// a function runs for, an argument's text, whether any argument is NULL, a text result.
#pragma once
#include <sqlite3.h>
#include <sys/time.h>

#include <optional>
#include <string>

#include "conn.h"
#include "datetime.h"
#include "expression_lengths.h"
#include "knobs.h"

namespace ocilite {

// The moment of the statement being run, or the clock's when the session runs none, and its
// local time as SYSDATE gives it ("YYYY-MM-DD HH:MM:SS") (sql_functions.cpp).
timeval statement_moment(Conn& c);
std::string statement_now_text(Conn& c);

// Functions are registered with their session as user data.
inline Conn& conn_of(sqlite3_context* ctx)
{
    return *static_cast<Conn*>(sqlite3_user_data(ctx));
}

// The longest text the function may make for its caller (SQL's or PL/SQL's VARCHAR2).
inline size_t longest_text(sqlite3_context* ctx)
{
    return conn_of(ctx).longest_text;
}

// Whether the statement is to answer a break now. The engine's progress handler looks only every
// so many steps, and a few steps over values of many megabytes take seconds: a function that
// may make a long value looks itself, as the handler would (never in a write, see Conn::step),
// and is a place the break_hold knob holds the statement's steps.
inline bool break_due(sqlite3_context* ctx)
{
    Conn& c = conn_of(ctx);
    if (c.own_steps)
        hold_for_break(c, "engine");
    return c.breaking() && !c.writing;
}

inline std::string text_of(sqlite3_value* v)
{
    auto* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v))
             : std::string();
}

// A function's DATE argument: the stored form, or text read by the session's date format as the
// server converts character to date; false after raising the server's error (the text's
// mismatch, ORA-00932 for a number) (oracle_functions.cpp).
bool date_argument(sqlite3_context* ctx, sqlite3_value* v, DateTime& dt);

// ORA-00932's detail for a value its place cannot take: the place's type first, then the
// value's as the server names it (NUMBER, CHAR, DATE, TIMESTAMP, BINARY) (sql_functions.cpp).
std::string mismatch_detail(const char* expected, sqlite3_value* got);

// Most Oracle functions are NULL when any argument is.
inline bool any_null(int argc, sqlite3_value** v)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(v[i]) == SQLITE_NULL)
            return true;
    return false;
}

// The upper-case hex digits of a BLOB's bytes: RAW as the server turns it into text.
inline std::string raw_hex(sqlite3_value* v)
{
    static const char kDigits[] = "0123456789ABCDEF";
    const auto* p = static_cast<const unsigned char*>(sqlite3_value_blob(v));
    std::string out;
    for (int i = 0, n = p ? sqlite3_value_bytes(v) : 0; i < n; ++i) {
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 15];
    }
    return out;
}

// The bytes of a hex text (an odd count of digits has a leading zero); nothing for a text
// that is no hex.
inline std::optional<std::string> raw_of_hex(const char* text)
{
    std::string hex = text ? text : "";
    if (hex.size() % 2)
        hex.insert(hex.begin(), '0');
    auto digit = [](char ch) {
        if (ch >= '0' && ch <= '9')
            return ch - '0';
        if (ch >= 'a' && ch <= 'f')
            return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F')
            return ch - 'A' + 10;
        return -1;
    };
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

inline void result_text(sqlite3_context* ctx, const std::string& s)
{
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

} // namespace ocilite
