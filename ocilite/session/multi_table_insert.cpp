// INSERT ALL | FIRST (and INSERT WHEN, which is ALL), which SQLite lacks: the subquery's rows are
// read once into a scratch table, then each INTO clause runs as an ordinary INSERT ... SELECT from
// it under its WHEN condition (FIRST: the first true WHEN only; ELSE: no WHEN true). Each INSERT
// passes the store rules and triggers as any other; the row count is the sum, and a failure undoes
// them all.
#include <sqlite3.h>

#include <map>

#include "plsql/runtime.h"
#include "plsql/sql_bridge.h"
#include "plsql/triggers.h"
#include "privileges.h"
#include "quoted_name.h"
#include "registered_calls.h"
#include "significant_tokens.h"
#include "statement.h"

namespace ocilite {
namespace {

constexpr const char* kScratch = kMultiInsertScratch;

struct Into {
    size_t at;         // the INTO token (significant index)
    size_t table_end;  // after the table name and alias
    size_t cols = 0;   // "(" of the column list; 0 when none
    size_t values = 0; // "(" of the VALUES list; 0 when none
    int group = -1;    // the WHEN it belongs to; -1 for none (unconditional or ELSE)
    bool otherwise = false;
};

struct InsertReader : SignificantTokens {
    std::vector<int> bind_number; // occurrence number of each token that is a placeholder

