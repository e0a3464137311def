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
bool is_encoded_object(const void* bytes, size_t n);

struct TypeRef;
// An attribute or element as the engine's value: a number as a number, an object or collection
// encoded, NULL as NULL.
void result_part(sqlite3_context* ctx, const ObjValue& v, const TypeRef& type);

// The constructor of schema.name (or of the session's name) as a SQL function of that name;
// false when no such type exists.
bool register_type_constructor(Conn& c, const std::string& name);
// OCILITE_REF(owner, table, rowid): the REF of an object table's row; OCILITE_ATTR(object,
// 'ATTR', ...): an attribute's value.
void register_object_functions(Conn& c);

} // namespace ocilite
