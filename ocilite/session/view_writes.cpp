// INSERT, UPDATE and DELETE through a view of one table, or through an inline view, which the
// engine does not write: written out, before the statement is translated, as the same statement
// on the table beneath. The view's columns become the expressions it selects and its WHERE
// condition joins the statement's, so only rows the view shows are written; a view over a view
// is followed down a level at a time. What Oracle cannot trace to one row of one table (DISTINCT,
// grouping, aggregates, ROWNUM, set operators, a column that is an expression) is refused with
// the server's errors, and WITH CHECK OPTION makes a written row the view would not show fail.
// INSERT's subquery in parentheses of its own loses them, as the engine takes none.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "dictionary_views.h"
#include "plsql/triggers.h"
#include "quoted_name.h"
#include "sqlite_query.h"
#include "statement.h"

namespace ocilite {
namespace {

constexpr int kUnbuilt = 3001, kReadOnlyView = 42399, kNotOnView = 1732, kVirtualColumn = 1733,
              kCheckViolated = 1402, kInvalidName = 904;
// Views over views deeper than this are left to the engine's refusal.
constexpr int kViewLevels = 32;

struct Sql {
    std::string text;
    std::vector<Token> tokens;
    std::vector<const Token*> sig;

    explicit Sql(std::string t) : text(std::move(t))
    {
        tokens = tokenize(text);
        sig = significant_tokens(tokens);
    }
    size_t size() const { return sig.size(); }
    std::string word(size_t k) const { return k < sig.size() ? token_word(text, *sig[k]) : ""; }
    std::string name(size_t k) const { return k < sig.size() ? token_name(text, *sig[k]) : ""; }
    bool is_name(size_t k) const
    {
        return k < sig.size() && (sig[k]->kind == Token::Word || sig[k]->kind == Token::Quoted);
    }
    bool op(size_t k, char c) const { return k < sig.size() && is_op(text, *sig[k], c); }
    bool any_op(size_t k) const { return k < sig.size() && sig[k]->kind == Token::Op; }
    size_t pos(size_t k) const { return k < sig.size() ? sig[k]->pos : text.size(); }
    size_t match(size_t k) const
    {
        int d = 0;
        for (size_t j = k; j < sig.size(); ++j) {
            d += op(j, '(') ? 1 : op(j, ')') ? -1 : 0;
            if (d == 0)
                return j;
        }
        return sig.size();
    }
    // The text of tokens [a, b) as written.
    std::string span(size_t a, size_t b) const
    {
        if (a >= b)
            return {};
        return text.substr(pos(a), sig[b - 1]->pos + sig[b - 1]->len - pos(a));
    }
    // The first of the words at depth 0 in [from, to); to when none.
    size_t top_word(size_t from, size_t to, const std::set<std::string>& words) const
    {
        int d = 0;
        for (size_t j = from; j < to; ++j) {
            d += op(j, '(') ? 1 : op(j, ')') ? -1 : 0;
            if (d == 0 && sig[j]->kind == Token::Word && words.count(word(j)))
                return j;
        }
        return to;
    }
    bool subquery_at(size_t k) const
    {
        return op(k, '(') && (word(k + 1) == "SELECT" || word(k + 1) == "WITH");
    }
};

struct Refusal {
    int code = 0;
    std::string detail; // ORA-03001: the construct; ORA-00904: the name
};

struct ViewColumn {
    std::string name; // empty: an expression without an alias, which no statement can name
    std::string expr; // as the view selects it, over the table beneath
    std::string base; // the table's column it is; empty for an expression
};

struct ViewShape {
    std::string table; // the table, view or inline view beneath, as written
    std::string owner; // of a named table: the schema whose dictionary describes it
    std::string alias; // what the view's expressions qualify its columns with
    std::string condition;
    bool check_option = false;
    std::set<std::string> base_columns; // the columns of the table beneath
    std::vector<ViewColumn> columns;
    const ViewColumn* column(const std::string& n) const
    {
        for (const ViewColumn& c : columns)
            if (!c.name.empty() && c.name == n)
                return &c;
        return nullptr;
    }
};

// A read of the catalog tables, which the session's own SQL may not touch.
struct InternalCatalogRead : SqliteQuery {
    InternalCatalogRead(Conn& c, const std::string& text) : SqliteQuery((InternalScope(c), c.db), text) {}
};

std::vector<std::string> dictionary_columns(Conn& c, const std::string& owner,
                                            const std::string& table)
{
    std::vector<std::string> names;
    InternalCatalogRead q(c, "SELECT column_name FROM " + kDict +
                         ".dict_columns WHERE owner = ?1 AND table_name = ?2 ORDER BY column_id");
    q.bind(1, owner).bind(2, table);
    while (q.row())
        names.push_back(q.text(0));
    return names;
}

std::string view_text(Conn& c, const std::string& owner, const std::string& view)
{
    InternalCatalogRead q(c,
                  "SELECT text FROM " + kDict + ".dict_views WHERE owner = ?1 AND view_name = ?2");
    q.bind(1, owner).bind(2, view);
    return q.row() ? q.text(0) : std::string();
}

bool pseudo_column(const std::string& w)
{
    static const std::set<std::string> kWords = {
        "NULL",           "ROWNUM", "ROWID", "LEVEL",        "SYSDATE",
        "SYSTIMESTAMP",   "USER",   "UID",   "CURRENT_DATE", "CURRENT_TIMESTAMP",
        "LOCALTIMESTAMP", "TRUE",   "FALSE", "DEFAULT"};
    return kWords.count(w) > 0;
}

ViewShape read_view(Conn& c, const std::string& query, const std::vector<std::string>& names,
                    Refusal& refusal);

// The shapes no row of which a write can reach (read only, several queries, grouped or
// numbered rows) refused; end is left at the query's ORDER BY or WITH CHECK OPTION, which
// CHECK OPTION sets in v. False when refused.
bool check_writable(const Sql& q, ViewShape& v, size_t& end, Refusal& refusal)
{
    end = q.size();
    for (size_t j = q.top_word(0, q.size(), {"WITH"}); j < q.size();
         j = q.top_word(j + 1, q.size(), {"WITH"})) {
        if (j == 0)
            continue;
        if (q.word(j + 1) == "READ" && q.word(j + 2) == "ONLY") {
            refusal = {kReadOnlyView, {}};
            return false;
        }
        if (q.word(j + 1) == "CHECK" && q.word(j + 2) == "OPTION") {
            v.check_option = true;
            end = std::min(end, j);
        }
    }
    if (q.word(0) != "SELECT") {
        refusal = {kUnbuilt, "a write through a view whose query is not one SELECT"};
        return false;
    }
    static const std::set<std::string> kShaping = {
        "GROUP",  "HAVING", "CONNECT", "START",  "UNION", "INTERSECT", "MINUS",
        "EXCEPT", "MODEL",  "FETCH",   "OFFSET", "PIVOT", "UNPIVOT"};
    if (q.word(1) == "DISTINCT" || q.word(1) == "UNIQUE" || q.top_word(0, end, kShaping) != end) {
        refusal = {kNotOnView, {}};
        return false;
    }
    end = q.top_word(0, end, {"ORDER"});
    const size_t from = q.top_word(0, end, {"FROM"});
    static const std::set<std::string> kAggregates = {"COUNT",
                                                      "SUM",
                                                      "AVG",
                                                      "MIN",
                                                      "MAX",
                                                      "STDDEV",
                                                      "VARIANCE",
                                                      "MEDIAN",
                                                      "LISTAGG",
                                                      "COLLECT",
                                                      "CORR",
                                                      "COVAR_POP",
                                                      "COVAR_SAMP",
                                                      "STDDEV_POP",
                                                      "STDDEV_SAMP",
                                                      "VAR_POP",
                                                      "VAR_SAMP",
                                                      "XMLAGG",
                                                      "PERCENTILE_CONT",
                                                      "PERCENTILE_DISC",
                                                      "GROUPING",
                                                      "GROUPING_ID",
                                                      "RANK",
                                                      "DENSE_RANK"};
    for (size_t j = 0; j < end; ++j) {
        if (q.subquery_at(j) && j > from) {
            j = q.match(j);
            continue;
        }
        if (q.sig[j]->kind != Token::Word)
            continue;
        std::string w = q.word(j);
        if (w == "ROWNUM" || w == "OVER" ||
            (j < from && kAggregates.count(w) && q.op(j + 1, '('))) {
            refusal = {kNotOnView, {}};
            return false;
        }
    }
    return true;
}

// The one table beneath, from..where: its name, owner, alias and columns, and the view's
// condition on it; a join is written through by other rules. False when refused.
bool read_source(Conn& c, const Sql& q, size_t from, size_t where, size_t end, ViewShape& v,
                 Refusal& refusal)
{
    size_t src = from + 1, src_end = where;
    if (from == end || src >= src_end) {
        refusal = {kNotOnView, {}};
        return false;
    }
    size_t next = src;
    if (q.op(src, '(')) {
        next = q.match(src) + 1;
        v.table = q.span(src, next);
        v.alias = "OCILITE$V";
    } else {
        next = q.op(src + 1, '.') ? src + 3 : src + 1;
        v.table = q.span(src, next);
        v.owner = q.op(src + 1, '.') ? q.name(src) : c.schema;
        v.alias = q.name(next - 1);
    }
    if (next < src_end && q.is_name(next) && next + 1 == src_end) {
        v.alias = q.name(next);
        next = src_end;
    }
    if (next != src_end) {
        refusal = {kUnbuilt, "a write through a view of a join"};
        return false;
    }
    if (where < end)
        v.condition = q.span(where + 1, end);
    if (!v.owner.empty()) {
        for (const std::string& n :
             dictionary_columns(c, v.owner, q.name(src + (q.op(src + 1, '.') ? 2 : 0))))
            v.base_columns.insert(n);
    } else {
        Refusal inner;
        for (const ViewColumn& col : read_view(c, q.span(src + 1, q.match(src)), {}, inner).columns)
            v.base_columns.insert(col.name);
    }
    return true;
}

// The select list's items first..from, a * standing for the columns of the table beneath.
// False when refused.
bool read_items(Conn& c, const Sql& q, size_t first, size_t from, ViewShape& v, Refusal& refusal)
{
    const size_t src = from + 1;
    for (size_t a = first, j = first; j <= from; ++j) {
        int d = 0;
        for (; j < from && !(d == 0 && q.op(j, ',')); ++j)
            d += q.op(j, '(') ? 1 : q.op(j, ')') ? -1 : 0;
        size_t last = j; // one past the item
        bool star = q.op(last - 1, '*') && (last - 1 == a || (last - 3 == a && q.op(a + 1, '.')));
        if (star) {
            if (v.owner.empty()) {
                refusal = {kUnbuilt, "a write through a view of * over an inline view"};
                return false;
            }
            std::string table = q.name(src + (q.op(src + 1, '.') ? 2 : 0));
            for (const std::string& n : dictionary_columns(c, v.owner, table))
                v.columns.push_back({n, quoted(n), n});
        } else {
            ViewColumn col;
            size_t expr_end = last;
            if (last - a > 1 && q.is_name(last - 1) && !q.op(last - 2, '.') &&
                (!q.any_op(last - 2) || q.op(last - 2, ')')) && q.word(last - 1) != "END") {
                col.name = q.name(last - 1);
                expr_end = q.word(last - 2) == "AS" ? last - 2 : last - 1;
            }
            col.expr = q.span(a, expr_end);
            bool plain = expr_end - a == 1 && q.is_name(a) && !pseudo_column(q.word(a));
            bool dotted =
                expr_end - a == 3 && q.op(a + 1, '.') && q.is_name(a + 2) && q.name(a) == v.alias;
            if (plain || dotted)
                col.base = q.name(expr_end - 1);
            if (col.name.empty() && !col.base.empty())
                col.name = col.base;
            v.columns.push_back(col);
        }
        a = j + 1;
    }
    return true;
}

// The view's query read for writing through; columns: the view's column names when the
// dictionary has them (a named view), else taken from the query's aliases.
ViewShape read_view(Conn& c, const std::string& query, const std::vector<std::string>& names,
                    Refusal& refusal)
{
    ViewShape v;
    Sql q(query);
    size_t end = q.size();
    if (!check_writable(q, v, end, refusal))
        return v;
    const size_t first = q.word(1) == "ALL" ? 2 : 1;
    const size_t from = q.top_word(0, end, {"FROM"});
    const size_t where = q.top_word(from, end, {"WHERE"});
    if (!read_source(c, q, from, where, end, v, refusal) ||
        !read_items(c, q, first, from, v, refusal))
        return v;
    if (!names.empty() && names.size() == v.columns.size())
        for (size_t i = 0; i < names.size(); ++i)
            v.columns[i].name = names[i];
    return v;
}

// Tokens [a, b) of the statement with the view's columns written as the expressions they
// are: a bare name outside subqueries, and anywhere one qualified by what names the view.
// base: the view is the table beneath's own columns renamed (a CHECK OPTION condition read
// over new values), each replaced by its value text.
std::string over_base(const Sql& d, size_t a, size_t b, const std::set<std::string>& qualifiers,
                      const std::function<const std::string*(const std::string&)>& value)
{
    std::string out;
    size_t copied = a < d.size() ? d.pos(a) : d.text.size();
    size_t subquery_end = 0;
    for (size_t k = a; k < b; ++k) {
        if (k >= subquery_end && d.subquery_at(k))
            subquery_end = d.match(k);
        bool inside = k < subquery_end;
        const std::string* replaced = nullptr;
        size_t last = k;
        if (d.is_name(k) && d.op(k + 1, '.') && d.is_name(k + 2) && k + 2 < b &&
            qualifiers.count(d.name(k)) && !d.op(k + 3, '.') && !d.op(k + 3, '(') &&
            (k == 0 || !d.op(k - 1, '.'))) {
            replaced = value(d.name(k + 2));
            last = k + 2;
        } else if (!inside && d.is_name(k) && !d.op(k + 1, '.') && !d.op(k + 1, '(') &&
                   (k == 0 || !d.op(k - 1, '.'))) {
            replaced = value(d.name(k));
        }
        if (!replaced)
            continue;
        out += d.text.substr(copied, d.pos(k) - copied) + "(" + *replaced + ")";
        copied = d.sig[last]->pos + d.sig[last]->len;
        k = last;
    }
    size_t stop = b < d.size() ? d.pos(b) : d.text.size();
    if (b > a && b <= d.size())
        stop = d.sig[b - 1]->pos + d.sig[b - 1]->len;
    return out + d.text.substr(copied, stop > copied ? stop - copied : 0);
}

// The view's condition with the table's columns given new values (the rest keep theirs).
std::string condition_over(const ViewShape& v, const std::map<std::string, std::string>& values)
{
    Sql cond(v.condition);
    return over_base(cond, 0, cond.size(), {v.alias}, [&](const std::string& n) {
        auto it = values.find(n);
        return it == values.end() ? nullptr : &it->second;
    });
}

// A value that must not be reckoned twice: a sequence's next value.
bool reckoned_once(const std::string& value)
{
    Sql v(value);
    for (size_t k = 0; k < v.size(); ++k)
        if (v.word(k) == "NEXTVAL")
            return true;
    return false;
}

struct Rewrite {
    std::string text;
    size_t at = 0; // the statement's token the refusal points at
    Refusal refusal;
};

// The table beneath takes a name of its own, so that no subquery of the statement takes the
// view's expressions for its own columns.
const char* const kTargetAlias = "OCILITE$W";

// One level's statement on the view, and what its parts are written with: the view read, with
// its columns and condition over the table beneath under its own name, and the names that
// qualify the view's columns in the statement.
struct Level {
    const Sql& d;
    ViewShape v;
    std::set<std::string> qualifiers;
    Rewrite r;
    std::map<std::string, std::string> at_target; // a column of the table beneath, named there
    std::string target_text;
    std::string cond; // the view's condition in parentheses; empty when it has none

