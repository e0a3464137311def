// Which statements may run on the caller's thread in non-blocking mode: those whose run time
// cannot depend on data size, user code or another session (a one-row INSERT into a table the
// session already holds for writing, a DBMS_OUTPUT-only block). Everything else is handed off.
#pragma once
#include <string>
#include <vector>

#include "oci_abi_exported.h"

struct OCIStmt;
struct sqlite3_stmt;

namespace ocilite {

struct Conn;

// What a compiled statement's engine program may do, read once from its program: bounded when
// it has no loop, no sub-program and calls no user code or sequence; the schema files it
// writes and reads, which must be in a transaction already for the run to take no lock.
struct StatementFootprint {
    bool bounded = false;
    std::vector<std::string> writes, reads;
};
StatementFootprint statement_footprint(Conn& c, sqlite3_stmt* st);

// True when executing s now cannot wait or run long. Call under the call lock; it may look the
// statement's shape up, which its run then uses.
bool statement_runs_bounded(OCIStmt& s, ub4 iters, ub4 rowoff, ub4 mode);

} // namespace ocilite
