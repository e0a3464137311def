// Views across schemas: made as stand-ins that keep their queries, read through their queries.
#include "views_across_schemas.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "dictionary_views.h"
#include "owner_synonyms.h"
#include "privileges.h"
#include "quoted_name.h"
#include "registered_calls.h"
#include "session_dictionary.h"
#include "significant_tokens.h"
#include "sql_function_wall.h"
#include "sqlite_query.h"
#include "table_positions.h"
#include "view_errors.h"

namespace ocilite {
namespace {

// The stand-in's function: (owner, view, query, whether the view lists its columns' names), in
// the stand-in's WHERE.
constexpr const char* kStandInFunction = "OCILITE_VIEW_ACROSS_SCHEMAS";
constexpr int kNoSuchTable = 942;
constexpr int kCircularView = 1731;
constexpr int kUnimplemented = 3001;

// A view across schemas, as its stand-in keeps it.
struct ViewAcross {
    std::string query; // every table named with its owner
    // The view's column names, when it lists them; else its query's names are its own (and a
    // table read with * gives the columns it has now, as a view of one schema does).
    std::vector<std::string> columns;
};

// The engine's database of a schema's objects: "main" for the session's own, another account's
// name (its file attached), or empty for a word that names no schema with a file.
std::string across_database(Conn& c, const std::string& schema)
{
    if (schema == c.schema)
        return "main";
    for (const char* engine : {"main", "temp", kDictionaryAlias, kDictionaryRowsAlias})
        if (strcasecmp(schema.c_str(), engine) == 0)
            return {};
    return c.reach_schema(schema) ? schema : std::string();
}

// The query the stand-in's engine text keeps, and whether the view lists its columns; none when
// the text is no stand-in's.
std::optional<std::pair<std::string, bool>> stand_in_query(const std::string& sql)
{
    std::vector<Token> tokens = tokenize(sql);
    std::vector<const Token*> sig = significant_tokens(tokens);
    for (size_t k = 0; k + 9 < sig.size(); ++k)
        if (sig[k]->kind == Token::Word && token_word(sql, *sig[k]) == kStandInFunction) {
            const Token &query = *sig[k + 6], &listed = *sig[k + 8];
            if (query.kind != Token::String || listed.kind != Token::Number)
                return std::nullopt;
            return std::pair(unquote_literal(sql.substr(query.pos, query.len)),
                             sql[listed.pos] == '1');
        }
    return std::nullopt;
}

std::optional<ViewAcross> view_across(Conn& c, const std::string& owner, const std::string& name)
{
    const std::string database = across_database(c, owner);
    if (database.empty())
        return std::nullopt;
    InternalScope internal(c);
    const auto& views = c.schema_cache->view_texts(database);
    auto it = views.find(name);
    if (it == views.end())
        return std::nullopt;
    auto kept = stand_in_query(it->second);
    if (!kept)
        return std::nullopt;
    ViewAcross v{kept->first, {}};
    if (kept->second)
        for (const ColumnType& column : c.schema_cache->columns(database, name))
            v.columns.push_back(column.name);
    return v;
}

// A view or table of the session's own schema by that name.
bool own_object(Conn& c, const std::string& name)
{
    return c.schema_cache->view_texts("main").count(name) ||
           !c.schema_cache->columns("main", name).empty();
}

// The table a statement writes or makes, which no query stands in for.
bool written_table(const SignificantTokens& r, size_t k)
{
    return r.is_word(k - 1, "INTO") ||
           (k == 1 && (r.is_word(0, "UPDATE") || r.is_word(0, "DELETE"))) ||
           (k == 2 && r.is_word(0, "DELETE")) ||
           (r.is_word(0, "CREATE") && r.is_word(k - 1, "TABLE"));
}

// acting (empty for the session itself) may read owner.object: inside a view's query, by the
// grants to the view's owner and PUBLIC alone, as the server compiles a view.
bool may_read(Conn& c, const std::string& acting, const std::string& owner,
              const std::string& object)
{
    if (acting.empty())
        return has_object_privilege(c, owner, object, "SELECT");
    DefinerRights rights(c, acting);
    return has_object_privilege(c, owner, object, "SELECT");
}

bool refuse_at(OCIStmt& s, const SignificantTokens& r, size_t k, ErrorRecord& err, ErrorRecord why)
{
    s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(k)));
    err = std::move(why);
    return false;
}

