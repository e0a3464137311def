// Grants, the authorizer and the per-session names (grants and synonyms) it checks against.
#include "privileges.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "ascii.h"
#include "case_mapping.h"
#include "dictionary_sync.h"
#include "dictionary_views.h"
#include "engine_additions.h"
#include "knobs.h"
#include "quoted_name.h"
#include "registered_calls.h"
#include "owner_synonyms.h"
#include "roles.h"
#include "session_dictionary.h"
#include "significant_tokens.h"
#include "sqlite_query.h"
#include "table_positions.h"
#include "temporary_tables.h"

namespace ocilite {
namespace {

using Internal = InternalScope;

std::string key(const std::string& owner, const std::string& object, const std::string& privilege)
{
    return owner + "." + object + " " + privilege;
}

bool is_dictionary(const char* db)
{
    return db &&
           (strcasecmp(db, kDictionaryAlias) == 0 || strcasecmp(db, kDictionaryRowsAlias) == 0);
}

bool is_own(const char* db)
{
    return !db || strcasecmp(db, "main") == 0 || strcasecmp(db, "temp") == 0;
}

// A schema whose objects the running code owns: the session's, or the definer's while another
// schema's stored code runs (temporary objects are always the session's own).
bool runs_as_owner(const Conn& c, const char* db)
{
    if (c.definer.empty() || !db)
        return is_own(db);
    return strcasecmp(db, "temp") == 0 || c.definer == db;
}

// Inside another schema's stored code the session has that owner's rights only: a DBA's reach
// does not carry over into it (SYS's own code keeps its reach).
bool acts_as_dba(const Conn& c)
{
    return c.definer.empty() ? c.dba : c.definer == "SYS";
}

// The DBA role reads every schema, but not inside stored code, where roles are disabled.
bool reads_as_dba(const Conn& c)
{
    return c.definer.empty() ? c.dba || (c.dba_role && !c.roles_off) : c.definer == "SYS";
}

std::string schema_of(const Conn& c, const char* db)
{
    return is_own(db) ? c.schema : std::string(db);
}

bool is_dictionary_view(const char* name)
{
    return name && (strncmp(name, "ALL_", 4) == 0 || strncmp(name, "USER_", 5) == 0 ||
                    strncmp(name, "DBA_", 4) == 0 || strncmp(name, "V$", 2) == 0 ||
                    strncmp(name, "SESSION_", 8) == 0 || strncmp(name, "ROLE_", 5) == 0);
}

int deny(Conn& c, int code, const std::string& detail = {})
{
    if (!c.auth_code) {
        c.auth_code = code;
        c.auth_detail = detail;
    }
    return SQLITE_DENY;
}

// The catalog's accounts hold password hashes: no view and no statement reads them.
bool secret_column(const char* table, const char* column)
{
    return table && column && strcasecmp(table, "accounts") == 0 &&
           (strcasecmp(column, "salt") == 0 || strcasecmp(column, "hash") == 0 ||
            strcasecmp(column, "iterations") == 0);
}

int authorize_read(Conn& c, const char* table, const char* column, const char* db, const char* view)
{
    if (secret_column(table, column))
        return deny(c, 942);
    // Only the views' queries name the catalog so (session_dictionary.h).
    if (db && strcasecmp(db, kDictionaryRowsAlias) == 0) {
        c.touched_dictionary = true;
        return SQLITE_OK;
    }
    if (is_dictionary(db)) {
        // The catalog's tables are read only through the dictionary's views; the DBA_ views
        // are for DBAs only.
        if (!view && !is_dictionary_view(table))
            return deny(c, 942, table ? table : "");
        if (!view)
            view = table;
        c.touched_dictionary = true;
        return refuses_dictionary_view(c, view) ? deny(c, 942) : SQLITE_OK;
    }
    if (const Conn::TemporaryTable* t = foreign_temporary_table(c, db, table))
        return reads_as_dba(c) || c.definer == t->owner ||
                       has_object_privilege(c, t->owner, t->name, "SELECT")
                   ? SQLITE_OK
                   : deny(c, 942, t->name);
    if (runs_as_owner(c, db) || reads_as_dba(c))
        return SQLITE_OK;
    std::string schema = schema_of(c, db), object = table ? table : "";
    // Inside the query of a view across schemas (named with a double quote, as no view of
    // Oracle's is): it reads what its owner's rights let it, found as the query named it. What
    // the views it names read is theirs to read, not the query's.
    if (view && std::strchr(view, '"'))
        return c.view_query_reads.count({schema, object}) ? SQLITE_OK : deny(c, 942, object);
    // A view, or a table read only for a count, that such a query names and the statement not.
    const std::pair<std::string, std::string> through{schema, view ? view : object};
    if ((view || (column && !*column)) && c.view_reads.count(through) &&
        !c.qualified.count(through))
        return SQLITE_OK;
    if (!view && c.key_reads.count({schema, object}))
        return SQLITE_OK;
    // A name of another schema must be written with that schema (or reached by a synonym's
    // view): SQLite would otherwise find it by searching every attached schema.
    if (!view && !c.qualified.count({schema, object}))
        return deny(c, 942, object);
    // A view of that schema the statement names and may read reads its owner's tables with its
    // owner's rights.
    if (view && c.qualified.count({schema, view}) &&
        has_object_privilege(c, schema, view, "SELECT"))
        return SQLITE_OK;
    return has_object_privilege(c, schema, object, "SELECT") ? SQLITE_OK : deny(c, 942, object);
}

// A materialized view's rows change only by its refresh (and its table goes only with it).
bool changes_only_by_refresh(const Conn& c, const char* table, const char* db)
{
    if (c.refreshing_view || !table || c.materialized_views.empty())
        return false;
    std::string owner = is_own(db) ? c.schema : std::string(db ? db : "");
    return c.materialized_views.count(owner + "." + table) > 0;
}

// A grant of privilege on the columns the statement writes: the UPDATE's column (SQLite asks
// for each), or every column the INSERT names.
bool granted_columns(Conn& c, const std::string& schema, const std::string& object,
                     const std::string& privilege, const char* column)
{
    if (privilege == "UPDATE")
        return column && has_column_privilege(c, schema, object, privilege, column);
    if (privilege != "INSERT" || c.insert_columns.empty())
        return false;
    for (const auto& each : c.insert_columns)
        if (!has_column_privilege(c, schema, object, privilege, each))
            return false;
    return true;
}

// A view of the dictionary that the session made (session_dictionary.h).
bool is_session_dictionary_view(const Conn& c, const char* table, const char* db)
{
    return table && db && strcasecmp(db, "temp") == 0 && c.dictionary_views.count(table) > 0;
}

// engine_catalog: table is one of the engine's own, which it writes itself.
int authorize_write(Conn& c, const char* table, const char* db, const char* privilege,
                    bool engine_catalog, const char* column = nullptr)
{
    if (is_dictionary(db))
        return deny(c, 1031);
    if (changes_only_by_refresh(c, table, db))
        return deny(c, 1732);
    std::string schema = schema_of(c, db), object = table ? table : "";
    if (const Conn::TemporaryTable* t = foreign_temporary_table(c, db, table)) {
        if (acts_as_dba(c) || c.definer == t->owner)
            return SQLITE_OK;
        schema = t->owner;
        object = t->name;
    } else if (runs_as_owner(c, db) || acts_as_dba(c)) {
        return SQLITE_OK;
    } else if (engine_catalog) {
        // Only DDL writes the engine's own catalog of a schema: making objects in another's.
        return deny(c, 1031);
    } else if (!c.qualified.count({schema, object})) {
        // A parent's DELETE cascades to its children or sets their keys NULL without a right
        // on them; a table the statement does not name is never one it inserts into.
        if (c.key_reads.count({schema, object}) && strcmp(privilege, "INSERT") != 0)
            return SQLITE_OK;
        return deny(c, 942, object);
    }
    if (has_object_privilege(c, schema, object, privilege) ||
        granted_columns(c, schema, object, privilege, column))
        return SQLITE_OK;
    // Oracle tells a holder of any privilege on the object that it may not do this, and hides
    // the object from everyone else.
    return deny(c, sees_object(c, schema, object) ? 1031 : 942, object);
}

const char* const kTablePrivileges[] = {"ALTER",      "DELETE", "INDEX", "INSERT",
                                        "REFERENCES", "SELECT", "UPDATE"};
const char* const kViewPrivileges[] = {"DELETE", "INSERT", "REFERENCES", "SELECT", "UPDATE"};
const char* const kSequencePrivileges[] = {"ALTER", "SELECT"};
const char* const kUnitPrivileges[] = {"DEBUG", "EXECUTE"};

// The privileges that ALL stands for on an object of type; empty when it has none.
std::vector<std::string> all_privileges(const std::string& type)
{
    std::vector<std::string> out;
    auto add = [&](const auto& list) {
        for (const char* p : list)
            out.emplace_back(p);
    };
    if (type == "TABLE")
        add(kTablePrivileges);
    else if (type == "VIEW")
        add(kViewPrivileges);
    else if (type == "SEQUENCE")
        add(kSequencePrivileges);
    else if (!type.empty())
        add(kUnitPrivileges);
    return out;
}

bool allowed_on(const std::string& type, const std::string& privilege)
{
    for (const auto& p : all_privileges(type))
        if (p == privilege)
            return true;
    return false;
}

// The type of owner.name among the dictionary's objects and the stored units; empty if none.
std::string object_type(Conn& c, const std::string& owner, const std::string& name)
{
    SqliteQuery q(c.db,
                  std::string("SELECT object_type FROM ") + kDictionaryAlias +
                      ".dict_objects WHERE owner = ?1 AND object_name = ?2 AND object_type IN "
                      "('TABLE', 'VIEW', 'SEQUENCE') UNION ALL SELECT type FROM " +
                      kDictionaryAlias +
                      ".plsql_units WHERE owner = ?1 AND name = ?2 AND type IN ('PROCEDURE', "
                      "'FUNCTION', 'PACKAGE', 'TYPE')");
    q.bind(1, owner).bind(2, name);
    return q.row() ? q.text(0) : std::string();
}

bool account_exists(Conn& c, const std::string& name)
{
    SqliteQuery q(c.db, "SELECT 1 FROM " + kDict + ".accounts WHERE name = ?1");
    q.bind(1, name);
    return q.row();
}

// Reads the object grants (and column grants, as "PRIVILEGE(COLUMN)") of grantee into out.
void read_grants(sqlite3* db, const std::string& dict, const std::string& grantee,
                 std::set<std::string>& out)
{
    SqliteQuery q(db, "SELECT owner, table_name, privilege FROM " + dict +
                          "dict_privs WHERE grantee = ?1 UNION ALL SELECT owner, table_name, "
                          "privilege || '(' || column_name || ')' FROM " +
                          dict + "dict_col_privs WHERE grantee = ?1");
    q.bind(1, grantee);
    while (q.row())
        out.insert(key(q.text(0), q.text(1), q.text(2)));
}

} // namespace

bool sees_object(Conn& c, const std::string& owner, const std::string& object)
{
    const auto& grants = c.definer.empty() && !c.roles_off ? c.grants : *c.definer_grants;
    std::string prefix = owner + "." + object + " ";
    auto it = grants.lower_bound(prefix);
    return it != grants.end() && it->compare(0, prefix.size(), prefix) == 0;
}

int refusal_of(Conn& c, const std::string& owner, const std::string& object)
{
    return sees_object(c, owner, object) ? 1031 : 942;
}

int authorize_statement(void* arg, int action, const char* a1, const char* a2, const char* a3,
                        const char* a4)
{
    auto& c = *static_cast<Conn*>(arg);
    // Our own DDL counts too: the dictionary follows what any statement changed.
    note_engine_ddl(c, action, a1, a2, a3);
    if (c.internal)
        return SQLITE_OK;
    // The engine's own tables bear the names it keeps for itself; a user's object of such a name
    // comes by its stored form, and the rights and the messages know it by its own.
    const bool engine_catalog = a1 && strncmp(a1, "sqlite_", 7) == 0;
    std::string table, view;
    if (a1 && a1[0] == '_')
        a1 = (table = oracle_object_name(a1)).c_str();
    if (a4 && a4[0] == '_')
        a4 = (view = oracle_object_name(a4)).c_str();
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        // A user's ATTACH would open or create a file anywhere the process may write.
        return deny(c, 900);
    case SQLITE_CREATE_TEMP_TABLE:
        return a1 && strcmp(a1, kMultiInsertScratch) == 0 ? SQLITE_OK : deny(c, 901);
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TEMP_TRIGGER:
        return deny(c, 901);
    case SQLITE_READ:
        if (engine_table(c, a1, a3))
            return deny(c, 942, a1);
        return authorize_read(c, a1, a2, a3, a4);
    case SQLITE_FUNCTION:
        return callable_function(c, a2, a4) ? SQLITE_OK
                                            : deny(c, 904, std::string("\"") + a2 + "\"");
    case SQLITE_INSERT:
        return authorize_write(c, a1, a3, "INSERT", engine_catalog);
    case SQLITE_UPDATE:
        return authorize_write(c, a1, a3, "UPDATE", engine_catalog, a2);
    case SQLITE_DELETE:
        // SQLite reports its own bookkeeping tables (sqlite_sequence) as deletes too.
        if (engine_catalog)
            return SQLITE_OK;
        return authorize_write(c, a1, a3, "DELETE", engine_catalog);
    case SQLITE_DROP_TEMP_VIEW:
        return is_session_dictionary_view(c, a1, a3) ? deny(c, 1031) : SQLITE_OK;
    case SQLITE_DROP_TABLE:
        if (changes_only_by_refresh(c, a1, a3))
            return deny(c, 12083, (is_own(a3) ? c.schema : std::string(a3)) + "\".\"" + a1);
        [[fallthrough]];
    case SQLITE_DROP_VIEW:
        // A name the schema lacks that the engine found elsewhere (the catalog, another schema's
        // file) names nothing the statement may drop; another schema's object named with its
        // schema is refused as the server refuses it.
        if (!runs_as_owner(c, a3) &&
            (is_dictionary(a3) || !c.qualified.count({schema_of(c, a3), a1 ? a1 : ""})))
            return deny(c, 942, a1 ? a1 : "");
        return runs_as_owner(c, a3) || acts_as_dba(c)
                   ? SQLITE_OK
                   : deny(c, refusal_of(c, schema_of(c, a3), a1 ? a1 : ""));
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
        if (is_dictionary(a3))
            return deny(c, 1031);
        return runs_as_owner(c, a3) || acts_as_dba(c) ? SQLITE_OK : deny(c, 1031);
    case SQLITE_ALTER_TABLE:
        if (is_dictionary(a1))
            return deny(c, 1031);
        // Another's table that the session has no right on at all is not there for it.
        return runs_as_owner(c, a1) || acts_as_dba(c)
                   ? SQLITE_OK
                   : deny(c, refusal_of(c, schema_of(c, a1), oracle_object_name(a2 ? a2 : "")));
    default:
        return SQLITE_OK;
    }
}

