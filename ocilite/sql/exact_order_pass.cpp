// Order where wide numbers meet others: SQLite puts every BLOB after every number, so the
// comparisons < <= > >= and the keys of ORDER BY are rewritten to give the numbers' own order.
// A comparison of a plain column keeps its native form for the index, against a bound that no
// INTEGER or REAL falls between, and only the column's wide values take the exact comparison:
//   col < e  ->  (col < OCILITE_PLAIN_CEIL(e) AND col < x'' OR col >= x'' AND
//                 OCILITE_COMPARE(col, e) < 0)
// An ORDER BY key k is preceded by OCILITE_PLAIN_FLOOR(k), which orders the numbers correctly up
// to the wide values between two neighbours, which k itself then orders. CHECK conditions take
// OCILITE_COMPARE(a, b) op 0 and OCILITE_[NOT_]BETWEEN(a, l, h), which the dictionary reads
// back as written.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "decimal.h"
#include "order_tokens.h"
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
    // PRIOR belongs to the operand it marks as the parent row's; CONNECT BY NOCYCLE begins
    // the condition.
    if (t.kind == Token::Word && t.text == "NOCYCLE" && k > 0 && p.word(k - 1, "BY"))
        return true;
    return t.kind == Token::Word && t.text != "END" && t.text != "PRIOR" &&
           kBoundaryWords.count(t.text);
}

