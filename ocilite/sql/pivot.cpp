// PIVOT and UNPIVOT, which the engine lacks, written out in plain Oracle SQL before the
// statement is translated: the source is described first, since PIVOT groups by every source
// column that neither its aggregates nor its FOR clause name, and UNPIVOT keeps every column its
// IN list does not take. Columns are named as the server names them.
#include <set>

#include "quoted_name.h"
#include "significant_tokens.h"
#include "statement.h"

namespace ocilite {
namespace {

// How the two query builders report failure: they fill this in and return an empty string. A code
// of 0 means no refusal, so the caller has to test the code and not the returned text.
struct Refusal {
    int code;
    size_t at; // significant index
};

struct PivotReader : SignificantTokens {
    using SignificantTokens::SignificantTokens;
    // The statement's text of significant tokens [a, b].
    std::string text(size_t a, size_t b) const
    {
        // Both ends are inclusive. The slice comes from the statement itself, so spacing and
        // comments between the tokens are carried along.
        const Token& last = s.tokens[sig[b]];
        return s.text.substr(pos(a), last.pos + last.len - pos(a));
    }
    // The "(" that the ")" at k closes; npos when none.
    size_t opening(size_t k) const
    {
        int d = 0;
        // Starts at k itself, so its own ")" brings the depth to 1 and the "(" that brings it back
        // to 0 is the partner. The decrement inside the test lets the unsigned index reach 0
        // without wrapping.
        for (size_t j = k + 1; j-- > 0;) {
            if (op(j, ')'))
                ++d;
            if (op(j, '(') && --d == 0)
                return j;
        }
        return std::string::npos;
    }
    // The comma-separated items of [a, b) at their own level: [first, last] pairs.
    std::vector<std::pair<size_t, size_t>> items(size_t a, size_t b) const
    {
        std::vector<std::pair<size_t, size_t>> out;
        size_t first = a;
        for (size_t k = a; k <= b; ++k) {
            // Reaching b closes the last item as a comma would. Nothing between two commas gives
            // no item.
            if (k == b || op(k, ',')) {
                if (k > first)
                    out.push_back({first, k - 1});
                first = k + 1;
            } else if (op(k, '(')) {
                // Jumps to the matching ")" so that commas inside a nested call or group do not
                // split the item.
                k = match(k);
            }
        }
        return out;
    }
};

bool keyword_before_source(const std::string& w)
{
    return w == "FROM" || w == "JOIN" || w == "APPLY";
}

// The first token of the table reference (with its alias) that ends just before k.
size_t source_start(const PivotReader& r, size_t k)
{
    // Steps back over one table primary: from a ")" to its "(", or from the last part of a dotted
    // name to its first, as from EMP to SCOTT in SCOTT.EMP.
    auto primary = [&](size_t j) {
        if (r.op(j, ')'))
            return r.opening(j);
        while (j >= 2 && r.op(j - 1, '.'))
            j -= 2;
        return j;
    };
    size_t start = primary(k - 1);
    // The last token may be an alias. In FROM EMP E the token before E is a name and not a source
    // keyword, so the start moves back to EMP; in FROM EMP the token before is FROM, so EMP is
    // already the start. A source ending in ")" has no alias to step over.
    if (start != std::string::npos && start > 0 && !r.op(k - 1, ')') &&
        (r.op(start - 1, ')') ||
         (r.is_name(start - 1) && !keyword_before_source(r.word(start - 1)))))
        start = primary(start - 1);
    return start;
}

// The source's column names, from the engine's description of SELECT * over it, after the
// statement's WITH clause (with), whose queries it may name.
bool source_columns(OCIStmt& s, const std::string& with, const std::string& source,
                    std::vector<std::string>& names, ErrorRecord& err)
{
    std::string text = with + "SELECT * FROM " + source;
    std::vector<Token> tokens = tokenize(text);
    Rewritten rw = rewrite(text, tokens, 0, tokens.size(), s.conn->schema);
    if (rw.error.code) {
        err = ora_error(rw.error.code);
        return false;
    }
    sqlite3_stmt* st = nullptr;
    // The query is only prepared, never stepped: SQLite knows the result columns once it has
    // compiled the statement, so no row is read.
    if (sqlite3_prepare_v2(s.conn->db, rw.sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        err = sqlite_error(s.conn->db, sqlite3_errcode(s.conn->db));
        sqlite3_finalize(st);
        return false;
    }
    for (int i = 0; i < sqlite3_column_count(st); ++i)
        names.push_back(sqlite3_column_name(st, i));
    sqlite3_finalize(st);
    return true;
}

struct PivotAggregate {
    size_t fn, open, close; // the function name and its parentheses
    std::string alias;      // empty when none
};

// PIVOT ( agg [[AS] alias], ... FOR column IN (value [[AS] alias], ...) ) from `open`.
std::string pivot_query(const PivotReader& r, const std::string& source,
                        const std::vector<std::string>& columns, size_t open, Refusal& refusal)
{
    size_t close = r.match(open), k = open + 1;
    if (r.word(k) == "XML") {
        refusal = {3001, k};
        return {};
    }
    std::vector<PivotAggregate> aggs;
    // Names found in the aggregates' arguments, and later the FOR column. Whatever source column
    // is not in here becomes a grouping column, so a name missed here would split the groups
    // further.
    std::set<std::string> used;
    while (k < close && r.word(k) != "FOR") {
        if (!r.is_name(k) || !r.op(k + 1, '(')) {
            refusal = {56902, k};
            return {};
        }
        PivotAggregate a{k, k + 1, r.match(k + 1), {}};
        for (size_t j = a.open + 1; j < a.close; ++j)
            if (r.is_name(j))
                used.insert(r.name(j));
        k = a.close + 1;
        if (r.word(k) == "AS")
            ++k;
        // The FOR test keeps the keyword from being read as the alias of the last aggregate.
        if (r.is_name(k) && r.word(k) != "FOR")
            a.alias = r.name(k++);
        aggs.push_back(a);
        if (r.op(k, ','))
            ++k;
    }
    if (aggs.empty() || r.word(k) != "FOR") {
        refusal = {aggs.empty() ? 56902 : 905, k};
        return {};
    }
    ++k;
    if (r.op(k, '(')) {
        refusal = {3001, k};
        return {};
    }
    std::string for_column = r.name(k);
    used.insert(for_column);
    if (r.word(++k) != "IN" || !r.op(k + 1, '(')) {
        refusal = {905, k};
        return {};
    }
    size_t in_open = k + 1, in_close = r.match(in_open);
    // The values must be written in the statement, because each one becomes result columns while
    // the text is being built. A subquery's values or ANY would be known only when the query runs.
    if (r.word(in_open + 1) == "SELECT" || r.word(in_open + 1) == "ANY") {
        refusal = {3001, in_open + 1};
        return {};
    }
    if (in_close + 1 != close) {
        refusal = {907, in_close + 1};
        return {};
    }
    std::string group, select;
    for (const auto& c : columns)
        if (!used.count(c))
            group += (group.empty() ? "" : ", ") + quoted(c);
    for (auto [first, last] : r.items(in_open + 1, in_close)) {
        size_t value_last = last;
        std::string value_name;
        // A trailing name is the value's alias: in 10 AS D10 the value ends two tokens before the
        // end, in 10 D10 one. An item of a single token is all value, even when that token is a
        // name.
        if (last > first && r.is_name(last)) {
            value_name = r.name(last);
            value_last = r.word(last - 1) == "AS" ? last - 2 : last - 1;
        }
        std::string value = r.text(first, value_last);
        // Without an alias the column is called by the value's text as written, so 'CLERK' keeps
        // its apostrophes in the name.
        if (value_name.empty())
            value_name = value;
        for (const PivotAggregate& a : aggs) {
            size_t arg = a.open + 1;
            std::string prefix;
            // DISTINCT or ALL has to stay directly after the aggregate's parenthesis, in front of
            // the CASE that wraps the argument.
            if (r.word(arg) == "DISTINCT" || r.word(arg) == "ALL")
                prefix = r.word(arg++) + " ";
            // COUNT(*) cannot take its star into a CASE. With 1 in its place, matching rows give 1
            // and the others NULL, which COUNT passes over.
            std::string argument = r.op(arg, '*') ? "1" : r.text(arg, a.close - 1);
            std::string name = a.alias.empty() ? value_name : value_name + "_" + a.alias;
            // SUM(SAL) AS S for the value 10 AS D10 of DEPTNO becomes SUM(CASE WHEN DEPTNO = 10
            // THEN SAL END) named D10_S. There is no ELSE, so rows of other values give NULL and
            // do not affect the sum.
            select += (select.empty() ? "" : ", ") + r.text(a.fn, a.fn) + "(" + prefix +
                      "CASE WHEN " + quoted(for_column) + " = " + value + " THEN " + argument +
                      " END) " + quoted(name);
        }
    }
    // With no grouping column left there is no GROUP BY, and the aggregates give a single row over
    // the whole source. The parentheses let the result stand where the table reference stood, so
    // an alias written after the clause still applies.
    return "(SELECT " + group + (group.empty() ? "" : ", ") + select + " FROM " + source +
           (group.empty() ? "" : " GROUP BY " + group) + ")";
}

// One name or a parenthesised list of them at k: the names, and the index after them.
std::vector<std::string> name_group(const PivotReader& r, size_t k, size_t& next)
{
    // k is taken by value, so a caller may pass the same variable as k and as next.
    if (!r.op(k, '(')) {
        next = k + 1;
        return {r.name(k)};
    }
    std::vector<std::string> names;
    size_t close = r.match(k);
    for (auto [first, last] : r.items(k + 1, close))
        names.push_back(first == last ? r.name(first) : std::string());
    next = close + 1;
    return names;
}

// UNPIVOT [INCLUDE | EXCLUDE NULLS] ( value FOR name IN (column [AS literal], ...) ), where the
// value, the name and each column may be a group in parentheses: a row per item, its columns'
// values in the value columns and its literals (or its columns' names joined by _) in the name
// columns. A row whose value columns are all NULL is left out unless NULLs are included.
std::string unpivot_query(const PivotReader& r, const std::string& source,
                          const std::vector<std::string>& columns, size_t k, Refusal& refusal)
{
    bool include_nulls = false;
    // The caller passes the index right after UNPIVOT, not that of the "(", because this option is
    // read here. Afterwards k stands on the "(".
    if (r.word(k) == "INCLUDE" || r.word(k) == "EXCLUDE") {
        include_nulls = r.word(k) == "INCLUDE";
        if (r.word(++k) != "NULLS") {
            refusal = {905, k};
            return {};
        }
        ++k;
    }
    size_t close = r.match(k), at = k + 1;
    std::vector<std::string> value_columns = name_group(r, at, at);
    if (r.word(at) != "FOR" || !(r.is_name(at + 1) || r.op(at + 1, '('))) {
        refusal = {905, at};
        return {};
    }
    std::vector<std::string> name_columns = name_group(r, at + 1, at);
    if (r.word(at) != "IN" || !r.op(at + 1, '(')) {
        refusal = {905, at};
        return {};
    }
    size_t in_open = at + 1, in_close = r.match(in_open);
    if (in_close + 1 != close) {
        refusal = {907, in_close + 1};
        return {};
    }
    std::set<std::string> taken;
    std::string names;
    // One string of WHEN branches per value column, extended by each IN item. The item number n,
    // counted from 1, ties a branch to its row in names.
    std::vector<std::string> values(value_columns.size());
    int n = 0;
    for (auto [first, last] : r.items(in_open + 1, in_close)) {
        size_t after = first;
        std::vector<std::string> group = name_group(r, first, after);
        // A group supplies one column to each value column, so its width must match; the loop
        // further down indexes values by position in the group.
        if (group.size() != value_columns.size()) {
            refusal = {1730, first};
            return {};
        }
        std::vector<std::string> labels;
        if (after <= last) {
            size_t label = r.word(after) == "AS" ? after + 1 : after;
            if (r.op(label, '('))
                for (auto [a, b] : r.items(label + 1, r.match(label)))
                    labels.push_back(r.text(a, b));
            else
                labels.push_back(r.text(label, last));
        } else {
            std::string joined;
            for (const std::string& c : group)
                joined += (joined.empty() ? "" : "_") + c;
            // Without a literal, every name column gets the same text: the group (Q1, Q2) gives
            // 'Q1_Q2'.
            labels.assign(name_columns.size(), "'" + joined + "'");
        }
        if (labels.size() != name_columns.size()) {
            refusal = {1730, first};
            return {};
        }
        ++n;
        // Builds an inline table with a row per item. For IN (Q1, Q2) it is SELECT 1 OCILITE$N,
        // 'Q1' OCILITE$NAME0 FROM DUAL UNION ALL SELECT 2 OCILITE$N, 'Q2' OCILITE$NAME0 FROM DUAL.
        names +=
            std::string(n > 1 ? " UNION ALL " : "") + "SELECT " + std::to_string(n) + " OCILITE$N";
        for (size_t i = 0; i < labels.size(); ++i)
            names += ", " + labels[i] + " OCILITE$NAME" + std::to_string(i);
        names += " FROM DUAL";
        for (size_t i = 0; i < group.size(); ++i) {
            taken.insert(group[i]);
            values[i] += " WHEN " + std::to_string(n) + " THEN " + quoted(group[i]);
        }
    }
    std::string kept;
    for (const auto& c : columns)
        if (!taken.count(c))
            kept += quoted(c) + ", ";
    // The kept columns end in a comma, which is right because name columns and then value columns
    // follow.
    std::string rows = "SELECT " + kept, all_null;
    for (size_t i = 0; i < name_columns.size(); ++i)
        rows += "OCILITE$U.OCILITE$NAME" + std::to_string(i) + " " + quoted(name_columns[i]) + ", ";
    for (size_t i = 0; i < value_columns.size(); ++i) {
        rows += std::string(i ? ", " : "") + "CASE OCILITE$U.OCILITE$N" + values[i] + " END " +
                quoted(value_columns[i]);
        all_null += std::string(i ? " AND " : "") + quoted(value_columns[i]) + " IS NULL";
    }
    // The cross join pairs each source row with each item, so 3 rows and 2 items give 6 rows, and
    // the CASE on OCILITE$N picks the source column for the pair. The source's text appears just
    // once.
    rows += " FROM " + source + " CROSS JOIN (" + names + ") OCILITE$U";
    if (include_nulls)
        return "(" + rows + ")";
    // The test sits in an outer query because the value columns get their names in the inner
    // select list. A row with at least one value that is not NULL stays.
    return "(SELECT * FROM (" + rows + ") WHERE NOT (" + all_null + "))";
}

} // namespace

bool expand_pivots(OCIStmt& s, ErrorRecord& err)
{
    // Each round rewrites the leftmost clause and scans again. A pivot nested in another's source
    // therefore comes first, and in a chain the second clause finds the first one's parenthesised
    // query as its source.
    for (;;) {
        PivotReader r(s);
        size_t at = 0;
        // PIVOT and UNPIVOT can also be ordinary names, so the word counts only when something
        // precedes it and a "(" or one of its options follows.
        while (at < r.sig.size() && !((r.word(at) == "PIVOT" || r.word(at) == "UNPIVOT") &&
                                      at > 0 && s.tokens[r.sig[at]].kind == Token::Word &&
                                      (r.op(at + 1, '(') || r.word(at + 1) == "XML" ||
                                       r.word(at + 1) == "INCLUDE" || r.word(at + 1) == "EXCLUDE")))
            ++at;
        if (at == r.sig.size())
            return true;
        bool pivot = r.word(at) == "PIVOT";
        // Points the client's error offset at token k and, for 3001, words the message from the
        // token found there, so a refusal must carry the index of the offending token.
        auto fail = [&](int code, size_t k) {
            s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(k)));
            err = ora_error(code);
            if (code == 3001)
                err = ora_error(code, r.word(k) == "XML"  ? "PIVOT XML"
                                      : r.op(k, '(') ? "PIVOT FOR a list of columns"
                                                     : "PIVOT IN (" + r.word(k) + " ...)");
            return false;
        };
        size_t start = source_start(r, at);
        if (start == std::string::npos)
            return fail(903, at);
        std::string source = r.text(start, at - 1);
        std::string with;
        // Takes the text up to the first SELECT outside parentheses, which is where the WITH
        // clause ends. The queries inside it are skipped as whole groups.
        for (size_t k = 1; r.word(0) == "WITH" && k < start && with.empty(); ++k) {
            if (r.op(k, '('))
                k = r.match(k);
            else if (r.word(k) == "SELECT")
                with = r.text(0, k - 1) + " ";
        }
        std::vector<std::string> columns;
        if (!source_columns(s, with, source, columns, err)) {
            s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(start)));
            return false;
        }
        size_t open = at + 1;
        if (pivot && r.word(open) == "XML")
            return fail(3001, open);
        // Steps over INCLUDE NULLS or EXCLUDE NULLS to find the "("; whether the second word is
        // NULLS is checked in unpivot_query.
        if (!pivot && (r.word(open) == "INCLUDE" || r.word(open) == "EXCLUDE"))
            open += 2;
        if (!r.op(open, '(') || r.match(open) == r.sig.size())
            return fail(906, open);
        Refusal refusal{0, 0};
        std::string query = pivot ? pivot_query(r, source, columns, open, refusal)
                                  : unpivot_query(r, source, columns, at + 1, refusal);
        if (refusal.code)
            return fail(refusal.code, refusal.at);
        size_t end = r.match(open);
        const Token& last = s.tokens[r.sig[end]];
        // Saved in the first round only, since later rounds would store text that is already
        // rewritten.
        if (s.written_text.empty())
            s.written_text = s.text;
        // The edit is recorded before the text changes, as position, old length and new length in
        // the text of this round. The tokens are replaced last, because `last` refers into them
        // and the positions used here come from them.
        s.text_edits.push_back({r.pos(start), last.pos + last.len - r.pos(start), query.size()});
        s.text = s.text.substr(0, r.pos(start)) + query + s.text.substr(last.pos + last.len);
        s.tokens = tokenize(s.text);
    }
}

} // namespace ocilite
