// CREATE TYPE and DROP TYPE beside the stored unit (the definition's catalog rows, dependents
// that forbid a drop or a replace), and the tables that hold objects: CREATE TABLE ... OF type
// becomes a table of the type's attributes, and a nested table's STORE AS clause is dropped,
// its elements staying inside the parent row.
#include "object_type_ddl.h"

#include <algorithm>
#include <vector>

#include "conn.h"
#include "dictionary_views.h"
#include "object_types.h"
#include "plsql/session.h"
#include "plsql/unit_store.h"
#include "significant_tokens.h"
#include "sql_rewrite.h"
#include "sqlite_query.h"

namespace ocilite {
namespace {

// A statement run in place of the caller's is this file's own, already checked: set while it
// runs, on the thread that runs it.
thread_local bool t_standing_in = false;

// Runs sql in place of s's text, as one statement of the session.
sword run_instead(OCIStmt& s, const std::string& sql, ub4 mode, ErrorRecord& err)
{
    const bool was = std::exchange(t_standing_in, true);
    struct Restore {
        bool was;
        ~Restore() { t_standing_in = was; }
    } restore{was};
    OCIStmt inner(s.env);
    inner.text = inner.client_text = sql;
    inner.tokens = tokenize(inner.text);
    inner.info = classify(inner.text, inner.tokens);
    inner.prepared = true;
    inner.conn = s.conn;
    return stmt_execute(inner, 1, 0, mode, err);
}

bool types_exist(sqlite3* cat, const TypeDef& def, std::string& missing)
{
    auto exists = [&](const TypeRef& t) {
        if (!t.user_type() || (t.owner == def.owner && t.name == def.name))
            return true;
        if (load_type(cat, t.owner, t.name))
            return true;
        missing = t.name;
        return false;
    };
    for (const TypeAttr& a : def.attrs)
        if (!exists(a.type))
            return false;
    return !def.collection || exists(def.element);
}

// A subtype of a FINAL type is stored with this compile error, at the supertype's name, and no
// usable type, as Oracle leaves it.
plsql::CompileError under_final_error(const OCIStmt& s)
{
    SignificantTokens r(s);
    size_t type_at = 0, under = 0;
    while (type_at < r.sig.size() && !r.is_word(type_at, "TYPE"))
        ++type_at;
    while (under < r.sig.size() && !r.is_word(under, "UNDER"))
        ++under;
    // The place in the stored source, which starts at TYPE.
    const size_t from = r.pos(type_at), at = r.pos(under + 1);
    plsql::CompileError e;
    e.line = 1;
    size_t line_start = from;
    for (size_t i = from; i < at; ++i)
        if (s.text[i] == '\n') {
            ++e.line;
            line_start = i + 1;
        }
    e.col = static_cast<int>(at - line_start) + 1;
    e.text = "PLS-00590: attempting to create a subtype UNDER a FINAL type";
    return e;
}

// A nested table column's storage table, as its NESTED TABLE ... STORE AS clause names it.
struct NestedStore {
    std::string column, table, return_type;
    std::string type_owner, type_name; // the column's collection type
};

// Each nested table column of the list (the "(" at open, the ")" at close) is stored where a
// clause says (else ORA-22913), and each clause names such a column (else ORA-22912); the
// stores learn their columns' types.
bool stored_where_nested(OCIStmt& s, const SignificantTokens& r, size_t open, size_t close,
                         std::vector<NestedStore>& stores, ErrorRecord& err)
{
    static const char* const kTableConstraints[] = {"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN",
                                                    "CHECK"};
    // Without a nested table type in the database no column can be one: the columns' types
    // are not looked up one by one.
    ErrorRecord ignored;
    sqlite3* cat = catalog_connection(*s.conn, ignored);
    if (stores.empty() &&
        (!cat ||
         !SqliteQuery(cat, "SELECT 1 FROM type_defs WHERE coll_type = 'TABLE' LIMIT 1").row()))
        return true;
    size_t unstored = 0; // the column's place, for the error's offset
    for (size_t k = open + 1; k < close && !unstored;) {
        bool constraint = false;
        for (const char* word : kTableConstraints)
            constraint = constraint || r.is_word(k, word);
        if (!constraint && r.is_name(k) && r.is_name(k + 1)) {
            std::string decl = r.name(k + 1);
            if (r.op(k + 2, '.') && r.is_name(k + 3))
                decl += "." + r.name(k + 3);
            const std::optional<TypeDef> type = column_type(*s.conn, s.conn->schema, decl);
            const bool nested = type && type->collection && !type->varray;
            const std::string column = r.name(k);
            auto store = std::find_if(stores.begin(), stores.end(),
                                      [&](const NestedStore& n) { return n.column == column; });
            if (store == stores.end())
                unstored = nested ? k : 0;
            else if (nested) {
                store->type_owner = type->owner;
                store->type_name = type->name;
            } else
                store->type_name = "-"; // a column of another type
        }
        while (k < close && !r.op(k, ','))
            k = r.op(k, '(') ? r.match(k) + 1 : k + 1;
        ++k;
    }
    if (unstored) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(unstored)));
        err = ora_error(22913);
        return false;
    }
    for (const NestedStore& n : stores)
        if (n.type_name.empty() || n.type_name == "-") {
            err = n.type_name.empty() ? ora_error(904, "\"" + n.column + "\"") : ora_error(22912);
            return false;
        }
    return true;
}

