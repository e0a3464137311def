// Comparisons with ANY, SOME and ALL, which SQLite lacks, as comparisons it has, with Oracle's
// three-valued answers: = ANY and <> ALL become IN and NOT IN; a list becomes comparisons joined
// by OR (ANY) or AND (ALL); a subquery is read once through a common table expression and its
// comparisons counted. The order pass then gives every comparison made here the numbers' order.
#include <string>
#include <vector>

#include "order_tokens.h"

namespace ocilite {
namespace {

bool quantifier(Pass& p, size_t k)
{
    return p.word(k, "ANY") || p.word(k, "SOME") || p.word(k, "ALL");
}

bool quantified_operator(Pass& p, size_t k)
{
    return p.is(k, "=") || p.is(k, "<>") || p.is(k, "!=") || p.is(k, "^=") || p.is(k, "<") ||
           p.is(k, "<=") || p.is(k, ">") || p.is(k, ">=");
}

bool not_equal(Pass& p, size_t k)
{
    return p.is(k, "<>") || p.is(k, "!=") || p.is(k, "^=");
}

// (a, b): a row of values, which only IN can compare.
bool row_value(Pass& p, size_t first, size_t last)
{
    if (!p.is(first, "(") || p.match(first) != last)
        return false;
    for (size_t j = first + 1; j < last; ++j)
        if (p.is(j, ",") && p.depth(j) == p.depth(first) + 1)
            return true;
    return false;
}

// x op e1 OR x op e2 ... (AND for ALL), in parentheses.
std::vector<OutTok> expanded_list(std::vector<OutTok>& toks, Pass& p, size_t first, size_t op,
                                  size_t open, size_t close, bool all)
{
    TokenBuilder r(p.at(op));
    r.op("(");
    size_t item = open + 1;
    for (size_t j = open + 1; j <= close; ++j) {
        if (!(j == close || (p.is(j, ",") && p.depth(j) == p.depth(open) + 1)))
            continue;
        bool original = item == open + 1;
        if (!original)
            r.word(all ? "AND" : "OR");
        r.tokens(copy_of(toks, p, first, op - 1, !original)).raw(Token::Space, " ");
        r.tokens(copy_of(toks, p, op, op, !original)).raw(Token::Space, " ");
        r.tokens(copy_of(toks, p, item, j - 1, false));
        item = j + 1;
    }
    return r.op(")").out;
}

// (WITH OCILITE_QUANTIFIEDn(OCILITE_QV) AS (S) SELECT CASE WHEN COUNT(CASE WHEN [NOT] (x op QV)
//  THEN 1 END) > 0 THEN 1 | 0 WHEN COUNT(*) > COUNT(x op QV) THEN NULL ELSE 0 | 1 END FROM ...):
// ANY holds when one row's comparison holds, ALL fails when one fails, and otherwise a row whose
// comparison is unknown makes the answer unknown; no rows: ANY is false, ALL true.
std::vector<OutTok> counted_subquery(std::vector<OutTok>& toks, Pass& p, size_t first, size_t op,
                                     size_t open, size_t close, bool all, const std::string& name)
{
    auto compared = [&](TokenBuilder& r) {
        r.op("(").tokens(copy_of(toks, p, first, op - 1)).raw(Token::Space, " ");
        r.tokens(copy_of(toks, p, op, op)).raw(Token::Space, " ");
        r.raw(Token::Word, "OCILITE_QV").op(")");
    };
    auto unexamined = [](TokenBuilder& r, const char* o) {
        r.op(o);
        r.out.back().ordered = true;
    };
    TokenBuilder r(p.at(op));
    r.op("(")
        .raw(Token::Word, "WITH")
        .raw(Token::Space, " ")
        .raw(Token::Word, name);
    r.op("(").raw(Token::Word, "OCILITE_QV").op(")").word("AS");
    r.tokens(copy_of(toks, p, open, close, false));
    r.word("SELECT").word("CASE").word("WHEN").open("COUNT").word("CASE").word("WHEN");
    if (all)
        r.word("NOT");
    compared(r);
    r.word("THEN").raw(Token::Number, "1").word("END").op(")");
    unexamined(r, ">");
    r.raw(Token::Number, "0").word("THEN").raw(Token::Number, all ? "0" : "1").word("WHEN");
    r.open("COUNT").op("*").op(")");
    unexamined(r, ">");
    r.open("COUNT");
    compared(r);
    r.op(")").word("THEN").word("NULL").word("ELSE").raw(Token::Number, all ? "1" : "0");
    r.word("END").word("FROM").raw(Token::Word, name).op(")");
    return r.out;
}

} // namespace

void quantified_comparison_pass(std::vector<OutTok>& toks, TranslateError& error)
{
    // The last first: a quantified comparison inside another's subquery is then already plain
    // when the outer one keeps that subquery as it stands.
    size_t limit = toks.size();
    // Each subquery's name is its own: one nested in another's would otherwise read as the
    // outer one reading itself, a recursive query.
    int counted = 0;
    for (;;) {
        Pass p(toks);
        size_t k = Pass::npos;
        for (size_t j = p.size(); j-- > 1;)
            if (raw_index(toks, p, j) < limit && quantifier(p, j) && p.is(j + 1, "(") &&
                quantified_operator(p, j - 1)) {
                k = j;
                break;
            }
        if (k == Pass::npos)
            return;
        limit = raw_index(toks, p, k);
        size_t op = k - 1, open = k + 1, close = p.match(open);
        size_t first = comparison_left_start(p, op);
        if (close == Pass::npos || first == Pass::npos || first >= op)
            continue; // SQLite reports the broken syntax
        bool all = p.word(k, "ALL");
        bool subquery = p.word(open + 1, "SELECT") || p.word(open + 1, "WITH");
        if ((p.is(op, "=") && !all) || (not_equal(p, op) && all)) {
            OutTok& o = p.at(op);
            o.kind = Token::Word;
            o.text = all ? "NOT" : "IN";
            o.before += " ";
            o.after += " ";
            OutTok& q = p.at(k);
            q.text = all ? "IN" : "";
            q.after += " ";
            continue;
        }
        if (row_value(p, first, op - 1)) {
            if (!error.code)
                error = {kUnimplemented, p.at(k).pos, p.at(k).text + " of a row of values"};
            continue;
        }
        auto with = subquery ? counted_subquery(toks, p, first, op, open, close, all,
                                                "OCILITE_QUANTIFIED" + std::to_string(++counted))
                             : expanded_list(toks, p, first, op, open, close, all);
        replace_range(toks, p, first, close, std::move(with));
        limit = raw_index(toks, p, first);
    }
}

} // namespace ocilite
