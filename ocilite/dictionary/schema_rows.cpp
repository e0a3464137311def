// The schema table's rows for the dictionary sync. The engine finds a named object and its
// indexes in its own name tables; their rows are then read by rowid where the last read found
// them, or among the rows added since. Whatever is not found so is read by a scan, as at first.
#include "schema_rows.h"

#include <map>

#include "ascii.h"
#include "engine_additions.h"
#include "sqlite_query.h"

namespace ocilite {
namespace {

const std::string kColumns = "SELECT upper(type), name, tbl_name, sql, rowid FROM ";
// The rows the sync compares: the engine's own (autoindexes and the like) have no part.
const std::string kCompared =
    "sql IS NOT NULL AND type IN ('table', 'view', 'index') AND name NOT LIKE 'sqlite%'";

SchemaRow row_of(SqliteQuery& q)
{
    return {q.text(0), q.text(1), q.text(2), q.text(3)};
}

long long last_rowid(Conn& c, const std::string& qualifier)
{
    SqliteQuery q(c.db, "SELECT max(rowid) FROM " + qualifier + ".sqlite_schema");
    return q.row() ? q.num(0) : 0;
}

// Every row compared, or those of the names noted and of their tables' indexes.
std::vector<SchemaRow> scan(Conn& c, const std::string& qualifier,
                            const std::set<std::string>* noted, Conn::SchemaRowids& places)
{
    // The names noted are tested first: the schema's other rows are passed over at that test.
    std::string sql = kColumns + qualifier + ".sqlite_schema WHERE ";
    if (noted) {
        std::string list;
        for (size_t k = 1; k <= noted->size(); ++k)
            list += (k > 1 ? ", ?" : "?") + std::to_string(k);
        sql += "(name COLLATE NOCASE IN (" + list + ") OR tbl_name COLLATE NOCASE IN (" + list +
               ")) AND ";
    }
    SqliteQuery q(c.db, sql + kCompared + " ORDER BY rowid");
    int k = 0;
    if (noted)
        for (const std::string& name : *noted)
            q.bind(++k, name);
    std::vector<SchemaRow> rows;
    while (q.row()) {
        places.by_name[ascii_upper(q.text(1))] = q.num(4);
        rows.push_back(row_of(q));
    }
    places.last = last_rowid(c, qualifier);
    return rows;
}

} // namespace

std::vector<SchemaRow> read_schema_rows(Conn& c, const std::string& database,
                                        const std::string& qualifier,
                                        const std::set<std::string>* noted)
{
    Conn::SchemaRowids& places = c.schema_rowids[database];
    if (!noted) {
        places = {};
        return scan(c, qualifier, nullptr, places);
    }
    if (noted->empty())
        return {};
    // What the engine has of the names: upper-case name -> the schema table's type.
    std::map<std::string, std::string> wanted;
    auto take = [](void* arg, const char* name, const char* type) {
        if (sqlite3_strnicmp(name, "sqlite", 6) != 0)
            (*static_cast<std::map<std::string, std::string>*>(arg))[ascii_upper(name)] =
                ascii_upper(type);
    };
    for (const std::string& name : *noted) {
        if (ocilite_named_objects(c.db, database.c_str(), name.c_str(), &wanted, take) !=
            SQLITE_OK)
            return scan(c, qualifier, noted, places);
        if (!wanted.count(ascii_upper(name)))
            places.by_name.erase(ascii_upper(name));
    }
    std::vector<SchemaRow> rows;
    std::map<std::string, std::string> missing;
    {
        SqliteQuery at(c.db, kColumns + qualifier + ".sqlite_schema WHERE rowid = ?1 AND " +
                                 kCompared);
        for (const auto& [name, type] : wanted) {
            auto place = places.by_name.find(name);
            if (place != places.by_name.end()) {
                sqlite3_reset(at.st);
                at.bind(1, place->second);
                // A rowid may have passed to another object since: the row must still be this one.
                if (at.row() && at.text(0) == type && ascii_upper(at.text(1)) == name) {
                    rows.push_back(row_of(at));
                    continue;
                }
            }
            missing.insert({name, type});
        }
    }
    if (!missing.empty()) {
        SqliteQuery added(c.db, kColumns + qualifier + ".sqlite_schema WHERE rowid > ?1 AND " +
                                    kCompared);
        added.bind(1, places.last);
        while (!missing.empty() && added.row()) {
            auto it = missing.find(ascii_upper(added.text(1)));
            if (it == missing.end() || it->second != added.text(0))
                continue;
            places.by_name[it->first] = added.num(4);
            rows.push_back(row_of(added));
            missing.erase(it);
        }
    }
    if (!missing.empty())
        return scan(c, qualifier, noted, places);
    places.last = last_rowid(c, qualifier);
    return rows;
}

} // namespace ocilite
