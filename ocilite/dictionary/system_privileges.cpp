// System privilege names and the predefined roles.
#include "system_privileges.h"

namespace ocilite {
namespace {

// Serves both as the names is_system_privilege accepts and as the DBA role's grants. A name added
// here is recognised at once, but a catalog whose dict_meta already has the 'roles' row does not
// gain the DBA grant from the script. Entries are pasted into SQL literals unescaped, so none may
// contain a single quote.
const char* const kSystemPrivileges[] = {
    "ALTER ANY INDEX",
    "ALTER ANY PROCEDURE",
    "ALTER ANY ROLE",
    "ALTER ANY SEQUENCE",
    "ALTER ANY TABLE",
    "ALTER ANY TRIGGER",
    "ALTER DATABASE",
    "ALTER SESSION",
    "ALTER SYSTEM",
    "ALTER USER",
    "ANALYZE ANY",
    "COMMENT ANY TABLE",
    "CREATE ANY DIRECTORY",
    "CREATE ANY INDEX",
    "CREATE ANY MATERIALIZED VIEW",
    "CREATE ANY PROCEDURE",
    "CREATE ANY SEQUENCE",
    "CREATE ANY SYNONYM",
    "CREATE ANY TABLE",
    "CREATE ANY TRIGGER",
    "CREATE ANY TYPE",
    "CREATE ANY VIEW",
    "CREATE CLUSTER",
    "CREATE DATABASE LINK",
    "CREATE INDEXTYPE",
    "CREATE MATERIALIZED VIEW",
    "CREATE OPERATOR",
    "CREATE PROCEDURE",
    "CREATE PUBLIC DATABASE LINK",
    "CREATE PUBLIC SYNONYM",
    "CREATE ROLE",
    "CREATE SEQUENCE",
    "CREATE SESSION",
    "CREATE SYNONYM",
    "CREATE TABLE",
    "CREATE TRIGGER",
    "CREATE TYPE",
    "CREATE USER",
    "CREATE VIEW",
    "DEBUG CONNECT SESSION",
    "DELETE ANY TABLE",
    "DROP ANY DIRECTORY",
    "DROP ANY INDEX",
    "DROP ANY PROCEDURE",
    "DROP ANY ROLE",
    "DROP ANY SEQUENCE",
    "DROP ANY SYNONYM",
    "DROP ANY TABLE",
    "DROP ANY TRIGGER",
    "DROP ANY VIEW",
    "DROP PUBLIC SYNONYM",
    "DROP USER",
    "EXECUTE ANY PROCEDURE",
    "EXECUTE ANY TYPE",
    "GRANT ANY OBJECT PRIVILEGE",
    "GRANT ANY PRIVILEGE",
    "GRANT ANY ROLE",
    "INSERT ANY TABLE",
    "LOCK ANY TABLE",
    "RESTRICTED SESSION",
    "SELECT ANY DICTIONARY",
    "SELECT ANY SEQUENCE",
    "SELECT ANY TABLE",
    "UNLIMITED TABLESPACE",
    "UPDATE ANY TABLE",
};

const char* const kConnectPrivileges[] = {"CREATE SESSION"};
// Each name here and in kConnectPrivileges also stands in kSystemPrivileges; keep it so, or a role
// would hold a privilege that is_system_privilege denies.
const char* const kResourcePrivileges[] = {
    "CREATE CLUSTER",  "CREATE INDEXTYPE", "CREATE OPERATOR", "CREATE PROCEDURE",
    "CREATE SEQUENCE", "CREATE TABLE",     "CREATE TRIGGER",  "CREATE TYPE"};

} // namespace

// The match is exact, case included: "CREATE TABLE" is found, "create table" is not.
bool is_system_privilege(const std::string& name)
{
    for (const char* p : kSystemPrivileges)
        if (name == p)
            return true;
    return false;
}

// Builds the script without running it. Its table names carry no schema, so it must run where they
// resolve to the catalog's tables.
std::string predefined_roles_sql()
{
    // Ends each role and grant insert: once the marker row exists the SELECT yields nothing, so a
    // rerun does not bring back a grant removed since.
    const std::string unseeded = " WHERE NOT EXISTS (SELECT 1 FROM dict_meta WHERE key = 'roles')";
    std::string sql;
    auto grant = [&](const char* role, const char* privilege, const char* admin) {
        // For CONNECT this gives SELECT 'CONNECT', 'CREATE SESSION', 'NO' followed by the guard.
        sql += std::string("INSERT OR IGNORE INTO dict_sys_privs SELECT '") + role + "', '" +
               privilege + "', '" + admin + "'" + unseeded + ";";
    };
    for (const char* role : {"CONNECT", "RESOURCE", "DBA"})
        sql += std::string("INSERT OR IGNORE INTO dict_roles(role) SELECT '") + role + "'" +
               unseeded + ";";
    for (const char* p : kConnectPrivileges)
        grant("CONNECT", p, "NO");
    for (const char* p : kResourcePrivileges)
        grant("RESOURCE", p, "NO");
    // The DBA role holds every system privilege, each WITH ADMIN OPTION.
    for (const char* p : kSystemPrivileges)
        grant("DBA", p, "YES");
    // The marker has to come last: set any earlier, it would make the guard suppress the inserts
    // after it.
    return sql + "INSERT OR REPLACE INTO dict_meta VALUES ('roles', '1');";
}

} // namespace ocilite
