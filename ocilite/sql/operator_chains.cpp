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

// A call put around the chain's first operands only (a conversion of the left side of an ||
// amid + and -): where it opens in the text before the chain, and at which operator and where in
// the text after that operator's left operand it closes.
struct PrefixWrap {
    size_t open_from, open_to; // its "NAME(" in start's before
    size_t op;                 // the place in ops of the operator after its last operand
    size_t close_at;           // its ")" in the after of that operand
};

// The calls in start's before from `from` on that close right before one of ops (none but the
// calls opened there, each a name and a parenthesis, else nothing), outermost first.
std::vector<PrefixWrap> prefix_wraps(Pass& p, size_t start, const std::vector<size_t>& ops,
                                     size_t from)
{
    const std::string& before = p.at(start).before;
    std::vector<PrefixWrap> out;
    if (before.find_first_of(")'\"", from) != std::string::npos)
        return out;
    size_t segment = from;
    for (size_t i = before.find('(', from); i != std::string::npos; i = before.find('(', i + 1)) {
        long depth = 1;
        bool closed = false;
        // Its matching parenthesis: the rest of before, then the chain's tokens.
        for (size_t j = i + 1; j < before.size(); ++j)
            depth += before[j] == '(' ? 1 : 0;
        for (size_t k = start; k <= ops.back() && !closed; ++k) {
            const OutTok& t = p.at(k);
            for (const std::string* part : {&t.before, &t.text, &t.after}) {
                if ((k == start && part == &t.before) || closed)
                    continue;
                each_parenthesis(t, *part, [&](size_t at, int d) {
                    if (closed || (depth += d) != 0)
                        return;
                    closed = true;
                    auto op = std::find(ops.begin(), ops.end(), k + 1);
                    if (part == &t.after && op != ops.end() && op != ops.begin())
                        out.push_back({segment, i + 1, static_cast<size_t>(op - ops.begin()), at});
                });
            }
        }
        segment = i + 1;
    }
    return out;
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
    // Where a call around the first operands closes, the call of the operator before it
    // closes inside it.
    std::vector<std::pair<size_t, size_t>> inner_closes(ops.size(), {Pass::npos, 0});
    if (!outside) {
        p.at(start).before += prefix;
    } else {
        size_t at = 0, opened = 0;
        each_parenthesis(p.at(start), p.at(start).before, [&](size_t i, int d) {
            if (d > 0 && ++opened == enclosing)
                at = i + 1;
        });
        const size_t from = enclosing ? at : 0;
        std::vector<PrefixWrap> wraps;
        if (ops.size() <= kNestedOperators)
            wraps = prefix_wraps(p, start, ops, from);
        if (wraps.empty()) {
            p.at(start).before.insert(from, prefix);
        } else {
            // The calls of the operators after each wrapped left side open outside it.
            std::string& before = p.at(start).before;
            std::string opened;
            size_t taken = from, next = ops.size();
            for (const PrefixWrap& w : wraps) {
                for (size_t i = next; i > w.op; --i)
                    opened += nested_call(symbols[i - 1]);
                next = w.op;
                opened += before.substr(taken, w.open_to - taken);
                taken = w.open_to;
                inner_closes[w.op - 1] = {ops[w.op] - 1, w.close_at};
            }
            for (size_t i = next; i > 0; --i)
                opened += nested_call(symbols[i - 1]);
            before = before.substr(0, from) + opened + before.substr(taken);
        }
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
        else if (inner_closes[i].first == last)
            p.at(last).after.insert(inner_closes[i].second, ")");
        else
            p.at(last).after += ")";
    }
}

} // namespace ocilite
