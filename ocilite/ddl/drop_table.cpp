// DROP TABLE with Oracle's rule for foreign keys: a table that other tables' foreign keys
// reference is dropped only with CASCADE CONSTRAINTS (else ORA-02449), which first removes those
// foreign keys from the referencing tables' stored definitions; the table's identity sequences and
// triggers go with it. Used by stmt_execute.
#include "statement.h"

#include <algorithm>
#include <string_view>

#include "engine_additions.h"
#include "plsql/session.h"
#include "plsql/unit_store.h"
#include "privileges.h"
#include "quoted_name.h"
#include "sqlite_query.h"

namespace ocilite {
namespace {

// Words that start a column constraint, and so end the foreign key clause before them.
bool starts_constraint(const std::string& w)
{
    static const char* kWords[] = {"CONSTRAINT", "PRIMARY", "UNIQUE",  "CHECK",   "REFERENCES",
                                   "NOT",        "NULL",    "DEFAULT", "COLLATE", "GENERATED"};
    for (const char* k : kWords)
        if (w == k)
            return true;
    return false;
}

// The stored CREATE TABLE text without its foreign keys that reference `target`.
std::string without_references(const std::string& sql, const std::string& target)
{
    auto tokens = tokenize(sql);
    std::vector<const Token*> sig = significant_tokens(tokens);
    std::vector<std::pair<size_t, size_t>> cuts; // byte ranges [from, to)
    for (auto [first, last] : list_items(sql, sig)) {
        for (size_t r = first; r < last; ++r) {
            if (token_word(sql, *sig[r]) != "REFERENCES" || r + 1 >= last ||
                ascii_upper(token_name(sql, *sig[r + 1])) != ascii_upper(target))
                continue;
            size_t from = r;
            if (from >= first + 2 && token_word(sql, *sig[from - 2]) == "CONSTRAINT")
                from -= 2;
            bool table_level = token_word(sql, *sig[first]) == "FOREIGN" ||
                               (token_word(sql, *sig[first]) == "CONSTRAINT" && first + 2 < last &&
                                token_word(sql, *sig[first + 2]) == "FOREIGN");
            if (table_level) {
                // The whole item goes, with the comma before it (or after it, when first).
                size_t a = sig[first - 1]->pos, b = sig[last - 1]->pos + sig[last - 1]->len;
                if (is_op(sql, *sig[first - 1], '(') && is_op(sql, *sig[last], ','))
                    a = sig[first]->pos, b = sig[last]->pos + 1;
                cuts.push_back({a, b});
                break;
            }
            size_t to = r + 2;
            int d = 0;
            for (; to < last; ++to) {
                if (is_op(sql, *sig[to], '('))
                    ++d;
                if (is_op(sql, *sig[to], ')'))
                    --d;
                std::string w = token_word(sql, *sig[to]);
                // SET NULL, SET DEFAULT and NOT DEFERRABLE belong to the foreign key.
                bool inner =
                    token_word(sql, *sig[to - 1]) == "SET" ||
                    (w == "NOT" && to + 1 < last && token_word(sql, *sig[to + 1]) == "DEFERRABLE");
                if (d == 0 && to > r + 2 && !inner && starts_constraint(w))
                    break;
            }
            cuts.push_back({sig[from]->pos, sig[to - 1]->pos + sig[to - 1]->len});
            r = to - 1;
        }
    }
    std::string out;
    size_t at = 0;
    for (auto [a, b] : cuts) {
        out += sql.substr(at, a - at);
        at = b;
    }
    return out + sql.substr(at);
}

// Drops the foreign keys to `table` from the tables that name them, then the table, as one step.
bool drop_cascade(Conn& c, const std::string& schema, const std::string& table,
                  const std::vector<std::string>& referencing, ErrorRecord& err)
{
    if (!c.exec("SAVEPOINT ocilite_drop", err))
        return false;
    bool ok = true;
    if (!referencing.empty()) {
        int version = 0;
        {
            SqliteQuery v(c.db, "PRAGMA " + quoted(schema) + ".schema_version");
            if (v.row())
                version = sqlite3_column_int(v.st, 0);
        }
        DefensiveOff defensive_off(c.db);
        ok = c.exec("PRAGMA writable_schema = ON", err);
        for (const auto& child : referencing) {
            if (!ok)
                break;
            SqliteQuery read(c.db, "SELECT sql FROM " + quoted(schema) +
                                       ".sqlite_master WHERE type = 'table' AND name = ?1");
            sqlite3_bind_text(read.st, 1, child.c_str(), -1, SQLITE_TRANSIENT);
            if (!read.row())
                continue;
            SqliteQuery write(c.db,
                              "UPDATE " + quoted(schema) +
                                  ".sqlite_master SET sql = ?1 WHERE type = 'table' AND name = ?2");
            std::string changed = without_references(read.text(0), table);
            sqlite3_bind_text(write.st, 1, changed.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(write.st, 2, child.c_str(), -1, SQLITE_TRANSIENT);
            int rc = sqlite3_step(write.st);
            if (rc != SQLITE_DONE) {
                err = sqlite_error(c.db, rc);
                ok = false;
            }
        }
        ok =
            ok &&
            c.exec(("PRAGMA " + quoted(schema) + ".schema_version = " + std::to_string(version + 1))
                       .c_str(),
                   err);
        ErrorRecord ignored;
        c.exec("PRAGMA writable_schema = OFF", ignored);
    }
    ok = ok && c.exec(("DROP TABLE " + quoted(schema) + "." + quoted(table)).c_str(), err);
    ErrorRecord ignored;
    if (!ok)
        c.exec("ROLLBACK TO ocilite_drop", ignored);
    c.exec("RELEASE ocilite_drop", ignored);
    return ok;
}

// The name of table `name` of database `schema` as stored, or empty when there is none. The
// engine's name table finds it without reading the schema's rows, as the engine compares names;
// a name beyond ASCII is compared by its upper case as well.
std::string stored_table_name(Conn& c, const std::string& schema, const std::string& name)
{
    std::string stored;
    auto take = [](void* arg, const char* found, const char* type) {
        auto& out = *static_cast<std::string*>(arg);
        if (out.empty() && std::string_view(type) == "table")
            out = found;
    };
    if (ocilite_named_objects(c.db, schema.c_str(), name.c_str(), &stored, take) == SQLITE_OK &&
        !stored.empty())
        return stored;
    if (std::all_of(name.begin(), name.end(), [](char ch) { return (ch & 0x80) == 0; }))
        return {};
    SqliteQuery find(c.db, "SELECT name FROM " + quoted(schema) +
                               ".sqlite_master WHERE type = 'table' AND upper(name) = upper(?1)");
    find.bind(1, name);
    return find.row() ? find.text(0) : std::string();
}

} // namespace

int drop_table(OCIStmt& s, ErrorRecord& err)
{
    std::vector<const Token*> sig = significant_tokens(s.tokens);
    if (sig.size() < 3 || token_word(s.text, *sig[1]) != "TABLE")
        return 1;
    Conn& c = *s.conn;
    size_t k = 2;
    std::string schema = "main", table = token_name(s.text, *sig[2]);
    if (k + 2 < sig.size() && is_op(s.text, *sig[k + 1], '.')) {
        schema = table == c.schema ? "main" : table;
        table = token_name(s.text, *sig[k + 2]);
        k += 2;
    }
    bool cascade = false;
    for (++k; k < sig.size(); ++k) {
        std::string w = token_word(s.text, *sig[k]);
        if (w == "CASCADE" && k + 1 < sig.size() &&
            token_word(s.text, *sig[k + 1]) == "CONSTRAINTS") {
            cascade = true;
            ++k;
        } else if (w != "PURGE") {
            return 1; // the engine reports what is wrong with the statement
        }
    }
    // The session's rights decide, as for the engine's own statement, whether it sees the
    // schema's tables at all: the statement is compiled under them, not run.
    if (SqliteQuery may_see(c.db, "SELECT name FROM " + quoted(schema) + ".sqlite_master WHERE 0");
        !may_see.st)
        return 1;
    InternalScope internal(c);
    const std::string stored = stored_table_name(c, schema, engine_object_name(table));
    if (stored.empty())
        return 1;
    // A materialized view's table goes only with the view.
    refresh_session_names(c);
    std::string owner = schema == "main" ? c.schema : schema;
    if (!c.refreshing_view &&
        c.materialized_views.count(owner + "." + oracle_object_name(stored))) {
        err = ora_error(12083, owner + "\".\"" + oracle_object_name(stored));
        return -1;
    }
    std::vector<std::string> referencing;
    // The engine keeps the foreign keys by the table they reference: no table's text is read.
    auto add = [](void* list, const char* name) {
        auto& names = *static_cast<std::vector<std::string>*>(list);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.emplace_back(name);
    };
    if (int rc =
            ocilite_referencing_tables(c.db, schema.c_str(), stored.c_str(), &referencing, add);
        rc != SQLITE_OK) {
        err = sqlite_error(c.db, rc);
        return -1;
    }
    if (!referencing.empty() && !cascade) {
        err = ora_error(2449);
        return -1;
    }
    // The calls that draw the identity columns' values name their sequences; the engine has the
    // columns' defaults in memory.
    std::string identity_calls;
    {
        SqliteQuery defaults(c.db, "SELECT dflt_value FROM pragma_table_xinfo(?1, ?2) WHERE "
                                   "dflt_value IS NOT NULL");
        defaults.bind(1, stored).bind(2, schema);
        while (defaults.row())
            identity_calls += defaults.text(0) + ",\n";
    }
    return drop_cascade(c, schema, stored, referencing, err) &&
                   drop_identity_sequences(c, owner, identity_calls, err) &&
                   plsql::drop_table_triggers(plsql::session_of(c), owner,
                                              oracle_object_name(stored), err)
               ? 0
               : -1;
}

} // namespace ocilite