// The storage tables in the dictionary: each a table of its own, marked nested, with its parent.
bool record_nested_stores(Conn& c, const std::string& owner, const std::string& table,
                          const std::vector<NestedStore>& stores, ErrorRecord& err)
{
    InternalScope internal(c);
    for (const NestedStore& n : stores) {
        SqliteQuery put(c.db, "INSERT OR REPLACE INTO " + kDict +
                                  ".nested_tables(owner, table_name, type_owner, type_name, "
                                  "parent_table_name, parent_table_column, return_type) VALUES "
                                  "(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        put.bind(1, owner).bind(2, n.table).bind(3, n.type_owner).bind(4, n.type_name);
        put.bind(5, table).bind(6, n.column).bind(7, n.return_type);
        SqliteQuery segment(c.db, "INSERT OR REPLACE INTO " + kDict +
                                      ".dict_tables(owner, table_name, nested) VALUES (?1, ?2, "
                                      "'YES')");
        segment.bind(1, owner).bind(2, n.table);
        if (!put.done() || !segment.done()) {
            err = sqlite_error(c.db, sqlite3_errcode(c.db));
            return false;
        }
    }
    return true;
}

} // namespace

int run_type_ddl(OCIStmt& s, ErrorRecord& err)
{
    Conn& c = *s.conn;
    SignificantTokens r(s);
    const bool drop = r.is_word(0, "DROP") && r.is_word(1, "TYPE") && !r.is_word(2, "BODY");
    int code = 0;
    size_t code_pos = 0;
    std::optional<TypeDef> def;
    std::vector<plsql::CompileError> found;
    if (!drop) {
        def = parse_type_spec(s.text, c.schema, code, code_pos);
        if (!def)
            return 1;
        if (code) {
            s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, code_pos));
            err = ora_error(code);
            return -1;
        }
    }
    sqlite3* cat = plsql::catalog_of(plsql::session_of(c));
    if (!cat) {
        err = ora_error(1034);
        return -1;
    }
    std::string owner = c.schema, name;
    // Another schema's type is refused before anything of it is told (as its dependents).
    auto foreign = [&] {
        if (owner == c.schema || c.schema == "SYS")
            return false;
        err = ora_error(1031);
        return true;
    };
    if (drop) {
        size_t next = 0;
        std::tie(owner, name) = r.object_name(2, c.schema, next);
        const bool force = r.is_word(next, "FORCE") || r.is_word(next, "VALIDATE");
        if (foreign())
            return -1;
        if (load_type(cat, owner, name) && !force && type_has_dependents(cat, owner, name)) {
            err = ora_error(2303);
            return -1;
        }
    } else {
        owner = def->owner;
        name = def->name;
        if (foreign())
            return -1;
        if (load_type(cat, owner, name) && type_has_dependents(cat, owner, name)) {
            err = ora_error(2303);
            return -1;
        }
        // An identifier names one type of the database: a copy run as another account must
        // make its own.
        if (!def->oid.empty() && type_oid_taken(cat, def->oid, owner, name)) {
            err = ora_error(2304);
            return -1;
        }
        std::string missing;
        if (!types_exist(cat, *def, missing)) {
            err = ora_error(3001, "an attribute of a type not created, " + missing);
            return -1;
        }
        if (!def->super_name.empty()) {
            std::optional<TypeDef> super = load_type(cat, def->super_owner, def->super_name);
            if (!super || super->collection) {
                err = ora_error(3001, "UNDER " + def->super_name);
                return -1;
            }
            if (super->final)
                found.push_back(under_final_error(s));
            std::vector<TypeAttr> attrs = super->attrs;
            for (TypeAttr& a : attrs)
                a.inherited = true;
            attrs.insert(attrs.end(), def->attrs.begin(), def->attrs.end());
            def->attrs = std::move(attrs);
        }
    }
    sword rc = OCI_SUCCESS;
    if (!plsql::run_unit_ddl(s, err, rc, found))
        return 1;
    if (rc == OCI_ERROR)
        return -1;
    if (sqlite3_exec(cat, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        err = ora_error(54);
        return -1;
    }
    bool ok =
        drop || !found.empty() ? (delete_type(cat, owner, name), true) : store_type(cat, *def);
    if (!ok || sqlite3_exec(cat, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(cat, "ROLLBACK", nullptr, nullptr, nullptr);
        err = ora_error(54);
        return -1;
    }
    return rc == OCI_SUCCESS ? 0 : 2;
}

namespace {

// CREATE TABLE t OF type [(attribute and table constraints)] ...: a table of the type's
// attributes, recorded as the type's. 0 when run, -1 when refused or failed.
int run_table_of_type(OCIStmt& s, ub4 mode, const SignificantTokens& r, size_t next,
                      const std::string& owner, const std::string& table, ErrorRecord& err)
{
    Conn& c = *s.conn;
    std::string head = s.text.substr(0, r.pos(next));
    size_t after = 0;
    auto [type_owner, type_name] = r.object_name(next + 1, c.schema, after);
    ErrorRecord ignored;
    sqlite3* cat = catalog_connection(c, ignored);
    std::optional<TypeDef> type = cat ? load_type(cat, type_owner, type_name) : std::nullopt;
    if (!type || type->collection) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(next + 1)));
        err = ora_error(type ? 3001 : 902);
        return -1;
    }
    // The attributes' constraints and defaults, and the table's constraints, in the list
    // after the type; then the table's physical attributes.
    std::vector<std::string> attr_clauses(type->attrs.size());
    std::string table_constraints;
    if (r.op(after, '(')) {
        const size_t close = r.match(after);
        for (size_t k = after + 1; k < close;) {
            size_t end = k;
            while (end < close && !r.op(end, ','))
                end = r.op(end, '(') ? r.match(end) + 1 : end + 1;
            const std::string item = s.text.substr(r.pos(k), r.pos(end) - r.pos(k));
            static const char* const kTableConstraints[] = {"CONSTRAINT", "PRIMARY", "UNIQUE",
                                                            "FOREIGN", "CHECK"};
            bool table_constraint = false;
            for (const char* word : kTableConstraints)
                table_constraint = table_constraint || r.is_word(k, word);
            const auto attr =
                std::find_if(type->attrs.begin(), type->attrs.end(), [&](const TypeAttr& a) {
                    return r.is_name(k) && a.name == r.name(k);
                });
            if (table_constraint)
                table_constraints += ", " + item;
            else if (attr != type->attrs.end())
                attr_clauses[attr - type->attrs.begin()] +=
                    " " + s.text.substr(r.pos(k + 1), r.pos(end) - r.pos(k + 1));
            else {
                s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(k)));
                err = ora_error(904, "\"" + r.name(k) + "\"");
                return -1;
            }
            k = end + 1;
        }
        after = close + 1;
    }
    std::string sql = head + " (";
    for (size_t i = 0; i < type->attrs.size(); ++i)
        sql += (i ? ", " : "") + std::string("\"") + type->attrs[i].name + "\" " +
               column_decl(type->attrs[i].type) + attr_clauses[i];
    sql += table_constraints + ")";
    if (after < r.sig.size())
        sql += " " + s.text.substr(r.pos(after));
    sword rc = run_instead(s, sql, mode, err);
    if (rc != OCI_SUCCESS)
        return -1;
    SqliteQuery(cat, "INSERT OR REPLACE INTO object_tables(owner, table_name, type_owner, "
                     "type_name) VALUES (?1, ?2, ?3, ?4)")
        .bind(1, owner)
        .bind(2, table)
        .bind(3, type_owner)
        .bind(4, type_name)
        .done();
    return 0;
}

