// Where a statement names its tables, read from its tokens.
#include "table_positions.h"

#include <set>

namespace ocilite {
namespace {

// The words that end a FROM list at its depth.
const std::set<std::string> kAfterFromList = {
    "WHERE",  "GROUP", "HAVING", "ORDER",  "CONNECT", "START",  "UNION", "INTERSECT", "MINUS",
    "EXCEPT", "MODEL", "FETCH",  "OFFSET", "FOR",     "WINDOW", "PIVOT", "UNPIVOT"};

} // namespace

std::vector<bool> table_positions(const SignificantTokens& r)
{
    std::vector<bool> out(r.sig.size(), false);
    // Per parenthesis depth: whether it holds a query, and whether its FROM list is open.
    std::vector<std::pair<bool, bool>> level{{true, false}};
    for (size_t k = 0; k < r.sig.size(); ++k) {
        if (r.op(k, '(')) {
            level.push_back({r.is_word(k + 1, "SELECT") || r.is_word(k + 1, "WITH"), false});
            continue;
        }
        if (r.op(k, ')')) {
            if (level.size() > 1)
                level.pop_back();
            continue;
        }
        auto& [query, in_from] = level.back();
        if (!query)
            continue;
        std::string w = r.token(k).kind == Token::Word ? r.word(k) : std::string();
        if (w == "FROM") {
            in_from = true;
            continue;
        }
        if (kAfterFromList.count(w))
            in_from = false;
        if (k == 0 || !r.is_name(k) || r.op(k + 1, '@'))
            continue;
        // INTO's table may have its column list next; elsewhere a name and "(" is a call.
        out[k] = r.is_word(k - 1, "INTO") ||
                 (!r.op(k + 1, '(') && (r.is_word(k - 1, "FROM") || r.is_word(k - 1, "JOIN") ||
                                        r.is_word(k - 1, "TABLE") ||
                                        (r.is_word(k - 1, "UPDATE") && !r.is_word(k - 2, "FOR")) ||
                                        (r.op(k - 1, ',') && in_from)));
    }
    return out;
}

std::set<std::string> query_names(const SignificantTokens& r)
{
    std::set<std::string> out;
    for (size_t k = 1; k + 1 < r.sig.size(); ++k) {
        bool listed = r.is_word(k - 1, "WITH") || (k >= 2 && r.op(k - 1, ',') && r.op(k - 2, ')'));
        if (!listed || !r.is_name(k))
            continue;
        size_t as = r.op(k + 1, '(') ? r.match(k + 1) + 1 : k + 1;
        if (r.is_word(as, "AS") && r.op(as + 1, '('))
            out.insert(r.name(k));
    }
    return out;
}

namespace {

const OCIStmt& with_text(OCIStmt& query, const std::string& text)
{
    query.text = text;
    query.tokens = tokenize(query.text);
    return query;
}

} // namespace

QueryTables::QueryTables(const std::string& text)
    : r(with_text(query, text)), tables(table_positions(r))
{
}

} // namespace ocilite
