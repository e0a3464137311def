// The SQL functions of time zones: the clocks (SYSTIMESTAMP in the system's offset,
// CURRENT_TIMESTAMP, LOCALTIMESTAMP and CURRENT_DATE in the session's zone), SESSIONTIMEZONE
// and DBTIMEZONE, TO_TIMESTAMP_TZ, FROM_TZ, SYS_EXTRACT_UTC, AT TIME ZONE / AT LOCAL, NEW_TIME,
// TZ_OFFSET, and the values stored into TIMESTAMP WITH [LOCAL] TIME ZONE columns.
#include <sys/time.h>

#include <ctime>
#include <string>

#include "ascii.h"
#include "conn.h"
#include "datetime.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

DateTime utc_of_moment(const timeval& tv)
{
    static const long long epoch = day_number(DateTime{1970, 1, 1}) * 86400LL;
    return from_clock_seconds(epoch + tv.tv_sec, static_cast<long>(tv.tv_usec) * 1000);
}

// The statement's one moment, as UTC.
DateTime now_utc(Conn& c)
{
    return utc_of_moment(statement_moment(c));
}

TimeZone fixed_offset(int minutes)
{
    TimeZone zone;
    zone.offset_minutes = minutes;
    return zone;
}

// The fraction kept to digits places, as a precision such as CURRENT_TIMESTAMP(3) asks.
DateTime with_precision(DateTime dt, int argc, sqlite3_value** v)
{
    if (argc > 0) {
        long long digits = sqlite3_value_int64(v[0]);
        long unit = 1;
        for (long long k = digits; k < 9; ++k)
            unit *= 10;
        dt.nanos = dt.nanos / unit * unit;
    }
    return dt;
}

void fn_systimestamp(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    // The system's offset at that moment, as SYSDATE reads the same moment.
    timeval moment = statement_moment(conn_of(ctx));
    struct tm local;
    localtime_r(&moment.tv_sec, &local);
    DateTime now =
        in_zone(utc_of_moment(moment), fixed_offset(static_cast<int>(local.tm_gmtoff / 60)));
    result_text(ctx, to_stored_zoned(with_precision(now, argc, v)));
}

void fn_current_timestamp(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    DateTime now = in_zone(now_utc(conn_of(ctx)), conn_of(ctx).time_zone);
    result_text(ctx, to_stored_zoned(with_precision(now, argc, v)));
}

void fn_localtimestamp(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    DateTime now = in_zone(now_utc(conn_of(ctx)), conn_of(ctx).time_zone);
    result_text(ctx, to_iso(with_precision(now, argc, v), true));
}

void fn_current_date(sqlite3_context* ctx, int, sqlite3_value**)
{
    result_text(ctx, to_iso(in_zone(now_utc(conn_of(ctx)), conn_of(ctx).time_zone), false));
}

void fn_sessiontimezone(sqlite3_context* ctx, int, sqlite3_value**)
{
    result_text(ctx, conn_of(ctx).time_zone.name());
}

void fn_dbtimezone(sqlite3_context* ctx, int, sqlite3_value**)
{
    result_text(ctx, database_time_zone().name());
}

// Text that is all a stored DATE or TIMESTAMP: nothing after the seconds' digits.
bool plain_stored_form(std::string_view text)
{
    constexpr size_t kSeconds = 19;
    if (text.size() <= kSeconds)
        return true;
    return text[kSeconds] == '.' &&
           text.find_first_not_of("0123456789", kSeconds + 1) == std::string_view::npos;
}

// A value as a zoned time: a zoned value as it is; a DATE or TIMESTAMP in the session's zone
// (Oracle's implicit conversion); other text by NLS_TIMESTAMP_TZ_FORMAT, its zone defaulting
// to the session's. 0, or the Oracle error.
int zoned_value(Conn& c, sqlite3_value* v, DateTime& out)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return 932;
    std::string text = text_of(v);
    DateTime dt;
    // The stored forms as they are, whatever the model; text with more, by the model.
    if (!parse_iso(text, dt) || (!dt.zoned && !plain_stored_form(text))) {
        if (int code = parse_datetime(text, c.timestamp_tz_format, dt, *c.date_language))
            return code;
    }
    if (dt.zoned) {
        out = dt;
        return 0;
    }
    return zoned_from_local(dt, c.time_zone, out);
}

