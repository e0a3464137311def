// Object privileges and name resolution as the server applies them: GRANT and REVOKE kept in the
// data dictionary, the per-session view of the grants and synonyms, the authorizer every
// statement is compiled under, and the check the PL/SQL interpreter asks before EXECUTE.
// Threads: every call runs under the session's call_mutex.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "conn.h"

struct OCIStmt;

namespace ocilite {

// The session's own scratch table that a multi-table INSERT reads its subquery into: the one
// temporary table the authorizer lets a statement create.
inline constexpr const char* kMultiInsertScratch = "OCILITE_MULTI_INSERT_ROWS";

// The SQLite authorizer of a session (user data: the Conn).
int authorize_statement(void* conn, int action, const char* a1, const char* a2, const char* a3,
                        const char* a4);

// Takes note of the functions registered on the connection: after every register_ call at open.
void collect_callable_functions(Conn& c);
// True when a statement may call name, written in view (the innermost view or trigger of the
// call, or null).
bool callable_function(const Conn& c, const char* name, const char* view);
// True when table is one of the engine's pragma tables, which show files and other schemas.
bool engine_table(const Conn& c, const char* table, const char* db);

// Tables of other schemas that a compiled statement (sql, translated from `written`) reads
// without naming a column (count(*), EXISTS (SELECT 1 ...)), which the authorizer never sees:
// each must be among the names the statement gives (Conn::qualified) and granted, or read
// through a view it may read. Returns 0, or 942 with the table's name.
int check_table_reads(Conn& c, const std::string& sql, const std::string& written,
                      std::string& table);

// Once the statement's names are noted (Conn::qualified, Conn::view_reads): the views of other
// schemas that the views it may read read in turn join view_reads, but none whose name the
// statement writes among its tables for no object of the session's own (`unowned`): the engine
// would look for that name in other schemas' files, where the session has no right of its own.
void add_views_read_through(Conn& c, const std::set<std::string>& unowned);

// Once the statement's names are noted: Conn::key_reads of a statement (its text `written`)
// that writes rows.
void add_key_reads(Conn& c, const std::string& written);

// Readies the session's authorizer for compiling s: the names s writes with a schema (and the
// targets of the synonyms it uses) may reach other schemas; no refusal recorded yet.
void prepare_access_check(const OCIStmt& s);

// True when the session may use owner.object for privilege (SELECT, INSERT, UPDATE, DELETE,
// EXECUTE, ALTER, INDEX, REFERENCES): its own object, SYSDBA, or a grant to the session's
// user, PUBLIC or an enabled role (inside another schema's stored code: to its owner or PUBLIC).
bool has_object_privilege(Conn& c, const std::string& owner, const std::string& object,
                          const std::string& privilege);

// The schema whose rights the running SQL has: the session's, or the owner's while another
// schema's stored code runs.
const std::string& acting_user(const Conn& c);
// The session's enabled roles count: not inside definer's-rights stored code.
bool roles_count(const Conn& c);
// The session may not read the dictionary's view `view`: a DBA_ view without a DBA's reach, or
// a view an old server lacks.
bool refuses_dictionary_view(const Conn& c, std::string_view view);

// Some privilege on owner.object is the session's (it may know the object is there).
bool sees_object(Conn& c, const std::string& owner, const std::string& object);
// What refuses a statement on another's owner.object without the right: ORA-01031 when the
// session may know the object, else ORA-00942 (it learns nothing of it). By the grants as the
// session last read them.
int refusal_of(Conn& c, const std::string& owner, const std::string& object);

// The same for a grant of privilege (INSERT, UPDATE, REFERENCES) on one column.
bool has_column_privilege(Conn& c, const std::string& owner, const std::string& object,
                          const std::string& privilege, const std::string& column);

// Whether the running code may draw from owner.sequence: 0, or the ORA number Oracle gives
// (2289 when the sequence is not visible at all, 1031 when another privilege shows it).
int sequence_access(Conn& c, const std::string& owner, const std::string& sequence);

// Gives the session the rights of `owner` while another schema's stored code runs, until the
// scope ends (scopes nest); the session's own schema needs no change.
class DefinerRights {
public:
    DefinerRights(Conn& c, const std::string& owner);
    ~DefinerRights();
    DefinerRights(const DefinerRights&) = delete;
    DefinerRights& operator=(const DefinerRights&) = delete;

private:
    Conn& c_;
    bool changed_ = false;
    std::string outer_definer_;
    bool outer_roles_off_ = false;
    std::shared_ptr<const std::set<std::string>> outer_grants_;
};

// GRANT / REVOKE on objects (and, without ON, of roles and system privileges), from the
// statement's words (upper case, quoted names as written).
bool run_grant(Conn& c, const std::vector<std::string>& words, ErrorRecord& err);

// Rereads the grants and synonyms the session sees when the dictionary changed since the last
// call (or `force`), and makes each visible synonym a temporary view of its target, unless the
// session's own schema has an object of that name (which Oracle resolves first).
void refresh_session_names(Conn& c, bool force = false);
// The same at a login that read the catalog through the session's own connection
// (Conn::open_attached): the names are read there, with no transaction open.
void read_login_names(Conn& c);

// CREATE [OR REPLACE] [PUBLIC] SYNONYM / DROP [PUBLIC] SYNONYM, from the statement's words.
bool run_synonym_ddl(Conn& c, const std::vector<std::string>& words, ErrorRecord& err);

} // namespace ocilite