    Level(const Sql& statement, ViewShape view, std::set<std::string> names, Rewrite start)
        : d(statement), v(std::move(view)), qualifiers(std::move(names)), r(std::move(start))
    {
        for (const std::string& n : v.base_columns)
            at_target[n] = std::string(kTargetAlias) + "." + quoted(n);
        for (ViewColumn& col : v.columns)
            col.expr = on_target(col.expr);
        target_text = v.table + " " + kTargetAlias;
        cond = v.condition.empty() ? std::string() : "(" + on_target(v.condition) + ")";
    }

    std::string on_target(const std::string& text) const
    {
        Sql t(text);
        return over_base(t, 0, t.size(), {v.alias}, [&](const std::string& n) {
            auto it = at_target.find(n);
            return it == at_target.end() ? nullptr : &it->second;
        });
    }

    // Tokens [a, b) of the statement over the table beneath.
    std::string written(size_t a, size_t b) const
    {
        return over_base(d, a, b, qualifiers, [&](const std::string& n) -> const std::string* {
            const ViewColumn* col = v.column(n);
            return col ? &col->expr : nullptr;
        });
    }

    // The column of the table beneath that the view's column at token k shows; false with the
    // refusal when there is none.
    bool base_of(size_t k, std::string& base)
    {
        const ViewColumn* col = v.column(d.name(k));
        if (!col) {
            r.refusal = {kInvalidName, "\"" + d.name(k) + "\""};
        } else if (col->base.empty()) {
            r.refusal = {kVirtualColumn, {}};
        } else {
            base = col->base;
            return true;
        }
        r.at = k;
        return false;
    }