    explicit InsertReader(const OCIStmt& stmt) : SignificantTokens(stmt)
    {
        int n = 0;
        bind_number.resize(s.tokens.size(), 0);
        for (size_t i = 0; i < s.tokens.size(); ++i)
            if (s.tokens[i].kind == Token::Bind)
                bind_number[i] = ++n;
    }
    // The caller's text of significant tokens [a, b), noting the placeholders it holds.
    std::string text(size_t a, size_t b, std::vector<int>& binds) const
    {
        if (a >= b || a >= sig.size())
            return {};
        size_t first = sig[a], last = sig[std::min(b, sig.size()) - 1];
        for (size_t i = first; i <= last; ++i)
            if (bind_number[i])
                binds.push_back(bind_number[i]);
        return s.text.substr(s.tokens[first].pos,
                             s.tokens[last].pos + s.tokens[last].len - s.tokens[first].pos);
    }
};

// The parts of the statement, or the error and where it lies.
struct Layout {
    bool first = false;
    std::vector<Into> intos;
    std::vector<std::pair<size_t, size_t>> whens; // condition spans
    size_t query = 0;
    int error = 0;
    size_t error_at = 0;
};

bool ends_clause(const std::string& w)
{
    return w == "INTO" || w == "WHEN" || w == "ELSE" || w == "SELECT" || w == "WITH" ||
           w == "VALUES";
}

Layout read_layout(const InsertReader& r)
{
    Layout l;
    l.first = r.word(1) == "FIRST";
    auto fail = [&](int code, size_t k) {
        l.error = code;
        l.error_at = k;
        return l;
    };
    // INSERT WHEN ... is INSERT ALL WHEN ...
    const size_t start = r.word(1) == "WHEN" ? 1 : 2;
    size_t k = start;
    bool otherwise = false;
    bool conditional = r.word(k) == "WHEN";
    while (k < r.sig.size()) {
        std::string w = r.word(k);
        if (w == "WHEN" && conditional && !otherwise) {
            size_t then = k + 1;
            while (then < r.sig.size() && r.word(then) != "THEN") {
                if (r.op(then, '('))
                    then = r.match(then);
                ++then;
            }
            if (then >= r.sig.size() || then == k + 1)
                return fail(905, then);
            l.whens.emplace_back(k + 1, then);
            k = then + 1;
            if (r.word(k) != "INTO")
                return fail(925, k);
            continue;
        }
        if (w == "ELSE" && conditional && !otherwise && !l.whens.empty()) {
            otherwise = true;
            if (r.word(++k) != "INTO")
                return fail(925, k);
            continue;
        }
        if (w != "INTO")
            break;
        Into in{k, k + 2};
        if (r.sig.size() <= k + 1 || r.s.tokens[r.sig[k + 1]].kind == Token::Op)
            return fail(903, k + 1);
        if (r.op(k + 2, '.'))
            in.table_end = k + 4;
        if (!r.op(in.table_end, '(') && !ends_clause(r.word(in.table_end)) &&
            in.table_end < r.sig.size())
            ++in.table_end;
        size_t at = in.table_end;
        if (r.op(at, '(')) {
            in.cols = at;
            at = r.match(at) + 1;
        }
        if (r.word(at) == "VALUES") {
            if (!r.op(at + 1, '('))
                return fail(906, at + 1);
            in.values = at + 1;
            at = r.match(at + 1) + 1;
        }
        if (at > r.sig.size())
            return fail(907, r.sig.size());
        in.group = otherwise || !conditional ? -1 : static_cast<int>(l.whens.size()) - 1;
        in.otherwise = otherwise;
        l.intos.push_back(in);
        k = at;
    }
    if (l.first && !conditional)
        return fail(905, start);
    if (l.intos.empty())
        return fail(925, start);
    if (k >= r.sig.size() || !(r.word(k) == "SELECT" || r.word(k) == "WITH" || r.op(k, '(')))
        return fail(928, k);
    // The subquery of a multi-table insert draws no sequence number.
    for (size_t q = k + 2; q < r.sig.size(); ++q)
        if (r.op(q - 1, '.') && (r.word(q) == "NEXTVAL" || r.word(q) == "CURRVAL"))
            return fail(2287, q - 2);
    l.query = k;
    return l;
}

// The condition under which an INTO clause takes a row, in Oracle's SQL ("" for every row).
std::string condition(const InsertReader& r, const Layout& l, const Into& in,
                      std::vector<int>& binds)
{
    if (in.group < 0 && !in.otherwise)
        return {};
    std::string out = "CASE";
    if (in.otherwise) {
        for (const auto& [a, b] : l.whens)
            out += " WHEN (" + r.text(a, b, binds) + ") THEN 1";
        return out + " ELSE 0 END = 0";
    }
    // INSERT FIRST: the earlier WHENs must all have failed.
    size_t from = l.first ? 0 : static_cast<size_t>(in.group);
    for (size_t g = from; g <= static_cast<size_t>(in.group); ++g)
        out += " WHEN (" + r.text(l.whens[g].first, l.whens[g].second, binds) + ") THEN " +
               (g == static_cast<size_t>(in.group) ? "1" : "0");
    return out + " ELSE 0 END = 1";
}

std::vector<std::string> scratch_columns(Conn& c)
{
    std::vector<std::string> names;
    sqlite3_stmt* st = nullptr;
    std::string sql = std::string("SELECT * FROM temp.") + kScratch;
    if (sqlite3_prepare_v2(c.db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            names.push_back(sqlite3_column_name(st, i));
    sqlite3_finalize(st);
    return names;
}

// Runs Oracle DML text with its placeholder values, through the triggers when the table has any.
bool run_insert(Conn& c, const std::string& text, const std::vector<plsql::Value>& values,
                ub4& count, ErrorRecord& err)
{
    long long rows = 0;
    int rc = plsql::run_oci_dml(c, text, values, rows, err);
    if (rc < 0)
        return false;
    if (rc == 1) {
        try {
            plsql::Finalizer own{plsql::compile_sql(c, text)};
            plsql::bind_values(own.st, values);
            rows = plsql::run_to_end(c, own.st);
        } catch (const plsql::RuntimeError& e) {
            err = ErrorRecord{e.code, e.full()};
            return false;
        }
    }
    count += static_cast<ub4>(rows);
    return true;
}

// Reads the subquery into the scratch table.
bool fill_scratch(OCIStmt& s, const InsertReader& r, const Layout& l,
                  const std::vector<plsql::Value>& values, ErrorRecord& err)
{
    Conn& c = *s.conn;
    size_t first = r.sig[l.query], binds = 0;
    for (size_t i = 0; i < first; ++i)
        binds += s.tokens[i].kind == Token::Bind;
    Rewritten query =
        rewrite(s.text, s.tokens, first, s.tokens.size(), c.schema, static_cast<int>(binds));
    if (query.error.code) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, query.error.pos));
        err = ora_error(query.error.code);
        return false;
    }
    std::string table;
    if (int code = check_table_reads(c, query.sql, s.text, table)) {
        err = ora_error(code);
        return false;
    }
    std::string sql =
        std::string("CREATE TEMP TABLE ") + kScratch + " AS SELECT * FROM (" + query.sql + ")";
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(c.db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
    plsql::Finalizer own{st};
    if (rc != SQLITE_OK) {
        err = sqlite_error(c.db, rc);
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(l.query)));
        return false;
    }
    try {
        plsql::bind_values(st, values);
        plsql::run_to_end(c, st);
    } catch (const plsql::RuntimeError& e) {
        err = ErrorRecord{e.code, e.full()};
        return false;
    }
    return true;
}

