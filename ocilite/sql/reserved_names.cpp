// Where a statement names an object, read from its tokens, and the stored form written there.
#include "reserved_names.h"

#include <algorithm>
#include <set>

#include "quoted_name.h"
#include "session_dictionary.h"
#include "significant_tokens.h"
#include "table_positions.h"

namespace ocilite {
namespace {

// The words of DDL after which an object's name comes, and MERGE's USING (whose source takes
// an alias from the MERGE's own rewrite).
const std::set<std::string> kObjectWords = {"TABLE",   "VIEW",       "INDEX",
                                            "TRIGGER", "REFERENCES", "USING"};

// The first token of the [owner .] name whose last token is k.
size_t name_start(const SignificantTokens& r, size_t k)
{
    return k >= 2 && r.op(k - 1, '.') && r.is_name(k - 2) ? k - 2 : k;
}

// A table read as "FROM (name)", the name from first to k.
bool parenthesized_table(const SignificantTokens& r, size_t first, size_t k)
{
    return first >= 2 && r.op(first - 1, '(') && r.op(k + 1, ')') &&
           (r.is_word(first - 2, "FROM") || r.is_word(first - 2, "JOIN") || r.op(first - 2, ','));
}

// The name at k (its owner, when written, before it) names an object, not a column.
bool object_position(const SignificantTokens& r, const std::vector<bool>& tables, size_t k)
{
    if (r.op(k + 1, '.'))
        return false;
    const size_t first = name_start(r, k);
    if (tables[first] || parenthesized_table(r, first, k))
        return true;
    if (first == 0)
        return false;
    const std::string before = r.word(first - 1);
    if (kObjectWords.count(before))
        return true;
    // CREATE INDEX ... ON t (...), CREATE TRIGGER ... ON t, RENAME a TO b.
    const std::string verb = r.word(0);
    if (before == "ON")
        return verb == "CREATE";
    if (verb == "RENAME")
        return first == 1 || before == "TO";
    return verb == "ALTER" && before == "TO" && r.is_word(first - 2, "RENAME");
}

// A table read or written where the statement's qualifiers may name it by its name: one without
// an alias of its own takes its written name as alias.
bool takes_alias(const SignificantTokens& r, const std::vector<bool>& tables, size_t k)
{
    const size_t first = name_start(r, k);
    if (parenthesized_table(r, first, k))
        return true;
    if (!tables[first] || r.is_word(first - 1, "INTO") || r.is_word(first - 1, "TABLE"))
        return false;
    return !(r.is_name(k + 1) &&
             (r.token(k + 1).kind == Token::Quoted || !ends_from_item(r.word(k + 1))));
}

} // namespace

std::optional<ResolvedNames> with_reserved_names(std::string_view sql,
                                                 const std::vector<Token>& tokens,
                                                 const ResolvedNames& resolved)
{
    auto reserved = [&](const Token& t) {
        return (t.kind == Token::Word && reserved_by_engine(sql.substr(t.pos, t.len))) ||
               (t.kind == Token::Quoted && t.len >= 2 &&
                reserved_by_engine(sql.substr(t.pos + 1, t.len - 2)));
    };
    if (std::none_of(tokens.begin(), tokens.end(), reserved))
        return std::nullopt;
    OCIStmt s(nullptr);
    s.text = std::string(sql);
    s.tokens = tokens;
    SignificantTokens r(s);
    const std::vector<bool> tables = table_positions(r);
    const std::set<std::string> queries = query_names(r);
    ResolvedNames out = resolved;
    for (size_t k = 0; k < r.sig.size(); ++k) {
        // A WITH clause's query is no object, whatever its name.
        if (!reserved(r.token(k)) || !object_position(r, tables, k) ||
            (name_start(r, k) == k && queries.count(r.name(k))))
            continue;
        std::string text = quoted_object(r.name(k));
        if (takes_alias(r, tables, k))
            text += " AS " + quoted(r.name(k));
        out.emplace(r.sig[k], std::move(text));
    }
    return out;
}

} // namespace ocilite
