// FETCH FIRST n PERCENT ROWS and FETCH FIRST ... WITH TIES: a LIMIT whose count a copy of the
// query works out: its number of rows for PERCENT (CEIL of the share), and for WITH TIES the
// number of rows that rank, by the ORDER BY keys, within the offset and the count, less the
// offset. The copy is made of tokens, so the passes after this one rewrite it as the query.
#include <cstdlib>

#include "order_tokens.h"
#include "translate_pass.h"

namespace ocilite {
namespace {

// Text of this pass's own as tokens, so that the passes after it see its parentheses: "(", ")"
// and "," as operators, the runs between them as words.
std::vector<OutTok> spelled(const OutTok& at, const std::string& text)
{
    std::vector<OutTok> out;
    std::string run;
    auto flush = [&] {
        if (!run.empty())
            out.push_back(made(at, Token::Word, run));
        run.clear();
    };
    for (char c : text) {
        if (c == '(' || c == ')' || c == ',') {
            flush();
            out.push_back(made(at, Token::Op, std::string(1, c)));
        } else if (c == ' ') {
            flush();
            out.push_back(made(at, Token::Space, " "));
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

// The clauses of the query level that a FETCH at index fetch ends.
struct Limited {
    size_t start = 0;                // the level's first token (WITH or SELECT)
    size_t select = Pass::npos;      // its last SELECT
    size_t from = Pass::npos;        // that SELECT's FROM
    size_t order = Pass::npos;       // ORDER of ORDER BY
    size_t offset = Pass::npos;      // OFFSET
    size_t offset_rows = Pass::npos; // the ROW[S] after OFFSET's count
    size_t body_end = 0;             // the first token after the query proper
    bool combined = false;           // DISTINCT or a set operator: rows a rank cannot see
};

Limited limited_level(Pass& p, size_t fetch)
{
    Limited l;
    int d = p.depth(fetch);
    size_t start = fetch;
    while (start > 0 && p.depth(start - 1) >= d)
        --start;
    l.start = start;
    for (size_t j = start; j < fetch; ++j) {
        if (p.depth(j) != d)
            continue;
        if (p.word(j, "SELECT")) {
            l.select = j;
            l.from = Pass::npos;
            l.combined = l.combined || p.word(j + 1, "DISTINCT") || p.word(j + 1, "UNIQUE");
        } else if (p.word(j, "FROM") && l.from == Pass::npos) {
            l.from = j;
        } else if (p.word(j, "ORDER") && p.word(j + 1, "BY")) {
            l.order = j;
        } else if (p.word(j, "OFFSET")) {
            l.offset = j;
        } else if ((p.word(j, "ROW") || p.word(j, "ROWS")) && l.offset != Pass::npos) {
            l.offset_rows = j;
        } else if (set_operator(p, j)) {
            l.combined = true;
        }
    }
    l.body_end = l.order != Pass::npos ? l.order : l.offset != Pass::npos ? l.offset : fetch;
    return l;
}

// [first, last) ranges of the items of a list at depth d, split at its commas.
std::vector<std::pair<size_t, size_t>> list_items(Pass& p, size_t first, size_t last, int d)
{
    std::vector<std::pair<size_t, size_t>> out;
    size_t item = first;
    for (size_t m = first; m <= last; ++m)
        if (m == last || (p.is(m, ",") && p.depth(m) == d)) {
            if (m > item)
                out.emplace_back(item, m);
            item = m + 1;
        }
    return out;
}

// The ORDER BY keys copied for a window's ORDER BY, where a position or a select list alias
// means nothing: those become the select item's expression.
std::vector<OutTok> window_keys(std::vector<OutTok>& toks, Pass& p, const Limited& l,
                                size_t keys_end)
{
    int d = p.depth(l.order);
    struct Item {
        size_t first, last; // the expression, [first, last)
        std::string alias;
    };
    std::vector<Item> items;
    for (auto [first, last] : list_items(p, l.select + 1, l.from, d)) {
        Item it{first, last, {}};
        const OutTok& end = p.at(last - 1);
        // CASE's END closes the expression; it names nothing.
        bool named = last - first >= 2 && (end.kind == Token::Word || end.kind == Token::Quoted) &&
                     !p.word(last - 1, "END") &&
                     (p.is(last - 2, ")") || p.at(last - 2).kind != Token::Op);
        if (named) {
            it.alias = end.text;
            it.last = p.word(last - 2, "AS") ? last - 2 : last - 1;
        }
        items.push_back(it);
    }
    std::vector<OutTok> out;
    for (auto [first, last] : list_items(p, l.order + 2, keys_end, d)) {
        if (!out.empty())
            out.push_back(made(p.at(first), Token::Op, ","));
        for (size_t m = first; m < last; ++m) {
            const OutTok& t = p.at(m);
            const Item* named = nullptr;
            bool whole = m == first && (m + 1 == last || p.word(m + 1, "ASC") ||
                                        p.word(m + 1, "DESC") || p.word(m + 1, "NULLS"));
            if (whole && t.kind == Token::Number) {
                size_t n = static_cast<size_t>(std::atol(t.text.c_str()));
                if (n >= 1 && n <= items.size())
                    named = &items[n - 1];
            } else if ((t.kind == Token::Word || t.kind == Token::Quoted) &&
                       !(m > first && p.is(m - 1, ".")) && !p.is(m + 1, "(")) {
                for (const Item& it : items)
                    if (it.alias == t.text)
                        named = &it;
            }
            out.push_back(made(t, Token::Space, " "));
            if (!named) {
                out.push_back(copy_of(toks, p, m, m).front());
                continue;
            }
            // What the passes put after the name stays after its expression.
            out.push_back(made(t, Token::Op, "("));
            std::vector<OutTok> expr = copy_of(toks, p, named->first, named->last - 1);
            out.insert(out.end(), expr.begin(), expr.end());
            out.push_back(made(t, Token::Op, ")"));
            out.back().after = t.after;
        }
    }
    return out;
}

// Rewrites the FETCH at index fetch when it asks for a share or for ties; false when it does
// not (the plain LIMIT of query_clause_pass serves it).
bool rewrite_fetch(std::vector<OutTok>& toks, Pass& p, size_t fetch, TranslateError& error)
{
    int d = p.depth(fetch);
    size_t rows = Pass::npos, end = fetch;
    for (size_t j = fetch + 2; j < p.size() && p.depth(j) >= d && !p.is(j, ";"); ++j) {
        end = j;
        if (rows == Pass::npos && p.depth(j) == d && (p.word(j, "ROW") || p.word(j, "ROWS")))
            rows = j;
    }
    if (rows == Pass::npos)
        return false;
    bool percent = p.word(rows - 1, "PERCENT");
    bool ties = p.word(rows + 1, "WITH") && p.word(rows + 2, "TIES");
    if (!percent && !ties)
        return false;
    size_t clause_end = ties ? rows + 2 : rows + 1;
    Limited l = limited_level(p, fetch);
    auto refuse = [&](size_t at) {
        if (!error.code)
            error = {kUnimplemented, p.at(at).pos};
        return true;
    };
    if ((!ties && !p.word(rows + 1, "ONLY")) || clause_end != end)
        return refuse(fetch);
    if (ties &&
        (l.order == Pass::npos || l.combined || l.select == Pass::npos || l.from == Pass::npos))
        return refuse(rows + 2);
    // The count and the offset, as copies of their tokens wherever they are wanted.
    size_t count_last = percent ? rows - 1 : rows;
    const OutTok& at = p.at(fetch);
    auto count = [&] {
        return count_last == fetch + 2 ? spelled(at, "1")
                                       : copy_of(toks, p, fetch + 2, count_last - 1);
    };
    auto offset = [&] {
        size_t last = l.offset_rows == Pass::npos ? fetch : l.offset_rows;
        return l.offset == Pass::npos ? spelled(at, "0") : copy_of(toks, p, l.offset + 1, last - 1);
    };
    TokenBuilder limit(at);
    // A count below zero is none (SQLite's LIMIT would take it for no limit).
    limit.word("LIMIT").op("(").tokens(offset()).tokens(
        spelled(at, "), (SELECT CASE WHEN \"OCILITE$N\" > 0 THEN \"OCILITE$N\" ELSE 0 "
                    "END FROM (SELECT "));
    if (!ties) {
        limit.tokens(spelled(at, "CEIL((SELECT COUNT(*) FROM ("))
            .tokens(copy_of(toks, p, l.start, l.body_end - 1))
            .tokens(spelled(at, ")) * ("))
            .tokens(count())
            .tokens(spelled(at, ") / 100.0) AS \"OCILITE$N\"))"));
    } else {
        size_t keys_end = l.offset != Pass::npos ? l.offset : fetch;
        limit.tokens(spelled(at, "(SELECT COUNT(*) FROM ("));
        if (l.select > l.start)
            limit.tokens(copy_of(toks, p, l.start, l.select - 1));
        limit.tokens(spelled(at, "SELECT RANK() OVER (ORDER BY "))
            .tokens(window_keys(toks, p, l, keys_end))
            .tokens(spelled(at, std::string(") AS \"OCILITE$RANK\"") +
                                    (percent ? ", COUNT(*) OVER () AS \"OCILITE$ROWS\" " : " ")))
            .tokens(copy_of(toks, p, l.from, l.body_end - 1))
            .tokens(spelled(at, ") WHERE \"OCILITE$RANK\" <= ("))
            .tokens(offset())
            .tokens(spelled(at, percent ? ") + CEIL(\"OCILITE$ROWS\" * (" : ") + ("))
            .tokens(count())
            .tokens(spelled(at, percent ? ") / 100.0)) - (" : ")) - ("))
            .tokens(offset())
            .tokens(spelled(at, ") AS \"OCILITE$N\"))"));
    }
    // The clause goes, and OFFSET with it: the LIMIT holds both.
    size_t first = l.offset != Pass::npos ? l.offset : fetch;
    for (size_t j = first; j <= clause_end; ++j)
        p.at(j).text.clear();
    toks.insert(toks.begin() + static_cast<long>(raw_index(toks, p, clause_end)) + 1,
                limit.out.begin(), limit.out.end());
    return true;
}

} // namespace

void row_limit_pass(std::vector<OutTok>& toks, TranslateError& error)
{
    for (size_t from = 0;;) {
        Pass p(toks);
        size_t fetch = Pass::npos;
        for (size_t j = 0; j + 1 < p.size() && fetch == Pass::npos; ++j)
            if (raw_index(toks, p, j) >= from && p.word(j, "FETCH") &&
                (p.word(j + 1, "FIRST") || p.word(j + 1, "NEXT")))
                fetch = j;
        if (fetch == Pass::npos)
            return;
        from = raw_index(toks, p, fetch) + 1;
        if (rewrite_fetch(toks, p, fetch, error) && error.code)
            return;
    }
}

} // namespace ocilite
