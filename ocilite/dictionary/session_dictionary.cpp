// The dictionary's views, made on a session's connection as its statements name them.
#include "session_dictionary.h"

#include <strings.h>

#include <algorithm>

#include "ascii.h"
#include "conn.h"
#include "dictionary_views.h"
#include "quoted_name.h"
#include "registered_calls.h"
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

// A Word or Quoted token's name as written, without its quotes; empty for other tokens.
std::string_view written_name(std::string_view text, const Token& t)
{
    if (t.kind == Token::Quoted)
        return text.substr(t.pos + 1, t.len - 2);
    return t.kind == Token::Word ? text.substr(t.pos, t.len) : std::string_view();
}

// The view a Word or Quoted token names, as the dictionary holds it; empty when none.
std::string dictionary_view_named(std::string_view text, const Token& t)
{
    std::string_view written = written_name(text, t);
    if (!may_name_view(written))
        return {};
    // The engine finds names in any case, quoted or not: so does the look-up.
    std::string name = ascii_upper(written);
    return dictionary_view_query(name, false).empty() ? std::string() : name;
}

// A view's name in a statement: its token, and where a FROM list names a table there, whether
// an alias follows.
struct NamedView {
    size_t token;
    std::string name;
    bool in_from = false, aliased = false, written = false;
};

// The words that end a FROM list, or an item of it where an alias could stand.
bool ends_from_list(const std::string& word)
{
    static const std::set<std::string> kWords = {
        "WHERE",  "GROUP",   "ORDER",  "HAVING", "UNION", "INTERSECT", "MINUS",
        "EXCEPT", "CONNECT", "START",  "WINDOW", "FETCH", "OFFSET",    "FOR",
        "MODEL",  "LIMIT",   "SELECT", "VALUES", "SET",   "RETURNING"};
    return kWords.count(word) > 0;
}

} // namespace

bool ends_from_item(const std::string& word)
{
    static const std::set<std::string> kWords = {"JOIN",    "INNER",   "LEFT",     "RIGHT", "FULL",
                                                 "CROSS",   "NATURAL", "ON",       "USING", "PIVOT",
                                                 "UNPIVOT", "WITH",    "PARTITION"};
    return ends_from_list(word) || kWords.count(word) > 0;
}

namespace {

// The view names among tokens, leaving out those written after a dot (another schema's object
// or a column).
std::vector<NamedView> named_views(std::string_view text, const std::vector<Token>& tokens)
{
    std::vector<NamedView> out;
    // Most statements name no view: they are passed over before any word is read.
    if (std::none_of(tokens.begin(), tokens.end(),
                     [&](const Token& t) { return may_name_view(written_name(text, t)); }))
        return out;
    std::vector<size_t> sig = significant_indices(tokens);
    auto word = [&](size_t k) {
        return k < sig.size() ? token_word(text, tokens[sig[k]]) : std::string();
    };
    auto op = [&](size_t k, char ch) { return k < sig.size() && is_op(text, tokens[sig[k]], ch); };
    std::vector<int> from_lists; // the depths of the FROM lists open at the token
    int depth = 0;
    bool table_next = false;
    for (size_t k = 0; k < sig.size(); ++k) {
        const Token& t = tokens[sig[k]];
        const bool table_here = table_next;
        table_next = false;
        if (op(k, '(')) {
            // FROM (name): the name stands where the parenthesis does.
            table_next = table_here;
            ++depth;
            continue;
        }
        if (op(k, ')')) {
            --depth;
            while (!from_lists.empty() && from_lists.back() > depth)
                from_lists.pop_back();
            continue;
        }
        const std::string w = word(k);
        if (w == "FROM") {
            // DELETE FROM names the table it writes.
            table_next = !(k == 1 && word(0) == "DELETE");
            from_lists.push_back(depth);
        } else if (w == "JOIN") {
            table_next = true;
        } else if (op(k, ',')) {
            table_next = !from_lists.empty() && from_lists.back() == depth;
        } else if (!from_lists.empty() && from_lists.back() == depth && ends_from_list(w)) {
            from_lists.pop_back();
        }
        if (k > 0 && op(k - 1, '.'))
            continue;
        std::string name = dictionary_view_named(text, t);
        if (name.empty())
            continue;
        NamedView named{sig[k], std::move(name)};
        named.in_from = table_here && !op(k + 1, '.') && !op(k + 1, '(') && !op(k + 1, '@');
        const std::string first = word(0), before = k > 0 ? word(k - 1) : std::string();
        named.written = (before == "INTO" && (first == "INSERT" || first == "MERGE")) ||
                        (k == 1 && (first == "UPDATE" || first == "DELETE")) ||
                        (k == 2 && first == "DELETE" && before == "FROM");
        named.aliased = k + 1 < sig.size() &&
                        (tokens[sig[k + 1]].kind == Token::Quoted ||
                         (tokens[sig[k + 1]].kind == Token::Word && !ends_from_item(word(k + 1))));
        out.push_back(std::move(named));
    }
    return out;
}

// The view's query with each catalog table named through the catalog's schema `alias`.
std::string catalog_query(Conn& c, const std::string& name, const std::string& alias = kDict)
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
            out += alias + ".";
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
    for (const NamedView& inner : named_views(query, tokens))
        if (inner.name != name)
            make_view(c, inner.name);
    if (sqlite3_exec(c.db, ("CREATE TEMP VIEW " + quoted(name) + " AS " + query).c_str(), nullptr,
                     nullptr, nullptr) == SQLITE_OK)
        c.dictionary_views[name] = c.in_transaction();
}

} // namespace

