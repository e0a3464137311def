// Schema object and collection types in PL/SQL: built from the catalog's definitions, and
// values converted by them in both directions.
#include "plsql/schema_types.h"

#include "conn.h"
#include "errors.h"
#include "object_types.h"
#include "plsql/collection.h"
#include "plsql/runtime.h"

namespace ocilite::plsql {
namespace {

// Declared ahead because the two builders call each other: build_type resolves attributes and
// elements here, and a user type among them goes back to build_type.
TypeP attribute_type(Conn& c, const TypeRef& r, SchemaTypeCache& cache, int depth);

// Builds the PL/SQL type from the catalog's definition, recursing through its attributes or
// element type. A name the catalog lacks gives null and is not cached, so callers choose whether
// that is an error.
TypeP build_type(Conn& c, const std::string& owner, const std::string& name, SchemaTypeCache& cache,
                 int depth)
{
    const std::string key = owner + "." + name;
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    // The cache is consulted first, so this bounds only chains of types still being built. The
    // outermost type has depth 0 and each attribute or element level adds one.
    if (depth > kMaxObjectDepth)
        raise(3001, "unimplemented feature: OBJECT TYPES NESTED " +
                        std::to_string(kMaxObjectDepth) + " DEEP");
    ErrorRecord err;
    sqlite3* cat = catalog_connection(c, err);
    if (!cat)
        throw error_from_record(err);
    std::optional<TypeDef> def = load_type(cat, owner, name);
    if (!def)
        return nullptr;
    auto t = std::make_shared<Type>();
    t->name = name;
    t->object_name = key;
    if (def->collection) {
        t->base = Type::Table;
        t->collection = def->varray ? CollectionKind::Varray : CollectionKind::Nested;
        // -1 stands for no limit; only a VARRAY carries an upper bound.
        t->limit = def->varray ? def->upper_bound : -1;
        t->elem = attribute_type(c, def->element, cache, depth + 1);
    } else {
        t->base = Type::Record;
        for (const TypeAttr& a : def->attrs)
            t->fields.emplace_back(a.name, attribute_type(c, a.type, cache, depth + 1));
        // Walks up the chain, nearest supertype first: for C under B under A, the list becomes B,
        // A. A supertype that cannot be loaded is still listed, and the walk ends there.
        for (std::string so = def->super_owner, sn = def->super_name; !sn.empty();) {
            t->supertypes.push_back(so + "." + sn);
            std::optional<TypeDef> up = load_type(cat, so, sn);
            so = up ? up->super_owner : std::string();
            sn = up ? up->super_name : std::string();
        }
    }
    // Stored only once complete, so no lookup can return a type whose fields are still being
    // filled in. A failure part way leaves no entry for this type.
    cache[key] = t;
    return t;
}

TypeP attribute_type(Conn& c, const TypeRef& r, SchemaTypeCache& cache, int depth)
{
    // A REF becomes a Varchar marked ref and its target is not built, so a type holding a REF to
    // itself does not recurse.
    if (r.is_ref) {
        auto t = std::make_shared<Type>();
        t->base = Type::Varchar;
        t->name = "REF " + r.name;
        t->object_name = r.owner + "." + r.name;
        t->ref = true;
        return t;
    }
    if (r.user_type()) {
        // A missing type is an error here, since the enclosing type cannot be built without it,
        // whereas schema_type hands null to its caller.
        if (TypeP t = build_type(c, r.owner, r.name, cache, depth))
            return t;
        raise(4043, "object " + r.owner + "." + r.name + " does not exist");
    }
    TypeSpec ts;
    ts.name = r.name;
    ts.length = static_cast<int>(r.length);
    ts.precision = static_cast<int>(r.precision);
    ts.scale = r.scale < 0 ? kScaleNotGiven : static_cast<int>(r.scale);
    if (TypeP t = sql_type(ts))
        return t;
    return scalar_type(Type::Any, r.name);
}

// Fills out from v, recursing into fields and elements. False means some part has no encoded form;
// out may then be partly filled and must be discarded.
bool encode(const Value& v, const Type& t, ObjValue& out)
{
    if (v.is_null()) {
        out.kind = ObjValue::Null;
        return true;
    }
    // Only the declared type tells a REF from ordinary text, so this test must come before the
    // value's own kind is looked at.
    if (t.ref) {
        out.kind = ObjValue::Ref;
        out.text = v.s;
        return true;
    }
    if (v.kind == Value::Rec) {
        const TypeP& rt = v.rec->type;
        // The record's own type is written, not t, so a subtype instance held in a supertype field
        // keeps its name and attributes.
        if (!rt || rt->object_name.empty())
            return false;
        out.kind = ObjValue::Object;
        out.type = rt->object_name;
        out.items.resize(v.rec->values.size());
        for (size_t i = 0; i < v.rec->values.size(); ++i)
            if (i >= rt->fields.size() ||
                !encode(v.rec->values[i], *rt->fields[i].second, out.items[i]))
                return false;
        return true;
    }
    if (v.kind == Value::Coll) {
        const TypeP& ct = v.coll->type;
        if (!ct || ct->object_name.empty() || !ct->elem)
            return false;
        out.kind = ObjValue::Collection;
        out.type = ct->object_name;
        // Keys are not written, only the elements in iteration order: entries under 1 and 3 become
        // the first and second items.
        for (const auto& [key, e] : v.coll->ni) {
            out.items.emplace_back();
            if (!encode(e, *ct->elem, out.items.back()))
                return false;
        }
        return true;
    }
    out.kind = ObjValue::Scalar;
    switch (v.kind) {
    case Value::Num:
        out.text = exact_of(v).text();
        return true;
    case Value::Text:
    case Value::Date:
        out.text = v.s;
        return true;
    default:
        return false;
    }
}

// A type as ORA-00932 names it: a schema type by its owner and name, a built-in by its own.
std::string declared_name(const TypeP& t)
{
    return !t ? "-" : t->object_name.empty() ? t->sql_name() : t->object_name;
}

// The reverse of encode. declared is the type expected by the enclosing field or element, and is
// null at the top, where the value must name its own type.
Value decode(Conn& c, const ObjValue& v, const TypeP& declared, SchemaTypeCache& cache)
{
    TypeP t = declared;
    if ((v.kind == ObjValue::Object || v.kind == ObjValue::Collection) && !v.type.empty()) {
        // The value names its own type: a subtype's instance keeps its own attributes.
        const auto dot = v.type.find('.');
        // If the name has no dot or the catalog no longer has the type, the declared type stays in
        // force.
        if (dot != std::string::npos)
            if (TypeP own = build_type(c, v.type.substr(0, dot), v.type.substr(dot + 1), cache, 0))
                t = own;
    }
    switch (v.kind) {
    // A null keeps its shape: an object type gives an atomically null record, a collection type a
    // null collection, anything else a plain null.
    case ObjValue::Null:
        if (t && t->base == Type::Record && !t->object_name.empty())
            return null_object(t);
        if (t && t->base == Type::Table)
            return null_collection();
        return {};
    case ObjValue::Ref:
        return Value::text(v.text);
    case ObjValue::Scalar:
        if (t && (t->base == Type::Number || t->base == Type::Integer)) {
            // Text that does not parse as a number falls through and is returned as text.
            if (std::optional<Decimal> d = Decimal::parse(v.text))
                return Value::number(*d);
        }
        if (t && (t->base == Type::Date || t->base == Type::Timestamp))
            return Value::date(v.text);
        return Value::text(v.text);
    case ObjValue::Object: {
        if (!t || t->base != Type::Record)
            raise(932, "inconsistent datatypes: expected " + declared_name(declared) + " got " +
                           (v.type.empty() ? "-" : v.type));
        // Starting from a null object gives every field a typed null. With two items for three
        // fields, the third keeps that null; items beyond the fields are ignored.
        Value out = null_object(t);
        out.rec->atomic_null = false;
        for (size_t i = 0; i < v.items.size() && i < t->fields.size(); ++i)
            out.rec->values[i] = decode(c, v.items[i], t->fields[i].second, cache);
        return out;
    }
    case ObjValue::Collection: {
        if (!t || t->base != Type::Table)
            raise(932, "inconsistent datatypes: expected " + declared_name(declared) + " got " +
                           (v.type.empty() ? "-" : v.type));
        Value out = empty_collection(t);
        for (const ObjValue& item : v.items)
            out.coll->append(decode(c, item, t->elem, cache));
        return out;
    }
    }
    return {};
}

} // namespace

TypeP schema_type(Conn& c, const std::string& owner, const std::string& name,
                  SchemaTypeCache& cache)
{
    return build_type(c, owner, name, cache, 0);
}

// t and its field types must not be null. Object fields are filled recursively, so nested records
// exist even while the whole is null.
Value null_object(const TypeP& t)
{
    Value v;
    v.kind = Value::Rec;
    v.rec = std::make_shared<Record>();
    v.rec->type = t;
    v.rec->atomic_null = true;
    for (const auto& [name, ft] : t->fields) {
        v.rec->names.push_back(name);
        v.rec->values.push_back(ft->base == Type::Record && !ft->object_name.empty()
                                    ? null_object(ft)
                                    : (ft->base == Type::Table ? null_collection() : Value()));
    }
    return v;
}

bool encode_schema_value(const Value& v, std::string& bytes)
{
    const TypeP* t = v.kind == Value::Rec && v.rec     ? &v.rec->type
                     : v.kind == Value::Coll && v.coll ? &v.coll->type
                                                       : nullptr;
    // Records and collections whose type has no schema name, such as those declared in a block,
    // are refused here, and bytes is left untouched.
    if (!t || !*t || (*t)->object_name.empty())
        return false;
    ObjValue out;
    if (!encode(v, **t, out))
        return false;
    bytes = out.kind == ObjValue::Null ? std::string() : encode_object(out);
    return true;
}

Value schema_value(Conn& c, const ObjValue& v, SchemaTypeCache& cache)
{
    return decode(c, v, nullptr, cache);
}

} // namespace ocilite::plsql
