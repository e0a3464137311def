// Conversions the rewrite calls for Oracle syntax SQLite lacks: CAST to DATE and TIMESTAMP,
// EXTRACT, INTERVAL literals (kept as Oracle prints them: "+01-02", "+01 02:03:04.000000"),
// UNISTR, and OCILITE_RAISE, which lets a rewritten statement end with an Oracle error.
#include "interval.h"

#include <cmath>
#include <string>

#include "conn.h"
#include "datetime.h"
#include "exact_numbers.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

// A value as a date: the stored ISO form, else text read by the session's format.
int read_datetime(sqlite3_context* ctx, sqlite3_value* v, DateTime& dt, bool timestamp)
{
    std::string s = text_of(v);
    // Stored ISO text is tried first, so it reads the same whatever the session's format is. A
    // failed parse_iso leaves dt untouched.
    if (sqlite3_value_type(v) == SQLITE_TEXT && parse_iso(s, dt))
        return 0;
    // A number or blob is never converted to a date. NULL would also end here as 932, so callers
    // test for it first.
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return 932;
    Conn& c = *static_cast<Conn*>(sqlite3_user_data(ctx));
    // Fields the text leaves out keep the values dt came in with, so callers pass a fresh
    // DateTime.
    return parse_datetime(s, timestamp ? c.timestamp_format : c.date_format, dt, *c.date_language);
}

// Both casts share this body. Whatever form the input had, the result is ISO text, which
// read_datetime later takes without a format.
template <bool Timestamp> void fn_cast_datetime(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    DateTime dt;
    // Only the type mismatch carries detail, naming the target type and the value; a parse error
    // is passed on by its number alone.
    if (int code = read_datetime(ctx, v[0], dt, Timestamp))
        return result_ora(ctx, code == 932 ? ora_error(932, mismatch_detail(Timestamp ? "TIMESTAMP"
                                                                                       : "DATE",
                                                                             v[0]))
                                           : ora_error(code));
    // A DATE drops its fraction without rounding, so 23:59:59.9 stays 23:59:59 on the same day. A
    // timestamp is rounded only when the two-argument form gives a precision.
    if (!Timestamp)
        dt.nanos = 0;
    else if (argc > 1)
        dt = rounded_fraction(dt, sqlite3_value_int(v[1]));
    result_text(ctx, to_iso(dt, Timestamp));
}

// EXTRACT(TIMEZONE_HOUR | TIMEZONE_MINUTE | TIMEZONE_REGION | TIMEZONE_ABBR FROM value): only a
// value with a zone has them; an offset has no region (UNKNOWN) nor abbreviation (UNK).
void extract_zone_field(sqlite3_context* ctx, const std::string& field, const DateTime& dt)
{
    if (!dt.zoned)
        return result_ora(ctx, ora_error(30076));
    // Division and remainder both truncate toward zero, so each part carries the offset's sign:
    // -12600 seconds is -210 minutes, giving hour -3 and minute -30.
    int minutes = dt.zone_state.offset_seconds / 60;
    if (field == "TIMEZONE_HOUR")
        return sqlite3_result_int(ctx, minutes / 60);
    if (field == "TIMEZONE_MINUTE")
        return sqlite3_result_int(ctx, minutes % 60);
    bool region = !dt.zone.region.empty();
    if (field == "TIMEZONE_REGION")
        return result_text(ctx, region ? dt.zone.region : "UNKNOWN");
    if (field == "TIMEZONE_ABBR")
        return result_text(ctx, region ? dt.zone_state.abbreviation : "UNK");
    result_ora(ctx, ora_error(30076));
}

