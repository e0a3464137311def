// MERGE, which SQLite lacks: the WHEN MATCHED branch runs as UPDATE ... FROM the source and the
// WHEN NOT MATCHED branch as INSERT ... SELECT of the source rows that match no target row; the
// row count is the sum, as the server reports it. Placeholders keep their numbers, so binds
// apply as for any statement. A target row two source rows would update is refused, as the
// server refuses it, and a failing part undoes the other. MERGE with a DELETE clause or on a
// table with triggers runs row by row (plsql/merge_rows.cpp).
#include <algorithm>

#include <cstring>
#include <tuple>

#include "constraint_errors.h"
#include "implicit_conversions.h"
#include "plsql/entry.h"
#include "privileges.h"
#include "schema_cache.h"
#include "significant_tokens.h"
#include "statement.h"

namespace ocilite {
namespace {

struct Merge : SignificantTokens {
    Merge(const OCIStmt& stmt, std::vector<Wrap> wraps)
        : SignificantTokens(stmt), conversions(std::move(wraps)), resolved(default_keywords(stmt))
    {
        resolved.insert(stmt.bare_calls.begin(), stmt.bare_calls.end());
    }
    // The implicit conversions of the whole MERGE, which each part takes along.
    std::vector<Wrap> conversions;
    // Tokens each part writes otherwise: stored functions named bare, DEFAULT as a value.
    ResolvedNames resolved;
    // Every "(" closed, none closed twice: the reader below relies on it to stay in its tokens.
    bool balanced() const
    {
        int d = 0;
        for (size_t k = 0; k < sig.size() && d >= 0; ++k)
            d += op(k, '(') - op(k, ')');
        return d == 0;
    }
    int binds_before(size_t token) const
    {
        int n = 0;
        for (size_t i = 0; i < token; ++i)
            n += s.tokens[i].kind == Token::Bind;
        return n;
    }
    // Rewritten text of significant tokens [a, b).
    std::string text_of(size_t a, size_t b) const
    {
        b = std::min(b, sig.size());
        if (a >= b)
            return {};
        size_t first = sig[a], last = sig[b - 1] + 1;
        return rewrite(s.text, s.tokens, first, last, s.conn->schema, binds_before(first),
                       conversions, resolved)
            .sql;
    }
    // The END of the CASE at k (a CASE's WHEN starts no branch of the MERGE); sig.size() when
    // none closes it.
    size_t case_end(size_t k) const
    {
        for (int open = 0; k < sig.size(); ++k) {
            if (op(k, '('))
                k = match(k);
            else if (word(k) == "CASE")
                ++open;
            else if (word(k) == "END" && --open == 0)
                return k;
        }
        return sig.size();
    }
    // The items of the comma-separated list [a, b) at its own depth, each as [first, end).
    std::vector<std::pair<size_t, size_t>> items(size_t a, size_t b) const
    {
        std::vector<std::pair<size_t, size_t>> out;
        int depth = 0;
        size_t item = a;
        for (size_t k = a; k <= b; ++k) {
            if (k < b)
                depth += op(k, '(') - op(k, ')');
            if (k == b || (op(k, ',') && depth == 0)) {
                out.emplace_back(item, k);
                item = k + 1;
            }
        }
        return out;
    }
    // The VALUES items [a, b) of the insert, the column list opened at `listed` (0: every column
    // of the target, in order): a NULL given to an ON NULL identity column is numbered, as an
    // INSERT numbers it.
    std::string numbered_values(size_t a, size_t b, size_t listed, const std::string& alias,
                                const ColumnTypes& cols) const
    {
        const std::vector<std::string> names = inserted_columns(listed, alias, cols);
        std::string out;
        size_t n = 0;
        for (auto [first, end] : items(a, b)) {
            std::string value = text_of(first, end);
            for (const ColumnType& c : cols)
                if (n < names.size() && !c.on_null_default.empty() &&
                    (c.name == names[n] || ascii_upper(c.name) == names[n]))
                    value = "COALESCE(" + value + ", " + c.on_null_default + ")";
            out += (out.empty() ? "" : ", ") + value;
            ++n;
        }
        return out;
    }
    // The columns the insert gives values, in order: its column list opened at `listed`, else
    // every column of the target.
    std::vector<std::string> inserted_columns(size_t listed, const std::string& alias,
                                              const ColumnTypes& cols) const
    {
        std::vector<std::string> names;
        if (listed)
            for (auto [first, end] : items(listed + 1, match(listed)))
                names.push_back(end - first > 2 && word(first) == alias && op(first + 1, '.')
                                    ? name(first + 2)
                                    : name(first));
        else
            for (const ColumnType& c : cols)
                names.push_back(c.name);
        return names;
    }
    static bool always_identity(const ColumnTypes& cols, const std::string& name)
    {
        for (const ColumnType& c : cols)
            if (c.always_identity && (c.name == name || ascii_upper(c.name) == name))
                return true;
        return false;
    }
    // The first item of the VALUES [a, b) that gives a GENERATED ALWAYS identity column a value
    // other than DEFAULT, as the server refuses it when the statement is parsed; sig.size() when
    // none does.
    size_t value_for_always(size_t a, size_t b, size_t listed, const std::string& alias,
                            const ColumnTypes& cols) const
    {
        const std::vector<std::string> names = inserted_columns(listed, alias, cols);
        size_t n = 0;
        for (auto [first, end] : items(a, b)) {
            if (n < names.size() && always_identity(cols, names[n]) &&
                !(end == first + 1 && word(first) == "DEFAULT"))
                return first;
            ++n;
        }
        return sig.size();
    }
    // The first column of the SET list [a, b) that is a GENERATED ALWAYS identity column, which
    // no value, DEFAULT either, may change; sig.size() when none is.
    size_t always_set(size_t a, size_t b, const std::string& alias, const ColumnTypes& cols) const
    {
        for (auto [first, end] : items(a, b)) {
            const size_t column =
                end - first > 3 && word(first) == alias && op(first + 1, '.') ? first + 2 : first;
            if (op(column + 1, '=') && always_identity(cols, name(column)))
                return column;
        }
        return sig.size();
    }
    // A comma-separated list with "alias." taken off the front of each item.
    std::string unqualified_list(size_t a, size_t b, const std::string& alias) const
    {
        std::string out;
        int depth = 0;
        size_t item = a;
        for (size_t k = a; k <= b; ++k) {
            if (k < b && op(k, '('))
                ++depth;
            if (k < b && op(k, ')'))
                --depth;
            if (k == b || (op(k, ',') && depth == 0)) {
                size_t from = item;
                if (k - item > 2 && word(item) == alias && op(item + 1, '.'))
                    from = item + 2;
                if (!out.empty())
                    out += ", ";
                out += text_of(from, k);
                item = k + 1;
            }
        }
        return out;
    }
};

// Runs one statement of the MERGE with the array row's binds to its first step; rc is what
// that step returned (SQLITE_ROW or SQLITE_DONE) and changes what it wrote.
bool step_once(Conn& c, OCIStmt& s, const std::string& sql, ub4 row, int& rc, ub4& changes,
               ErrorRecord& err, Writing writing = Writing::Rows)
{
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(c.db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        err = sqlite_error(c.db, rc, writing);
        return false;
    }
    bool ok = stmt_bind_row(s, st, row, err);
    if (ok) {
        rc = c.step(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            err = write_error(c, sqlite3_reset(st), writing, st);
            ok = false;
        }
        changes = static_cast<ub4>(sqlite3_changes(c.db));
    }
    sqlite3_finalize(st);
    return ok;
}

bool run(Conn& c, OCIStmt& s, const std::string& sql, ub4 row, ub4& count, ErrorRecord& err,
         Writing writing)
{
    int rc;
    ub4 changes = 0;
    if (!step_once(c, s, sql, row, rc, changes, err, writing))
        return false;
    count += changes;
    return true;
}

bool any_row(Conn& c, OCIStmt& s, const std::string& sql, ub4 row, bool& found, ErrorRecord& err)
{
    int rc;
    ub4 changes = 0;
    if (!step_once(c, s, sql, row, rc, changes, err))
        return false;
    found = rc == SQLITE_ROW;
    return true;
}

// One array row's MERGE: both parts or neither.
bool merge_row(Conn& c, OCIStmt& s, ub4 row, const std::string& duplicates,
               const std::string& update, const std::string& insert, ErrorRecord& err)
{
    if (!c.exec("SAVEPOINT ocilite_merge", err))
        return false;
    bool found = false;
    ub4 count = 0;
    bool ok = duplicates.empty() || any_row(c, s, duplicates, row, found, err);
    if (ok && found) {
        err = ora_error(30926);
        ok = false;
    }
    ok = ok && (update.empty() || run(c, s, update, row, count, err, Writing::Updating)) &&
         (insert.empty() || run(c, s, insert, row, count, err, Writing::Rows));
    ErrorRecord ignored;
    if (!ok)
        c.exec("ROLLBACK TO ocilite_merge", ignored);
    c.exec("RELEASE ocilite_merge", ignored);
    if (ok)
        s.row_count += count;
    return ok;
}

// What a MERGE names before its branches, each as the engine's text: the target, the source,
// their aliases, the ON condition and where it closes, and the target's columns.
struct MergeHead {
    std::string owner, table;
    std::string target, target_alias, source, source_alias, condition;
    size_t cond_close = 0;
    const ColumnTypes* target_columns = nullptr;
};

// MERGE INTO target [alias] USING source [alias] ON (condition) WHEN ...: false with err set
// when the statement does not read so.
bool read_merge_head(const OCIStmt& s, const Merge& m, MergeHead& h, ErrorRecord& err)
{
    size_t into = 1, using_at = 0, on = 0;
    for (size_t k = 0; k < m.sig.size(); ++k) {
        if (!using_at && m.word(k) == "USING")
            using_at = k;
        if (using_at && !on && m.word(k) == "ON" && m.op(k + 1, '('))
            on = k;
        if (m.op(k, '(') && !(using_at && k == using_at + 1)) {
            if (!on || k != on + 1)
                k = m.match(k);
        }
    }
    // The target is [schema.]table [alias].
    size_t name_end = 0;
    std::tie(h.owner, h.table) = m.object_name(into + 1, s.conn->schema, name_end);
    if (m.word(into) != "INTO" || !using_at || !on || using_at < name_end) {
        err = ora_error(900);
        return false;
    }
    h.target = m.text_of(into + 1, name_end);
    h.target_alias = using_at > name_end ? m.word(name_end) : m.word(name_end - 1);
    size_t source_end = on;
    if (on - using_at >= 2 && m.sig.size() > on &&
        (on - using_at > 2 || !m.op(using_at + 1, '('))) {
        bool has_alias = on - using_at >= 3 && !m.op(on - 1, ')') && !m.op(on - 2, '.');
        if (has_alias) {
            h.source_alias = m.word(on - 1);
            source_end = on - 1;
        }
    }
    h.source = m.text_of(using_at + 1, source_end);
    if (h.source_alias.empty())
        h.source_alias = m.op(using_at + 1, '(') ? "OCILITE_S" : m.word(source_end - 1);
    h.cond_close = m.match(on + 1);
    h.condition = m.text_of(on + 2, h.cond_close);
    h.target_columns = &s.conn->schema_cache->columns(
        h.owner == s.conn->schema ? std::string("main") : h.owner, h.table);
    return true;
}

// The MERGE refused at its significant token at.
bool refuse_at(OCIStmt& s, const Merge& m, int code, size_t at, ErrorRecord& err)
{
    s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, m.pos(at)));
    err = ora_error(code);
    return false;
}

