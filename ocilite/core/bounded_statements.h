// Which statements may run on the caller's thread in non-blocking mode: those whose run time
// cannot depend on data size, user code or another session (a one-row INSERT, or an UPDATE or
// DELETE of a row found through a key or in a table held on one page, into a table the session
// already holds for writing; a query of a row found so in files its transaction reads already,
// and its fetches; a DBMS_OUTPUT-only block). Everything else is handed off.
#pragma once
#include <string>
#include <vector>

#include "oci_abi_exported.h"

struct OCIStmt;
struct sqlite3_stmt;

namespace ocilite {

struct Conn;

// What a compiled statement's engine program may do, read once from its program: bounded when
// it has no loop but walks of rows, no sub-program and calls no user code or sequence; whether
// it walks the rows of a table or index, which keeps it bounded only while that is one tree held
// on a single page, as each run checks; the schema files it writes and reads, which must be in a
// transaction already for the run to take no lock. A bounded program that writes nothing is a
// query's.
struct StatementFootprint {
    bool bounded = false;
    bool walks = false;
    std::vector<std::string> writes, reads;
};
StatementFootprint statement_footprint(Conn& c, sqlite3_stmt* st);

// True when executing s now cannot wait or run long. Call under the call lock; it may look the
// statement's shape up, which its run then uses.
bool statement_runs_bounded(OCIStmt& s, ub4 iters, ub4 rowoff, ub4 mode);
// True when fetching from s now cannot wait or run long: its execution was found bounded and
// its transaction still reads the files. Call under the call lock.
bool fetch_runs_bounded(OCIStmt& s);

} // namespace ocilite
