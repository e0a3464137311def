// ALTER TABLE clauses that schema scripts write but that change nothing the engine keeps:
// physical attributes (LOGGING, MOVE, PARALLEL, ROW MOVEMENT ...), READ WRITE and DROP UNUSED
// COLUMNS are accepted for an existing table; ENABLE |
// DISABLE ALL TRIGGERS switches the table's triggers; DROP (a, b) drops each column. States the
// engine cannot keep (DISABLE TABLE LOCK, READ ONLY, SET UNUSED) are refused at their word; the
// states of constraints are constraint_states.cpp's.
#include <set>

#include "quoted_name.h"
#include "significant_tokens.h"
#include "sqlite_query.h"
#include "statement.h"

namespace ocilite {
namespace {

bool attribute_word(const std::string& w)
{
    static const std::set<std::string> kWords = {
        "LOGGING",      "NOLOGGING",    "COMPRESS",  "NOCOMPRESS", "CACHE",    "NOCACHE",
        "PARALLEL",     "NOPARALLEL",   "MOVE",      "PCTFREE",    "PCTUSED",  "INITRANS",
        "MAXTRANS",     "STORAGE",      "SHRINK",    "DEALLOCATE", "ALLOCATE", "MONITORING",
        "NOMONITORING", "RESULT_CACHE", "FLASHBACK", "NOFLASHBACK"};
    return kWords.count(w) > 0;
}

int switch_triggers(Conn& c, const std::string& owner, const std::string& table, bool enable,
                    ErrorRecord& err)
{
    sqlite3* catalog = catalog_connection(c, err);
    if (!catalog)
        return -1;
    SqliteQuery q(catalog, "UPDATE plsql_triggers SET status = ?3 WHERE table_owner = ?1 AND "
                           "table_name = ?2");
    q.bind(1, owner).bind(2, table).bind(3, enable ? "ENABLED" : "DISABLED");
    if (!q.done()) {
        err = sqlite_error(catalog, sqlite3_errcode(catalog));
        return -1;
    }
    return 0;
}

// DROP (a, b, ...): each column in turn, all or none.
int drop_columns(OCIStmt& s, const SignificantTokens& w, size_t open, const std::string& database,
                 const std::string& table, ErrorRecord& err)
{
    Conn& c = *s.conn;
    std::vector<std::string> columns;
    size_t k = open + 1;
    for (; k < w.sig.size() && !w.op(k, ')'); ++k)
        if (!w.op(k, ','))
            columns.push_back(w.name(k));
    if (columns.empty() || k + 1 < w.sig.size())
        return 1;
    if (!c.commit(err) || !c.exec("SAVEPOINT ocilite_drop_columns", err))
        return -1;
    for (const auto& column : columns) {
        std::string sql = "ALTER TABLE " + quoted(database) + "." + quoted_object(table) +
                          " DROP COLUMN " + quoted(column);
        if (!c.exec(sql.c_str(), err)) {
            ErrorRecord ignored;
            c.exec("ROLLBACK TO ocilite_drop_columns; RELEASE ocilite_drop_columns", ignored);
            if (err.text.find("no such column") != std::string::npos)
                err = ora_error(904, "\"" + column + "\": invalid identifier");
            return -1;
        }
    }
    return c.exec("RELEASE ocilite_drop_columns", err) ? 0 : -1;
}

} // namespace

int alter_table_states(OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens w(s);
    if (w.sig.size() < 4 || w.word(1) != "TABLE")
        return 1;
    Conn& c = *s.conn;
    size_t action = 0;
    auto [owner, table] = w.object_name(2, c.schema, action);
    std::string first = w.word(action), second = w.word(action + 1);
    bool attributes =
        attribute_word(first) || ((first == "ENABLE" || first == "DISABLE") && second == "ROW");
    bool triggers = (first == "ENABLE" || first == "DISABLE") && second == "ALL";
    bool no_change =
        (first == "READ" && second == "WRITE") || (first == "DROP" && second == "UNUSED");
    bool drop_list = first == "DROP" && w.op(action + 1, '(');
    if ((first == "DISABLE" && !triggers && !attributes) || (first == "READ" && second == "ONLY") ||
        (first == "SET" && second == "UNUSED"))
        return refuse_unimplemented_at(s, w.token(action), err);
    if (!attributes && !triggers && !no_change && !drop_list)
        return 1;
    std::string database = owner == c.schema ? "main" : owner;
    {
        InternalScope internal(c);
        if (owner != c.schema && !c.reach_schema(owner)) {
            err = ora_error(942);
            return -1;
        }
        SqliteQuery q(c.db, "SELECT 1 FROM " + quoted(database) +
                                ".sqlite_schema WHERE type = 'table' AND name = ?1");
        q.bind(1, engine_object_name(table));
        if (!q.row()) {
            err = ora_error(942);
            return -1;
        }
    }
    if (drop_list)
        return drop_columns(s, w, action + 1, database, table, err);
    if (triggers)
        return switch_triggers(c, owner, table, first == "ENABLE", err);
    return 0;
}

} // namespace ocilite
