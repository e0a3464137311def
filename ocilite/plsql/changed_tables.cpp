// Synonyms are followed as the session's names resolve; a view's tables are read from its
// query; foreign keys from the engine's own list of each table's keys.
#include "plsql/changed_tables.h"

#include <vector>

#include "owner_synonyms.h"
#include "quoted_name.h"
#include "schema_cache.h"
#include "sqlite_query.h"
#include "table_positions.h"

namespace ocilite::plsql {
namespace {

// Views over views are followed this deep; deeper ones count as their own table.
constexpr int kViewDepth = 16;

void add_tables(Conn& c, std::string owner, std::string name, int depth, TableNames& out)
{
    std::string target_owner, target = name;
    if (follow_unqualified_synonym(c, owner, target_owner, target)) {
        owner = target_owner;
        name = target;
    }
    if (!out.insert({owner, name}).second || depth >= kViewDepth)
        return;
    const std::string alias = owner_database(c, owner);
    const auto& views = c.schema_cache->view_texts(alias);
    auto it = views.find(name);
    if (it == views.end())
        return;
    // The view's query follows its first AS.
    const std::string& text = it->second;
    size_t select = text.find(" AS ");
    if (select == std::string::npos)
        return;
    const QueryTables q(text.substr(select + 4));
    for (size_t k = 0; k < q.r.sig.size(); ++k) {
        if (!q.tables[k])
            continue;
        size_t next = 0;
        const auto [o, n] = q.r.object_name(k, owner, next);
        add_tables(c, o, n, depth + 1, out);
    }
}

} // namespace

TableNames tables_named(Conn& c, const std::string& owner, const std::string& name)
{
    InternalScope internal(c);
    TableNames out;
    add_tables(c, owner, name, 0, out);
    return out;
}

TableNames cascaded_tables(Conn& c, const TableNames& deleted)
{
    InternalScope internal(c);
    TableNames out;
    std::vector<std::pair<std::string, std::string>> parents(deleted.begin(), deleted.end());
    while (!parents.empty()) {
        const auto [owner, table] = parents.back();
        parents.pop_back();
        const std::string alias = owner_database(c, owner);
        // Only a table whose text holds a foreign key has its keys listed.
        SqliteQuery children(c.db, "SELECT DISTINCT m.name, f.on_delete FROM " + quoted(alias) +
                                       ".sqlite_master m, pragma_foreign_key_list(m.name, ?2) f"
                                       " WHERE m.type = 'table' AND m.sql GLOB"
                                       " '*[Rr][Ee][Ff][Ee][Rr][Ee][Nn][Cc][Ee][Ss]*'"
                                       " AND upper(f.\"table\") = upper(?1)"
                                       " AND f.on_delete IN ('CASCADE', 'SET NULL')");
        children.bind(1, engine_object_name(table)).bind(2, alias);
        while (children.row()) {
            std::pair<std::string, std::string> child{owner, oracle_object_name(children.text(0))};
            // Rows deleted in turn remove their own children's.
            if (out.insert(child).second && children.text(1) == "CASCADE" &&
                !deleted.count(child))
                parents.push_back(child);
        }
    }
    return out;
}

} // namespace ocilite::plsql