// WHEN MATCHED THEN UPDATE SET ... [WHERE ...], from its UPDATE at body to end: the UPDATE and
// the check for target rows two source rows would update.
bool update_branch(OCIStmt& s, const Merge& m, const MergeHead& h, size_t body, size_t end,
                   std::string& duplicates, std::string& update, ErrorRecord& err)
{
    size_t set_end = end, where = end;
    for (size_t j = body + 2; j < end; ++j) {
        if (m.op(j, '('))
            j = m.match(j);
        if (m.word(j) == "WHERE") {
            set_end = where = j;
            break;
        }
    }
    if (size_t at = m.always_set(body + 2, set_end, h.target_alias, *h.target_columns);
        at < m.sig.size() && !s.writes_identity)
        return refuse_at(s, m, 32796, at, err);
    update = "UPDATE " + h.target + " AS " + h.target_alias + " SET " +
             m.unqualified_list(body + 2, set_end, h.target_alias) + " FROM " + h.source + " AS " +
             h.source_alias + " WHERE " + h.condition;
    std::string filter;
    if (where < end)
        filter = " AND (" + m.text_of(where + 1, end) + ")";
    update += filter;
    duplicates = "SELECT 1 FROM " + h.target + " AS " + h.target_alias + ", " + h.source +
                 " AS " + h.source_alias + " WHERE " + h.condition + filter + " GROUP BY " +
                 h.target_alias + ".rowid HAVING count(*) > 1 LIMIT 1";
    return true;
}