// The view's query translated for this session, as the subquery that stands for the view.
bool view_subquery(OCIStmt& s, const std::string& owner, const std::string& name,
                   const ViewAcross& view, std::string& text, ErrorRecord& err)
{
    Conn& c = *s.conn;
    const std::pair<std::string, std::string> key{owner, name};
    if (std::find(c.expanding_views.begin(), c.expanding_views.end(), key) !=
        c.expanding_views.end()) {
        err = ora_error(kCircularView);
        return false;
    }
    OCIStmt query(nullptr);
    query.text = query.client_text = view.query;
    query.tokens = tokenize(query.text);
    query.info = classify(query.text, query.tokens);
    query.prepared = true;
    query.conn = s.conn;
    query.view_owner = owner;
    bool translated;
    {
        ViewBeingMade expanding(c, key);
        translated = stmt_translate(query, err);
    }
    if (!translated)
        return false;
    // The subquery's own name in the engine holds a double quote, which no name of Oracle's
    // does: the authorizer knows what is read inside it by that name.
    const std::string inner = ocilite::quoted(owner + "\"" + name);
    std::string columns;
    for (const auto& column : view.columns)
        columns += (columns.empty() ? "(" : ", ") + ocilite::quoted(column);
    if (!columns.empty())
        columns += ")";
    text = "(WITH " + inner + columns + " AS (" + query.rewritten.sql + ") SELECT * FROM " + inner +
           ")";
    s.view_reads.insert(query.view_reads.begin(), query.view_reads.end());
    return true;
}

// The object a table's name at k stands for, followed through synonyms: false for a name the
// statement gives one of its own queries, or one that stands for no schema's object. A view's
// query names every object with its owner.
bool named_object(Conn& c, const OCIStmt& s, const SignificantTokens& r, size_t k,
                  const std::set<std::string>& ctes, std::string& owner, std::string& name)
{
    if (r.op(k + 1, '.')) {
        owner = r.name(k);
        name = r.name(k + 2);
        follow_synonyms(c, owner, name);
        return true;
    }
    name = r.name(k);
    if (ctes.count(name) || !s.view_owner.empty())
        return false;
    owner = c.schema;
    if (own_object(c, name))
        return true;
    auto synonym = c.synonym_targets.find(name);
    if (synonym == c.synonym_targets.end())
        return false;
    std::tie(owner, name) = synonym->second;
    return true;
}

void collect_reads_elsewhere(Conn& c, const std::string& owner, const std::string& view,
                             std::set<std::pair<std::string, std::string>>& seen,
                             std::vector<std::pair<std::string, std::string>>& out)
{
    if (!seen.insert({owner, view}).second)
        return;
    std::optional<ViewAcross> across = view_across(c, owner, view);
    if (!across)
        return;
    const QueryTables query(across->query);
    const SignificantTokens& r = query.r;
    for (size_t k = 0; k + 2 < r.sig.size(); ++k) {
        if (!query.tables[k] || !r.op(k + 1, '.'))
            continue;
        if (r.name(k) == owner)
            collect_reads_elsewhere(c, owner, r.name(k + 2), seen, out);
        else
            out.emplace_back(r.name(k), r.name(k + 2));
        k += 2;
    }
}

void fn_view_across_schemas(sqlite3_context* ctx, int, sqlite3_value** v)
{
    Conn& c = *static_cast<Conn*>(sqlite3_user_data(ctx));
    auto text = [&](int i) {
        const unsigned char* t = sqlite3_value_text(v[i]);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    // Only a session that may read the view learns that it is there.
    if (!has_object_privilege(c, text(0), text(1), "SELECT")) {
        result_ora(ctx, ora_error(kNoSuchTable));
        return;
    }
    ErrorRecord e = ora_error(kUnimplemented);
    e.text.insert(e.text.size() - 1,
                  ": a view of another schema's objects read other than by its name in a FROM "
                  "list");
    result_ora(ctx, e);
}

} // namespace

