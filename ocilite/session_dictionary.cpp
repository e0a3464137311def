// The dictionary's views, made on a session's connection as its statements name them.
#include "session_dictionary.h"

#include <strings.h>

#include "ascii.h"
#include "conn.h"
#include "dictionary_views.h"
#include "quoted_name.h"
#include "sqlite_query.h"

namespace ocilite {
namespace {

// Every view's name begins so; other names are passed over without a look-up.
bool may_name_view(std::string_view name)
{
    for (const char* prefix : {"ALL_", "USER_", "DBA_", "V$", "SESSION_", "ROLE_"}) {
        size_t n = std::char_traits<char>::length(prefix);
        if (name.size() > n && strncasecmp(name.data(), prefix, n) == 0)
            return true;
    }
    return false;
}

// The view a Word or Quoted token names, as the dictionary holds it; empty when none.
std::string dictionary_view_named(std::string_view text, const Token& t)
{
    if (t.kind != Token::Word && t.kind != Token::Quoted)
        return {};
    std::string_view written =
        t.kind == Token::Quoted ? text.substr(t.pos + 1, t.len - 2) : text.substr(t.pos, t.len);
    if (!may_name_view(written))
        return {};
    // The engine finds names in any case, quoted or not: so does the look-up.
    std::string name = ascii_upper(written);
    return dictionary_view_query(name, false).empty() ? std::string() : name;
}

// The view names among tokens, leaving out those written after a dot (another schema's object
// or a column).
std::set<std::string> named_views(std::string_view text, const std::vector<Token>& tokens)
{
    std::set<std::string> out;
    const Token* before = nullptr;
    for (const Token& t : tokens) {
        if (!is_significant(t.kind))
            continue;
        bool after_dot = before && is_op(text, *before, '.');
        before = &t;
        if (after_dot)
            continue;
        if (std::string name = dictionary_view_named(text, t); !name.empty())
            out.insert(std::move(name));
    }
    return out;
}

// The view's query with each catalog table named through the catalog's schema.
std::string catalog_query(Conn& c, const std::string& name)
{
    if (c.catalog_tables.empty()) {
        SqliteQuery q(c.db,
                      "SELECT lower(name) FROM " + kDict + ".sqlite_schema WHERE type = 'table'");
        while (q.row())
            c.catalog_tables.insert(q.text(0));
    }
    const std::string& query = dictionary_view_query(name, c.old_dictionary);
    std::vector<Token> tokens = tokenize(query);
    std::string out;
    const Token* before = nullptr;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        std::string_view word = std::string_view(query).substr(t.pos, t.len);
        if (t.kind == Token::Word && !(before && is_op(query, *before, '.')) &&
            c.catalog_tables.count(std::string(word)) &&
            !(i + 1 < tokens.size() &&
              (is_op(query, tokens[i + 1], '.') || is_op(query, tokens[i + 1], '('))))
            out += kDict + ".";
        out += word;
        if (is_significant(t.kind))
            before = &t;
    }
    return out;
}

// Whether an object of the session's schema, or a temporary object of the session (a synonym's
// view, a temporary table's rows), has the name.
bool name_taken(Conn& c, const std::string& name)
{
    SqliteQuery q(c.db, "SELECT 1 FROM main.sqlite_schema WHERE name = ?1 COLLATE NOCASE UNION "
                        "ALL SELECT 1 FROM temp.sqlite_schema WHERE name = ?1 COLLATE NOCASE");
    q.bind(1, name);
    return q.row();
}

void make_view(Conn& c, const std::string& name)
{
    if (c.dictionary_views.count(name) || name_taken(c, name))
        return;
    std::string query = catalog_query(c, name);
    // A view that reads another is made after it.
    std::vector<Token> tokens = tokenize(query);
    for (const std::string& inner : named_views(query, tokens))
        if (inner != name)
            make_view(c, inner);
    if (sqlite3_exec(c.db, ("CREATE TEMP VIEW " + quoted(name) + " AS " + query).c_str(), nullptr,
                     nullptr, nullptr) == SQLITE_OK)
        c.dictionary_views[name] = c.in_transaction();
}

} // namespace

void provide_dictionary_views(Conn& c, std::string_view text, const std::vector<Token>& tokens)
{
    std::set<std::string> names = named_views(text, tokens);
    if (names.empty())
        return;
    InternalScope internal(c);
    restore_dictionary_views(c);
    for (const std::string& name : names)
        make_view(c, name);
}

void restore_dictionary_views(Conn& c)
{
    bool pending = false;
    for (const auto& [name, in_transaction] : c.dictionary_views)
        pending = pending || in_transaction;
    if (!pending)
        return;
    InternalScope internal(c);
    std::set<std::string> present;
    {
        SqliteQuery q(c.db, "SELECT name FROM temp.sqlite_schema WHERE type = 'view'");
        while (q.row())
            present.insert(q.text(0));
    }
    std::vector<std::string> lost;
    for (auto& [name, in_transaction] : c.dictionary_views) {
        if (!in_transaction)
            continue;
        if (present.count(name))
            in_transaction = c.in_transaction();
        else
            lost.push_back(name);
    }
    for (const std::string& name : lost) {
        c.dictionary_views.erase(name);
        make_view(c, name);
    }
}

void yield_dictionary_views(Conn& c, const std::set<std::string>& names)
{
    InternalScope internal(c);
    for (auto it = c.dictionary_views.begin(); it != c.dictionary_views.end();) {
        if (!names.count(it->first)) {
            ++it;
            continue;
        }
        sqlite3_exec(c.db, ("DROP VIEW IF EXISTS temp." + quoted(it->first)).c_str(), nullptr,
                     nullptr, nullptr);
        it = c.dictionary_views.erase(it);
    }
}

std::string dictionary_rows(Conn& c, const std::string& name)
{
    return "(" + catalog_query(c, name) + ") " + name;
}

} // namespace ocilite
