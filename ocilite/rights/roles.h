// Roles and system privileges as the server keeps them: CREATE and DROP ROLE, GRANT and REVOKE of
// roles and system privileges, SET ROLE, and the roles and privileges a session has enabled.
// Roles count for the SQL a user sends, never inside definer's-rights stored code.
// Threads: every call runs under the session's call_mutex.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "conn.h"

namespace ocilite {

// CREATE ROLE name [NOT IDENTIFIED] / ALTER ROLE name NOT IDENTIFIED / DROP ROLE name, from
// the statement's words.
bool run_role_ddl(Conn& c, const std::vector<std::string>& words, ErrorRecord& err);

// GRANT / REVOKE of roles and system privileges (a statement without ON).
bool run_role_grant(Conn& c, const std::vector<std::string>& words, ErrorRecord& err);

// SET ROLE role[, ...] | ALL [EXCEPT role[, ...]] | NONE.
bool run_set_role(Conn& c, const std::vector<std::string>& words, ErrorRecord& err);

// Sets session_roles, system_privileges and dba_role from the catalog (read through `catalog`,
// its table names prefixed by `dict`); enabled_roles becomes the user's default roles the first
// time.
void load_session_roles(Conn& c, sqlite3* catalog, const std::string& dict);

// The grantees whose grants the session's SQL has: the user, PUBLIC and session_roles.
std::vector<std::string> session_grantees(const Conn& c);

// SYSDBA, or a grant of privilege to the running user, PUBLIC or (outside stored code) an
// enabled role.
bool has_system_privilege(Conn& c, const std::string& privilege);

// A user or a role of that name exists.
bool user_or_role_exists(Conn& c, const std::string& name);

} // namespace ocilite
