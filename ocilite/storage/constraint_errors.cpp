// Names a broken constraint as the server does. The engine's words give a unique key's table and
// columns (or an expression index's name), a NOT NULL's table and column, a check's name or its
// condition when it has none, and nothing for a foreign key: the statement that wrote gives the
// table and its owner, the catalog the constraint, and at COMMIT the engine's own check of the
// deferred keys the rows that break one.
#include "constraint_errors.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "ascii.h"
#include "dictionary_views.h"
#include "object_ids.h"
#include "quoted_name.h"
#include "sql_rewrite.h"
#include "sqlite_query.h"
#include "statement.h"
#include "table_constraints.h"

namespace ocilite {
namespace {

struct Written {
    std::string owner, table; // the server's names; empty when the statement was not read
    std::vector<std::string> set_columns; // an UPDATE's
};

std::string name_of(std::string_view sql, const Token& t)
{
    std::string text(sql.substr(t.pos, t.len));
    if (t.kind != Token::Quoted)
        return text;
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        out += text[i];
        if (text[i] == '"')
            ++i;
    }
    return out;
}

bool is_word(std::string_view sql, const Token* t, const char* word)
{
    return t->kind == Token::Word && sql.substr(t->pos, t->len).size() == std::strlen(word) &&
           strncasecmp(sql.data() + t->pos, word, t->len) == 0;
}

// An UPDATE's SET targets: "c = ..." and "(a, b) = ..." items up to WHERE, FROM or RETURNING.
std::vector<std::string> set_targets(std::string_view sql, const std::vector<const Token*>& sig,
                                     size_t k)
{
    std::vector<std::string> out;
    int depth = 0;
    bool item_start = true;
    for (; k < sig.size(); ++k) {
        const Token* t = sig[k];
        if (depth == 0 &&
            (is_word(sql, t, "WHERE") || is_word(sql, t, "FROM") || is_word(sql, t, "RETURNING")))
            break;
        if (is_op(sql, *t, '(')) {
            ++depth;
        } else if (is_op(sql, *t, ')')) {
            --depth;
        } else if (depth == 0 && is_op(sql, *t, ',')) {
            item_start = true;
            continue;
        } else if (item_start && (t->kind == Token::Word || t->kind == Token::Quoted)) {
            // The last part of a qualified name is the column.
            size_t last = k;
            while (last + 2 < sig.size() && is_op(sql, *sig[last + 1], '.'))
                last += 2;
            out.push_back(name_of(sql, *sig[last]));
            k = last;
            if (depth == 0)
                item_start = false;
            continue;
        } else if (depth == 0) {
            item_start = false;
        }
    }
    return out;
}

// The table the engine's statement writes: INSERT [OR ...] INTO t, UPDATE [OR ...] t,
// DELETE FROM t, each t as [database.]table.
Written written_table(Conn& c, sqlite3_stmt* st)
{
    Written w;
    const char* text = st ? sqlite3_sql(st) : nullptr;
    if (!text)
        return w;
    std::string_view sql(text);
    std::vector<Token> tokens = tokenize(sql);
    std::vector<const Token*> sig = significant_tokens(tokens);
    size_t k = 0;
    const bool updating = !sig.empty() && is_word(sql, sig[0], "UPDATE");
    if (updating) {
        k = 1;
        if (k < sig.size() && is_word(sql, sig[k], "OR"))
            k += 2;
    } else if (!sig.empty() && is_word(sql, sig[0], "DELETE")) {
        k = 2;
    } else {
        while (k < sig.size() && !is_word(sql, sig[k], "INTO"))
            ++k;
        ++k;
    }
    if (k >= sig.size() || (sig[k]->kind != Token::Word && sig[k]->kind != Token::Quoted))
        return w;
    std::string database, table = name_of(sql, *sig[k]);
    if (k + 2 < sig.size() && is_op(sql, *sig[k + 1], '.')) {
        database = table;
        table = name_of(sql, *sig[k += 2]);
    }
    w.owner = database.empty() || strcasecmp(database.c_str(), "main") == 0 ||
                      strcasecmp(database.c_str(), "temp") == 0
                  ? c.schema
                  : database;
    w.table = oracle_object_name(table);
    if (updating)
        while (++k < sig.size())
            if (is_word(sql, sig[k], "SET")) {
                w.set_columns = set_targets(sql, sig, k + 1);
                break;
            }
    return w;
}

// The engine's databases that hold schemas, the session's own (main) first.
std::vector<std::string> schema_databases(Conn& c)
{
    std::vector<std::string> out;
    SqliteQuery databases(c.db, "SELECT name FROM pragma_database_list ORDER BY seq");
    while (databases.row()) {
        std::string database = databases.text(0);
        if (database != "temp" && database != kDictionaryAlias && database != kDictionaryRowsAlias)
            out.push_back(database);
    }
    return out;
}

// The owner of the table the engine's message names: the written table's, else the first schema
// attached that holds a table of that name, the session's own first.
std::string owner_of(Conn& c, const Written& w, const std::string& table)
{
    if (!w.owner.empty() && table == w.table)
        return w.owner;
    for (const std::string& database : schema_databases(c)) {
        SqliteQuery t(c.db, "SELECT 1 FROM " + quoted(database) +
                                ".sqlite_schema WHERE type = 'table' AND name = ?1");
        if (t.bind(1, engine_object_name(table)).row())
            return database == "main" ? c.schema : database;
    }
    return {};
}

// "T.A, T.B": the table and its columns.
std::pair<std::string, std::vector<std::string>> table_columns(const std::string& detail)
{
    std::pair<std::string, std::vector<std::string>> out;
    for (size_t at = 0; at < detail.size();) {
        size_t end = std::min(detail.find(", ", at), detail.size());
        std::string one = detail.substr(at, end - at);
        size_t dot = one.find('.');
        if (dot != std::string::npos) {
            out.first = oracle_object_name(one.substr(0, dot));
            out.second.push_back(one.substr(dot + 1));
        }
        at = end + 2;
    }
    return out;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ",") + n;
    return out;
}