namespace {

// text (in upper case) holds word as a word of its own.
bool holds_word(const std::string& text, const std::string& word)
{
    auto word_char = [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '$' || ch == '#';
    };
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        if ((at == 0 || !word_char(text[at - 1])) &&
            (at + word.size() >= text.size() || !word_char(text[at + word.size()])))
            return true;
    return false;
}

// The statement (written, as its text was given) reads table of schema only through a view of
// that schema that it names and may read, or that a view across schemas it names reads: what
// the view reads of its owner's tables it reads with the owner's rights.
bool reads_through_granted_view(Conn& c, const std::string& written, const char* db,
                                const std::string& schema, const std::string& table)
{
    std::string upper = ascii_upper(table);
    if (holds_word(ascii_upper(written), upper))
        return false;
    auto view_reads_table = [&](const std::string& object) {
        const auto& views = c.schema_cache->view_texts(db);
        auto view = views.find(object);
        return view != views.end() && holds_word(ascii_upper(view->second), upper);
    };
    for (const auto& [owner, object] : c.qualified)
        if (owner == schema && has_object_privilege(c, owner, object, "SELECT") &&
            view_reads_table(object))
            return true;
    for (const auto& [owner, object] : c.view_reads)
        if (owner == schema && (object == table || view_reads_table(object)))
            return true;
    return false;
}

} // namespace