ViewBeingMade::ViewBeingMade(Conn& c, std::pair<std::string, std::string> view) : c_(c)
{
    c_.expanding_views.push_back(std::move(view));
}

ViewBeingMade::~ViewBeingMade()
{
    c_.expanding_views.pop_back();
}

bool resolve_views_across_schemas(OCIStmt& s, ResolvedNames& resolved, ErrorRecord& err)
{
    Conn& c = *s.conn;
    SignificantTokens r(s);
    std::vector<bool> tables = table_positions(r);
    if (std::none_of(tables.begin(), tables.end(), [](bool t) { return t; }))
        return true;
    const std::set<std::string> ctes = query_names(r);
    for (size_t k = 0; k < r.sig.size(); ++k) {
        if (!tables[k] || written_table(r, k))
            continue;
        const size_t last = r.op(k + 1, '.') && r.is_name(k + 2) ? k + 2 : k;
        std::string owner, name;
        if (!named_object(c, s, r, k, ctes, owner, name)) {
            if (last == k && !ctes.count(name) && s.view_owner.empty())
                s.unowned_names.insert(name);
            k = last;
            continue;
        }
        std::optional<ViewAcross> view = view_across(c, owner, name);
        if (!view) {
            // A view's query reads what its owner may read without a role.
            if (!s.view_owner.empty()) {
                if (owner != s.view_owner && !may_read(c, s.view_owner, owner, name))
                    return refuse_at(s, r, k, err, ora_error(kNoSuchTable));
                s.view_reads.insert({owner, name});
            }
            k = last;
            continue;
        }
        if (!may_read(c, s.view_owner, owner, name))
            return refuse_at(s, r, k, err, ora_error(kNoSuchTable));
        std::string text;
        if (ErrorRecord why; !view_subquery(s, owner, name, *view, text, why)) {
            // What the query reads is gone, or its owner may no longer read it.
            if (why.code == kNoSuchTable || why.code == kViewHasErrors)
                why = ora_error(kViewHasErrors, owner + "." + name);
            return refuse_at(s, r, k, err, std::move(why));
        }
        const bool aliased = r.is_name(last + 1) && (r.token(last + 1).kind == Token::Quoted ||
                                                     !ends_from_item(r.word(last + 1)));
        resolved[r.sig[k]] = aliased ? text : text + " " + ocilite::quoted(name);
        for (size_t j = k + 1; j <= last; ++j)
            resolved[r.sig[j]] = "";
        k = last;
    }
    return true;
}

int view_across_reads(OCIStmt& s, const std::string& owner, const std::string& view)
{
    std::optional<ViewAcross> across = view_across(*s.conn, owner, view);
    if (!across)
        return -1;
    std::string text;
    if (ErrorRecord why; !view_subquery(s, owner, view, *across, text, why))
        return 0;
    InternalScope internal(*s.conn);
    SqliteQuery compiled(s.conn->db, "SELECT * FROM " + text);
    return compiled.st ? 1 : 0;
}

void recheck_views_reading(OCIStmt& s)
{
    Conn& c = *s.conn;
    std::vector<std::pair<std::string, std::string>> views;
    {
        InternalScope internal(c);
        SqliteQuery q(c.db, "SELECT owner, view_name FROM " + kDict +
                                ".dict_views WHERE owner <> ?1 AND instr(upper(text), ?2) > 0");
        q.bind(1, c.schema).bind(2, c.schema + ".");
        while (q.row())
            views.emplace_back(q.text(0), q.text(1));
    }
    for (const auto& [owner, view] : views) {
        if (!c.reach_schema(owner))
            continue;
        const int reads = view_across_reads(s, owner, view);
        if (reads < 0)
            continue;
        InternalScope internal(c);
        SqliteQuery status(c.db, "UPDATE " + kDict +
                                     ".dict_objects SET status = ?3 WHERE owner = ?1 AND "
                                     "object_name = ?2 AND object_type = 'VIEW'");
        status.bind(1, owner).bind(2, view).bind(3, reads ? "VALID" : "INVALID");
        status.done();
    }
}

