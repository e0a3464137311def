// Stored PL/SQL units in the database's catalog: CREATE [OR REPLACE] keeps the source (one
// row per line, each ending in a line feed), status and compile errors, and describes the
// subprograms (arguments with overloads, positions and data levels; procedures; triggers);
// DROP and ALTER ... COMPILE / ENABLE / DISABLE. The built-in package specifications are
// stored under SYS when the catalog tables are first made. Under the session's call lock.
#pragma once
#include <string>

#include "errors.h"
#include "oci_abi_exported.h"
#include "plsql/parser.h"

struct OCIStmt;

namespace ocilite::plsql {

struct Session;

bool unit_exists(Session& s, const std::string& owner, const std::string& name,
                 const std::string& type);
// VALID or INVALID; empty when there is no such unit.
std::string unit_status(Session& s, const std::string& owner, const std::string& name,
                        const std::string& type);
// Whether an account (a schema) of that name exists, read through the session's catalog handle.
bool schema_exists(Session& s, const std::string& name);
// CREATE / DROP / ALTER of a stored unit; false when the statement is not one of these. rc:
// OCI_SUCCESS, OCI_SUCCESS_WITH_INFO (ORA-24344, compiled with errors) or OCI_ERROR. found:
// errors the caller's own reading of a CREATE found, stored with the unit's.
bool run_unit_ddl(OCIStmt& s, ErrorRecord& err, sword& rc,
                  const std::vector<CompileError>& found = {});
// DROP TABLE takes the table's triggers with it, as the server does; false with err set when
// the catalog could not be written.
bool drop_table_triggers(Session& s, const std::string& owner, const std::string& table,
                         ErrorRecord& err);

} // namespace ocilite::plsql