// NESTED TABLE column STORE AS name [RETURN AS LOCATOR | VALUE], after the column list that
// opens at next. 0 when run, 1 when the statement has none, -1 when refused or failed.
int run_nested_table_stores(OCIStmt& s, ub4 mode, const SignificantTokens& r, size_t next,
                            const std::string& owner, const std::string& table, ErrorRecord& err)
{
    size_t close = r.match(next);
    std::string sql = s.text.substr(0, r.pos(close + 1));
    std::vector<NestedStore> stores;
    size_t k = close + 1;
    size_t kept = r.pos(close + 1);
    while (k < r.sig.size()) {
        if (r.is_word(k, "NESTED") && r.is_word(k + 1, "TABLE") && r.is_name(k + 2) &&
            r.is_word(k + 3, "STORE") && r.is_word(k + 4, "AS") && r.is_name(k + 5)) {
            sql += s.text.substr(kept, r.pos(k) - kept);
            NestedStore store{r.name(k + 2), r.name(k + 5), "VALUE", {}, {}};
            k += 6;
            if (r.is_word(k, "RETURN") && r.is_word(k + 1, "AS")) {
                store.return_type = r.is_word(k + 2, "LOCATOR") ? "LOCATOR" : "VALUE";
                k += 3;
            }
            stores.push_back(store);
            kept = r.pos(k);
            continue;
        }
        ++k;
    }
    if (!stored_where_nested(s, r, next, close, stores, err))
        return -1;
    if (stores.empty())
        return 1;
    sql += s.text.substr(kept);
    if (run_instead(s, sql, mode, err) != OCI_SUCCESS)
        return -1;
    return record_nested_stores(*s.conn, owner, table, stores, err) ? 0 : -1;
}

} // namespace

int run_object_table_ddl(OCIStmt& s, ub4 mode, ErrorRecord& err)
{
    SignificantTokens r(s);
    if (!r.is_word(0, "CREATE") || !r.is_word(1, "TABLE") || t_standing_in)
        return 1;
    size_t next = 0;
    auto [owner, table] = r.object_name(2, s.conn->schema, next);
    if (r.is_word(next, "OF"))
        return run_table_of_type(s, mode, r, next, owner, table, err);
    if (!r.op(next, '('))
        return 1;
    return run_nested_table_stores(s, mode, r, next, owner, table, err);
}

} // namespace ocilite
