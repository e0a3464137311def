// ROWNUM rewritten for the engine: a limit on the rows of the query level it counts, or the
// rows' numbers where a select list shows it; used by the translator's passes (translate.cpp).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ascii.h"
#include "translate_pass.h"

namespace ocilite {
namespace {

// The clauses of the query level whose WHERE holds the token at k, found by walking out from it.
struct Level {
    size_t select = Pass::npos, from = Pass::npos, where = Pass::npos;
    size_t where_end = 0; // the first token after the WHERE condition
    size_t end = 0;       // the first token after the level (and its ORDER BY)
    bool shaped = false;  // DISTINCT, aggregates, GROUP BY, HAVING, ORDER BY or a set operator
    bool hierarchical = false;
};

Level level_of_where(Pass& p, size_t k)
{
    Level l;
    int d = p.depth(k);
    for (size_t j = k + 1; j-- > 0;) {
        if (p.depth(j) < d)
            break;
        if (p.depth(j) > d)
            continue;
        if (p.word(j, "WHERE") && l.where == Pass::npos)
            l.where = j;
        else if (p.word(j, "FROM") && l.from == Pass::npos)
            l.from = j;
        else if (p.word(j, "SELECT")) {
            l.select = j;
            break;
        }
    }
    size_t start = l.select == Pass::npos ? 0 : l.select;
    while (start > 0 && p.depth(start - 1) >= d)
        --start;
    l.end = k;
    while (l.end < p.size() && p.depth(l.end) >= d && !(p.depth(l.end) == d && p.is(l.end, ";")))
        ++l.end;
    l.where_end = l.end;
    for (size_t j = k; j < l.end; ++j) {
        if (p.depth(j) != d)
            continue;
        if (p.word(j, "GROUP") || p.word(j, "ORDER") || p.word(j, "HAVING") || set_operator(p, j) ||
            p.word(j, "CONNECT") || p.word(j, "START") || p.word(j, "FOR")) {
            l.where_end = j;
            break;
        }
    }
    for (size_t j = start; j < l.end; ++j) {
        if (p.depth(j) != d)
            continue;
        bool aggregate = j > l.select && j < l.from && p.is(j + 1, "(") &&
                         (p.word(j, "COUNT") || p.word(j, "SUM") || p.word(j, "AVG") ||
                          p.word(j, "MIN") || p.word(j, "MAX") || p.word(j, "STDDEV") ||
                          p.word(j, "VARIANCE") || p.word(j, "MEDIAN") || p.word(j, "LISTAGG") ||
                          p.at(j).text.rfind("OCILITE_BINARY_", 0) == 0);
        // ORDER SIBLINGS BY orders the walk itself, which ROWNUM then counts.
        if (aggregate || set_operator(p, j) || p.word(j, "GROUP") || p.word(j, "HAVING") ||
            (p.word(j, "ORDER") && !p.word(j + 1, "SIBLINGS")) ||
            (j == l.select + 1 && (p.word(j, "DISTINCT") || p.word(j, "UNIQUE"))))
            l.shaped = true;
        if (p.word(j, "CONNECT") || (p.word(j, "START") && p.word(j + 1, "WITH") && j > l.from))
            l.hierarchical = true;
    }
    return l;
}

// The alias that names the rows of a FROM clause holding one table, view or inline view
// ("emp", "emp e", "s.emp", "(select ...) v"); empty for an unnamed inline view; nullopt for
// anything else (joins, several items).
std::optional<std::string> single_source(Pass& p, size_t first, size_t last)
{
    if (first > last)
        return std::nullopt;
    size_t k = first;
    std::string name;
    if (p.is(k, "(")) {
        k = p.match(k);
        if (k == Pass::npos || k > last)
            return std::nullopt;
        ++k;
    } else {
        auto named = [&](size_t j) {
            return j <= last && (p.at(j).kind == Token::Word || p.at(j).kind == Token::Quoted) &&
                   primary(p, j);
        };
        if (!named(k))
            return std::nullopt;
        name = p.at(k).text;
        ++k;
        if (p.is(k, ".") && named(k + 1)) {
            name = p.at(k + 1).text;
            k += 2;
        }
    }
    if (k <= last && (p.at(k).kind == Token::Word || p.at(k).kind == Token::Quoted) &&
        primary(p, k)) {
        name = p.at(k).text;
        ++k;
    }
    if (k <= last)
        return std::nullopt;
    return name;
}

// One item of a FROM clause of several: its alias and the tokens that name its rows, [first,
// last], before the alias.
struct RowSource {
    std::string alias;
    size_t first, last;
    bool rowless = false;  // an inline view or a WITH query: its rows have no rowid
    bool aliased = false;  // an alias follows the name
    bool numbered = false; // read through a numbering of its rows (keyed_sources)
};
struct RowSources {
    std::vector<RowSource> items;
    bool outer = false;   // an outer join among them: some rows have no source row
    bool natural = false; // NATURAL JOIN: a column added to a source would join on it
};

// The parentheses a pass's wrapping text opens, less those it closes, outside its literals.
int wrapping_depth(const std::string& text)
{
    int d = 0;
    char quote = 0;
    for (char c : text) {
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '\'' || c == '"')
            quote = c;
        else
            d += c == '(' ? 1 : c == ')' ? -1 : 0;
    }
    return d;
}

// The items of a FROM clause of several, listed ("a x, b y") or joined ("a x JOIN b y ON ...");
// nullopt when an item is anything but a named table, view, inline view or WITH query.
std::optional<RowSources> row_sources(Pass& p, size_t first, size_t last,
                                      const std::set<std::string>& query_names)
{
    RowSources out;
    const int d = p.depth(first);
    auto join_word = [&](size_t j) {
        return p.depth(j) == d && (p.word(j, "JOIN") || p.word(j, "INNER") || p.word(j, "CROSS") ||
                                   p.word(j, "NATURAL") || p.word(j, "LEFT") ||
                                   p.word(j, "RIGHT") || p.word(j, "FULL") || p.word(j, "OUTER") ||
                                   p.at(j).text == " LEFT JOIN" || p.at(j).text == " RIGHT JOIN");
    };
    size_t item = first, item_end = Pass::npos; // item_end: where its ON or USING starts
    // The calls the passes before made of an ON clause's operators are in the tokens' wrapping:
    // their commas separate no items.
    int wrapped = 0;
    for (size_t j = first; j <= last + 1; ++j) {
        if (j <= last) {
            wrapped += wrapping_depth(p.at(j).before);
            if (wrapped > 0) {
                wrapped += wrapping_depth(p.at(j).after);
                continue;
            }
            wrapped += wrapping_depth(p.at(j).after);
        }
        if (j <= last && join_word(j)) {
            out.outer = out.outer || !(p.word(j, "JOIN") || p.word(j, "INNER") ||
                                       p.word(j, "CROSS") || p.word(j, "NATURAL"));
            out.natural = out.natural || p.word(j, "NATURAL");
        }
        if (j <= last && p.depth(j) == d && (p.word(j, "ON") || p.word(j, "USING")) &&
            item_end == Pass::npos)
            item_end = j;
        bool separator = j == last + 1 || (p.depth(j) == d && (p.is(j, ",") || join_word(j)));
        if (!separator)
            continue;
        size_t end = item_end == Pass::npos ? j : item_end;
        auto alias = item < end ? single_source(p, item, end - 1) : std::nullopt;
        if (!alias || alias->empty())
            return std::nullopt;
        RowSource src{*alias, item, item};
        if (p.is(item, "("))
            src.last = p.match(item);
        else if (p.is(item + 1, "."))
            src.last = item + 2;
        src.rowless = p.is(item, "(") || (src.last == item && query_names.count(p.at(item).text));
        src.aliased = end - 1 > src.last;
        out.items.push_back(src);
        while (j + 1 <= last && join_word(j + 1))
            ++j;
        item = j + 1;
        item_end = Pass::npos;
    }
    return out;
}

// The aliases whose every column the select list of the query at select shows ("*" names all,
// as "" here; "x.*" names x).
std::set<std::string> starred_sources(Pass& p, size_t select, size_t from)
{
    std::set<std::string> out;
    const int d = p.depth(select);
    for (size_t j = select + 1; j < from; ++j) {
        if (p.depth(j) != d || !p.is(j, "*"))
            continue;
        if (p.is(j - 1, "."))
            out.insert(p.at(j - 2).text);
        else if (p.is(j - 1, ",") || j == select + 1 || p.word(j - 1, "DISTINCT") ||
                 p.word(j - 1, "UNIQUE") || p.word(j - 1, "ALL"))
            out.insert("");
    }
    return out;
}

// The sources of a query level of several whose rows a ROWNUM limit names by a key. A source
// is numbered where it can be: a view looks like a table here and has no rowid, nor has an inline
// view, a WITH query or an outer join's missing row. A source the select list shows by "*" (the
// numbers would show) or one joined NATURAL (it would join on them) keeps its rowid, or, having
// none, leaves the limit without keys (nullopt).
std::optional<RowSources> keyed_sources(Pass& p, const Level& l,
                                        const std::set<std::string>& query_names)
{
    auto sources = row_sources(p, l.from + 1, l.where - 1, query_names);
    if (!sources)
        return std::nullopt;
    std::set<std::string> starred = starred_sources(p, l.select, l.from);
    for (RowSource& src : sources->items) {
        bool kept = sources->natural || starred.count("") || starred.count(src.alias);
        if (kept && (src.rowless || sources->outer))
            return std::nullopt;
        src.numbered = !kept;
    }
    return sources;
}

// The LIMIT that "ROWNUM op value" (or "value op ROWNUM") puts on the rows of its query level:
// "" when the term holds for every row, "0" when for none.
std::optional<std::string> rownum_limit(std::string op, const OutTok& value, bool reversed)
{
    if (reversed) {
        static const std::pair<const char*, const char*> kMirror[] = {
            {"<", ">"}, {">", "<"}, {"<=", ">="}, {">=", "<="}};
        for (auto [from, to] : kMirror)
            if (op == from) {
                op = to;
                break;
            }
    }
    if (value.kind == Token::Bind) {
        // The placeholder keeps its number in LIMIT, so its bind still applies; ROWNUM is whole,
        // so the exact FLOOR and CEIL give the count for any number bound (text, REAL or wide).
        if (op == "<=")
            return "FLOOR(" + value.text + ")";
        if (op == "<")
            return "(CEIL(" + value.text + ") - 1)";
        if (op == "=")
            return "(" + value.text + " = 1)";
        return std::nullopt;
    }
    if (value.kind != Token::Number)
        return std::nullopt;
    double n = std::strtod(value.text.c_str(), nullptr);
    // A bound no query can reach holds for every row (and would not fit an integer).
    auto count = [](double v) {
        return v >= 1e18 ? std::string() : std::to_string(static_cast<long long>(std::max(v, 0.0)));
    };
    if (op == "<=")
        return count(std::floor(n));
    if (op == "<")
        return count(std::ceil(n) - 1);
    if (op == "=")
        return n == 1 ? "1" : "0";
    if (op == ">")
        return n < 1 ? "" : "0";
    if (op == ">=")
        return n <= 1 ? "" : "0";
    if (op == "<>" || op == "!=") {
        // Once a row would be number n, every later row would be too.
        if (n == 1)
            return "0";
        return n > 1 && n == std::floor(n) ? count(n - 1) : "";
    }
    return std::nullopt;
}

// The least of several LIMIT values: numbers fold into one; the rest (binds) go to MIN, in
// groups, since SQLite's functions take a bounded number of arguments.
std::string least_of(const std::vector<std::string>& limits)
{
    constexpr size_t kGroup = 100;
    std::vector<std::string> rest;
    std::optional<long long> least;
    for (const std::string& l : limits) {
        if (l.find_first_not_of("0123456789") == std::string::npos)
            least = std::min(least.value_or(std::stoll(l)), std::stoll(l));
        else
            rest.push_back(l);
    }
    if (least)
        rest.push_back(std::to_string(*least));
    while (rest.size() > 1) {
        std::vector<std::string> grouped;
        for (size_t i = 0; i < rest.size(); i += kGroup) {
            size_t end = std::min(rest.size(), i + kGroup);
            std::string m = end - i == 1 ? rest[i] : "MIN(";
            for (size_t j = i; j < end && end - i > 1; ++j)
                m += (j > i ? ", " : "") + rest[j] + (j + 1 == end ? ")" : "");
            grouped.push_back(std::move(m));
        }
        rest = std::move(grouped);
    }
    return rest[0];
}

// A source's alias as the engine's plan names it.
std::string unquoted_upper(const std::string& alias)
{
    bool quoted = alias.size() >= 2 && alias.front() == '"' && alias.back() == '"';
    return ascii_upper(quoted ? alias.substr(1, alias.size() - 2) : alias);
}

// The query level whose rows ROWNUM terms limit, by the index of its WHERE, and how.
struct RownumLevel {
    Level l;
    bool has_or = false;
    std::optional<std::string> source;
    std::optional<RowSources> sources;
    bool at_end = false;
    std::vector<std::string> limits;
};

// The names WITH gives queries: "WITH name AS (" or ", name AS (" at the top.
std::set<std::string> with_query_names(Pass& p)
{
    std::set<std::string> query_names;
    for (size_t k = 1; k + 2 < p.size(); ++k)
        if (p.depth(k) == 0 && (p.word(k - 1, "WITH") || p.is(k - 1, ",")) && p.word(k + 1, "AS") &&
            p.is(k + 2, "("))
            query_names.insert(p.at(k).text);
    return query_names;
}

// Reads every ROWNUM: one in a select list or ORDER BY numbers the rows; a limiting AND term of
// WHERE becomes a true condition, its limit kept with its level; any other is refused.
std::map<size_t, RownumLevel> rownum_terms(Pass& p, const std::set<std::string>& query_names,
                                           TranslateError& error, RownumCount& count)
{
    auto unsupported = [&](size_t k) {
        if (!error.code)
            error = {kUnimplemented, p.at(k).pos};
    };
    std::map<size_t, RownumLevel> levels;
    // The clause keyword last seen in each open parenthesis, outermost first.
    std::vector<size_t> clause_at{Pass::npos};
    static const char* const kClauses[] = {"SELECT", "FROM", "WHERE", "ORDER",  "GROUP",
                                           "HAVING", "ON",   "SET",   "VALUES", "BY"};
    for (size_t k = 0; k < p.size(); ++k) {
        if (p.is(k, ")") && clause_at.size() > 1)
            clause_at.pop_back();
        for (const char* w : kClauses)
            if (p.word(k, w))
                clause_at.back() = k;
        if (p.is(k, "("))
            clause_at.push_back(Pass::npos);
        if (!p.word(k, "ROWNUM"))
            continue;
        // Where it stands: the clause keyword that governs it at its level or an outer one.
        size_t clause_index = Pass::npos;
        for (auto it = clause_at.rbegin(); it != clause_at.rend() && clause_index == Pass::npos;
             ++it)
            clause_index = *it;
        std::string clause = clause_index == Pass::npos ? std::string() : p.at(clause_index).text;
        if (clause == "SELECT" || clause == "BY") {
            count.numbered = count.numbered || p.depth(k) == 0;
            p.at(k).text = "ROW_NUMBER() OVER ()";
            continue;
        }
        bool reversed = k >= 1 && !p.word(k - 1, "WHERE") && !p.word(k - 1, "AND");
        size_t value = reversed ? k - 2 : k + 2;
        size_t op = reversed ? k - 1 : k + 1;
        size_t first = reversed ? k - 2 : k, last = reversed ? k : k + 2;
        if (clause != "WHERE" || p.depth(clause_index) != p.depth(k) || last >= p.size() ||
            first == 0 || p.at(op).kind != Token::Op) {
            unsupported(k);
            continue;
        }
        auto [entry, fresh] = levels.try_emplace(clause_index);
        RownumLevel& lv = entry->second;
        const Level& l = lv.l;
        if (fresh) {
            lv.l = level_of_where(p, k);
            for (size_t j = l.where; j < l.where_end && l.where != Pass::npos; ++j)
                lv.has_or = lv.has_or || (p.depth(j) == p.depth(k) && p.word(j, "OR"));
            if (l.from != Pass::npos && l.where != Pass::npos) {
                lv.source = single_source(p, l.from + 1, l.where - 1);
                lv.at_end = l.hierarchical || !lv.source;
                bool keyed = !l.hierarchical && !lv.source && (l.shaped || l.where_end != l.end);
                if (keyed)
                    lv.sources = keyed_sources(p, l, query_names);
            }
        }
        auto limit = rownum_limit(p.at(op).text, p.at(value), reversed);
        bool and_term = (p.word(first - 1, "WHERE") || p.word(first - 1, "AND")) &&
                        p.depth(first - 1) == p.depth(k) &&
                        (last + 1 == l.where_end || p.word(last + 1, "AND"));
        if (!limit || !and_term || lv.has_or || l.select == Pass::npos || l.where == Pass::npos ||
            l.from == Pass::npos) {
            unsupported(k);
            continue;
        }
        bool keyed = !l.hierarchical && !lv.source && (l.shaped || l.where_end != l.end);
        if (!limit->empty() && lv.at_end && (l.hierarchical || keyed) && !lv.sources &&
            (l.shaped || (!l.hierarchical && l.where_end != l.end))) {
            unsupported(k);
            continue;
        }
        // The term becomes a true condition.
        p.at(first).text = "1";
        p.at(op).text = "=";
        p.at(last).text = "1";
        if (!limit->empty())
            lv.limits.push_back(*limit);
    }
    return levels;
}

// Several sources: the joined rows that the limit lets through are named by their sources' row
// keys, and only those pass. A numbered source is numbered the same way in both readings of the
// FROM clause; a view that keeps its (missing) rowid is refused by OCILITE_ROW_KEY at the first
// row rather than let every row match.
void limit_keyed_rows(Pass& p, const RownumLevel& lv, const std::string& limit, bool outermost,
                      RownumCount& count)
{
    const Level& l = lv.l;
    std::string keys, match, from_text, where_text;
    for (size_t i = 0; i < lv.sources->items.size(); ++i) {
        const RowSource& src = lv.sources->items[i];
        std::string key = "OCILITE_K" + std::to_string(i);
        std::string own = src.alias + (src.numbered ? ".\"OCILITE$ROW\"" : ".ROWID");
        if (src.numbered && outermost)
            count.numbered_sources.insert(unquoted_upper(src.alias));
        if (src.numbered) {
            p.at(src.first).before.insert(
                0, "(SELECT ROW_NUMBER() OVER () AS \"OCILITE$ROW\", * FROM ");
            p.at(src.last).after += src.aliased ? ")" : ") " + src.alias;
        }
        keys +=
            (i ? ", " : "") + (src.numbered ? own : "OCILITE_ROW_KEY(" + own + ")") + " AS " + key;
        match += (i ? " AND OCILITE_K." : "OCILITE_K.") + key +
                 (lv.sources->outer ? " IS " : " = ") + own;
    }
    for (size_t m = l.from + 1; m < l.where; ++m)
        from_text += p.at(m).full() + " ";
    for (size_t m = l.where + 1; m < l.where_end; ++m)
        where_text += p.at(m).full() + " ";
    p.at(l.where_end - 1).after += " AND EXISTS (SELECT 1 FROM (SELECT " + keys + " FROM " +
                                   from_text + "WHERE " + where_text + "LIMIT " + limit +
                                   " OFFSET 0) OCILITE_K WHERE " + match + ")";
    count.keyed = count.keyed || outermost;
}

} // namespace

