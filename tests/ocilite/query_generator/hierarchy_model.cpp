// Hierarchical queries against a walk done here over the rows the grammar made: roots by START
// WITH, children by the CONNECT BY conditions (PRIOR on either side and on expressions, LEVEL
// bounds), depth first with siblings in ORDER SIBLINGS BY's order, WHERE after the walk, loops
// refused (ORA-01436) or cut and marked under NOCYCLE, and the pseudo-columns read from the walk.
// The walk's rows become a query of literals, so the two answers meet in the same session; a
// walk that would answer differently were loops told by the PRIOR values rather than by the row
// is not made, as neither rule is assumed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "query_generator/grammar.h"

namespace querygen {

namespace {

// A value of the model: numbers by value, text and dates ('YYYY-MM-DD HH:MI') by their bytes.
struct Val {
    bool null = true;
    bool num = false;
    double d = 0;
    std::string s;
};

Val parse(const std::string& lit)
{
    Val v;
    if (lit == "NULL")
        return v;
    v.null = false;
    if (lit.rfind("DATE '", 0) == 0) {
        v.s = lit.substr(6, 10) + " 00:00";
    } else if (lit.rfind("TO_DATE('", 0) == 0) {
        v.s = lit.substr(9, 16);
    } else if (lit[0] == '\'') {
        v.s = lit.substr(1, lit.size() - 2);
    } else {
        v.num = true;
        v.d = strtod(lit.c_str(), nullptr);
    }
    return v;
}

// -1, 0, 1, or nullopt when either is NULL.
std::optional<int> compare(const Val& a, const Val& b)
{
    if (a.null || b.null)
        return std::nullopt;
    if (a.num)
        return a.d < b.d ? -1 : a.d > b.d ? 1 : 0;
    return a.s < b.s ? -1 : a.s > b.s ? 1 : 0;
}

bool holds(std::optional<int> c, const std::string& op)
{
    if (!c)
        return false;
    if (op == "=")
        return *c == 0;
    if (op == "<>")
        return *c != 0;
    if (op == "<")
        return *c < 0;
    if (op == "<=")
        return *c <= 0;
    if (op == ">")
        return *c > 0;
    return *c >= 0;
}

// A number's text as TO_CHAR gives it: no leading zero before the point.
std::string number_text(double d)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%.10g", d);
    std::string s = buf;
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    return s;
}

std::string type_of(const Column& c)
{
    if (!c.declared.empty())
        return c.declared;
    return c.ty == Ty::Num ? "NUMBER" : c.ty == Ty::Date ? "DATE" : "VARCHAR2(12)";
}

// A column's value as a literal of the column's type.
std::string typed(const Column& c, const std::string& lit)
{
    return "CAST(" + lit + " AS " + type_of(c) + ")";
}

// An operand of a condition: a column of the candidate row or, under PRIOR, of its parent, plus
// a number; a literal; or LEVEL, the candidate's level.
struct Operand {
    enum Kind { Col, Lit, Level } kind = Lit;
    int col = 0;
    bool prior = false;
    int add = 0;
    std::string lit;
};

struct Cmp {
    Operand a;
    std::string op; // a comparison, or "IS NULL" / "IS NOT NULL" with no b
    Operand b;
};

struct Row {
    std::vector<Val> vals;
    const std::vector<std::string>* lits;
};

struct Emitted {
    size_t row;
    int level;
    size_t parent; // index into the emitted rows, npos for a root
    size_t root;   // likewise, the root's
    bool leaf = true, cycle = false;
};

constexpr size_t kNone = static_cast<size_t>(-1);
constexpr size_t kMostRows = 60;

class Walk {
public:
    Walk(const std::vector<Column>& cols, const std::vector<Row>& rows) : cols_(cols), rows_(rows) {}

    Val value(const Operand& o, const Row* parent, const Row& child, int level) const
    {
        Val v;
        if (o.kind == Operand::Lit)
            return parse(o.lit);
        if (o.kind == Operand::Level) {
            v.null = false;
            v.num = true;
            v.d = level;
            return v;
        }
        v = (o.prior ? parent : &child)->vals[static_cast<size_t>(o.col)];
        if (o.add && !v.null)
            v.d += o.add;
        return v;
    }