void result_error(sqlite3_context* ctx, int code, sqlite3_value* given)
{
    if (code == 932)
        return result_ora(ctx, ora_error(932, mismatch_detail("TIMESTAMP WITH TIME ZONE", given)));
    result_ora(ctx, ora_error(code));
}

// The value's fraction rounded to the digits a second argument gives (a column's or a CAST's
// precision).
DateTime kept_fraction(const DateTime& dt, int argc, sqlite3_value** v)
{
    return argc > 1 ? rounded_fraction(dt, sqlite3_value_int(v[1])) : dt;
}

// A value for a TIMESTAMP[(n)] WITH TIME ZONE column, and CAST(x AS TIMESTAMP[(n)] WITH TIME
// ZONE).
void fn_zoned_value(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    DateTime dt;
    if (int code = zoned_value(conn_of(ctx), v[0], dt))
        return result_error(ctx, code, v[0]);
    result_text(ctx, to_stored_zoned(kept_fraction(dt, argc, v)));
}

// A value for a TIMESTAMP[(n)] WITH LOCAL TIME ZONE column: the time in the database's zone.
void fn_local_zone_value(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    DateTime dt;
    if (int code = zoned_value(conn_of(ctx), v[0], dt))
        return result_error(ctx, code, v[0]);
    result_text(ctx, to_iso(in_zone(kept_fraction(dt, argc, v), database_time_zone()), true));
}

// OCILITE_SESSION_ZONE_READ(v [, zoned]): a WITH LOCAL TIME ZONE column's value (the time in the
// database's zone) as the session reads it, the time in its own zone; with that zone when zoned
// is given, for a model's TZR and TZH:TZM.
void fn_session_zone_read(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    DateTime dt;
    if (sqlite3_value_type(v[0]) != SQLITE_TEXT || !parse_iso(text_of(v[0]), dt))
        return sqlite3_result_value(ctx, v[0]);
    if (!dt.zoned && zoned_from_local(dt, database_time_zone(), dt) != 0)
        return sqlite3_result_value(ctx, v[0]);
    dt = in_zone(dt, conn_of(ctx).time_zone);
    if (argc > 1)
        return result_text(ctx, to_stored_zoned(dt));
    dt.zoned = false;
    result_text(ctx, to_iso(dt, true));
}

// TO_TIMESTAMP_TZ(text [, model [, nls]]): a zone the text lacks is the session's.
void fn_to_timestamp_tz(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    Conn& c = conn_of(ctx);
    std::string fmt = argc > 1 ? text_of(v[1]) : c.timestamp_tz_format;
    if (int code = date_model_error(fmt))
        return result_ora(ctx, ora_error(code));
    DateTime dt;
    if (int code = parse_datetime(text_of(v[0]), fmt, dt, *c.date_language))
        return result_ora(ctx, ora_error(code));
    if (!dt.zoned) {
        if (int code = zoned_from_local(dt, c.time_zone, dt))
            return result_ora(ctx, ora_error(code));
    }
    result_text(ctx, to_stored_zoned(dt));
}

// TIMESTAMP 'YYYY-MM-DD HH24:MI:SS[.FF] zone [abbreviation]', a literal that names a zone.
void fn_timestamp_literal(sqlite3_context* ctx, int, sqlite3_value** v)
{
    std::string text = text_of(v[0]);
    size_t zone_at = literal_zone_start(text);
    DateTime dt;
    if (int code = parse_datetime(text.substr(0, zone_at), "YYYY-MM-DD HH24:MI:SSXFF", dt))
        return result_ora(ctx, ora_error(code));
    std::string zone_text = text.substr(text.find_first_not_of(' ', zone_at));
    TimeZone zone;
    if (int code = parse_time_zone(zone_text.substr(0, zone_text.find(' ')), zone))
        return result_ora(ctx, ora_error(code));
    if (int code = zoned_from_local(dt, zone, dt))
        return result_ora(ctx, ora_error(code));
    result_text(ctx, to_stored_zoned(dt));
}

