// ALTER TABLE ... MODIFY col GENERATED [ALWAYS | BY DEFAULT [ON NULL]] AS IDENTITY [(options)]:
// an identity column changes its generation and its sequence's START WITH (a number or LIMIT
// VALUE, past the highest value stored), INCREMENT BY, bounds and CYCLE; a column that is no
// identity column cannot become one this way (ORA-30673), as on the server.
#include <cstdlib>
#include <optional>

#include "identity_options.h"
#include "quoted_name.h"
#include "statement.h"

namespace ocilite {
namespace {

struct IdentityChange {
    size_t column = 0; // significant index of the column name
    bool always = true;
    bool on_null = false;
    std::optional<long long> start, increment;
    bool limit_value = false;
    // A bound written: a value, or NOMINVALUE / NOMAXVALUE (the direction's own).
    std::optional<std::optional<long long>> lo, hi;
    std::optional<bool> cycle, order;
    std::optional<long long> cache;
};

struct IdentityReader {
    const OCIStmt& s;
    std::vector<const Token*> sig;
    std::string word(size_t k) const { return k < sig.size() ? token_word(s.text, *sig[k]) : ""; }
    bool op(size_t k, char c) const { return k < sig.size() && is_op(s.text, *sig[k], c); }
    std::string name(size_t k) const
    {
        return sig[k]->kind == Token::Quoted ? s.text.substr(sig[k]->pos + 1, sig[k]->len - 2)
                                             : word(k);
    }
    // A signed whole number at k; its last index goes to last. One past 64 bits is noted in
    // too_wide (sequence_option_value), a bound's as the server's own bounds are kept.
    std::optional<long long> number(size_t k, size_t& last, bool bound = false) const
    {
        bool negative = op(k, '-');
        size_t at = negative ? k + 1 : k;
        if (at >= sig.size() || sig[at]->kind != Token::Number)
            return std::nullopt;
        last = at;
        std::optional<long long> v =
            sequence_option_value(s.text.substr(sig[at]->pos, sig[at]->len), negative, bound);
        if (!v && too_wide == 0)
            too_wide = at;
        return v.value_or(0);
    }
    mutable size_t too_wide = 0;
};

// Reads the change after MODIFY; false when the statement is no identity change, and a
// malformed one sets err.
bool read_change(const IdentityReader& r, size_t modify, IdentityChange& change, int& error,
                 size_t& at)
{
    size_t k = modify + 1;
    if (r.op(k, '('))
        ++k;
    change.column = k;
    size_t gen = k + 1;
    while (gen < r.sig.size() && r.word(gen) != "GENERATED" && !r.op(gen, ','))
        ++gen;
    if (r.word(gen) != "GENERATED")
        return false;
    k = gen + 1;
    if (r.word(k) == "ALWAYS") {
        ++k;
    } else if (r.word(k) == "BY" && r.word(k + 1) == "DEFAULT") {
        change.always = false;
        k += 2;
        if (r.word(k) == "ON" && r.word(k + 1) == "NULL") {
            change.on_null = true;
            k += 2;
        }
    }
    if (r.word(k) != "AS" || r.word(k + 1) != "IDENTITY") {
        error = 905;
        at = k;
        return true;
    }
    k += 2;
    if (!r.op(k, '('))
        return true;
    for (++k; k < r.sig.size() && !r.op(k, ')'); ++k) {
        size_t last = k;
        if (r.word(k) == "START" && r.word(k + 1) == "WITH") {
            if (r.word(k + 2) == "LIMIT" && r.word(k + 3) == "VALUE") {
                change.limit_value = true;
                k += 3;
            } else if ((change.start = r.number(k + 2, last))) {
                k = last;
            }
        } else if (r.word(k) == "INCREMENT" && r.word(k + 1) == "BY") {
            if ((change.increment = r.number(k + 2, last)))
                k = last;
            if (change.increment == 0) {
                error = 4002;
                at = k;
                return true;
            }
        } else if (r.word(k) == "MINVALUE" || r.word(k) == "MAXVALUE") {
            std::optional<long long> bound = r.number(k + 1, last, true);
            (r.word(k) == "MINVALUE" ? change.lo : change.hi) = bound;
            k = bound ? last : k;
        } else if (r.word(k) == "NOMINVALUE" || r.word(k) == "NOMAXVALUE") {
            (r.word(k) == "NOMINVALUE" ? change.lo : change.hi) = std::optional<long long>();
        } else if (r.word(k) == "CYCLE" || r.word(k) == "NOCYCLE") {
            change.cycle = r.word(k) == "CYCLE";
        } else if (r.word(k) == "CACHE") {
            if ((change.cache = r.number(k + 1, last)))
                k = last;
        } else if (r.word(k) == "NOCACHE") {
            change.cache = 0;
        } else if (r.word(k) == "ORDER" || r.word(k) == "NOORDER") {
            change.order = r.word(k) == "ORDER";
        }
    }
    return true;
}

// The arguments of the column's OCILITE_IDENTITY call in its stored definition: the text of
// the call's span [open, close), its sequence name and options (a definition made before the
// options were kept has the bounds of its direction).
struct IdentityCall {
    size_t open = std::string::npos, close = 0;
    std::string sequence;
    IdentityOptions options;
};

IdentityCall identity_call(const std::string& sql, const std::string& column)
{
    IdentityCall call;
    auto tokens = tokenize(sql);
    std::vector<const Token*> sig = significant_tokens(tokens);
    for (auto [first, end] : list_items(sql, sig)) {
        std::string name = sig[first]->kind == Token::Quoted
                               ? sql.substr(sig[first]->pos + 1, sig[first]->len - 2)
                               : token_word(sql, *sig[first]);
        if (name != column)
            continue;
        for (size_t k = first; k + 7 < end; ++k) {
            if (token_word(sql, *sig[k]) != "OCILITE_IDENTITY" || !is_op(sql, *sig[k + 1], '('))
                continue;
            size_t close = k + 2;
            while (close < end && !is_op(sql, *sig[close], ')'))
                ++close;
            if (close == end)
                continue;
            std::optional<IdentitySequence> sequence =
                identity_sequence(sql.substr(sig[k]->pos, sig[close]->pos + 1 - sig[k]->pos));
            if (!sequence)
                continue;
            call.sequence = sequence->name;
            call.options = sequence->options;
            call.open = sig[k]->pos;
            call.close = sig[close]->pos + 1;
            return call;
        }
    }
    return call;
}

// The value LIMIT VALUE starts from: one step past the stored values furthest along.
std::optional<long long> past_stored(Conn& c, const std::string& schema, const std::string& table,
                                     const std::string& column, long long increment)
{
    std::string q = std::string("SELECT ") + (increment > 0 ? "max" : "min") + "(\"" + column +
                    "\") FROM \"" + schema + "\".\"" + table + "\"";
    sqlite3_stmt* st = nullptr;
    std::optional<long long> out;
    if (sqlite3_prepare_v2(c.db, q.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        out = sqlite3_column_int64(st, 0) + increment;
    sqlite3_finalize(st);
    return out;
}

// DROP IDENTITY: the column keeps its values and its NOT NULL but takes no default any more,
// and its sequence goes.
bool drop_identity(Conn& c, const std::string& schema, const std::string& table, std::string sql,
                   const IdentityCall& call, ErrorRecord& err)
{
    // The definition holds "DEFAULT (OCILITE_IDENTITY(...))", as the CREATE wrote it.
    const size_t from = sql.rfind("DEFAULT", call.open);
    const size_t close = sql.find_first_not_of(' ', call.close);
    if (from == std::string::npos || close == std::string::npos || sql[close] != ')' ||
        sql.find_first_not_of(" (", from + 7) != call.open) {
        err = ora_error(3001, "DROP IDENTITY");
        return false;
    }
    const std::string owner = schema == "main" ? c.schema : schema;
    const std::string call_text = sql.substr(call.open, call.close - call.open);
    sql.erase(from, close + 1 - from);
    if (!store_table_definition(c, schema, table, sql, err) ||
        !drop_identity_sequences(c, owner, call_text, err))
        return false;
    err.clear();
    return true;
}

} // namespace

int modify_identity(OCIStmt& s, ErrorRecord& err)
{
    IdentityReader r{s, significant_tokens(s.tokens)};
    size_t modify = 0;
    for (size_t i = 0; i < r.sig.size() && !modify; ++i)
        if (r.word(i) == "MODIFY")
            modify = i;
    if (modify < 3)
        return 1;
    IdentityChange change;
    int error = 0;
    size_t error_at = 0;
    const size_t named = modify + 1 + (r.op(modify + 1, '(') ? 1 : 0);
    const bool dropped = r.word(named + 1) == "DROP" && r.word(named + 2) == "IDENTITY";
    if (dropped)
        change.column = named;
    else if (!read_change(r, modify, change, error, error_at))
        return 1;
    auto fail = [&](int code, size_t k, const std::string& detail = {}) {
        s.parse_error_offset = static_cast<ub2>(
            stmt_client_offset(s, k < r.sig.size() ? r.sig[k]->pos : s.text.size()));
        err = ora_error(code, detail);
        return -1;
    };
    if (error)
        return fail(error, error_at);
    if (r.too_wide) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.sig[r.too_wide]->pos));
        err = unbuilt_feature("sequence values past 64 bits");
        return -1;
    }
    Conn& c = *s.conn;
    std::string schema = "main", table = engine_object_name(r.name(2));
    if (modify == 5 && r.op(3, '.')) {
        schema = r.name(2) == c.schema ? "main" : r.name(2);
        table = engine_object_name(r.name(4));
    }
    std::string column = r.name(change.column);
    sqlite3_stmt* st = nullptr;
    std::string q =
        "SELECT sql FROM \"" + schema + "\".sqlite_master WHERE type = 'table' AND name = ?1";
    sqlite3_prepare_v2(c.db, q.c_str(), -1, &st, nullptr);
    sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    std::string sql = sqlite3_step(st) == SQLITE_ROW
                          ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                          : "";
    sqlite3_finalize(st);
    if (sql.empty())
        return fail(942, 2);
    IdentityCall call = identity_call(sql, column);
    if (call.open == std::string::npos)
        return fail(30673, change.column);
    if (dropped)
        return drop_identity(c, schema, table, sql, call, err) ? 0 : -1;
    IdentityOptions options = call.options;
    options.increment = change.increment.value_or(options.increment);
    std::optional<long long> next = change.start;
    if (change.limit_value)
        next = past_stored(c, schema, table, column, options.increment);
    options.start = next.value_or(options.start);
    options.cycle = change.cycle.value_or(options.cycle);
    options.cache = change.cache.value_or(options.cache);
    options.order = change.order.value_or(options.order);
    // A change of direction turns the bounds that came with the old one.
    const bool turned = (options.increment > 0) != (call.options.increment > 0) &&
                        options.minvalue == call.options.minvalue &&
                        options.maxvalue == call.options.maxvalue;
    if (turned || change.lo || change.hi) {
        auto kept = [&](const std::optional<std::optional<long long>>& written, long long old) {
            return written ? *written : turned ? std::nullopt : std::optional<long long>(old);
        };
        const long long start = options.start;
        options.bound(start, kept(change.lo, options.minvalue), kept(change.hi, options.maxvalue));
    }
    // Without a new start the column goes on from where its sequence stands, which the bounds
    // written may not leave outside.
    int code = options.error(next.has_value());
    if (!code && !next) {
        auto moved = [&](const std::optional<std::optional<long long>>& written, long long bound) {
            return written || turned ? std::optional<long long>(bound) : std::nullopt;
        };
        const long long current =
            sequence_next_value(c, schema, call.sequence).value_or(call.options.start);
        code = IdentityOptions::moved_bound_error(
            current, call.options.minvalue, call.options.maxvalue,
            moved(change.lo, options.minvalue), moved(change.hi, options.maxvalue));
    }
    if (code)
        return fail(code, change.column);
    std::string owner = schema == "main" ? c.schema : schema;
    std::string replaced = "OCILITE_IDENTITY(" + string_literal(owner) + ", " +
                           string_literal(call.sequence) + ", " + options.arguments() +
                           identity_mark(change.always, change.on_null) + ")";
    sql.replace(call.open, call.close - call.open, replaced);
    if (!store_table_definition(c, schema, table, sql, err) ||
        !set_identity_sequence(c, owner, call.sequence, options, next, err))
        return -1;
    err.clear();
    return 0;
}

} // namespace ocilite
