// The rewrite passes that keep NUMBER exact: literals beyond what REAL holds become wide
// numbers, * and / become OCILITE_MUL / OCILITE_DIV, and SUM, AVG, MIN and MAX become the exact
// aggregates (MIN and MAX keep SQLite's own as analytic functions).
#include <string>

#include "decimal.h"
#include "translate_pass.h"

namespace ocilite {
namespace {

bool ends_operand(Pass& p, size_t k)
{
    return p.is(k, ")") || p.word(k, "END") || primary(p, k);
}

std::string hex_of(const std::string& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out = "X'";
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out + "'";
}

// A literal with more digits than REAL holds is written as the wide number's bytes, its sign
// folded in (SQLite's unary minus cannot negate them).
} // namespace

void exact_literal_pass(std::vector<OutTok>& toks)
{
    Pass p(toks);
    for (size_t k = 0; k < p.size(); ++k) {
        OutTok& t = p.at(k);
        if (t.kind != Token::Number)
            continue;
        auto d = Decimal::parse(t.text);
        if (!d || d->overflow() || d->significant_digits() <= 15)
            continue;
        if (d->exponent() >= 0 && d->magnitude() < 18)
            continue;
        bool minus = k > 0 && p.is(k - 1, "-") && (k < 2 || !ends_operand(p, k - 2));
        if (minus) {
            p.at(k - 1).text.clear();
            *d = -*d;
        }
        t.text = hex_of(d->bytes());
    }
}

namespace {

bool multiplicative(Pass& p, size_t k)
{
    return p.is(k, "*") || p.is(k, "*1.0/");
}

// The first token of the factor that ends at k.
size_t factor_start(Pass& p, size_t k)
{
    for (;;) {
        size_t start = k;
        if (p.is(k, ")")) {
            start = p.match(k);
            if (start == Pass::npos)
                return k;
            if (start > 0 && p.at(start - 1).kind == Token::Word && primary(p, start - 1))
                --start;
        } else if (p.word(k, "END")) {
            int d = 0;
            for (size_t j = k + 1; j-- > 0;) {
                if (p.word(j, "END") && p.depth(j) == p.depth(k))
                    ++d;
                if (p.word(j, "CASE") && p.depth(j) == p.depth(k) && --d == 0) {
                    start = j;
                    break;
                }
            }
        } else if (!primary(p, k)) {
            return k + 1;
        }
        if (start >= 2 && p.is(start - 1, ".")) {
            k = start - 2;
            continue;
        }
        if (start >= 1 && (p.is(start - 1, "-") || p.is(start - 1, "+")) &&
            (start < 2 || !ends_operand(p, start - 2)))
            return start - 1;
        return start;
    }
}

// The last token of the factor that starts at k.
size_t factor_end(Pass& p, size_t k)
{
    for (;;) {
        while (k < p.size() && (p.is(k, "-") || p.is(k, "+")))
            ++k;
        if (k >= p.size())
            return p.size() - 1;
        size_t end = k;
        if (p.is(k, "(")) {
            end = p.match(k);
        } else if (p.word(k, "CASE")) {
            int d = 0;
            for (size_t j = k; j < p.size(); ++j) {
                if (p.word(j, "CASE") && p.depth(j) == p.depth(k))
                    ++d;
                if (p.word(j, "END") && p.depth(j) == p.depth(k) && --d == 0) {
                    end = j;
                    break;
                }
            }
        } else if (primary(p, k)) {
            if (p.at(k).kind == Token::Word && p.is(k + 1, "("))
                end = p.match(k + 1);
        } else {
            return k - 1;
        }
        if (end == Pass::npos)
            return p.size() - 1;
        if (p.is(end + 1, ".")) {
            k = end + 2;
            continue;
        }
        return end;
    }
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
        size_t start = factor_start(p, op - 1);
        std::vector<size_t> ops{op};
        size_t end = factor_end(p, op + 1);
        while (end + 2 < p.size() && multiplicative(p, end + 1)) {
            ops.push_back(end + 1);
            end = factor_end(p, end + 2);
        }
        std::string prefix;
        for (auto it = ops.rbegin(); it != ops.rend(); ++it)
            prefix += p.is(*it, "*") ? "OCILITE_MUL(" : "OCILITE_DIV(";
        p.at(start).before += prefix;
        for (size_t i = 0; i < ops.size(); ++i) {
            p.at(ops[i]).text.assign(1, ',');
            size_t factor_last = i + 1 < ops.size() ? ops[i + 1] - 1 : end;
            p.at(factor_last).after += ")";
        }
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
        p.at(k).text = "OCILITE_SUB(0,";
        p.at(factor_end(p, k + 1)).after += ")";
    }
}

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
        if (close == Pass::npos || p.word(close + 1, "KEEP") ||
            (extreme && p.word(close + 1, "OVER")))
            continue;
        p.at(k).text = "OCILITE_" + p.at(k).text;
    }
}

} // namespace ocilite