// A sequence named before ". NEXTVAL" or ". CURRVAL" at k: its first token, or npos.
size_t sequence_reference(const InsertReader& r, size_t from, size_t k)
{
    std::string w = r.word(k);
    if ((w != "NEXTVAL" && w != "CURRVAL") || k < from + 2 || !r.op(k - 1, '.'))
        return std::string::npos;
    return k >= from + 4 && r.op(k - 3, '.') ? k - 4 : k - 2;
}

std::string sequence_name(const InsertReader& r, size_t first, size_t pseudo)
{
    std::string name;
    for (size_t j = first; j + 1 < pseudo; j += 2)
        name += (name.empty() ? "" : ".") + r.word(j);
    return name;
}

// The statement draws NEXTVAL once per row of its subquery, whatever the number of INTO
// clauses naming it: each such sequence gets a scratch column holding that row's value, and
// its NEXTVAL and CURRVAL in the VALUES lists read the column.
bool draw_sequences(const InsertReader& r, const Layout& l, Conn& c,
                    std::map<std::string, std::string>& drawn, ErrorRecord& err)
{
    for (const Into& in : l.intos) {
        if (!in.values)
            continue;
        for (size_t k = in.values + 1; k < r.match(in.values); ++k) {
            size_t first = sequence_reference(r, in.values + 1, k);
            if (first == std::string::npos || r.word(k) != "NEXTVAL")
                continue;
            std::string name = sequence_name(r, first, k);
            if (drawn.count(name))
                continue;
            std::string column = "\"OCILITE$NEXTVAL_" + std::to_string(drawn.size() + 1) + "\"";
            std::vector<int> none;
            ub4 ignored = 0;
            if (!c.exec(
                    (std::string("ALTER TABLE temp.") + kScratch + " ADD COLUMN " + column).c_str(),
                    err) ||
                !run_insert(c,
                            std::string("UPDATE ") + kScratch + " SET " + column + " = " +
                                r.text(first, k + 1, none),
                            {}, ignored, err))
                return false;
            drawn[name] = column;
        }
    }
    return true;
}

// The caller's text of [a, b) with the drawn sequences read from their scratch columns.
std::string values_text(const InsertReader& r, size_t a, size_t b, std::vector<int>& binds,
                        const std::map<std::string, std::string>& drawn)
{
    std::string out;
    size_t chunk = a;
    for (size_t k = a; k < b; ++k) {
        size_t first = sequence_reference(r, a, k);
        if (first == std::string::npos || first < chunk)
            continue;
        auto it = drawn.find(sequence_name(r, first, k));
        if (it == drawn.end())
            continue;
        out += r.text(chunk, first, binds) + " " + it->second + " ";
        chunk = k + 1;
    }
    return out + r.text(chunk, b, binds);
}

