// A grouped query (aggregates, GROUP BY or HAVING) whose select list, HAVING or ORDER BY reads a
// column of its own FROM outside every aggregate and every GROUP BY expression: the server
// refuses it (ORA-00937 without GROUP BY, ORA-00979 with), where the engine answers with one
// row's values. Only what the words prove is refused: a block whose sources are not all known
// tables and inline views, and names that may be another block's, stay as they are. A name
// qualified by what no FROM list holds is left for the engine to report as unknown, as the
// server does before it looks at the grouping.
#include <algorithm>
#include <set>

#include "sql_rewrite.h"
#include "statement_types.h"
#include "table_positions.h"
#include "translation_break.h"

namespace ocilite {

namespace {

// clang-format off
const std::set<std::string> kAggregates = {
    "AVG", "COLLECT", "CORR", "COUNT", "COVAR_POP", "COVAR_SAMP", "GROUPING", "GROUPING_ID",
    "GROUP_ID", "LISTAGG", "MAX", "MEDIAN", "MIN", "REGR_AVGX", "REGR_AVGY", "REGR_COUNT",
    "REGR_INTERCEPT", "REGR_R2", "REGR_SLOPE", "REGR_SXX", "REGR_SXY", "REGR_SYY", "STDDEV",
    "STDDEV_POP", "STDDEV_SAMP", "SUM", "VARIANCE", "VAR_POP", "VAR_SAMP", "STATS_MODE", "XMLAGG",
    "JSON_ARRAYAGG", "JSON_OBJECTAGG", "ANY_VALUE", "APPROX_COUNT_DISTINCT", "APPROX_MEDIAN",
    "APPROX_PERCENTILE"};
// clang-format on

// Words that stand in expressions without being a column, even where a table has a column of
// the name: read as a column, they might be refused where the server takes them.
// clang-format off
const std::set<std::string> kNotColumns = {
    "CASE", "WHEN", "THEN", "ELSE", "END", "AND", "OR", "NOT", "NULL", "IS", "IN", "LIKE",
    "BETWEEN", "DISTINCT", "UNIQUE", "ALL", "ANY", "SOME", "EXISTS", "AS", "ASC", "DESC", "NULLS",
    "FIRST", "LAST", "PRIOR", "ESCAPE", "DATE", "TIMESTAMP", "INTERVAL", "OVER", "PARTITION", "BY",
    "ORDER", "ROWS", "RANGE", "GROUPS", "UNBOUNDED", "PRECEDING", "FOLLOWING", "CURRENT", "ROW",
    "KEEP", "WITHIN", "GROUP", "SIBLINGS", "LEADING", "TRAILING", "BOTH", "FROM", "SYSDATE",
    "SYSTIMESTAMP", "USER", "ROWNUM", "LEVEL", "ROWID", "MEMBER", "OF", "MULTISET", "DEFAULT",
    "ON", "OVERFLOW", "EXCLUDE", "TIES", "OTHERS", "NO", "TO", "AT", "TIME", "ZONE", "LOCAL",
    "SET", "CONNECT_BY_ROOT", "RETURNING"};
// clang-format on

// Constructs whose columns are not those of the FROM list's tables.
const std::set<std::string> kOtherColumns = {"MODEL", "PIVOT", "UNPIVOT", "MATCH_RECOGNIZE"};

// A query block's clause words that end the clause before them.
const std::set<std::string> kClauses = {"WHERE", "GROUP",  "HAVING", "ORDER",  "CONNECT", "START",
                                        "FETCH", "OFFSET", "FOR",    "WINDOW", "MODEL"};

using Key = std::vector<std::string>;

class UngroupedColumns : StatementTypes {
public:
    explicit UngroupedColumns(OCIStmt& s)
        : StatementTypes(s), query_names_(query_names(SignificantTokens(s)))
    {
        for (size_t k = 0; k < at_.size(); ++k)
            if (name(k) && !op(k + 1, "."))
                standalone_names_.insert(word(k));
    }

