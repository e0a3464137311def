// Binary + - * / (and || amid + and -) as calls of the exact arithmetic: a short chain as nested
// calls of each operator, a long one as a few OCILITE_ARITHMETIC calls that fold it
// (arithmetic_chains.cpp), so that the engine's parser, which holds only a few dozen nested
// calls, takes a chain of any length.
#include <algorithm>
#include <string>
#include <vector>

#include "translate_pass.h"

namespace ocilite {
namespace {

// Longer chains fold: each nested call takes about three of the parser's hundred places.
constexpr size_t kNestedOperators = 10;
// The engine takes at most 127 arguments; one of them is the operators' text.
constexpr size_t kOperatorsPerFold = 120;

// || is '|' while its left side is known to be no LOB (its result a bounded VARCHAR2), else '&'.
char operator_symbol(Pass& p, size_t k, bool& lob)
{
    if (p.is(k, "||")) {
        lob = lob || !p.at(k).joins_varchar2;
        return lob ? '&' : '|';
    }
    lob = false;
    return p.is(k, "+") ? '+' : p.is(k, "-") ? '-' : p.is(k, "*") ? '*' : '/';
}

std::string nested_call(char symbol)
{
    switch (symbol) {
    case '+':
        return "OCILITE_ADD(";
    case '-':
        return "OCILITE_SUB(";
    case '*':
        return "OCILITE_MUL(";
    case '|':
        return "OCILITE_VARCHAR2_CONCAT(";
    case '&':
        return "OCILITE_CONCAT(";
    default:
        return "OCILITE_DIV(";
    }
}

// Steps through the parentheses of a token's texts, a literal's own text passed over.
template <class Step> void each_parenthesis(const OutTok& t, const std::string& part, Step step)
{
    if (&part == &t.text && (t.kind == Token::String || t.kind == Token::Quoted))
        return;
    char quote = 0;
    for (size_t i = 0; i < part.size(); ++i) {
        const char c = part[i];
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '\'' || c == '"')
            quote = c;
        else if (c == '(' || c == ')')
            step(i, c == '(' ? 1 : -1);
    }
}

// Calls put around the whole chain before it became calls (a conversion of the sum): how many of
// the parentheses start's before opens stay open to end's after. The chain's calls go inside
// them, the first after them and the last closing before they close.
size_t enclosing_opens(Pass& p, size_t start, size_t end)
{
    long depth = 0;
    each_parenthesis(p.at(start), p.at(start).before, [&](size_t, int d) { depth += d; });
    long open = depth;
    for (size_t k = start; k <= end; ++k) {
        const OutTok& t = p.at(k);
        for (const std::string* part : {&t.before, &t.text, &t.after}) {
            if ((k == start && part == &t.before) || (k == end && part == &t.after))
                continue;
            each_parenthesis(t, *part, [&](size_t, int d) {
                depth += d;
                open = std::min(open, depth);
            });
        }
    }
    return open > 0 ? static_cast<size_t>(open) : 0;
}

} // namespace

void write_operator_chain(Pass& p, size_t start, const std::vector<size_t>& ops, size_t end,
                          bool outside)
{
    std::string prefix;
    // The operand that ends a call, by its operator's place in ops: each call closes after the
    // operand that follows its last operator.
    std::vector<size_t> closing;
    std::string symbols;
    bool lob = false;
    for (size_t k : ops)
        symbols += operator_symbol(p, k, lob);
    if (ops.size() <= kNestedOperators) {
        for (auto it = symbols.rbegin(); it != symbols.rend(); ++it)
            prefix += nested_call(*it);
        for (size_t i = 0; i < ops.size(); ++i)
            closing.push_back(i);
    } else {
        std::vector<std::string> folds;
        for (size_t i = 0; i < ops.size(); ++i) {
            if (i % kOperatorsPerFold == 0)
                folds.emplace_back();
            folds.back() += symbols[i];
            if ((i + 1) % kOperatorsPerFold == 0 || i + 1 == ops.size())
                closing.push_back(i);
        }
        for (auto it = folds.rbegin(); it != folds.rend(); ++it)
            prefix += "OCILITE_ARITHMETIC('" + *it + "', ";
    }
    const size_t enclosing = outside ? enclosing_opens(p, start, end) : 0;
    if (!outside) {
        p.at(start).before += prefix;
    } else {
        size_t at = 0, opened = 0;
        each_parenthesis(p.at(start), p.at(start).before, [&](size_t i, int d) {
            if (d > 0 && ++opened == enclosing)
                at = i + 1;
        });
        p.at(start).before.insert(enclosing ? at : 0, prefix);
    }
    // Where end's after closes what was open inside the enclosing calls.
    size_t closes_at = p.at(end).after.size();
    if (enclosing) {
        long depth = 0;
        for (size_t k = start; k <= end; ++k) {
            const OutTok& t = p.at(k);
            for (const std::string* part : {&t.before, &t.text})
                each_parenthesis(t, *part, [&](size_t, int d) { depth += d; });
            if (k != end)
                each_parenthesis(t, t.after, [&](size_t, int d) { depth += d; });
        }
        // The chain's own calls are not in the count: only what was there before them.
        depth -= static_cast<long>(closing.size());
        if (depth == static_cast<long>(enclosing))
            closes_at = 0;
        else
            each_parenthesis(p.at(end), p.at(end).after, [&](size_t i, int d) {
                depth += d;
                if (depth == static_cast<long>(enclosing) && closes_at == p.at(end).after.size())
                    closes_at = i + 1;
            });
    }
    for (size_t i = 0; i < ops.size(); ++i)
        p.at(ops[i]).text.assign(1, ',');
    for (size_t i : closing) {
        size_t last = i + 1 < ops.size() ? ops[i + 1] - 1 : end;
        if (last == end)
            p.at(end).after.insert(closes_at, ")");
        else
            p.at(last).after += ")";
    }
}

} // namespace ocilite