// WHEN NOT MATCHED THEN INSERT [(columns)] VALUES (...) [WHERE ...], from its INSERT at body to
// end: the INSERT of the source rows that match no target row.
bool insert_branch(OCIStmt& s, const Merge& m, const MergeHead& h, size_t body, size_t end,
                   std::string& insert, ErrorRecord& err)
{
    size_t at = body + 1;
    std::string columns;
    size_t listed = 0;
    if (m.op(at, '(')) {
        listed = at;
        size_t close = m.match(at);
        columns = " (" + m.unqualified_list(at + 1, close, h.target_alias) + ")";
        at = close + 1;
    }
    if (m.word(at) != "VALUES" || !m.op(at + 1, '(')) {
        err = ora_error(926, "");
        return false;
    }
    size_t close = m.match(at + 1);
    if (size_t given =
            m.value_for_always(at + 2, close, listed, h.target_alias, *h.target_columns);
        given < m.sig.size() && !s.writes_identity)
        return refuse_at(s, m, 32795, given, err);
    // The columns the list leaves out take their defaults by their rules.
    LeftOutDefaults left_out;
    if (listed) {
        left_out = left_out_defaults(
            *h.target_columns, m.inserted_columns(listed, h.target_alias, *h.target_columns),
            h.owner, h.table);
        columns.insert(columns.size() - 1, left_out.names);
    }
    insert = "INSERT INTO " + h.target + columns + " SELECT " +
             m.numbered_values(at + 2, close, listed, h.target_alias, *h.target_columns) +
             left_out.values + " FROM " + h.source + " AS " + h.source_alias +
             " WHERE NOT EXISTS (SELECT 1 FROM " + h.target + " AS " + h.target_alias + " WHERE " +
             h.condition + ")";
    if (m.word(close + 1) == "WHERE")
        insert += " AND (" + m.text_of(close + 2, end) + ")";
    return true;
}

