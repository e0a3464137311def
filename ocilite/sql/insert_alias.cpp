// INSERT INTO t alias [(alias.c, ...)] VALUES | SELECT: Oracle takes a table alias there, the
// engine does not. Nothing after the target can see the alias, so it goes, with its prefix on
// the listed columns. Runs on the statement's text before its translation.
#include "significant_tokens.h"

namespace ocilite {

void drop_insert_alias(OCIStmt& s)
{
    SignificantTokens r(s);
    if (!r.is_word(0, "INSERT") || !r.is_word(1, "INTO") || !r.is_name(2))
        return;
    size_t k = 0;
    r.object_name(2, {}, k);
    if (!r.is_name(k))
        return;
    for (const char* clause : {"VALUES", "SELECT", "WITH", "PARTITION", "SUBPARTITION"})
        if (r.is_word(k, clause))
            return;
    const std::string alias = r.name(k);
    // The later edits go first, so that earlier positions stay true.
    std::vector<std::pair<size_t, size_t>> cuts; // position, length
    cuts.emplace_back(r.pos(k), r.pos(k + 1) - r.pos(k));
    if (r.op(k + 1, '(')) {
        const size_t close = r.match(k + 1);
        for (size_t j = k + 2; j + 2 < close && close < r.sig.size(); ++j)
            if ((j == k + 2 || r.op(j - 1, ',')) && r.is_name(j) && r.name(j) == alias &&
                r.op(j + 1, '.'))
                cuts.emplace_back(r.pos(j), r.pos(j + 2) - r.pos(j));
    }
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it)
        edit_statement_text(s, it->first, it->second, "");
    s.tokens = tokenize(s.text);
}

} // namespace ocilite
