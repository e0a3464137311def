// ALTER INDEX and PURGE, which scripts write for storage the engine keeps its own way: a rebuild
// reindexes, attributes are accepted for an existing index, RENAME TO remakes the index under its
// new name; states the engine cannot give an index (UNUSABLE, INVISIBLE) are refused at their
// word. Dropped objects go at once (there is no recycle bin), so PURGE of the bin has nothing to
// do.
#include <set>

#include "ascii.h"
#include "dictionary_sync.h"
#include "quoted_name.h"
#include "significant_tokens.h"
#include "sqlite_query.h"
#include "statement.h"

namespace ocilite {
namespace {

// RENAME TO: the stored definition under the new name; the old index goes.
int rename_index(Conn& c, const std::string& database, const std::string& name,
                 const std::string& sql, const std::string& new_name, ErrorRecord& err)
{
    std::string upper = ascii_upper(sql);
    size_t on = upper.find(" ON ");
    size_t index = upper.find("INDEX");
    if (on == std::string::npos || index == std::string::npos || index > on) {
        err = ora_error(3001, "ALTER INDEX RENAME of an index of this definition");
        return -1;
    }
    std::string created = sql.substr(0, index + 5) + " " + quoted(database) + "." +
                          quoted_object(new_name) + sql.substr(on);
    std::string script = "SAVEPOINT ocilite_rename_index; DROP INDEX " + quoted(database) + "." +
                         quoted_object(name) + "; " + created + "; RELEASE ocilite_rename_index";
    if (c.exec(script.c_str(), err))
        return 0;
    ErrorRecord ignored;
    c.exec("ROLLBACK TO ocilite_rename_index; RELEASE ocilite_rename_index", ignored);
    return -1;
}

int compile_view(OCIStmt& s, const SignificantTokens& w, ErrorRecord& err)
{
    Conn& c = *s.conn;
    size_t compile = 0;
    auto [owner, name] = w.object_name(2, c.schema, compile);
    if (compile + 1 != w.sig.size())
        return refuse_unimplemented_at(s, w.token(w.sig.size() - 1), err);
    std::string database = owner == c.schema ? "main" : owner;
    InternalScope internal(c);
    bool found = false;
    if (database == "main" || c.reach_schema(database)) {
        SqliteQuery q(c.db, "SELECT 1 FROM " + quoted(database) +
                                ".sqlite_schema WHERE type = 'view' AND name = ?1");
        q.bind(1, engine_object_name(name));
        found = q.row();
    }
    if (!found) {
        err = ora_error(942);
        return -1;
    }
    // Views compile in their own schema's session.
    return owner != c.schema || recompile_views(c, owner, {}, {name}, err) ? 0 : -1;
}

} // namespace

int alter_index(OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens w(s);
    if (w.word(0) == "PURGE") {
        std::string what = w.word(1);
        if ((what == "RECYCLEBIN" || what == "USER_RECYCLEBIN" || what == "DBA_RECYCLEBIN") &&
            w.sig.size() == 2)
            return 0;
        return refuse_unimplemented_at(s, w.token(w.sig.size() > 1 ? 1 : 0), err);
    }
    if (w.word(0) == "ALTER" && w.word(1) == "VIEW" && w.word(w.sig.size() - 1) == "COMPILE")
        return compile_view(s, w, err);
    if (w.word(0) != "ALTER" || w.word(1) != "INDEX" || w.sig.size() < 4)
        return 1;
    Conn& c = *s.conn;
    size_t action = 0;
    auto [owner, name] = w.object_name(2, c.schema, action);
    std::string database = owner == c.schema ? "main" : owner;
    std::string sql;
    bool found = false;
    {
        InternalScope internal(c);
        if (database == "main" || c.reach_schema(database)) {
            SqliteQuery q(c.db, "SELECT sql FROM " + quoted(database) +
                                    ".sqlite_schema WHERE type = 'index' AND name = ?1 "
                                    "COLLATE NOCASE");
            q.bind(1, engine_object_name(name));
            found = q.row();
            if (found)
                sql = q.text(0);
        }
    }
    if (!found) {
        err = ora_error(1418);
        return -1;
    }
    std::string first = w.word(action);
    if (first == "UNUSABLE" || first == "INVISIBLE" || first == "DISABLE")
        return refuse_unimplemented_at(s, w.token(action), err);
    if (first == "RENAME" && w.word(action + 1) == "TO" && action + 3 == w.sig.size()) {
        if (sql.empty()) {
            // The engine's own index of a key: its name is the key's.
            return refuse_unimplemented_at(s, w.token(action), err);
        }
        return rename_index(c, database, name, sql, w.name(action + 2), err);
    }
    static const std::set<std::string> kAttributes = {
        "REBUILD",  "PARALLEL",   "NOPARALLEL", "LOGGING", "NOLOGGING",  "COMPUTE",      "COALESCE",
        "COMPRESS", "NOCOMPRESS", "VISIBLE",    "ENABLE",  "MONITORING", "NOMONITORING", "PCTFREE",
        "INITRANS", "MAXTRANS",   "STORAGE",    "SHRINK",  "DEALLOCATE", "ALLOCATE",     "UPDATE"};
    if (!kAttributes.count(first))
        return refuse_unimplemented_at(s, w.token(action), err);
    if (first == "REBUILD") {
        std::string reindex = "REINDEX " + quoted(database) + "." + quoted_object(name);
        return c.exec(reindex.c_str(), err) ? 0 : -1;
    }
    return 0;
}

} // namespace ocilite
