// DEFAULT as a value, which the engine has not. In INSERT ... VALUES the column and its DEFAULT
// leave the statement and the column takes its default as an unnamed one does (without a column
// list the table's columns are listed first); this runs on the statement's text before its
// translation. In UPDATE's SET and in MERGE's UPDATE SET and INSERT VALUES the word becomes the
// column's default as the engine keeps it, an identity column's drawing from its sequence.
#include "conn.h"
#include "quoted_name.h"
#include "significant_tokens.h"
#include "sqlite_query.h"

namespace ocilite {
namespace {

// The items of the list whose "(" is at open: [first, end) token ranges.
std::vector<std::pair<size_t, size_t>> list_items(const SignificantTokens& r, size_t open,
                                                  size_t close)
{
    std::vector<std::pair<size_t, size_t>> items;
    size_t first = open + 1;
    for (size_t k = open + 1; k <= close; ++k) {
        if (r.op(k, '(') && k < close) {
            k = r.match(k);
            continue;
        }
        if (k == close || r.op(k, ',')) {
            items.emplace_back(first, k);
            first = k + 1;
        }
    }
    return items;
}

std::vector<std::string> table_columns(Conn& c, const std::string& owner, const std::string& table)
{
    InternalScope internal(c);
    SqliteQuery q(c.db, "SELECT name FROM pragma_table_info(?1, ?2) ORDER BY cid");
    q.bind(1, engine_object_name(table)).bind(2, owner == c.schema ? std::string("main") : owner);
    std::vector<std::string> names;
    while (q.row())
        names.push_back(quoted(q.text(0)));
    return names;
}

// The column's default in the engine's words, NULL without one; empty for no such column.
std::string default_of(const ColumnTypes& columns, const std::string& name)
{
    for (const ColumnType& c : columns)
        if (c.name == name || ascii_upper(c.name) == name)
            return c.fill.empty() ? std::string("NULL") : "(" + c.fill + ")";
    return {};
}

// The items of the list from `from` at its depth, up to a ")" closing it or a clause's word at
// that depth: [first, end) token ranges.
std::vector<std::pair<size_t, size_t>> clause_items(const SignificantTokens& r, size_t from)
{
    std::vector<std::pair<size_t, size_t>> items;
    size_t first = from, k = from;
    for (; k < r.sig.size(); ++k) {
        if (r.op(k, '(')) {
            k = r.match(k);
            continue;
        }
        if (r.op(k, ')') || r.is_word(k, "WHERE") || r.is_word(k, "WHEN") ||
            r.is_word(k, "DELETE") || r.is_word(k, "RETURNING") || r.is_word(k, "RETURN") ||
            r.is_word(k, "LOG"))
            break;
        if (r.op(k, ',')) {
            items.emplace_back(first, k);
            first = k + 1;
        }
    }
    if (k > first)
        items.emplace_back(first, k);
    return items;
}

} // namespace

std::map<size_t, std::string> default_keywords(const OCIStmt& s)
{
    std::map<size_t, std::string> out;
    SignificantTokens r(s);
    const bool update = r.is_word(0, "UPDATE");
    if (!update && !(r.is_word(0, "MERGE") && r.is_word(1, "INTO")))
        return out;
    bool any = false;
    for (size_t k = 0; k < r.sig.size() && !any; ++k)
        any = r.is_word(k, "DEFAULT");
    if (!any)
        return out;
    size_t k = 0;
    const auto [owner, table] = r.object_name(update ? 1 : 2, s.conn->schema, k);
    const ColumnTypes& columns =
        s.conn->schema_cache->columns(owner == s.conn->schema ? "main" : owner, table);
    if (columns.empty())
        return out;
    auto put = [&](size_t at, const std::string& column) {
        if (std::string fill = default_of(columns, column); !fill.empty())
            out.emplace(r.sig[at], std::move(fill));
    };
    for (; k < r.sig.size(); ++k) {
        if (r.op(k, '(')) {
            k = r.match(k);
        } else if (r.is_word(k, "SET")) {
            // [alias .] column = DEFAULT
            for (const auto& [first, end] : clause_items(r, k + 1))
                if ((end == first + 3 || (end == first + 5 && r.op(first + 1, '.'))) &&
                    r.op(end - 2, '=') && r.is_word(end - 1, "DEFAULT"))
                    put(end - 1, r.name(end - 3));
        } else if (!update && r.is_word(k, "INSERT")) {
            std::vector<std::string> names;
            size_t at = k + 1;
            if (r.op(at, '(')) {
                for (const auto& [first, end] : clause_items(r, at + 1))
                    names.push_back(r.name(end - 1));
                at = r.match(at) + 1;
            } else {
                for (const ColumnType& c : columns)
                    names.push_back(c.name);
            }
            if (!r.is_word(at, "VALUES") || !r.op(at + 1, '('))
                continue;
            const auto values = clause_items(r, at + 2);
            for (size_t i = 0; i < values.size() && i < names.size(); ++i)
                if (values[i].second == values[i].first + 1 &&
                    r.is_word(values[i].first, "DEFAULT"))
                    put(values[i].first, names[i]);
        }
    }
    return out;
}

int drop_default_values(OCIStmt& s)
{
    SignificantTokens r(s);
    if (!r.is_word(0, "INSERT") || !r.is_word(1, "INTO") || !r.is_name(2))
        return 0;
    size_t k = 0;
    const auto [owner, table] = r.object_name(2, s.conn->schema, k);
    const size_t target_end = k;
    std::vector<std::string> columns;
    if (r.op(k, '(')) {
        const size_t close = r.match(k);
        for (const auto& [first, end] : list_items(r, k, close))
            columns.push_back(s.text.substr(r.pos(first), r.pos(end) - r.pos(first)));
        k = close + 1;
    }
    if (!r.is_word(k, "VALUES") || !r.op(k + 1, '('))
        return 0;
    const size_t close = r.match(k + 1);
    if (close >= r.sig.size())
        return 0;
    const auto values = list_items(r, k + 1, close);
    bool any = false;
    for (const auto& [first, end] : values)
        any = any || (end == first + 1 && r.is_word(first, "DEFAULT"));
    if (!any)
        return 0;
    if (columns.empty())
        columns = table_columns(*s.conn, owner, table);
    // No such table: the engine reports it, with the statement as written.
    if (columns.empty())
        return 0;
    if (columns.size() != values.size())
        return columns.size() > values.size() ? 947 : 913;
    std::string kept_columns, kept_values;
    for (size_t i = 0; i < values.size(); ++i) {
        const auto [first, end] = values[i];
        if (end == first + 1 && r.is_word(first, "DEFAULT"))
            continue;
        kept_columns += (kept_columns.empty() ? "" : ", ") + columns[i];
        kept_values += (kept_values.empty() ? "" : ", ") +
                       s.text.substr(r.pos(first), r.pos(end) - r.pos(first));
    }
    const std::string with = kept_columns.empty()
                                 ? " DEFAULT VALUES"
                                 : " (" + kept_columns + ") VALUES (" + kept_values + ")";
    const size_t from = r.pos(target_end - 1) + r.token(target_end - 1).len;
    const size_t to = r.pos(close) + 1;
    edit_statement_text(s, from, to - from, with);
    s.tokens = tokenize(s.text);
    return 0;
}

} // namespace ocilite