    UngroupedColumn first()
    {
        for (size_t k = 0; k < at_.size(); ++k)
            if (keyword(k, "SELECT"))
                if (UngroupedColumn u = check_block(k); u.code)
                    return u;
        return {};
    }

private:
    bool set_operator(size_t k) const
    {
        return keyword(k, "UNION") || keyword(k, "INTERSECT") || keyword(k, "MINUS") ||
               keyword(k, "EXCEPT");
    }

    // The clause word at k of the block at depth d, past its FROM.
    bool clause(size_t k, int d) const
    {
        if (depth_[k] != d || tok(k).kind != Token::Word || !kClauses.count(word(k)))
            return false;
        if (keyword(k, "GROUP") || keyword(k, "CONNECT"))
            return keyword(k + 1, "BY");
        if (keyword(k, "ORDER"))
            return keyword(k + 1, "BY") || keyword(k + 1, "SIBLINGS");
        if (keyword(k, "START"))
            return keyword(k + 1, "WITH");
        return true;
    }

    // The aggregate call whose name is at k (not one with OVER, an analytic function, whose
    // operands the group's rows must give): the index of its last token, or npos.
    size_t aggregate_end(size_t k) const
    {
        if (tok(k).kind != Token::Word || !op(k + 1, "(") || (k > 0 && op(k - 1, ".")))
            return npos;
        size_t m = group_end(k + 1);
        bool ordered = false;
        if (keyword(m, "KEEP") && op(m + 1, "(")) {
            m = group_end(m + 1);
            ordered = true;
        }
        if (keyword(m, "WITHIN") && keyword(m + 1, "GROUP") && op(m + 2, "(")) {
            m = group_end(m + 2);
            ordered = true;
        }
        if (keyword(m, "OVER") || !(ordered || kAggregates.count(word(k))))
            return npos;
        return m - 1;
    }

    bool subquery(size_t k) const
    {
        return op(k, "(") && (keyword(k + 1, "SELECT") || keyword(k + 1, "WITH"));
    }

    bool has_aggregate(size_t first, size_t last) const
    {
        for (size_t j = first; j < last; ++j) {
            if (subquery(j))
                j = group_end(j) - 1;
            else if (aggregate_end(j) != npos)
                return true;
        }
        return false;
    }

    // CONVERSION or ERROR of a conversion's DEFAULT ... ON CONVERSION ERROR, which are no names.
    bool conversion_error_word(size_t k) const
    {
        return (keyword(k, "CONVERSION") && k > 0 && keyword(k - 1, "ON") &&
                keyword(k + 1, "ERROR")) ||
               (keyword(k, "ERROR") && k > 1 && keyword(k - 1, "CONVERSION") &&
                keyword(k - 2, "ON"));
    }

    // The column of the block's own sources that the reference starting at k reads, as
    // "#source.COLUMN"; "" where k starts none or one that may be another's. last gets the
    // reference's last token.
    std::string own_column(size_t k, size_t& last) const
    {
        last = k;
        if (!name(k) || (k > 0 && op(k - 1, ".")) || op(k + 1, "("))
            return {};
        if ((tok(k).kind == Token::Word && kNotColumns.count(word(k))) || conversion_error_word(k))
            return {};
        // An interval's unit, a type, an alias, or EXTRACT's field.
        if (k > 0 && (tok(k - 1).kind == Token::String || keyword(k - 1, "AS") ||
                      keyword(k - 1, "NULLS") || (op(k - 1, "(") && keyword(k - 2, "EXTRACT"))))
            return {};
        std::string qualifier, column = word(k);
        if (op(k + 1, ".")) {
            if (!name(k + 2) || op(k + 3, ".") || op(k + 3, "("))
                return {};
            qualifier = word(k);
            column = word(k + 2);
            last = k + 2;
        } else if (unknown_sources_) {
            return {};
        }
        for (size_t i = 0; i < sources_.size(); ++i) {
            if (!qualifier.empty() && sources_[i].alias != qualifier)
                continue;
            for (const ColumnType& c : sources_[i].columns)
                if (ascii_upper(c.name) == column || c.name == column)
                    return "#" + std::to_string(i) + "." + ascii_upper(c.name);
            if (!qualifier.empty())
                return {};
        }
        return {};
    }

