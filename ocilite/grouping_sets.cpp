// GROUP BY ROLLUP, CUBE and GROUPING SETS: one grouped query per grouping set, put together with
// UNION ALL; in each, the grouping columns the set leaves out read as NULL outside the
// aggregates, and GROUPING(expr) is 1 for them and 0 for the others.
#include <algorithm>

#include "translate_pass.h"

namespace ocilite {
namespace {

using Set = std::vector<std::string>; // grouping expressions, by their text

// Inside a call to one of these a left-out column keeps its value, so SUM(a) still adds up a in a
// set without a. An aggregate missing here would have such arguments turned into NULL. Names are
// matched exactly as the token spells them.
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
                                           "OCILITE_PERCENTILE_CONT",
                                           "OCILITE_PERCENTILE_DISC",
                                           "OCILITE_KEEP",
                                           "GROUP_CONCAT",
                                           "TOTAL"};

// The items of a parenthesised list: [first, last) ranges at the list's depth.
std::vector<std::pair<size_t, size_t>> items(Pass& p, size_t open, size_t close)
{
    std::vector<std::pair<size_t, size_t>> out;
    size_t start = open + 1;
    for (size_t m = open + 1; m <= close; ++m)
        if (m == close || (p.is(m, ",") && p.depth(m) == p.depth(open) + 1)) {
            // An empty range adds nothing, so "()" yields no items.
            if (m > start)
                out.emplace_back(start, m);
            start = m + 1;
        }
    return out;
}

// One element of GROUPING SETS: "(a, b)", "()" or "a".
Set element(Pass& p, size_t first, size_t last)
{
    // The parenthesis must close at the element's last token: "(a, b)" is a list of two, but "(a +
    // b) * c" is one expression and keeps its parentheses.
    if (p.is(first, "(") && p.match(first) == last - 1) {
        Set s;
        for (auto [a, b] : items(p, first, last - 1))
            s.push_back(p.text(a, b));
        return s;
    }
    return {p.text(first, last)};
}

// Joins every set on the left with every set on the right, as the comma between GROUP BY items
// asks: {a} with {b}, {} gives {a, b}, {a}. An expression is kept once within a set, but equal
// sets are not merged, so GROUP BY a, ROLLUP(a) gives {a} twice and its rows twice.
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

// The grouping sets of the GROUP BY list [first, last); empty when it has no ROLLUP, CUBE or
// GROUPING SETS.
std::vector<Set> grouping_sets(Pass& p, size_t first, size_t last, Set& all)
{
    // One empty set is the neutral start for cross; with no set at all every product would be
    // empty.
    std::vector<Set> sets{{}};
    bool special = false;
    size_t start = first;
    int d = p.depth(first);
    for (size_t m = first; m <= last; ++m) {
        if (m != last && !(p.is(m, ",") && p.depth(m) == d))
            continue;
        std::vector<Set> part;
        bool rollup = p.word(start, "ROLLUP"), cube = p.word(start, "CUBE");
        bool sets_of = p.word(start, "GROUPING") && p.word(start + 1, "SETS");
        size_t open = sets_of ? start + 2 : start + 1;
        // The parenthesis has to close at the item's end; otherwise the item is taken as an
        // ordinary expression.
        if ((rollup || cube || sets_of) && p.is(open, "(") && p.match(open) == m - 1) {
            special = true;
            std::vector<Set> elements;
            for (auto [a, b] : items(p, open, m - 1))
                elements.push_back(element(p, a, b));
            if (sets_of) {
                part = elements;
            } else if (rollup) {
                // Prefixes from longest to empty: ROLLUP(a, b) gives {a, b}, {a}, {}. A composite
                // element such as (a, b) is added or dropped as a whole.
                for (size_t n = elements.size() + 1; n-- > 0;) {
                    Set s;
                    for (size_t i = 0; i < n; ++i)
                        s.insert(s.end(), elements[i].begin(), elements[i].end());
                    part.push_back(s);
                }
            } else {
                size_t n = elements.size();
                // Counts down with the first element as the highest bit, so CUBE(a, b) gives {a,
                // b}, {a}, {b}, {} for masks 3, 2, 1, 0. Each further element doubles the number
                // of sets, and with it the number of queries written.
                for (size_t mask = (size_t{1} << n); mask-- > 0;) {
                    Set s;
                    for (size_t i = 0; i < n; ++i)
                        if (mask & (size_t{1} << (n - 1 - i)))
                            s.insert(s.end(), elements[i].begin(), elements[i].end());
                    part.push_back(s);
                }
            }
        } else {
            part = {{p.text(start, m)}};
        }
        // Gathers each distinct expression of the whole list; for_set takes those missing from its
        // own set as the ones to blank out.
        for (const Set& s : part)
            for (const auto& e : s)
                if (std::find(all.begin(), all.end(), e) == all.end())
                    all.push_back(e);
        sets = cross(sets, part);
        start = m + 1;
    }
    // A plain GROUP BY ends here with an empty result, which tells expand_level to leave the query
    // alone.
    return special ? sets : std::vector<Set>{};
}

// Tokens [first, last) for one grouping set: left-out grouping expressions outside aggregates
// become NULL, GROUPING(e) becomes 0 or 1.
std::string for_set(Pass& p, size_t first, size_t last, const Set& set, const Set& all)
{
    std::string out;
    // Index of the closing parenthesis of the aggregate being copied; tokens before it are passed
    // through without replacement. Zero means that none has been met yet.
    size_t aggregate_end = 0;
    for (size_t m = first; m < last; ++m) {
        if (m >= aggregate_end && p.at(m).kind == Token::Word && p.is(m + 1, "(")) {
            if (p.word(m, "GROUPING")) {
                size_t close = p.match(m + 1);
                std::string e = p.text(m + 2, close);
                bool in = std::find(set.begin(), set.end(), e) != set.end();
                // The before and after texts can hold the two ends of a call wrapped around this
                // one, as multiply_pass writes them, so both are carried over to keep the
                // parentheses paired.
                out += p.at(m).before + (in ? "0" : "1") + p.at(close).after + " ";
                m = close;
                continue;
            }
            // GROUPING_ID(a, b, ...): the GROUPING bits of its arguments, the first the highest.
            if (p.word(m, "GROUPING_ID")) {
                size_t close = p.match(m + 1);
                long bits = 0;
                for (size_t arg = m + 2, k = arg; k <= close; ++k) {
                    if (k < close && !(p.is(k, ",") && p.depth(k) == p.depth(m + 2)))
                        continue;
                    std::string e = p.text(arg, k);
                    // For GROUPING_ID(a, b) the set {a} gives 0 then 1, so 1; {b} gives 2 and the
                    // empty set gives 3.
                    bits = bits * 2 + (std::find(set.begin(), set.end(), e) == set.end() ? 1 : 0);
                    arg = k + 1;
                }
                out += p.at(m).before + std::to_string(bits) + p.at(close).after + " ";
                m = close;
                continue;
            }
            if (kAggregateNames.count(p.at(m).text))
                aggregate_end = p.match(m + 1);
        }
        bool replaced = false;
        if (m >= aggregate_end || aggregate_end == Pass::npos)
            for (const auto& e : all) {
                if (std::find(set.begin(), set.end(), e) != set.end())
                    continue;
                // A grouping expression starts here when its tokens follow.
                std::string here;
                size_t end = m;
                // Built with a blank after each token because it is compared with expressions
                // taken from p.text. It stops once it is as long as e, since a longer text cannot
                // be equal.
                while (end < last && here.size() < e.size())
                    here += p.at(end++).full() + " ";
                // With a as the grouping expression, the a in t.a, in a.x or in a(x) is part of
                // another name and must stay.
                bool qualified_part = m > first && p.is(m - 1, ".");
                if (here == e && !qualified_part && !p.is(end, ".") && !p.is(end, "(")) {
                    out += p.at(m).before + "NULL" + p.at(end - 1).after + " ";
                    m = end - 1;
                    replaced = true;
                    break;
                }
            }
        if (!replaced)
            out += p.at(m).full() + " ";
    }
    return out;
}

// Rewrites the query whose SELECT is at this index, provided that it has a FROM and a GROUP BY
// with grouping sets; otherwise it changes no token. Clauses are looked for at the SELECT's own
// depth, so those of nested subqueries are not mistaken for its own.
void expand_level(Pass& p, size_t select)
{
    int d = p.depth(select);
    size_t from = Pass::npos, group = Pass::npos, having = Pass::npos, order = Pass::npos,
           end = p.size();
    for (size_t j = select + 1; j < p.size(); ++j) {
        // A lower depth means that the parenthesis around this subquery has closed.
        if (p.depth(j) < d || (p.depth(j) == d && p.is(j, ";"))) {
            end = j;
            break;
        }
        if (p.depth(j) != d)
            continue;
        if (p.word(j, "SELECT") || p.word(j, "UNION") || p.word(j, "EXCEPT") ||
            p.word(j, "INTERSECT")) {
            end = j;
            break;
        }
        // The first FROM ends the select list; a later one at this depth, as in IS DISTINCT FROM,
        // must not move it.
        if (p.word(j, "FROM") && from == Pass::npos)
            from = j;
        else if (p.word(j, "GROUP") && p.word(j + 1, "BY"))
            group = j;
        else if (p.word(j, "HAVING"))
            having = j;
        else if (p.word(j, "ORDER") && p.word(j + 1, "BY"))
            order = j;
    }
    if (from == Pass::npos || group == Pass::npos)
        return;
    size_t group_end =
        std::min({having == Pass::npos ? end : having, order == Pass::npos ? end : order, end});
    Set all;
    std::vector<Set> sets = grouping_sets(p, group + 2, group_end, all);
    if (sets.empty())
        return;
    // ORDER BY stays outside the rewritten range, so it sorts the combined rows instead of
    // belonging to one branch.
    size_t query_end = order == Pass::npos ? end : order;
    // FROM and WHERE are the same in each branch and keep their columns: rows are filtered before
    // grouping, so nothing there is to read as NULL.
    std::string body_from = p.text(from, group);
    std::string branches;
    for (const Set& set : sets) {
        std::string group_by;
        // The empty set writes no GROUP BY, which makes the aggregates run over all rows as one
        // group.
        for (const auto& e : set)
            group_by += (group_by.empty() ? " GROUP BY " : ", ") + e;
        // SELECT a, SUM(x) FROM t GROUP BY ROLLUP(a) becomes SELECT a, SUM(x) FROM t GROUP BY a
        // UNION ALL SELECT NULL, SUM(x) FROM t. HAVING goes through for_set as well, since it can
        // name left-out columns or GROUPING.
        branches += (branches.empty() ? "" : " UNION ALL ") + std::string("SELECT ") +
                    for_set(p, select + 1, from, set, all) + body_from + group_by + " " +
                    (having == Pass::npos ? "" : for_set(p, having, query_end, set, all));
    }
    // The tokens are emptied, not erased, so the indexes and depths held by p stay valid for the
    // SELECTs still to be visited.
    for (size_t m = select; m < query_end; ++m) {
        p.at(m).text.clear();
        p.at(m).before.clear();
        p.at(m).after.clear();
    }
    // The wrapping SELECT lets a following ORDER BY use expressions, which SQLite does not accept
    // directly on a UNION ALL unless they match a result column.
    p.at(select).text = "SELECT * FROM (" + branches + ")";
}

} // namespace

// Goes from the last SELECT to the first, so a subquery is expanded before the query around it
// copies its text into each branch. In the other order the copies would hold the unexpanded form,
// and the subquery's own tokens would already be blank.
void grouping_sets_pass(std::vector<OutTok>& toks)
{
    Pass p(toks);
    for (size_t k = p.size(); k-- > 0;)
        if (p.word(k, "SELECT"))
            expand_level(p, k);
}

} // namespace ocilite