// FROM_TZ(timestamp, zone): the wall-clock time read in the zone.
void fn_from_tz(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    DateTime dt;
    if (!parse_iso(text_of(v[0]), dt) || dt.zoned)
        return result_ora(
            ctx, ora_error(932, ": expected TIMESTAMP got " +
                                    std::string(dt.zoned ? "TIMESTAMP WITH TIME ZONE" : "CHAR")));
    TimeZone zone;
    if (int code = parse_time_zone(text_of(v[1]), zone))
        return result_ora(ctx, ora_error(code));
    if (int code = zoned_from_local(dt, zone, dt))
        return result_ora(ctx, ora_error(code));
    result_text(ctx, to_stored_zoned(dt));
}

// SYS_EXTRACT_UTC(value): the UTC time as a TIMESTAMP.
void fn_sys_extract_utc(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    DateTime dt;
    if (int code = zoned_value(conn_of(ctx), v[0], dt))
        return result_error(ctx, code, v[0]);
    result_text(ctx, to_iso(utc_of(dt), true));
}

// expr AT TIME ZONE zone, expr AT LOCAL: the same instant in another zone.
void at_zone(sqlite3_context* ctx, sqlite3_value* value, const TimeZone& zone)
{
    DateTime dt;
    if (int code = zoned_value(conn_of(ctx), value, dt))
        return result_error(ctx, code, value);
    result_text(ctx, to_stored_zoned(in_zone(dt, zone)));
}

void fn_at_zone(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    TimeZone zone;
    if (int code = parse_time_zone(text_of(v[1]), zone))
        return result_ora(ctx, ora_error(code));
    at_zone(ctx, v[0], zone);
}

void fn_at_local(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    at_zone(ctx, v[0], conn_of(ctx).time_zone);
}

// The zones NEW_TIME knows, by their offsets in minutes.
bool new_time_zone(const std::string& name, TimeZone& out)
{
    static const struct {
        const char* name;
        int minutes;
    } kZones[] = {{"AST", -240}, {"ADT", -180}, {"BST", -660}, {"BDT", -600}, {"CST", -360},
                  {"CDT", -300}, {"EST", -300}, {"EDT", -240}, {"GMT", 0},    {"HST", -600},
                  {"HDT", -540}, {"MST", -420}, {"MDT", -360}, {"NST", -210}, {"PST", -480},
                  {"PDT", -420}, {"YST", -540}, {"YDT", -480}};
    std::string upper = ascii_upper(name);
    for (const auto& z : kZones)
        if (upper == z.name) {
            out = fixed_offset(z.minutes);
            return true;
        }
    return false;
}

// NEW_TIME(date, zone1, zone2): the DATE in zone1 as the clock of zone2 shows it.
void fn_new_time(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    DateTime dt;
    TimeZone from, to;
    if (!new_time_zone(text_of(v[1]), from) || !new_time_zone(text_of(v[2]), to))
        return result_ora(ctx, ora_error(1857));
    if (!parse_iso(text_of(v[0]), dt))
        return result_ora(ctx, ora_error(932, mismatch_detail("DATE", v[0])));
    dt.zoned = false;
    DateTime zoned;
    zoned_from_local(dt, from, zoned);
    DateTime moved = in_zone(zoned, to);
    moved.nanos = 0;
    result_text(ctx, to_iso(moved, false));
}

// TZ_OFFSET(zone): the offset the zone has now, as '+09:00'.
void fn_tz_offset(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    TimeZone zone;
    if (int code = parse_time_zone(text_of(v[0]), zone))
        return result_ora(ctx, ora_error(code));
    result_text(ctx,
                offset_text(in_zone(now_utc(conn_of(ctx)), zone).zone_state.offset_seconds / 60));
}