    // A column qualified by a name that stands nowhere else in the statement, so is no table or
    // alias of any block: unknown to the server, whatever the grouping.
    bool unknown_qualifier(size_t first, size_t last) const
    {
        for (size_t j = first; j + 2 < last; ++j)
            if (name(j) && op(j + 1, ".") && name(j + 2) && !(j > 0 && op(j - 1, ".")) &&
                !op(j + 3, ".") && !op(j + 3, "(") && !standalone_names_.count(word(j)))
                return true;
        return false;
    }

    // A star of the select list [first, last) (* or t.*) that brings a column no GROUP BY
    // expression is: its first token, or npos.
    size_t ungrouped_star(size_t first, size_t last, const std::vector<Key>& keys) const
    {
        const bool bare = last == first + 1 && op(first, "*");
        const bool qualified =
            last == first + 3 && name(first) && op(first + 1, ".") && op(first + 2, "*");
        if (!bare && !qualified)
            return npos;
        for (size_t i = 0; i < sources_.size(); ++i) {
            if (qualified && sources_[i].alias != word(first))
                continue;
            for (const ColumnType& c : sources_[i].columns) {
                const Key key = {"#" + std::to_string(i) + "." + ascii_upper(c.name)};
                if (std::find(keys.begin(), keys.end(), key) == keys.end())
                    return first;
            }
        }
        return npos;
    }

    // An aggregate of [first, last) that holds another: its name's index, or npos.
    size_t nested_aggregate(size_t first, size_t last) const
    {
        for (size_t j = first; j < last; ++j) {
            if (subquery(j)) {
                j = group_end(j) - 1;
            } else if (size_t end = aggregate_end(j); end != npos) {
                if (has_aggregate(j + 2, end))
                    return j;
                j = end;
            }
        }
        return npos;
    }

    // The tokens of [first, last) as the GROUP BY expressions are compared: parentheses left
    // out, each of the block's own columns by its source, whatever qualifier it is written with.
    std::vector<std::pair<std::string, size_t>> canonical(size_t first, size_t last) const
    {
        std::vector<std::pair<std::string, size_t>> out;
        for (size_t j = first; j < last; ++j) {
            if (op(j, "(") || op(j, ")"))
                continue;
            size_t end = j;
            std::string id = own_column(j, end);
            if (id.empty())
                id = tok(j).kind == Token::Word ? word(j) : s_.text.substr(tok(j).pos, tok(j).len);
            out.push_back({id, j});
            j = end;
        }
        return out;
    }

    // The GROUP BY expressions of the list [first, last): ROLLUP, CUBE, GROUPING SETS and
    // parenthesised sets give the expressions they hold.
    void collect_keys(size_t first, size_t last, std::vector<Key>& keys) const
    {
        if (first >= last)
            return;
        const int d = depth_[first];
        size_t item = first;
        for (size_t j = first; j <= last; ++j) {
            if (j < last && !(depth_[j] == d && op(j, ",")))
                continue;
            if ((keyword(item, "ROLLUP") || keyword(item, "CUBE")) && op(item + 1, "(") &&
                group_end(item + 1) == j) {
                collect_keys(item + 2, j - 1, keys);
            } else if (keyword(item, "GROUPING") && keyword(item + 1, "SETS") &&
                       op(item + 2, "(") && group_end(item + 2) == j) {
                collect_keys(item + 3, j - 1, keys);
            } else if (op(item, "(") && group_end(item) == j) {
                collect_keys(item + 1, j - 1, keys);
            } else if (item < j) {
                Key key;
                for (const auto& [text, token] : canonical(item, j))
                    key.push_back(text);
                keys.push_back(std::move(key));
            }
            item = j + 1;
        }
    }

