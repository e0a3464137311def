// Sequences: definitions and their next values live in the database's catalog, changed in
// transactions of their own (as Oracle's sequences ignore the session's commit and rollback);
// CURRVAL is per session. Also COMMENT ON, kept in the catalog for the dictionary.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "conn.h"
#include "identity_options.h"
#include "io_errors.h"
#include "privileges.h"
#include "registered_calls.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"
#include "sqlite_query.h"
#include "statement.h"

namespace ocilite {
namespace {

// A failed write of the catalog's sequences: its files' fault, else another session's lock.
ErrorRecord write_error(sqlite3* db, int rc)
{
    if (!engine_file_failure(rc))
        return ora_error(54);
    const char* file = sqlite3_db_filename(db, "main");
    return engine_file_error(rc, file ? file : "", sqlite3_system_errno(db));
}

sqlite3* open_catalog_connection(Conn& c, ErrorRecord& err)
{
    if (c.sequence_db)
        return c.sequence_db;
    // A login that read the catalog through the connection the database keeps left it there:
    // taking it over spares opening the file and reading its schema once more.
    c.sequence_db = c.database->take_catalog_connection();
    std::string path = c.database->folder() + "/catalog.db";
    if (!c.sequence_db) {
        int rc = sqlite3_open_v2(path.c_str(), &c.sequence_db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            err = engine_file_failure(rc) ? write_error(c.sequence_db, rc)
                                          : ora_error(600, "sequence catalog");
            sqlite3_close_v2(std::exchange(c.sequence_db, nullptr));
            return nullptr;
        }
    }
    sqlite3_busy_timeout(c.sequence_db, 10000);
    sqlite3_exec(c.sequence_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    return c.sequence_db;
}

// Every folder reaches the catalog through core (conn.h).
[[maybe_unused]] const bool catalog_connection_registered = [] {
    g_registered_calls.catalog_connection = &open_catalog_connection;
    return true;
}();

std::string owner(const Conn& c, const std::string& schema)
{
    return schema.empty() || schema == "main" || schema == "MAIN" ? c.schema : schema;
}

constexpr char kWideSequenceValues[] = "sequence values past 64 bits";

void raise(sqlite3_context* ctx, const ErrorRecord& e)
{
    std::string text = e.text;
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    sqlite3_result_error(ctx, text.c_str(), -1);
}

// A sequence named without a schema in another schema's stored code (or trigger) is that
// owner's.
std::string sequence_owner(const Conn& c, sqlite3_value* schema)
{
    const char* written = reinterpret_cast<const char*>(sqlite3_value_text(schema));
    if ((!written || !*written) && !c.definer.empty())
        return c.definer;
    return owner(c, written ? written : "");
}

void draw_next_value(sqlite3_context* ctx, Conn& c, const std::string& schema,
                     const std::string& name)
{
    ErrorRecord err;
    sqlite3* db = catalog_connection(c, err);
    if (!db)
        return raise(ctx, err);
    if (int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return raise(ctx, write_error(db, rc));
    SqliteQuery q(db,
                  "SELECT next, increment, minvalue, maxvalue, cycle FROM sequences WHERE schema = "
                  "?1 AND name = ?2");
    q.bind(1, schema).bind(2, name);
    if (sqlite3_step(q.st) != SQLITE_ROW) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return raise(ctx, ora_error(2289));
    }
    long long value = sqlite3_column_int64(q.st, 0), inc = sqlite3_column_int64(q.st, 1);
    long long lo = sqlite3_column_int64(q.st, 2), hi = sqlite3_column_int64(q.st, 3);
    bool cycle = sqlite3_column_int(q.st, 4) != 0;
    if (value > hi || value < lo) {
        if (!cycle) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return raise(ctx, ora_error(8004, schema + "." + name));
        }
        value = inc > 0 ? lo : hi;
    }
    long long next = 0;
    if (__builtin_add_overflow(value, inc, &next)) {
        // The value after this one is past 64 bits: where the server's own bound lies beyond,
        // this one is not drawn, as the next could not be; a bound of the sequence's own is
        // passed, so the next draw ends the sequence or turns it.
        if (inc > 0 ? hi == kSequenceLimit : lo == -kSequenceLimit) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return raise(ctx, unbuilt_feature(kWideSequenceValues));
        }
        next = inc > 0 ? kSequenceLimit : std::numeric_limits<long long>::min();
    }
    SqliteQuery u(db, "UPDATE sequences SET next = ?3 WHERE schema = ?1 AND name = ?2");
    u.bind(1, schema).bind(2, name).bind(3, next);
    // A value whose draw was not written would be drawn again: a failed COMMIT fails the call.
    int rc = sqlite3_step(u.st);
    if (rc == SQLITE_DONE)
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        ErrorRecord failure = write_error(db, rc);
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return raise(ctx, failure);
    }
    c.currval[schema + "." + name] = std::to_string(value);
    sqlite3_result_int64(ctx, value);
}

