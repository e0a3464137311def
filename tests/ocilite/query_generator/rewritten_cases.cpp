// Cases checked against the same statement written another way: PIVOT against aggregates of
// CASE, UNPIVOT against a UNION ALL of its items, and a write through a view or an inline view
// against the same write on the table beneath.
#include <algorithm>
#include <utility>

#include "query_generator/grammar.h"

namespace querygen {

namespace {

// Each case is built as a pair of statements from the same random draws, so the two texts differ
// only in the way they are written. pivot_case assembles PIVOT or UNPIVOT and its plain equivalent
// side by side in the same loops. view_write_case generates conditions and values against the
// view's columns, then turns them into terms of G1 by text replacement. That translation repeats
// by hand what make_views puts in GV1, so the two must change together.
std::string every_replaced(std::string s, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains from is not
    // replaced again. from must not be empty, as it would match at every position.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

} // namespace

std::vector<std::string> Grammar::make_views() const
{
    std::vector<std::string> views;
    if (sw_.writes_through_views)
        views.push_back("CREATE OR REPLACE VIEW GV1 AS SELECT ID, N, M + 1 M1, S, T VT FROM G1 WHERE N > 0");
    // A view the hierarchical queries walk.
    if (sw_.hierarchy_forms)
        views.push_back("CREATE OR REPLACE VIEW GH AS SELECT * FROM G1 WHERE ID IS NOT NULL OR N > 0");
    return views;
}

// PIVOT of one or two aggregates over G1's numbers, or UNPIVOT of single columns or of pairs.
Case Grammar::pivot_case()
{
    Case c;
    c.kind = CheckKind::SameAsRewrite;
    const std::string source = "(SELECT Q1.ID, Q1.N, Q1.M, Q1.X, Q1.S, Q1.T FROM G1 Q1)";
    if (chance(50)) {
        // Grouped by T, the one column neither the aggregates nor FOR name.
        static const std::vector<std::string> kAggregates = {"SUM", "MIN", "MAX", "COUNT", "AVG"};
        const std::string measure = chance(50) ? "M" : "X";
        std::vector<std::pair<std::string, std::string>> aggs; // function, alias
        // The first aggregate is never COUNT(*), so measure is always named by one. With COUNT(*)
        // alone, PIVOT would group by measure as well as T.
        aggs.push_back({one_of(kAggregates), "A"});
        if (chance(40))
            aggs.push_back({chance(50) ? "COUNT(*)" : one_of(kAggregates), "B"});
        std::vector<std::string> values = {"1"};
        for (int extra = pick(3); extra > 0; --extra)
            values.push_back(std::to_string(pick(9) - 2));
        // Sorting brings equal values together for unique, because a value listed twice would give
        // PIVOT two columns for one value. The order is that of strings, which does no harm, as
        // V0, V1 are numbered afterwards.
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        std::string pivot_aggs, for_values, rewritten = "SELECT T";
        for (const auto& [fn, name] : aggs)
            pivot_aggs += (pivot_aggs.empty() ? "" : ", ") +
                          (fn == "COUNT(*)" ? fn : fn + "(" + measure + ")") + " AS " + name;
        // For the values 1 and 3 with SUM as A and COUNT(*) as B over M, the list is "1 AS V0, 3
        // AS V1" and the rewrite selects V0_A, V0_B, V1_A, V1_B, the names and order PIVOT gives
        // its columns. V0_A is SUM(CASE WHEN N = 1 THEN M END). COUNT(*) becomes a count of 1s,
        // since a CASE without ELSE yields NULL for other rows and COUNT skips it.
        for (size_t i = 0; i < values.size(); ++i) {
            const std::string v = "V" + std::to_string(i);
            for_values += (i ? ", " : "") + values[i] + " AS " + v;
            for (const auto& [fn, name] : aggs) {
                const std::string when = "CASE WHEN N = " + values[i] + " THEN ";
                rewritten += ", " + (fn == "COUNT(*)" ? "COUNT(" + when + "1 END)"
                                                      : fn + "(" + when + measure + " END)") +
                             " " + v + "_" + name;
            }
        }
        // PIVOT groups by every column left over, so ID and the others are cut away first; with ID
        // still there the groups would be finer than GROUP BY T.
        const std::string kept = "(SELECT N, " + measure + ", T FROM " + source + ")";
        c.parts = {leaf(Ty::Clause, "SELECT * FROM " + kept + " PIVOT (" + pivot_aggs + " FOR N IN (" +
                                        for_values + "))"),
                   leaf(Ty::Clause, rewritten + " FROM " + kept + " GROUP BY T")};
        return c;
    }
    // Items of one column (N, M, X) or pairs of a number and a text ((N, S), (M, T)).
    const bool pairs = chance(40), include = chance(30);
    const std::vector<std::vector<std::string>> items =
        pairs ? std::vector<std::vector<std::string>>{{"N", "S"}, {"M", "T"}}
              : std::vector<std::vector<std::string>>{{"N"}, {"M"}, {"X"}};
    // kept lists the columns of source that no item uses, in source order, because SELECT * over
    // UNPIVOT gives those first, then K, then the values. A change to source or items must be
    // carried over here.
    std::string in, rewritten, kept = pairs ? "ID, X" : "ID, S, T";
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string label = "'L" + std::to_string(i) + "'";
        std::string group, values, all_null;
        for (size_t j = 0; j < items[i].size(); ++j) {
            group += (j ? ", " : "") + items[i][j];
            values += ", " + items[i][j];
            // UNPIVOT without INCLUDE NULLS drops a row only when all the item's columns are NULL:
            // for the pair (N, S), a NULL N beside S = 'a' stays.
            all_null += (j ? " AND " : "") + items[i][j] + " IS NULL";
        }
        in += (i ? ", " : "") + (pairs ? "(" + group + ")" : group) + " AS " + label;
        rewritten += (i ? " UNION ALL " : "") + std::string("SELECT ") + kept + ", " + label + values +
                     " FROM " + source + (include ? "" : " WHERE NOT (" + all_null + ")");
    }
    const std::string measures = pairs ? "(V1, V2)" : "V1";
    c.parts = {leaf(Ty::Clause, "SELECT * FROM " + source + " UNPIVOT " + (include ? "INCLUDE NULLS " : "") + "(" +
                                    measures + " FOR K IN (" + in + "))"),
               leaf(Ty::Clause, rewritten)};
    return c;
}

// A write through GV1 (G1's rows with N > 0, M + 1 as M1 and T as VT) or through an inline
// view, and the same write on G1.
Case Grammar::view_write_case()
{
    Case c;
    c.kind = CheckKind::SameWrite;
    bool inline_view = chance(30);
    // The inline view takes the alias GV1, so the same scope name and the same replacements serve
    // both forms.
    const std::string view =
        inline_view ? "(SELECT V.ID, V.M, V.T FROM G1 V WHERE V.M > 1) GV1" : "GV1";
    const std::string shown = inline_view ? "M > 1" : "N > 0";
    Scope s;
    Source src{"GV1", {}};
    if (inline_view)
        src.columns = {{"ID", Ty::Num, true}, {"M", Ty::Num, true}, {"T", Ty::Text, true}};
    else
        src.columns = {{"ID", Ty::Num, true},
                       {"N", Ty::Num, true},
                       {"M1", Ty::Num, true},
                       {"S", Ty::Text, true},
                       {"VT", Ty::Text, true}};
    s.sources.push_back(src);
    // The renamed columns go first; once "GV1." were replaced, "GV1.VT" and "GV1.M1" would no
    // longer be found. The parentheses keep precedence, so GV1.M1 * 2 becomes (G1.M + 1) * 2.
    auto beneath = [](const std::string& text) {
        return every_replaced(
            every_replaced(every_replaced(text, "GV1.VT", "G1.T"), "GV1.M1", "(G1.M + 1)"), "GV1.",
            "G1.");
    };
    const std::string where = chance(25) ? "" : condition(s, 2).render();
    // The view's own predicate always applies, so the write on G1 reaches only rows the view
    // shows. The drawn condition is parenthesized because an OR in it would otherwise escape that
    // predicate.
    const std::string filter =
        " WHERE " + shown + (where.empty() ? "" : " AND (" + beneath(where) + ")");
    std::string write, same;
    switch (pick(3)) {
    case 0: {
        // M1 is never a target, being an expression that cannot be assigned. Targets are written
        // without a prefix, so beneath leaves them alone and "VT = " needs its own replacement
        // below.
        const std::string number_column = inline_view ? "M" : "N",
                          text_column = inline_view ? "T" : "VT";
        std::string sets = number_column + " = " + number(s, 2).render();
        if (chance(40))
            sets += ", " + text_column + " = " + text(s, 1).render();
        write = "UPDATE " + view + " SET " + sets + (where.empty() ? "" : " WHERE " + where);
        same = "UPDATE G1 SET " + every_replaced(beneath(sets), "VT = ", "T = ") + filter;
        break;
    }
    case 1:
        write = "DELETE FROM " + view + (where.empty() ? "" : " WHERE " + where);
        same = "DELETE FROM G1" + filter;
        break;
    default: {
        const std::string id = std::to_string(pick(9) - 2),
                          number_value = std::to_string(pick(9) - 2),
                          text_value = one_of(std::vector<std::string>{"'a'", "'x y'", "NULL"});
        const std::string number_column = inline_view ? "M" : "N";
        // Dropping four characters removes the alias " GV1" and leaves the parenthesized query.
        // Neither view has a check option, so a row it would not show is still inserted, and the
        // INSERT into G1 needs no filter.
        write = "INSERT INTO " + (inline_view ? view.substr(0, view.size() - 4) : view) + " (ID, " +
                number_column + ", " + (inline_view ? "T" : "VT") + ") VALUES (" + id + ", " +
                number_value + ", " + text_value + ")";
        same = "INSERT INTO G1 (ID, " + number_column + ", T) VALUES (" + id + ", " + number_value +
               ", " + text_value + ")";
        break;
    }
    }
    c.parts = {leaf(Ty::Clause, write), leaf(Ty::Clause, same),
               leaf(Ty::Clause, "SELECT * FROM G1")};
    return c;
}

} // namespace querygen