    // The first column of [first, last) that is read outside the aggregates and the GROUP BY
    // expressions, or npos. Names in `aliases` are the select list's.
    size_t first_ungrouped(size_t first, size_t last, const std::vector<Key>& keys,
                           const std::set<std::string>& aliases) const
    {
        const auto tokens = canonical(first, last);
        std::set<size_t> grouped;
        for (const Key& key : keys)
            for (size_t i = 0; !key.empty() && i + key.size() <= tokens.size(); ++i) {
                size_t n = 0;
                while (n < key.size() && tokens[i + n].first == key[n])
                    ++n;
                if (n == key.size())
                    for (n = 0; n < key.size(); ++n)
                        grouped.insert(tokens[i + n].second);
            }
        for (size_t j = first; j < last; ++j) {
            if (subquery(j)) {
                j = group_end(j) - 1;
                continue;
            }
            if (size_t end = aggregate_end(j); end != npos) {
                j = end;
                continue;
            }
            size_t end = j;
            if (own_column(j, end).empty())
                continue;
            if (!grouped.count(j) && !(end == j && aliases.count(word(j))))
                return j;
            j = end;
        }
        return npos;
    }

    // Whether [first, last), outside its aggregates and subqueries, reads a bare name that
    // stands where a column may and is none of the block's sources' columns, nor a value the
    // server names without parentheses (nor GROUPING SETS).
    bool unknown_name(size_t first, size_t last) const
    {
        static const std::set<std::string> kValues = {
            "SESSIONTIMEZONE", "DBTIMEZONE", "UID", "CURRENT_DATE", "CURRENT_TIMESTAMP",
            "LOCALTIMESTAMP", "CONNECT_BY_ISLEAF", "CONNECT_BY_ISCYCLE", "ORA_ROWSCN", "TRUE",
            "FALSE", "GROUPING", "SETS"};
        for (size_t j = first; j < last; ++j) {
            if (subquery(j)) {
                j = group_end(j) - 1;
                continue;
            }
            if (size_t end = aggregate_end(j); end != npos) {
                j = end;
                continue;
            }
            size_t end = j;
            if (!own_column(j, end).empty()) {
                j = end;
                continue;
            }
            // own_column's own reasons for passing a name by, which leave it no column.
            const bool bare = name(j) && !(j > 0 && op(j - 1, ".")) && !op(j + 1, "(") &&
                              !op(j + 1, ".") && tok(j).kind == Token::Word &&
                              !kNotColumns.count(word(j)) && !kValues.count(word(j)) &&
                              !binary_constant_literal(word(j));
            const bool placed = conversion_error_word(j) ||
                                (j > 0 && (tok(j - 1).kind == Token::String ||
                                           keyword(j - 1, "AS") || keyword(j - 1, "NULLS") ||
                                           (op(j - 1, "(") && keyword(j - 2, "EXTRACT"))));
            if (bare && !placed)
                return true;
        }
        return false;
    }

    // The items of the list [first, last) at depth d, split at its commas.
    std::vector<std::pair<size_t, size_t>> items(size_t first, size_t last, int d) const
    {
        std::vector<std::pair<size_t, size_t>> out;
        size_t item = first;
        for (size_t j = first; j <= last; ++j)
            if (j == last || (depth_[j] == d && op(j, ","))) {
                out.push_back({item, j});
                item = j + 1;
            }
        return out;
    }