// EXTRACT(field FROM value): a DATE has no HOUR, MINUTE or SECOND field in Oracle.
void fn_extract(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string field = text_of(v[0]), value = text_of(v[1]);
    IntervalValue interval;
    if (read_interval(value, interval)) {
        // The sign is taken off first and put back on each field, so the divisions work on
        // magnitudes: -14 months gives YEAR -1 and MONTH -2.
        const bool negative = interval.months < 0 || interval.nanos < 0;
        const long long sign = negative ? -1 : 1;
        const long long m = interval.months < 0 ? -interval.months : interval.months;
        const IntervalNanos n = interval.nanos < 0 ? -interval.nanos : interval.nanos;
        // The day and time fields all come from this one count. For 1 day 02:03:04 it is 93784:
        // 93784 / 86400 is 1 day, 26 % 24 is 2 hours, 1563 % 60 is 3 minutes and 93784 % 60 is 4
        // seconds.
        const long long whole = static_cast<long long>(n / kNanosPerSecond);
        if (field == "YEAR")
            return sqlite3_result_int64(ctx, sign * (m / 12));
        if (field == "MONTH")
            return sqlite3_result_int64(ctx, sign * (m % 12));
        if (field == "DAY")
            return sqlite3_result_int64(ctx, sign * (whole / 86400));
        if (field == "HOUR")
            return sqlite3_result_int64(ctx, sign * (whole / 3600 % 24));
        if (field == "MINUTE")
            return sqlite3_result_int64(ctx, sign * (whole / 60 % 60));
        if (field == "SECOND") {
            // Seconds with nine fraction digits are more than a double keeps: an exact number.
            const long long fraction = static_cast<long long>(n % kNanosPerSecond);
            if (fraction == 0)
                return sqlite3_result_int64(ctx, sign * (whole % 60));
            // The number is held as whole nanoseconds scaled by -9, so 4.5 seconds is 4500000000
            // with nine decimal places.
            return result_decimal(
                ctx, Decimal::scaled(static_cast<__int128>(sign * ((whole % 60) * kNanosPerSecond +
                                                                   fraction)),
                                     -9));
        }
        return result_ora(ctx, ora_error(30076));
    }
    DateTime dt;
    // The false argument means text that is not ISO is read by the session's date format, not its
    // timestamp format.
    if (int code = read_datetime(ctx, v[1], dt, false))
        return result_ora(ctx, ora_error(code));
    // Zone fields must be answered before the value is turned to UTC below, since they describe
    // the zone it was written with.
    if (field.rfind("TIMEZONE_", 0) == 0)
        return extract_zone_field(ctx, field, dt);
    // The fields of a value with a zone are those of its UTC time, as Oracle gives them.
    dt = utc_of(dt);
    // A stored DATE, "2024-05-06 07:08:09", is exactly 19 characters. to_iso gives a timestamp at
    // least six fraction digits even when they are zero, so greater length marks one.
    bool timestamp = value.size() > 19;
    if (field == "YEAR")
        return sqlite3_result_int(ctx, dt.year);
    if (field == "MONTH")
        return sqlite3_result_int(ctx, dt.month);
    if (field == "DAY")
        return sqlite3_result_int(ctx, dt.day);
    if (!timestamp || (field != "HOUR" && field != "MINUTE" && field != "SECOND"))
        return result_ora(ctx, ora_error(30076));
    if (field == "HOUR")
        return sqlite3_result_int(ctx, dt.hour);
    if (field == "MINUTE")
        return sqlite3_result_int(ctx, dt.minute);
    if (dt.nanos == 0)
        return sqlite3_result_int(ctx, dt.second);
    result_decimal(ctx, Decimal::scaled(dt.second * static_cast<__int128>(kNanosPerSecond) +
                                            dt.nanos,
                                        -9));
}

// OCILITE_INTERVAL(text, from, to, leading precision, fraction precision) for INTERVAL 'text'
// FROM [TO TO]: the literal's value, its leading field no wider than the precision (ORA-01873),
// its seconds rounded to the fraction's digits.
void fn_interval(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const std::string text = text_of(v[0]);
    // The leading field's width is its count of digits as written, leading zeros included: "+123
    // 04" has three, too many for a precision of 2. Text with nothing but blanks and signs skips
    // this test and is left to interval_literal.
    size_t first = text.find_first_not_of(" +-");
    size_t end = first == std::string::npos ? first : text.find_first_not_of("0123456789", first);
    if (first != std::string::npos &&
        static_cast<long long>((end == std::string::npos ? text.size() : end) - first) >
            sqlite3_value_int64(v[3]))
        return result_ora(ctx, ora_error(1873));
    std::string out;
    if (!interval_literal(text, text_of(v[1]), text_of(v[2]), out,
                          static_cast<int>(sqlite3_value_int64(v[4]))))
        return result_ora(ctx, ora_error(1867));
    result_text(ctx, out);
}