    // WHERE joined with the view's condition, and what follows it (RETURNING ...).
    std::string filtered_rest(size_t from) const
    {
        size_t where = d.word(from) == "WHERE" ? from : d.size();
        size_t where_end = d.top_word(from, d.size(), {"RETURNING", "RETURN", "LOG"});
        std::string text;
        if (where < d.size())
            text = " WHERE " + (cond.empty() ? "" : cond + " AND ") + "(" +
                   written(where + 1, where_end) + ")";
        else if (!cond.empty())
            text = " WHERE " + cond;
        if (where_end < d.size())
            text += " " + written(where_end, d.size());
        return text;
    }
};

// UPDATE's SET list, from token next, over the table beneath.
Rewrite write_update(Level& l, size_t next)
{
    const Sql& d = l.d;
    const ViewShape& v = l.v;
    Rewrite& r = l.r;
    if (d.word(next) != "SET")
        return Rewrite{};
    size_t end = d.top_word(next + 1, d.size(), {"WHERE", "RETURNING", "RETURN", "LOG"});
    std::string sets;
    std::map<std::string, std::string> values = l.at_target;
    std::vector<std::pair<std::string, std::string>> assigned;
    for (size_t k = next + 1; k < end;) {
        if (d.op(k, '(')) {
            r.refusal = {kUnbuilt, "a list of columns set through a view"};
            r.at = k;
            return r;
        }
        size_t col = d.op(k + 1, '.') ? k + 2 : k;
        std::string base;
        if (!l.base_of(col, base))
            return r;
        size_t value = col + 2, value_end = value;
        for (int depth = 0; value_end < end && !(depth == 0 && d.op(value_end, ',')); ++value_end)
            depth += d.op(value_end, '(') ? 1 : d.op(value_end, ')') ? -1 : 0;
        std::string text = l.written(value, value_end);
        // The checked value is reckoned twice.
        if (v.check_option && (d.word(value) == "DEFAULT" || reckoned_once(text))) {
            r.refusal = {kUnbuilt, "DEFAULT or a sequence set through a view WITH CHECK "
                                   "OPTION"};
            r.at = value;
            return r;
        }
        values[base] = text;
        assigned.push_back({base, text});
        k = value_end + 1;
    }
    for (size_t i = 0; i < assigned.size(); ++i) {
        std::string text = assigned[i].second;
        if (i == 0 && v.check_option && !l.cond.empty())
            text = "CASE WHEN " + condition_over(v, values) + " THEN " + text +
                   " ELSE OCILITE_RAISE(" + std::to_string(kCheckViolated) + ") END";
        sets += (i ? ", " : "") + quoted(assigned[i].first) + " = " + text;
    }
    r.text = "UPDATE " + l.target_text + " SET " + sets + l.filtered_rest(end);
    return r;
}

// INSERT's columns and values, from token next, into the table beneath.
Rewrite write_insert(Level& l, size_t next)
{
    const Sql& d = l.d;
    const ViewShape& v = l.v;
    Rewrite& r = l.r;
    // The columns named, or all the view's.
    std::vector<std::string> bases;
    size_t rest = next;
    if (d.op(next, '(') && !d.subquery_at(next)) {
        rest = d.match(next) + 1;
        for (size_t k = next + 1; k < rest - 1; k += 2) {
            std::string base;
            if (!l.base_of(k, base))
                return r;
            bases.push_back(base);
        }
    } else {
        for (const ViewColumn& col : v.columns) {
            if (col.base.empty()) {
                r.refusal = {kVirtualColumn, {}};
                return r;
            }
            bases.push_back(col.base);
        }
    }
    size_t returning = d.top_word(rest, d.size(), {"RETURNING", "RETURN", "LOG"});
    std::string source = d.span(rest, returning);
    // A subquery in parentheses of its own.
    if (d.subquery_at(rest) && d.match(rest) + 1 == returning)
        source = d.span(rest + 1, returning - 1);
    if (v.check_option && !l.cond.empty()) {
        if (d.word(rest) != "VALUES" || !d.op(rest + 1, '(') ||
            d.match(rest + 1) + 1 != returning) {
            r.refusal = {kUnbuilt, "INSERT ... SELECT through a view WITH CHECK OPTION"};
            return r;
        }
        // The row's values, read by the condition: a column not given one is NULL.
        std::map<std::string, std::string> values;
        std::vector<std::pair<size_t, size_t>> items;
        size_t close = d.match(rest + 1);
        for (size_t a = rest + 2, j = a; j <= close; ++j) {
            int depth = 0;
            for (; j < close && !(depth == 0 && d.op(j, ',')); ++j)
                depth += d.op(j, '(') ? 1 : d.op(j, ')') ? -1 : 0;
            items.push_back({a, j});
            a = j + 1;
        }
        if (items.size() != bases.size())
            return Rewrite{}; // the engine counts them
        for (size_t i = 0; i < items.size(); ++i) {
            std::string value = d.span(items[i].first, items[i].second);
            if (reckoned_once(value) || Sql(value).word(0) == "DEFAULT") {
                r.refusal = {kUnbuilt, "a sequence or DEFAULT inserted through a view WITH "
                                       "CHECK OPTION"};
                r.at = items[i].first;
                return r;
            }
            values[bases[i]] = value;
        }
        for (const std::string& n : v.base_columns)
            values.emplace(n, "NULL");
        std::string first = d.span(items[0].first, items[0].second);
        source = d.span(rest, items[0].first) + "CASE WHEN " + condition_over(v, values) +
                 " THEN " + first + " ELSE OCILITE_RAISE(" + std::to_string(kCheckViolated) +
                 ") END" +
                 d.text.substr(d.pos(items[0].second), d.pos(returning) - d.pos(items[0].second));
    }
    std::string columns;
    for (const std::string& b : bases)
        columns += (columns.empty() ? "" : ", ") + quoted(b);
    r.text = "INSERT INTO " + v.table + " (" + columns + ") " + source;
    if (returning < d.size())
        r.text += " " + l.written(returning, d.size());
    return r;
}

// One level: the statement on the view at the start of s's text written on the table beneath.
// An empty text: the statement writes no view.
Rewrite one_level(Conn& c, const Sql& d)
{
    Rewrite r;
    std::string verb = d.word(0);
    size_t target = verb == "UPDATE" ? 1 : verb == "DELETE" ? (d.word(1) == "FROM" ? 2 : 1) : 2;
    if ((verb != "UPDATE" && verb != "DELETE" && verb != "INSERT") ||
        (verb == "INSERT" && d.word(1) != "INTO"))
        return r;
    r.at = target;
    std::string query, view_name;
    std::vector<std::string> names;
    size_t next;
    if (d.subquery_at(target)) {
        next = d.match(target) + 1;
        query = d.span(target + 1, next - 1);
    } else if (d.is_name(target)) {
        bool owned = d.op(target + 1, '.');
        std::string owner = owned ? d.name(target) : c.schema;
        view_name = d.name(owned ? target + 2 : target);
        next = owned ? target + 3 : target + 1;
        if (owner != c.schema)
            return r;
        query = view_text(c, owner, view_name);
        // INSTEAD OF triggers write through the view themselves.
        if (query.empty() || plsql::dml_has_triggers(c, d.text))
            return r;
        names = dictionary_columns(c, owner, view_name);
    } else {
        return r;
    }
    static const std::set<std::string> kAfterTarget = {
        "SET", "WHERE", "VALUES", "SELECT", "WITH", "RETURNING", "RETURN", "LOG", "PARTITION"};
    std::set<std::string> qualifiers;
    if (!view_name.empty())
        qualifiers.insert(view_name);
    if (d.is_name(next) && !kAfterTarget.count(d.word(next)))
        qualifiers.insert(d.name(next++));
    ViewShape v = read_view(c, query, names, r.refusal);
    if (r.refusal.code)
        return r;
    Level l(d, std::move(v), std::move(qualifiers), std::move(r));
    if (verb == "DELETE") {
        l.r.text = "DELETE FROM " + l.target_text + l.filtered_rest(next);
        return l.r;
    }
    return verb == "UPDATE" ? write_update(l, next) : write_insert(l, next);
}

} // namespace

bool expand_view_writes(OCIStmt& s, ErrorRecord& err)
{
    s.rewritten_whole = false;
    if (s.info.cls != StmtClass::Dml)
        return true;
    for (int level = 0; level < kViewLevels; ++level) {
        Sql d(s.text);
        Rewrite r = one_level(*s.conn, d);
        if (r.refusal.code) {
            s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, d.pos(r.at)));
            err = r.refusal.code == kUnbuilt ? unbuilt_feature(r.refusal.detail)
                                             : ora_error(r.refusal.code, r.refusal.detail);
            return false;
        }
        if (r.text.empty())
            break;
        edit_statement_text(s, 0, s.text.size(), r.text);
        s.tokens = tokenize(s.text);
        s.rewritten_whole = true;
    }
    // INSERT INTO t (c) (SELECT ...): the engine takes the subquery bare.
    Sql d(s.text);
    if (d.word(0) == "INSERT" && d.word(1) == "INTO") {
        size_t k = d.op(3, '.') ? 4 : 3;
        if (d.op(k, '(') && !d.subquery_at(k))
            k = d.match(k) + 1;
        if (d.subquery_at(k) && d.match(k) + 1 == d.size()) {
            edit_statement_text(s, d.pos(d.match(k)), 1, " ");
            edit_statement_text(s, d.pos(k), 1, " ");
            s.tokens = tokenize(s.text);
            s.rewritten_whole = true;
        }
    }
    return true;
}

} // namespace ocilite
