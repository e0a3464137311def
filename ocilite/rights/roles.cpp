// Roles and system privileges in the catalog (dict_roles, dict_role_privs, dict_sys_privs) and
// the roles a session has enabled.
#include "roles.h"

#include <set>

#include "dictionary_views.h"
#include "privileges.h"
#include "sqlite_query.h"
#include "system_privileges.h"

namespace ocilite {
namespace {

// words[from, to) split at commas, the words of each item joined by single spaces.
std::vector<std::string> comma_items(const std::vector<std::string>& words, size_t from, size_t to)
{
    std::vector<std::string> out;
    std::string item;
    for (size_t i = from; i < to; ++i) {
        if (words[i] == ",") {
            out.push_back(item);
            item.clear();
        } else {
            item += (item.empty() ? "" : " ") + words[i];
        }
    }
    out.push_back(item);
    return out;
}

bool role_exists(Conn& c, const std::string& role)
{
    SqliteQuery q(c.db, "SELECT 1 FROM " + kDict + ".dict_roles WHERE role = ?1");
    q.bind(1, role);
    return q.row();
}

// The roles granted to the session's user or PUBLIC (only the default ones when asked), with
// the DBA role an account that may connect AS SYSDBA holds. `dict` prefixes the table names.
std::set<std::string> roles_of_user(sqlite3* db, const std::string& dict, const Conn& c,
                                    bool defaults_only)
{
    std::set<std::string> out;
    SqliteQuery q(db, "SELECT granted_role FROM " + dict +
                          "dict_role_privs WHERE grantee IN (?1, 'PUBLIC') AND (default_role = "
                          "'YES' OR ?2 = 0)");
    q.bind(1, c.schema).bind(2, defaults_only ? 1LL : 0LL);
    while (q.row())
        out.insert(q.text(0));
    if (c.holds_dba)
        out.insert("DBA");
    return out;
}

// roles with every role granted to them, directly or through other roles.
std::set<std::string> with_granted_roles(sqlite3* db, const std::string& dict,
                                         std::set<std::string> roles)
{
    SqliteQuery q(db, "SELECT granted_role FROM " + dict + "dict_role_privs WHERE grantee = ?1");
    std::vector<std::string> todo(roles.begin(), roles.end());
    while (!todo.empty()) {
        std::string role = std::move(todo.back());
        todo.pop_back();
        sqlite3_reset(q.st);
        q.bind(1, role);
        while (q.row())
            if (roles.insert(q.text(0)).second)
                todo.push_back(q.text(0));
    }
    return roles;
}

// The session holds `name` (a role or a system privilege, per the table's column) WITH ADMIN
// OPTION, itself or through an enabled role, or holds the system privilege `any`.
bool administers(Conn& c, const char* table, const char* column, const std::string& name,
                 const char* any)
{
    if (has_system_privilege(c, any))
        return true;
    SqliteQuery q(c.db, "SELECT grantee FROM " + kDict + "." + table + " WHERE " + column +
                            " = ?1 AND admin_option = 'YES'");
    q.bind(1, name);
    while (q.row())
        if (q.text(0) == acting_user(c) || (roles_count(c) && c.session_roles.count(q.text(0))))
            return true;
    return false;
}

// Runs each statement with its parameters ?1, ?2, ... bound to values in order.
bool run_each(Conn& c, std::initializer_list<std::string> statements,
              const std::vector<std::string>& values, ErrorRecord& err)
{
    for (const auto& sql : statements) {
        SqliteQuery q(c.db, sql);
        int params = sqlite3_bind_parameter_count(q.st);
        for (int i = 0; i < params && i < static_cast<int>(values.size()); ++i)
            q.bind(i + 1, values[i]);
        if (!q.done()) {
            err = sqlite_error(c.db, sqlite3_errcode(c.db));
            return false;
        }
    }
    return true;
}

bool create_role(Conn& c, const std::vector<std::string>& words, ErrorRecord& err)
{
    const std::string& role = words[2];
    if (words.size() > 3) {
        bool not_identified = words.size() == 5 && words[3] == "NOT" && words[4] == "IDENTIFIED";
        if (!not_identified) {
            // Roles with passwords or outside authentication are not kept.
            err = ora_error(words[3] == "IDENTIFIED" ? 3001 : 922, "");
            return false;
        }
    }
    if (!has_system_privilege(c, "CREATE ROLE")) {
        err = ora_error(1031);
        return false;
    }
    if (role == "PUBLIC" || user_or_role_exists(c, role)) {
        err = ora_error(1921, role);
        return false;
    }
    // The creator holds the new role WITH ADMIN OPTION, as a default role.
    std::string dict = kDict;
    if (!c.begin_if_needed(err) ||
        !run_each(c,
                  {"INSERT INTO " + dict + ".dict_roles(role) VALUES (?1)",
                   "INSERT OR REPLACE INTO " + dict +
                       ".dict_role_privs(granted_role, grantee, admin_option, default_role) "
                       "VALUES (?1, ?2, 'YES', 'YES')"},
                  {role, acting_user(c)}, err))
        return false;
    if (c.enabled_roles && roles_count(c))
        c.enabled_roles->insert(role);
    return c.commit(err);
}

bool drop_role(Conn& c, const std::string& role, ErrorRecord& err)
{
    if (!role_exists(c, role)) {
        err = ora_error(1919, role);
        return false;
    }
    if (!administers(c, "dict_role_privs", "granted_role", role, "DROP ANY ROLE")) {
        err = ora_error(1031);
        return false;
    }
    std::string dict = kDict;
    return c.begin_if_needed(err) &&
           run_each(
               c,
               {"DELETE FROM " + dict + ".dict_roles WHERE role = ?1",
                "DELETE FROM " + dict + ".dict_role_privs WHERE grantee = ?1 OR granted_role = ?1",
                "DELETE FROM " + dict + ".dict_sys_privs WHERE grantee = ?1",
                "DELETE FROM " + dict + ".dict_privs WHERE grantee = ?1",
                "DELETE FROM " + dict + ".dict_col_privs WHERE grantee = ?1"},
               {role}, err) &&
           c.commit(err);
}

// ALTER ROLE r NOT IDENTIFIED: the only form a role without a password takes, which leaves it
// as it is.
bool alter_role(Conn& c, const std::vector<std::string>& words, ErrorRecord& err)
{
    const std::string& role = words[2];
    if (!(words.size() == 5 && words[3] == "NOT" && words[4] == "IDENTIFIED")) {
        err = ora_error(words.size() > 3 && words[3] == "IDENTIFIED" ? 3001 : 922, "");
        return false;
    }
    if (!role_exists(c, role)) {
        err = ora_error(1919, role);
        return false;
    }
    if (!administers(c, "dict_role_privs", "granted_role", role, "ALTER ANY ROLE")) {
        err = ora_error(1031);
        return false;
    }
    return true;
}

struct GrantItem {
    std::string name;
    bool role;
};

} // namespace

bool has_system_privilege(Conn& c, const std::string& privilege)
{
    // The administrator's scripts run with the database's own rights.
    if ((c.definer.empty() && c.dba) || c.administrator)
        return true;
    // The operating-system user's own account owns the database's files: it administers the
    // names every user shares (roles, public synonyms), which other accounts need a grant for.
    static const std::set<std::string> kOwnersPrivileges = {"CREATE ROLE", "CREATE PUBLIC SYNONYM",
                                                            "DROP PUBLIC SYNONYM"};
    if (kOwnersPrivileges.count(privilege) && c.definer.empty())
        if (auto account = c.database->account(c.schema); account && account->external)
            return true;
    if (roles_count(c))
        return c.system_privileges.count(privilege) > 0;
    // Stored code has what its owner (or PUBLIC) was granted itself.
    InternalScope internal(c);
    SqliteQuery q(c.db, "SELECT 1 FROM " + kDict +
                            ".dict_sys_privs WHERE grantee IN (?1, 'PUBLIC') AND privilege = ?2");
    q.bind(1, acting_user(c)).bind(2, privilege);
    return q.row();
}

bool user_or_role_exists(Conn& c, const std::string& name)
{
    SqliteQuery q(c.db, "SELECT 1 FROM " + kDict +
                            ".accounts WHERE name = ?1 UNION ALL SELECT 1 FROM " + kDict +
                            ".dict_roles WHERE role = ?1");
    q.bind(1, name);
    return q.row();
}

std::vector<std::string> session_grantees(const Conn& c)
{
    std::vector<std::string> out = {c.schema, "PUBLIC"};
    out.insert(out.end(), c.session_roles.begin(), c.session_roles.end());
    return out;
}

void load_session_roles(Conn& c, sqlite3* catalog, const std::string& dict)
{
    if (!c.enabled_roles)
        c.enabled_roles = roles_of_user(catalog, dict, c, true);
    c.session_roles = with_granted_roles(catalog, dict, *c.enabled_roles);
    c.dba_role = c.session_roles.count("DBA") > 0;
    c.system_privileges.clear();
    SqliteQuery q(catalog, "SELECT privilege FROM " + dict + "dict_sys_privs WHERE grantee = ?1");
    for (const auto& grantee : session_grantees(c)) {
        sqlite3_reset(q.st);
        q.bind(1, grantee);
        while (q.row())
            c.system_privileges.insert(q.text(0));
    }
}

bool run_role_ddl(Conn& c, const std::vector<std::string>& words, ErrorRecord& err)
{
    if (words.size() < 3) {
        err = ora_error(921);
        return false;
    }
    if (words[0] == "DROP" && words.size() > 3) {
        err = ora_error(933);
        return false;
    }
    InternalScope internal(c);
    bool ok = words[0] == "DROP"    ? drop_role(c, words[2], err)
              : words[0] == "ALTER" ? alter_role(c, words, err)
                                    : create_role(c, words, err);
    c.dictionary_dirty = true;
    return ok;
}

namespace {

// The grantees after TO (or FROM), and WITH ADMIN OPTION; false with err set when refused.
bool read_grantees(const std::vector<std::string>& words, size_t to, bool revoke,
                   std::vector<std::string>& grantees, bool& admin_option, ErrorRecord& err)
{
    for (size_t i = to + 1; i < words.size(); ++i) {
        if (words[i] == ",")
            continue;
        if (!revoke && words[i] == "WITH" && i + 2 == words.size() - 1 && words[i + 1] == "ADMIN" &&
            words[i + 2] == "OPTION") {
            admin_option = true;
            break;
        }
        if (words[i] == "IDENTIFIED") {
            // GRANT ... IDENTIFIED BY creates accounts, which only the administrator does.
            err = ora_error(3001, "GRANT ... IDENTIFIED BY");
            return false;
        }
        grantees.push_back(words[i]);
    }
    return true;
}

// The roles and system privileges granted, each one the session may grant; false with err set
// when one is not.
bool read_grant_items(Conn& c, const std::vector<std::string>& words, size_t to,
                      std::vector<GrantItem>& items, ErrorRecord& err)
{
    for (const auto& name : comma_items(words, 1, to)) {
        if (name.empty() || name == "ALL PRIVILEGES" || name == "ALL") {
            err = ora_error(name.empty() ? 990 : 3001);
            return false;
        }
        bool role = name.find(' ') == std::string::npos && role_exists(c, name);
        if (!role && !is_system_privilege(name)) {
            err = name.find(' ') == std::string::npos ? ora_error(1919, name) : ora_error(990);
            return false;
        }
        bool may = role
                       ? administers(c, "dict_role_privs", "granted_role", name, "GRANT ANY ROLE")
                       : administers(c, "dict_sys_privs", "privilege", name, "GRANT ANY PRIVILEGE");
        if (!may) {
            err = ora_error(1031);
            return false;
        }
        items.push_back({name, role});
    }
    return true;
}

// Each grantee is there and may take (or give back) each item: a revoked one was granted, and no
// role is granted to itself, even through another. False with err set when one may not.
bool grantees_may_take(Conn& c, const std::vector<std::string>& grantees,
                       const std::vector<GrantItem>& items, bool revoke, ErrorRecord& err)
{
    const std::string dict = kDict;
    for (const auto& grantee : grantees) {
        if (grantee != "PUBLIC" && !user_or_role_exists(c, grantee)) {
            err = ora_error(1917, grantee);
            return false;
        }
        for (const auto& item : items) {
            if (revoke) {
                SqliteQuery q(c.db, "SELECT 1 FROM " + dict +
                                        (item.role ? ".dict_role_privs WHERE granted_role = ?1"
                                                   : ".dict_sys_privs WHERE privilege = ?1") +
                                        " AND grantee = ?2");
                q.bind(1, item.name).bind(2, grantee);
                if (!q.row()) {
                    err = item.role ? ora_error(1951, "'" + item.name + "' not granted to '" +
                                                          grantee + "'")
                                    : ora_error(1952, grantee);
                    return false;
                }
            } else if (item.role &&
                       (grantee == item.name ||
                        with_granted_roles(c.db, dict + ".", {item.name}).count(grantee))) {
                err = ora_error(1934);
                return false;
            }
        }
    }
    return true;
}

// The dictionary's rows of the grants written or deleted, and committed.
bool write_role_grants(Conn& c, const std::vector<std::string>& grantees,
                       const std::vector<GrantItem>& items, bool revoke, bool admin_option,
                       ErrorRecord& err)
{
    if (!c.begin_if_needed(err))
        return false;
    const std::string dict = kDict;
    const std::string role_grant =
        "INSERT INTO " + dict +
        ".dict_role_privs(granted_role, grantee, admin_option) VALUES (?1, ?2, ?3) ON "
        "CONFLICT(grantee, granted_role) DO UPDATE SET admin_option = max(admin_option, "
        "excluded.admin_option)";
    const std::string privilege_grant =
        "INSERT INTO " + dict +
        ".dict_sys_privs(privilege, grantee, admin_option) VALUES (?1, ?2, ?3) ON "
        "CONFLICT(grantee, privilege) DO UPDATE SET admin_option = max(admin_option, "
        "excluded.admin_option)";
    const std::string role_revoke =
        "DELETE FROM " + dict + ".dict_role_privs WHERE granted_role = ?1 AND grantee = ?2";
    const std::string privilege_revoke =
        "DELETE FROM " + dict + ".dict_sys_privs WHERE privilege = ?1 AND grantee = ?2";
    for (const auto& grantee : grantees)
        for (const auto& item : items) {
            const std::string& sql = revoke ? (item.role ? role_revoke : privilege_revoke)
                                            : (item.role ? role_grant : privilege_grant);
            if (!run_each(c, {sql}, {item.name, grantee, admin_option ? "YES" : "NO"}, err))
                return false;
        }
    c.dictionary_dirty = true;
    return c.commit(err);
}

} // namespace

bool run_role_grant(Conn& c, const std::vector<std::string>& words, ErrorRecord& err)
{
    // GRANT item[, ...] TO grantee[, ...] [WITH ADMIN OPTION]
    // REVOKE item[, ...] FROM grantee[, ...]
    bool revoke = words[0] == "REVOKE";
    size_t to = 1;
    while (to < words.size() && words[to] != (revoke ? "FROM" : "TO"))
        ++to;
    if (to >= words.size()) {
        err = ora_error(905);
        return false;
    }
    std::vector<std::string> grantees;
    bool admin_option = false;
    if (!read_grantees(words, to, revoke, grantees, admin_option, err))
        return false;
    InternalScope internal(c);
    std::vector<GrantItem> items;
    if (!read_grant_items(c, words, to, items, err))
        return false;
    if (grantees.empty()) {
        err = ora_error(990);
        return false;
    }
    // Everything is checked before the first row changes: a refused statement changes nothing.
    return grantees_may_take(c, grantees, items, revoke, err) &&
           write_role_grants(c, grantees, items, revoke, admin_option, err);
}

bool run_set_role(Conn& c, const std::vector<std::string>& words, ErrorRecord& err)
{
    if (!roles_count(c)) {
        err = ora_error(6565);
        return false;
    }
    if (words.size() < 3) {
        err = ora_error(921);
        return false;
    }
    InternalScope internal(c);
    std::string dict = kDict + ".";
    std::set<std::string> direct = roles_of_user(c.db, dict, c, false);
    std::set<std::string> granted = with_granted_roles(c.db, dict, direct);
    std::set<std::string> chosen;
    if (words[2] == "ALL") {
        chosen = direct;
        if (words.size() > 3 && words[3] != "EXCEPT") {
            err = ora_error(933);
            return false;
        }
        if (words.size() > 3)
            for (const auto& role : comma_items(words, 4, words.size())) {
                if (!granted.count(role)) {
                    err = ora_error(1924, role);
                    return false;
                }
                chosen.erase(role);
            }
    } else if (words[2] != "NONE" || words.size() > 3) {
        for (const auto& role : comma_items(words, 2, words.size())) {
            if (!granted.count(role)) {
                err = ora_error(1924, role);
                return false;
            }
            chosen.insert(role);
        }
    }
    c.enabled_roles = std::move(chosen);
    refresh_session_names(c, true);
    return true;
}

} // namespace ocilite