int check_table_reads(Conn& c, const std::string& sql, const std::string& written,
                      std::string& table)
{
    // Our own statements read what they need, as the authorizer lets them.
    if (reads_as_dba(c) || c.internal)
        return 0;
    Internal internal(c);
    SqliteQuery plan(c.db, "EXPLAIN " + sql);
    while (plan.row()) {
        std::string op = plan.text(1);
        if (op != "OpenRead")
            continue;
        int db_index = sqlite3_column_int(plan.st, 4);
        const char* db_name = sqlite3_db_name(c.db, db_index);
        if (!db_name || runs_as_owner(c, db_name) || is_dictionary(db_name))
            continue;
        SqliteQuery name(c.db, "SELECT tbl_name FROM " + quoted(db_name) +
                                   ".sqlite_schema WHERE rootpage = ?1");
        sqlite3_bind_int64(name.st, 1, sqlite3_column_int64(plan.st, 3));
        if (!name.row())
            continue;
        std::string schema = schema_of(c, db_name), object = oracle_object_name(name.text(0));
        if (c.key_reads.count({schema, object}))
            continue;
        bool named = c.qualified.count({schema, object}) > 0;
        if ((!named || !has_object_privilege(c, schema, object, "SELECT")) &&
            !reads_through_granted_view(c, written, db_name, schema, object)) {
            table = object;
            return 942;
        }
    }
    return 0;
}