// Another schema's sequence takes a grant of SELECT on it, as a table does for reading.
bool may_use(sqlite3_context* ctx, Conn& c, const std::string& schema, const std::string& name)
{
    int code = c.internal ? 0 : sequence_access(c, schema, name);
    if (code)
        raise(ctx, ora_error(code));
    return code == 0;
}

void fn_nextval(sqlite3_context* ctx, int, sqlite3_value** v)
{
    Conn& c = conn_of(ctx);
    std::string schema = sequence_owner(c, v[0]);
    std::string name = reinterpret_cast<const char*>(sqlite3_value_text(v[1]));
    if (may_use(ctx, c, schema, name))
        draw_next_value(ctx, c, schema, name);
}

void fn_currval(sqlite3_context* ctx, int, sqlite3_value** v)
{
    Conn& c = conn_of(ctx);
    std::string schema = sequence_owner(c, v[0]);
    std::string name = reinterpret_cast<const char*>(sqlite3_value_text(v[1]));
    if (!may_use(ctx, c, schema, name))
        return;
    std::string key = schema + "." + name;
    auto it = c.currval.find(key);
    if (it == c.currval.end())
        return raise(ctx, ora_error(8002, key));
    sqlite3_result_int64(ctx, std::atoll(it->second.c_str()));
}

// OCILITE_IDENTITY(schema, name, start, increment [, minvalue, maxvalue, cycle [, cache,
// order]] [, mark]): an identity column's next value; its sequence is made on first use, as the
// column's definition describes it (a definition without the bounds has those of its direction).
void fn_identity_sequence(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    Conn& c = conn_of(ctx);
    ErrorRecord err;
    sqlite3* db = catalog_connection(c, err);
    if (!db)
        return raise(ctx, err);
    std::string schema = owner(c, reinterpret_cast<const char*>(sqlite3_value_text(v[0])));
    IdentityOptions options;
    options.increment = sqlite3_value_int64(v[3]);
    options.bound(sqlite3_value_int64(v[2]), std::nullopt, std::nullopt);
    if (argc >= 7) {
        options.minvalue = sqlite3_value_int64(v[4]);
        options.maxvalue = sqlite3_value_int64(v[5]);
        options.cycle = sqlite3_value_int(v[6]) != 0;
    }
    if (argc >= 9) {
        options.cache = sqlite3_value_int64(v[7]);
        options.order = sqlite3_value_int(v[8]) != 0;
    }
    SqliteQuery put(db, "INSERT OR IGNORE INTO sequences VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
                        "?9)");
    put.bind(1, schema).bind(2, reinterpret_cast<const char*>(sqlite3_value_text(v[1])));
    put.bind(3, options.start).bind(4, options.increment).bind(5, options.minvalue);
    put.bind(6, options.maxvalue).bind(7, options.cycle).bind(8, options.cache);
    put.bind(9, options.order ? "Y" : "N");
    if (int rc = sqlite3_step(put.st); rc != SQLITE_DONE)
        return raise(ctx, write_error(db, rc));
    draw_next_value(ctx, c, schema, reinterpret_cast<const char*>(sqlite3_value_text(v[1])));
}

} // namespace

