// Hierarchical queries against the recursive WITH query that walks the same rows in the same
// order: a walk over G1, a view of it or an inline view in which ID grows along every path, so
// that no path loops; and the row generator CONNECT BY LEVEL <= n against the count it makes.
#include <utility>

#include "query_generator/grammar.h"

namespace querygen {

namespace {

// The walk carries each column of G1 (those of more types too, where the grammar makes them).
std::vector<std::string> walked_columns(const Table& g1)
{
    std::vector<std::string> names;
    for (const Column& c : g1.columns)
        names.push_back(c.name);
    return names;
}

std::string walked_type(const Column& c)
{
    if (!c.declared.empty())
        return c.declared;
    return c.ty == Ty::Num ? "NUMBER" : c.ty == Ty::Date ? "DATE" : "VARCHAR2(40)";
}

std::string with_each_replaced(std::string s, const std::string& from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

} // namespace

// CONNECT BY LEVEL <= n over the rows of G2: every row is a root and every row a child of
// each, so level k holds rows^k of them.
Case Grammar::row_generator_case()
{
    Case c;
    c.kind = CheckKind::SameAsRewrite;
    const int levels = 1 + pick(3);
    const long rows = static_cast<long>(tables_[1].rows.size());
    long count = 0;
    for (long k = 1, at_level = rows; k <= levels; ++k, at_level *= rows)
        count += at_level;
    const std::string bound = chance(50) ? "LEVEL <= " + std::to_string(levels)
                                         : std::to_string(levels) + " >= LEVEL";
    c.parts = {leaf(Ty::Clause, "SELECT COUNT(*), MAX(LEVEL), COUNT(DISTINCT LEVEL) FROM G2 Q1 CONNECT BY " + bound),
               leaf(Ty::Clause, "SELECT " + std::to_string(count) + ", " + std::to_string(levels) + ", " +
                                    std::to_string(levels) + " FROM DUAL")};
    return c;
}

Case Grammar::hierarchy_case()
{
    const bool forms = sw_.hierarchy_forms;
    if (forms && chance(12))
        return row_generator_case();
    Case c;
    c.kind = CheckKind::SameAsRewrite;
    const Table& g1 = tables_[0];
    const std::vector<std::string> walked = walked_columns(g1);
    Scope s;
    s.sources.push_back({alias(), g1.columns});
    const std::string q = s.sources[0].alias;
    static const std::vector<std::pair<std::string, std::string>> kLinks = {
        {"ID", "N"}, {"M", "N"}, {"N", "M"}, {"ID", "M"}};
    const auto& [up, down] = one_of(kLinks);
    // The rows walked: the table, a view of it or an inline view of some of its rows.
    std::string source = "G1";
    if (forms && chance(30))
        source = chance(40) ? "GH" : one_of(std::vector<std::string>{"(SELECT * FROM G1 WHERE N IS NOT NULL)",
                                                                        "(SELECT * FROM G1 WHERE M > 0 OR T = 'a')",
                                                                        "(SELECT * FROM G1 WHERE ID <> 3)"});
    std::string start = chance(30) ? "" : condition(s, 1).render();
    if (forms && chance(25))
        start = one_of(std::vector<std::string>{q + ".ID IN (SELECT K FROM G2 WHERE K IS NOT NULL)",
                                                q + ".N = (SELECT MIN(K) FROM G2)",
                                                "EXISTS (SELECT 1 FROM G2 WHERE G2.ID = " + q + ".M)"});
    std::string where = chance(60) ? "" : condition(s, 1).render(), where_rewritten = where;
    if (forms && chance(25)) {
        const std::string level = one_of(std::vector<std::string>{" >= 2", " <= 2", " = 1", " <> 2"});
        where = (where.empty() ? "" : "(" + where + ") AND ") + std::string("LEVEL") + level;
        where_rewritten = (where_rewritten.empty() ? "" : "(" + where_rewritten + ") AND ") + q + ".LVL" + level;
    }

    // The conditions of the walk, each as CONNECT BY writes it and as the WITH query's step
    // reads it (W the parent, q the child); PRIOR on either side and on an expression.
    std::string connect = "PRIOR " + q + "." + up + " = " + q + "." + down, step = "W." + up + " = " + q + "." + down;
    if (forms && chance(40))
        connect = q + "." + down + " = PRIOR " + q + "." + up;
    std::string growth = q + ".ID > PRIOR " + q + ".ID";
    if (forms)
        growth = one_of(std::vector<std::string>{growth, "PRIOR " + q + ".ID < " + q + ".ID",
                                                 "PRIOR (" + q + ".ID * 1) < " + q + ".ID",
                                                 "PRIOR (" + q + ".ID + 0) < " + q + ".ID"});
    connect += " AND " + growth;
    step += " AND " + q + ".ID > W.ID";
    if (forms && chance(35)) {
        const std::string col = one_of(std::vector<std::string>{"N", "M", "X"});
        const auto [o, mirrored] = one_of(std::vector<std::pair<std::string, std::string>>{
            {" = ", " = "}, {" <> ", " <> "}, {" <= ", " >= "}, {" > ", " < "}});
        connect += chance(50) ? " AND PRIOR " + q + "." + col + o + q + "." + col
                              : " AND " + q + "." + col + mirrored + "PRIOR " + q + "." + col;
        step += " AND W." + col + o + q + "." + col;
    }
    std::string level_bound;
    if (forms && chance(25)) {
        level_bound = std::to_string(2 + pick(2));
        connect += " AND LEVEL <= " + level_bound;
        step += " AND W.LVL < " + level_bound;
    }
    const bool nocycle = forms && chance(20);

    // Each item as the walk writes it and as the WITH query reads it, with the columns the
    // WITH query carries for it.
    std::string items, rewritten, carried, anchor, step_values;
    bool analytic = false;
    const int n_items = 1 + pick(4);
    for (int i = 0; i < n_items; ++i) {
        const Column& col = g1.columns[static_cast<size_t>(pick(static_cast<int>(g1.columns.size())))];
        const std::string ref = q + "." + col.name, extra = "E" + std::to_string(i);
        std::string item, read = q + "." + extra;
        switch (pick(forms ? 10 : 6)) {
        case 0:
            item = read = ref;
            break;
        case 1:
            item = "LEVEL";
            read = q + ".LVL";
            break;
        case 2: {
            static const std::vector<std::string> kPaths = {"T", "S", "N"}, kGrownPaths = {"T", "S", "N", "X", "D", "ID"};
            std::string path = q + "." + one_of(forms ? kGrownPaths : kPaths);
            if (sw_.column_types && chance(40))
                path = q + "." + one_of(std::vector<std::string>{"C", "NV", "P", "B", "TS", "TZ", "TL"});
            item = "SYS_CONNECT_BY_PATH(" + path + ", '/')";
            carried += ", " + extra;
            anchor += ", CAST('/' || " + path + " AS VARCHAR2(4000))";
            step_values += ", W." + extra + " || '/' || " + path;
            break;
        }
        case 3:
            item = "PRIOR " + ref;
            carried += ", " + extra;
            anchor += ", CAST(NULL AS " + walked_type(col) + ")";
            step_values += ", W." + col.name;
            break;
        case 4:
            item = "CONNECT_BY_ROOT " + ref;
            carried += ", " + extra;
            anchor += ", " + ref;
            step_values += ", W." + extra;
            break;
        case 6:
            item = "CONNECT_BY_ROOT " + q + ".N + 1";
            read += " + 1";
            carried += ", " + extra;
            anchor += ", " + q + ".N";
            step_values += ", W." + extra;
            break;
        case 7:
            // A leaf has no row the walk's conditions take as its child.
            item = "CONNECT_BY_ISLEAF";
            read = "CASE WHEN EXISTS (SELECT 1 FROM " + source + " C WHERE " +
                   with_each_replaced(with_each_replaced(step, q + ".", "C."), "W.", q + ".") +
                   ") THEN 0 ELSE 1 END";
            break;
        case 8:
            item = "PRIOR " + q + ".N + 1";
            read += " + 1";
            carried += ", " + extra;
            anchor += ", CAST(NULL AS NUMBER)";
            step_values += ", W.N";
            break;
        case 9:
            if (!analytic && chance(60)) {
                analytic = true;
                item = "COUNT(*) OVER (PARTITION BY LEVEL)";
                read = "COUNT(*) OVER (PARTITION BY " + q + ".LVL)";
                break;
            }
            [[fallthrough]];
        default:
            item = read = number(s, 1).render();
            break;
        }
        items += (i ? ", " : "") + item + " C" + std::to_string(i);
        rewritten += (i ? ", " : "") + read + " C" + std::to_string(i);
    }
    if (nocycle && chance(50)) {
        // No row loops, so none is marked.
        items += ", CONNECT_BY_ISCYCLE CY";
        rewritten += ", 0 CY";
    }
    std::string columns, values;
    for (const std::string& name : walked) {
        columns += name + ", ";
        values += q + "." + name + ", ";
    }
    const bool distinct = forms && !analytic && chance(15);
    std::string siblings, search, limit, kept;
    if (!distinct && chance(50)) {
        // Siblings by a key, then by every column: rows that tie on all of them are alike, and
        // so are their subtrees.
        static const std::vector<std::string> kDirections = {
            "", " ASC", " DESC", " NULLS FIRST", " DESC NULLS LAST", " ASC NULLS LAST"};
        const std::string key = one_of(walked) + one_of(kDirections);
        std::string rest;
        for (const std::string& name : walked)
            rest += ", " + name;
        siblings = " ORDER SIBLINGS BY " + q + "." + key + with_each_replaced(rest, ", ", ", " + q + ".");
        search = " SEARCH DEPTH FIRST BY " + key + rest + " SET SORD";
        c.ordered = true;
        if (forms && chance(40)) {
            // ROWNUM counts the walked rows the WHERE keeps, in the walk's order.
            kept = std::to_string(1 + pick(6));
            limit = " FETCH FIRST " + kept + " ROWS ONLY";
        }
    }
    std::string walk_where = where;
    if (!kept.empty())
        walk_where = (where.empty() ? "" : "(" + where + ") AND ") + "ROWNUM <= " + kept;
    // The walk's clauses after its select list, and the WITH query around its select list.
    const std::string walk_tail = " FROM " + source + " " + q + (walk_where.empty() ? "" : " WHERE " + walk_where) +
                                  (start.empty() ? "" : " START WITH " + start) + " CONNECT BY " +
                                  (nocycle ? "NOCYCLE " : "") + connect + siblings;
    const std::string with_head = "WITH W (" + columns + "LVL" + carried + ") AS (SELECT " + values + "1" + anchor +
                                  " FROM " + source + " " + q + (start.empty() ? "" : " WHERE " + start) +
                                  " UNION ALL SELECT " + values + "W.LVL + 1" + step_values + " FROM " + source +
                                  " " + q + ", W WHERE " + step + ")" + search;
    const std::string with_tail = " FROM W " + q + (where_rewritten.empty() ? "" : " WHERE " + where_rewritten) +
                                  (search.empty() ? "" : " ORDER BY " + q + ".SORD" + limit);
    const std::string select = distinct ? "SELECT DISTINCT " : "SELECT ";
    std::string walk = select + items + walk_tail, with = with_head + " " + select + rewritten + with_tail;
    if (forms && !c.ordered && chance(30)) {
        // The walk inside another query: under aggregates, as IN's subquery, in a set operation.
        const std::string ids = "SELECT " + q + ".ID";
        switch (pick(3)) {
        case 0: {
            const std::string outer = "SELECT COUNT(*), COUNT(DISTINCT C0), MAX(C0), MIN(C0) FROM (";
            walk = outer + walk + ")";
            with = outer + with + ")";
            break;
        }
        case 1: {
            const std::string outer = "SELECT G2.ID, G2.T FROM G2 WHERE G2.ID IN (";
            walk = outer + ids + walk_tail + ")";
            with = outer + with_head + " " + ids + with_tail + ")";
            break;
        }
        default: {
            const std::string op = one_of(std::vector<std::string>{" UNION ", " MINUS ", " INTERSECT ", " UNION ALL "});
            walk = ids + walk_tail + op + "SELECT K FROM G2";
            with = with_head + " " + ids + with_tail + op + "SELECT K FROM G2";
            break;
        }
        }
    }
    c.parts = {leaf(Ty::Clause, walk), leaf(Ty::Clause, with)};
    return c;
}

} // namespace querygen
