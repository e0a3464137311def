// INSERT ... VALUES with DEFAULT as a value: the engine has no such value, so the column and its
// DEFAULT leave the statement and the column takes its default as an unnamed one does. Without a
// column list the table's columns are listed first. Runs on the statement's text before its
// translation.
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

} // namespace

void drop_default_values(OCIStmt& s)
{
    SignificantTokens r(s);
    if (!r.is_word(0, "INSERT") || !r.is_word(1, "INTO") || !r.is_name(2))
        return;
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
        return;
    const size_t close = r.match(k + 1);
    if (close >= r.sig.size())
        return;
    const auto values = list_items(r, k + 1, close);
    bool any = false;
    for (const auto& [first, end] : values)
        any = any || (end == first + 1 && r.is_word(first, "DEFAULT"));
    if (!any)
        return;
    if (columns.empty())
        columns = table_columns(*s.conn, owner, table);
    // A count that differs is the engine's to report, with the statement as written.
    if (columns.size() != values.size())
        return;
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
}

} // namespace ocilite
