// What a database session keeps for PL/SQL between calls: the DBMS_OUTPUT buffer, package
// states, the units it has parsed, the application-info texts and the call depth. One per
// Conn, created on first use; used under the session's call lock only.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "plsql/ast.h"
#include "plsql/value.h"

struct sqlite3;
struct sqlite3_stmt;
struct OCIStmt;

namespace ocilite {
struct Conn;
}

namespace ocilite::plsql {

struct Scope;

struct OutputBuffer {
    bool enabled = false;
    long long limit = 20000; // bytes; -1 for unlimited
    std::deque<std::string> lines;
    std::string partial; // PUT text not yet ended by NEW_LINE
    long long bytes = 0;
    bool read_since_write = false; // the next write discards what was not read
};

// What tells whether the catalog may have changed: the session's schema generation, the
// catalog's data version (other connections' commits) and this session's own catalog writes.
using CatalogStamp = std::tuple<unsigned long long, long long, long long>;

// A stored unit parsed for this session, valid while its DDL time and source stay the same.
struct CachedUnit {
    std::string ddl_time;
    std::string status;
    std::string source;
    long checked = -1; // the top-level call that last compared it with the catalog
    // The catalog stamp read in that call, when one was: a later call that finds the same stamp
    // need not look again.
    std::optional<CatalogStamp> stamp;
    std::shared_ptr<Unit> unit;
};

// What the checker learned from the catalog about names no block declares: whether each is a
// stored unit or a schema, and which of those units did not compile.
struct CatalogNames {
    std::map<std::string, bool> found;
    std::set<std::string> invalid;
};

// Anonymous blocks parsed and checked, by shape (block_shapes.h), with the catalog names their
// checks looked up. Valid while the catalog stamp holds. A block whose check never reached the
// catalog ignores the data version: reading it costs a read transaction on the catalog, on every
// run of the block a script runs after each statement.
struct CheckedBlocks {
    using Stamp = CatalogStamp;
    struct Entry {
        std::shared_ptr<Unit> unit;
        bool catalog_free = false;
    };
    Stamp stamp{0, -1, -1};
    long stamp_read_in = -1; // the top-level call that last read the stamp
    // The shapes of each block_shape_key().
    std::unordered_map<std::string, std::vector<Entry>> units;
    std::size_t kept = 0;
    CatalogNames names;

    // The entry of text's shape, or null.
    const Entry* find(const std::string& text) const;
    // The entry of text's shape when it used no catalog and neither this session's DDL nor its
    // own catalog writes happened since: it runs as checked without reading the catalog's
    // version.
    const Entry* catalog_free(const std::string& text, unsigned long long schema_generation,
                              long long own_catalog_writes) const
    {
        if (std::get<0>(stamp) != schema_generation || std::get<2>(stamp) != own_catalog_writes)
            return nullptr;
        const Entry* e = find(text);
        return e && e->catalog_free ? e : nullptr;
    }
    void clear()
    {
        units.clear();
        kept = 0;
        names = {};
    }
};

// What the bounded check of a block read, for the run that follows it at once under the same
// call lock to take over rather than read again: the block's checked unit, and each statement
// of it read with its shape looked up. Emptied when that run ends.
struct CheckedRun {
    std::string block;
    std::shared_ptr<Unit> unit;
    std::vector<std::shared_ptr<OCIStmt>> statements;

    void clear()
    {
        block.clear();
        unit.reset();
        statements.clear();
    }
};

struct PackageState {
    std::shared_ptr<Unit> spec, body;
    std::unique_ptr<Scope> scope; // spec and body declarations, alive for the session
    std::string ddl_time;
};

struct Session {
    explicit Session(Conn& c) : conn(c) {}
    ~Session();
    Conn& conn;
    OutputBuffer output;
    std::map<std::string, std::shared_ptr<PackageState>> packages; // "OWNER.NAME"
    std::map<std::string, CachedUnit> units;                       // "OWNER.NAME.TYPE"
    // Package states replaced by DDL while a call may still run in them; freed between calls.
    std::vector<std::shared_ptr<PackageState>> retired;
    std::string module, action, client_info;
    int depth = 0;              // nested PL/SQL calls, bounded
    long generation = 0;        // counts top-level calls
    int dml_depth = 0;          // DML with triggers inside DML with triggers
    sqlite3* catalog = nullptr; // catalog.db, opened on first use
    std::map<std::string, sqlite3_stmt*> sql_functions; // "NAME/argc" -> SELECT NAME(...)
    sqlite3_stmt* bind_conversion = nullptr; // "SELECT ?1": a bind's value read or written
    sqlite3_stmt* unit_lookup = nullptr;     // a stored unit's status and source, on catalog
    CheckedBlocks blocks;
    CheckedRun checked_run;
    // The PL/SQL type of each column type the engine declares, as every block's SQL reads them.
    std::map<std::string, TypeP> column_types;
};

Session& session_of(Conn& c);
// The catalog connection of the session's database, with the unit tables created.
sqlite3* catalog_of(Session& s);
// The catalog stamp as it is now (catalog: catalog_of(s), may be null).
CatalogStamp catalog_stamp(Session& s, sqlite3* catalog);

} // namespace ocilite::plsql
