// Object and collection types (CREATE TYPE ... AS OBJECT / VARRAY / TABLE OF): their definitions
// parsed from the statement, kept in the catalog beside the stored unit, and read back by the
// constructors, describe and the object calls. Any thread, on the caller's connection.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dictionary_family.h"

namespace ocilite {

struct Conn;

// The type of one attribute or collection element. A user-defined type has an owner; a scalar
// keeps its base name (VARCHAR2, NUMBER, DATE, ...) with length, precision and scale.
struct TypeRef {
    std::string owner, name; // owner empty for a scalar
    bool is_ref = false;     // REF type
    long length = 0;
    long precision = -1, scale = -1;
    bool user_type() const { return !owner.empty(); }
};

struct TypeAttr {
    std::string name;
    TypeRef type;
    bool inherited = false;
};

struct TypeDef {
    std::string owner, name;
    bool collection = false;
    bool varray = false; // a VARRAY; else a nested table (collections only)
    long upper_bound = 0;
    TypeRef element;
    std::vector<TypeAttr> attrs; // objects: inherited ones first
    bool final = true, instantiable = true;
    std::string super_owner, super_name;
    // The OID clause's identifier (32 hexadecimal digits); the catalog makes one when empty.
    std::string oid;
    std::string full_name() const { return owner + "." + name; }
};

// The definition a CREATE TYPE statement gives (attributes of a supertype not yet included);
// nothing when the statement is a TYPE BODY or not a type at all. error is the ORA number of a
// malformed definition (0 when it parsed).
std::optional<TypeDef> parse_type_spec(const std::string& sql, const std::string& schema,
                                       int& error, size_t& error_pos);

// The TYPES, TYPE_ATTRS and COLL_TYPES view families over them.
const std::vector<DictionaryFamily>& object_type_families();

// The catalog rows of a type: written, read back and deleted in the caller's transaction.
extern const char kObjectTypeTables[];
bool store_type(sqlite3* cat, const TypeDef& t);
void delete_type(sqlite3* cat, const std::string& owner, const std::string& name);
// prefix names the catalog's schema where it is attached ("OCILITE_DICT."), else empty.
std::optional<TypeDef> load_type(sqlite3* db, const std::string& owner, const std::string& name,
                                 const std::string& prefix = {});
// What stops a type from being dropped or replaced: a type or a table that uses it.
bool type_has_dependents(sqlite3* cat, const std::string& owner, const std::string& name);
// Whether another type than owner.name has the identifier oid.
bool type_oid_taken(sqlite3* cat, const std::string& oid, const std::string& owner,
                    const std::string& name);

// Whether name (upper case, without length) is a scalar type an attribute or element may have.
bool is_scalar_type(const std::string& name);
// The type a column's declared type names, seen from the table owner's schema; read through the
// session's own connection, where the catalog is attached.
std::optional<TypeDef> column_type(Conn& c, const std::string& schema, const std::string& decl);

// The column declaration the engine keeps for an attribute's type.
std::string column_decl(const TypeRef& t);
// The [owner, name] of the type whose rows an object table holds; nothing for other tables.
std::optional<std::pair<std::string, std::string>> object_table_type(Conn& c,
                                                                    const std::string& owner,
                                                                    const std::string& table);

// What PL/SQL says of a type name it cannot resolve: its variables of the schema's object and
// collection types are not built (ORA-03001); any other name is undeclared (PLS-00201).
std::string plsql_unknown_type_error(Conn& c, const std::string& name);

} // namespace ocilite