    bool all(const std::vector<Cmp>& conds, const Row* parent, const Row& child, int level) const
    {
        for (const Cmp& c : conds) {
            Val a = value(c.a, parent, child, level);
            if (c.op == "IS NULL" ? !a.null : c.op == "IS NOT NULL" ? a.null : !holds(compare(a, value(c.b, parent, child, level)), c.op))
                return false;
        }
        return true;
    }

    // The walk in Oracle's order; error 1436 on a loop without NOCYCLE, or nullopt when it
    // grows past what a case should hold. `same` tells a row met again on the path.
    std::optional<std::vector<Emitted>> run(const std::vector<Cmp>& start, const std::vector<Cmp>& connect,
                                            bool nocycle, bool checks_loops, const std::vector<size_t>& order,
                                            const std::function<bool(size_t, size_t)>& same, int& error) const
    {
        std::vector<Emitted> out;
        std::vector<size_t> path; // emitted indices
        error = 0;
        std::function<bool(size_t)> visit = [&](size_t at) {
            if (out.size() > kMostRows)
                return false;
            path.push_back(at);
            const Emitted e = out[at];
            for (size_t r : order) {
                if (!all(connect, &rows_[e.row], rows_[r], e.level + 1))
                    continue;
                out[at].leaf = false;
                bool loop = false;
                for (size_t p : path)
                    loop = loop || (checks_loops && same(out[p].row, r));
                if (loop) {
                    if (!nocycle) {
                        error = 1436;
                        return false;
                    }
                    out[at].cycle = true;
                    continue;
                }
                out.push_back({r, e.level + 1, at, e.root});
                if (!visit(out.size() - 1))
                    return false;
            }
            path.pop_back();
            return true;
        };
        for (size_t r : order) {
            if (!all(start, nullptr, rows_[r], 1))
                continue;
            out.push_back({r, 1, kNone, out.size()});
            if (!visit(out.size() - 1))
                return error ? std::optional(out) : std::nullopt;
        }
        return out;
    }

private:
    const std::vector<Column>& cols_;
    const std::vector<Row>& rows_;
};

} // namespace

Case Grammar::modelled_hierarchy_case()
{
    if (chance(15)) {
        // DUAL's one row walked n levels deep: LEVEL and ROWNUM both count 1 to n.
        Case c;
        c.kind = CheckKind::SameAsRewrite;
        const int n = 1 + pick(6);
        const std::string counter = chance(50) ? "LEVEL" : "ROWNUM";
        const std::string bound = chance(50) ? counter + " <= " + std::to_string(n) : counter + " < " + std::to_string(n + 1);
        std::string walk = "SELECT " + one_of(std::vector<std::string>{"LEVEL", "ROWNUM"}) + " C0 FROM DUAL" +
                           (chance(20) ? " START WITH 1 = 1" : "") + " CONNECT BY " + bound, numbers;
        for (int i = 1; i <= n; ++i)
            numbers += (i > 1 ? " UNION ALL SELECT " : "SELECT ") + std::to_string(i) + (i > 1 ? "" : " C0") + " FROM DUAL";
        c.ordered = true;
        c.parts = {leaf(Ty::Clause, walk), leaf(Ty::Clause, numbers)};
        if (chance(50)) {
            // The numbers it makes, as a list to match and as rows to join.
            c.ordered = false;
            const std::string in = "SELECT G2.ID, G2.K FROM G2 WHERE G2.K IN (", joined = "SELECT G2.ID, L.C0 FROM G2, (";
            const bool as_in = chance(50);
            c.parts = {leaf(Ty::Clause, (as_in ? in : joined) + walk + (as_in ? ")" : ") L")),
                       leaf(Ty::Clause, (as_in ? in : joined) + numbers + (as_in ? ")" : ") L"))};
        }
        return c;
    }
    for (int attempt = 0; attempt < 20; ++attempt) {
        Case c;
        if (modelled_walk(c))
            return c;
    }
    return hierarchy_case();
}

