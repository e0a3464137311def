// Where an operand of an arithmetic operator begins and ends among the significant tokens: the
// scans that the + - pass and the * / pass share, the latter stopping at its own operators.
#include "translate_pass.h"

namespace ocilite {
namespace {

bool ends_operand_here(Pass& p, size_t k)
{
    return p.is(k, ")") || p.word(k, "END") || primary(p, k);
}

bool joins_product(Pass& p, size_t k, bool through_products)
{
    return p.is(k, ".") || (through_products && (p.is(k, "*") || p.is(k, "*1.0/") || p.is(k, "%")));
}

// The ")" of the call that an OVER, KEEP or WITHIN GROUP clause starting at k belongs to, or
// npos when k starts none.
size_t clause_owner(Pass& p, size_t k)
{
    size_t j;
    if ((p.word(k, "OVER") || p.word(k, "KEEP")) && k >= 1)
        j = k - 1;
    else if (p.is(k, "(") && k >= 3 && p.word(k - 1, "GROUP") && p.word(k - 2, "WITHIN"))
        j = k - 3;
    else
        return Pass::npos;
    if (j >= 2 && p.word(j, "NULLS") && (p.word(j - 1, "IGNORE") || p.word(j - 1, "RESPECT")))
        j -= 2;
    return p.is(j, ")") ? j : Pass::npos;
}

// The last token of the clauses after a call's ")" at close: NULLS handling, KEEP, WITHIN GROUP
// and OVER, which make one operand with the call.
size_t call_clauses_end(Pass& p, size_t close)
{
    for (;;) {
        size_t j = close + 1;
        if ((p.word(j, "IGNORE") || p.word(j, "RESPECT")) && p.word(j + 1, "NULLS"))
            j += 2;
        size_t open = Pass::npos;
        if ((p.word(j, "OVER") || p.word(j, "KEEP")) && p.is(j + 1, "("))
            open = j + 1;
        else if (p.word(j, "WITHIN") && p.word(j + 1, "GROUP") && p.is(j + 2, "("))
            open = j + 2;
        size_t end = open == Pass::npos ? Pass::npos : p.match(open);
        if (end == Pass::npos)
            return close;
        close = end;
    }
}

} // namespace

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

size_t operand_first(Pass& p, size_t k, bool through_products)
{
    for (;;) {
        size_t start = k;
        if (p.is(k, ")")) {
            start = p.match(k);
            if (start == Pass::npos)
                return k;
            if (start > 0 && p.at(start - 1).kind == Token::Word && primary(p, start - 1))
                --start;
            if (size_t call = clause_owner(p, start); call != Pass::npos) {
                k = call;
                continue;
            }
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
        // PRIOR and CONNECT_BY_ROOT take the operand after them, as a sign does.
        while (start >= 1 && (p.word(start - 1, "PRIOR") || p.word(start - 1, "CONNECT_BY_ROOT")))
            --start;
        // A sign belongs to its operand.
        if (start >= 1 && (p.is(start - 1, "-") || p.is(start - 1, "+")) &&
            (start < 2 || !ends_operand_here(p, start - 2)))
            return start - 1;
        return start;
    }
}

size_t operand_last(Pass& p, size_t k, bool through_products)
{
    for (;;) {
        while (k < p.size() && (p.is(k, "-") || p.is(k, "+") || p.word(k, "PRIOR") || p.word(k, "CONNECT_BY_ROOT")))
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
            if (p.at(k).kind == Token::Word && p.is(k + 1, "(")) {
                end = p.match(k + 1);
                if (end != Pass::npos)
                    end = call_clauses_end(p, end);
            }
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
