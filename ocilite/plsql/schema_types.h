// The schema's object and collection types (CREATE TYPE) as PL/SQL types, and their values
// crossing between the engine's encoded form and PL/SQL records and collections. An object is a
// record whose type names the schema type; a collection is a nested table or VARRAY likewise.
// Used by the interpreter under the session's call lock, on the session's connection.
#pragma once
#include <map>
#include <string>

#include "object_values.h"
#include "plsql/value.h"

namespace ocilite {
struct Conn;
}

namespace ocilite::plsql {

// Types already built, by "OWNER.NAME", for one top-level call.
using SchemaTypeCache = std::map<std::string, TypeP>;

// The PL/SQL type of owner's schema type name; null when there is no such type.
TypeP schema_type(Conn& c, const std::string& owner, const std::string& name,
                  SchemaTypeCache& cache);
// An object of type t that is NULL as a whole.
Value null_object(const TypeP& t);
// The engine's form of a value of a schema type: true with bytes (empty for an atomically NULL
// object) when v is one, false for every other value.
bool encode_schema_value(const Value& v, std::string& bytes);
// An engine value as PL/SQL holds it, typed by the schema type the value names.
Value schema_value(Conn& c, const ObjValue& v, SchemaTypeCache& cache);

} // namespace ocilite::plsql
