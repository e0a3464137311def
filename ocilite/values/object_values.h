// Values of object and collection types as the engine stores them: one BLOB per value, tagged so
// that a plain RAW never reads as an object. Atomic NULL is the engine's NULL. The constructors
// (a type's name called as a function) make them; describe and fetch read them back.
// Pure functions but for the constructors, which read the type from the caller's connection.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

namespace ocilite {

struct Conn;

struct ObjValue {
    enum Kind : char { Null = 'N', Scalar = 'S', Object = 'O', Collection = 'C', Ref = 'R' };
    Kind kind = Null;
    std::string text; // a scalar's text (numbers as Oracle writes them), a REF's bytes
    std::string type; // "OWNER.NAME" of an object or a collection
    std::vector<ObjValue> items;
};

// Nesting deeper than this is refused when a value is made and cut when one is read.
inline constexpr int kMaxObjectDepth = 64;

std::string encode_object(const ObjValue& v);
// Nothing when the bytes are not an encoded value (or are damaged).
std::optional<ObjValue> decode_object(const void* bytes, size_t n);
std::optional<ObjValue> decode_object(sqlite3_value* v);
bool is_encoded_object(const void* bytes, size_t n);

struct TypeRef;
struct ErrorRecord;
// An encoded value as the function's result.
void result_value(sqlite3_context* ctx, const ObjValue& v);
// One attribute or element from a SQL value, checked against its declared type; false (err set)
// when it does not fit.
bool value_of(sqlite3_value* arg, const TypeRef& type, ObjValue& out, ErrorRecord& err);
// An attribute or element as the engine's value: a number as a number, an object or collection
// encoded, NULL as NULL.
void result_part(sqlite3_context* ctx, const ObjValue& v, const TypeRef& type);
// The catalog connection of the session that runs the SQL function ctx; null once the function
// has ended with the error that kept it from opening.
sqlite3* function_catalog(sqlite3_context* ctx, Conn& c);

// The constructor of schema.name (or of the session's name) as a SQL function of that name;
// false when no such type exists.
bool register_type_constructor(Conn& c, const std::string& name);
// OCILITE_REF(owner, table, rowid): the REF of an object table's row; OCILITE_ATTR(object,
// 'ATTR', ...): an attribute's value.
void register_object_functions(Conn& c);
// OCILITE_COLLECT and OCILITE_EMPTY, which CAST(MULTISET(...) AS type) becomes
// (multiset_values.cpp).
void register_multiset_functions(Conn& c);
// The start of the type list that IS OF hands to match().
inline constexpr char kTypeListMark[] = "OCILITE_TYPES:";
// OCILITE_TREAT and the match() that IS OF becomes (type_hierarchy.cpp).
void register_type_hierarchy_functions(Conn& c);

} // namespace ocilite