// The statements of a MERGE's parts: a check for target rows two source rows would update, the
// UPDATE and the INSERT; empty for a part it has not. False with err set when it cannot be read.
bool merge_parts(OCIStmt& s, std::string& duplicates, std::string& update, std::string& insert,
                 ErrorRecord& err)
{
    std::vector<Wrap> wraps = merge_targets(s);
    for (Wrap& w : implicit_conversions(s).wraps)
        wraps.push_back(std::move(w));
    ResolvedNames padded = blank_padded_literals(s, wraps);
    Merge m(s, std::move(wraps));
    m.resolved.merge(padded);
    if (!m.balanced()) {
        err = ora_error(907);
        return false;
    }
    MergeHead h;
    if (!read_merge_head(s, m, h, err))
        return false;
    for (size_t k = h.cond_close + 1; k < m.sig.size(); ++k) {
        if (m.word(k) != "WHEN")
            continue;
        size_t end = k + 1;
        while (end < m.sig.size() && m.word(end) != "WHEN") {
            if (m.op(end, '('))
                end = m.match(end);
            else if (m.word(end) == "CASE")
                end = m.case_end(end);
            ++end;
        }
        bool matched = m.word(k + 1) == "MATCHED";
        size_t body = matched ? k + 3 : k + 4; // after THEN
        if (matched && m.word(body) == "UPDATE" && m.word(body + 1) == "SET") {
            if (!update_branch(s, m, h, body, end, duplicates, update, err))
                return false;
        } else if (!matched && m.word(body) == "INSERT") {
            if (!insert_branch(s, m, h, body, end, insert, err))
                return false;
        }
        k = end - 1;
    }
    if (update.empty() && insert.empty()) {
        err = ora_error(905, "");
        return false;
    }
    return true;
}

