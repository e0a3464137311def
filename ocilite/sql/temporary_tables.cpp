// The session's tables of the global temporary tables, kept in step with the dictionary.
#include "temporary_tables.h"

#include <strings.h>

#include <map>

#include "dictionary_views.h"
#include "quoted_name.h"
#include "significant_tokens.h"
#include "sqlite_query.h"

namespace ocilite {
namespace {

// The duration decides what happens to a session's rows when a transaction ends.
// record_temporary_table stores one of these two in dict_tables, and sync_temporary_tables reads
// it back into transaction_rows, where a value other than SYS$SESSION counts as rows that go with
// the transaction.
const char kSessionDuration[] = "SYS$SESSION";
const char kTransactionDuration[] = "SYS$TRANSACTION";
constexpr int kTemporaryTableInUse = 14452;
constexpr int kUnimplementedFeature = 3001;

// The session's table for owner.table.
std::string session_table_name(const Conn& c, const std::string& owner, const std::string& table)
{
    return owner == c.schema ? engine_object_name(table) : owner + "." + table;
}

// Whether owner.table is a temporary table the session keeps rows of.
bool is_temporary_table(const Conn& c, const std::string& owner, const std::string& table)
{
    auto it = c.temporary_tables.find(session_table_name(c, owner, table));
    // The stored owner must match as well as the key, so that a table whose own name holds a dot
    // is not taken for another schema's OWNER.TABLE.
    return it != c.temporary_tables.end() && it->second.owner == owner;
}

// The CREATE texts of a table of `database` and of its indexes, the table's first.
std::vector<std::string> stored_definition(Conn& c, const std::string& database,
                                           const std::string& table)
{
    std::vector<std::string> out;
    // SQLite keeps no sql for the indexes it makes itself for UNIQUE and PRIMARY KEY; those come
    // back with the table's own text. The comparison in ORDER BY is 0 for the table and 1 for an
    // index, and the order by name keeps the list the same from one sync to the next, which
    // compares it.
    SqliteQuery q(c.db, "SELECT sql FROM " + quoted(database) +
                            ".sqlite_schema WHERE tbl_name = ?1 AND sql IS NOT NULL AND type IN "
                            "('table', 'index') ORDER BY type = 'index', name");
    q.bind(1, engine_object_name(table));
    while (q.row())
        out.push_back(q.text(0));
    return out;
}

// The text from the first "(" of a stored CREATE text on (after the word `after`, if given).
std::string from_list(const std::string& sql, const char* after)
{
    std::vector<Token> tokens = tokenize(sql);
    bool past = after == nullptr;
    // Going by tokens keeps a parenthesis inside a quoted name from being taken for the list. With
    // `after` "ON", CREATE INDEX I ON T(A, B) gives "(A, B)", along with whatever text follows it.
    for (const Token& t : tokens) {
        if (!past)
            past = token_word(sql, t) == after;
        else if (is_op(sql, t, '('))
            return sql.substr(t.pos);
    }
    return {};
}

// The stored definition made again as the session's table `name` and its indexes.
bool create_session_table(Conn& c, const std::string& name, const Conn::TemporaryTable& t)
{
    // Everything is gathered into one script and run at the end, so a stored text without a list
    // returns false before the old table is dropped. Once the script runs, the rows of the old
    // table are gone.
    std::string sql = "DROP TABLE IF EXISTS temp." + quoted(name) + ";";
    for (size_t i = 0; i < t.definition.size(); ++i) {
        const std::string& stored = t.definition[i];
        std::string list = from_list(stored, i == 0 ? nullptr : "ON");
        if (list.empty())
            return false;
        if (i == 0) {
            sql += "CREATE TEMP TABLE " + quoted(name) + " " + list + ";";
            continue;
        }
        bool unique = strncasecmp(stored.c_str(), "CREATE UNIQUE", 13) == 0;
        // The table is entry 0, so the first index of T is named T$1. Only the index name takes
        // the temp prefix: SQLite allows no database name after ON and looks for the table in the
        // index's own database.
        sql += std::string(unique ? "CREATE UNIQUE INDEX temp." : "CREATE INDEX temp.") +
               quoted(name + "$" + std::to_string(i)) + " ON " + quoted(name) + " " + list + ";";
    }
    ErrorRecord err;
    return c.exec(sql.c_str(), err);
}

} // namespace

bool record_temporary_table(const OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens r(s);
    if (!r.is_word(0, "CREATE") || !r.is_word(1, "GLOBAL"))
        return true;
    Conn& c = *s.conn;
    size_t next = 0;
    // The name starts at token 4, after CREATE GLOBAL TEMPORARY TABLE, and `next` is left just
    // past it, at the column list.
    auto [owner, table] = r.object_name(4, c.schema, next);
    size_t close = r.match(next);
    // After the list come ON, COMMIT and then PRESERVE or DELETE, hence close + 3. Without an ON
    // COMMIT clause the table gets the transaction duration.
    bool preserve = r.is_word(close + 1, "ON") && r.is_word(close + 3, "PRESERVE");
    InternalScope internal(c);
    const std::string dict = kDictionaryAlias;
    SqliteQuery table_row(c.db, "UPDATE " + dict +
                                    ".dict_tables SET temporary = 'Y', duration = ?3 WHERE owner = "
                                    "?1 AND table_name = ?2");
    table_row.bind(1, owner).bind(2, table).bind(3, preserve ? kSessionDuration
                                                             : kTransactionDuration);
    SqliteQuery object_row(c.db, "UPDATE " + dict +
                                     ".dict_objects SET temporary = 'Y' WHERE owner = ?1 AND "
                                     "object_name = ?2 AND object_type = 'TABLE'");
    object_row.bind(1, owner).bind(2, table);
    if (!table_row.done() || !object_row.done()) {
        err = sqlite_error(c.db, sqlite3_errcode(c.db));
        return false;
    }
    // Set only when both updates have gone through; a failure of either returns before it.
    c.dictionary_dirty = true;
    return true;
}

// Compares three sets by the session's table name: `wanted` from the dictionary, `present` from
// the engine's TEMP schema, and c.temporary_tables from the sync before. The map is replaced at
// the end by what exists and is current, and the other functions here go by that map alone.
void sync_temporary_tables(Conn& c, sqlite3* catalog, const std::string& dict)
{
    std::map<std::string, Conn::TemporaryTable> wanted;
    {
        SqliteQuery q(catalog, "SELECT owner, table_name, duration FROM " + dict +
                                   "dict_tables WHERE temporary = 'Y'");
        while (q.row()) {
            Conn::TemporaryTable t{q.text(0), q.text(1), {}, q.text(2) != kSessionDuration};
            std::string database = t.owner == c.schema ? "main" : t.owner;
            // Another schema's table is the session's once a statement opened that schema.
            if (database != "main" && !sqlite3_db_filename(c.db, database.c_str()))
                continue;
            // A dictionary row whose table is not in that database gives an empty definition. It
            // is then not wanted, and a session table made for it earlier is dropped below.
            t.definition = stored_definition(c, database, t.name);
            if (!t.definition.empty())
                wanted[session_table_name(c, t.owner, t.name)] = std::move(t);
        }
    }
    std::set<std::string> present;
    {
        SqliteQuery q(c.db, "SELECT name FROM temp.sqlite_schema WHERE type = 'table'");
        while (q.row())
            present.insert(q.text(0));
    }
    ErrorRecord ignored;
    // Only names from the earlier map are dropped, so a TEMP table that this code did not make
    // stays.
    for (const auto& [name, t] : c.temporary_tables)
        if (present.count(name) && !wanted.count(name))
            c.exec(("DROP TABLE temp." + quoted(name)).c_str(), ignored);
    std::map<std::string, Conn::TemporaryTable> kept;
    for (auto& [name, t] : wanted) {
        auto known = c.temporary_tables.find(name);
        // An unchanged definition keeps the table and its rows. The duration is not compared, but
        // the new entry carries it, so a change of it takes effect without making the table again.
        bool current = present.count(name) && known != c.temporary_tables.end() &&
                       known->second.definition == t.definition;
        // A table that could not be made is left out of the map, so that no statement is pointed
        // at it.
        if (current || create_session_table(c, name, t))
            kept[name] = std::move(t);
    }
    c.temporary_tables = std::move(kept);
}

void resolve_temporary_tables(const OCIStmt& s, ResolvedNames& resolved,
                              std::set<std::pair<std::string, std::string>>& targets)
{
    const Conn& c = *s.conn;
    if (c.temporary_tables.empty())
        return;
    SignificantTokens r(s);
    for (size_t k = 0; k + 2 < r.sig.size(); ++k) {
        // Takes exactly name.name: a pair inside a longer dotted name, or one followed by "(" or
        // "@", stays as written. An alias.column pair passes this test too and is turned away by
        // the lookup below.
        if (!r.is_name(k) || !r.op(k + 1, '.') || !r.is_name(k + 2) ||
            (k > 0 && r.op(k - 1, '.')) || r.op(k + 3, '.') || r.op(k + 3, '(') || r.op(k + 3, '@'))
            continue;
        std::string owner = r.name(k), table = r.name(k + 2);
        if (!is_temporary_table(c, owner, table))
            continue;
        // The keys are the tokens' places in the full token list, which r.sig gives. HR.T in
        // another schema's session becomes temp."HR.T", its dot kept from the statement.
        resolved[r.sig[k]] = "temp";
        resolved[r.sig[k + 2]] = quoted(session_table_name(c, owner, table));
        targets.insert({owner, table});
        k += 2;
    }
}

std::string temporary_table_rows(const Conn& c, const std::string& owner, const std::string& table)
{
    return is_temporary_table(c, owner, table)
               ? "temp." + quoted(session_table_name(c, owner, table))
               : std::string();
}

const Conn::TemporaryTable* foreign_temporary_table(const Conn& c, const char* db,
                                                    const char* table)
{
    if (!db || !table || strcasecmp(db, "temp") != 0)
        return nullptr;
    // The table name must equal the map's key exactly, while the database name is compared without
    // regard to case.
    auto it = c.temporary_tables.find(table);
    return it == c.temporary_tables.end() || it->second.owner == c.schema ? nullptr : &it->second;
}

std::pair<std::string, std::string> ddl_temporary_table(const OCIStmt& s, size_t& at)
{
    const Conn& c = *s.conn;
    if (c.temporary_tables.empty())
        return {};
    SignificantTokens r(s);
    size_t k = 0;
    if ((r.is_word(0, "DROP") || r.is_word(0, "ALTER")) && r.is_word(1, "TABLE")) {
        k = 2;
    } else if (r.is_word(0, "CREATE")) {
        size_t index = r.is_word(1, "UNIQUE") || r.is_word(1, "BITMAP") ? 2 : 1;
        if (!r.is_word(index, "INDEX"))
            return {};
        // Skips the index name, with its owner if written. In CREATE UNIQUE INDEX HR.I ON HR.T,
        // index is 2 and k goes from 4, the dot, to 6, the ON; the table then starts at 7 and `at`
        // becomes 9.
        k = index + 2;
        if (r.op(k, '.'))
            k += 2;
        if (!r.is_word(k, "ON"))
            return {};
        ++k;
    } else {
        return {};
    }
    size_t next = 0;
    auto named = r.object_name(k, c.schema, next);
    if (!is_temporary_table(c, named.first, named.second))
        return {};
    at = next - 1;
    return named;
}

void resolve_temporary_table_ddl(const OCIStmt& s, ResolvedNames& resolved)
{
    size_t at = 0;
    auto [owner, table] = ddl_temporary_table(s, at);
    SignificantTokens r(s);
    // The empty table has to be tested first: `at` is still 0 then, and at - 1 would wrap around.
    // A name written with its owner is left alone.
    if (table.empty() || owner != s.conn->schema || r.op(at - 1, '.'))
        return;
    if (r.is_word(0, "ALTER")) {
        resolved[r.sig[at]] = "main." + quoted_object(table);
        return;
    }
    // DROP TABLE names the definition itself (drop_table.cpp).
    if (!r.is_word(0, "CREATE"))
        return;
    // The engine puts an index where it finds the table; its own name says where to look.
    size_t index = r.is_word(1, "INDEX") ? 2 : 3;
    // CREATE INDEX I ON T becomes CREATE INDEX main."I" ON T, which makes the engine look for T in
    // main and not in temp. An index name written with its owner is left as it is.
    if (!r.op(index + 1, '.'))
        resolved[r.sig[index]] = "main." + quoted_object(r.name(index));
}

bool temporary_table_free(const OCIStmt& s, ErrorRecord& err)
{
    size_t at = 0;
    auto [owner, table] = ddl_temporary_table(s, at);
    if (table.empty())
        return true;
    Conn& c = *s.conn;
    InternalScope internal(c);
    // One row is enough to refuse: after a change of the definition sync_temporary_tables makes
    // the session's table again, and its rows would be lost.
    SqliteQuery q(c.db, "SELECT 1 FROM temp." + quoted(session_table_name(c, owner, table)));
    if (!q.row())
        return true;
    err = ora_error(kTemporaryTableInUse);
    return false;
}

bool temporary_table_dependents_allowed(OCIStmt& s, ErrorRecord& err)
{
    Conn& c = *s.conn;
    SignificantTokens r(s);
    if (c.temporary_tables.empty() || !r.is_word(0, "CREATE"))
        return true;
    // Words such as OR REPLACE FORCE may stand before the kind. The loop stops at 6 at the latest
    // and the tests after it look at that token, so the kind is found from 1 to 6; CREATE OR
    // REPLACE FORCE VIEW has it at 4.
    size_t kind = 1;
    while (kind < r.sig.size() && kind < 6 && !r.is_word(kind, "VIEW") &&
           !r.is_word(kind, "TRIGGER"))
        ++kind;
    const bool trigger = r.is_word(kind, "TRIGGER");
    if (!trigger && !r.is_word(kind, "VIEW"))
        return true;
    for (size_t k = kind + 1; k < r.sig.size(); ++k) {
        // A trigger's table follows its ON; its body is the unit's own.
        if (trigger && (r.is_word(k, "BEGIN") || r.is_word(k, "DECLARE")))
            break;
        // For a trigger only a name right after ON is looked up. For a view each name that does
        // not follow a dot is, wherever it stands in the text.
        if ((trigger && !r.is_word(k - 1, "ON")) || !r.is_name(k) || r.op(k - 1, '.'))
            continue;
        size_t next = 0;
        auto [owner, table] = r.object_name(k, c.schema, next);
        if (is_temporary_table(c, owner, table)) {
            err = ora_error(kUnimplementedFeature, std::string(trigger ? "a trigger" : "a view") +
                                                       " on a temporary table");
            s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(k)));
            return false;
        }
    }
    return true;
}

bool clear_transaction_rows(Conn& c, ErrorRecord& err)
{
    InternalScope internal(c);
    // Tables that preserve their rows are passed over. The first DELETE that fails ends the loop
    // with its error, and the tables after it in the map keep their rows.
    for (const auto& [name, t] : c.temporary_tables)
        if (t.transaction_rows && !c.exec(("DELETE FROM temp." + quoted(name)).c_str(), err))
            return false;
    return true;
}

} // namespace ocilite
