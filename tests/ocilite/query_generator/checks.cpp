// The checks of the query generator, and the loop that runs a seed's cases through them.
#include "query_generator/checks.h"

#include <sqlite3.h>

#include <algorithm>

#include "sql_session.h"

namespace querygen {

namespace {

using RowSet = std::vector<std::vector<std::string>>;

// Row sets compare as multisets, or as sets where the query is DISTINCT.
RowSet canonical(RowSet rows, bool as_set = false)
{
    std::sort(rows.begin(), rows.end());
    // Relies on the sort above: std::unique drops only neighbouring equals, so equal rows must
    // already stand together.
    if (as_set)
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Prints at most 12 rows for a finding's detail, then " ..."; the leading count is that of all
// rows, so 20 rows read as "20 rows:" and 12 of them.
std::string show(const RowSet& rows)
{
    std::string s;
    size_t shown = 0;
    for (const auto& row : rows) {
        if (++shown > 12) {
            s += " ...";
            break;
        }
        s += " (";
        for (size_t i = 0; i < row.size(); ++i)
            s += (i ? ", " : "") + row[i];
        s += ")";
    }
    return std::to_string(rows.size()) + " rows:" + s;
}

// The third part of a split by p: the rows where p is unknown. SQL cannot put IS NULL after a
// condition, so a CASE without ELSE turns true into 1, false into 0 and unknown into NULL. With p
// "X > 1", a row whose X is NULL meets neither WHEN and is kept here.
std::string null_part(const std::string& p)
{
    return "CASE WHEN " + p + " THEN 1 WHEN NOT (" + p + ") THEN 0 END IS NULL";
}

// The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty: an empty string is found at every position and the loop would
// not end.
std::string replace_all(std::string s, const std::string& from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

} // namespace

// Needs binds_ set, as check() does. OCI keeps the address of each value and reads it at
// execution, so the case's strings must stay alive and unmoved until the statement has run.
void Checker::bind(const std::string& sql, OCIStmt* stmt, OCIError* err) const
{
    for (const CaseBind& b : *binds_) {
        // A bind is given to a statement only if its name occurs there: the queries of one case,
        // and the candidates of a reduction, need not use every bind, and binding an absent name
        // is an error in OCI.
        if (sql.find(b.name) == std::string::npos)
            continue;
        OCIBind* handle = nullptr;
        // SQLT_AFC makes the value a CHAR, compared blank-padded, and SQLT_CHR a VARCHAR2,
        // compared as it stands; `fixed` therefore decides whether trailing blanks count. The
        // length is passed, so no terminator is needed.
        OCIBindByName(stmt, &handle, err, reinterpret_cast<const OraText*>(b.name.c_str()),
                      static_cast<sb4>(b.name.size()), const_cast<char*>(b.value.data()),
                      static_cast<sb4>(b.value.size()), b.fixed ? SQLT_AFC : SQLT_CHR, nullptr, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
    }
}

Checker::Result Checker::run(const std::string& sql)
{
    ++statements_;
    Result r;
    // The binds are looked up in sql as the case wrote it, while the session gets its implicit
    // form.
    if (binds_ && !binds_->empty())
        r.rows = oracle_.query_bound(
            implicit_form(sql), [&](OCIStmt* stmt, OCIError* err) { bind(sql, stmt, err); }, 64);
    else
        r.rows = oracle_.query(implicit_form(sql), 64);
    r.code = oracle_.error_code();
    r.error = oracle_.error_text();
    return r;
}

// Runs sql on plain SQLite in the same Result shape as run(). Every failure becomes code -1 with
// SQLite's message, and the statement count is not raised.
Checker::Result Checker::run_engine(const std::string& sql)
{
    Result r;
    sqlite3_stmt* stmt = nullptr;
    // A failed prepare leaves stmt null, so this early return has nothing to finalize.
    if (sqlite3_prepare_v2(engine_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        r.code = -1;
        r.error = sqlite3_errmsg(engine_);
        return r;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const unsigned char* v = sqlite3_column_text(stmt, i);
            // SQLite returns a null pointer for SQL NULL, from which no std::string may be built;
            // the word NULL stands in its place.
            row.push_back(v ? reinterpret_cast<const char*>(v) : "NULL");
        }
        r.rows.push_back(row);
    }
    // The loop ends at the end of the rows or at an error, and only SQLITE_DONE means the former.
    // After an error the rows read so far stay in r, so callers must look at the code first.
    if (rc != SQLITE_DONE) {
        r.code = -1;
        r.error = sqlite3_errmsg(engine_);
    }
    sqlite3_finalize(stmt);
    return r;
}

namespace {

// Notes in out how sql failed; false when it ran. ORA-03001 is counted, not failed.
bool note_failure(const std::string& sql, int code, const std::string& error, Outcome& out)
{
    if (code == 0)
        return false;
    // True stops the caller, while out.failure stays empty: run_seed then counts the case as
    // refused and neither reduces nor reports it.
    if (code == 3001) {
        out.refused_unimplemented = true;
        return true;
    }
    // Holds "ORA-", the longest int (11 characters) and the terminator. Codes are padded to five
    // digits, so 942 becomes ORA-00942. The reduction compares this name, which leaves the
    // statement and its message out so that they may change as the case shrinks.
    char name[16];
    snprintf(name, sizeof name, "ORA-%05d", code);
    out.failure = name;
    out.detail = sql + "\n  -> " + error;
    return true;
}

} // namespace

// Wraps a case in its session settings. The restore statements run whatever the outcome, as the
// next case shares the session.
Outcome Checker::check(const Case& c)
{
    for (const std::string& sql : c.session)
        oracle_.exec(sql);
    // Points into c without copying; it is cleared below so that no pointer to a finished case
    // remains.
    binds_ = &c.binds;
    Outcome out = check_kind(c);
    binds_ = nullptr;
    for (const std::string& sql : c.restore)
        oracle_.exec(sql);
    return out;
}

Outcome Checker::check_kind(const Case& c)
{
    switch (c.kind) {
    case CheckKind::Partition: return partition(c);
    case CheckKind::OrderBy: return order_by(c);
    case CheckKind::AggregatePartition: return aggregate(c);
    case CheckKind::SameAsEngine: return same_as_engine(c);
    case CheckKind::SameAsExplicit: return same_as_explicit(c);
    case CheckKind::SameAsRewrite: return same_as_rewrite(c);
    case CheckKind::HavingAlone: return having_alone(c);
    case CheckKind::Refused: return refused(c);
    case CheckKind::PartitionName: return partition_name(c);
    case CheckKind::SameWrite: return same_write(c);
    // Leaves the switch for the return below it, which runs the query and asks only that it
    // succeed.
    case CheckKind::Runs: break;
    }
    return runs(c);
}

namespace {

// Runs the statements through `run` until one fails; true when all ran.
template <class Run> bool run_all(Run run, const std::vector<std::string>& sqls, std::vector<RowSet>& rows, Outcome& out)
{
    // After a failure `rows` holds fewer entries than `sqls`, so callers may index it only when
    // this returned true.
    for (const std::string& sql : sqls) {
        auto r = run(sql);
        if (note_failure(sql, r.code, r.error, out))
            return false;
        rows.push_back(std::move(r.rows));
    }
    return true;
}

} // namespace

// A row makes p true, false or unknown, so the three filtered queries together must give the rows
// of the unfiltered one: of 10 rows, say, 6 + 3 + 1. parts holds the select list, the FROM and p.
Outcome Checker::partition(const Case& c)
{
    const std::string p = c.parts[2].render();
    const std::string q = std::string("SELECT ") + (c.distinct ? "DISTINCT " : "") + c.parts[0].render() + " FROM " +
                          c.parts[1].render();
    std::vector<std::string> sqls = {q, q + " WHERE " + p, q + " WHERE NOT (" + p + ")", q + " WHERE " + null_part(p)};
    std::vector<RowSet> rows;
    Outcome out;
    if (!run_all([this](const std::string& s) { return run(s); }, sqls, rows, out))
        return out;
    RowSet parts = rows[1];
    parts.insert(parts.end(), rows[2].begin(), rows[2].end());
    parts.insert(parts.end(), rows[3].begin(), rows[3].end());
    // Under DISTINCT one row can come out of several parts, as p may rest on columns that are not
    // selected; both sides are then compared as sets.
    if (canonical(rows[0], c.distinct) != canonical(parts, c.distinct)) {
        out.failure = "rows differ";
        out.detail = sqls[0] + "\n  " + show(canonical(rows[0])) + "\npartitions by " + p + "\n  " + show(canonical(parts));
    }
    return out;
}

// Naming a partition in FROM must give the same rows as the whole table filtered by the
// partition's key condition. parts holds the select list, the two FROMs, that condition and a
// further condition, which may be empty.
Outcome Checker::partition_name(const Case& c)
{
    const std::string items = c.parts[0].render(), where = c.parts[4].render();
    const std::string named = "SELECT " + items + " FROM " + c.parts[1].render() + (where.empty() ? "" : " WHERE " + where);
    // Both conditions stand in parentheses, since an OR inside either would otherwise bind more
    // loosely than the AND between them.
    const std::string keyed = "SELECT " + items + " FROM " + c.parts[2].render() + " WHERE (" + c.parts[3].render() +
                              ")" + (where.empty() ? "" : " AND (" + where + ")");
    std::vector<RowSet> rows;
    Outcome out;
    if (!run_all([this](const std::string& s) { return run(s); }, {named, keyed}, rows, out))
        return out;
    if (canonical(rows[0]) != canonical(rows[1])) {
        out.failure = "partition rows differ";
        out.detail = named + "\n  " + show(canonical(rows[0])) + "\n" + keyed + "\n  " + show(canonical(rows[1]));
    }
    return out;
}

// Checks that ORDER BY neither loses, adds nor changes rows. Both results are sorted again before
// comparison, so the order itself is not compared.
Outcome Checker::order_by(const Case& c)
{
    const std::string q = c.parts[0].render();
    std::vector<std::string> sqls = {q, q + " ORDER BY " + c.parts[1].render()};
    std::vector<RowSet> rows;
    Outcome out;
    if (!run_all([this](const std::string& s) { return run(s); }, sqls, rows, out))
        return out;
    if (canonical(rows[0]) != canonical(rows[1])) {
        out.failure = "rows differ";
        out.detail = sqls[0] + "\n  " + show(canonical(rows[0])) + "\n" + sqls[1] + "\n  " + show(canonical(rows[1]));
    }
    return out;
}

// Computes aggregates over all rows, then again from the three parts of a split by p. parts holds
// the FROM, the grouping key (may be empty), the expressions e and t, and p.
Outcome Checker::aggregate(const Case& c)
{
    const std::string from = c.parts[0].render(), key = c.parts[1].render(), e = c.parts[2].render(),
                      t = c.parts[3].render(), p = c.parts[4].render();
    // The aliases are what the combining query reads. An aggregate added here must be one that can
    // be rebuilt from its parts, and needs its counterpart there, in the same position.
    const std::string items = "COUNT(*) A1, COUNT(" + e + ") A2, SUM(" + e + ") A3, MIN(" + e + ") A4, MAX(" + e +
                              ") A5, MIN(" + t + ") A6, MAX(" + t + ") A7";
    auto select = [&](const std::string& where) {
        return "SELECT " + (key.empty() ? "" : key + " G0, ") + items + " FROM " + from +
               (where.empty() ? "" : " WHERE " + where) + (key.empty() ? "" : " GROUP BY " + key);
    };
    const std::string whole = select("");
    // Counts of parts combine by SUM, not COUNT: 5 rows split 3, 2 and 0 give 3 + 2 + 0. Without a
    // key an empty part still yields a row, with counts 0 and NULL elsewhere, and the outer
    // aggregates skip the NULLs.
    const std::string combined = "SELECT " + std::string(key.empty() ? "" : "G0, ") +
                                 "SUM(A1), SUM(A2), SUM(A3), MIN(A4), MAX(A5), MIN(A6), MAX(A7) FROM (" + select(p) +
                                 " UNION ALL " + select("NOT (" + p + ")") + " UNION ALL " + select(null_part(p)) +
                                 ")" + (key.empty() ? "" : " GROUP BY G0");
    std::vector<RowSet> rows;
    Outcome out;
    if (!run_all([this](const std::string& s) { return run(s); }, {whole, combined}, rows, out))
        return out;
    if (canonical(rows[0]) != canonical(rows[1])) {
        out.failure = "rows differ";
        out.detail = whole + "\n  " + show(canonical(rows[0])) + "\n" + combined + "\n  " + show(canonical(rows[1]));
    }
    return out;
}

Outcome Checker::same_as_engine(const Case& c)
{
    const std::string q = c.parts[0].render();
    std::vector<RowSet> rows;
    Outcome out;
    if (!run_all([this](const std::string& s) { return run(s); }, {q}, rows, out))
        return out;
    // SQLite spells the set difference EXCEPT. The surrounding blanks keep the replacement from
    // touching longer words.
    Result plain = run_engine(replace_all(q, " MINUS ", " EXCEPT "));
    if (plain.code != 0) {
        out.failure = "plain engine refused";
        out.detail = q + "\n  -> " + plain.error;
        return out;
    }
    if (canonical(rows[0]) != canonical(plain.rows)) {
        out.failure = "rows differ from plain engine";
        out.detail = q + "\n  ocilite " + show(canonical(rows[0])) + "\n  engine  " + show(canonical(plain.rows));
    }
    return out;
}

Outcome Checker::same_as_explicit(const Case& c)
{
    const std::string q = c.parts[0].render();
    std::vector<RowSet> rows;
    Outcome out;
    if (!run_all([this](const std::string& s) { return run(s); }, {q, explicit_form(q)}, rows, out))
        return out;
    if (canonical(rows[0]) != canonical(rows[1])) {
        out.failure = "rows differ from explicit conversions";
        // Shows the implicit form, as that is the text run() sent for q.
        out.detail = implicit_form(q) + "\n  " + show(canonical(rows[0])) + "\n" + explicit_form(q) + "\n  " +
                     show(canonical(rows[1]));
    }
    return out;
}

// Without GROUP BY the rows the WHERE keeps are one group: the select list's one row is what
// HAVING h, HAVING NOT h and HAVING h IS NULL give between them, and what the same list with an
// aggregate of its own gives.
Outcome Checker::having_alone(const Case& c)
{
    const std::string items = c.parts[0].render(), from = c.parts[1].render(), where = c.parts[2].render(),
                      h = c.parts[3].render();
    // `where` is appended as it is, so it must be empty or bring its own leading blank and
    // keyword.
    const std::string q = "SELECT " + items + " FROM " + from + where;
    const std::string counted = "SELECT " + items + ", COUNT(*) FROM " + from + where;
    std::vector<std::string> sqls = {counted, q + " HAVING " + h, q + " HAVING NOT (" + h + ")",
                                     q + " HAVING " + null_part(h)};
    std::vector<RowSet> rows;
    Outcome out;
    if (!run_all([this](const std::string& s) { return run(s); }, sqls, rows, out))
        return out;
    RowSet group = rows[0];
    // Drops the added COUNT(*) so that the row has the same columns as those of the HAVING
    // queries.
    for (auto& row : group)
        row.pop_back();
    RowSet parts = rows[1];
    parts.insert(parts.end(), rows[2].begin(), rows[2].end());
    parts.insert(parts.end(), rows[3].begin(), rows[3].end());
    if (canonical(group) != canonical(parts)) {
        out.failure = "rows differ";
        out.detail = counted + "\n  " + show(canonical(group)) + "\nkept or not by HAVING " + h + "\n  " +
                     show(canonical(parts));
    }
    return out;
}

Outcome Checker::refused(const Case& c)
{
    // A refusal of 0 marks a case that is expected to run.
    if (c.refusal == 0)
        return runs(c);
    const std::string q = c.parts[0].render();
    Result r = run(q);
    Outcome out;
    // Only the exact code passes. The query does not go through run_all, so ORA-03001 is a finding
    // here too, unless it is the expected code.
    if (r.code == c.refusal)
        return out;
    char expected[16];
    snprintf(expected, sizeof expected, "ORA-%05d", c.refusal);
    out.failure = std::string("not refused with ") + expected;
    out.detail = q + "\n  -> " + (r.code ? r.error : show(canonical(r.rows)));
    return out;
}

Outcome Checker::same_as_rewrite(const Case& c)
{
    const std::string q = c.parts[0].render(), rewritten = c.parts[1].render();
    std::vector<RowSet> rows;
    Outcome out;
    if (!run_all([this](const std::string& s) { return run(s); }, {q, rewritten}, rows, out))
        return out;
    // An ordered case compares row by row in the order returned; otherwise the order is ignored.
    if (c.ordered ? rows[0] != rows[1] : canonical(rows[0]) != canonical(rows[1])) {
        out.failure = "rows differ from the rewrite";
        out.detail = q + "\n  " + show(c.ordered ? rows[0] : canonical(rows[0])) + "\n" + rewritten + "\n  " +
                     show(c.ordered ? rows[1] : canonical(rows[1]));
    }
    return out;
}

// Each write runs, its table is read, and it is rolled back: the two leave the same rows or fail
// alike.
Outcome Checker::same_write(const Case& c)
{
    const std::string read = c.parts[2].render();
    Result results[2];
    for (int i = 0; i < 2; ++i) {
        ++statements_;
        const std::string write = c.parts[static_cast<size_t>(i)].render();
        oracle_.exec_bound(implicit_form(write),
                           [&](OCIStmt* stmt, OCIError* err) { bind(write, stmt, err); });
        results[i].code = oracle_.error_code();
        results[i].error = oracle_.error_text();
        // After a write that ran, the result becomes that of reading the table, so a failing read
        // is compared as well. The read must come before the ROLLBACK.
        if (!results[i].code)
            results[i] = run(read);
        // Gives the second write the same starting rows as the first, and leaves the tables
        // unchanged for the cases that follow.
        oracle_.exec("ROLLBACK");
    }
    Outcome out;
    if (results[0].code == 3001) {
        out.refused_unimplemented = true;
        return out;
    }
    auto shown = [&](const Result& r) { return r.code ? r.error : show(canonical(r.rows)); };
    // Two failures with the same code count as alike, whatever their messages; rows are compared
    // only when both sides succeeded.
    if (results[0].code != results[1].code ||
        (!results[0].code && canonical(results[0].rows) != canonical(results[1].rows))) {
        out.failure = "write differs from the write beneath";
        out.detail = c.parts[0].render() + "\n  " + shown(results[0]) + "\n" + c.parts[1].render() + "\n  " +
                     shown(results[1]);
    }
    return out;
}

Outcome Checker::runs(const Case& c)
{
    std::vector<RowSet> rows;
    Outcome out;
    run_all([this](const std::string& s) { return run(s); }, {c.parts[0].render()}, rows, out);
    return out;
}

// Builds the seed's tables in both engines, runs its cases and shrinks each failing one before
// reporting it.
RunStats run_seed(SqlSession& oracle, sqlite3* engine, uint64_t seed, int cases, const GrammarSwitches& switches,
                  int reduce_budget)
{
    RunStats stats;
    Grammar grammar(seed, switches);
    for (const Table& t : grammar.make_tables()) {
        // Clears what an earlier seed left. The result is not looked at, since the table need not
        // exist yet.
        oracle.exec("DROP TABLE " + t.name);
        sqlite3_exec(engine, ("DROP TABLE IF EXISTS " + t.name).c_str(), nullptr, nullptr, nullptr);
        oracle.exec(t.create_sql(true));
        sqlite3_exec(engine, t.create_sql(false).c_str(), nullptr, nullptr, nullptr);
        for (const std::string& insert : t.insert_sql(true))
            oracle.exec(insert);
        for (const std::string& insert : t.insert_sql(false))
            sqlite3_exec(engine, insert.c_str(), nullptr, nullptr, nullptr);
    }
    for (const std::string& view : grammar.make_views())
        oracle.exec(view);
    // same_write rolls back after every write; without this commit its first ROLLBACK would take
    // the inserted rows too.
    oracle.exec("COMMIT");
    Checker checker(oracle, engine);
    for (int i = 0; i < cases; ++i) {
        Case c = grammar.next_case();
        Outcome out = checker.check(c);
        ++stats.cases;
        if (out.refused_unimplemented)
            ++stats.refused_unimplemented;
        if (out.failure.empty())
            continue;
        // Starts as the whole case, so a reduction that finds nothing smaller still leaves a case
        // to report.
        Case smallest = c;
        reduce(
            smallest.parts,
            [&](const std::vector<Node>& parts) {
                // Only the parts shrink; kind, binds, session settings and expected refusal stay
                // those of the failing case.
                Case candidate = c;
                candidate.parts = parts;
                // The failure must keep its name: a candidate that fails in another way, say with
                // a syntax error after a cut, is not a smaller form of this finding.
                return checker.check(candidate).failure == out.failure;
            },
            reduce_budget);
        // The reduced case is checked once more, because the detail in `out` describes the
        // unreduced one.
        stats.findings.push_back({out.failure, implicit_form(checker.check(smallest).detail)});
    }
    // Taken last, so it includes the statements run while reducing.
    stats.statements = checker.statements();
    return stats;
}

} // namespace querygen
