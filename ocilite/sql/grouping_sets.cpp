// GROUP BY ROLLUP, CUBE and GROUPING SETS: one grouped query per grouping set, put together with
// UNION ALL; in each, the grouping columns the set leaves out read as NULL outside the
// aggregates, and GROUPING(expr) is 1 for them and 0 for the others.
#include <algorithm>
#include <map>
#include <optional>

#include "translate_pass.h"

namespace ocilite {
namespace {

using Set = std::vector<std::string>; // grouping expressions, by their text

const std::set<std::string> kAggregateNames = {"SUM",
                                               "AVG",
                                               "MIN",
                                               "MAX",
                                               "COUNT",
                                               "MEDIAN",
                                               "STDDEV",
                                               "VARIANCE",
                                               "VAR_SAMP",
                                               "VAR_POP",
                                               "STDDEV_SAMP",
                                               "STDDEV_POP",
                                               "CORR",
                                               "COVAR_POP",
                                               "COVAR_SAMP",
                                               "REGR_SLOPE",
                                               "REGR_INTERCEPT",
                                               "REGR_COUNT",
                                               "REGR_R2",
                                               "REGR_AVGX",
                                               "REGR_AVGY",
                                               "REGR_SXX",
                                               "REGR_SYY",
                                               "REGR_SXY",
                                               "OCILITE_BINARY_CORR",
                                               "OCILITE_BINARY_COVAR_POP",
                                               "OCILITE_BINARY_COVAR_SAMP",
                                               "OCILITE_BINARY_REGR_SLOPE",
                                               "OCILITE_BINARY_REGR_INTERCEPT",
                                               "OCILITE_BINARY_REGR_R2",
                                               "OCILITE_BINARY_REGR_AVGX",
                                               "OCILITE_BINARY_REGR_AVGY",
                                               "OCILITE_BINARY_REGR_SXX",
                                               "OCILITE_BINARY_REGR_SYY",
                                               "OCILITE_BINARY_REGR_SXY",
                                               "OCILITE_BINARY_STDDEV",
                                               "OCILITE_BINARY_VARIANCE",
                                               "OCILITE_BINARY_VAR_SAMP",
                                               "OCILITE_BINARY_VAR_POP",
                                               "OCILITE_BINARY_STDDEV_SAMP",
                                               "OCILITE_BINARY_STDDEV_POP",
                                               "OCILITE_LISTAGG",
                                               "OCILITE_SUM",
                                               "OCILITE_AVG",
                                               "OCILITE_MIN",
                                               "OCILITE_MAX",
                                               "OCILITE_SUM_QUOTIENT",
                                               "OCILITE_AVG_QUOTIENT",
                                               "OCILITE_PERCENTILE_CONT",
                                               "OCILITE_PERCENTILE_DISC",
                                               "OCILITE_KEEP",
                                               "GROUP_CONCAT",
                                               "TOTAL"};

// The parentheses a pass wrote around tokens (calls made of operators): opened less closed.
int written_parentheses(const std::string& text)
{
    int open = 0;
    bool quoted = false;
    for (char c : text) {
        quoted = quoted != (c == '\'');
        open += quoted ? 0 : (c == '(') - (c == ')');
    }
    return open;
}

// The select list [first, last) split at its commas: [first, last) of each item. An operator
// made a call reads as a comma inside the call a pass wrote around its operands, in the text
// around or of a token.
std::vector<std::pair<size_t, size_t>> select_list_items(Pass& p, size_t first, size_t last)
{
    std::vector<std::pair<size_t, size_t>> out;
    size_t start = first;
    int written = 0;
    for (size_t m = first; m <= last; ++m) {
        if (m < last)
            written += written_parentheses(p.at(m).before);
        if (m == last || (p.is(m, ",") && p.depth(m) == p.depth(first) && written == 0)) {
            out.emplace_back(start, m);
            start = m + 1;
        }
        if (m < last && p.at(m).kind != Token::String && !p.is(m, "(") && !p.is(m, ")"))
            written += written_parentheses(p.at(m).text);
        if (m < last)
            written += written_parentheses(p.at(m).after);
    }
    return out;
}

// The items of a parenthesised list: [first, last) ranges at the list's depth.
std::vector<std::pair<size_t, size_t>> items(Pass& p, size_t open, size_t close)
{
    std::vector<std::pair<size_t, size_t>> out;
    for (auto [a, b] : select_list_items(p, open + 1, close))
        if (b > a)
            out.emplace_back(a, b);
    return out;
}

// Where each grouping expression was first written, by its text: an expression that passes made
// calls of is found again by its tokens (for_set).
using Written = std::map<std::string, std::pair<size_t, size_t>>;

std::string written(Pass& p, size_t first, size_t last, Written& at)
{
    std::string text = p.text(first, last);
    at.try_emplace(text, first, last);
    return text;
}

// One element of GROUPING SETS: "(a, b)", "()" or "a".
Set element(Pass& p, size_t first, size_t last, Written& at)
{
    if (p.is(first, "(") && p.match(first) == last - 1) {
        Set s;
        for (auto [a, b] : items(p, first, last - 1))
            s.push_back(written(p, a, b, at));
        return s;
    }
    return {written(p, first, last, at)};
}

std::vector<Set> cross(const std::vector<Set>& left, const std::vector<Set>& right)
{
    std::vector<Set> out;
    for (const Set& a : left)
        for (const Set& b : right) {
            Set s = a;
            for (const auto& e : b)
                if (std::find(s.begin(), s.end(), e) == s.end())
                    s.push_back(e);
            out.push_back(s);
        }
    return out;
}

// The sets of one item [start, m) of a GROUP BY list or of GROUPING SETS: ROLLUP, CUBE and
// GROUPING SETS (within which ROLLUP and CUBE may stand) give several, anything else one. special:
// the item was one of the three.
std::vector<Set> item_sets(Pass& p, size_t start, size_t m, Written& at, bool& special)
{
    bool rollup = p.word(start, "ROLLUP"), cube = p.word(start, "CUBE");
    bool sets_of = p.word(start, "GROUPING") && p.word(start + 1, "SETS");
    size_t open = sets_of ? start + 2 : start + 1;
    if (!(rollup || cube || sets_of) || !p.is(open, "(") || p.match(open) != m - 1)
        return {{written(p, start, m, at)}};
    special = true;
    std::vector<Set> part;
    if (sets_of) {
        for (auto [a, b] : items(p, open, m - 1)) {
            bool nested = false;
            std::vector<Set> sets = item_sets(p, a, b, at, nested);
            if (nested)
                part.insert(part.end(), sets.begin(), sets.end());
            else
                part.push_back(element(p, a, b, at));
        }
        return part;
    }
    std::vector<Set> elements;
    for (auto [a, b] : items(p, open, m - 1))
        elements.push_back(element(p, a, b, at));
    size_t n = elements.size();
    if (rollup) {
        for (size_t k = n + 1; k-- > 0;) {
            Set s;
            for (size_t i = 0; i < k; ++i)
                s.insert(s.end(), elements[i].begin(), elements[i].end());
            part.push_back(s);
        }
        return part;
    }
    for (size_t mask = (size_t{1} << n); mask-- > 0;) {
        Set s;
        for (size_t i = 0; i < n; ++i)
            if (mask & (size_t{1} << (n - 1 - i)))
                s.insert(s.end(), elements[i].begin(), elements[i].end());
        part.push_back(s);
    }
    return part;
}

// The grouping sets of the GROUP BY list [first, last); empty when it has no ROLLUP, CUBE or
// GROUPING SETS.
std::vector<Set> grouping_sets(Pass& p, size_t first, size_t last, Set& all, Written& at)
{
    std::vector<Set> sets{{}};
    bool special = false;
    for (auto [start, m] : select_list_items(p, first, last)) {
        std::vector<Set> part = item_sets(p, start, m, at, special);
        for (const Set& s : part)
            for (const auto& e : s)
                if (std::find(all.begin(), all.end(), e) == all.end())
                    all.push_back(e);
        sets = cross(sets, part);
    }
    return special ? sets : std::vector<Set>{};
}

// The column a grouping expression names ("T . A " or "A "), bare; empty when it is none.
std::string grouping_column(const std::string& e, bool& qualified)
{
    std::vector<std::string> words;
    for (size_t at = 0, blank; at < e.size(); at = blank + 1) {
        blank = e.find(' ', at);
        if (blank == std::string::npos)
            blank = e.size();
        if (blank > at)
            words.push_back(e.substr(at, blank - at));
    }
    qualified = words.size() == 3 && words[1] == ".";
    return words.size() == 1 || qualified ? words.back() : std::string();
}

// The same grouping expression: as written, or the same column with a qualifier on one side
// only (GROUP BY t.a and GROUPING_ID(a)).
bool same_expression(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    bool qa = false, qb = false;
    const std::string ca = grouping_column(a, qa), cb = grouping_column(b, qb);
    return !ca.empty() && ca == cb && !(qa && qb);
}

bool in_set(const Set& set, const std::string& e)
{
    return std::any_of(set.begin(), set.end(),
                       [&](const std::string& s) { return same_expression(s, e); });
}

// A column reference at m ([qualifier .] name, not a call): the index after it, or m.
size_t column_reference(Pass& p, size_t m, size_t last)
{
    auto name = [&](size_t k) {
        return k < last && (p.at(k).kind == Token::Word || p.at(k).kind == Token::Quoted);
    };
    if (!name(m) || (m > 0 && p.is(m - 1, ".")))
        return m;
    size_t end = p.is(m + 1, ".") && name(m + 2) ? m + 3 : m + 1;
    return p.is(end, ".") || p.is(end, "(") || (end == m + 1 && p.is(m + 1, ".")) ? m : end;
}

// In a select list, the word at m is an item's alias: after AS, or right after an expression's
// end with the item ending at it.
bool alias_at(Pass& p, size_t m, size_t first, size_t last)
{
    if (m == first || (p.at(m).kind != Token::Word && p.at(m).kind != Token::Quoted) ||
        (p.at(m).kind == Token::Word && kBoundaryWords.count(p.at(m).text)))
        return false;
    if (p.word(m - 1, "AS"))
        return true;
    if (!(m + 1 == last || (p.is(m + 1, ",") && p.depth(m + 1) == p.depth(first))))
        return false;
    const OutTok& before = p.at(m - 1);
    if (before.kind == Token::Word)
        return !kBoundaryWords.count(before.text) || before.text == "END";
    return before.kind != Token::Op || p.is(m - 1, ")");
}

// The text of tokens [first, last) without what the passes wrote before the first and after the
// last: there it may belong to an expression around them.
std::string core(Pass& p, size_t first, size_t last)
{
    std::string out;
    for (size_t m = first; m < last; ++m)
        out += (m == first ? "" : p.at(m).before) + p.at(m).text +
               (m + 1 == last ? "" : p.at(m).after) + " ";
    return out;
}

// Whether GROUPING's argument [first, last) is in the set: as written, or as a grouping
// expression that the passes wrapped where it was grouped by and not where GROUPING names it (a
// constant key, GROUP BY (1 + 0)).
bool argument_in_set(Pass& p, const Set& set, const Written& at, size_t first, size_t last)
{
    if (in_set(set, p.text(first, last)))
        return true;
    const std::string argument = core(p, first, last);
    return std::any_of(set.begin(), set.end(), [&](const std::string& e) {
        const auto written_at = at.find(e);
        return written_at != at.end() &&
               core(p, written_at->second.first, written_at->second.second) == argument;
    });
}

// Tokens [first, last) for one grouping set: left-out grouping expressions outside aggregates
// become NULL, GROUPING(e) becomes 0 or 1, GROUP_ID() the number of the same sets before this
// one. In a select list, an item that is a left-out column keeps the column's name.
std::string for_set(Pass& p, size_t first, size_t last, const Set& set, const Set& all,
                    const Written& at, bool select_list, int group_id)
{
    std::string out;
    size_t aggregate_end = 0;
    for (size_t m = first; m < last; ++m) {
        if (select_list && alias_at(p, m, first, last)) {
            out += p.at(m).full() + " ";
            continue;
        }
        if (m >= aggregate_end && p.at(m).kind == Token::Word && p.is(m + 1, "(")) {
            if (p.word(m, "GROUP_ID") && p.is(m + 2, ")")) {
                out += p.at(m).before + std::to_string(group_id) + p.at(m + 2).after + " ";
                m += 2;
                continue;
            }
            if (p.word(m, "GROUPING")) {
                size_t close = p.match(m + 1);
                bool in = argument_in_set(p, set, at, m + 2, close);
                out += p.at(m).before + (in ? "0" : "1") + p.at(close).after + " ";
                m = close;
                continue;
            }
            // GROUPING_ID(a, b, ...): the GROUPING bits of its arguments, the first the highest.
            if (p.word(m, "GROUPING_ID")) {
                size_t close = p.match(m + 1);
                long bits = 0;
                for (auto [arg, k] : items(p, m + 1, close))
                    bits = bits * 2 + (argument_in_set(p, set, at, arg, k) ? 0 : 1);
                out += p.at(m).before + std::to_string(bits) + p.at(close).after + " ";
                m = close;
                continue;
            }
            if (kAggregateNames.count(p.at(m).text))
                aggregate_end = p.match(m + 1);
        }
        const bool outside = m >= aggregate_end || aggregate_end == Pass::npos;
        // The longest grouping expression other than a column that starts here, as it was
        // written and maybe inside more: kept whole where the set has it (its columns are not
        // left out one by one), else NULL.
        size_t expr_end = m;
        bool expr_in_set = false;
        std::string expr_before, expr_after;
        for (const auto& e : all) {
            bool qualified = false;
            const auto written_at = at.find(e);
            if (!outside || written_at == at.end() || !grouping_column(e, qualified).empty())
                continue;
            const auto [a, b] = written_at->second;
            const size_t end = m + (b - a);
            if (end <= expr_end || end > last || core(p, m, end) != core(p, a, b))
                continue;
            const std::string& before = p.at(m).before;
            const std::string& after = p.at(end - 1).after;
            const std::string& own_before = p.at(a).before;
            const std::string& own_after = p.at(b - 1).after;
            const bool wrapped = before.size() >= own_before.size() &&
                                 before.compare(before.size() - own_before.size(),
                                                own_before.size(), own_before) == 0 &&
                                 after.compare(0, own_after.size(), own_after) == 0;
            const bool qualified_part = m > first && p.is(m - 1, ".");
            if (!wrapped || qualified_part || p.is(end, ".") || p.is(end, "("))
                continue;
            expr_end = end;
            expr_in_set = std::find(set.begin(), set.end(), e) != set.end();
            expr_before = before.substr(0, before.size() - own_before.size());
            expr_after = after.substr(own_after.size());
        }
        if (expr_end > m) {
            out += expr_in_set ? p.text(m, expr_end) : expr_before + "NULL" + expr_after + " ";
            m = expr_end - 1;
            continue;
        }
        if (const size_t end = column_reference(p, m, last); outside && end > m) {
            const std::string column = p.text(m, end);
            if (in_set(all, column) && !in_set(set, column)) {
                const bool item = select_list && (m == first || p.is(m - 1, ",")) &&
                                  (end == last || p.is(end, ","));
                out += p.at(m).before + "NULL" +
                       (item ? " AS " + p.at(end - 1).text : std::string()) + p.at(end - 1).after +
                       " ";
                m = end - 1;
                continue;
            }
        }
        out += p.at(m).full() + " ";
    }
    return out;
}

// The ORDER BY of a query over grouping sets sorts the rows of all its sets, so it stands outside
// their union, where only the select list's names reach: every item that reads the grouped rows
// becomes a column of each set's query, and the outer query names its own columns. Returns
// the select lists' added columns (text after each set's items) and the outer select list;
// empty when the select list has a star, whose columns cannot be named.
struct OuterOrder {
    std::vector<std::pair<size_t, size_t>> items; // the select list's expressions, no aliases
    std::vector<std::pair<size_t, size_t>> keys;  // ORDER BY expressions moved into the sets
    std::string outer_list;
};

std::optional<OuterOrder> outer_order(Pass& p, size_t list_first, size_t from, size_t order)
{
    OuterOrder o;
    o.items = select_list_items(p, list_first, from);
    std::set<std::string> names;
    for (size_t i = 0; i < o.items.size(); ++i) {
        auto [first, last] = o.items[i];
        if (p.is(last - 1, "*"))
            return std::nullopt;
        const std::string hidden = "OCILITE_GROUPED_" + std::to_string(i + 1);
        std::string name;
        if (alias_at(p, last - 1, first, last)) {
            name = p.at(last - 1).text;
            o.items[i].second = p.word(last - 2, "AS") ? last - 2 : last - 1;
        } else if (column_reference(p, first, last) == last &&
                   p.at(last - 1).text.find('(') == std::string::npos) {
            // A word an earlier pass wrote an expression into (a hypothetical RANK) names nothing.
            name = p.at(last - 1).text;
        }
        names.insert(name);
        o.outer_list += (i ? ", " : "") + hidden + (name.empty() ? "" : " AS " + name);
    }
    for (const OrderItem& item : order_items(p, order)) {
        bool outside = true;
        for (size_t m = item.first; m <= item.expr_last && outside; ++m) {
            const size_t end = column_reference(p, m, item.expr_last + 1);
            if (end > m)
                outside = end == m + 1 && names.count(p.at(m).text);
            else if (p.at(m).kind == Token::Word && p.is(m + 1, "("))
                outside = !kAggregateNames.count(p.at(m).text) && !p.word(m, "GROUPING") &&
                          !p.word(m, "GROUPING_ID") && !p.word(m, "GROUP_ID");
        }
        if (!outside)
            o.keys.emplace_back(item.first, item.expr_last + 1);
    }
    return o;
}

// Where the clauses of the query block that starts at a SELECT are (npos for those it lacks),
// and where the block ends.
struct BlockClauses {
    size_t from = Pass::npos, group = Pass::npos, having = Pass::npos, order = Pass::npos, end;
};

BlockClauses block_clauses(Pass& p, size_t select)
{
    int d = p.depth(select);
    BlockClauses c;
    c.end = p.size();
    for (size_t j = select + 1; j < p.size(); ++j) {
        if (p.depth(j) < d || (p.depth(j) == d && p.is(j, ";"))) {
            c.end = j;
            break;
        }
        if (p.depth(j) != d)
            continue;
        if (p.word(j, "SELECT") || p.word(j, "UNION") || p.word(j, "EXCEPT") ||
            p.word(j, "INTERSECT")) {
            c.end = j;
            break;
        }
        if (p.word(j, "FROM") && c.from == Pass::npos)
            c.from = j;
        else if (p.word(j, "GROUP") && p.word(j + 1, "BY"))
            c.group = j;
        else if (p.word(j, "HAVING"))
            c.having = j;
        else if (p.word(j, "ORDER") && p.word(j + 1, "BY"))
            c.order = j;
    }
    return c;
}

// The first select list item after a DISTINCT, UNIQUE or ALL.
size_t list_start(Pass& p, size_t select)
{
    size_t first = select + 1;
    if (p.word(first, "DISTINCT") || p.word(first, "UNIQUE") || p.word(first, "ALL"))
        ++first;
    return first;
}

// Whether an aggregate is called in tokens [first, last) outside the subqueries among them.
bool aggregates_in(Pass& p, size_t first, size_t last)
{
    const int d = p.depth(first);
    for (size_t m = first; m < last; ++m) {
        if (p.word(m, "SELECT") && p.depth(m) > d) {
            const int inner = p.depth(m);
            while (m + 1 < last && p.depth(m + 1) >= inner)
                ++m;
            continue;
        }
        if (p.at(m).kind == Token::Word && p.is(m + 1, "(") && kAggregateNames.count(p.at(m).text))
            return true;
    }
    return false;
}

// HAVING without GROUP BY, and GROUP BY (), make all the rows one group, as an aggregate in the
// select list would; the engine takes only the latter for it. The first item gets an aggregate
// that leaves its value as it is.
void one_group(Pass& p, size_t select)
{
    const BlockClauses c = block_clauses(p, select);
    if (c.from == Pass::npos)
        return;
    if (c.group != Pass::npos) {
        const size_t open = c.group + 2;
        const size_t end = std::min({c.having, c.order, c.end});
        if (!(p.is(open, "(") && p.is(open + 1, ")") && open + 2 == end))
            return;
        p.take(c.group, end);
    } else if (c.having == Pass::npos) {
        return;
    }
    const size_t first = list_start(p, select);
    if (aggregates_in(p, first, c.from))
        return;
    auto [start, last] = select_list_items(p, first, c.from).front();
    if (last > start + 1 && alias_at(p, last - 1, start, last))
        last -= p.word(last - 2, "AS") ? 2 : 1;
    if (last <= start || p.is(last - 1, "*"))
        return;
    p.at(start).before.insert(0, "COALESCE(");
    p.at(last - 1).after += ", MIN(NULL))";
}

void expand_level(Pass& p, size_t select)
{
    const BlockClauses c = block_clauses(p, select);
    const size_t from = c.from, group = c.group, having = c.having, order = c.order, end = c.end;
    if (from == Pass::npos || group == Pass::npos)
        return;
    size_t group_end =
        std::min({having == Pass::npos ? end : having, order == Pass::npos ? end : order, end});
    Set all;
    Written at;
    std::vector<Set> sets = grouping_sets(p, group + 2, group_end, all, at);
    if (sets.empty())
        return;
    size_t query_end = order == Pass::npos ? end : order;
    std::string body_from = p.text(from, group);
    size_t list_first = list_start(p, select);
    std::optional<OuterOrder> outer;
    if (order != Pass::npos)
        outer = outer_order(p, list_first, from, order);
    bool aggregated = false;
    for (size_t m = select; m < query_end && !aggregated; ++m)
        aggregated = p.at(m).kind == Token::Word && p.is(m + 1, "(") && kAggregateNames.count(p.at(m).text);
    std::string branches;
    for (size_t i = 0; i < sets.size(); ++i) {
        const Set& set = sets[i];
        Set sorted = set;
        std::sort(sorted.begin(), sorted.end());
        int group_id = 0;
        for (size_t j = 0; j < i; ++j) {
            Set earlier = sets[j];
            std::sort(earlier.begin(), earlier.end());
            group_id += earlier == sorted ? 1 : 0;
        }
        std::string group_by;
        for (const auto& e : set)
            group_by += (group_by.empty() ? " GROUP BY " : ", ") + e;
        // The set of no columns is one group, also where no aggregate says so.
        if (set.empty() && !aggregated)
            group_by = " GROUP BY NULL";
        std::string list = for_set(p, select + 1, from, set, all, at, true, group_id);
        if (outer) {
            list = p.text(select + 1, list_first);
            for (size_t n = 0; n < outer->items.size(); ++n) {
                auto [first, last] = outer->items[n];
                list += (n ? ", " : "") + for_set(p, first, last, set, all, at, false, group_id) + " AS OCILITE_GROUPED_" +
                        std::to_string(n + 1);
            }
            for (size_t n = 0; n < outer->keys.size(); ++n) {
                auto [first, last] = outer->keys[n];
                list += ", " + for_set(p, first, last, set, all, at, false, group_id) + " AS OCILITE_ORDER_KEY_" +
                        std::to_string(n + 1);
            }
            list += " ";
        }
        branches += (branches.empty() ? "" : " UNION ALL ") + std::string("SELECT ") + list + body_from + group_by +
                    " " + (having == Pass::npos ? "" : for_set(p, having, query_end, set, all, at, false, group_id));
    }
    for (size_t m = select; m < query_end; ++m) {
        p.at(m).text.clear();
        p.at(m).before.clear();
        p.at(m).after.clear();
    }
    p.at(select).text = "SELECT " + (outer ? outer->outer_list : std::string("*")) + " FROM (" + branches + ")";
    if (outer)
        for (size_t n = 0; n < outer->keys.size(); ++n) {
            auto [first, last] = outer->keys[n];
            for (size_t m = first; m < last; ++m) {
                p.at(m).text.clear();
                p.at(m).before.clear();
                p.at(m).after.clear();
            }
            p.at(first).text = "OCILITE_ORDER_KEY_" + std::to_string(n + 1);
        }
}

} // namespace

void grouping_sets_pass(std::vector<OutTok>& toks)
{
    Pass p(toks);
    for (size_t k = p.size(); k-- > 0;)
        if (p.word(k, "SELECT")) {
            expand_level(p, k);
            one_group(p, k);
        }
    // Under a plain GROUP BY every group is the first of its set.
    for (size_t k = 0; k + 2 < p.size(); ++k)
        if (p.word(k, "GROUP_ID") && p.is(k + 1, "(") && p.is(k + 2, ")")) {
            p.at(k).text = "0";
            p.at(k + 1).text.clear();
            p.at(k + 2).text.clear();
        }
}

} // namespace ocilite