// ROWNUM numbers the rows that pass the WHERE clause before any grouping, DISTINCT or ORDER BY
// of the same query. An AND term of WHERE that limits it becomes a LIMIT on the rows of the
// FROM clause: "FROM t a WHERE c AND ROWNUM <= 3" reads "FROM (SELECT * FROM t a WHERE c LIMIT
// 3) a". ROWNUM in the select list counts the rows as they come. Any other use is reported as
// unimplemented rather than answered wrongly. Several terms of one WHERE share one LIMIT (the
// least of theirs), so the work stays linear in the number of terms.
void rownum_pass(std::vector<OutTok>& toks, TranslateError& error, RownumCount& count)
{
    Pass p(toks);
    const std::set<std::string> query_names = with_query_names(p);
    std::map<size_t, RownumLevel> levels = rownum_terms(p, query_names, error, count);
    // Inner levels first: an outer level's copy of its WHERE then holds their limits too.
    std::vector<RownumLevel*> order;
    for (auto& [where, lv] : levels)
        if (!lv.limits.empty())
            order.push_back(&lv);
    std::stable_sort(order.begin(), order.end(), [&](const RownumLevel* a, const RownumLevel* b) {
        return p.depth(a->l.where) > p.depth(b->l.where);
    });
    for (RownumLevel* lv : order) {
        const Level& l = lv->l;
        std::string limit = least_of(lv->limits);
        bool outermost = p.depth(l.where) == 0;
        if (lv->sources) {
            limit_keyed_rows(p, *lv, limit, outermost, count);
            continue;
        }
        if (lv->at_end) {
            p.at(l.end - 1).after += " LIMIT " + limit;
            count.limited_at_end = count.limited_at_end || outermost;
            continue;
        }
        // OFFSET 0 keeps SQLite from merging the subquery into the query around it, which would
        // let it choose the rows by the outer ORDER BY.
        p.at(l.from + 1).before.insert(0, "(SELECT * FROM ");
        p.at(l.where_end - 1).after += " LIMIT " + limit + " OFFSET 0) " + *lv->source;
        if (outermost)
            count.limited[unquoted_upper(*lv->source)] =
                p.is(l.from + 1, "(") || query_names.count(p.at(l.from + 1).text);
    }
}

} // namespace ocilite