size_t left_start(Pass& p, size_t op)
{
    int d = p.depth(op);
    size_t j = op;
    while (j > 0) {
        size_t prev = j - 1;
        // An ordered aggregate's WITHIN GROUP is part of its call.
        if (p.depth(prev) == d && prev > 0 && p.word(prev, "GROUP") && p.word(prev - 1, "WITHIN")) {
            j = prev - 1;
            continue;
        }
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
        if (p.depth(next) == d && p.word(next, "WITHIN") && p.word(next + 1, "GROUP")) {
            j = next + 1;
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
    static const std::set<std::string> kWords = {"ROWNUM", "LEVEL", "CONNECT_BY_ISLEAF",
                                                 "CONNECT_BY_ISCYCLE"};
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

const char* bound_for(const std::string& op, bool bounding_right)
{
    bool up = op == "<" || op == ">=";
    if (!bounding_right)
        up = !up;
    return up ? "OCILITE_PLAIN_CEIL" : "OCILITE_PLAIN_FLOOR";
}

// The rewritten comparison of tokens first..last with its operator at op.
std::vector<OutTok> exact_comparison(std::vector<OutTok>& toks, Pass& p, size_t first, size_t op,
                                     size_t last, bool indexed)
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
    TokenBuilder r(same_op);
    bool left_plain = plain_column(p, first, op - 1);
    if (!indexed || (!left_plain && !plain_column(p, op + 1, last))) {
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

// Table definitions and constraints: only their CHECK conditions are rewritten.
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

bool inside_check(Pass& p, size_t k)
{
    int d = p.depth(k);
    for (size_t j = k; j-- > 0 && d > 0;)
        if (p.is(j, "(") && p.depth(j) < d) {
            if (j > 0 && p.word(j - 1, "CHECK"))
                return true;
            d = p.depth(j);
        }
    return false;
}

// A literal that INTEGER or REAL holds exactly stays as written (as exact_literal_pass does).
std::optional<Decimal> wide_literal(Pass& p, size_t first, size_t last)
{
    if (first != last || p.at(first).kind != Token::Number)
        return std::nullopt;
    auto d = Decimal::parse(p.at(first).text);
    if (!d || d->overflow() || d->significant_digits() <= 15 ||
        (d->exponent() >= 0 && d->magnitude() < 18))
        return std::nullopt;
    return d;
}

// Where the comparisons are rewritten. A table's own definition tells which of its columns
// never hold wide values (text, dates, NUMBER of 15 digits or fewer): a CHECK comparing only
// those and short literals keeps SQLite's own comparison.
struct OrderScope {
    bool checks_only = false;
    std::set<std::string> narrow_columns;

    bool narrow(Pass& p, size_t first, size_t last) const
    {
        if (first != last)
            return false;
        const OutTok& t = p.at(first);
        if (t.kind == Token::Number)
            return !wide_literal(p, first, last);
        return t.kind == Token::String ||
               ((t.kind == Token::Word || t.kind == Token::Quoted) && narrow_columns.count(t.text));
    }
};

std::set<std::string> narrow_columns(Pass& p)
{
    std::set<std::string> out;
    if (!(p.word(0, "CREATE") && p.word(1, "TABLE")))
        return out;
    size_t open = 2;
    while (open < p.size() && !p.is(open, "("))
        ++open;
    size_t close = open < p.size() ? p.match(open) : Pass::npos;
    if (close == Pass::npos)
        return out;
    static const std::set<std::string> kNeverWide = {"VARCHAR2",  "VARCHAR", "CHAR",      "NCHAR",
                                                     "NVARCHAR2", "DATE",    "TIMESTAMP", "CLOB",
                                                     "NCLOB",     "RAW",     "LONG"};
    size_t item = open + 1;
    for (size_t k = open + 1; k <= close; ++k) {
        if (!(k == close || (p.is(k, ",") && p.depth(k) == p.depth(open) + 1)))
            continue;
        size_t name = item, type = item + 1;
        item = k + 1;
        if (type >= k || (p.at(name).kind != Token::Word && p.at(name).kind != Token::Quoted) ||
            p.at(type).kind != Token::Word)
            continue;
        const std::string& t = p.at(type).text;
        bool short_number = (t == "NUMBER" || t == "NUMERIC" || t == "DECIMAL") &&
                            p.is(type + 1, "(") && p.at(type + 2).kind == Token::Number &&
                            std::atol(p.at(type + 2).text.c_str()) <= 15;
        if (kNeverWide.count(t) || short_number)
            out.insert(p.at(name).text);
    }
    return out;
}

// a [NOT] BETWEEN l AND h  ->  [NOT] (a >= l AND a <= h), for the comparisons below; in a
// CHECK condition OCILITE_[NOT_]BETWEEN(a, l, h), the form the dictionary reads back.
void betweens(std::vector<OutTok>& toks, const OrderScope& scope)
{
    bool checks_only = scope.checks_only;
    size_t limit = toks.size();
    for (;;) {
        Pass p(toks);
        size_t k = Pass::npos;
        for (size_t j = p.size(); j-- > 1;)
            if (raw_index(toks, p, j) < limit && p.word(j, "BETWEEN")) {
                k = j;
                break;
            }
        if (k == Pass::npos)
            return;
        limit = raw_index(toks, p, k);
        if (p.word(k - 1, "ROWS") || p.word(k - 1, "RANGE") || p.word(k - 1, "GROUPS"))
            continue; // a window frame
        if (checks_only && !inside_check(p, k))
            continue;
        size_t and_at = k + 1;
        while (and_at < p.size() && !(p.depth(and_at) == p.depth(k) && p.word(and_at, "AND")))
            ++and_at;
        if (and_at >= p.size())
            continue;
        bool negated = p.word(k - 1, "NOT");
        size_t operand_end = negated ? k - 1 : k;
        size_t first = left_start(p, operand_end), last = right_end(p, and_at);
        if (first == Pass::npos || last == Pass::npos || first >= operand_end || last <= and_at ||
            left_alone(p, first, last))
            continue;
        if (checks_only && scope.narrow(p, first, operand_end - 1) &&
            scope.narrow(p, k + 1, and_at - 1) && scope.narrow(p, and_at + 1, last))
            continue;
        auto raw = [&](size_t j) { return toks.begin() + (&p.at(j) - toks.data()); };
        if (negated)
            p.at(k - 1).text.clear();
        std::vector<OutTok> opening;
        if (checks_only) {
            opening = TokenBuilder(p.at(first))
                          .open(negated ? "OCILITE_NOT_BETWEEN" : "OCILITE_BETWEEN")
                          .out;
            toks.insert(raw(last) + 1, made(p.at(last), Token::Op, ")"));
            for (size_t j : {k, and_at}) {
                p.at(j).kind = Token::Op;
                p.at(j).text = ",";
            }
        } else {
            if (negated)
                opening =
                    TokenBuilder(p.at(first)).raw(Token::Word, "NOT").raw(Token::Space, " ").out;
            opening.push_back(made(p.at(first), Token::Op, "("));
            toks.insert(raw(last) + 1, made(p.at(last), Token::Op, ")"));
            TokenBuilder high(p.at(and_at));
            high.tokens(as_added(copy_of(toks, p, first, operand_end - 1))).op("<=");
            toks.insert(raw(and_at + 1), high.out.begin(), high.out.end());
            p.at(k).kind = Token::Op;
            p.at(k).text = ">=";
        }
        toks.insert(raw(first), opening.begin(), opening.end());
        limit = raw_index(toks, p, first);
    }
}

void mark_ordered(std::vector<OutTok>& toks)
{
    for (OutTok& t : toks)
        if (t.kind == Token::Op &&
            (t.text == "<" || t.text == "<=" || t.text == ">" || t.text == ">="))
            t.ordered = true;
}

// The whole number w with  n op w  exactly when  n op d  for every whole n below 10^18 in size.
std::string whole_bound(const Decimal& d, const std::string& op)
{
    Decimal w = op == "<" || op == ">=" ? d.ceil() : d.floor();
    const Decimal reach = Decimal::from_int(1000000000000000000LL);
    if (w.compare(reach) > 0)
        return reach.text();
    if (w.compare(-reach) < 0)
        return (-reach).text();
    return w.text();
}

std::string mirrored(const std::string& op)
{
    return op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : "<=";
}

// ROWNUM and LEVEL are whole numbers and never wide: compared with a bound that no INTEGER or
// REAL lies beyond, they keep SQLite's own comparison (and ROWNUM its LIMIT). True when the
// comparison at op was one of them; `inserted` tells that tokens were added.
bool whole_pseudo_comparison(std::vector<OutTok>& toks, Pass& p, size_t first, size_t op,
                             size_t last, bool& inserted)
{
    auto pseudo = [&](size_t j) { return p.word(j, "ROWNUM") || p.word(j, "LEVEL"); };
    bool on_left = first + 1 == op && pseudo(first);
    if (!on_left && !(last == op + 1 && pseudo(last)))
        return false;
    size_t from = on_left ? op + 1 : first, to = on_left ? last : op - 1;
    std::string o = on_left ? p.at(op).text : mirrored(p.at(op).text);
    p.at(op).ordered = true;
    if (from == to && p.at(from).kind == Token::Number) {
        if (auto d = wide_literal(p, from, to))
            p.at(from).text = whole_bound(*d, o);
        return true;
    }
    // ROWNUM's own pass reads a placeholder as its LIMIT.
    if (from == to && p.at(from).kind == Token::Bind && p.word(on_left ? first : last, "ROWNUM"))
        return true;
    std::vector<OutTok> open = TokenBuilder(p.at(from)).open(bound_for(p.at(op).text, on_left)).out;
    toks.insert(toks.begin() + static_cast<long>(raw_index(toks, p, to)) + 1,
                made(p.at(to), Token::Op, ")"));
    toks.insert(toks.begin() + static_cast<long>(raw_index(toks, p, from)), open.begin(),
                open.end());
    inserted = true;
    return true;
}

// One comparison at a time, innermost first, so that a comparison inside an operand of another
// (a CASE operand) is already exact in every copy of that operand the outer one makes.
void comparisons(std::vector<OutTok>& toks, const OrderScope& scope)
{
    bool checks_only = scope.checks_only;
    for (;;) {
        Pass p(toks);
        std::vector<size_t> open;
        for (size_t k = 1; k < p.size(); ++k)
            if (comparison(p, k) && !p.at(k).ordered && (!checks_only || inside_check(p, k)))
                open.push_back(k);
        // Tokens from `limit` on have moved: the comparisons before it still read their own.
        size_t limit = p.size();
        bool changed = false;
        for (size_t i = open.size(); i-- > 0;) {
            size_t op = open[i];
            size_t first = left_start(p, op), last = right_end(p, op);
            if (limit < p.size() && (last == Pass::npos || last >= limit))
                break;
            if (first == Pass::npos || last == Pass::npos || first >= op || last <= op) {
                p.at(op).ordered = true;
                continue;
            }
            auto inner = std::upper_bound(open.begin(), open.end(), first);
            bool outer = false;
            for (; inner != open.end() && *inner < last && !outer; ++inner)
                outer = *inner != op && !p.at(*inner).ordered;
            if (outer)
                continue;
            if (checks_only && scope.narrow(p, first, op - 1) && scope.narrow(p, op + 1, last)) {
                p.at(op).ordered = true;
                continue;
            }
            bool inserted = false;
            if (whole_pseudo_comparison(toks, p, first, op, last, inserted)) {
                if (inserted) {
                    changed = true;
                    break;
                }
                continue;
            }
            if (left_alone(p, first, last)) {
                p.at(op).ordered = true;
                continue;
            }
            auto exact = exact_comparison(toks, p, first, op, last, !checks_only);
            mark_ordered(exact);
            replace_range(toks, p, first, last, std::move(exact));
            limit = first;
            changed = true;
        }
        if (!changed)
            return;
    }
}

// A frame of RANGE n PRECEDING or FOLLOWING measures from the one key it orders by.
bool offset_range_frame(Pass& p, size_t k, size_t close)
{
    bool range = false;
    for (size_t j = k; j < close; ++j) {
        range = range || (p.depth(j) == p.depth(k) && p.word(j, "RANGE"));
        if (range && (p.word(j, "PRECEDING") || p.word(j, "FOLLOWING")) &&
            !p.word(j - 1, "UNBOUNDED"))
            return true;
    }
    return false;
}

enum class OrderPlace { Query, Window, Compound, Native, RangeOffset };

// Where the ORDER BY at k sorts: a query's rows, a window's, a compound query's result, the rows
// of a WITHIN GROUP or KEEP, which read the key as it stands, or an offset RANGE frame's.
OrderPlace order_place(Pass& p, size_t k)
{
    int d = p.depth(k);
    for (size_t j = k; j-- > 0;) {
        if (p.depth(j) < d) {
            if (j > 0 && p.word(j - 1, "OVER"))
                return offset_range_frame(p, k, p.match(j)) ? OrderPlace::RangeOffset
                                                            : OrderPlace::Window;
            bool native = j > 0 && (p.word(j - 1, "GROUP") || p.word(j - 1, "KEEP"));
            return native ? OrderPlace::Native : OrderPlace::Query;
        }
        if (p.depth(j) == d && set_operator(p, j))
            return OrderPlace::Compound;
    }
    return OrderPlace::Query;
}

// OCILITE_PLAIN_FLOOR(key) with the item's direction, then a comma, put before the item.
std::vector<OutTok> floor_key(std::vector<OutTok>& toks, Pass& p, const OrderItem& item,
                              std::vector<OutTok> key)
{
    TokenBuilder b(p.at(item.first));
    b.call("OCILITE_PLAIN_FLOOR", key);
    if (item.expr_last < item.last)
        b.raw(Token::Space, " ").tokens(copy_of(toks, p, item.expr_last + 1, item.last));
    return b.op(",").raw(Token::Space, " ").out;
}

// Item n of the select list that starts at select: its tokens [first, last] and, when it ends in
// an alias, the alias's index (npos otherwise). Empty past the last item.
struct SelectItem {
    size_t first, last, alias;
};

std::optional<SelectItem> select_item(Pass& p, size_t select, long n)
{
    int d = p.depth(select);
    size_t j = select + 1;
    if (p.word(j, "DISTINCT") || p.word(j, "UNIQUE") || p.word(j, "ALL"))
        ++j;
    size_t first = j;
    for (long item = 1;; ++j) {
        bool end = j >= p.size() || p.depth(j) < d ||
                   (p.depth(j) == d && (p.word(j, "FROM") || set_operator(p, j)));
        if (!end && !(p.depth(j) == d && p.is(j, ",")))
            continue;
        if (item == n && j > first) {
            size_t last = j - 1;
            const OutTok& t = p.at(last);
            bool name = (t.kind == Token::Word || t.kind == Token::Quoted) && primary(p, last);
            bool aliased = name && last > first &&
                           (p.word(last - 1, "AS") || p.is(last - 1, ")") ||
                            p.word(last - 1, "END") || primary(p, last - 1));
            return SelectItem{first, last, aliased ? last : Pass::npos};
        }
        if (end)
            return std::nullopt;
        ++item;
        first = j + 1;
    }
}

// The name the compound query's result gives the column of the first query's select item n
// (an alias or a column's own name); npos when it has none to refer to.
size_t result_name(Pass& p, size_t select, long n)
{
    std::optional<SelectItem> item = select_item(p, select, n);
    if (!item)
        return Pass::npos;
    const OutTok& t = p.at(item->last);
    bool name = (t.kind == Token::Word || t.kind == Token::Quoted) && primary(p, item->last);
    bool lone_or_dotted = item->last == item->first || p.is(item->last - 1, ".");
    return name && (lone_or_dotted || item->alias != Pass::npos) ? item->last : Pass::npos;
}

// The expression of the select item a query's ORDER BY position names, for its ordering key:
// [first, last], or empty where the position does not name one expression (a star before it).
std::optional<std::pair<size_t, size_t>> positioned_expression(Pass& p, size_t k, long n)
{
    int d = p.depth(k);
    size_t select = Pass::npos;
    for (size_t j = k; j-- > 0 && p.depth(j) >= d;)
        if (p.depth(j) == d && p.word(j, "SELECT"))
            select = j;
    if (select == Pass::npos)
        return std::nullopt;
    for (long i = 1; i <= n; ++i) {
        std::optional<SelectItem> item = select_item(p, select, i);
        if (!item || p.is(item->last, "*"))
            return std::nullopt;
        if (i == n) {
            size_t last = item->alias == Pass::npos ? item->last : item->alias - 1;
            if (last > item->first && p.word(last, "AS"))
                --last;
            return std::make_pair(item->first, last);
        }
    }
    return std::nullopt;
}

// A compound query's ORDER BY sorts its result wrapped as a query of its own, where the keys
// may be expressions: positions name the first query's columns. A position whose column has no
// name to sort by is refused rather than sorted in SQLite's order of classes.
// Returns the number of tokens put before the ORDER BY, npos when it was left alone.
size_t compound_order(std::vector<OutTok>& toks, Pass& p, size_t k, TranslateError& error)
{
    int d = p.depth(k);
    size_t select = k;
    for (size_t j = k; j-- > 0 && p.depth(j) >= d;)
        if (p.depth(j) == d && p.word(j, "SELECT"))
            select = j;
    auto refuse = [&](size_t at) {
        if (!error.code)
            error = {kUnimplemented, p.at(at).pos, "ORDER BY of a compound query by this item"};
        return Pass::npos;
    };
    if (select == k)
        return Pass::npos;
    // A first query in parentheses: its column names are out of reach here.
    if (select > 0 && (set_operator(p, select - 1) || p.word(select - 1, "ALL")))
        return refuse(k);
    std::vector<OrderItem> items = order_items(p, k);
    std::vector<std::vector<OutTok>> keys;
    // Items of the first query that a position names but that have no name of their own: each
    // takes an alias, after which the result's column is named (the client still sees the
    // name the query wrote, which describe takes from the text).
    std::map<size_t, std::string> named;
    for (const OrderItem& item : items) {
        size_t name = Pass::npos;
        std::string alias;
        if (item.first == item.expr_last && p.at(item.first).kind == Token::Number) {
            const long n = std::atol(p.at(item.first).text.c_str());
            name = result_name(p, select, n);
            std::optional<SelectItem> unnamed = select_item(p, select, n);
            if (name == Pass::npos && unnamed && !p.is(unnamed->last, "*")) {
                alias = "OCILITE_POSITION_" + std::to_string(n);
                named.emplace(unnamed->last, alias);
            }
        } else if (item.first == item.expr_last &&
                   (p.at(item.first).kind == Token::Word || p.at(item.first).kind == Token::Quoted)) {
            name = item.first;
        }
        if (name == Pass::npos && alias.empty())
            return refuse(item.first);
        std::vector<OutTok> key = name == Pass::npos
                                      ? std::vector<OutTok>{made(p.at(item.first), Token::Word, alias)}
                                      : copy_of(toks, p, name, name);
        keys.push_back(floor_key(toks, p, item, std::move(key)));
    }
    auto raw = [&](size_t j) { return toks.begin() + (&p.at(j) - toks.data()); };
    for (size_t i = items.size(); i-- > 0;)
        toks.insert(raw(items[i].first), keys[i].begin(), keys[i].end());
    toks.insert(raw(k), made(p.at(k), Token::Op, ")"));
    toks.insert(raw(k), made(p.at(k), Token::Space, " "));
    size_t aliases = 0;
    for (auto it = named.rbegin(); it != named.rend(); ++it) {
        std::vector<OutTok> alias = TokenBuilder(p.at(it->first)).word("AS").raw(Token::Word, it->second).out;
        toks.insert(raw(it->first) + 1, alias.begin(), alias.end());
        aliases += alias.size();
    }
    std::vector<OutTok> wrap = TokenBuilder(p.at(select))
                                   .raw(Token::Word, "SELECT")
                                   .raw(Token::Space, " ")
                                   .op("*")
                                   .word("FROM")
                                   .op("(")
                                   .out;
    toks.insert(raw(select), wrap.begin(), wrap.end());
    return wrap.size() + 2 + aliases;
}

void order_keys(std::vector<OutTok>& toks, TranslateError& error)
{
    size_t from = 0;
    for (;;) {
        Pass p(toks);
        size_t k = Pass::npos;
        for (size_t j = 0; j + 1 < p.size(); ++j)
            if (raw_index(toks, p, j) >= from && p.word(j, "ORDER") && p.word(j + 1, "BY")) {
                k = j;
                break;
            }
        if (k == Pass::npos)
            return;
        from = raw_index(toks, p, k + 1) + 1;
        OrderPlace place = order_place(p, k);
        if (place == OrderPlace::Native)
            continue;
        if (place == OrderPlace::RangeOffset) {
            from += range_frame_key(toks, p, k, error);
            continue;
        }
        if (place == OrderPlace::Compound) {
            size_t moved = compound_order(toks, p, k, error);
            if (moved != Pass::npos)
                from += moved; // past the keys it gave the ORDER BY
            continue;
        }
        std::vector<OrderItem> items = order_items(p, k);
        // Last first, so that earlier positions stay put.
        size_t added = 0;
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            std::vector<OutTok> key_tokens;
            if (it->first == it->expr_last && p.at(it->first).kind == Token::Number) {
                // A position sorts by its item's value, which SQLite orders only by class.
                auto item = place == OrderPlace::Query
                                ? positioned_expression(p, k, std::atol(p.at(it->first).text.c_str()))
                                : std::nullopt;
                if (!item)
                    continue;
                key_tokens = copy_of(toks, p, item->first, item->second);
            } else {
                key_tokens = copy_of(toks, p, it->first, it->expr_last);
            }
            auto key = floor_key(toks, p, *it, std::move(key_tokens));
            auto at = toks.begin() + (&p.at(it->first) - toks.data());
            added += key.size();
            toks.insert(at, key.begin(), key.end());
        }
        from += added;
    }
}

} // namespace

size_t comparison_left_start(Pass& p, size_t op)
{
    return left_start(p, op);
}

void exact_order_pass(std::vector<OutTok>& toks, TranslateError& error)
{
    quantified_comparison_pass(toks, error);
    Pass p(toks);
    if (p.size() == 0)
        return;
    OrderScope scope;
    scope.checks_only = definition_only(p);
    if (scope.checks_only)
        scope.narrow_columns = narrow_columns(p);
    betweens(toks, scope);
    comparisons(toks, scope);
    if (!scope.checks_only)
        order_keys(toks, error);
}

} // namespace ocilite