    // A select item's alias: its last name, after AS or after a token that ends an operand.
    bool alias_ends(size_t first, size_t last) const
    {
        if (last < first + 2 || !name(last - 1) || op(last - 2, ".") ||
            (tok(last - 1).kind == Token::Word && kNotColumns.count(word(last - 1))))
            return false;
        const Token& before = tok(last - 2);
        // INTERVAL '1' DAY: the unit ends the literal.
        if (before.kind == Token::String && last >= first + 3 && keyword(last - 3, "INTERVAL"))
            return false;
        return keyword(last - 2, "AS") || op(last - 2, ")") || keyword(last - 2, "END") ||
               before.kind == Token::String || before.kind == Token::Number ||
               before.kind == Token::Bind || (name(last - 2) && !kNotColumns.count(word(last - 2)));
    }

    // The FROM list [first, last) of the block at depth d, which spans [level_first, level_last].
    void collect_block_sources(size_t first, size_t last, size_t level_first, size_t level_last,
                               int d)
    {
        sources_.clear();
        untyped_views_.clear();
        unknown_sources_ = false;
        for (size_t j = first; j < last; ++j) {
            if (depth_[j] != d || !(j == first || op(j - 1, ",") || keyword(j - 1, "JOIN")))
                continue;
            const size_t known = sources_.size();
            if (op(j, "("))
                add_inline_view(j, level_first, level_last, d);
            else if (name(j) && !query_names_.count(word(j)) && !op(j + 1, "(") &&
                     (!op(j + 1, ".") || word(j) == s_.conn->schema))
                add_source(j, level_first, level_last, d);
            unknown_sources_ = unknown_sources_ || sources_.size() == known;
        }
    }

    // A query block's clauses at its depth d: its select list, FROM, GROUP BY, HAVING and ORDER
    // BY, npos for each it has not.
    struct Block {
        size_t end = 0; // past the block, at a set operator or where its brackets close
        int d = 0;
        bool compound = false; // a branch of a compound query
        size_t list_first = 0, list_end = npos, from = npos, from_end = 0;
        size_t group = npos, having = npos, order = npos, order_first = npos;
        std::vector<size_t> starts; // each clause past FROM
        size_t clause_end(size_t start) const
        {
            for (size_t j : starts)
                if (j > start)
                    return j;
            return end;
        }
    };

    // The block whose SELECT is at k; false where it has no FROM or selects a column of its own
    // (the rows' pseudo-columns), which the check leaves alone.
    bool read_block(size_t k, Block& b)
    {
        b.d = depth_[k];
        const int d = b.d;
        b.end = k + 1;
        while (b.end < at_.size() && depth_[b.end] >= d &&
               !(depth_[b.end] == d && set_operator(b.end)))
            ++b.end;
        b.compound =
            (k > 0 && depth_[k - 1] == d && (set_operator(k - 1) || keyword(k - 1, "ALL"))) ||
            (b.end < at_.size() && depth_[b.end] == d);
        for (size_t j = k + 1; j < b.end && b.from == npos; ++j) {
            if (depth_[j] != d)
                continue;
            if (b.list_end == npos &&
                (keyword(j, "INTO") || keyword(j, "BULK") || keyword(j, "FROM")))
                b.list_end = j;
            if (keyword(j, "FROM"))
                b.from = j;
        }
        if (b.from == npos)
            return false;
        b.from_end = b.end;
        for (size_t j = b.from + 1; j < b.end; ++j) {
            if (depth_[j] == d && tok(j).kind == Token::Word && kOtherColumns.count(word(j)))
                return false;
            if (!clause(j, d))
                continue;
            b.starts.push_back(j);
            b.from_end = std::min(b.from_end, j);
            if (keyword(j, "GROUP"))
                b.group = j;
            else if (keyword(j, "HAVING"))
                b.having = j;
            else if (keyword(j, "ORDER"))
                b.order = j;
        }
        b.list_first = k + 1;
        if (keyword(b.list_first, "DISTINCT") || keyword(b.list_first, "UNIQUE") ||
            keyword(b.list_first, "ALL"))
            ++b.list_first;
        b.order_first =
            b.order == npos ? npos : b.order + (keyword(b.order + 1, "SIBLINGS") ? 3 : 2);
        return true;
    }