bool insert_row_set(OCIStmt& s, const InsertReader& r, const Layout& l,
                    const std::vector<plsql::Value>& values, ErrorRecord& err)
{
    Conn& c = *s.conn;
    if (!fill_scratch(s, r, l, values, err))
        return false;
    std::vector<std::string> columns = scratch_columns(c);
    std::map<std::string, std::string> drawn;
    if (!draw_sequences(r, l, c, drawn, err))
        return false;
    for (const Into& in : l.intos) {
        std::vector<int> binds;
        std::string text = "INSERT " + r.text(in.at, in.table_end, binds);
        if (in.cols)
            text += " " + r.text(in.cols, r.match(in.cols) + 1, binds);
        text += " SELECT ";
        if (in.values) {
            text += values_text(r, in.values + 1, r.match(in.values), binds, drawn);
        } else {
            for (size_t i = 0; i < columns.size(); ++i)
                text += (i ? ", " : "") + quoted(columns[i]);
        }
        text += std::string(" FROM ") + kScratch;
        if (std::string when = condition(r, l, in, binds); !when.empty())
            text += " WHERE " + when;
        std::vector<plsql::Value> own_values;
        for (int b : binds)
            own_values.push_back(values[static_cast<size_t>(b - 1)]);
        if (!run_insert(c, text, own_values, s.row_count, err)) {
            s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(in.at)));
            return false;
        }
    }
    return c.exec((std::string("DROP TABLE temp.") + kScratch).c_str(), err);
}

} // namespace

bool is_multi_table_insert(const OCIStmt& s)
{
    if (s.info.fn_code != 3) // INSERT
        return false;
    int seen = 0;
    for (const Token& t : s.tokens) {
        if (!is_significant(t.kind))
            continue;
        if (++seen == 2) {
            std::string w = token_word(s.text, t);
            return w == "ALL" || w == "FIRST" || w == "WHEN";
        }
    }
    return false;
}

namespace {

int session_run_multi_table_insert(Conn& c, const std::string& text,
                                   const std::vector<plsql::Value>& values, long long& rows,
                                   ErrorRecord& err)
{
    OCIStmt sub(nullptr);
    sub.text = sub.client_text = text;
    sub.tokens = tokenize(sub.text);
    sub.info = classify(sub.text, sub.tokens);
    sub.conn = std::shared_ptr<Conn>(std::shared_ptr<Conn>(), &c);
    if (!is_multi_table_insert(sub))
        return 1;
    InsertReader r(sub);
    Layout l = read_layout(r);
    if (l.error) {
        err = ora_error(l.error);
        return -1;
    }
    if (!c.exec("SAVEPOINT ocilite_multi_insert", err))
        return -1;
    bool ok = insert_row_set(sub, r, l, values, err);
    ErrorRecord ignored;
    if (!ok)
        c.exec("ROLLBACK TO ocilite_multi_insert", ignored);
    c.exec("RELEASE ocilite_multi_insert", ignored);
    rows = ok ? sub.row_count : 0;
    return ok ? 0 : -1;
}

} // namespace

sword stmt_run_multi_table_insert(OCIStmt& s, ub4 iters, ub4 rowoff, ErrorRecord& err)
{
    InsertReader r(s);
    Layout l = read_layout(r);
    if (l.error) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(l.error_at)));
        err = ora_error(l.error);
        return OCI_ERROR;
    }
    Conn& c = *s.conn;
    if (!c.begin_if_needed(err) || !c.exec("SAVEPOINT ocilite_multi_insert", err))
        return OCI_ERROR;
    bool ok = true;
    for (ub4 row = rowoff; ok && row < iters; ++row) {
        std::vector<plsql::Value> values;
        if (c.breaking()) {
            err = ora_error(1013);
            ok = false;
        } else {
            ok = stmt_bind_values(s, row, values, err) && insert_row_set(s, r, l, values, err);
        }
    }
    ErrorRecord ignored;
    if (!ok) {
        s.row_count = 0;
        c.exec("ROLLBACK TO ocilite_multi_insert", ignored);
    }
    c.exec("RELEASE ocilite_multi_insert", ignored);
    s.executed = ok;
    return ok ? OCI_SUCCESS : OCI_ERROR;
}

// The steps every folder reaches through core (registered_calls.h).
[[maybe_unused]] const bool multi_table_insert_registered = [] {
    g_registered_calls.run_multi_table_insert = &session_run_multi_table_insert;
    return true;
}();

} // namespace ocilite
