// The typed answers of the SQL functions PL/SQL calls: the engine gives datetimes as text, and
// PL/SQL must hold a DATE as a date to add days to it or subtract it from another; it gives
// binary numbers as numbers, which PL/SQL must keep binary to write them as such. And the
// datetime literal that names a zone.
#include "ascii.h"
#include "datetime.h"
#include "plsql/runtime.h"

namespace ocilite::plsql {

Value sql_function_result(const std::string& name, const std::vector<Value>& args, Value v)
{
    if (v.kind == Value::Num && v.form != Value::Binary &&
        is_one_of(name, {"GREATEST", "LEAST", "NVL", "NVL2", "COALESCE", "NULLIF"})) {
        // A binary number among the arguments makes the answer one.
        bool binary = false, single = true;
        for (const Value& a : args)
            if (a.kind == Value::Num && a.form == Value::Binary) {
                binary = true;
                single = single && a.single;
            }
        if (!binary)
            return v;
        Value out = Value::binary_number(to_double(v));
        out.single = single;
        return out;
    }
    if (v.kind != Value::Text)
        return v;
    bool date = is_one_of(name, {"SYSDATE", "CURRENT_DATE", "TO_DATE", "ADD_MONTHS", "LAST_DAY",
                                 "NEXT_DAY", "NEW_TIME"});
    bool timestamp = is_one_of(name, {"TO_TIMESTAMP", "LOCALTIMESTAMP", "SYS_EXTRACT_UTC"});
    // These give their arguments' type: a TIMESTAMP among them keeps its fraction, except where
    // TRUNC and ROUND give a DATE.
    const bool rounds = is_one_of(name, {"TRUNC", "ROUND"});
    if (rounds || is_one_of(name, {"GREATEST", "LEAST", "NVL", "NVL2", "COALESCE", "NULLIF",
                                   "DECODE"}))
        for (const Value& a : args) {
            date = date || a.kind == Value::Date;
            timestamp = timestamp || (!rounds && a.kind == Value::Date && a.timestamp);
        }
    if (timestamp)
        return datetime_as_timestamp(v);
    return date ? datetime_as_date(v) : v;
}

bool timestamp_call(const Expr& e)
{
    if (e.kind != Expr::Name || e.parts.empty())
        return false;
    const std::string& head = e.parts[0].name;
    if (e.parts.size() == 1)
        return is_one_of(head, {"SYSTIMESTAMP", "CURRENT_TIMESTAMP", "LOCALTIMESTAMP"});
    return e.parts.size() == 2 && e.parts[1].call &&
           is_one_of(head, {"TO_TIMESTAMP", "TO_TIMESTAMP_TZ", "FROM_TZ"});
}

Value datetime_as_date(const Value& v)
{
    DateTime dt;
    if (v.kind != Value::Text || !parse_iso(v.s, dt))
        return v;
    return Value::date(to_iso(dt, false));
}

Value datetime_as_timestamp(const Value& v)
{
    DateTime dt;
    if (v.kind != Value::Text || !parse_iso(v.s, dt) || dt.zoned)
        return v;
    Value out = Value::date(to_iso(dt, dt.nanos != 0));
    out.timestamp = true;
    return out;
}

Value zoned_literal(const std::string& text)
{
    const size_t zone_at = literal_zone_start(text);
    DateTime dt;
    TimeZone zone;
    const size_t zone_text = text.find_first_not_of(' ', zone_at);
    if (int code = parse_datetime(text.substr(0, zone_at), "YYYY-MM-DD HH24:MI:SSXFF", dt))
        raise(code, ora_text(code));
    if (int code =
            parse_time_zone(text.substr(zone_text, text.find(' ', zone_text) - zone_text), zone))
        raise(code, ora_text(code));
    if (int code = zoned_from_local(dt, zone, dt))
        raise(code, ora_text(code));
    Value v = Value::date(to_stored_zoned(dt));
    v.timestamp = v.zoned = true;
    return v;
}

} // namespace ocilite::plsql
