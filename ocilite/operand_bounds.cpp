// Where an operand of an arithmetic operator begins and ends among the significant tokens: the
// scans that the + - pass and the * / pass share, the latter stopping at its own operators.
#include "translate_pass.h"

namespace ocilite {
namespace {

// Decides whether a + or - after token k is an operator between two operands or the sign of the
// one that follows: after a closing parenthesis, END or a primary it is an operator.
bool ends_operand_here(Pass& p, size_t k)
{
    return p.is(k, ")") || p.word(k, "END") || primary(p, k);
}

bool joins_product(Pass& p, size_t k, bool through_products)
{
    return p.is(k, ".") || (through_products && (p.is(k, "*") || p.is(k, "*1.0/") || p.is(k, "%")));
}

} // namespace

// Counts CASE and END at the depth of k only: the token at k takes d to 1, nested pairs raise and
// lower it, and the token that brings it back to 0 is the partner.
size_t case_partner(Pass& p, size_t k, bool forward)
{
    int d = 0;
    for (size_t j = k; j < p.size(); j = forward ? j + 1 : j - 1) {
        if (p.depth(j) == p.depth(k) && (p.word(j, "CASE") || p.word(j, "END")))
            d += p.word(j, forward ? "CASE" : "END") ? 1 : -1;
        if (d == 0)
            return j;
        if (j == 0)
            break;
    }
    return Pass::npos;
}

// k is the operand's last token; the result is its first, or k + 1 when no operand ends at k. In a
// + b.c * d with k on d, through_products steps over * to c, over the dot to b, and stops there
// because + follows an operand.
size_t operand_first(Pass& p, size_t k, bool through_products)
{
    for (;;) {
        size_t start = k;
        if (p.is(k, ")")) {
            start = p.match(k);
            if (start == Pass::npos)
                return k;
            // A word right before the parenthesis is the called function's name, so f(x) begins at
            // f.
            if (start > 0 && p.at(start - 1).kind == Token::Word && primary(p, start - 1))
                --start;
        } else if (p.word(k, "END")) {
            size_t c = case_partner(p, k, false);
            if (c != Pass::npos)
                start = c;
        } else if (!primary(p, k)) {
            return k + 1;
        }
        if (start >= 2 && joins_product(p, start - 1, through_products)) {
            k = start - 2;
            continue;
        }
        // A sign belongs to its operand.
        if (start >= 1 && (p.is(start - 1, "-") || p.is(start - 1, "+")) &&
            (start < 2 || !ends_operand_here(p, start - 2)))
            return start - 1;
        return start;
    }
}

// The mirror of operand_first: k is the first token, signs included. For -f(x) * 2 it ends at the
// parenthesis, or at 2 with through_products.
size_t operand_last(Pass& p, size_t k, bool through_products)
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
            size_t e = case_partner(p, k, true);
            if (e != Pass::npos)
                end = e;
        } else if (primary(p, k)) {
            if (p.at(k).kind == Token::Word && p.is(k + 1, "("))
                end = p.match(k + 1);
        } else {
            return k - 1;
        }
        if (end == Pass::npos)
            return p.size() - 1;
        if (joins_product(p, end + 1, through_products)) {
            k = end + 2;
            continue;
        }
        return end;
    }
}

} // namespace ocilite