bool Grammar::modelled_walk(Case& c)
{
    const Table& g1 = tables_[0];
    const std::vector<Column>& cols = g1.columns;
    auto col_index = [&](const std::string& name) {
        for (size_t i = 0; i < cols.size(); ++i)
            if (cols[i].name == name)
                return static_cast<int>(i);
        return -1;
    };
    const std::string q = "Q";

    // The rows walked: the table, its view, an inline view or a WITH query of some of them.
    struct Source {
        std::string head, from;
        std::function<bool(const Row&)> keeps;
    };
    const int id = col_index("ID"), n = col_index("N"), m = col_index("M"), t = col_index("T");
    const std::vector<Source> sources = {
        {"", "G1", [](const Row&) { return true; }},
        {"", "GH", [&](const Row& r) { return !r.vals[id].null || (!r.vals[n].null && r.vals[n].d > 0); }},
        {"", "(SELECT * FROM G1 WHERE N IS NOT NULL)", [&](const Row& r) { return !r.vals[n].null; }},
        {"WITH V AS (SELECT * FROM G1 WHERE M > 0 OR T = 'a') ", "V",
         [&](const Row& r) { return (!r.vals[m].null && r.vals[m].d > 0) || (!r.vals[t].null && r.vals[t].s == "a"); }},
    };
    const Source& source = sources[static_cast<size_t>(chance(50) ? 0 : pick(4))];
    std::vector<Row> rows;
    for (const auto& lits : g1.rows) {
        Row r{{}, &lits};
        for (const std::string& lit : lits)
            r.vals.push_back(parse(lit));
        if (source.keeps(r))
            rows.push_back(std::move(r));
    }

    // Conditions on the columns the model reads: numbers, text and dates of the plain types.
    const std::vector<std::string> numbers = {"ID", "N", "M", "X"}, linked = {"ID", "N", "M"};
    auto column = [&](const std::string& name, bool prior, int add = 0) {
        Operand o;
        o.kind = Operand::Col;
        o.col = col_index(name);
        o.prior = prior;
        o.add = add;
        return o;
    };
    auto literal = [](const std::string& lit) {
        Operand o;
        o.lit = lit;
        return o;
    };
    // PRIOR over a column plus a number, written each way Oracle reads alike.
    auto render = [&](const Operand& o) -> std::string {
        if (o.kind == Operand::Lit)
            return o.lit;
        if (o.kind == Operand::Level)
            return "LEVEL";
        const std::string ref = q + "." + cols[static_cast<size_t>(o.col)].name, k = std::to_string(o.add);
        const std::string prior = o.prior ? "PRIOR " : "";
        if (!o.add)
            return prior + ref;
        switch (pick(3)) {
        case 0: return prior + "(" + ref + " + " + k + ")";
        case 1: return prior + ref + " + " + k;
        default: return k + " + " + prior + ref;
        }
    };
    auto render_all = [&](const std::vector<Cmp>& conds) {
        std::string s;
        for (const Cmp& cmp : conds)
            s += (s.empty() ? "" : " AND ") + render(cmp.a) + " " + cmp.op +
                 (cmp.op.rfind("IS", 0) == 0 ? "" : " " + render(cmp.b));
        return s;
    };
    static const std::vector<std::string> kOps = {"=", "<>", "<", "<=", ">", ">="};
    auto mirrored = [](const std::string& op) {
        return op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : op == ">=" ? "<=" : op;
    };
    // A condition on one row's column against a literal of its type.
    auto on_row = [&]() {
        Cmp cmp;
        const std::string name = one_of(std::vector<std::string>{"ID", "N", "M", "X", "T", "S", "D"});
        cmp.a = column(name, false);
        if (chance(15)) {
            cmp.op = chance(50) ? "IS NULL" : "IS NOT NULL";
            return cmp;
        }
        cmp.op = one_of(kOps);
        const Ty ty = cols[static_cast<size_t>(cmp.a.col)].ty;
        cmp.b = literal(ty == Ty::Num    ? std::to_string(pick(7) - 1)
                        : name == "S"    ? one_of(std::vector<std::string>{"'1'", "'10'", "'2.5'"})
                        : ty == Ty::Text ? one_of(std::vector<std::string>{"'a'", "'ab'", "'b'", "'x y'"})
                                         : "DATE '2024-02-1" + std::to_string(pick(10)) + "'");
        return cmp;
    };

    std::vector<Cmp> start;
    if (!chance(25))
        start.push_back(on_row());
    std::vector<Cmp> connect;
    {
        Cmp link;
        const int up_add = chance(25) ? one_of(std::vector<int>{1, -1, 2}) : 0;
        link.a = column(one_of(linked), true, up_add);
        link.op = "=";
        link.b = column(one_of(linked), false, !up_add && chance(20) ? 1 : 0);
        if (chance(40))
            std::swap(link.a, link.b);
        connect.push_back(link);
    }
    if (chance(35)) {
        Cmp also;
        const std::string name = one_of(std::vector<std::string>{"N", "M", "X", "T", "D"});
        also.a = column(name, true);
        also.op = one_of(kOps);
        also.b = column(name, false);
        if (chance(50)) {
            std::swap(also.a, also.b);
            also.op = mirrored(also.op);
        }
        connect.push_back(also);
    }
    // ID growing along every path keeps it free of loops; else loops may come.
    const int growth = pick(3);
    if (growth == 0) {
        Cmp grows{column("ID", false), ">", column("ID", true)};
        if (chance(50))
            grows = {column("ID", true), "<", column("ID", false)};
        connect.push_back(grows);
    } else if (growth == 1) {
        connect.push_back({column("ID", true), "<>", column("ID", false)});
    }
    if (growth != 0 || chance(25)) {
        Operand bound;
        bound.kind = Operand::Level;
        const std::string k = std::to_string(2 + pick(3));
        connect.push_back(chance(50) ? Cmp{bound, "<=", literal(k)} : Cmp{literal(k), ">=", bound});
    }
    std::shuffle(connect.begin(), connect.end(), rng_);
    const bool nocycle = growth != 0 && chance(60);

    // Siblings in the order of a key, then of every column the model reads: a total order
    // unless rows alike there differ elsewhere.
    const std::vector<std::string> plain = {"ID", "N", "M", "X", "S", "T", "D"};
    struct Key {
        int col;
        bool desc, nulls_first;
        std::string text;
    };
    std::vector<Key> keys;
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    bool ordered = false;
    if (chance(60)) {
        ordered = true;
        static const std::vector<std::string> kDirections = {"", " ASC", " DESC", " NULLS FIRST", " DESC NULLS LAST",
                                                             " ASC NULLS LAST", " DESC NULLS FIRST"};
        const int n_keys = 1 + pick(2);
        for (int i = 0; i < n_keys; ++i) {
            const std::string dir = one_of(kDirections);
            const bool desc = dir.find("DESC") != std::string::npos;
            const bool nulls_first = dir.find("NULLS FIRST") != std::string::npos ||
                                     (desc && dir.find("NULLS LAST") == std::string::npos);
            keys.push_back({col_index(one_of(plain)), desc, nulls_first, dir});
        }
        for (const std::string& name : plain)
            keys.push_back({col_index(name), false, false, ""});
        auto before = [&](size_t a, size_t b) {
            for (const Key& k : keys) {
                const Val &x = rows[a].vals[static_cast<size_t>(k.col)], &y = rows[b].vals[static_cast<size_t>(k.col)];
                if (x.null != y.null)
                    return x.null == k.nulls_first;
                const std::optional<int> o = compare(x, y);
                if (o && *o)
                    return (*o < 0) != k.desc;
            }
            return false;
        };
        std::stable_sort(order.begin(), order.end(), before);
        for (size_t i = 1; i < order.size(); ++i)
            if (!before(order[i - 1], order[i]) && *rows[order[i - 1]].lits != *rows[order[i]].lits)
                ordered = false;
    }

    // The walk, with loops told three ways: by the row, and by the values under PRIOR with
    // NULLs alike or apart. Where they part, the case is not made.
    std::vector<int> prior_cols;
    for (const Cmp& cmp : connect)
        for (const Operand* o : {&cmp.a, &cmp.b})
            if (o->kind == Operand::Col && o->prior)
                prior_cols.push_back(o->col);
    const bool checks_loops = !prior_cols.empty();
    Walk walk(cols, rows);
    auto by_values = [&](bool nulls_alike) {
        return [&, nulls_alike](size_t a, size_t b) {
            for (int col : prior_cols) {
                const Val &x = rows[a].vals[static_cast<size_t>(col)], &y = rows[b].vals[static_cast<size_t>(col)];
                if (x.null || y.null) {
                    if (!(x.null && y.null && nulls_alike))
                        return false;
                } else if (compare(x, y) != 0) {
                    return false;
                }
            }
            return true;
        };
    };
    int error = 0, error_v = 0, error_n = 0;
    const auto walked = walk.run(start, connect, nocycle, checks_loops, order, [](size_t a, size_t b) { return a == b; }, error);
    const auto by_value = walk.run(start, connect, nocycle, checks_loops, order, by_values(true), error_v);
    const auto by_value_n = walk.run(start, connect, nocycle, checks_loops, order, by_values(false), error_n);
    if (!walked || !by_value || !by_value_n || error != error_v || error != error_n)
        return false;
    auto same_walk = [](const std::vector<Emitted>& a, const std::vector<Emitted>& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].row != b[i].row || a[i].level != b[i].level || a[i].cycle != b[i].cycle)
                return false;
        return true;
    };
    if (!error && (!same_walk(*walked, *by_value) || !same_walk(*walked, *by_value_n)))
        return false;

    // The select list: each item as the walk writes it and its value on an emitted row.
    struct Item {
        std::string sql;
        std::function<std::string(const std::vector<Emitted>&, size_t)> value;
    };
    auto lit_of = [&](const Emitted& e, int col) { return (*rows[e.row].lits)[static_cast<size_t>(col)]; };
    auto path_separator_clash = [&](const std::vector<Emitted>& out, int col, const std::string& sep) {
        for (const Emitted& e : out) {
            const Val& v = rows[e.row].vals[static_cast<size_t>(col)];
            if (!v.null && (v.num ? number_text(v.d) : v.s).find(sep) != std::string::npos)
                return true;
        }
        return false;
    };
    std::vector<Emitted> every_row;
    for (size_t r = 0; r < rows.size(); ++r)
        every_row.push_back({r, 1, kNone, r});
    std::vector<Item> items;
    int path_clash = 0;
    const int n_items = 1 + pick(4);
    // BINARY_DOUBLE and the zoned timestamps are left out of the items: a cast literal of
    // theirs under UNION ALL or in a concatenation does not yet read as the column does, so
    // the literals would not tell.
    std::vector<int> shown;
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].declared != "BINARY_DOUBLE" && cols[i].declared.find("TIME ZONE") == std::string::npos)
            shown.push_back(static_cast<int>(i));
    for (int i = 0; i < n_items; ++i) {
        const int col = one_of(shown);
        const Column& cc = cols[static_cast<size_t>(col)];
        const std::string ref = q + "." + cc.name;
        const bool plain_num = cc.ty == Ty::Num && cc.declared.empty();
        switch (pick(9)) {
        case 0:
            items.push_back({ref, [&, col](const std::vector<Emitted>& out, size_t k) {
                                 return typed(cols[static_cast<size_t>(col)], lit_of(out[k], col));
                             }});
            break;
        case 1:
            if (chance(50))
                items.push_back({"LEVEL", [](const std::vector<Emitted>& out, size_t k) { return std::to_string(out[k].level); }});
            else
                items.push_back({"LEVEL * 10 + " + (plain_num ? ref : "0"), [&, col, plain_num](const std::vector<Emitted>& out, size_t k) {
                                     return "(" + std::to_string(out[k].level * 10) + " + " +
                                            (plain_num ? typed(cols[static_cast<size_t>(col)], lit_of(out[k], col)) : "0") + ")";
                                 }});
            break;
        case 2: {
            const bool plus = plain_num && chance(50);
            items.push_back({plus ? one_of(std::vector<std::string>{"PRIOR " + ref + " + 1", "PRIOR (" + ref + " + 1)"}) : "PRIOR " + ref,
                             [&, col, plus](const std::vector<Emitted>& out, size_t k) {
                                 const Column& cl = cols[static_cast<size_t>(col)];
                                 const std::string v = typed(cl, out[k].parent == kNone ? "NULL" : lit_of(out[out[k].parent], col));
                                 return plus ? "(" + v + " + 1)" : v;
                             }});
            break;
        }
        case 3: {
            const bool plus = plain_num && chance(50);
            items.push_back({plus ? one_of(std::vector<std::string>{"CONNECT_BY_ROOT " + ref + " + 1", "CONNECT_BY_ROOT (" + ref + " + 1)"})
                                  : "CONNECT_BY_ROOT " + ref,
                             [&, col, plus](const std::vector<Emitted>& out, size_t k) {
                                 const std::string v = typed(cols[static_cast<size_t>(col)], lit_of(out[out[k].root], col));
                                 return plus ? "(" + v + " + 1)" : v;
                             }});
            break;
        }
        case 4:
            items.push_back({"CONNECT_BY_ISLEAF", [](const std::vector<Emitted>& out, size_t k) { return out[k].leaf ? "1" : "0"; }});
            break;
        case 5:
            if (nocycle) {
                items.push_back({"CONNECT_BY_ISCYCLE", [](const std::vector<Emitted>& out, size_t k) { return out[k].cycle ? "1" : "0"; }});
                break;
            }
            [[fallthrough]];
        default: {
            // A separator found in a value of the path is refused (ORA-30004); the dates' and
            // the other types' texts hold none of these but '-'.
            std::vector<std::string> seps = {"/", "|", " > ", ","};
            if (cc.declared.empty() && cc.ty != Ty::Date)
                seps.push_back("-");
            const std::string sep = one_of(seps);
            if (cc.declared.empty() && cc.ty != Ty::Date) {
                if (path_separator_clash(*walked, col, sep))
                    path_clash = 30004;
                // Which of a loop and a separator Oracle meets first is not told here.
                if (error && path_separator_clash(every_row, col, sep))
                    return false;
            }
            items.push_back({"SYS_CONNECT_BY_PATH(" + ref + ", '" + sep + "')",
                             [&, col, sep](const std::vector<Emitted>& out, size_t k) {
                                 std::vector<size_t> up;
                                 for (size_t at = k; at != kNone; at = out[at].parent)
                                     up.push_back(at);
                                 std::string v = "CAST(NULL AS VARCHAR2(1))";
                                 for (auto it = up.rbegin(); it != up.rend(); ++it)
                                     v += " || '" + sep + "' || " + typed(cols[static_cast<size_t>(col)], lit_of(out[*it], col));
                                 return v;
                             }});
            break;
        }
        }
    }

    // WHERE after the walk: on the row, on LEVEL, on being a leaf; ROWNUM in the walk's order.
    std::vector<Cmp> where;
    std::string where_sql;
    int leaf_filter = -1;
    if (chance(50)) {
        switch (pick(3)) {
        case 0:
            where.push_back(on_row());
            break;
        case 1: {
            Operand lv;
            lv.kind = Operand::Level;
            where.push_back({lv, one_of(kOps), literal(std::to_string(1 + pick(3)))});
            break;
        }
        default:
            leaf_filter = pick(2);
            break;
        }
        where_sql = leaf_filter >= 0 ? "CONNECT_BY_ISLEAF = " + std::to_string(leaf_filter) : render_all(where);
    }
    long rownum = -1;
    if (ordered && chance(25)) {
        rownum = 1 + pick(6);
        where_sql += (where_sql.empty() ? "" : " AND ") + std::string("ROWNUM <= ") + std::to_string(rownum);
    }

    // The walk's statement, its clauses in either order.
    std::string select = "SELECT ";
    for (size_t i = 0; i < items.size(); ++i)
        select += (i ? ", " : "") + items[i].sql + " C" + std::to_string(i);
    std::string start_sql = start.empty() ? "" : " START WITH " + render_all(start);
    std::string connect_sql = std::string(" CONNECT BY ") + (nocycle ? "NOCYCLE " : "") + render_all(connect);
    // A key written as the select item it is (by its position) or as an expression of the same
    // order: the column plus 0, text concatenated with '' (NULL in Oracle, so the text alone).
    std::string siblings;
    if (ordered || !keys.empty()) {
        for (size_t i = 0; i < keys.size(); ++i) {
            const Key& k = keys[i];
            const Column& kc = cols[static_cast<size_t>(k.col)];
            std::string key = q + "." + kc.name;
            if (i == 0 && items[0].sql == key && chance(50))
                key = "1";
            else if (kc.ty == Ty::Num && kc.declared.empty() && chance(20))
                key = chance(50) ? key + " + 0" : "(0 + " + key + ")";
            else if (kc.ty == Ty::Text && kc.declared.empty() && chance(20))
                key += " || ''";
            siblings += (siblings.empty() ? " ORDER SIBLINGS BY " : ", ") + key + k.text;
        }
    }
    const bool connect_first = chance(30);
    const std::string tail = " FROM " + source.from + " " + q + (where_sql.empty() ? "" : " WHERE " + where_sql) +
                             (connect_first ? connect_sql + start_sql : start_sql + connect_sql) + siblings;
    const std::string walk_sql = source.head + select + tail;

    c.kind = CheckKind::SameAsRewrite;
    // Where the walk stops early, or finds both faults, which one Oracle meets first is not
    // told here.
    if (path_clash && (error || !where_sql.empty()))
        return false;
    if (error || path_clash) {
        c.kind = CheckKind::Refused;
        c.refusal = error ? error : path_clash;
        c.parts = {leaf(Ty::Clause, walk_sql)};
        return true;
    }

    // The rows the walk answers, as a query of literals in the walk's order.
    std::vector<size_t> kept;
    for (size_t k = 0; k < walked->size(); ++k) {
        const Emitted& e = (*walked)[k];
        if (!walk.all(where, nullptr, rows[e.row], e.level) || (leaf_filter >= 0 && e.leaf != (leaf_filter == 1)))
            continue;
        if (rownum >= 0 && static_cast<long>(kept.size()) >= rownum)
            break;
        kept.push_back(k);
    }
    std::string names, literal_rows;
    for (size_t i = 0; i < items.size(); ++i)
        names += (i ? ", C" : "C") + std::to_string(i);
    for (size_t r = 0; r < kept.size(); ++r) {
        literal_rows += r ? " UNION ALL SELECT " : "SELECT ";
        literal_rows += std::to_string(r) + " O";
        for (size_t i = 0; i < items.size(); ++i)
            literal_rows += ", " + items[i].value(*walked, kept[r]) + " C" + std::to_string(i);
        literal_rows += " FROM DUAL";
    }
    if (kept.empty()) {
        // No rows: the items' types do not matter to an empty answer.
        literal_rows = "SELECT 0 O";
        for (size_t i = 0; i < items.size(); ++i)
            literal_rows += ", 0 C" + std::to_string(i);
        literal_rows += " FROM DUAL WHERE 1 = 0";
    }
    const std::string unordered = "SELECT " + names + " FROM (" + literal_rows + ")";
    const std::string expected = unordered + " ORDER BY O";

    // A walk in a correlated subquery: counted per row of G2 from the roots whose ID is its K.
    std::string correlated, correlated_counts;
    if (growth == 0 && rownum < 0) {
        for (const auto& g2 : tables_[1].rows) {
            int failed = 0;
            const auto from_k = walk.run({{column("ID", false), "=", literal(g2[1])}}, connect, nocycle, checks_loops,
                                         order, [](size_t a, size_t b) { return a == b; }, failed);
            if (!from_k || failed) {
                correlated.clear();
                break;
            }
            long n = 0;
            for (const Emitted& e : *from_k)
                n += walk.all(where, nullptr, rows[e.row], e.level) && (leaf_filter < 0 || e.leaf == (leaf_filter == 1));
            correlated_counts += (correlated_counts.empty() ? "SELECT " : " UNION ALL SELECT ") + typed(tables_[1].columns[0], g2[0]) +
                                 ", " + std::to_string(n) + " FROM DUAL";
            correlated = source.head + "SELECT G2.ID, (SELECT COUNT(*) FROM " + source.from + " " + q +
                         (where_sql.empty() ? "" : " WHERE " + where_sql) + " START WITH " + q + ".ID = G2.K" +
                         connect_sql + ") CN FROM G2";
        }
    }

    // The walk in context: under aggregates, DISTINCT, GROUP BY, an analytic function, IN, a
    // set operator; the same context around the literals.
    c.ordered = ordered;
    std::string walk_in = walk_sql, expected_in = expected;
    if (!ordered || chance(40)) {
        const std::string& expected = unordered;
        const bool plain_first = items[0].sql.find("PATH") == std::string::npos;
        switch (pick(8)) {
        case 6:
            if (!correlated.empty()) {
                walk_in = correlated;
                expected_in = correlated_counts;
                break;
            }
            [[fallthrough]];
        case 7:
            // GROUP BY and HAVING over the walk's own rows.
            if (siblings.empty() && rownum < 0 && items[0].sql.find("PRIOR") == std::string::npos) {
                const std::string having = chance(40) ? " HAVING COUNT(*) > 1" : "";
                walk_in = source.head + "SELECT " + items[0].sql + " C0, COUNT(*) C1" + tail + " GROUP BY " +
                          items[0].sql + having;
                expected_in = "SELECT C0, COUNT(*) C1 FROM (" + expected + ") GROUP BY C0" + having;
                break;
            }
            [[fallthrough]];
        case 0: {
            const std::string outer = "SELECT COUNT(*), COUNT(DISTINCT C0), COUNT(C0) FROM (";
            walk_in = outer + walk_sql + ")";
            expected_in = outer + expected + ")";
            break;
        }
        case 1:
            walk_in = "SELECT DISTINCT * FROM (" + walk_sql + ")";
            expected_in = "SELECT DISTINCT * FROM (" + expected + ")";
            break;
        case 2:
            walk_in = "SELECT C0, COUNT(*) FROM (" + walk_sql + ") GROUP BY C0";
            expected_in = "SELECT C0, COUNT(*) FROM (" + expected + ") GROUP BY C0";
            break;
        case 3:
            walk_in = "SELECT C0, COUNT(*) OVER (PARTITION BY C0) FROM (" + walk_sql + ")";
            expected_in = "SELECT C0, COUNT(*) OVER (PARTITION BY C0) FROM (" + expected + ")";
            break;
        case 4:
            if (plain_first) {
                const std::string outer = "SELECT G2.ID, G2.T FROM G2 WHERE EXISTS (SELECT 1 FROM (";
                walk_in = outer + walk_sql + ") W WHERE W.C0 IS NOT NULL)";
                expected_in = outer + expected + ") W WHERE W.C0 IS NOT NULL)";
                break;
            }
            [[fallthrough]];
        default:
            if (source.head.empty() && siblings.empty() && rownum < 0) {
                const std::string op = one_of(std::vector<std::string>{" UNION ", " MINUS ", " INTERSECT ", " UNION ALL "});
                walk_in = walk_sql + op + walk_sql;
                expected_in = expected + op + expected;
            }
            break;
        }
        c.ordered = false;
    }
    c.parts = {leaf(Ty::Clause, walk_in), leaf(Ty::Clause, expected_in)};
    return true;
}

} // namespace querygen