// A stored function named without parentheses in a part reads to the engine as a column it
// lacks: where the name is such a function, each bare use of it becomes a call. True when the
// parts are to be made again.
bool resolve_bare_calls(OCIStmt& s, const std::vector<std::string>& parts)
{
    Conn& c = *s.conn;
    for (const std::string& sql : parts) {
        if (sql.empty())
            continue;
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(c.db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
        sqlite3_finalize(st);
        if (rc == SQLITE_OK)
            continue;
        const char* at = std::strstr(sqlite3_errmsg(c.db), "no such column: ");
        const std::string name = at ? at + 16 : "";
        // A name of ocilite's own for a stored function is none of the user's.
        if (name.empty() || name.find('"') != std::string::npos ||
            ascii_upper(name).find(kStoredFunctionPrefix) != std::string::npos)
            return false;
        // The engine names the session's own schema as it attached it.
        std::vector<std::string> words;
        for (size_t from = 0, dot;; from = dot + 1) {
            dot = name.find('.', from);
            words.push_back(ascii_upper(name.substr(from, dot - from)));
            if (dot == std::string::npos)
                break;
        }
        if (words.size() > 1 && words[0] == "MAIN")
            words[0] = c.schema;
        SignificantTokens r(s);
        auto named_at = [&](size_t k) {
            const size_t last = k + 2 * (words.size() - 1);
            if ((k > 0 && r.op(k - 1, '.')) || last >= r.sig.size() || r.op(last + 1, '(') ||
                r.op(last + 1, '.') || s.bare_calls.count(r.sig[k]))
                return false;
            for (size_t j = 0; j < words.size(); ++j)
                if (r.token(k + 2 * j).kind != Token::Word || r.word(k + 2 * j) != words[j] ||
                    (j + 1 < words.size() && !r.op(k + 2 * j + 1, '.')))
                    return false;
            return true;
        };
        std::vector<size_t> uses;
        for (size_t k = 0; k < r.sig.size(); ++k)
            if (named_at(k))
                uses.push_back(k);
        if (uses.empty() || !plsql::register_stored_function(c, name))
            return false;
        for (size_t k : uses) {
            s.bare_calls[r.sig[k]] = "\"" + name + "\"()";
            for (size_t j = 1; j < 2 * words.size() - 1; ++j)
                s.bare_calls[r.sig[k + j]] = "";
        }
        return true;
    }
    return false;
}

} // namespace

sword stmt_run_merge(OCIStmt& s, ub4 iters, ub4 rowoff, ErrorRecord& err)
{
    constexpr int kBareCallRounds = 8;
    std::string duplicates, update, insert;
    for (int round = 0;; ++round) {
        duplicates.clear();
        update.clear();
        insert.clear();
        if (!merge_parts(s, duplicates, update, insert, err))
            return OCI_ERROR;
        if (round == kBareCallRounds || !resolve_bare_calls(s, {duplicates, update, insert}))
            break;
    }
    Conn& c = *s.conn;
    if (!c.begin_if_needed(err))
        return OCI_ERROR;
    // Its parts compile under the rights of the MERGE's own names.
    prepare_access_check(s);
    for (ub4 row = rowoff; row < iters; ++row) {
        if (c.breaking()) {
            err = ora_error(1013);
            return OCI_ERROR;
        }
        if (!merge_row(c, s, row, duplicates, update, insert, err))
            return OCI_ERROR;
    }
    return OCI_SUCCESS;
}

} // namespace ocilite
