// The datetime answers of the SQL functions PL/SQL calls: the engine gives them as text, and
// PL/SQL must hold a DATE as a date to add days to it or subtract it from another.
#include "ascii.h"
#include "datetime.h"
#include "plsql/runtime.h"

namespace ocilite::plsql {

Value sql_function_result(const std::string& name, const std::vector<Value>& args, Value v)
{
    if (v.kind != Value::Text)
        return v;
    bool date = is_one_of(name, {"SYSDATE", "CURRENT_DATE", "TO_DATE", "ADD_MONTHS", "LAST_DAY",
                                 "NEXT_DAY", "NEW_TIME"});
    // These give their arguments' type.
    if (is_one_of(name, {"TRUNC", "ROUND", "GREATEST", "LEAST", "NVL", "NVL2", "COALESCE", "NULLIF",
                         "DECODE"}))
        for (const Value& a : args)
            date = date || a.kind == Value::Date;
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

} // namespace ocilite::plsql
