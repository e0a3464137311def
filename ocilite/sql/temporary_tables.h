// Global temporary tables. The definition is an ordinary table of its owner's schema that stays
// empty, so that describe, the dictionary, grants and DROP see it as any other; each session
// keeps its rows in a TEMP table of the same definition, which the engine reads and writes
// instead. The session's table for one of its own schema has the table's name, so that the
// engine finds it before the definition for an unqualified name; another schema's is named
// "OWNER.TABLE" and reached through the owner-qualified name.
// Threads: runs under the session's call_mutex.
#pragma once
#include <set>
#include <string>
#include <utility>

#include "conn.h"
#include "sql_rewrite.h"

struct OCIStmt;

namespace ocilite {

// Marks the table that a CREATE GLOBAL TEMPORARY TABLE just made as temporary in the
// dictionary, with its ON COMMIT duration.
bool record_temporary_table(const OCIStmt& s, ErrorRecord& err);

// Makes the session's tables follow the dictionary's temporary tables of the schemas it sees
// (read through `catalog`, where the catalog's table names take the prefix `dict`): new ones
// made, changed ones made again, dropped ones dropped. Under an InternalScope.
void sync_temporary_tables(Conn& c, sqlite3* catalog, const std::string& dict);

// The session's table for each owner.table of the statement that names a temporary table;
// the [owner, table] pairs join `targets`, so that the authorizer knows them as named.
void resolve_temporary_tables(const OCIStmt& s, ResolvedNames& resolved,
                              std::set<std::pair<std::string, std::string>>& targets);

// The engine's name of the session's table for owner.table ("temp"."NAME"); empty when
// owner.table is no temporary table.
std::string temporary_table_rows(const Conn& c, const std::string& owner, const std::string& table);

// Another schema's temporary table that the session's table `table` of database `db` stands
// for; null for any other table.
const Conn::TemporaryTable* foreign_temporary_table(const Conn& c, const char* db,
                                                    const char* table);

// The temporary table that a DDL statement (DROP, ALTER, CREATE INDEX) works on, as
// [owner, table]; empty when it names none. `at` gets the index among the statement's
// significant tokens of the table's name.
std::pair<std::string, std::string> ddl_temporary_table(const OCIStmt& s, size_t& at);

// The engine's text for an unqualified name of the session's own temporary table in DDL: the
// definition, not the session's table that comes first by the name.
void resolve_temporary_table_ddl(const OCIStmt& s, ResolvedNames& resolved);

// False, with ORA-14452, when DDL would change or drop a temporary table whose session table
// still holds rows of this session (those of a transaction are gone with the DDL's commit).
bool temporary_table_free(const OCIStmt& s, ErrorRecord& err);

// False, with ORA-03001 at the name, when a view or a trigger would be made over a temporary
// table: a stored view or trigger reaches only the shared definition, never a session's rows.
bool temporary_table_dependents_allowed(OCIStmt& s, ErrorRecord& err);

// Empties the session's ON COMMIT DELETE ROWS tables, as their transaction ends.
bool clear_transaction_rows(Conn& c, ErrorRecord& err);

} // namespace ocilite