void register_sequence_functions(Conn& c)
{
    for (int argc : {4, 5, 7, 8, 9, 10})
        sqlite3_create_function_v2(c.db, "OCILITE_IDENTITY", argc, SQLITE_UTF8, &c,
                                   walled<fn_identity_sequence>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_NEXTVAL", 2, SQLITE_UTF8, &c, walled<fn_nextval>,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_CURRVAL", 2, SQLITE_UTF8, &c, walled<fn_currval>,
                               nullptr, nullptr, nullptr);
}

bool set_identity_sequence(Conn& c, const std::string& schema, const std::string& name,
                           const IdentityOptions& options, std::optional<long long> next,
                           ErrorRecord& err)
{
    sqlite3* db = catalog_connection(c, err);
    if (!db)
        return false;
    SqliteQuery q(db, "UPDATE sequences SET increment = ?3, minvalue = ?4, maxvalue = ?5, "
                      "cycle = ?7, cache = ?8, order_flag = ?9, next = coalesce(?6, next) WHERE "
                      "schema = ?1 AND name = ?2");
    q.bind(1, owner(c, schema)).bind(2, name).bind(3, options.increment);
    q.bind(4, options.minvalue).bind(5, options.maxvalue).bind(7, options.cycle);
    q.bind(8, options.cache).bind(9, options.order ? "Y" : "N");
    if (next)
        q.bind(6, *next);
    if (int rc = sqlite3_step(q.st); rc != SQLITE_DONE) {
        err = write_error(db, rc);
        return false;
    }
    return true;
}

std::optional<long long> sequence_next_value(Conn& c, const std::string& schema,
                                             const std::string& name)
{
    ErrorRecord err;
    sqlite3* db = catalog_connection(c, err);
    if (!db)
        return std::nullopt;
    SqliteQuery q(db, "SELECT next FROM sequences WHERE schema = ?1 AND name = ?2");
    q.bind(1, owner(c, schema)).bind(2, name);
    if (!q.row())
        return std::nullopt;
    return sqlite3_column_int64(q.st, 0);
}

bool drop_identity_sequences(Conn& c, const std::string& schema, const std::string& definition,
                             ErrorRecord& err)
{
    std::vector<std::string> names;
    auto tokens = tokenize(definition);
    std::vector<const Token*> sig = significant_tokens(tokens);
    for (size_t k = 0; k + 4 < sig.size(); ++k)
        if (token_word(definition, *sig[k]) == "OCILITE_IDENTITY" &&
            is_op(definition, *sig[k + 1], '(') && sig[k + 4]->kind == Token::String)
            names.push_back(unquote_literal(definition.substr(sig[k + 4]->pos, sig[k + 4]->len)));
    if (names.empty())
        return true;
    sqlite3* db = catalog_connection(c, err);
    if (!db)
        return false;
    for (const std::string& name : names) {
        SqliteQuery q(db, "DELETE FROM sequences WHERE schema = ?1 AND name = ?2");
        q.bind(1, owner(c, schema)).bind(2, name);
        if (int rc = sqlite3_step(q.st); rc != SQLITE_DONE) {
            err = write_error(db, rc);
            return false;
        }
        c.currval.erase(owner(c, schema) + "." + name);
    }
    return true;
}

