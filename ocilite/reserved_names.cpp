// Where a statement names an object, read from its tokens, and the stored form written there.
#include "reserved_names.h"

#include <set>

#include "quoted_name.h"
#include "session_dictionary.h"
#include "significant_tokens.h"
#include "table_positions.h"

namespace ocilite {
namespace {

// The words of DDL after which an object's name comes.
const std::set<std::string> kObjectWords = {"TABLE", "VIEW", "INDEX", "TRIGGER", "REFERENCES"};

// The first token of the [owner .] name whose last token is k.
size_t name_start(const SignificantTokens& r, size_t k)
{
    return k >= 2 && r.op(k - 1, '.') && r.is_name(k - 2) ? k - 2 : k;
}

// The name at k (its owner, when written, before it) names an object, not a column.
bool object_position(const SignificantTokens& r, const std::vector<bool>& tables, size_t k)
{
    if (r.op(k + 1, '.'))
        return false;
    const size_t first = name_start(r, k);
    if (tables[first])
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
    if (!tables[first] || r.is_word(first - 1, "INTO") || r.is_word(first - 1, "TABLE"))
        return false;
    return !(r.is_name(k + 1) &&
             (r.token(k + 1).kind == Token::Quoted || !ends_from_item(r.word(k + 1))));
}

} // namespace

void resolve_reserved_names(const OCIStmt& s, ResolvedNames& resolved)
{
    SignificantTokens r(s);
    std::vector<bool> tables;
    std::set<std::string> queries;
    for (size_t k = 0; k < r.sig.size(); ++k) {
        if (!r.is_name(k) || !reserved_by_engine(r.name(k)))
            continue;
        if (tables.empty()) {
            tables = table_positions(r);
            queries = query_names(r);
        }
        // A WITH clause's query is no object, whatever its name.
        if (!object_position(r, tables, k) || (name_start(r, k) == k && queries.count(r.name(k))))
            continue;
        std::string text = quoted(engine_object_name(r.name(k)));
        if (takes_alias(r, tables, k))
            text += " AS " + quoted(r.name(k));
        resolved.emplace(r.sig[k], std::move(text));
    }
}

} // namespace ocilite
