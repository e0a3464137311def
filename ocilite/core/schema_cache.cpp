// The per-connection cache of table columns, trigger tables and version pragmas.
#include "schema_cache.h"

#include <string_view>

#include "ascii.h"
#include "quoted_name.h"
#include "sqlite_query.h"

namespace ocilite {

// SQLite will not fully close a connection that still has prepared statements, so the cache must
// be destroyed before the connections it was used with.
SchemaCache::~SchemaCache()
{
    for (auto& [key, st] : pragmas_)
        sqlite3_finalize(st);
}

long long SchemaCache::pragma(const std::string& alias, const char* name, sqlite3* db)
{
    if (!db)
        db = db_;
    std::pair<sqlite3*, std::string> key{db, "PRAGMA \"" + alias + "\"." + name};
    // A reference into the map, so the prepare below stores the new statement there directly.
    sqlite3_stmt*& st = pragmas_[key];
    if (!st && sqlite3_prepare_v2(db, key.second.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        // The empty entry is removed so that the next call prepares again.
        sqlite3_finalize(st);
        pragmas_.erase(key);
        return -1;
    }
    long long value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    // Ends the read the statement holds open; left unreset, it would pin the snapshot and later
    // calls would not start afresh.
    sqlite3_reset(st);
    return value;
}

long long SchemaCache::data_version(const std::string& alias, sqlite3* db)
{
    if (!db)
        db = db_;
    DataVersion& known = data_versions_[{db, alias}];
    // Inside a transaction the pragma answers from the transaction's snapshot, which the header
    // does not tell; outside, it opens a new one, so a header read first vouches for the value.
    const bool outside = sqlite3_txn_state(db, alias.c_str()) == SQLITE_TXN_NONE;
    std::optional<WalIndexHeader> header;
    if (outside && known.wal.value_or(false)) {
        header = read_wal_index_header(db, alias.c_str());
        if (header && header == known.header)
            return known.value;
    }
    known.value = pragma(alias, "data_version", db);
    // Asked after a read, so that the engine has seen the file's mode and mapped its index.
    if (!known.wal)
        known.wal = wal_mode(db, alias.c_str());
    known.header = known.value >= 0 ? header : std::nullopt;
    return known.value;
}

bool SchemaCache::stale(const std::string& alias, long long& version)
{
    long long now = pragma(alias, "schema_version");
    if (now >= 0 && version == now)
        return false;
    version = now;
    return true;
}

// An empty list is read again even at an unchanged version, so a failed read or an absent table is
// not remembered. The reference points into the cache, and a later refresh or clear() changes what
// it refers to.
const ColumnTypes& SchemaCache::columns(const std::string& alias, const std::string& table)
{
    Table& t = tables_[{alias, table}];
    if (!stale(alias, t.version) && !t.columns.empty())
        return t.columns;
    t.columns.clear();
    std::string sql = "PRAGMA " + quoted(alias) + ".table_info(" + quoted_object(table) + ")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto* n = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            auto* fill = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
            // def views SQLite's own memory, valid only until the next step, so the push below
            // copies it into strings.
            std::string_view def = fill ? fill : "";
            const bool identity = def.find("OCILITE_IDENTITY(") != std::string_view::npos;
            const bool always = identity && def.find(kAlwaysIdentity) != std::string_view::npos;
            // Two forms count: an identity default with the on-null mark anywhere in it, or a
            // default that starts with the on-null prefix.
            const bool on_null =
                (identity && def.find(kOnNullIdentity) != std::string_view::npos) ||
                def.starts_with(kOnNullDefault);
            t.columns.push_back({n ? n : "", ascii_upper(type ? type : ""), always,
                                 on_null ? std::string(def) : std::string(), std::string(def)});
        }
    sqlite3_finalize(st);
    return t.columns;
}

const std::map<std::string, std::string>& SchemaCache::view_texts(const std::string& alias)
{
    Views& v = views_[alias];
    if (!stale(alias, v.version))
        return v.texts;
    v.texts.clear();
    SqliteQuery q(db_, "SELECT name, sql FROM " + quoted(alias) +
                           ".sqlite_schema WHERE type = 'view' AND sql IS NOT NULL");
    // Keys are the names as users wrote them: a view stored as _sqlite_x is found under sqlite_x.
    while (q.row())
        v.texts[oracle_object_name(q.text(0))] = q.text(1);
    return v.texts;
}

const SchemaCache::ListedColumns&
SchemaCache::listed_columns(const std::string& alias, const std::string& table, bool with_virtual)
{
    // with_virtual is part of the key, so the two lists of one table are kept and refreshed
    // separately.
    Listed& l = listed_[{alias, table, with_virtual}];
    if (!stale(alias, l.version))
        return l.columns;
    l.columns.clear();
    // Virtual columns are the engine's generated ones (hidden 2 and 3).
    SqliteQuery q(db_, with_virtual
                           ? "SELECT name, type FROM pragma_table_xinfo(?1, ?2) WHERE hidden <> 1"
                           : "SELECT name, type FROM pragma_table_xinfo(?1, ?2) WHERE hidden = 0");
    // Both names are bound as values and need no quoting, but the table still needs its stored
    // form.
    q.bind(1, engine_object_name(table)).bind(2, alias);
    while (q.row())
        l.columns.emplace_back(q.text(0), q.text(1));
    return l.columns;
}

bool SchemaCache::any_triggers(sqlite3* catalog)
{
    // Called for its refresh alone; the answer for the empty names is dropped.
    has_triggers(catalog, {}, {});
    return !triggered_.empty();
}

bool SchemaCache::has_triggers(sqlite3* catalog, const std::string& owner, const std::string& table)
{
    // Other sessions' trigger DDL moves the catalog's data version; this session's own DDL
    // clears the cache.
    long long version = data_version("main", catalog);
    if (version < 0 || version != triggers_version_) {
        // The version is read before the rows, so a change committed in between shows as a new
        // version on the next call. If the query cannot be prepared, the set stays empty and no
        // table counts as having triggers.
        triggers_version_ = version;
        triggered_.clear();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(catalog,
                               "SELECT table_owner, table_name FROM plsql_triggers WHERE status "
                               "= 'ENABLED'",
                               -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                auto* o = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                triggered_.insert({o ? o : "", t ? t : ""});
            }
        sqlite3_finalize(st);
    }
    return triggered_.count({owner, table}) > 0;
}

// Null means unknown or out of date, and the caller has to resolve the name again. The pointer
// leads into the cache and lasts until the entry is replaced, erased or cleared.
const OwnerName* SchemaCache::owner_name(const std::string& schema, const std::string& name,
                                         const std::string& catalog_alias)
{
    auto it = owner_names_.find({schema, name});
    if (it == owner_names_.end())
        return nullptr;
    const RememberedOwnerName& r = it->second;
    bool current = r.catalog_version >= 0 && data_version(catalog_alias) == r.catalog_version;
    for (const auto& [database, version] : r.versions)
        current = current && version >= 0 && pragma(database, "schema_version") == version;
    if (current)
        return &r.meaning;
    owner_names_.erase(it);
    return nullptr;
}

// databases must name every schema the meaning depends on, as owner_name notices changes only in
// these and the catalog. A version that could not be read is kept as -1, which makes the next
// lookup miss.
void SchemaCache::remember_owner_name(const std::string& schema, const std::string& name,
                                      const std::string& catalog_alias,
                                      const std::vector<std::string>& databases, OwnerName meaning)
{
    RememberedOwnerName r{{}, data_version(catalog_alias), std::move(meaning)};
    for (const auto& database : databases)
        r.versions.emplace_back(database, pragma(database, "schema_version"));
    owner_names_[{schema, name}] = std::move(r);
}

void SchemaCache::clear()
{
    owner_names_.clear();
    tables_.clear();
    views_.clear();
    listed_.clear();
    triggered_.clear();
    // Needed with the emptied set: the data version does not move for a connection's own commits,
    // so an unchanged one would make the empty set pass for no triggers.
    triggers_version_ = -1;
}

} // namespace ocilite