void add_views_read_through(Conn& c, const std::set<std::string>& unowned)
{
    if (reads_as_dba(c))
        return;
    Internal internal(c);
    // Such a name stands for nothing read through a view, unless the session's temporary
    // objects, which come first, have it.
    auto unowned_name = [&](const std::string& name) {
        for (const std::string& written : unowned)
            if (strcasecmp(written.c_str(), name.c_str()) == 0) {
                SqliteQuery session_object(
                    c.db, "SELECT 1 FROM temp.sqlite_schema WHERE name = ?1 COLLATE NOCASE");
                session_object.bind(1, engine_object_name(name));
                return !session_object.row();
            }
        return false;
    };
    std::erase_if(c.view_reads, [&](const auto& read) { return unowned_name(read.second); });
    std::vector<std::pair<std::string, std::string>> views(c.view_reads.begin(),
                                                           c.view_reads.end());
    for (const auto& [owner, object] : c.qualified)
        if (owner != acting_user(c) && has_object_privilege(c, owner, object, "SELECT"))
            views.emplace_back(owner, object);
    while (!views.empty()) {
        const auto [owner, view] = views.back();
        views.pop_back();
        if (owner == acting_user(c) || !sqlite3_db_filename(c.db, owner.c_str()))
            continue;
        const auto& texts = c.schema_cache->view_texts(owner);
        auto text = texts.find(view);
        if (text == texts.end())
            continue;
        const QueryTables engine_view(text->second);
        const SignificantTokens& r = engine_view.r;
        for (size_t k = 0; k < r.sig.size(); ++k) {
            if (!engine_view.tables[k])
                continue;
            // A view in a schema's file reads that schema's objects only.
            const size_t last = r.op(k + 1, '.') && r.is_name(k + 2) ? k + 2 : k;
            std::pair<std::string, std::string> read{owner, r.name(last)};
            if (!unowned_name(read.second) && c.view_reads.insert(read).second)
                views.push_back(std::move(read));
            k = last;
        }
    }
}

void add_key_reads(Conn& c, const std::string& written)
{
    c.key_reads.clear();
    if (reads_as_dba(c))
        return;
    Internal internal(c);
    const std::string upper = ascii_upper(written);
    for (const auto& [schema, object] : c.qualified) {
        if (schema == acting_user(c) || !sqlite3_db_filename(c.db, schema.c_str()))
            continue;
        SqliteQuery keys(c.db, "SELECT \"table\" FROM pragma_foreign_key_list(?1, ?2) UNION "
                               "SELECT t.name FROM " + quoted(schema) +
                                   ".sqlite_schema t, pragma_foreign_key_list(t.name, ?2) k "
                                   "WHERE t.type = 'table' AND k.\"table\" = ?1 COLLATE NOCASE");
        keys.bind(1, engine_object_name(object)).bind(2, schema);
        while (keys.row()) {
            // A table the statement names itself is read by the statement's own rights.
            std::string table = oracle_object_name(ascii_upper(keys.text(0)));
            if (!holds_word(upper, ascii_upper(table)))
                c.key_reads.insert({schema, table});
        }
    }
}

bool has_object_privilege(Conn& c, const std::string& owner, const std::string& object,
                          const std::string& privilege)
{
    if (acts_as_dba(c))
        return true;
    if (!c.definer.empty())
        return owner == c.definer || c.definer_grants->count(key(owner, object, privilege)) > 0;
    const auto& grants = c.roles_off ? *c.definer_grants : c.grants;
    return owner == c.schema || grants.count(key(owner, object, privilege)) > 0;
}

bool refuses_dictionary_view(const Conn& c, std::string_view view)
{
    if (!reads_as_dba(c) && view.starts_with("DBA_"))
        return true;
    const std::vector<std::string>& newer = dictionary_newer_views();
    return c.old_dictionary && std::find(newer.begin(), newer.end(), view) != newer.end();
}

const std::string& acting_user(const Conn& c)
{
    return c.definer.empty() ? c.schema : c.definer;
}

bool roles_count(const Conn& c)
{
    return c.definer.empty() && !c.roles_off;
}

bool has_column_privilege(Conn& c, const std::string& owner, const std::string& object,
                          const std::string& privilege, const std::string& column)
{
    return has_object_privilege(c, owner, object, privilege + "(" + column + ")");
}

int sequence_access(Conn& c, const std::string& owner, const std::string& sequence)
{
    if (owner == acting_user(c) || reads_as_dba(c) ||
        has_object_privilege(c, owner, sequence, "SELECT"))
        return 0;
    return sees_object(c, owner, sequence) ? 1031 : 2289;
}

DefinerRights::DefinerRights(Conn& c, const std::string& owner) : c_(c)
{
    const std::string& running = acting_user(c);
    bool own_code = owner == running && roles_count(c);
    if (owner.empty() || (owner == running && !own_code))
        return;
    // The cached grants of owners hold while the catalog has not changed since.
    refresh_session_names(c);
    changed_ = true;
    outer_definer_ = c.definer;
    outer_roles_off_ = c.roles_off;
    outer_grants_ = c.definer_grants;
    c.definer = owner == c.schema ? std::string() : owner;
    // Only the owner's own grants and PUBLIC's count inside its code: roles are disabled there,
    // in the session's own code as in another schema's.
    c.roles_off = c.definer.empty();
    auto cached = c.owner_grants.find(owner);
    if (cached == c.owner_grants.end()) {
        Internal internal(c);
        auto grants = std::make_shared<std::set<std::string>>();
        for (const char* grantee : {owner.c_str(), "PUBLIC"})
            read_grants(c.db, kDict + ".", grantee, *grants);
        cached = c.owner_grants.emplace(owner, std::move(grants)).first;
    }
    c.definer_grants = cached->second;
}

DefinerRights::~DefinerRights()
{
    if (!changed_)
        return;
    c_.definer = outer_definer_;
    c_.roles_off = outer_roles_off_;
    c_.definer_grants = std::move(outer_grants_);
}

