// The token view that the translator's passes share: the significant tokens of a statement
// with their parenthesis depth, and the words that end an operand.
#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "decimal.h"
#include "translate.h"
#include "translation_break.h"

namespace ocilite {

constexpr int kUnimplemented = 3001;

class Pass {
public:
    explicit Pass(std::vector<OutTok>& t) : t_(t)
    {
        check_break();
        for (size_t i = 0; i < t.size(); ++i)
            if (is_significant(t[i].kind) && !t[i].text.empty())
                sig_.push_back(i);
        depth_.resize(sig_.size());
        int d = 0;
        for (size_t k = 0; k < sig_.size(); ++k) {
            if (is(k, ")"))
                --d;
            depth_[k] = d;
            if (is(k, "("))
                ++d;
        }
    }
    size_t size() const { return sig_.size(); }
    OutTok& at(size_t k) { return t_[sig_[k]]; }
    bool is(size_t k, const char* op) const
    {
        return k < sig_.size() && look(k).kind == Token::Op && t_[sig_[k]].text == op;
    }
    bool word(size_t k, const char* w) const
    {
        return k < sig_.size() && look(k).kind == Token::Word && t_[sig_[k]].text == w;
    }
    int depth(size_t k) const { return depth_[k]; }
    // The index of the parenthesis matching the one at k, or npos.
    size_t match(size_t k) const
    {
        int step = is(k, "(") ? 1 : -1;
        int d = 0;
        for (size_t j = k; j < sig_.size(); j += step) {
            if (is(j, "("))
                d += 1;
            if (is(j, ")"))
                d -= 1;
            if (d == 0)
                return j;
            if (j == 0 && step < 0)
                break;
        }
        return npos;
    }
    static constexpr size_t npos = static_cast<size_t>(-1);
    // The text of tokens [first, last), each followed by a blank.
    std::string text(size_t first, size_t last)
    {
        std::string out;
        for (size_t m = first; m < last; ++m)
            out += at(m).full() + " ";
        return out;
    }
    // The text of tokens [first, last), which are then cleared.
    std::string take(size_t first, size_t last)
    {
        std::string out = text(first, last);
        for (size_t m = first; m < last; ++m) {
            at(m).text.clear();
            at(m).before.clear();
            at(m).after.clear();
        }
        return out;
    }

private:
    // The passes scan back and forth over the tokens, so a long statement takes long: every
    // so many looks, a break asked for ends the translation.
    const OutTok& look(size_t k) const
    {
        looks_.step();
        return t_[sig_[k]];
    }
    std::vector<OutTok>& t_;
    std::vector<size_t> sig_;
    std::vector<int> depth_;
    mutable BreakCounter looks_;
};

inline const std::set<std::string> kBoundaryWords = {
    "SELECT",     "FROM",    "WHERE",     "AND",       "OR",       "NOT",    "ON",      "WHEN",
    "THEN",       "ELSE",    "END",       "AS",        "BY",       "SET",    "VALUES",  "IN",
    "LIKE",       "IS",      "BETWEEN",   "CASE",      "DISTINCT", "UNION",  "ALL",     "HAVING",
    "GROUP",      "ORDER",   "INTO",      "RETURNING", "ESCAPE",   "ASC",    "DESC",    "NULLS",
    "EXISTS",     "PRIOR",   "START",     "CONNECT",   "WITH",     "USING",  "JOIN",    "LEFT",
    "RIGHT",      "INNER",   "OUTER",     "FULL",      "CROSS",    "MINUS",  "EXCEPT",  "INTERSECT",
    "FETCH",      "LIMIT",   "OFFSET",    "UNIQUE",    "FOR",      "RETURN", "DEFAULT", "CHECK",
    "CONSTRAINT", "PRIMARY", "REFERENCES"};

inline bool primary(Pass& p, size_t k)
{
    const OutTok& t = p.at(k);
    switch (t.kind) {
    case Token::Number:
    case Token::String:
    case Token::Quoted:
    case Token::Bind:
        return true;
    case Token::Word:
        // CONNECT BY NOCYCLE -1 + ...: the word is the clause's, no operand of the sign after it.
        return !kBoundaryWords.count(t.text) &&
               !(t.text == "NOCYCLE" && k >= 2 && p.word(k - 1, "BY") && p.word(k - 2, "CONNECT"));
    default:
        return false;
    }
}

inline bool set_operator(Pass& p, size_t k)
{
    return p.word(k, "UNION") || p.word(k, "EXCEPT") || p.word(k, "INTERSECT") ||
           p.word(k, "MINUS");
}

// One item of an ORDER BY list: the item [first, last] and its expression [first, expr_last],
// without ASC / DESC / NULLS FIRST | LAST.
struct OrderItem {
    size_t first, expr_last, last;
    bool desc = false;          // DESC written
    bool nulls_written = false; // NULLS FIRST or LAST written
    bool nulls_first = false;   // as written, else as Oracle's default for the direction
};
// The items of the ORDER BY whose ORDER is at k, wherever it stands (a query, a subquery, OVER,
// WITHIN GROUP, KEEP, ORDER SIBLINGS BY): the one place that decides where an item and the list
// end.
std::vector<OrderItem> order_items(Pass& p, size_t k);

// The CASE that the END at k closes (forward: the END that the CASE at k opens); npos when
// unbalanced.
size_t case_partner(Pass& p, size_t k, bool forward);
// The first token of the operand whose last token is k, and the last token of the operand
// that starts at k: a signed primary, call, parenthesis group or CASE with its dotted parts;
// through_products also takes in the factors joined by * / and %.
size_t operand_first(Pass& p, size_t k, bool through_products);
size_t operand_last(Pass& p, size_t k, bool through_products);
// Longer chains fold: each nested call takes about three of the parser's hundred places.
constexpr size_t kNestedOperators = 10;
// Writes the + - * / operators at ops, between the operands from start to end, as calls: nested
// two-operand calls from the left, or, for a chain longer than the engine's parser holds nested,
// OCILITE_ARITHMETIC calls of the whole chain. `outside`: the calls open before what the first
// operand already has in front of it, else after it (operator_chains.cpp).
void write_operator_chain(Pass& p, size_t start, const std::vector<size_t>& ops, size_t end,
                          bool outside);

// The passes kept in files of their own.
void exact_order_pass(std::vector<OutTok>& toks, TranslateError& error);
// x op ANY | SOME | ALL (list or subquery) as plain comparisons, which the order pass then makes
// exact; run by exact_order_pass first.
void quantified_comparison_pass(std::vector<OutTok>& toks, TranslateError& error);
void exact_literal_pass(std::vector<OutTok>& toks);
// The wide number a number literal is written as, when REAL cannot hold its digits.
std::optional<Decimal> wide_literal(std::string_view text);
// How a wide number stands in the translated text.
std::string wide_literal_text(const Decimal& d);
void multiply_pass(std::vector<OutTok>& toks);
void exact_aggregate_pass(std::vector<OutTok>& toks);
// Constraint states inside CREATE TABLE (DISABLE, NOVALIDATE, DEFERRABLE, INITIALLY, RELY,
// USING INDEX) kept as ALTER TABLE keeps them; those the engine cannot give are refused. A
// deferrable check names its table's owner (own_schema when the table's name has none).
void constraint_state_pass(std::vector<OutTok>& toks, const std::string& own_schema,
                           TranslateError& error);
// A CREATE INDEX's BITMAP, REVERSE and COMPRESS [n], which the engine's index has no use for,
// kept for the dictionary in a comment of ours after its column list (kIndexKindMark).
void index_kind_pass(std::vector<OutTok>& toks);
// PARTITION BY of a kind the dictionary cannot keep is refused at its word (before the physical
// clauses are dropped).
void partitioning_pass(std::vector<OutTok>& toks, TranslateError& error);
void ddl_clause_pass(std::vector<OutTok>& toks, const std::string& own_schema,
                     TranslateError& error);
void function_syntax_pass(std::vector<OutTok>& toks);
void null_treatment_pass(std::vector<OutTok>& toks);
void ratio_to_report_pass(std::vector<OutTok>& toks, TranslateError& error);
void rank_ratio_pass(std::vector<OutTok>& toks);
void time_zone_pass(std::vector<OutTok>& toks);
void zoned_comparison_pass(std::vector<OutTok>& toks);
void interval_difference_pass(std::vector<OutTok>& toks, TranslateError& error);
void grouping_sets_pass(std::vector<OutTok>& toks);
// PRIOR or CONNECT_BY_ROOT and its operand in a select list in parentheses of their own, so
// that the operators around them take the two as one operand.
void prior_operand_pass(std::vector<OutTok>& toks);
// ROWNUM in CONNECT BY: LEVEL where the two count alike (DUAL's one row), else refused.
void connect_rownum_pass(std::vector<OutTok>& toks, TranslateError& error);
// ROWNUM in WHERE as a limit on its level's rows, in a select list as the rows' numbers; any
// other use refused.
void rownum_pass(std::vector<OutTok>& toks, TranslateError& error, RownumCount& count);
void hierarchy_pass(std::vector<OutTok>& toks, TranslateError& error);
void recursive_with_pass(std::vector<OutTok>& toks, TranslateError& error);
void query_clause_pass(std::vector<OutTok>& toks, TranslateError& error);
// FETCH FIRST ... PERCENT and WITH TIES as a LIMIT counted by a copy of the query; before
// query_clause_pass, which makes the plain FETCH FIRST a LIMIT.
void row_limit_pass(std::vector<OutTok>& toks, TranslateError& error);

} // namespace ocilite
