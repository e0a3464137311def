// Owner-qualified synonyms resolved to their targets before a statement is rewritten.
#include "owner_synonyms.h"

#include "ascii.h"
#include "dictionary_views.h"
#include "quoted_name.h"
#include "schema_cache.h"
#include "significant_tokens.h"
#include "sqlite_query.h"
#include "temporary_tables.h"

namespace ocilite {
namespace {

// Synonyms of synonyms are followed this far; a longer chain counts as a loop.
constexpr int kSynonymChainLimit = 32;

// The engine's database name of a schema ("main" for the session's own); empty when the
// statement's word names no schema.
std::string schema_database(Conn& c, const std::string& schema)
{
    if (schema == c.schema)
        return "main";
    if (schema.empty() || schema == "main" || schema == "temp" || schema == kDictionaryAlias ||
        schema == kDictionaryRowsAlias || !c.reach_schema(schema))
        return {};
    return schema;
}

bool schema_has_object(Conn& c, const std::string& database, const std::string& name)
{
    SqliteQuery q(c.db, "SELECT 1 FROM " + quoted(database) +
                            ".sqlite_schema WHERE name = ?1 COLLATE NOCASE");
    q.bind(1, name);
    return q.row();
}

// The [owner, object] that schema.name stands for when it is a private synonym of the schema.
bool synonym_target(Conn& c, std::string& schema, std::string& name)
{
    SqliteQuery q(c.db, std::string("SELECT table_owner, table_name FROM ") + kDictionaryAlias +
                            ".dict_synonyms WHERE owner = ?1 AND synonym_name = ?2 AND db_link "
                            "IS NULL");
    q.bind(1, schema).bind(2, name);
    if (!q.row())
        return false;
    schema = q.text(0);
    name = q.text(1);
    return true;
}

// What schema.name stands for, read from the schemas' files and the catalog's synonyms. A
// synonym's target that its schema has neither as an object nor as a synonym is the public
// synonym of that name, as the server translates it.
OwnerName read_owner_name(Conn& c, std::string schema, std::string name,
                          std::vector<std::string>& databases, bool target = false)
{
    std::string database = schema_database(c, schema);
    bool through_synonym = false;
    std::set<std::pair<std::string, std::string>> seen;
    while (!database.empty()) {
        databases.push_back(database);
        if (schema_has_object(c, database, name))
            break;
        if (!seen.insert({schema, name}).second || seen.size() > kSynonymChainLimit)
            return {database, schema, name, through_synonym, true};
        if (!synonym_target(c, schema, name)) {
            std::string owner = "PUBLIC";
            if (!(target || through_synonym) || !synonym_target(c, owner, name))
                break;
            schema = owner;
        }
        through_synonym = true;
        database = schema_database(c, schema);
    }
    return {database, schema, name, through_synonym};
}

// What schema.name stands for; the schemas' files are read again only when they or the synonyms
// changed. Under an InternalScope.
OwnerName owner_name(Conn& c, const std::string& schema, const std::string& name)
{
    if (const OwnerName* known = c.schema_cache->owner_name(schema, name, kDictionaryAlias))
        return *known;
    std::vector<std::string> databases;
    OwnerName read = read_owner_name(c, schema, name, databases);
    c.schema_cache->remember_owner_name(schema, name, kDictionaryAlias, databases, read);
    return read;
}

// The table a DML statement writes, named without its owner, when that name is a synonym: the
// object at the synonym's chain's end takes the write (the session's rows of a temporary table,
// every user's PLAN_TABLE being one), which the synonym's view could not.
void resolve_synonym_dml_target(const Conn& c, const SignificantTokens& r, ResolvedNames& resolved,
                                std::set<std::pair<std::string, std::string>>& targets)
{
    const std::string verb = r.word(0);
    size_t k = 0;
    if ((verb == "INSERT" || verb == "MERGE") && r.word(1) == "INTO")
        k = 2;
    else if (verb == "UPDATE")
        k = 1;
    else if (verb == "DELETE")
        k = r.word(1) == "FROM" ? 2 : 1;
    if (k == 0 || k >= r.sig.size() || !r.is_name(k) || r.op(k + 1, '.'))
        return;
    auto synonym = c.synonym_targets.find(r.name(k));
    if (synonym == c.synonym_targets.end())
        return;
    const auto& [owner, table] = synonym->second;
    std::string rows = temporary_table_rows(c, owner, table);
    resolved[r.sig[k]] = !rows.empty()       ? rows
                         : owner == c.schema ? "main." + quoted(table)
                                             : quoted(owner) + "." + quoted(table);
    targets.insert({owner, table});
}

} // namespace

bool follow_synonyms(Conn& c, std::string& schema, std::string& name)
{
    if (schema_database(c, schema).empty())
        return false;
    InternalScope internal(c);
    OwnerName found = owner_name(c, schema, name);
    if (!found.through_synonym || found.database.empty())
        return false;
    schema = found.schema;
    name = found.name;
    return true;
}

bool follow_unqualified_synonym(Conn& c, const std::string& schema, std::string& owner,
                                std::string& name)
{
    std::string target_owner = schema, target = name;
    if (follow_synonyms(c, target_owner, target)) {
        owner = target_owner;
        name = target;
        return true;
    }
    InternalScope internal(c);
    std::string database = schema_database(c, schema);
    if (!database.empty() && schema_has_object(c, database, name))
        return false;
    target_owner = "PUBLIC";
    if (!synonym_target(c, target_owner, target))
        return false;
    follow_synonym_target(c, target_owner, target);
    owner = target_owner;
    name = target;
    return true;
}

bool follow_synonym_target(Conn& c, std::string& owner, std::string& name)
{
    if (schema_database(c, owner).empty())
        return true;
    InternalScope internal(c);
    std::vector<std::string> databases;
    OwnerName found = read_owner_name(c, owner, name, databases, true);
    if (found.looping)
        return false;
    if (!found.database.empty()) {
        owner = found.schema;
        name = found.name;
    }
    return true;
}

bool looping_synonym(Conn& c, const std::string& missing)
{
    auto dot = missing.find('.');
    if (dot == std::string::npos)
        return c.looping_synonyms.count(ascii_upper(missing)) > 0;
    std::string schema = missing.substr(0, dot), name = missing.substr(dot + 1);
    if (schema == "main")
        schema = c.schema;
    if (schema_database(c, schema).empty())
        return false;
    InternalScope internal(c);
    return owner_name(c, schema, name).looping;
}

ResolvedNames resolve_owner_synonyms(const OCIStmt& s,
                                     std::set<std::pair<std::string, std::string>>& targets)
{
    ResolvedNames out;
    Conn& c = *s.conn;
    SignificantTokens r(s);
    if (s.info.cls == StmtClass::Dml)
        resolve_synonym_dml_target(c, r, out, targets);
    for (size_t k = 0; k + 2 < r.sig.size(); ++k) {
        // schema.name, not part of a longer dotted name, a call or a database link.
        if (!r.is_name(k) || !r.op(k + 1, '.') || !r.is_name(k + 2) ||
            (k > 0 && r.op(k - 1, '.')) || r.op(k + 3, '.') || r.op(k + 3, '(') || r.op(k + 3, '@'))
            continue;
        std::string schema = r.name(k), name = r.name(k + 2);
        if (schema_database(c, schema).empty())
            continue;
        InternalScope internal(c);
        OwnerName known = owner_name(c, schema, name);
        if (!known.through_synonym || known.database.empty())
            continue;
        if (std::string rows = temporary_table_rows(c, known.schema, known.name); !rows.empty()) {
            out[r.sig[k]] = rows;
            out[r.sig[k + 1]] = "";
            out[r.sig[k + 2]] = "";
        } else {
            out[r.sig[k]] = known.database == "main" ? known.database : quoted(known.database);
            out[r.sig[k + 2]] = quoted(known.name);
        }
        targets.insert({known.schema, known.name});
        k += 2;
    }
    return out;
}

} // namespace ocilite