    UngroupedColumn check_block(size_t k)
    {
        check_break();
        Block b;
        if (!read_block(k, b))
            return {};
        if (b.group == npos && b.having == npos && !has_aggregate(b.list_first, b.list_end) &&
            (b.order == npos || b.compound || !has_aggregate(b.order_first, b.clause_end(b.order))))
            return {};
        if (unknown_qualifier(k, b.end))
            return {};
        // The server aggregates the groups' aggregates once more; the engine cannot.
        for (auto [first, last] :
             {std::pair{b.list_first, b.list_end},
              std::pair{b.having == npos ? npos : b.having + 1, b.clause_end(b.having)},
              std::pair{b.order_first, b.order == npos ? npos : b.clause_end(b.order)}})
            if (first != npos)
                if (size_t nested = nested_aggregate(first, last); nested != npos)
                    return b.group == npos
                               ? UngroupedColumn{at_[nested], 978}
                               : UngroupedColumn{at_[nested], 3001, "nested aggregates"};
        collect_block_sources(b.from + 1, b.from_end, k, b.end - 1, b.d);
        if (sources_.empty())
            return {};
        std::vector<Key> keys;
        if (b.group != npos)
            collect_keys(b.group + 2, b.clause_end(b.group), keys);
        const int code = b.group != npos ? 979 : 937;
        std::set<std::string> aliases;
        auto list = items(b.list_first, b.list_end, b.d);
        for (auto& [first, last] : list)
            if (alias_ends(first, last)) {
                aliases.insert(word(last - 1));
                last -= keyword(last - 2, "AS") ? 2 : 1;
            }
        // Later servers group by a select-list alias; earlier ones refuse the name itself.
        for (const Key& key : keys)
            if (key.size() == 1 && aliases.count(key[0]))
                return {};
        // A name no source of the block has is unknown to the server (ORA-00904) before it
        // looks at the grouping: the engine names it so.
        if (!unknown_sources_) {
            for (auto [first, last] : list)
                if (unknown_name(first, last))
                    return {};
            if ((b.group != npos && unknown_name(b.group + 2, b.clause_end(b.group))) ||
                (b.having != npos && unknown_name(b.having + 1, b.clause_end(b.having))))
                return {};
        }
        for (auto [first, last] : list) {
            if (size_t star = ungrouped_star(first, last, keys); star != npos)
                return {at_[star], code};
            if (size_t bad = first_ungrouped(first, last, keys, {}); bad != npos)
                return {at_[bad], code};
        }
        if (b.having != npos)
            if (size_t bad = first_ungrouped(b.having + 1, b.clause_end(b.having), keys, {});
                bad != npos)
                return {at_[bad], code};
        if (b.order != npos && !b.compound)
            if (size_t bad = first_ungrouped(b.order_first, b.clause_end(b.order), keys, aliases);
                bad != npos)
                return {at_[bad], code};
        return {};
    }

    std::set<std::string> query_names_;
    std::set<std::string> standalone_names_;
    bool unknown_sources_ = false;
};

} // namespace

namespace {

// CREATE [OR REPLACE] [FORCE] [MATERIALIZED] VIEW and CREATE TABLE, which may be made of a query;
// not the units, whose SQL is checked as it runs.
bool creates_from_query(const OCIStmt& s)
{
    const SignificantTokens w(s);
    if (!w.is_word(0, "CREATE"))
        return false;
    constexpr size_t kLeadingWords = 8;
    for (size_t k = 1; k < w.sig.size() && k < kLeadingWords; ++k)
        if (w.is_word(k, "VIEW") || w.is_word(k, "TABLE"))
            return true;
    return false;
}

} // namespace

UngroupedColumn ungrouped_column(OCIStmt& s)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml &&
        !(s.info.cls == StmtClass::Ddl && creates_from_query(s)))
        return {};
    return UngroupedColumns(s).first();
}

} // namespace ocilite
