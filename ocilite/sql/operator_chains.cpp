// Binary + - * / (and || amid + and -) as calls of the exact arithmetic: a short chain as nested
// calls of each operator, a long one as a few OCILITE_ARITHMETIC calls that fold it
// (arithmetic_chains.cpp), so that the engine's parser, which holds only a few dozen nested
// calls, takes a chain of any length.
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
    if (outside)
        p.at(start).before.insert(0, prefix);
    else
        p.at(start).before += prefix;
    for (size_t i = 0; i < ops.size(); ++i)
        p.at(ops[i]).text.assign(1, ',');
    for (size_t i : closing) {
        size_t last = i + 1 < ops.size() ? ops[i + 1] - 1 : end;
        p.at(last).after += ")";
    }
}

} // namespace ocilite