namespace {

// What a CREATE or ALTER SEQUENCE writes, over what an altered sequence held.
struct SequenceOptions {
    IdentityOptions o;
    long long start = 0, lo = 0, hi = 0;
    bool has_lo = false, has_hi = false, start_written = false, restart = false, lo_written = false,
         hi_written = false;
    bool too_wide = false; // a value past what 64 bits hold (sequence_option_value)
};

// The options of CREATE or ALTER SEQUENCE from w[i] on; false with ORA-00933 on a word that is
// none.
bool read_sequence_options(const std::vector<std::string>& w, size_t i, SequenceOptions& s,
                           ErrorRecord& err)
{
    auto number = [&w, &s](size_t at, long long& out, bool bound = false) {
        if (at >= w.size())
            return false;
        const bool negative = w[at] == "-";
        const std::string& t = negative && at + 1 < w.size() ? w[at + 1] : w[at];
        if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos)
            return false;
        std::optional<long long> value = sequence_option_value(t, negative, bound);
        s.too_wide = s.too_wide || !value;
        out = value.value_or(0);
        return true;
    };
    for (; i < w.size(); ++i) {
        const std::string& k = w[i];
        size_t skip = (i + 2 < w.size() && w[i + 2] == "-") ? 1 : 0;
        if (k == "START" && i + 2 < w.size() && w[i + 1] == "WITH" && number(i + 2, s.start)) {
            s.start_written = true;
            i += 2 + skip;
        } else if (k == "RESTART" && w[0] == "ALTER") {
            s.restart = true;
        } else if (k == "INCREMENT" && i + 2 < w.size() && w[i + 1] == "BY" &&
                   number(i + 2, s.o.increment)) {
            i += 2 + skip;
        } else if (k == "MINVALUE" && number(i + 1, s.lo, true)) {
            s.has_lo = s.lo_written = true;
            i += 1 + (w[i + 1] == "-");
        } else if (k == "MAXVALUE" && number(i + 1, s.hi, true)) {
            s.has_hi = s.hi_written = true;
            i += 1 + (w[i + 1] == "-");
        } else if (k == "CACHE" && number(i + 1, s.o.cache)) {
            ++i;
        } else if (k == "CYCLE" || k == "NOCYCLE") {
            s.o.cycle = k == "CYCLE";
        } else if (k == "NOMINVALUE") {
            s.has_lo = false;
        } else if (k == "NOMAXVALUE") {
            s.has_hi = false;
        } else if (k == "NOCACHE") {
            s.o.cache = 0;
        } else if (k == "ORDER" || k == "NOORDER") {
            s.o.order = k == "ORDER";
        } else if (k != ";") {
            err = ora_error(933);
            return false;
        }
    }
    return true;
}

bool drop_sequence(Conn& c, sqlite3* db, const std::string& schema, const std::string& name,
                   ErrorRecord& err)
{
    SqliteQuery q(db, "DELETE FROM sequences WHERE schema = ?1 AND name = ?2");
    q.bind(1, schema).bind(2, name);
    if (sqlite3_step(q.st) != SQLITE_DONE || sqlite3_changes(db) == 0) {
        err = ora_error(2289);
        return false;
    }
    c.currval.erase(schema + "." + name);
    return true;
}

} // namespace

