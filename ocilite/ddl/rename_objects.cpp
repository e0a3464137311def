// RENAME old TO new. A table is renamed in place; what names it in its text (views, units) is
// left naming the old name, as the server leaves it: such a view is INVALID and gives its errors
// until a table of that name is there again, while the keys of other tables follow the table.
// A view, sequence or synonym has no rename in the engine, and remaking it would lose what
// hangs on it (grants, the catalog's object id), so it is refused at its name; so is a table
// whose triggers, grants, comments or object type the catalog keeps by its name. Neither name
// may carry an owner, and the new name must be free among the schema's objects, as on the
// server.
#include <strings.h>

#include "dictionary_views.h"
#include "quoted_name.h"
#include "significant_tokens.h"
#include "sqlite_query.h"
#include "statement.h"
#include "temporary_tables.h"

namespace ocilite {
namespace {

constexpr int kNameUsed = 955;
constexpr int kOwnerNamed = 1765;

// The type of the schema's object `name` that shares the namespace of tables; empty if none.
std::string object_named(Conn& c, const std::string& name)
{
    InternalScope internal(c);
    SqliteQuery q(c.db, "SELECT object_type FROM " + kDict +
                            ".dict_objects WHERE owner = ?1 AND object_name = ?2 AND "
                            "object_type NOT IN ('INDEX', 'TRIGGER', 'PACKAGE BODY', "
                            "'TYPE BODY', 'LOB', 'TABLE PARTITION', 'INDEX PARTITION') "
                            "UNION ALL SELECT type FROM " +
                            kDict +
                            ".plsql_units WHERE owner = ?1 AND name = ?2 AND type IN "
                            "('PROCEDURE', 'FUNCTION', 'PACKAGE', 'TYPE')");
    q.bind(1, c.schema).bind(2, name);
    return q.row() ? q.text(0) : std::string();
}

// What the catalog keeps of the table under its name (triggers, grants, comments, an object
// type), which a rename would leave behind with the old name; empty if nothing.
std::string kept_under_name(Conn& c, const std::string& name)
{
    InternalScope internal(c);
    const std::string d = kDict + ".";
    SqliteQuery q(c.db, "SELECT 'triggers' FROM " + d +
                            "plsql_triggers WHERE table_owner = ?1 AND table_name = ?2 UNION ALL "
                            "SELECT 'grants' FROM " +
                            d + "dict_privs WHERE owner = ?1 AND table_name = ?2 UNION ALL " +
                            "SELECT 'grants' FROM " + d +
                            "dict_col_privs WHERE owner = ?1 AND table_name = ?2 UNION ALL "
                            "SELECT 'comments' FROM " +
                            d + "comments WHERE schema = ?1 AND table_name = ?2 UNION ALL " +
                            "SELECT 'an object type' FROM " +
                            d + "object_tables WHERE owner = ?1 AND table_name = ?2 LIMIT 1");
    q.bind(1, c.schema).bind(2, name);
    return q.row() ? q.text(0) : std::string();
}

bool engine_name_taken(Conn& c, const std::string& name)
{
    InternalScope internal(c);
    SqliteQuery q(c.db, "SELECT 1 FROM main.sqlite_schema WHERE name = ?1 COLLATE NOCASE");
    q.bind(1, engine_object_name(name));
    return q.row();
}

// ORA-03001 naming the RENAME refused.
ErrorRecord unbuilt(const std::string& what)
{
    return unbuilt_feature("RENAME " + what);
}

} // namespace

int rename_object(OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens w(s);
    if (!w.is_word(0, "RENAME"))
        return 1;
    for (size_t k : {size_t{2}, size_t{4}})
        if (w.op(k, '.'))
            return fail_at(s, w.pos(k - 1), ora_error(kOwnerNamed), err);
    if (w.sig.size() != 4 || !w.is_name(1) || !w.is_word(2, "TO") || !w.is_name(3))
        return 1;
    Conn& c = *s.conn;
    const std::string old_name = w.name(1), new_name = w.name(3);
    const std::string kind = object_named(c, old_name);
    if (kind == "VIEW" || kind == "SEQUENCE" || kind == "SYNONYM" || kind == "MATERIALIZED VIEW") {
        return fail_at(s, w.pos(1), unbuilt("of a " + kind), err);
    }
    if (kind != "TABLE")
        return fail_at(s, w.pos(1), ora_error(942), err);
    if (!object_named(c, new_name).empty())
        return fail_at(s, w.pos(3), ora_error(kNameUsed), err);
    if (std::string kept = kept_under_name(c, old_name); !kept.empty()) {
        return fail_at(s, w.pos(1), unbuilt("of a table with " + kept), err);
    }
    // The engine's names ignore case: it holds no two that differ in case alone, as it holds no
    // table beside an index of its name.
    if (strcasecmp(old_name.c_str(), new_name.c_str()) == 0) {
        return fail_at(s, w.pos(3), unbuilt("to a name that differs in case alone"), err);
    }
    if (engine_name_taken(c, new_name))
        return fail_at(s, w.pos(3), ora_error(kNameUsed), err);
    // A temporary table's session rows follow its definition on the engine's own path.
    if (!temporary_table_rows(c, c.schema, old_name).empty())
        return 1;
    // The engine would rewrite the views and triggers that name the table; the server does not.
    if (!c.exec("PRAGMA legacy_alter_table = ON", err))
        return -1;
    const std::string rename = "ALTER TABLE main." + quoted_object(old_name) + " RENAME TO " +
                               quoted_object(new_name);
    const bool ok = c.exec(rename.c_str(), err);
    ErrorRecord ignored;
    c.exec("PRAGMA legacy_alter_table = OFF", ignored);
    return ok ? 0 : -1;
}

} // namespace ocilite