int provide_dictionary_views(Conn& c, std::string_view text, const std::vector<Token>& tokens,
                             ResolvedNames& in_place, size_t& refused)
{
    const std::string_view second_name = kDictionaryRowsAlias;
    for (size_t i = 0; i < tokens.size(); ++i) {
        std::string_view written = written_name(text, tokens[i]);
        if (written.size() == second_name.size() &&
            strncasecmp(written.data(), second_name.data(), written.size()) == 0) {
            refused = i;
            return 942;
        }
    }
    std::vector<NamedView> named = named_views(text, tokens);
    if (named.empty())
        return 0;
    InternalScope internal(c);
    restore_dictionary_views(c);
    for (const NamedView& view : named) {
        if (c.dictionary_views.count(view.name) || name_taken(c, view.name))
            continue;
        // A write to a view is refused however it runs; made now, the view would be a schema
        // change that a later rollback answers by ending the session's open cursors.
        if (view.written && c.in_transaction()) {
            refused = view.token;
            return 1732;
        }
        if (!c.in_transaction() || !view.in_from || !c.dictionary_rows_attached) {
            make_view(c, view.name);
            continue;
        }
        // What the view would refuse the session stays unknown to the engine: ORA-00942.
        if (g_registered_calls.refuses_dictionary_view(c, view.name))
            continue;
        in_place[view.token] = "(" + catalog_query(c, view.name, kDictionaryRowsAlias) + ")" +
                               (view.aliased ? "" : " " + quoted(view.name));
    }
    return 0;
}

void restore_dictionary_views(Conn& c)
{
    if (std::none_of(c.dictionary_views.begin(), c.dictionary_views.end(),
                     [](const auto& view) { return view.second; }))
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
        // A view the engine would not drop still stands over the name: the session keeps it as
        // its own, and its next look at the names tries again.
        if (names.count(it->first) &&
            sqlite3_exec(c.db, ("DROP VIEW IF EXISTS temp." + quoted(it->first)).c_str(), nullptr,
                         nullptr, nullptr) == SQLITE_OK)
            it = c.dictionary_views.erase(it);
        else
            ++it;
    }
}

std::string dictionary_rows(Conn& c, const std::string& name)
{
    return "(" + catalog_query(c, name) + ") " + name;
}

} // namespace ocilite
