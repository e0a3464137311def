// Order where wide numbers meet others: SQLite puts every BLOB after every number, so the
// comparisons < <= > >= and the keys of ORDER BY are rewritten to give the numbers' own order.
// A comparison of a plain column keeps its native form for the index, against a bound that no
// INTEGER or REAL falls between, and only the column's wide values take the exact comparison:
//   col < e  ->  (col < OCILITE_PLAIN_CEIL(e) AND col < x'' OR col >= x'' AND
//                 OCILITE_COMPARE(col, e) < 0)
// An ORDER BY key k is preceded by OCILITE_PLAIN_FLOOR(k), which orders the numbers correctly up
// to the wide values between two neighbours, which k itself then orders.
#include <set>
#include <string>

#include "translate_pass.h"

namespace ocilite {
namespace {

bool comparison(Pass& p, size_t k)
{
    return p.is(k, "<") || p.is(k, "<=") || p.is(k, ">") || p.is(k, ">=");
}

bool any_comparison(Pass& p, size_t k)
{
    return comparison(p, k) || p.is(k, "=") || p.is(k, "<>") || p.is(k, "!=") || p.is(k, "^=");
}

bool stops_operand(Pass& p, size_t k)
{
    if (p.is(k, ",") || p.is(k, ";") || any_comparison(p, k))
        return true;
    const OutTok& t = p.at(k);
    return t.kind == Token::Word && t.text != "END" && kBoundaryWords.count(t.text);
}

// The CASE that the END at k closes (or the END that the CASE at k opens).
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

size_t left_start(Pass& p, size_t op)
{
    int d = p.depth(op);
    size_t j = op;
    while (j > 0) {
        size_t prev = j - 1;
        if (p.depth(prev) < d || (p.depth(prev) == d && stops_operand(p, prev)))
            break;
        if (p.depth(prev) == d && p.word(prev, "END")) {
            size_t c = case_partner(p, prev, false);
            if (c == Pass::npos)
                return Pass::npos;
            j = c;
            continue;
        }
        j = prev;
    }
    return j;
}

size_t right_end(Pass& p, size_t op)
{
    int d = p.depth(op);
    size_t j = op;
    while (j + 1 < p.size()) {
        size_t next = j + 1;
        if (p.depth(next) < d)
            break;
        if (p.depth(next) == d && p.word(next, "CASE")) {
            size_t e = case_partner(p, next, true);
            if (e == Pass::npos)
                return Pass::npos;
            j = e;
            continue;
        }
        if (p.depth(next) == d && stops_operand(p, next))
            break;
        j = next;
    }
    return j;
}

// Pseudo-columns and clauses that other passes read in their own form.
bool left_alone(Pass& p, size_t first, size_t last)
{
    static const std::set<std::string> kWords = {
        "ROWNUM", "LEVEL", "PRIOR", "CONNECT_BY_ISLEAF", "CONNECT_BY_ISCYCLE",
        "ANY",    "SOME",  "ALL"};
    for (size_t j = first; j <= last; ++j)
        if (p.at(j).kind == Token::Word && kWords.count(p.at(j).text))
            return true;
    return false;
}

bool plain_column(Pass& p, size_t first, size_t last)
{
    for (size_t j = first; j <= last; ++j) {
        bool name = (j - first) % 2 == 0;
        const OutTok& t = p.at(j);
        if (name ? !((t.kind == Token::Word || t.kind == Token::Quoted) && primary(p, j))
                 : !p.is(j, "."))
            return false;
    }
    return (last - first) % 2 == 0 && last - first <= 4;
}

OutTok made(const OutTok& at, Token::Kind kind, const std::string& text)
{
    OutTok t{kind, text, at.pos, at.len};
    t.added = true;
    return t;
}

// The raw tokens from the significant token first to last, copied; the copy is marked as added
// unless it is to stand for the originals.
std::vector<OutTok> copy_of(std::vector<OutTok>& toks, Pass& p, size_t first, size_t last,
                            bool added = true)
{
    size_t from = static_cast<size_t>(&p.at(first) - toks.data());
    size_t to = static_cast<size_t>(&p.at(last) - toks.data());
    std::vector<OutTok> copy(toks.begin() + static_cast<long>(from),
                             toks.begin() + static_cast<long>(to) + 1);
    for (OutTok& t : copy)
        t.added = t.added || added;
    return copy;
}

std::vector<OutTok> as_added(std::vector<OutTok> t)
{
    for (OutTok& x : t)
        x.added = true;
    return t;
}

class Builder {
public:
    explicit Builder(const OutTok& at) : at_(at) {}
    Builder& word(const std::string& w)
    {
        out.push_back(made(at_, Token::Space, " "));
        out.push_back(made(at_, Token::Word, w));
        out.push_back(made(at_, Token::Space, " "));
        return *this;
    }
    Builder& op(const std::string& o)
    {
        out.push_back(made(at_, Token::Op, o));
        return *this;
    }
    Builder& raw(Token::Kind kind, const std::string& text)
    {
        out.push_back(made(at_, kind, text));
        return *this;
    }
    Builder& tokens(const std::vector<OutTok>& t)
    {
        out.insert(out.end(), t.begin(), t.end());
        return *this;
    }
    Builder& open(const std::string& fn) { return raw(Token::Word, fn).op("("); }
    Builder& call(const std::string& fn, const std::vector<OutTok>& arg)
    {
        return open(fn).tokens(arg).op(")");
    }
    std::vector<OutTok> out;

private:
    OutTok at_;
};

const char* bound_for(const std::string& op, bool bounding_right)
{
    bool up = op == "<" || op == ">=";
    if (!bounding_right)
        up = !up;
    return up ? "OCILITE_PLAIN_CEIL" : "OCILITE_PLAIN_FLOOR";
}

// The rewritten comparison of tokens first..last with its operator at op.
std::vector<OutTok> exact_comparison(std::vector<OutTok>& toks, Pass& p, size_t first, size_t op,
                                     size_t last)
{
    // The first copy of each operand and the operator stand for the statement's own tokens.
    const OutTok same_op = p.at(op);
    std::string o = same_op.text;
    // Each with the blanks up to the operator, so that every token of the statement stays.
    size_t op_at = static_cast<size_t>(&p.at(op) - toks.data());
    auto a = copy_of(toks, p, first, op - 1, false);
    a.insert(a.end(), toks.begin() + static_cast<long>(&p.at(op - 1) - toks.data()) + 1,
             toks.begin() + static_cast<long>(op_at));
    auto b = copy_of(toks, p, op + 1, last, false);
    b.insert(b.begin(), toks.begin() + static_cast<long>(op_at) + 1,
             toks.begin() + static_cast<long>(&p.at(op + 1) - toks.data()));
    auto a2 = as_added(a), b2 = as_added(b);
    Builder r(same_op);
    bool left_plain = plain_column(p, first, op - 1);
    if (!left_plain && !plain_column(p, op + 1, last)) {
        r.open("OCILITE_COMPARE").tokens(a).op(",").tokens(b).op(")").tokens({same_op});
        return r.raw(Token::Number, "0").out;
    }
    r.op("(");
    if (left_plain)
        r.tokens(a).tokens({same_op}).call(bound_for(o, true), b);
    else
        r.call(bound_for(o, false), a).tokens({same_op}).tokens(b);
    const auto& column = left_plain ? a2 : b2;
    r.word("AND").tokens(column).op("<").raw(Token::String, "x''").word("OR");
    r.tokens(column).op(">=").raw(Token::String, "x''").word("AND");
    r.open("OCILITE_COMPARE").tokens(a2).op(",").tokens(b2).op(")").op(o);
    return r.raw(Token::Number, "0").op(")").out;
}

void replace_range(std::vector<OutTok>& toks, Pass& p, size_t first, size_t last,
                   std::vector<OutTok> with)
{
    auto from = toks.begin() + (&p.at(first) - toks.data());
    auto to = toks.begin() + (&p.at(last) - toks.data()) + 1;
    auto at = toks.erase(from, to);
    toks.insert(at, with.begin(), with.end());
}

// Table definitions and constraints keep their conditions as written: the dictionary shows them.
bool definition_only(Pass& p)
{
    if (p.word(0, "CHECK") || p.word(0, "CONSTRAINT"))
        return true;
    if (!(p.word(0, "CREATE") || p.word(0, "ALTER")))
        return false;
    for (size_t k = 0; k < p.size(); ++k)
        if (p.word(k, "SELECT"))
            return false;
    return true;
}

// a [NOT] BETWEEN l AND h  ->  a [NOT] (a >= l AND a <= h), for the comparisons below.
void betweens(std::vector<OutTok>& toks)
{
    size_t limit = toks.size();
    for (;;) {
        Pass p(toks);
        size_t k = Pass::npos;
        for (size_t j = p.size(); j-- > 1;)
            if (static_cast<size_t>(&p.at(j) - toks.data()) < limit && p.word(j, "BETWEEN")) {
                k = j;
                break;
            }
        if (k == Pass::npos)
            return;
        limit = static_cast<size_t>(&p.at(k) - toks.data());
        if (p.word(k - 1, "ROWS") || p.word(k - 1, "RANGE") || p.word(k - 1, "GROUPS"))
            continue; // a window frame
        size_t and_at = k + 1;
        while (and_at < p.size() && !(p.depth(and_at) == p.depth(k) && p.word(and_at, "AND")))
            ++and_at;
        if (and_at >= p.size())
            continue;
        size_t first = left_start(p, k), last = right_end(p, and_at);
        if (first == Pass::npos || last == Pass::npos || first >= k || last <= and_at ||
            left_alone(p, first, last))
            continue;
        auto raw = [&](size_t j) { return toks.begin() + (&p.at(j) - toks.data()); };
        toks.insert(raw(last) + 1, made(p.at(last), Token::Op, ")"));
        Builder high(p.at(and_at));
        high.tokens(as_added(copy_of(toks, p, first, k - 1))).op("<=");
        toks.insert(raw(and_at + 1), high.out.begin(), high.out.end());
        p.at(k).kind = Token::Op;
        p.at(k).text = ">=";
        toks.insert(raw(first), made(p.at(first), Token::Op, "("));
        limit = static_cast<size_t>(&p.at(first) - toks.data());
    }
}

void comparisons(std::vector<OutTok>& toks)
{
    size_t limit = toks.size();
    for (;;) {
        Pass p(toks);
        size_t op = Pass::npos;
        for (size_t k = p.size(); k-- > 1;)
            if (static_cast<size_t>(&p.at(k) - toks.data()) < limit && comparison(p, k)) {
                op = k;
                break;
            }
        if (op == Pass::npos)
            return;
        size_t first = left_start(p, op), last = right_end(p, op);
        limit = static_cast<size_t>(&p.at(op) - toks.data());
        if (first == Pass::npos || last == Pass::npos || first >= op || last <= op ||
            left_alone(p, first, last))
            continue;
        // CONNECT BY conditions are the hierarchy's own.
        bool connect_by = false;
        for (size_t j = first; j-- > 0 && p.depth(j) >= p.depth(op);)
            if (p.depth(j) == p.depth(op) && p.word(j, "BY")) {
                connect_by = j > 0 && p.word(j - 1, "CONNECT");
                break;
            }
        if (connect_by)
            continue;
        limit = static_cast<size_t>(&p.at(first) - toks.data());
        replace_range(toks, p, first, last, exact_comparison(toks, p, first, op, last));
    }
}

// The ORDER BY at k sorts a compound query's result or sits inside OVER, WITHIN GROUP or KEEP.
bool keeps_native_order(Pass& p, size_t k)
{
    int d = p.depth(k);
    for (size_t j = k; j-- > 0;) {
        if (p.depth(j) < d)
            return j > 0 &&
                   (p.word(j - 1, "OVER") || p.word(j - 1, "GROUP") || p.word(j - 1, "KEEP"));
        if (p.depth(j) == d && (p.word(j, "UNION") || p.word(j, "EXCEPT") || p.word(j, "MINUS") ||
                                p.word(j, "INTERSECT")))
            return true;
    }
    return false;
}

bool ends_order_list(Pass& p, size_t j, int d)
{
    return j == p.size() || p.depth(j) < d ||
           (p.depth(j) == d &&
            (p.word(j, "LIMIT") || p.word(j, "FETCH") || p.word(j, "OFFSET") || p.word(j, "FOR") ||
             p.word(j, "UNION") || p.word(j, "EXCEPT") || p.word(j, "ROWS") || p.word(j, "RANGE") ||
             p.word(j, "GROUPS") || p.word(j, "MINUS") || p.word(j, "INTERSECT") || p.is(j, ";")));
}

void order_keys(std::vector<OutTok>& toks)
{
    size_t from = 0;
    for (;;) {
        Pass p(toks);
        size_t k = Pass::npos;
        for (size_t j = 0; j + 1 < p.size(); ++j)
            if (static_cast<size_t>(&p.at(j) - toks.data()) >= from && p.word(j, "ORDER") &&
                p.word(j + 1, "BY")) {
                k = j;
                break;
            }
        if (k == Pass::npos)
            return;
        from = static_cast<size_t>(&p.at(k + 1) - toks.data()) + 1;
        if (keeps_native_order(p, k))
            continue;
        int d = p.depth(k);
        // The items, last first, so that earlier positions stay put.
        std::vector<std::pair<size_t, size_t>> items;
        size_t start = k + 2;
        for (size_t j = k + 2; j <= p.size(); ++j) {
            bool end = ends_order_list(p, j, d);
            if (end || (p.is(j, ",") && p.depth(j) == d)) {
                if (j > start)
                    items.emplace_back(start, j - 1);
                start = j + 1;
                if (end)
                    break;
            }
        }
        size_t added = 0;
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            auto [first, last] = *it;
            size_t expr_last = last;
            while (expr_last > first && (p.word(expr_last, "ASC") || p.word(expr_last, "DESC") ||
                                         p.word(expr_last, "NULLS") || p.word(expr_last, "FIRST") ||
                                         p.word(expr_last, "LAST")))
                --expr_last;
            if (first == expr_last && p.at(first).kind == Token::Number)
                continue;
            Builder key(p.at(first));
            key.call("OCILITE_PLAIN_FLOOR", copy_of(toks, p, first, expr_last));
            if (expr_last < last)
                key.raw(Token::Space, " ").tokens(copy_of(toks, p, expr_last + 1, last));
            key.op(",").raw(Token::Space, " ");
            auto at = toks.begin() + (&p.at(first) - toks.data());
            added += key.out.size();
            toks.insert(at, key.out.begin(), key.out.end());
        }
        from += added;
    }
}

} // namespace

void exact_order_pass(std::vector<OutTok>& toks)
{
    Pass p(toks);
    if (p.size() == 0 || definition_only(p))
        return;
    betweens(toks);
    comparisons(toks);
    order_keys(toks);
}

} // namespace ocilite
