// The rewrite passes that keep NUMBER exact: literals beyond what REAL holds become wide
// numbers, * and / become OCILITE_MUL / OCILITE_DIV, and SUM, AVG, MIN and MAX become the exact
// aggregates (MIN and MAX over a window their window functions; SUM and AVG of a lone quotient
// one aggregate of its two operands).
#include <optional>
#include <string>
#include <string_view>

#include "decimal.h"
#include "translate_pass.h"

namespace ocilite {
namespace {

bool ends_operand(Pass& p, size_t k)
{
    return p.is(k, ")") || p.word(k, "END") || primary(p, k);
}

} // namespace

std::optional<Decimal> wide_literal(std::string_view text)
{
    auto d = Decimal::parse(text);
    if (!d || d->overflow() || d->significant_digits() <= 15)
        return std::nullopt;
    if (d->exponent() >= 0 && d->magnitude() < 18)
        return std::nullopt;
    return d;
}

std::string wide_literal_text(const Decimal& d)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out = "X'";
    for (unsigned char b : d.bytes()) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out + "'";
}

// A literal with more digits than REAL holds is written as the wide number's bytes, its sign
// folded in (SQLite's unary minus cannot negate them).
void exact_literal_pass(std::vector<OutTok>& toks)
{
    Pass p(toks);
    for (size_t k = 0; k < p.size(); ++k) {
        OutTok& t = p.at(k);
        if (t.kind != Token::Number)
            continue;
        auto d = wide_literal(t.text);
        if (!d)
            continue;
        bool minus = k > 0 && p.is(k - 1, "-") && (k < 2 || !ends_operand(p, k - 2));
        if (minus) {
            p.at(k - 1).text.clear();
            *d = -*d;
        }
        t.text = wide_literal_text(*d);
    }
}

namespace {

bool multiplicative(Pass& p, size_t k)
{
    return p.is(k, "*") || p.is(k, "*1.0/");
}

// a * b / c  ->  OCILITE_DIV(OCILITE_MUL(a, b), c); runs after + and - are calls, so a factor's
// own wrapping goes inside theirs.
} // namespace

void multiply_pass(std::vector<OutTok>& toks)
{
    for (;;) {
        Pass p(toks);
        size_t op = Pass::npos;
        for (size_t k = 1; k + 1 < p.size() && op == Pass::npos; ++k)
            if (multiplicative(p, k) && ends_operand(p, k - 1))
                op = k;
        if (op == Pass::npos)
            break;
        size_t start = operand_first(p, op - 1, false);
        std::vector<size_t> ops{op};
        size_t end = operand_last(p, op + 1, false);
        while (end + 2 < p.size() && multiplicative(p, end + 1)) {
            ops.push_back(end + 1);
            end = operand_last(p, end + 2, false);
        }
        write_operator_chain(p, start, ops, end, false);
    }
    // A unary minus of anything but a literal, once the products are calls: SQLite's own
    // cannot negate a wide number.
    for (;;) {
        Pass p(toks);
        size_t k = 0;
        while (k + 1 < p.size() && !(p.is(k, "-") && (k == 0 || !ends_operand(p, k - 1)) &&
                                     p.at(k + 1).kind != Token::Number))
            ++k;
        if (k + 1 >= p.size())
            break;
        p.at(k).text = "OCILITE_NEGATE(0,";
        p.at(operand_last(p, k + 1, false)).after += ")";
    }
}

namespace {

// Whether the tokens [first, last] are one OCILITE_DIV call and nothing more: its parenthesis,
// opened first, closes at the very end.
bool lone_quotient(Pass& p, size_t first, size_t last)
{
    static const std::string kDivision = "OCILITE_DIV(";
    if (p.at(first).before.compare(0, kDivision.size(), kDivision) != 0)
        return false;
    int depth = 0;
    for (size_t k = first; k <= last; ++k) {
        const OutTok& t = p.at(k);
        bool literal = t.kind == Token::String || t.kind == Token::Quoted;
        for (const std::string* part : {&t.before, &t.text, &t.after}) {
            if (literal && part == &t.text)
                continue;
            char quote = 0;
            for (size_t i = 0; i < part->size(); ++i) {
                char c = (*part)[i];
                if (quote) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '\'' || c == '"') {
                    quote = c;
                } else if (c == '(') {
                    ++depth;
                } else if (c == ')' && --depth == 0) {
                    return k == last && part == &t.after && i + 1 == part->size();
                }
            }
        }
    }
    return false;
}

// A divisor "(y + z)" or "(y - z)" of two known numbers, [open, close] its parentheses, passes
// into the aggregate as y, z and whether to subtract: no sum is stored between.
void fold_divisor_terms(Pass& p, size_t open, size_t close)
{
    size_t op = open + 1;
    while (op < close && !(p.at(op).joins_numbers && p.is(op, ",")))
        ++op;
    if (op == close || op == open + 1 || op + 1 == close)
        return;
    const std::string& wrapper = p.at(open + 1).before;
    bool add = wrapper == "OCILITE_ADD(";
    if (!add && wrapper != "OCILITE_SUB(")
        return;
    for (size_t k = open + 1; k < close; ++k)
        if ((k != open + 1 && !p.at(k).before.empty()) ||
            (k == close - 1 ? p.at(k).after != ")" : !p.at(k).after.empty()))
            return;
    p.at(open + 1).before.clear();
    p.at(close - 1).after = add ? ", 0" : ", 1";
    p.at(open).text.clear();
    p.at(close).text.clear();
}

// SUM(x / y) and AVG(x / y) as one aggregate of the two operands: the quotient is added to the
// total without becoming a stored value that the total reads back.
bool fuse_quotient(Pass& p, size_t name, size_t close)
{
    size_t first = name + 2, last = close - 1;
    if (last < first || !lone_quotient(p, first, last))
        return false;
    p.at(first).before.erase(0, std::string("OCILITE_DIV(").size());
    p.at(last).after.pop_back();
    p.at(name).text = "OCILITE_" + p.at(name).text + "_QUOTIENT";
    if (p.is(last, ")") && p.at(last).after.empty()) {
        size_t open = p.match(last);
        if (open != Pass::npos && open > first && p.is(open - 1, ",") && p.at(open).before.empty())
            fold_divisor_terms(p, open, last);
    }
    return true;
}

} // namespace

void exact_aggregate_pass(std::vector<OutTok>& toks)
{
    Pass p(toks);
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        bool extreme = p.word(k, "MIN") || p.word(k, "MAX");
        if (!(extreme || p.word(k, "SUM") || p.word(k, "AVG")) || !p.is(k + 1, "("))
            continue;
        if (k > 0 && p.is(k - 1, "."))
            continue;
        size_t close = p.match(k + 1);
        if (close == Pass::npos || p.word(close + 1, "KEEP"))
            continue;
        if (!extreme && fuse_quotient(p, k, close))
            continue;
        // MIN and MAX over a window take the functions that drop rows leaving the frame.
        bool over = extreme && p.word(close + 1, "OVER");
        p.at(k).text = "OCILITE_" + p.at(k).text + (over ? "_OVER" : "");
    }
}

} // namespace ocilite
