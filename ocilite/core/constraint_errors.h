// The server names a broken constraint by its owner and name (ORA-00001, 02290, 02291, 02292) and
// a NULL refused by the column's owner, table and name (ORA-01400, 01407); the engine names a
// unique key by its table's columns, a check by its condition and a foreign key not at all. Used
// wherever a statement that writes ends with the engine's refusal: the statement itself, MERGE,
// PL/SQL's SQL and triggers' writes, COMMIT. Threads: the session's, under its call_mutex.
#pragma once
#include <sqlite3.h>

#include "conn.h"

namespace ocilite {

// sqlite_error() for what ended a write, with the constraint named from the catalog. st is the
// statement that wrote (already reset), or null at COMMIT, where the deferred keys are checked.
ErrorRecord write_error(Conn& c, int rc, Writing writing, sqlite3_stmt* st);
// Why a statement's run failed; a wait for another session's write that the caller broke is a
// cancelled statement. st: the statement that wrote, whose constraints the error names.
ErrorRecord run_error(Conn& c, int rc, Writing writing = Writing::Rows, sqlite3_stmt* st = nullptr);

} // namespace ocilite