// The collation of TIMESTAMP WITH TIME ZONE columns: by the UTC time before the zone, so that
// one instant kept in two zones is one value. Values kept before zones were (no "Z") are UTC.
std::string_view instant_key(const void* text, int bytes)
{
    std::string_view s(static_cast<const char*>(text), static_cast<size_t>(bytes));
    return s.substr(0, s.find('Z'));
}

int compare_instants(void*, int a_bytes, const void* a, int b_bytes, const void* b)
{
    // Keys of 19 characters (no fraction), 26 (six digits) and 29 (nine).
    static constexpr std::string_view kNoFraction = ".000000000";
    static constexpr size_t kFull = 29;
    auto padded = [](std::string_view key) {
        std::string out(key);
        if (out.size() == 19)
            out += kNoFraction;
        else if (out.size() < kFull && out.size() > 19)
            out.append(kFull - out.size(), '0');
        return out;
    };
    return padded(instant_key(a, a_bytes)).compare(padded(instant_key(b, b_bytes)));
}

struct ZoneFn {
    const char* name;
    int argc;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

const ZoneFn kZoneFunctions[] = {
    {"OCILITE_SYSTIMESTAMP", 0, walled<fn_systimestamp>, false},
    {"OCILITE_SYSTIMESTAMP", 1, walled<fn_systimestamp>, false},
    {"OCILITE_CURRENT_TIMESTAMP", 0, walled<fn_current_timestamp>, false},
    {"OCILITE_CURRENT_TIMESTAMP", 1, walled<fn_current_timestamp>, false},
    {"OCILITE_LOCALTIMESTAMP", 0, walled<fn_localtimestamp>, false},
    {"OCILITE_LOCALTIMESTAMP", 1, walled<fn_localtimestamp>, false},
    {"OCILITE_CURRENT_DATE", 0, walled<fn_current_date>, false},
    {"OCILITE_SESSIONTIMEZONE", 0, walled<fn_sessiontimezone>, false},
    {"OCILITE_DBTIMEZONE", 0, walled<fn_dbtimezone>, true},
    {"OCILITE_ZONED_VALUE", 1, walled<fn_zoned_value>, false},
    {"OCILITE_ZONED_VALUE", 2, walled<fn_zoned_value>, false},
    {"OCILITE_LOCAL_ZONE_VALUE", 1, walled<fn_local_zone_value>, false},
    {"OCILITE_LOCAL_ZONE_VALUE", 2, walled<fn_local_zone_value>, false},
    {"OCILITE_SESSION_ZONE_READ", 1, walled<fn_session_zone_read>, false},
    {"OCILITE_SESSION_ZONE_READ", 2, walled<fn_session_zone_read>, false},
    {"OCILITE_TIMESTAMP_LITERAL", 1, walled<fn_timestamp_literal>, true},
    {"TO_TIMESTAMP_TZ", 1, walled<fn_to_timestamp_tz>, false},
    {"TO_TIMESTAMP_TZ", 2, walled<fn_to_timestamp_tz>, false},
    {"FROM_TZ", 2, walled<fn_from_tz>, true},
    {"SYS_EXTRACT_UTC", 1, walled<fn_sys_extract_utc>, false},
    {"OCILITE_AT_ZONE", 2, walled<fn_at_zone>, false},
    {"OCILITE_AT_LOCAL", 1, walled<fn_at_local>, false},
    {"NEW_TIME", 3, walled<fn_new_time>, true},
    {"TZ_OFFSET", 1, walled<fn_tz_offset>, false},
};

} // namespace

void register_zone_functions(Conn& c)
{
    for (const auto& f : kZoneFunctions)
        sqlite3_create_function_v2(c.db, f.name, f.argc,
                                   SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0), &c,
                                   f.fn, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(c.db, "OCILITE_INSTANT", SQLITE_UTF8, nullptr, compare_instants,
                                nullptr);
}

} // namespace ocilite
