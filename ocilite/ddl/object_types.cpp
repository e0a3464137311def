// Object and collection type definitions: the CREATE TYPE parser and the catalog rows that the
// dictionary views (TYPES, TYPE_ATTRS, COLL_TYPES), describe and the constructors read.
#include "object_types.h"

#include <algorithm>
#include <cstdlib>

#include "ascii.h"
#include "conn.h"
#include "plsql/lexer.h"
#include "sqlite_query.h"

namespace ocilite {
namespace {

// An object identifier is 16 bytes, written in hexadecimal.
constexpr size_t kOidDigits = 32;

} // namespace

const char kObjectTypeTables[] =
    "CREATE TABLE IF NOT EXISTS type_defs(owner TEXT NOT NULL, type_name TEXT NOT NULL, "
    "type_oid TEXT, typecode TEXT NOT NULL, final TEXT, instantiable TEXT, supertype_owner TEXT, "
    "supertype_name TEXT, coll_type TEXT, upper_bound INTEGER, elem_type_mod TEXT, "
    "elem_type_owner TEXT, elem_type_name TEXT, elem_length INTEGER, elem_precision INTEGER, "
    "elem_scale INTEGER, PRIMARY KEY(owner, type_name));"
    "CREATE TABLE IF NOT EXISTS type_attr_defs(owner TEXT NOT NULL, type_name TEXT NOT NULL, "
    "attr_no INTEGER NOT NULL, attr_name TEXT NOT NULL, attr_type_mod TEXT, attr_type_owner "
    "TEXT, attr_type_name TEXT, length INTEGER, precision INTEGER, scale INTEGER, inherited "
    "TEXT, PRIMARY KEY(owner, type_name, attr_no));"
    "CREATE TABLE IF NOT EXISTS object_tables(owner TEXT NOT NULL, table_name TEXT NOT NULL, "
    "type_owner TEXT NOT NULL, type_name TEXT NOT NULL, PRIMARY KEY(owner, table_name));"
    "CREATE TABLE IF NOT EXISTS nested_tables(owner TEXT NOT NULL, table_name TEXT NOT NULL, "
    "type_owner TEXT, type_name TEXT, parent_table_name TEXT NOT NULL, parent_table_column TEXT "
    "NOT NULL, return_type TEXT, PRIMARY KEY(owner, table_name));";

// Character types show their character set; the length of a NUMBER is 22, of a DATE 7.
#define TYPE_LENGTH(type, length)                                                                  \
    "CASE WHEN " type " IN ('NUMBER', 'FLOAT') THEN 22 WHEN " type " = 'DATE' THEN 7 ELSE " length \
    " END"
#define CHARSET_NAME(prefix)                                                                       \
    "CASE WHEN " prefix "type_name IN ('VARCHAR2', 'CHAR', 'CLOB') THEN 'CHAR_CS' WHEN " prefix    \
    "type_name IN ('NVARCHAR2', 'NCHAR', 'NCLOB') THEN 'NCHAR_CS' END"

const std::vector<DictionaryFamily>& object_type_families()
{
    static const std::vector<DictionaryFamily> families = {
        {"TYPES", "OWNER",
         "t.owner OWNER|t.type_name TYPE_NAME|t.type_oid TYPE_OID|t.typecode TYPECODE|(SELECT "
         "count(*) FROM type_attr_defs a WHERE a.owner = t.owner AND a.type_name = "
         "t.type_name) ATTRIBUTES|0 METHODS|'NO' PREDEFINED|'NO' INCOMPLETE|t.final "
         "FINAL|t.instantiable INSTANTIABLE|t.supertype_owner SUPERTYPE_OWNER|t.supertype_name "
         "SUPERTYPE_NAME|(SELECT count(*) FROM type_attr_defs a WHERE a.owner = t.owner AND "
         "a.type_name = t.type_name AND a.inherited = 'NO') LOCAL_ATTRIBUTES|0 LOCAL_METHODS",
         "FROM type_defs t WHERE $VIS(t.owner, t.type_name)"},
        {"TYPE_ATTRS", "OWNER",
         "a.owner OWNER|a.type_name TYPE_NAME|a.attr_name ATTR_NAME|a.attr_type_mod "
         "ATTR_TYPE_MOD|a.attr_type_owner ATTR_TYPE_OWNER|a.attr_type_name ATTR_TYPE_NAME|"
         TYPE_LENGTH("a.attr_type_name", "a.length") " LENGTH|a.precision PRECISION|a.scale "
         "SCALE|" CHARSET_NAME("a.attr_") " CHARACTER_SET_NAME|a.attr_no ATTR_NO|a.inherited "
         "INHERITED",
         "FROM type_attr_defs a WHERE $VIS(a.owner, a.type_name)"},
        {"COLL_TYPES", "OWNER",
         "t.owner OWNER|t.type_name TYPE_NAME|t.coll_type COLL_TYPE|t.upper_bound "
         "UPPER_BOUND|t.elem_type_mod ELEM_TYPE_MOD|t.elem_type_owner ELEM_TYPE_OWNER|"
         "t.elem_type_name ELEM_TYPE_NAME|" TYPE_LENGTH("t.elem_type_name", "t.elem_length")
         " LENGTH|"
         "t.elem_precision PRECISION|t.elem_scale SCALE|" CHARSET_NAME("t.elem_") " "
         "CHARACTER_SET_NAME|'YES' ELEM_STORAGE|'YES' NULLS_STORED",
         "FROM type_defs t WHERE t.typecode = 'COLLECTION' AND $VIS(t.owner, t.type_name)"},
        {"NESTED_TABLES", "OWNER",
         "n.owner OWNER|n.table_name TABLE_NAME|n.type_owner TABLE_TYPE_OWNER|n.type_name "
         "TABLE_TYPE_NAME|n.parent_table_name PARENT_TABLE_NAME|n.parent_table_column "
         "PARENT_TABLE_COLUMN|'DEFAULT' STORAGE_SPEC|n.return_type RETURN_TYPE|'N' "
         "ELEMENT_SUBSTITUTABLE",
         "FROM nested_tables n WHERE $VIS(n.owner, n.parent_table_name)"},
    };
    return families;
}

namespace {

using plsql::Tok;

// The scalar types an attribute or element may have, by the name the dictionary shows.
// ORA-03001 at a type form the object values do not keep.
constexpr int kUnkeptTypeForm = 3001;

const char* const kScalarTypes[] = {
    "VARCHAR2", "VARCHAR", "NVARCHAR2", "CHAR", "NCHAR", "NUMBER", "INTEGER", "INT",
    "SMALLINT", "DECIMAL", "NUMERIC", "FLOAT", "REAL", "BINARY_FLOAT", "BINARY_DOUBLE",
    "DATE", "TIMESTAMP", "RAW", "CLOB", "NCLOB", "BLOB"};

struct SpecReader {
    const std::vector<Tok>& t;
    size_t k = 0;
    // A type read stopped at a form the object values do not keep (k stays at its token).
    bool refused = false;
    const Tok& at(size_t i) const { return i < t.size() ? t[i] : t.back(); }
    bool word(size_t i, const char* w) const
    {
        return at(i).kind == Tok::Ident && at(i).text == w;
    }
    bool op(size_t i, const char* o) const { return at(i).kind == Tok::Op && at(i).text == o; }
    bool name(size_t i) const { return at(i).kind == Tok::Ident || at(i).kind == Tok::Quoted; }
};

bool is_scalar(const std::string& n)
{
    for (const char* s : kScalarTypes)
        if (n == s)
            return true;
    return false;
}

long number_at(const SpecReader& r, size_t i)
{
    return r.at(i).kind == Tok::Number ? std::strtol(r.at(i).text.c_str(), nullptr, 10) : -1;
}

// One attribute or element type from r.k; advances past it. False when it is not a type.
bool read_type(SpecReader& r, const std::string& schema, TypeRef& out)
{
    if (r.word(r.k, "REF")) {
        out.is_ref = true;
        ++r.k;
    }
    if (!r.name(r.k))
        return false;
    std::string first = r.at(r.k).text;
    ++r.k;
    if (r.op(r.k, ".") && r.name(r.k + 1)) {
        out.owner = first;
        out.name = r.at(r.k + 1).text;
        r.k += 2;
        return true;
    }
    if (!is_scalar(first) || out.is_ref) {
        out.owner = schema;
        out.name = first;
        return true;
    }
    out.name = first == "VARCHAR" ? "VARCHAR2" : first;
    if (first == "INTEGER" || first == "INT" || first == "SMALLINT") {
        out.name = "NUMBER";
        out.scale = 0;
    }
    if (r.op(r.k, "(")) {
        long a = number_at(r, r.k + 1);
        size_t j = r.k + 2;
        long b = -1;
        if (r.op(j, ",")) {
            b = number_at(r, j + 1);
            j += 2;
        }
        while (j < r.t.size() && !r.op(j, ")"))
            ++j; // BYTE / CHAR length semantics
        r.k = j + 1;
        if (out.name == "NUMBER" || out.name == "DECIMAL" || out.name == "NUMERIC" ||
            out.name == "FLOAT") {
            out.precision = a;
            out.scale = out.name == "FLOAT" ? -1 : (b < 0 ? 0 : b);
        } else if (out.name == "TIMESTAMP") {
            out.scale = a;
        } else {
            out.length = a;
        }
    }
    if (out.name == "DECIMAL" || out.name == "NUMERIC")
        out.name = "NUMBER";
    // An attribute's value keeps no time zone: refused rather than read as a plain TIMESTAMP.
    if (r.word(r.k, "WITH")) {
        r.refused = true;
        return false;
    }
    if (out.name == "TIMESTAMP" && out.scale < 0)
        out.scale = 6;
    return true;
}

// Methods and the constructor functions of a body: skipped up to the next item.
bool method_item(const SpecReader& r, size_t i)
{
    for (const char* w : {"MEMBER", "STATIC", "MAP", "ORDER", "CONSTRUCTOR", "FINAL", "NOT",
                          "OVERRIDING", "INSTANTIABLE"})
        if (r.word(i, w))
            return true;
    return false;
}

bool read_attributes(SpecReader& r, const std::string& schema, TypeDef& def)
{
    if (!r.op(r.k, "("))
        return false;
    ++r.k;
    while (!r.op(r.k, ")")) {
        if (r.at(r.k).kind == Tok::End)
            return false;
        if (method_item(r, r.k)) {
            int depth = 0;
            while (r.at(r.k).kind != Tok::End && !(depth == 0 && (r.op(r.k, ",") || r.op(r.k, ")")))) {
                depth += r.op(r.k, "(") ? 1 : r.op(r.k, ")") ? -1 : 0;
                ++r.k;
            }
        } else {
            if (!r.name(r.k))
                return false;
            TypeAttr a;
            a.name = r.at(r.k).text;
            ++r.k;
            if (!read_type(r, schema, a.type))
                return false;
            def.attrs.push_back(std::move(a));
        }
        if (r.op(r.k, ","))
            ++r.k;
        else if (!r.op(r.k, ")"))
            return false;
    }
    ++r.k;
    return true;
}

void read_modifiers(SpecReader& r, TypeDef& def)
{
    for (;;) {
        bool negated = r.word(r.k, "NOT");
        size_t w = r.k + (negated ? 1 : 0);
        if (r.word(w, "FINAL"))
            def.final = !negated;
        else if (r.word(w, "INSTANTIABLE"))
            def.instantiable = !negated;
        else
            return;
        r.k = w + 1;
    }
}

void bind_opt(SqliteQuery& q, int i, long v)
{
    if (v >= 0)
        q.bind(i, static_cast<long long>(v));
}

void bind_opt(SqliteQuery& q, int i, const std::string& v)
{
    if (!v.empty())
        q.bind(i, v);
}

TypeRef ref_from(SqliteQuery& q, int mod, int owner, int name, int len, int prec, int scale)
{
    TypeRef r;
    r.is_ref = q.text(mod) == "REF";
    r.owner = q.text(owner);
    r.name = q.text(name);
    r.length = q.num(len);
    r.precision = sqlite3_column_type(q.st, prec) == SQLITE_NULL ? -1 : q.num(prec);
    r.scale = sqlite3_column_type(q.st, scale) == SQLITE_NULL ? -1 : q.num(scale);
    return r;
}

} // namespace

std::optional<TypeDef> parse_type_spec(const std::string& sql, const std::string& schema,
                                       int& error, size_t& error_pos)
{
    error = 0;
    std::vector<Tok> toks = plsql::lex(sql);
    SpecReader r{toks};
    if (!r.word(0, "CREATE"))
        return std::nullopt;
    r.k = 1;
    while (r.word(r.k, "OR") || r.word(r.k, "REPLACE") || r.word(r.k, "EDITIONABLE") ||
           r.word(r.k, "NONEDITIONABLE"))
        ++r.k;
    if (!r.word(r.k, "TYPE") || r.word(r.k + 1, "BODY"))
        return std::nullopt;
    ++r.k;
    TypeDef def;
    def.owner = schema;
    auto fail = [&](int code) {
        error = code;
        error_pos = r.at(r.k).pos;
        return std::optional<TypeDef>(std::move(def));
    };
    if (!r.name(r.k))
        return fail(902);
    def.name = r.at(r.k).text;
    ++r.k;
    if (r.op(r.k, ".") && r.name(r.k + 1)) {
        def.owner = def.name;
        def.name = r.at(r.k + 1).text;
        r.k += 2;
    }
    if (r.word(r.k, "FORCE"))
        ++r.k;
    // OID 'hex' keeps the type's identifier from the database the type was made in first.
    if (r.word(r.k, "OID")) {
        ++r.k;
        const std::string& oid = r.at(r.k).text;
        const bool hex = std::all_of(oid.begin(), oid.end(), [](char ch) {
            return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
        });
        if (r.at(r.k).kind != Tok::String || oid.size() != kOidDigits || !hex)
            return fail(2304);
        def.oid = ascii_upper(oid);
        ++r.k;
    }
    while (r.word(r.k, "AUTHID") || r.word(r.k, "CURRENT_USER") || r.word(r.k, "DEFINER"))
        ++r.k;
    if (r.word(r.k, "UNDER")) {
        ++r.k;
        TypeRef super;
        if (!read_type(r, def.owner, super) || !super.user_type())
            return fail(902);
        def.super_owner = super.owner;
        def.super_name = super.name;
        if (!read_attributes(r, def.owner, def))
            return fail(r.refused ? kUnkeptTypeForm : 902);
        read_modifiers(r, def);
        return def;
    }
    if (!r.word(r.k, "AS") && !r.word(r.k, "IS"))
        return fail(905);
    ++r.k;
    if (r.word(r.k, "OBJECT")) {
        ++r.k;
        if (!read_attributes(r, def.owner, def) || def.attrs.empty())
            return fail(r.refused ? kUnkeptTypeForm : 902);
        read_modifiers(r, def);
        return def;
    }
    def.collection = true;
    if (r.word(r.k, "VARRAY") || (r.word(r.k, "VARYING") && r.word(r.k + 1, "ARRAY"))) {
        r.k += r.word(r.k, "VARRAY") ? 1 : 2;
        def.varray = true;
        if (!r.op(r.k, "(") || number_at(r, r.k + 1) < 1 || !r.op(r.k + 2, ")"))
            return fail(902);
        def.upper_bound = number_at(r, r.k + 1);
        r.k += 3;
    } else if (!r.word(r.k, "TABLE")) {
        return fail(902);
    } else {
        ++r.k;
    }
    if (!r.word(r.k, "OF"))
        return fail(905);
    ++r.k;
    if (!read_type(r, def.owner, def.element))
        return fail(r.refused ? kUnkeptTypeForm : 902);
    return def;
}

bool store_type(sqlite3* cat, const TypeDef& t)
{
    delete_type(cat, t.owner, t.name);
    SqliteQuery q(cat,
                  "INSERT INTO type_defs(owner, type_name, type_oid, typecode, final, "
                  "instantiable, supertype_owner, supertype_name, coll_type, upper_bound, "
                  "elem_type_mod, elem_type_owner, elem_type_name, elem_length, elem_precision, "
                  "elem_scale) VALUES (?1, ?2, coalesce(?16, upper(hex(randomblob(16)))), ?3, ?4, ?5, "
                  "?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
    q.bind(1, t.owner).bind(2, t.name).bind(3, t.collection ? "COLLECTION" : "OBJECT");
    q.bind(4, t.final ? "YES" : "NO").bind(5, t.instantiable ? "YES" : "NO");
    bind_opt(q, 6, t.super_owner);
    bind_opt(q, 7, t.super_name);
    bind_opt(q, 16, t.oid);
    if (t.collection) {
        q.bind(8, t.varray ? "VARYING ARRAY" : "TABLE");
        if (t.varray)
            q.bind(9, static_cast<long long>(t.upper_bound));
        bind_opt(q, 10, t.element.is_ref ? std::string("REF") : std::string());
        bind_opt(q, 11, t.element.owner);
        q.bind(12, t.element.name);
        bind_opt(q, 13, t.element.length > 0 ? t.element.length : -1);
        bind_opt(q, 14, t.element.precision);
        bind_opt(q, 15, t.element.scale);
    }
    if (!q.done())
        return false;
    long no = 0;
    for (const TypeAttr& a : t.attrs) {
        SqliteQuery qa(cat, "INSERT INTO type_attr_defs(owner, type_name, attr_no, attr_name, "
                            "attr_type_mod, attr_type_owner, attr_type_name, length, precision, "
                            "scale, inherited) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                            "?11)");
        qa.bind(1, t.owner).bind(2, t.name).bind(3, static_cast<long long>(++no)).bind(4, a.name);
        bind_opt(qa, 5, a.type.is_ref ? std::string("REF") : std::string());
        bind_opt(qa, 6, a.type.owner);
        qa.bind(7, a.type.name);
        bind_opt(qa, 8, a.type.length > 0 ? a.type.length : -1);
        bind_opt(qa, 9, a.type.precision);
        bind_opt(qa, 10, a.type.scale);
        qa.bind(11, a.inherited ? "YES" : "NO");
        if (!qa.done())
            return false;
    }
    return true;
}

void delete_type(sqlite3* cat, const std::string& owner, const std::string& name)
{
    SqliteQuery(cat, "DELETE FROM type_defs WHERE owner = ?1 AND type_name = ?2")
        .bind(1, owner)
        .bind(2, name)
        .done();
    SqliteQuery(cat, "DELETE FROM type_attr_defs WHERE owner = ?1 AND type_name = ?2")
        .bind(1, owner)
        .bind(2, name)
        .done();
}

std::optional<TypeDef> load_type(sqlite3* db, const std::string& owner, const std::string& name,
                                 const std::string& prefix)
{
    SqliteQuery q(db, "SELECT typecode, final, instantiable, supertype_owner, supertype_name, "
                      "coll_type, upper_bound, elem_type_mod, elem_type_owner, elem_type_name, "
                      "elem_length, elem_precision, elem_scale FROM " +
                          prefix + "type_defs WHERE owner = ?1 AND type_name = ?2");
    q.bind(1, owner).bind(2, name);
    if (!q.row())
        return std::nullopt;
    TypeDef t;
    t.owner = owner;
    t.name = name;
    t.collection = q.text(0) == "COLLECTION";
    t.final = q.text(1) != "NO";
    t.instantiable = q.text(2) != "NO";
    t.super_owner = q.text(3);
    t.super_name = q.text(4);
    t.varray = q.text(5) == "VARYING ARRAY";
    t.upper_bound = q.num(6);
    if (t.collection)
        t.element = ref_from(q, 7, 8, 9, 10, 11, 12);
    SqliteQuery qa(db, "SELECT attr_name, attr_type_mod, attr_type_owner, attr_type_name, "
                       "length, precision, scale, inherited FROM " +
                           prefix + "type_attr_defs WHERE owner = ?1 AND type_name = ?2 ORDER BY "
                                    "attr_no");
    qa.bind(1, owner).bind(2, name);
    while (qa.row()) {
        TypeAttr a;
        a.name = qa.text(0);
        a.type = ref_from(qa, 1, 2, 3, 4, 5, 6);
        a.inherited = qa.text(7) == "YES";
        t.attrs.push_back(std::move(a));
    }
    return t;
}

bool type_has_dependents(sqlite3* cat, const std::string& owner, const std::string& name)
{
    SqliteQuery q(cat,
                  "SELECT 1 FROM type_attr_defs WHERE attr_type_owner = ?1 AND attr_type_name = "
                  "?2 AND NOT (owner = ?1 AND type_name = ?2) UNION ALL SELECT 1 FROM type_defs "
                  "WHERE (elem_type_owner = ?1 AND elem_type_name = ?2) OR (supertype_owner = ?1 "
                  "AND supertype_name = ?2) UNION ALL SELECT 1 FROM dict_columns WHERE "
                  "(data_type = ?2 AND coalesce(data_type_owner, owner) = ?1) OR (data_type = "
                  "?1 || '.' || ?2)");
    q.bind(1, owner).bind(2, name);
    return q.row();
}

bool type_oid_taken(sqlite3* cat, const std::string& oid, const std::string& owner,
                    const std::string& name)
{
    SqliteQuery q(cat, "SELECT 1 FROM type_defs WHERE type_oid = ?1 AND NOT (owner = ?2 AND "
                       "type_name = ?3)");
    q.bind(1, oid).bind(2, owner).bind(3, name);
    return q.row();
}

std::optional<TypeDef> column_type(Conn& c, const std::string& schema, const std::string& decl)
{
    std::string owner = schema, name = decl;
    if (auto dot = decl.find('.'); dot != std::string::npos) {
        owner = decl.substr(0, dot);
        name = decl.substr(dot + 1);
    }
    if (name.empty() || is_scalar(name.substr(0, name.find_first_of("( "))))
        return std::nullopt;
    ErrorRecord err;
    sqlite3* cat = catalog_connection(c, err);
    return cat ? load_type(cat, owner, name) : std::nullopt;
}

std::string plsql_unknown_type_error(Conn& c, const std::string& name)
{
    if (column_type(c, c.schema, name))
        return "ORA-03001: unimplemented feature: " + name + " IN PL/SQL";
    return "PLS-00201: identifier '" + name + "' must be declared";
}

} // namespace ocilite