bool run_sequence_ddl(Conn& c, const std::vector<std::string>& w, ErrorRecord& err)
{
    // w: CREATE|ALTER|DROP SEQUENCE [schema .] name options...
    if (w.size() < 3) {
        err = ora_error(900);
        return false;
    }
    size_t i = 2;
    std::string schema, name = w[i++];
    if (i + 1 < w.size() && w[i] == ".") {
        schema = name;
        name = w[i + 1];
        i += 2;
    }
    schema = owner(c, schema);
    // Another schema's stored code changes only its owner's sequences.
    const std::string& running = c.definer.empty() ? c.schema : c.definer;
    if (schema != running && running != "SYS") {
        err = ora_error(1031);
        return false;
    }
    // An identity column's sequence is the column's: it goes and changes with the column.
    if (w[0] != "CREATE" && name.starts_with(kIdentitySequencePrefix)) {
        err = ora_error(w[0] == "DROP" ? 32794 : 32793);
        return false;
    }
    sqlite3* db = catalog_connection(c, err);
    if (!db)
        return false;
    if (w[0] == "DROP")
        return drop_sequence(c, db, schema, name, err);
    SequenceOptions s;
    IdentityOptions& o = s.o;
    long long next = 0, old_lo = 0, old_hi = 0;
    SqliteQuery old(db, "SELECT next, increment, minvalue, maxvalue, cycle, cache, order_flag "
                        "FROM sequences WHERE schema = ?1 AND name = ?2");
    old.bind(1, schema).bind(2, name);
    bool exists = sqlite3_step(old.st) == SQLITE_ROW;
    if (w[0] == "CREATE" && exists) {
        err = ora_error(955);
        return false;
    }
    if (w[0] == "ALTER") {
        if (!exists) {
            err = ora_error(2289);
            return false;
        }
        next = sqlite3_column_int64(old.st, 0);
        o.increment = sqlite3_column_int64(old.st, 1);
        s.lo = old_lo = sqlite3_column_int64(old.st, 2);
        s.hi = old_hi = sqlite3_column_int64(old.st, 3);
        o.cycle = sqlite3_column_int(old.st, 4) != 0;
        o.cache = sqlite3_column_int64(old.st, 5);
        const unsigned char* order = sqlite3_column_text(old.st, 6);
        o.order = order && *order == 'Y';
        s.has_lo = s.has_hi = true;
    }
    if (!read_sequence_options(w, i, s, err))
        return false;
    if (s.too_wide) {
        err = unbuilt_feature(kWideSequenceValues);
        return false;
    }
    if (o.increment == 0) {
        err = ora_error(4002);
        return false;
    }
    // ALTER moves the next value only by RESTART: to its START WITH, else to where the
    // sequence begins in its direction.
    if (w[0] == "ALTER" && s.start_written && !s.restart) {
        err = ora_error(2283);
        return false;
    }
    auto given = [](bool has, long long value) {
        return has ? std::optional<long long>(value) : std::nullopt;
    };
    const bool restarts = w[0] == "CREATE" || s.restart;
    o.bound(restarts ? given(s.start_written, s.start) : std::nullopt, given(s.has_lo, s.lo),
            given(s.has_hi, s.hi));
    // ALTER keeps the next value unless it restarts: then bounds written may not leave it out.
    int code = o.error(restarts);
    if (!code && !restarts)
        code = IdentityOptions::moved_bound_error(next, old_lo, old_hi,
                                                  given(s.lo_written || !s.has_lo, o.minvalue),
                                                  given(s.hi_written || !s.has_hi, o.maxvalue));
    if (code) {
        err = ora_error(code);
        return false;
    }
    SqliteQuery put(db, "INSERT OR REPLACE INTO sequences VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
                        "?9)");
    put.bind(1, schema).bind(2, name).bind(3, restarts ? o.start : next).bind(4, o.increment);
    put.bind(5, o.minvalue).bind(6, o.maxvalue).bind(7, o.cycle).bind(8, o.cache);
    put.bind(9, o.order ? "Y" : "N");
    if (int rc = sqlite3_step(put.st); rc != SQLITE_DONE) {
        err = write_error(db, rc);
        return false;
    }
    return true;
}

bool run_comment(Conn& c, const std::string& schema_in, const std::string& table,
                 const std::string& column, const std::string& text, ErrorRecord& err)
{
    if (owner(c, schema_in) != c.schema && c.schema != "SYS") {
        refresh_session_names(c);
        err = ora_error(refusal_of(c, owner(c, schema_in), table));
        return false;
    }
    sqlite3* db = catalog_connection(c, err);
    if (!db)
        return false;
    // The server keeps no comment on what is not there.
    auto listed = [&](const char* sql) {
        SqliteQuery q(db, sql);
        q.bind(1, owner(c, schema_in)).bind(2, table);
        if (!column.empty())
            q.bind(3, column);
        return q.row();
    };
    if (!listed("SELECT 1 FROM dict_objects WHERE owner = ?1 AND object_name = ?2 AND "
                "object_type IN ('TABLE', 'VIEW', 'MATERIALIZED VIEW')")) {
        err = ora_error(942);
        return false;
    }
    // By the table's key: the index by column name would read that column of every table.
    if (!column.empty() && !listed("SELECT 1 FROM dict_columns WHERE owner = ?1 AND table_name "
                                   "= ?2 AND +column_name = ?3")) {
        err = ora_error(904, "\"" + column + "\"");
        return false;
    }
    SqliteQuery q(db, "INSERT OR REPLACE INTO comments VALUES (?1, ?2, ?3, ?4)");
    q.bind(1, owner(c, schema_in)).bind(2, table).bind(3, column).bind(4, text);
    if (int rc = sqlite3_step(q.st); rc != SQLITE_DONE) {
        err = write_error(db, rc);
        return false;
    }
    return true;
}

} // namespace ocilite