std::vector<std::pair<std::string, std::string>>
view_reads_elsewhere(Conn& c, const std::string& owner, const std::string& view)
{
    std::set<std::pair<std::string, std::string>> seen;
    std::vector<std::pair<std::string, std::string>> out;
    collect_reads_elsewhere(c, owner, view, seen, out);
    return out;
}

int create_view_across_schemas(OCIStmt& s, ErrorRecord& err)
{
    Conn& c = *s.conn;
    SignificantTokens r(s);
    size_t k = 1;
    while (k < r.sig.size() && !r.is_word(k, "VIEW"))
        ++k;
    size_t next = 0;
    const auto [owner, view] = r.object_name(k + 1, c.schema, next);
    if (owner != c.schema)
        return 1;
    std::vector<std::string> columns;
    const bool listed = r.op(next, '(');
    if (listed) {
        const size_t close = r.match(next);
        for (size_t j = next + 1; j < close; ++j)
            if (r.is_name(j))
                columns.push_back(r.name(j));
        next = close + 1;
    }
    if (!r.is_word(next, "AS") || next + 1 >= r.sig.size())
        return 1;
    const size_t first = next + 1;
    std::vector<bool> tables = table_positions(r);
    const std::set<std::string> ctes = query_names(r);
    bool across = false;
    std::string query;
    size_t copied = r.pos(first);
    for (k = first; k < r.sig.size(); ++k) {
        if (!tables[k])
            continue;
        const size_t last = r.op(k + 1, '.') && r.is_name(k + 2) ? k + 2 : k;
        const std::string named_owner = last == k ? c.schema : r.name(k), name = r.name(last);
        const bool own = named_owner == c.schema;
        if (!own && !across_database(c, named_owner).empty())
            across = true;
        else if (own && !(last == k && ctes.count(name)) && view_across(c, c.schema, name))
            across = true;
        // The query keeps the session's own objects named with their owner, for other sessions.
        if (last == k && !ctes.count(name) && own_object(c, name)) {
            query += s.text.substr(copied, r.pos(k) - copied) + ocilite::quoted(c.schema) + ".";
            copied = r.pos(k);
        }
        k = last;
    }
    if (!across)
        return 1;
    query += s.text.substr(copied);
    while (!query.empty() && std::isspace(static_cast<unsigned char>(query.back())))
        query.pop_back();
    if (columns.empty()) {
        OCIStmt described(nullptr);
        described.text = described.client_text = query;
        described.tokens = tokenize(described.text);
        described.info = classify(described.text, described.tokens);
        described.prepared = true;
        described.conn = s.conn;
        ErrorRecord ignored;
        if (!stmt_compile(described, ignored))
            return 1;
        stmt_describe(described);
        for (const Column& column : described.cols)
            columns.push_back(column.name);
    }
    std::string list, nulls;
    for (const auto& column : columns) {
        list += (list.empty() ? "" : ", ") + ocilite::quoted(column);
        nulls += nulls.empty() ? "NULL" : ", NULL";
    }
    const std::string sql = "CREATE VIEW main." + quoted_object(view) + "(" + list +
                            ") AS SELECT " + nulls + " WHERE " + kStandInFunction + "(" +
                            string_literal(owner) + ", " + string_literal(view) + ", " +
                            string_literal(query) + ", " + (listed ? "1" : "0") + ")";
    return c.exec(sql.c_str(), err) ? 0 : -1;
}

void register_views_across_schemas(Conn& c)
{
    sqlite3_create_function_v2(c.db, kStandInFunction, 4, SQLITE_UTF8, &c,
                               walled<fn_view_across_schemas>, nullptr, nullptr, nullptr);
}

namespace {

// A grant on the grantor's own view passes on the grant option of what it reads elsewhere.
[[maybe_unused]] const bool view_reads_registered = [] {
    g_registered_calls.view_reads_elsewhere = &view_reads_elsewhere;
    return true;
}();

} // namespace

} // namespace ocilite
