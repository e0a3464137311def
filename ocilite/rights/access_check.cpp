// Readying the session's authorizer for a statement about to compile: the names it writes with a
// schema, the synonyms' targets, the views read through, an INSERT's columns and the keys a write
// reads.
#include <string>
#include <vector>

#include "privileges.h"
#include "sql_rewrite.h"
#include "statement.h"
#include "statement_steps.h"

namespace ocilite {

namespace {

// The columns INSERT INTO [schema.]table [alias] (a, b, ...) names; empty when it names none.
std::vector<std::string> inserted_columns(const OCIStmt& s)
{
    std::vector<std::string> words = statement_words(s), out;
    auto query_at = [&](size_t k) {
        return k < words.size() &&
               (words[k] == "VALUES" || words[k] == "SELECT" || words[k] == "WITH");
    };
    size_t open = 3;
    if (open + 1 < words.size() && words[open] == ".")
        open += 2;
    if (open < words.size() && words[open] != "(" && !query_at(open))
        ++open;
    if (open >= words.size() || words[open] != "(" || query_at(open + 1))
        return out;
    for (size_t i = open + 1; i < words.size() && words[i] != ")"; ++i)
        if (words[i] != ",")
            out.push_back(words[i]);
    return out;
}

} // namespace

void prepare_access_check(const OCIStmt& s)
{
    Conn& c = *s.conn;
    refresh_session_names(c);
    c.qualified = qualified_names(s);
    c.view_reads = c.view_query_reads = s.view_reads;
    add_views_read_through(c, s.unowned_names);
    c.insert_columns = s.info.fn_code == 3 ? inserted_columns(s) : std::vector<std::string>{};
    // A synonym the statement uses names its target.
    for (const auto& t : s.tokens)
        if (t.kind == Token::Word)
            if (auto it = c.synonym_targets.find(token_word(s.text, t));
                it != c.synonym_targets.end())
                c.qualified.insert(it->second);
    const unsigned fn = s.info.fn_code;
    if (fn == kInsertCode || fn == kUpdateCode || fn == kDeleteCode || fn == kMergeCode)
        add_key_reads(c, s.text);
    else
        c.key_reads.clear();
    c.auth_code = 0;
    c.auth_detail.clear();
    c.touched_dictionary = false;
}

} // namespace ocilite
