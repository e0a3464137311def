// Conversions, comparisons and assignment checks of PL/SQL values.
#include "plsql/value.h"

#include <algorithm>

#include "plsql/collection.h"
#include "plsql/runtime.h"
#include "plsql/schema_types.h"

#include "datetime.h"
#include "sql_function_values.h"

namespace ocilite::plsql {

std::string Type::sql_name() const
{
    switch (base) {
    case Number:
        return name == "FLOAT" ? "FLOAT" : "NUMBER";
    case Integer:
        return name.empty() ? "BINARY_INTEGER" : (name == "INTEGER" ? "NUMBER" : "BINARY_INTEGER");
    case Varchar:
        return "VARCHAR2";
    case Char:
        return "CHAR";
    case Boolean:
        return "PL/SQL BOOLEAN";
    case Date:
        return "DATE";
    case Timestamp:
        return zone_keeping(name) == ZoneKeeping::None ? "TIMESTAMP" : name;
    case Clob:
        return "CLOB";
    case Record:
        return "PL/SQL RECORD";
    case Table:
        return "PL/SQL TABLE";
    case RefCursor:
        return "REF CURSOR";
    case Any:
        break;
    }
    return "UNDEFINED";
}

TypeP scalar_type(Type::Base base, const std::string& name)
{
    auto t = std::make_shared<Type>();
    t->base = base;
    t->name = name;
    return t;
}

std::string RuntimeError::head() const
{
    if (code == 1 && exception)
        return "User-Defined Exception";
    char buf[16];
    std::snprintf(buf, sizeof buf, "ORA-%05d: ", code);
    return buf + message;
}

std::string RuntimeError::stack_head() const
{
    return code == 1 && exception ? "ORA-06510: PL/SQL: unhandled user-defined exception" : head();
}

std::string RuntimeError::full() const
{
    std::string out = stack_head() + "\n";
    for (const auto& line : stack)
        out += line + "\n";
    return out;
}

void raise(int code, const std::string& message)
{
    RuntimeError e;
    e.code = code;
    e.message = message;
    throw e;
}

void raise_at(int line, int col, const std::string& text)
{
    raise(6550, "line " + std::to_string(line) + ", column " + std::to_string(col) + ":\n" + text);
}

void raise_unplaced(const std::string& text)
{
    RuntimeError e;
    e.code = 6550;
    e.message = text;
    e.unplaced = true;
    throw e;
}

void place_error(RuntimeError& e, int line, int col)
{
    if (!e.unplaced)
        return;
    e.unplaced = false;
    e.message =
        "line " + std::to_string(line) + ", column " + std::to_string(col) + ":\n" + e.message;
}

void value_error(const char* what)
{
    raise(6502,
          std::string("PL/SQL: numeric or value error") + (what ? std::string(": ") + what : ""));
}

Value copy_value(const Value& v)
{
    Value out = v;
    if (v.kind == Value::Rec && v.rec) {
        out.rec = std::make_shared<Record>(*v.rec);
        for (auto& f : out.rec->values)
            f = copy_value(f);
    } else if (v.kind == Value::Coll && v.coll) {
        out.coll = std::make_shared<Collection>(*v.coll);
        for (auto& [k, e] : out.coll->ni)
            e = copy_value(e);
        for (auto& [k, e] : out.coll->si)
            e = copy_value(e);
    }
    return out;
}

namespace {

// A value of a type that cannot become the declared one: a compile error in Oracle.
[[noreturn]] void wrong_type()
{
    raise_unplaced("PLS-00382: expression is of wrong type");
}

std::string date_text(const Value& v, const NlsForms& nls)
{
    DateTime dt;
    if (!parse_iso(v.s, dt))
        return v.s;
    if (v.local) {
        // Its instant as the session's clock shows it, without a zone.
        dt = in_zone(dt, nls.zone);
        dt.zoned = false;
        return format_datetime(dt, nls.timestamp, nls.language);
    }
    const std::string& model = v.zoned ? nls.timestamp_tz : v.timestamp ? nls.timestamp : nls.date;
    return format_datetime(dt, model, nls.language);
}

[[noreturn]] void datetime_text_error(int code)
{
    raise(code, code == 1861   ? "literal does not match format string"
                : code == 1830 ? "date format picture ends before converting entire input string"
                               : ora_text(code));
}

// The fraction digits a PL/SQL TIMESTAMP keeps where its declaration gives none.
constexpr int kTimestampDigits = 6;

// A DATE keeps whole seconds; a TIMESTAMP its fraction, written only when it has one, so that
// equal values are equal texts. Either way the value knows which it is: it crosses into SQL as
// that type (typed_placeholder). A value with a zone gives its clock in that zone, one WITH
// LOCAL TIME ZONE the session's clock.
Value to_date(const Value& v, const NlsForms& nls, bool timestamp)
{
    DateTime dt;
    if (v.kind == Value::Date) {
        if (!v.zoned && v.timestamp == timestamp && (timestamp || v.s.size() == kWholeSecondsIso))
            return v;
        if (!parse_iso(v.s, dt))
            return v;
        if (v.local)
            dt = in_zone(dt, nls.zone);
        if (dt.zoned) {
            dt.zoned = false;
            dt = rounded_fraction(dt, kTimestampDigits);
        }
    } else if (v.kind != Value::Text) {
        wrong_type();
    } else if (!parse_iso(v.s, dt)) {
        if (int code = parse_datetime(v.s, timestamp ? nls.timestamp : nls.date, dt, nls.language))
            datetime_text_error(code);
    }
    dt.zoned = false;
    if (!timestamp)
        dt.nanos = 0;
    Value out = Value::date(to_iso(dt, dt.nanos != 0));
    out.timestamp = timestamp;
    return out;
}

// A TIMESTAMP WITH [LOCAL] TIME ZONE: a time without a zone is read in the session's, text by
// NLS_TIMESTAMP_TZ_FORMAT (NLS_TIMESTAMP_FORMAT for the local kind).
Value to_zoned(const Value& v, const NlsForms& nls, bool local, int digits)
{
    DateTime dt;
    if (v.kind == Value::Date) {
        if (!parse_iso(v.s, dt))
            return v;
        if (v.zoned && v.local == local && digits >= 9)
            return v;
    } else if (v.kind != Value::Text) {
        wrong_type();
    } else if (!parse_iso(v.s, dt)) {
        if (int code =
                parse_datetime(v.s, local ? nls.timestamp : nls.timestamp_tz, dt, nls.language))
            datetime_text_error(code);
    }
    if (!dt.zoned)
        if (int code = zoned_from_local(dt, nls.zone, dt))
            raise(code, ora_text(code));
    // The local kind meets SQL as the session's clock, as the server converts it.
    if (local)
        dt = in_zone(dt, nls.zone);
    Value out = Value::date(to_stored_zoned(rounded_fraction(dt, digits)));
    out.timestamp = out.zoned = true;
    out.local = local;
    return out;
}

} // namespace

// Text as a number reads it, by the session's decimal character: under ',.' "1,5" is 1.5 and
// "1.5" is no number.
Value number_of_text(const Value& v, const NlsForms& nls)
{
    if (v.kind != Value::Text || nls.decimal_mark == '.')
        return v;
    if (v.s.find('.') != std::string::npos)
        value_error("character to number conversion error");
    std::string s = v.s;
    std::replace(s.begin(), s.end(), nls.decimal_mark, '.');
    return Value::text(s);
}

std::string to_text(const Value& v, const NlsForms& nls)
{
    switch (v.kind) {
    case Value::Null:
        return {};
    case Value::Num: {
        std::string text = number_text(v);
        if (nls.decimal_mark != '.')
            std::replace(text.begin(), text.end(), '.', nls.decimal_mark);
        return text;
    }
    case Value::Text:
        if (v.bytes) {
            // RAW as text is its bytes in hex, as RAWTOHEX writes them.
            static constexpr char kDigits[] = "0123456789ABCDEF";
            std::string hex;
            hex.reserve(v.s.size() * 2);
            for (unsigned char b : v.s) {
                hex += kDigits[b >> 4];
                hex += kDigits[b & 15];
            }
            return hex;
        }
        return v.s;
    case Value::Date:
        return date_text(v, nls);
    case Value::Bool:
    case Value::Rec:
    case Value::Coll:
    case Value::Cur:
        break;
    }
    raise_unplaced("PLS-00306: wrong number or types of arguments in call");
}

namespace {

// A schema type's value stays of its own type: another type, or a plain record or collection,
// is a compile error; a subtype's instance, which Oracle substitutes, is not built here.
void check_schema_type(const Value& v, const Type& t)
{
    const TypeP& own = v.kind == Value::Rec ? v.rec->type : v.coll->type;
    const std::string name = own ? own->object_name : std::string();
    if (name == t.object_name)
        return;
    if (own)
        for (const auto& s : own->supertypes)
            if (s == t.object_name)
                raise(3001, "unimplemented feature: SUBTYPE INSTANCE IN PLACE OF ITS SUPERTYPE");
    wrong_type();
}

bool is_rowtype(const Type& t)
{
    const std::string kRowtype = "%ROWTYPE";
    return t.name.size() > kRowtype.size() &&
           t.name.compare(t.name.size() - kRowtype.size(), kRowtype.size(), kRowtype) == 0;
}

// A record of a plain RECORD or %ROWTYPE type t: v's fields by position, under t's names.
Value record_of_type(const Value& v, const Type& t, const NlsForms& nls)
{
    if (!fits_declared_type(v, t))
        wrong_type();
    Value out;
    out.kind = Value::Rec;
    out.rec = std::make_shared<Record>();
    out.rec->type = std::make_shared<Type>(t);
    for (size_t i = 0; i < t.fields.size(); ++i) {
        const TypeP& field = t.fields[i].second;
        out.rec->names.push_back(t.fields[i].first);
        // An associative array is never NULL: a NULL record has it empty.
        const bool emptied = v.is_null() && field->base == Type::Table &&
                             field->collection == CollectionKind::Associative;
        out.rec->values.push_back(emptied       ? empty_collection(field)
                                  : v.is_null() ? coerce(Value(), *field, nls)
                                                : coerce(v.rec->values[i], *field, nls));
    }
    return out;
}

// Whether own (a value's type, maybe none) is t's very declaration.
bool same_declaration(const Type* own, const Type& t)
{
    return own && (own == &t || (own->origin && own->origin == t.origin));
}

} // namespace

const Type* type_made_as(const Value& v)
{
    return v.kind == Value::Rec && v.rec     ? v.rec->type.get()
           : v.kind == Value::Coll && v.coll ? v.coll->type.get()
                                             : nullptr;
}

bool fits_declared_type(const Value& v, const Type& t)
{
    const Type* own = type_made_as(v);
    if (!own || same_declaration(own, t))
        return true;
    if (v.kind == Value::Rec && (is_rowtype(*own) || is_rowtype(t)))
        return v.rec->values.size() == t.fields.size();
    return !own->origin || !t.origin;
}

Value coerce(const Value& v, const Type& t, const NlsForms& nls)
{
    if (!t.object_name.empty() && !t.ref) {
        if (v.kind == Value::Null)
            return t.base == Type::Table ? null_collection()
                                         : null_object(std::make_shared<Type>(t));
        if ((v.kind == Value::Rec && v.rec) || (v.kind == Value::Coll && v.coll))
            check_schema_type(v, t);
    }
    if (t.base == Type::Table && v.is_null()) {
        if (t.collection == CollectionKind::Associative)
            wrong_type();
        return null_collection();
    }
    // NULL to a record sets each of its fields to NULL.
    if (t.base == Type::Record && t.object_name.empty() && !t.fields.empty() &&
        v.kind == Value::Null)
        return record_of_type(v, t, nls);
    if (v.kind == Value::Null) {
        if (t.not_null)
            value_error();
        return v;
    }
    switch (t.base) {
    case Type::Number:
    case Type::Integer: {
        if (v.kind != Value::Num && v.kind != Value::Text)
            wrong_type();
        return number_for_type(number_of_text(v, nls), t);
    }
    case Type::Varchar:
    case Type::Char:
    case Type::Clob: {
        if (v.kind == Value::Bool || v.kind == Value::Rec || v.kind == Value::Coll ||
            v.kind == Value::Cur)
            wrong_type();
        // A RAW keeps bytes: text given to one spells them in hex, two digits each, as
        // HEXTORAW reads it; a LOB keeps what it is given.
        const bool raw = t.name == "RAW" || t.name == "LONG RAW";
        bool bytes = v.bytes && (raw || t.base == Type::Clob);
        std::string s = bytes ? v.s : to_text(v, nls);
        if (raw && !bytes) {
            std::optional<std::string> hex = raw_of_hex(s.c_str());
            if (!hex)
                value_error("hex to raw conversion error");
            s = std::move(*hex);
            bytes = true;
        }
        int limit = t.length > 0 ? t.length : (t.base == Type::Clob ? -1 : 32767);
        if (limit > 0 && static_cast<long>(s.size()) > limit)
            value_error("character string buffer too small");
        if (t.base == Type::Char && t.length > 0 && static_cast<long>(s.size()) < t.length)
            s.append(static_cast<size_t>(t.length) - s.size(), ' ');
        if (t.base == Type::Clob) {
            const bool binary = bytes || (s.empty() && t.name == "BLOB");
            return Value::lob_of(std::move(s), binary);
        }
        return bytes ? Value::raw(s) : Value::text(s);
    }
    case Type::Boolean:
        if (v.kind != Value::Bool)
            wrong_type();
        return v;
    case Type::Date:
        return to_date(v, nls, false);
    case Type::Timestamp:
        if (ZoneKeeping keep = zone_keeping(t.name); keep != ZoneKeeping::None)
            return to_zoned(v, nls, keep == ZoneKeeping::Local,
                            t.precision >= 0 ? t.precision : kTimestampDigits);
        return to_date(v, nls, true);
    case Type::Record:
        if (v.kind != Value::Rec)
            wrong_type();
        // A record of another shape or declaration takes this type's fields, or is refused.
        if (t.object_name.empty() && !t.fields.empty() && v.rec &&
            !same_declaration(v.rec->type.get(), t))
            return record_of_type(v, t, nls);
        return copy_value(v);
    case Type::Table:
        if (v.kind != Value::Coll)
            wrong_type();
        if (!fits_declared_type(v, t))
            wrong_type();
        return copy_value(v);
    case Type::RefCursor:
    case Type::Any:
        return v.kind == Value::Rec || v.kind == Value::Coll ? copy_value(v) : v;
    }
    return v;
}

Value zoned_text(const Value& v, const std::string& model, const NlsForms& nls)
{
    DateTime dt;
    if (!parse_iso(v.s, dt))
        value_error();
    if (int code = date_model_error(model))
        raise(code, ora_text(code));
    if (v.local)
        dt = in_zone(dt, nls.zone);
    return Value::text(format_datetime(dt, model, nls.language));
}

int compare(const Value& a, const Value& b)
{
    if (a.is_null() || b.is_null())
        return -2;
    if (a.kind == Value::Bool || b.kind == Value::Bool) {
        if (a.kind != b.kind)
            value_error();
        return a.b == b.b ? 0 : (a.b ? 1 : -1);
    }
    if (a.kind == Value::Num || b.kind == Value::Num)
        return compare_numbers(a, b);
    // Values with a zone are equal at one instant, which their stored forms begin with.
    if (a.zoned && b.zoned) {
        int c = a.s.compare(0, a.s.find('Z'), b.s, 0, b.s.find('Z'));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    int c = a.s.compare(b.s);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int truth(const Value& v)
{
    if (v.is_null())
        return -1;
    if (v.kind == Value::Bool)
        return v.b ? 1 : 0;
    if (v.kind == Value::Num)
        return v.form == Value::Whole ? v.whole != 0 : to_double(v) != 0;
    value_error();
}

} // namespace ocilite::plsql
