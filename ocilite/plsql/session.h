// What a database session keeps for PL/SQL between calls: the DBMS_OUTPUT buffer, package
// states, the units it has parsed, the application-info texts and the call depth. One per
// Conn, created on first use; used under the session's call lock only.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plsql/ast.h"
#include "plsql/value.h"

struct sqlite3;
struct sqlite3_stmt;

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

// A stored unit parsed for this session, valid while its DDL time stays the same.
struct CachedUnit {
    std::string ddl_time;
    std::string status;
    long checked = -1; // the top-level call that last compared it with the catalog
    std::shared_ptr<Unit> unit;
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
};

Session& session_of(Conn& c);
// The catalog connection of the session's database, with the unit tables created.
sqlite3* catalog_of(Session& s);

} // namespace ocilite::plsql