// Appends one code point in one to four bytes, the first byte's high bits telling the length.
// U+00E9 takes two: 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
void append_utf8(std::string& out, unsigned long cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UNISTR('a\00e9\d83d\de00\\'): \XXXX are UTF-16 code units, "\\" is a backslash.
void fn_unistr(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string in = text_of(v[0]), out;
    // Reads the code unit whose backslash is at `at`, without moving the caller's position. The
    // length test also makes it false at the end of the text, so looking ahead for a second unit
    // is in bounds.
    auto unit = [&](size_t at, unsigned long& u) {
        if (at + 5 > in.size() || in[at] != '\\')
            return false;
        u = 0;
        for (size_t i = at + 1; i < at + 5; ++i) {
            int d = std::isxdigit(static_cast<unsigned char>(in[i]))
                        ? (std::isdigit(static_cast<unsigned char>(in[i]))
                               ? in[i] - '0'
                               : (std::tolower(static_cast<unsigned char>(in[i])) - 'a' + 10))
                        : -1;
            if (d < 0)
                return false;
            u = u * 16 + static_cast<unsigned long>(d);
        }
        return true;
    };
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        // This must come before the call to unit, which would refuse a doubled backslash as a bad
        // escape.
        if (i + 1 < in.size() && in[i + 1] == '\\') {
            out += '\\';
            ++i;
            continue;
        }
        unsigned long u = 0, low = 0;
        if (!unit(i, u))
            return result_ora(ctx, ora_error(30186));
        // Leaves i on the last hex digit; the loop's own increment steps past it.
        i += 4;
        // A high surrogate joins the next escape only if that is a low one; otherwise the next
        // escape is not consumed and the loop reads it by itself. D83D and DE00 give 0x10000 +
        // 0xF400 + 0x200 = 0x1F600.
        if (u >= 0xD800 && u < 0xDC00 && unit(i + 1, low) && low >= 0xDC00 && low < 0xE000) {
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            i += 5;
        }
        append_utf8(out, u);
    }
    // Oracle treats an empty string as NULL.
    if (out.empty())
        return sqlite3_result_null(ctx);
    result_text(ctx, out);
}

// The argument is the Oracle error number itself, and the call never yields a value.
void fn_raise(sqlite3_context* ctx, int, sqlite3_value** v)
{
    result_ora(ctx, ora_error(sqlite3_value_int(v[0])));
}

// SQLite tells functions apart by name and argument count, so a name with an optional argument
// takes one row for each count.
struct ConversionFn {
    const char* name;
    int argc;
    SqlFunction fn;
    bool deterministic;
};

// The casts depend on session formats as well as on their arguments, so they are not declared
// deterministic. Neither is OCILITE_RAISE, whose constant call SQLite might otherwise evaluate
// ahead of the rows that need it.
const ConversionFn kConversionFunctions[] = {
    {"OCILITE_CAST_DATE", 1, walled<fn_cast_datetime<false>>, false},
    {"OCILITE_CAST_TIMESTAMP", 1, walled<fn_cast_datetime<true>>, false},
    {"OCILITE_CAST_TIMESTAMP", 2, walled<fn_cast_datetime<true>>, false},
    {"OCILITE_EXTRACT", 2, walled<fn_extract>, true},
    {"OCILITE_INTERVAL", 5, walled<fn_interval>, true},
    {"UNISTR", 1, walled<fn_unistr>, true},
    {"OCILITE_RAISE", 1, walled<fn_raise>, false},
};

} // namespace

// Each function gets &c as its user data, which read_datetime casts back to reach the session's
// formats. No destructor is given, so c stays the caller's and must outlive the registrations.
void register_conversion_functions(Conn& c)
{
    for (const auto& f : kConversionFunctions)
        sqlite3_create_function_v2(c.db, f.name, f.argc,
                                   SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0), &c,
                                   f.fn, nullptr, nullptr, nullptr);
}

} // namespace ocilite
