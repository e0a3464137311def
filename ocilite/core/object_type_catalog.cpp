// The catalog rows of object and collection types: written, read back and deleted, the
// dictionary views over them, and the type a column or an object table names.
#include <string>
#include <utility>

#include "conn.h"
#include "object_types.h"
#include "sqlite_query.h"

namespace ocilite {
namespace {

// The scalar types an attribute or element may have, by the name the dictionary shows.
const char* const kScalarTypes[] = {
    "VARCHAR2", "VARCHAR", "NVARCHAR2", "CHAR", "NCHAR", "NUMBER", "INTEGER", "INT",
    "SMALLINT", "DECIMAL", "NUMERIC", "FLOAT", "REAL", "BINARY_FLOAT", "BINARY_DOUBLE",
    "DATE", "TIMESTAMP", "RAW", "CLOB", "NCLOB", "BLOB"};

// A negative number means "not given": the parameter stays unbound, which SQLite stores as NULL.
// Zero is bound, so a scale of 0 stays distinct from no scale.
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

// Reads a type reference from the given result columns, for an attribute or a collection's element
// alike. A NULL precision or scale becomes -1, the value that bind_opt() leaves out, so both
// survive being stored and loaded.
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

// IF NOT EXISTS lets the script run again on a catalog that has the tables. No foreign key ties
// type_attr_defs to type_defs, so delete_type() has to clear both. The attr_no in the key keeps
// the attributes' order.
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
// The prefix is glued to "type_name", so "a.attr_" reads a.attr_type_name. A type in neither list
// yields NULL.
#define CHARSET_NAME(prefix)                                                                       \
    "CASE WHEN " prefix "type_name IN ('VARCHAR2', 'CHAR', 'CLOB') THEN 'CHAR_CS' WHEN " prefix    \
    "type_name IN ('NVARCHAR2', 'NCHAR', 'NCLOB') THEN 'NCHAR_CS' END"

// Each entry holds a view family's name, its owner column, its select list with columns parted by
// "|", and its FROM clause with the $VIS visibility condition. ATTRIBUTES counts all attribute
// rows and LOCAL_ATTRIBUTES those not inherited: a type with 5 rows, 2 of them inherited, shows 5
// and 3. Method counts are constant 0, as these tables record no methods. A nested table is
// visible by its parent table's name, not its own.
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

// Compares exactly, so the name must be in upper case and already without its length: "NUMBER(10)"
// does not match.
bool is_scalar_type(const std::string& n)
{
    for (const char* s : kScalarTypes)
        if (n == s)
            return true;
    return false;
}

// Replaces the type's rows with those of t. Deleting first keeps the primary keys free and leaves
// no attribute of a longer earlier definition behind. The function returns false at the first
// insert that fails and does not itself undo the deletes and inserts before it.
bool store_type(sqlite3* cat, const TypeDef& t)
{
    delete_type(cat, t.owner, t.name);
    // Parameter 16 stands third in the value list. When t.oid is empty it stays NULL and coalesce
    // draws 16 random bytes, written as 32 hex digits. The old row is gone by then, so its oid is
    // not carried over.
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
    // For an object type, parameters 8 to 15 stay unbound, so the collection columns are NULL.
    if (t.collection) {
        q.bind(8, t.varray ? "VARYING ARRAY" : "TABLE");
        // Only a varray has a bound; for a nested table the column stays NULL.
        if (t.varray)
            q.bind(9, static_cast<long long>(t.upper_bound));
        bind_opt(q, 10, t.element.is_ref ? std::string("REF") : std::string());
        bind_opt(q, 11, t.element.owner);
        q.bind(12, t.element.name);
        // A length of 0 means none, but bind_opt() would store it, so it is turned into -1 first.
        // Precision and scale go in directly, since 0 is a real scale.
        bind_opt(q, 13, t.element.length > 0 ? t.element.length : -1);
        bind_opt(q, 14, t.element.precision);
        bind_opt(q, 15, t.element.scale);
    }
    if (!q.done())
        return false;
    // Attributes are numbered from 1 in the order of t.attrs, the order load_type() returns them
    // in.
    long no = 0;
    for (const TypeAttr& a : t.attrs) {
        // A fresh statement for each attribute starts with no bindings. Were one statement reset
        // and reused, SQLite would keep the old bindings, and a value left out here would take the
        // previous attribute's.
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

// Clears the attributes as well as the definition, and does not look for dependents;
// type_has_dependents() answers that. A type with no rows is no error, which store_type() relies
// on for a new one.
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

// The prefix is pasted in front of the table names as SQL text, so it has to bring its own dot, as
// in "main."; empty means the plain names. The result is empty when the definition query gives no
// row. The oid is not read, so storing a loaded type again without setting one gives it a new oid.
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
    // Anything but "NO" counts as final, and likewise as instantiable below, so a column without a
    // value reads as yes.
    t.final = q.text(1) != "NO";
    t.instantiable = q.text(2) != "NO";
    t.super_owner = q.text(3);
    t.super_name = q.text(4);
    t.varray = q.text(5) == "VARYING ARRAY";
    t.upper_bound = q.num(6);
    // An object type keeps the default element, as its element columns hold nothing.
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

// Looks for a use of the type in three places: attributes of other types, collections and subtypes
// built on it, and table columns. The type's own attributes are left out, so one that refers to
// itself does not count as its own dependent. For HR and ADDR, a column matches with data type
// "HR.ADDR", or with "ADDR" when its type owner is HR, or is NULL and the table belongs to HR.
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

// The type itself is excluded, so it may be defined again under the oid it has. The comparison is
// by exact text, and oids made by store_type() are in upper case, so a lower-case spelling of one
// would not be found.
bool type_oid_taken(sqlite3* cat, const std::string& oid, const std::string& owner,
                    const std::string& name)
{
    SqliteQuery q(cat, "SELECT 1 FROM type_defs WHERE type_oid = ?1 AND NOT (owner = ?2 AND "
                       "type_name = ?3)");
    q.bind(1, oid).bind(2, owner).bind(3, name);
    return q.row();
}

// Splits at the first dot: "HR.ADDR" looks for ADDR in HR, while plain "ADDR" is looked for in
// schema. The result is also empty when the catalog cannot be opened, and that error is dropped,
// so an empty result does not prove that the type is absent.
std::optional<TypeDef> column_type(Conn& c, const std::string& schema, const std::string& decl)
{
    std::string owner = schema, name = decl;
    if (auto dot = decl.find('.'); dot != std::string::npos) {
        owner = decl.substr(0, dot);
        name = decl.substr(dot + 1);
    }
    // The length is cut off for this test only, so "NUMBER(10,2)" is seen as NUMBER and returns
    // before the catalog is opened.
    if (name.empty() || is_scalar_type(name.substr(0, name.find_first_of("( "))))
        return std::nullopt;
    ErrorRecord err;
    sqlite3* cat = catalog_connection(c, err);
    return cat ? load_type(cat, owner, name) : std::nullopt;
}

// Picks the message by whether the name, resolved from the session's schema, is a stored type: one
// that exists is reported as not supported in PL/SQL, any other as undeclared.
std::string plsql_unknown_type_error(Conn& c, const std::string& name)
{
    if (column_type(c, c.schema, name))
        return "ORA-03001: unimplemented feature: " + name + " IN PL/SQL";
    return "PLS-00201: identifier '" + name + "' must be declared";
}

std::string column_decl(const TypeRef& t)
{
    // The engine reads no dotted type name; a column's type is looked up from its table's schema.
    if (t.user_type())
        return t.is_ref ? "REF " + t.name : t.name;
    // A length wins over a precision. NUMBER with precision 10 and scale 2 gives "NUMBER(10,2)";
    // with scale 0, or -1 for none, it gives "NUMBER(10)". With neither length nor precision the
    // bare name is returned, and a scale alone is dropped.
    std::string d = t.name;
    if (t.length > 0)
        d += "(" + std::to_string(t.length) + ")";
    else if (t.precision > 0)
        d += "(" + std::to_string(t.precision) +
             (t.scale > 0 ? "," + std::to_string(t.scale) : std::string()) + ")";
    return d;
}

// Gives the owner and name of the type an object table was made of. An empty result stands for a
// table not listed there and for a catalog that cannot be opened alike. Both names must be spelled
// as stored, since the comparison is exact.
std::optional<std::pair<std::string, std::string>> object_table_type(Conn& c,
                                                                    const std::string& owner,
                                                                    const std::string& table)
{
    ErrorRecord ignored;
    sqlite3* cat = catalog_connection(c, ignored);
    if (!cat)
        return std::nullopt;
    SqliteQuery q(cat, "SELECT type_owner, type_name FROM object_tables WHERE owner = ?1 AND "
                       "table_name = ?2");
    q.bind(1, owner).bind(2, table);
    if (!q.row())
        return std::nullopt;
    return std::make_pair(q.text(0), q.text(1));
}

} // namespace ocilite