namespace {

// More names than this noted since the last read read the own objects whole.
constexpr size_t kMostNotedOwnNames = 200;

// Brings Conn::own_names up to date: the objects of the tables noted since the last read are read
// again, unless the schema's file was written by another connection or a change reached further.
void refresh_own_names(Conn& c)
{
    const long long version = c.schema_cache->data_version("main");
    const bool whole = !c.own_names_current || version < 0 ||
                       version != c.own_names_data_version ||
                       c.own_names_noted.size() > kMostNotedOwnNames;
    if (!whole && c.own_names_noted.empty())
        return;
    auto read = [&](SqliteQuery& q) {
        while (q.row()) {
            ++c.own_names[q.text(0)];
            c.own_names_by_table.emplace(q.text(1), q.text(0));
        }
    };
    if (whole) {
        c.own_names.clear();
        c.own_names_by_table.clear();
        SqliteQuery q(c.db, "SELECT upper(name), upper(tbl_name) FROM main.sqlite_schema");
        read(q);
    } else {
        // The engine finds a table's objects by its name table; a name beyond ASCII, which the
        // engine compares by its ASCII letters alone, is compared by its upper case.
        struct Found {
            Conn& c;
            std::string table;
        };
        auto take = [](void* arg, const char* name) {
            auto& found = *static_cast<Found*>(arg);
            if (found.table.empty())
                found.table = utf8_upper(name);
            ++found.c.own_names[utf8_upper(name)];
            found.c.own_names_by_table.emplace(found.table, utf8_upper(name));
        };
        for (const std::string& noted : c.own_names_noted) {
            auto [from, to] = c.own_names_by_table.equal_range(utf8_upper(noted));
            for (auto it = from; it != to; ++it)
                if (--c.own_names[it->second] == 0)
                    c.own_names.erase(it->second);
            c.own_names_by_table.erase(from, to);
            if (std::all_of(noted.begin(), noted.end(), [](char ch) { return (ch & 0x80) == 0; })) {
                Found found{c, {}};
                ocilite_table_objects(c.db, "main", noted.c_str(), &found, take);
            } else {
                SqliteQuery q(c.db, "SELECT upper(name), upper(tbl_name) FROM main.sqlite_schema "
                                    "WHERE upper(tbl_name) = upper(?1)");
                q.bind(1, noted);
                read(q);
            }
        }
    }
    c.own_names_noted.clear();
    c.own_names_current = true;
    c.own_names_data_version = version;
}

// Reads the grants and synonyms through catalog, where the catalog's table names take the prefix
// dict, and makes the synonyms' views.
void read_session_names(Conn& c, sqlite3* catalog, const std::string& dict)
{
    // A schema file attached while the names are read leaves them dirty for the next look.
    struct Reading {
        bool& flag;
        bool was;
        ~Reading() { flag = was; }
    } reading{c.reading_names, std::exchange(c.reading_names, true)};
    c.dictionary_dirty = false;
    c.owner_grants.clear();
    load_session_roles(c, catalog, dict);
    c.grants.clear();
    for (const auto& grantee : session_grantees(c))
        read_grants(catalog, dict, grantee, c.grants);
    sync_temporary_tables(c, catalog, dict);
    c.materialized_views.clear();
    {
        SqliteQuery q(catalog, "SELECT owner || '.' || name FROM " + dict + "dict_snapshots");
        while (q.row())
            c.materialized_views.insert(q.text(0));
    }
    refresh_own_names(c);
    const std::map<std::string, int>& own_names = c.own_names;
    // Own private synonyms first, then public ones; a name of the own schema wins over both.
    std::map<std::string, std::string> wanted;
    std::set<std::string> unopened;
    c.synonym_targets.clear();
    c.looping_synonyms.clear();
    {
        SqliteQuery q(catalog, "SELECT synonym_name, table_owner, table_name FROM " + dict +
                                   "dict_synonyms WHERE owner IN (?1, 'PUBLIC') AND db_link IS "
                                   "NULL ORDER BY owner = 'PUBLIC'");
        q.bind(1, c.schema);
        while (q.row()) {
            std::string name = q.text(0), owner = q.text(1), table = q.text(2);
            if (wanted.count(name) || unopened.count(name) || c.looping_synonyms.count(name) ||
                name == "DUAL" || name.rfind("NLS_", 0) == 0 || own_names.count(ascii_upper(name)))
                continue;
            // The view waits for a statement to name it while its target's file is not open.
            if (owner != c.schema && !sqlite3_db_filename(c.db, owner.c_str())) {
                c.synonym_targets[name] = {owner, table};
                unopened.insert(name);
                continue;
            }
            // The view stands for the object at the chain's end: the engine's view of a schema
            // file cannot name the session's views of synonyms.
            if (!follow_synonym_target(c, owner, table)) {
                c.looping_synonyms.insert(name);
                continue;
            }
            std::string db = owner == c.schema ? "main" : quoted(owner);
            std::string rows = temporary_table_rows(c, owner, table);
            wanted[name] =
                "SELECT * FROM " + (rows.empty() ? db + "." + quoted_object(table) : rows);
            c.synonym_targets[name] = {owner, table};
        }
    }
    // The session's own object or synonym hides the dictionary's view of its name.
    std::set<std::string> hiding;
    for (const auto& view : c.dictionary_views)
        if (own_names.count(view.first))
            hiding.insert(view.first);
    for (const auto& entry : wanted)
        hiding.insert(entry.first);
    hiding.insert(unopened.begin(), unopened.end());
    hiding.insert(c.looping_synonyms.begin(), c.looping_synonyms.end());
    c.waiting_synonyms = std::move(unopened);
    yield_dictionary_views(c, hiding);
    if (wanted == c.synonym_views)
        return;
    for (const auto& [name, sql] : c.synonym_views)
        if (!wanted.count(name) || wanted[name] != sql)
            sqlite3_exec(c.db, ("DROP VIEW IF EXISTS temp." + quoted_object(name)).c_str(), nullptr,
                         nullptr, nullptr);
    for (const auto& [name, sql] : wanted)
        if (!c.synonym_views.count(name) || c.synonym_views[name] != sql)
            sqlite3_exec(c.db, ("CREATE TEMP VIEW " + quoted_object(name) + " AS " + sql).c_str(),
                         nullptr, nullptr, nullptr);
    c.synonym_views = std::move(wanted);
}

} // namespace

void refresh_session_names(Conn& c, bool force)
{
    Internal internal(c);
    // A login that read the names through the session's own connection left the catalog
    // connection unopened: while the catalog's WAL index header reads as before that read, no
    // one has committed since, and nothing needs it.
    if (!force && !c.dictionary_dirty && !c.sequence_db && c.names_header &&
        read_wal_index_header(c.db, kDictionaryAlias) == c.names_header)
        return;
    // Grants and synonyms take effect at once, also inside an open transaction of this session:
    // they are read on the catalog connection that stays outside it, whose data version moves
    // with every other connection's commit (this session's own included).
    ErrorRecord err;
    sqlite3* catalog = catalog_connection(c, err);
    if (!catalog)
        return;
    long long read = c.schema_cache->data_version("main", catalog);
    unsigned version = read < 0 ? 0 : static_cast<unsigned>(read);
    if (!force && !c.dictionary_dirty && c.names_read_on == catalog &&
        version == c.dictionary_version)
        return;
    // A version of another connection says nothing of this one's: what was compiled under the
    // names read there is compiled again.
    if (c.names_read_on != catalog)
        ++c.schema_generation;
    c.names_read_on = catalog;
    c.names_header.reset();
    c.dictionary_version = version;
    read_session_names(c, catalog, "");
}