// The key the engine's unique failure means: the table's primary or unique key over those columns
// in that order, else its unique index over them; an expression index comes by its name.
std::string unique_key(Conn& c, const Written& w, const std::string& detail)
{
    const std::string dict = kDict;
    if (detail.rfind("index '", 0) == 0 && detail.size() > 8) {
        std::string index = oracle_object_name(detail.substr(7, detail.size() - 8));
        SqliteQuery q(c.db, "SELECT owner FROM " + dict +
                                ".dict_indexes WHERE index_name = ?1 ORDER BY owner <> ?2");
        return q.bind(1, index).bind(2, w.owner).row() ? q.text(0) + "." + index : std::string();
    }
    auto [table, columns] = table_columns(detail);
    std::string owner = owner_of(c, w, table);
    if (owner.empty())
        return {};
    SqliteQuery q(c.db, "SELECT k.owner, k.constraint_name FROM " + dict +
                            ".dict_constraints k WHERE k.owner = ?1 AND k.table_name = ?2 AND "
                            "k.constraint_type IN ('P', 'U') AND (SELECT group_concat(column_name, "
                            "',' ORDER BY position) FROM " +
                            dict +
                            ".dict_cons_columns n WHERE n.owner = k.owner AND n.constraint_name = "
                            "k.constraint_name) = ?3 "
                            "UNION ALL SELECT i.owner, i.index_name FROM " +
                            dict +
                            ".dict_indexes i WHERE i.table_owner = ?1 AND i.table_name = ?2 AND "
                            "i.uniqueness = 'UNIQUE' AND (SELECT group_concat(column_name, ',' "
                            "ORDER BY column_position) FROM " +
                            dict +
                            ".dict_ind_columns n WHERE n.index_owner = i.owner AND n.index_name = "
                            "i.index_name) = ?3");
    q.bind(1, owner).bind(2, table).bind(3, joined(columns));
    return q.row() ? q.text(0) + "." + q.text(1) : std::string();
}

