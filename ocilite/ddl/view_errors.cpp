// A view named by a failing statement is compiled again on its own, as the server does when it
// uses a view: a query that no longer compiles gives the view's errors.
#include "view_errors.h"

#include "owner_synonyms.h"
#include "quoted_name.h"
#include "schema_cache.h"
#include "significant_tokens.h"
#include "sqlite_query.h"
#include "table_positions.h"
#include "views_across_schemas.h"

namespace ocilite {
namespace {

// The engine view database.name compiles.
bool engine_view_compiles(Conn& c, const std::string& database, const std::string& name)
{
    InternalScope internal(c);
    SqliteQuery q(c.db, "SELECT * FROM " + quoted(database) + "." + quoted_object(name));
    return q.st != nullptr;
}

} // namespace

BrokenView broken_view(OCIStmt& s)
{
    Conn& c = *s.conn;
    SignificantTokens r(s);
    std::vector<bool> tables = table_positions(r);
    for (size_t k = 0; k < r.sig.size(); ++k) {
        if (!tables[k])
            continue;
        std::string owner = c.schema, name = r.name(k);
        if (r.op(k + 1, '.') && r.is_name(k + 2)) {
            owner = r.name(k);
            name = r.name(k + 2);
            follow_synonyms(c, owner, name);
        } else if (auto synonym = c.synonym_targets.find(name);
                   synonym != c.synonym_targets.end() &&
                   !c.schema_cache->view_texts("main").count(name)) {
            std::tie(owner, name) = synonym->second;
        }
        const std::string database = owner == c.schema ? "main" : owner;
        if (database != "main" && !c.reach_schema(owner))
            continue;
        {
            InternalScope internal(c);
            if (!c.schema_cache->view_texts(database).count(name))
                continue;
        }
        const int across = view_across_reads(s, owner, name);
        if (across == 0 || (across < 0 && !engine_view_compiles(c, database, name)))
            return {r.pos(k), ora_error(kViewHasErrors, owner + "." + name)};
    }
    return {};
}

} // namespace ocilite