void read_login_names(Conn& c)
{
    Internal internal(c);
    // Taken before the read, so that a commit during it shows as a change at the next look.
    c.names_header = wal_mode(c.db, kDictionaryAlias)
                         ? read_wal_index_header(c.db, kDictionaryAlias)
                         : std::nullopt;
    c.names_read_on = c.db;
    read_session_names(c, c.db, kDict + ".");
}

namespace {

// A privilege as the statement asks for it, on the whole object or on the columns listed.
struct Requested {
    std::string privilege;
    std::vector<std::string> columns;
};

// Oracle grants INSERT, UPDATE and REFERENCES by column, on tables and views, and revokes them
// of the whole object only. Returns 0 or the ORA number with the detail in `name`.
int check_columns(Conn& c, const Requested& r, const std::string& type, const std::string& owner,
                  const std::string& object, bool revoke, std::string& name)
{
    if (r.columns.empty())
        return 0;
    if (revoke)
        return 1750;
    if ((r.privilege != "INSERT" && r.privilege != "UPDATE" && r.privilege != "REFERENCES") ||
        (type != "TABLE" && type != "VIEW"))
        return 969;
    SqliteQuery q(c.db, "SELECT 1 FROM " + kDict +
                            ".dict_columns WHERE owner = ?1 AND table_name = ?2 AND +column_name "
                            "= ?3");
    for (const auto& column : r.columns) {
        sqlite3_reset(q.st);
        q.bind(1, owner).bind(2, object).bind(3, column);
        if (!q.row()) {
            name = column;
            return 904;
        }
    }
    return 0;
}

// The session may pass privilege on (on column, when given): the owner, a DBA, or a holder
// of the grant WITH GRANT OPTION (which no role holds).
bool may_pass_on(Conn& c, const std::string& owner, const std::string& object,
                 const std::string& privilege, const std::string& column)
{
    const std::string& acting = acting_user(c);
    if (owner == acting || acts_as_dba(c))
        return true;
    SqliteQuery g(c.db, "SELECT 1 FROM " + kDict +
                            ".dict_privs WHERE owner = ?1 AND table_name = ?2 AND privilege = ?3 "
                            "AND grantee IN (?4, 'PUBLIC') AND grantable = 'YES' UNION ALL "
                            "SELECT 1 FROM " +
                            kDict +
                            ".dict_col_privs WHERE owner = ?1 AND table_name = ?2 AND privilege "
                            "= ?3 AND column_name = ?5 AND grantee IN (?4, 'PUBLIC') AND "
                            "grantable = 'YES'");
    g.bind(1, owner).bind(2, object).bind(3, privilege).bind(4, acting).bind(5, column);
    return g.row();
}

bool step_or_fail(Conn& c, SqliteQuery& q, ErrorRecord& err)
{
    if (q.done())
        return true;
    err = sqlite_error(c.db, sqlite3_errcode(c.db));
    return false;
}

// grantee holds privilege on owner.object (on the object or a column of it), from grantor when
// one is given.
bool holds_grant(Conn& c, const std::string& owner, const std::string& object,
                 const std::string& privilege, const std::string& grantee,
                 const std::string& grantor)
{
    SqliteQuery q(c.db,
                  "SELECT 1 FROM " + kDict +
                      ".dict_privs WHERE owner = ?1 AND table_name = ?2 AND grantee = ?3 AND "
                      "privilege = ?4 AND (?5 = '' OR grantor = ?5) UNION ALL SELECT 1 FROM " +
                      kDict +
                      ".dict_col_privs WHERE owner = ?1 AND table_name = ?2 AND grantee = "
                      "?3 AND privilege = ?4 AND (?5 = '' OR grantor = ?5)");
    q.bind(1, owner).bind(2, object).bind(3, grantee).bind(4, privilege).bind(5, grantor);
    return q.row();
}

// After a revoke from `grantee`: what the grantee passed on with a grant option it no longer
// holds goes too, and so on down every chain of grants, as the server cascades.
bool revoke_passed_on(Conn& c, const std::string& owner, const std::string& object,
                      const std::string& privilege, const std::string& grantee, ErrorRecord& err)
{
    std::vector<std::string> lost{grantee};
    std::set<std::string> done;
    while (!lost.empty()) {
        std::string grantor = lost.back();
        lost.pop_back();
        if (grantor == owner || !done.insert(grantor).second)
            continue;
        SqliteQuery still(c.db, "SELECT 1 FROM " + kDict +
                                    ".dict_privs WHERE owner = ?1 AND table_name = ?2 AND "
                                    "grantee = ?3 AND privilege = ?4 AND grantable = 'YES'");
        still.bind(1, owner).bind(2, object).bind(3, grantor).bind(4, privilege);
        if (still.row())
            continue;
        for (const char* table : {".dict_privs", ".dict_col_privs"}) {
            SqliteQuery passed(c.db, "SELECT grantee FROM " + kDict + table +
                                         " WHERE owner = ?1 AND table_name = ?2 AND grantor = ?3 "
                                         "AND privilege = ?4");
            passed.bind(1, owner).bind(2, object).bind(3, grantor).bind(4, privilege);
            while (passed.row())
                lost.push_back(passed.text(0));
            SqliteQuery drop(c.db, "DELETE FROM " + kDict + table +
                                       " WHERE owner = ?1 AND table_name = ?2 AND grantor = ?3 "
                                       "AND privilege = ?4");
            drop.bind(1, owner).bind(2, object).bind(3, grantor).bind(4, privilege);
            if (!step_or_fail(c, drop, err))
                return false;
        }
    }
    return true;
}

// GRANT privs ON [schema.]object TO grantee[, ...] [WITH GRANT OPTION]
// REVOKE privs ON [schema.]object FROM grantee[, ...]
// where a priv of INSERT, UPDATE or REFERENCES may name columns: UPDATE (a, b).
struct ObjectGrant {
    bool revoke = false;
    std::vector<Requested> requested;
    std::string owner, object;
    std::vector<std::string> grantees;
    bool grant_option = false;
};

// The privileges before ON, each with the columns it names.
bool parse_requested(const std::vector<std::string>& words, size_t on,
                     std::vector<Requested>& requested, ErrorRecord& err)
{
    for (size_t i = 1; i < on; ++i) {
        if (words[i] == "," || words[i] == "PRIVILEGES")
            continue;
        if (words[i] != "(") {
            requested.push_back({words[i], {}});
            continue;
        }
        if (requested.empty()) {
            err = ora_error(990);
            return false;
        }
        for (++i; i < on && words[i] != ")"; ++i)
            if (words[i] != ",")
                requested.back().columns.push_back(words[i]);
    }
    return true;
}

// The object after ON (of `acting` when it names no schema) and the grantees after TO or FROM.
bool parse_object_grant(const std::vector<std::string>& words, size_t on, const std::string& acting,
                        ObjectGrant& g, ErrorRecord& err)
{
    g.revoke = words[0] == "REVOKE";
    if (!parse_requested(words, on, g.requested, err))
        return false;
    size_t i = on + 1;
    g.owner = acting;
    if (i + 2 < words.size() && words[i + 1] == ".") {
        g.owner = words[i];
        i += 2;
    }
    if (i >= words.size()) {
        err = ora_error(903);
        return false;
    }
    g.object = words[i++];
    if (i >= words.size() || words[i] != (g.revoke ? "FROM" : "TO")) {
        err = ora_error(905);
        return false;
    }
    for (++i; i < words.size(); ++i) {
        if (words[i] == ",")
            continue;
        if (words[i] == "WITH" && i + 2 < words.size() && words[i + 1] == "GRANT") {
            g.grant_option = true;
            break;
        }
        g.grantees.push_back(words[i]);
    }
    if (g.requested.empty() || g.grantees.empty()) {
        err = ora_error(990);
        return false;
    }
    return true;
}

// The privileges as granted: ALL as each the object's type takes, each checked against it.
bool expand_requested(Conn& c, const ObjectGrant& g, const std::string& type,
                      std::vector<Requested>& expanded, ErrorRecord& err)
{
    for (const auto& r : g.requested) {
        std::string column;
        if (int code = check_columns(c, r, type, g.owner, g.object, g.revoke, column)) {
            err = ora_error(code, column);
            return false;
        }
        if (r.privilege == "ALL") {
            for (const auto& each : all_privileges(type))
                expanded.push_back({each, {}});
        } else if (allowed_on(type, r.privilege)) {
            expanded.push_back(r);
        } else {
            bool unit = type != "TABLE" && type != "VIEW" && type != "SEQUENCE";
            err = ora_error(unit ? 2225 : r.privilege == "EXECUTE" ? 2224 : 990);
            return false;
        }
    }
    return true;
}

bool check_grantees(Conn& c, const ObjectGrant& g, ErrorRecord& err)
{
    for (const auto& grantee : g.grantees) {
        if (grantee != "PUBLIC" && !user_or_role_exists(c, grantee)) {
            err = ora_error(1917, grantee);
            return false;
        }
        if (g.grant_option && !g.revoke && grantee != "PUBLIC" && !account_exists(c, grantee)) {
            err = ora_error(1926);
            return false;
        }
    }
    return true;
}

// The session may pass on each privilege; a view across schemas passes on what its query
// reads, so its owner needs the grant option on each object of another schema there.
bool check_may_grant(Conn& c, const ObjectGrant& g, const std::string& type,
                     const std::vector<Requested>& expanded, ErrorRecord& err)
{
    for (const auto& r : expanded) {
        std::vector<std::string> columns =
            r.columns.empty() ? std::vector<std::string>{""} : r.columns;
        for (const auto& column : columns)
            if (!may_pass_on(c, g.owner, g.object, r.privilege, column)) {
                err = ora_error(1031);
                return false;
            }
    }
    if (type == "VIEW" && g.owner == acting_user(c))
        for (const auto& r : expanded)
            for (const auto& [read_owner, read] : g_registered_calls.view_reads_elsewhere(c, g.owner, g.object))
                if (!may_pass_on(c, read_owner, read, r.privilege, "")) {
                    err = ora_error(1720, read_owner + "." + read);
                    return false;
                }
    return true;
}

bool check_may_revoke(Conn& c, const ObjectGrant& g, const std::vector<Requested>& expanded,
                      ErrorRecord& err)
{
    const std::string& acting = acting_user(c);
    for (const auto& grantee : g.grantees) {
        if (grantee == acting) {
            err = ora_error(1749);
            return false;
        }
        // REVOKE ALL takes what there is; a privilege named must have been granted.
        bool all = std::any_of(g.requested.begin(), g.requested.end(),
                               [](const Requested& r) { return r.privilege == "ALL"; });
        std::string grantor = g.owner == acting || acts_as_dba(c) ? std::string() : acting;
        size_t held = 0;
        for (const auto& r : expanded)
            held += holds_grant(c, g.owner, g.object, r.privilege, grantee, grantor);
        if (held == 0 || (!all && held < expanded.size())) {
            err = ora_error(1927);
            return false;
        }
    }
    return true;
}

// The owner (or a DBA) revokes anyone's grant; others only their own. Revoking the privilege
// takes its column grants with it.
bool delete_grant(Conn& c, const ObjectGrant& g, const std::string& grantee, const Requested& r,
                  ErrorRecord& err)
{
    const std::string& acting = acting_user(c);
    for (const char* table : {".dict_privs", ".dict_col_privs"}) {
        SqliteQuery q(c.db, "DELETE FROM " + kDict + table +
                                " WHERE owner = ?1 AND table_name = ?2 AND grantee "
                                "= ?3 AND privilege = ?4 AND (grantor = ?5 OR ?6)");
        q.bind(1, g.owner).bind(2, g.object).bind(3, grantee).bind(4, r.privilege);
        q.bind(5, acting);
        sqlite3_bind_int(q.st, 6, g.owner == acting || acts_as_dba(c));
        if (!step_or_fail(c, q, err))
            return false;
    }
    return revoke_passed_on(c, g.owner, g.object, r.privilege, grantee, err);
}

bool insert_grant(Conn& c, const ObjectGrant& g, const std::string& grantee, const Requested& r,
                  ErrorRecord& err)
{
    const std::string& acting = acting_user(c);
    const char* grantable = g.grant_option ? "YES" : "NO";
    if (r.columns.empty()) {
        SqliteQuery q(c.db, "INSERT OR REPLACE INTO " + kDict +
                                ".dict_privs(owner, table_name, grantor, grantee, "
                                "privilege, grantable) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        q.bind(1, g.owner).bind(2, g.object).bind(3, acting).bind(4, grantee);
        q.bind(5, r.privilege).bind(6, grantable);
        return step_or_fail(c, q, err);
    }
    for (const auto& column : r.columns) {
        SqliteQuery q(c.db, "INSERT OR REPLACE INTO " + kDict +
                                ".dict_col_privs(owner, table_name, column_name, "
                                "grantor, grantee, privilege, grantable) VALUES (?1, "
                                "?2, ?3, ?4, ?5, ?6, ?7)");
        q.bind(1, g.owner).bind(2, g.object).bind(3, column).bind(4, acting);
        q.bind(5, grantee).bind(6, r.privilege).bind(7, grantable);
        if (!step_or_fail(c, q, err))
            return false;
    }
    return true;
}

} // namespace

bool run_grant(Conn& c, const std::vector<std::string>& words, ErrorRecord& err)
{
    size_t on = 1;
    while (on < words.size() && words[on] != "ON")
        ++on;
    if (on >= words.size())
        return run_role_grant(c, words, err);
    // Inside stored code the statement acts for the code's owner.
    ObjectGrant g;
    if (!parse_object_grant(words, on, acting_user(c), g, err))
        return false;
    // What the session may pass on follows the grants as they are now, another session's too.
    refresh_session_names(c);
    Internal internal(c);
    std::string type = object_type(c, g.owner, g.object);
    // SYS's packages are the supplied ones, which every user executes through PUBLIC.
    const bool supplied = g.owner == "SYS" && type == "PACKAGE";
    if (type.empty() || !(g.owner == acting_user(c) || acts_as_dba(c) || supplied ||
                          sees_object(c, g.owner, g.object))) {
        err = ora_error(942);
        return false;
    }
    std::vector<Requested> expanded;
    if (!expand_requested(c, g, type, expanded, err) || !check_grantees(c, g, err))
        return false;
    if (g.revoke ? !check_may_revoke(c, g, expanded, err)
                 : !check_may_grant(c, g, type, expanded, err))
        return false;
    if (!c.begin_if_needed(err))
        return false;
    for (const auto& grantee : g.grantees)
        for (const auto& r : expanded)
            if (!(g.revoke ? delete_grant(c, g, grantee, r, err)
                           : insert_grant(c, g, grantee, r, err)))
                return false;
    c.dictionary_dirty = true;
    return c.commit(err);
}

bool run_synonym_ddl(Conn& c, const std::vector<std::string>& words, ErrorRecord& err)
{
    bool drop = words[0] == "DROP";
    bool is_public = false, replace = false;
    size_t i = 1;
    for (; i < words.size() && words[i] != "SYNONYM"; ++i) {
        is_public = is_public || words[i] == "PUBLIC";
        replace = replace || words[i] == "REPLACE";
    }
    ++i;
    std::string owner = is_public ? "PUBLIC" : c.schema;
    if (i + 2 < words.size() && words[i + 1] == ".") {
        owner = words[i];
        i += 2;
    }
    if (i >= words.size()) {
        err = ora_error(903);
        return false;
    }
    std::string name = words[i++];
    // Another schema's stored code makes its owner's; public synonyms, which name what every
    // user's unqualified names resolve to, need their own right.
    const std::string& running = c.definer.empty() ? c.schema : c.definer;
    if ((owner != running && owner != "PUBLIC" && !acts_as_dba(c)) ||
        (owner == "PUBLIC" &&
         !has_system_privilege(c, drop ? "DROP PUBLIC SYNONYM" : "CREATE PUBLIC SYNONYM"))) {
        err = ora_error(1031);
        return false;
    }
    Internal internal(c);
    std::string dict = kDictionaryAlias;
    if (drop) {
        SqliteQuery q(c.db, "DELETE FROM " + dict +
                                ".dict_synonyms WHERE owner = ?1 AND synonym_name = ?2");
        q.bind(1, owner).bind(2, name);
        if (!q.done() || sqlite3_changes(c.db) == 0) {
            err = ora_error(is_public ? 1432 : 1434);
            return false;
        }
    } else {
        if (i >= words.size() || words[i] != "FOR") {
            err = ora_error(905);
            return false;
        }
        ++i;
        std::string target_owner = c.schema, target, link;
        if (i + 2 < words.size() && words[i + 1] == ".") {
            target_owner = words[i];
            i += 2;
        }
        if (i >= words.size()) {
            err = ora_error(903);
            return false;
        }
        target = words[i++];
        if (i + 1 < words.size() && words[i] == "@")
            link = words[i + 1];
        SqliteQuery exists(c.db,
                           "SELECT 1 FROM " + dict +
                               ".dict_synonyms WHERE owner = ?1 AND synonym_name = ?2 UNION ALL "
                               "SELECT 1 FROM " +
                               dict + ".dict_objects WHERE owner = ?1 AND object_name = ?2");
        exists.bind(1, owner).bind(2, name);
        if (!replace && exists.row()) {
            err = ora_error(955);
            return false;
        }
        SqliteQuery q(c.db, "INSERT OR REPLACE INTO " + kDict +
                                ".dict_synonyms VALUES (?1, ?2, ?3, ?4, ?5)");
        q.bind(1, owner).bind(2, name).bind(3, target_owner).bind(4, target);
        if (link.empty())
            sqlite3_bind_null(q.st, 5);
        else
            q.bind(5, link);
        if (!q.done()) {
            err = sqlite_error(c.db, sqlite3_errcode(c.db));
            return false;
        }
    }
    c.dictionary_dirty = true;
    return true;
}

namespace {

// The dictionary's views as a session sees them leave out those it may not read.
[[maybe_unused]] const bool dictionary_view_refusal_registered = [] {
    g_registered_calls.refuses_dictionary_view = &refuses_dictionary_view;
    return true;
}();

} // namespace

} // namespace ocilite