// The check the engine's failure means: by its name, or by its condition among the written
// table's checks when it has none of its own.
std::string check_name(Conn& c, const Written& w, const std::string& detail)
{
    if (w.owner.empty())
        return {};
    SqliteQuery sql(c.db, "SELECT sql FROM " + quoted(owner_database(c, w.owner)) +
                              ".sqlite_schema WHERE type = 'table' AND name = ?1");
    if (!sql.bind(1, engine_object_name(w.table)).row())
        return {};
    for (const Constraint& k : named_constraints(sql.text(0), table_object_id(c, w.owner, w.table)))
        if (k.type == "C" && (k.name == detail || k.check == detail))
            return w.owner + "." + k.name;
    return {};
}

struct ForeignKey {
    std::string owner, name, table;
    std::vector<std::string> columns; // its own, or the parent's key for a parent's write
};

std::vector<std::string> split(const std::string& list)
{
    std::vector<std::string> out;
    for (size_t at = 0; at <= list.size() && !list.empty();) {
        size_t end = std::min(list.find(',', at), list.size());
        out.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The enabled foreign keys of the table (children) or of the tables that refer to it (parents);
// only those checked at once (IMMEDIATE) or at COMMIT (DEFERRED) when `checked` says which.
std::vector<ForeignKey> foreign_keys(Conn& c, const Written& w, bool of_parent,
                                     const std::string& checked = "IMMEDIATE")
{
    const std::string dict = kDict;
    std::string columns_of = "(SELECT group_concat(column_name, ',' ORDER BY position) FROM " +
                             dict +
                             ".dict_cons_columns n WHERE n.owner = %.owner AND "
                             "n.constraint_name = %.constraint_name)";
    auto with = [&](const char* alias) {
        std::string s = columns_of;
        for (size_t at; (at = s.find('%')) != std::string::npos;)
            s.replace(at, 1, alias);
        return s;
    };
    SqliteQuery q(
        c.db,
        of_parent
            ? "SELECT k.owner, k.constraint_name, k.table_name, " + with("p") + " FROM " + dict +
                  ".dict_constraints k JOIN " + dict +
                  ".dict_constraints p ON p.owner = k.r_owner AND "
                  "p.constraint_name = k.r_constraint_name WHERE p.owner = ?1 AND "
                  "p.table_name = ?2 AND k.constraint_type = 'R' AND k.status = "
                  "'ENABLED' AND (?3 = '' OR k.deferred = ?3) ORDER BY k.owner, k.constraint_name"
            : "SELECT k.owner, k.constraint_name, k.table_name, " + with("k") + " FROM " + dict +
                  ".dict_constraints k WHERE k.owner = ?1 AND k.table_name = ?2 "
                  "AND k.constraint_type = 'R' AND k.status = 'ENABLED' AND (?3 = '' OR k.deferred "
                  "= ?3) ORDER BY "
                  "k.constraint_name");
    q.bind(1, w.owner).bind(2, w.table).bind(3, checked);
    std::vector<ForeignKey> out;
    while (q.row())
        out.push_back({q.text(0), q.text(1), q.text(2), split(q.text(3))});
    return out;
}

// The keys an UPDATE's SET list touches; all of them when it touches none (or is no UPDATE).
std::vector<ForeignKey> touched(std::vector<ForeignKey> keys, const Written& w)
{
    std::vector<ForeignKey> out;
    for (const ForeignKey& k : keys)
        for (const std::string& column : k.columns)
            if (std::find(w.set_columns.begin(), w.set_columns.end(), column) !=
                w.set_columns.end()) {
                out.push_back(k);
                break;
            }
    return out.empty() ? keys : out;
}

// The name of the key of a table of `database` that the engine's check of foreign keys numbers
// `id`: the table's key over the same columns.
std::string key_of(Conn& c, const std::string& database, const std::string& table, long long id)
{
    SqliteQuery columns(c.db, "SELECT group_concat(\"from\", ',' ORDER BY seq) FROM "
                              "pragma_foreign_key_list(?1, ?2) WHERE id = ?3");
    if (!columns.bind(1, table).bind(2, database).bind(3, id).row())
        return {};
    Written w{database == "main" ? c.schema : database, oracle_object_name(table), {}};
    for (const ForeignKey& k : foreign_keys(c, w, false, ""))
        if (joined(k.columns) == columns.text(0))
            return k.owner + "." + k.name;
    return {};
}

// Whether rows of its table break key k now.
bool broken(Conn& c, const ForeignKey& k)
{
    const std::string database = owner_database(c, k.owner);
    const std::string table = engine_object_name(k.table);
    SqliteQuery rows(c.db,
                     "PRAGMA " + quoted(database) + ".foreign_key_check(" + quoted(table) + ")");
    while (rows.row())
        if (key_of(c, database, table, rows.num(3)) == k.owner + "." + k.name)
            return true;
    return false;
}

// The words of a value that calls nothing with effects: NULL and the translation's own
// conversions and arithmetic.
const std::set<std::string> kPureCalls = {
    "NULL",        "OCILITE_NUMBER_VALUE", "OCILITE_TEXT_VALUE",  "OCILITE_ADD",
    "OCILITE_SUB", "OCILITE_MUL",          "OCILITE_DIV",         "OCILITE_BLANK_PADDED",
    "OCILITE_RAW_VALUE",  "OCILITE_BINARY_DOUBLE_STORED", "OCILITE_BINARY_FLOAT_STORED",
    "OCILITE_NEGATE"};

// The engine's value each column gets from the one row of an INSERT ... VALUES, by the column's
// upper-cased name: an expression of literals and kPureCalls ("" for any other, which only
// running it tells); empty when the statement is no such INSERT.
std::vector<std::pair<std::string, std::string>>
literal_row(Conn& c, sqlite3_stmt* st, const std::string& database, const std::string& table)
{
    char* expanded = sqlite3_expanded_sql(st);
    if (!expanded)
        return {};
    const std::string sql(expanded);
    sqlite3_free(expanded);
    const std::vector<Token> tokens = tokenize(sql);
    const std::vector<const Token*> sig = significant_tokens(tokens);
    auto op = [&](size_t k, char ch) { return k < sig.size() && is_op(sql, *sig[k], ch); };
    if (sig.empty() || !is_word(sql, sig[0], "INSERT"))
        return {};
    size_t k = 1;
    while (k < sig.size() && !is_word(sql, sig[k], "INTO"))
        ++k;
    k += op(k + 2, '.') ? 4 : 2;
    std::vector<std::string> columns;
    if (op(k, '(')) {
        for (++k; k < sig.size() && !op(k, ')'); ++k)
            if (!op(k, ','))
                columns.push_back(ascii_upper(name_of(sql, *sig[k])));
        ++k;
    } else {
        SqliteQuery info(c.db, "SELECT name FROM pragma_table_info(?1, ?2) ORDER BY cid");
        info.bind(1, table).bind(2, database);
        while (info.row())
            columns.push_back(ascii_upper(info.text(0)));
    }
    if (k >= sig.size() || !is_word(sql, sig[k], "VALUES") || !op(k + 1, '('))
        return {};
    std::vector<std::pair<std::string, std::string>> row;
    std::string value;
    bool literal = true;
    int depth = 0;
    for (k += 2; k < sig.size(); ++k) {
        const Token& t = *sig[k];
        if (depth == 0 && (op(k, ',') || op(k, ')'))) {
            if (row.size() >= columns.size())
                return {};
            row.push_back({columns[row.size()], literal ? value : std::string()});
            value.clear();
            literal = true;
            if (op(k, ')'))
                break;
            continue;
        }
        depth += op(k, '(') ? 1 : op(k, ')') ? -1 : 0;
        literal = literal && (t.kind != Token::Word || kPureCalls.count(ascii_upper(
                                                           sql.substr(t.pos, t.len))));
        value += sql.substr(t.pos, t.len);
        value += ' ';
    }
    // One row, every column given a value, nothing after it.
    if (k + 1 < sig.size() || row.size() != columns.size())
        return {};
    return row;
}

// Which of several keys the one row of an INSERT ... VALUES broke, read from the literals it
// gives their columns, so that nothing the statement calls runs again; null when its words do
// not tell (a key column's value an expression, left to its default, or a key of the table on
// itself).
const ForeignKey* literal_row_breaks(Conn& c, sqlite3_stmt* st, const std::vector<ForeignKey>& keys)
{
    const std::string database = owner_database(c, keys.front().owner);
    const std::string table = engine_object_name(keys.front().table);
    const auto row = literal_row(c, st, database, table);
    if (row.empty())
        return nullptr;
    auto value_of = [&](const std::string& column) -> const std::string* {
        for (const auto& [name, value] : row)
            if (name == ascii_upper(column))
                return &value;
        return nullptr;
    };
    struct EngineKey {
        std::string parent;
        std::vector<std::string> from, to;
    };
    std::vector<std::pair<long long, EngineKey>> engine_keys;
    SqliteQuery list(c.db, "SELECT id, \"table\", \"from\", coalesce(\"to\", '') FROM "
                           "pragma_foreign_key_list(?1, ?2) ORDER BY id, seq");
    list.bind(1, table).bind(2, database);
    while (list.row()) {
        if (engine_keys.empty() || engine_keys.back().first != list.num(0))
            engine_keys.push_back({list.num(0), {list.text(1), {}, {}}});
        engine_keys.back().second.from.push_back(list.text(2));
        engine_keys.back().second.to.push_back(list.text(3));
    }
    std::vector<std::string> broken;
    for (auto& [id, key] : engine_keys) {
        if (ascii_upper(key.parent) == ascii_upper(table))
            return nullptr;
        // A key named by the parent's table alone is its primary key.
        if (key.to[0].empty()) {
            SqliteQuery pk(c.db, "SELECT name FROM pragma_table_info(?1, ?2) WHERE pk > 0 "
                                 "ORDER BY pk");
            pk.bind(1, key.parent).bind(2, database);
            key.to.clear();
            while (pk.row())
                key.to.push_back(pk.text(0));
            if (key.to.size() != key.from.size())
                return nullptr;
        }
        std::string where, null_check;
        for (size_t i = 0; i < key.from.size(); ++i) {
            const std::string* value = value_of(key.from[i]);
            if (!value || value->empty())
                return nullptr;
            where += (where.empty() ? "" : " AND ") + quoted(key.to[i]) + " = (" + *value + ")";
            null_check += (null_check.empty() ? "" : " OR ") + std::string("(") + *value + ") IS NULL";
        }
        // A key with a NULL column refers to nothing; a value the engine cannot compute leaves
        // the question to running the statement.
        SqliteQuery nulls(c.db, "SELECT " + null_check);
        if (!nulls.row())
            return nullptr;
        if (nulls.num(0))
            continue;
        SqliteQuery parent(c.db, "SELECT 1 FROM " + quoted(database) + "." + quoted(key.parent) +
                                     " WHERE " + where);
        if (!parent.row())
            broken.push_back(key_of(c, database, table, id));
    }
    for (const ForeignKey& k : keys)
        if (std::find(broken.begin(), broken.end(), k.owner + "." + k.name) != broken.end())
            return &k;
    return nullptr;
}

bool quietly(Conn& c, const char* sql)
{
    return sqlite3_exec(c.db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Which of several keys the statement broke: it runs once more with the keys checked at its end
// rather than at once, and what it wrote is undone after the check has found the row. What it
// calls runs again: a row's literals are read first where they tell.
const ForeignKey* rerun_for(Conn& c, sqlite3_stmt* st, const std::vector<ForeignKey>& keys)
{
    if (!c.in_transaction() || !quietly(c, "SAVEPOINT ocilite_broken_key"))
        return nullptr;
    const ForeignKey* found = nullptr;
    if (quietly(c, "PRAGMA defer_foreign_keys = ON")) {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        sqlite3_reset(st);
        for (const ForeignKey& k : keys)
            if (!found && rc == SQLITE_DONE && broken(c, k))
                found = &k;
    }
    quietly(c, "ROLLBACK TO ocilite_broken_key");
    quietly(c, "RELEASE ocilite_broken_key");
    quietly(c, "PRAGMA defer_foreign_keys = OFF");
    return found;
}

// The foreign key a statement's write broke, and whether a parent's write broke it (ORA-02292).
std::string foreign_key(Conn& c, sqlite3_stmt* st, const Written& w, Writing writing,
                        bool& of_parent)
{
    if (w.owner.empty())
        return {};
    std::vector<ForeignKey> children = writing == Writing::Deleting
                                           ? std::vector<ForeignKey>{}
                                           : touched(foreign_keys(c, w, false), w);
    std::vector<ForeignKey> parents =
        writing == Writing::Rows ? std::vector<ForeignKey>{} : touched(foreign_keys(c, w, true), w);
    // An UPDATE of a parent's key breaks its children, one of a child's key its parent.
    if (writing == Writing::Updating && !parents.empty() && !w.set_columns.empty()) {
        bool child_touched = false;
        for (const ForeignKey& k : children)
            for (const std::string& column : k.columns)
                child_touched |= std::find(w.set_columns.begin(), w.set_columns.end(), column) !=
                                 w.set_columns.end();
        if (!child_touched)
            children.clear();
    }
    of_parent = children.empty();
    const std::vector<ForeignKey>& keys = of_parent ? parents : children;
    if (keys.empty())
        return {};
    const ForeignKey* broken = nullptr;
    if (keys.size() > 1 && !of_parent)
        broken = literal_row_breaks(c, st, keys);
    if (keys.size() > 1 && !broken)
        broken = rerun_for(c, st, keys);
    return broken ? broken->owner + "." + broken->name
                  : keys.front().owner + "." + keys.front().name;
}

// At COMMIT the rows are still there: the engine's check of the foreign keys finds the first
// child row without a parent, and its key among the table's.
std::string deferred_key(Conn& c)
{
    for (const std::string& database : schema_databases(c)) {
        SqliteQuery rows(c.db, "PRAGMA " + quoted(database) + ".foreign_key_check");
        if (rows.row())
            return key_of(c, database, rows.text(0), rows.num(3));
    }
    return {};
}

std::string quoted_column(const std::string& owner, const std::string& table,
                          const std::string& column)
{
    return "\"" + owner + "\".\"" + table + "\".\"" + column + "\"";
}

} // namespace

ErrorRecord write_error(Conn& c, int rc, Writing writing, sqlite3_stmt* st)
{
    const std::string msg = sqlite3_errmsg(c.db);
    ErrorRecord err = sqlite_error(c.db, rc, writing);
    if ((rc & 0xFF) != SQLITE_CONSTRAINT || msg.rfind("ORA-", 0) == 0)
        return err;
    const size_t failed = msg.find("failed: ");
    const std::string detail = failed == std::string::npos ? "" : msg.substr(failed + 8);
    InternalScope internal(c);
    const Written w = written_table(c, st);
    std::string named;
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
        named = unique_key(c, w, detail);
    } else if (rc == SQLITE_CONSTRAINT_NOTNULL) {
        auto [table, columns] = table_columns(detail);
        std::string owner = owner_of(c, w, table);
        if (!owner.empty() && columns.size() == 1)
            named = quoted_column(owner, table, columns[0]);
    } else if (rc == SQLITE_CONSTRAINT_FOREIGNKEY) {
        bool of_parent = false;
        named = st ? foreign_key(c, st, w, writing, of_parent) : deferred_key(c);
        if (st && !named.empty())
            err = ora_error(of_parent ? 2292 : 2291);
    } else if (rc == SQLITE_CONSTRAINT_CHECK && err.code == 2290) {
        named = check_name(c, w, detail);
    } else if (rc == SQLITE_CONSTRAINT_CHECK && (err.code == 1400 || err.code == 1407) &&
               !w.owner.empty()) {
        // A key column's check that stands for its NOT NULL names the column alone.
        named = quoted_column(w.owner, w.table, detail.substr(std::strlen("OCILITE_01400_")));
    }
    return named.empty() ? err : ora_error(err.code, named);
}

ErrorRecord run_error(Conn& c, int rc, Writing writing, sqlite3_stmt* st)
{
    if ((rc & 0xFF) == SQLITE_BUSY && std::exchange(c.deadlocked, false))
        return ora_error(60);
    if ((rc & 0xFF) == SQLITE_BUSY && c.breaking())
        return ora_error(1013);
    // The transaction's snapshot of the file is older than what another session committed there
    // while this one waited for its lock.
    if (rc == SQLITE_BUSY_SNAPSHOT)
        return ora_error(8177);
    return st ? write_error(c, rc, writing, st) : sqlite_error(c.db, rc, writing);
}

} // namespace ocilite
