// What compiling a statement asks of the schemas again and again, kept per connection so that a
// script of many short statements costs one engine prepare each: the columns of tables (valid
// while the schema's version stays), the tables that carry triggers (valid while the data
// dictionary's version stays) and the small version queries themselves, prepared once; a data
// version is read again only when the file's WAL index shows a commit since the last read.
// Threads: used under the session's call_mutex, like the connection it belongs to.
#pragma once
#include <sqlite3.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "wal_index_header.h"

namespace ocilite {

// The last argument of a GENERATED ALWAYS identity column's default, and of BY DEFAULT ON NULL
// (which the dictionary's DEFAULT_ON_NULL reports); plain BY DEFAULT has none.
inline constexpr const char* kAlwaysIdentity = "'ALWAYS'";
inline constexpr const char* kOnNullIdentity = "'ON NULL'";
inline std::string identity_mark(bool always, bool on_null)
{
    return always    ? std::string(", ") + kAlwaysIdentity
           : on_null ? std::string(", ") + kOnNullIdentity
                     : std::string();
}

// The call a plain column's DEFAULT ON NULL default is kept in: it gives its argument, and
// marks the default as one that an inserted NULL takes too.
inline constexpr char kOnNullDefault[] = "OCILITE_ON_NULL(";

// Name and upper-case declared type of each column, in table order, and whether it is an
// identity column that only its sequence may fill (GENERATED ALWAYS) or that numbers a NULL
// (BY DEFAULT ON NULL).
struct ColumnType {
    std::string name, type;
    bool always_identity = false;
    // The default of a BY DEFAULT ON NULL identity column or a DEFAULT ON NULL column, which an
    // inserted NULL takes too; empty for every other column.
    std::string on_null_default = {};
    // The column's default in the engine's words; empty without one.
    std::string fill = {};
};
using ColumnTypes = std::vector<ColumnType>;

// What a statement's schema.name stands for once the schema's private synonyms are followed:
// the engine database holding the object (empty when none does) and the object's owner and name.
struct OwnerName {
    std::string database, schema, name;
    bool through_synonym = false;
    bool looping = false; // the synonyms come back to one of theirs, or go on past any bound
};

class SchemaCache {
public:
    explicit SchemaCache(sqlite3* db) : db_(db) {}
    ~SchemaCache();
    SchemaCache(const SchemaCache&) = delete;
    SchemaCache& operator=(const SchemaCache&) = delete;

    // Columns of alias.table ("main" for the session's own schema); empty when no such table.
    const ColumnTypes& columns(const std::string& alias, const std::string& table);
    // The engine's CREATE text of each view of alias, by name.
    const std::map<std::string, std::string>& view_texts(const std::string& alias);
    // Name and declared type of each column of alias.table as the engine lists them, with its
    // generated columns when with_virtual; none for a name that is no table. Valid while the
    // schema's version stays.
    using ListedColumns = std::vector<std::pair<std::string, std::string>>;
    const ListedColumns& listed_columns(const std::string& alias, const std::string& table,
                                        bool with_virtual);
    // PRAGMA alias.name (schema_version) on db (the connection's own when null) through a
    // statement prepared once; -1 when it cannot be read.
    long long pragma(const std::string& alias, const char* name, sqlite3* db = nullptr);
    // PRAGMA alias.data_version on db (the connection's own when null): it moves with every
    // other connection's commit. Costs no system call while the file's WAL index shows no
    // commit of anyone since the last time it was read.
    long long data_version(const std::string& alias, sqlite3* db = nullptr);
    // Whether owner.table has an enabled trigger, from the trigger list in the catalog that
    // the PL/SQL side keeps on its own connection `catalog`.
    bool has_triggers(sqlite3* catalog, const std::string& owner, const std::string& table);
    // Whether any table has one.
    bool any_triggers(sqlite3* catalog);
    // The remembered meaning of schema.name, null when unknown or when a schema file it was read
    // from or the catalog (its synonyms) changed since.
    const OwnerName* owner_name(const std::string& schema, const std::string& name,
                                const std::string& catalog_alias);
    // Remembers the meaning of schema.name, read from the files of `databases`.
    void remember_owner_name(const std::string& schema, const std::string& name,
                             const std::string& catalog_alias,
                             const std::vector<std::string>& databases, OwnerName meaning);
    // Forgets what was read: after DDL of this session.
    void clear();

private:
    struct Table {
        long long version = -1;
        ColumnTypes columns;
    };
    sqlite3* db_;
    std::map<std::pair<sqlite3*, std::string>, sqlite3_stmt*> pragmas_;
    // The last data version read of a file, and the WAL index header seen just before that read
    // outside any transaction on the file (none when it was not, or the header is not known).
    struct DataVersion {
        std::optional<bool> wal;
        std::optional<WalIndexHeader> header;
        long long value = -1;
    };
    std::map<std::pair<sqlite3*, std::string>, DataVersion> data_versions_;
    std::map<std::pair<std::string, std::string>, Table> tables_;
    // Whether an entry read at schema version `version` of alias must be read again; the
    // version it will be read at is noted.
    bool stale(const std::string& alias, long long& version);
    struct Views {
        long long version = -1;
        std::map<std::string, std::string> texts;
    };
    std::map<std::string, Views> views_;
    struct Listed {
        long long version = -1;
        ListedColumns columns;
    };
    std::map<std::tuple<std::string, std::string, bool>, Listed> listed_;
    struct RememberedOwnerName {
        std::vector<std::pair<std::string, long long>> versions; // database -> schema version
        long long catalog_version;
        OwnerName meaning;
    };
    std::map<std::pair<std::string, std::string>, RememberedOwnerName> owner_names_;
    std::set<std::pair<std::string, std::string>> triggered_;
    long long triggers_version_ = -1;
};

} // namespace ocilite
