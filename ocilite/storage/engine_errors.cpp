// The engine's failures as the Oracle errors a caller expects: by the engine's code, then by the
// constraint it names, then by its message.
#include "conn.h"
#include "errors.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "file_faults.h"
#include "io_errors.h"
#include "quoted_name.h"
#include "registered_calls.h"

namespace ocilite {
namespace {

std::string after(const char* msg, const char* prefix)
{
    const char* p = std::strstr(msg, prefix);
    return p ? std::string(p + std::strlen(prefix)) : std::string();
}

// The engine's "table.column, ..." with each table by its own name.
std::string named_columns(const std::string& engine)
{
    std::string out;
    for (size_t at = 0; at < engine.size();) {
        size_t end = std::min(engine.find(", ", at), engine.size());
        std::string one = engine.substr(at, end - at);
        size_t dot = one.find('.');
        out +=
            (out.empty() ? "" : ", ") +
            (dot == std::string::npos ? one
                                      : oracle_object_name(one.substr(0, dot)) + one.substr(dot));
        at = end + 2;
    }
    return out;
}

std::string in_quotes(const std::string& name)
{
    std::string q(1, '"');
    q.append(name);
    q.push_back('"');
    return q;
}

// A constraint the statement broke, by the engine's code for it.
std::optional<ErrorRecord> constraint_error(int rc, const char* msg, Writing writing)
{
    // A NULL that an UPDATE writes is refused in its own words.
    const int null_refused = writing == Writing::Updating ? 1407 : 1400;
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        return ora_error(1, named_columns(after(msg, "failed: ")));
    if (rc == SQLITE_CONSTRAINT_NOTNULL) {
        std::string col;
        for (char c : named_columns(after(msg, "failed: ")))
            col += c == '.' ? std::string("\".\"") : std::string(1, c);
        return ora_error(null_refused, in_quotes(col));
    }
    if (rc == SQLITE_CONSTRAINT_FOREIGNKEY)
        return ora_error(writing == Writing::Deleting ? 2292 : 2291, "FOREIGN KEY");
    if (rc == SQLITE_CONSTRAINT_CHECK) {
        std::string name = after(msg, "failed: ");
        // The checks that stand for NUMBER columns' rules raise the server's errors for them.
        if (name.rfind("OCILITE_01722_", 0) == 0)
            return ora_error(1722);
        if (name.rfind("OCILITE_01438_", 0) == 0)
            return ora_error(1438);
        if (name.rfind("OCILITE_01400_", 0) == 0)
            return ora_error(null_refused, in_quotes(name.substr(14)));
        return ora_error(2290, name);
    }
    return std::nullopt;
}

// What the statement names or calls that the engine cannot take: an object, column, function or
// schema that is not there or may not be used, a generated column written, a call's arguments,
// the engine's bounds on a statement's size. Tried before statement_error, in this order.
std::optional<ErrorRecord> reference_error(const char* msg)
{
    if (std::strstr(msg, "no such table") || std::strstr(msg, "no such view"))
        return ora_error(942);
    if (std::strstr(msg, "non-deterministic functions prohibited in generated columns"))
        return ora_error(54002);
    if (std::strstr(msg, "cannot INSERT into generated column"))
        return ora_error(54013);
    if (std::strstr(msg, "cannot UPDATE generated column"))
        return ora_error(54017);
    if (std::strstr(msg, "no such index"))
        return ora_error(1418);
    if (std::strstr(msg, "no such column: ")) {
        // The server quotes a qualified name's parts one by one: "E"."DEPTNO".
        std::string parts = after(msg, "no such column: ");
        for (size_t dot = parts.find('.'); dot != std::string::npos; dot = parts.find('.', dot + 3))
            parts.replace(dot, 1, "\".\"");
        return ora_error(904, in_quotes(parts));
    }
    if (std::strstr(msg, " has no column named "))
        return ora_error(904, in_quotes(after(msg, " has no column named ")));
    if (std::strstr(msg, "no such function: "))
        return ora_error(904, in_quotes(after(msg, "no such function: ")));
    if (std::strstr(msg, "ORDER BY term out of range"))
        return ora_error(1785);
    if (std::strstr(msg, "argument of ntile must be a positive integer"))
        return ora_error(1428, "0");
    if (std::strstr(msg, "too many arguments on function "))
        return ora_error(939);
    // The engine's bounds on a statement's size: the server runs out of memory for such a one.
    if (std::strstr(msg, "Expression tree is too large") || std::strstr(msg, "Recursion limit") ||
        std::strstr(msg, "too many terms in compound SELECT"))
        return statement_bound_error();
    // The authorizer's refusals met where no statement of ours maps them (PL/SQL's SQL).
    if (std::strstr(msg, "not authorized to use function: "))
        return ora_error(904, in_quotes(after(msg, "not authorized to use function: ")));
    if (std::strstr(msg, "access to ") && std::strstr(msg, " is prohibited"))
        return ora_error(942);
    // A schema no account has: the engine has no file of that name to reach.
    if (std::strstr(msg, "unknown database ")) {
        std::string schema = after(msg, "unknown database ");
        if (schema.size() >= 2 && schema.front() == '"' && schema.back() == '"')
            schema = schema.substr(1, schema.size() - 2);
        return ora_error(1918, schema);
    }
    return std::nullopt;
}

// What the statement's text or shape breaks, by the engine's message; then what is left of the
// engine's codes.
ErrorRecord statement_error(int rc, const char* msg)
{
    const int primary = rc & 0xFF;
    // The engine keeps indexes in one namespace with tables and views, where the server keeps
    // them apart: the name is taken all the same.
    if (std::strstr(msg, "already exists") || std::strstr(msg, "there is already a"))
        return ora_error(955);
    if (std::strstr(msg, "incomplete input"))
        return ora_error(921);
    if (std::strstr(msg, "syntax error"))
        return ora_error(933);
    if (std::strstr(msg, "unrecognized token"))
        return ora_error(911);
    if (std::strstr(msg, "datatype mismatch"))
        return ora_error(1722);
    if (std::strstr(msg, "wrong number of arguments"))
        return ora_error(909);
    if (std::strstr(msg, "ambiguous column name"))
        return ora_error(918);
    if (const char* has = std::strstr(msg, " has ");
        has && std::strstr(msg, "values were supplied")) {
        long columns = std::atol(has + 5);
        const char* but = std::strstr(has, " but ");
        return ora_error(but && std::atol(but + 5) > columns ? 913 : 947);
    }
    if (const char* values = std::strstr(msg, " values for ")) {
        long count = std::atol(msg), columns = std::atol(values + 12);
        return ora_error(count > columns ? 913 : 947);
    }
    // A subquery of more or fewer columns than the place it stands in takes.
    if (const char* returns = std::strstr(msg, "sub-select returns ")) {
        const char* expected = std::strstr(returns, "expected ");
        return ora_error(expected && std::atol(returns + 19) < std::atol(expected + 9) ? 947 : 913);
    }
    if (std::strstr(msg, "do not have the same number of result columns"))
        return ora_error(1789);
    // A row of values where one value goes: a subquery of two columns compared with one.
    if (std::strstr(msg, "row value misused"))
        return ora_error(913);
    if (std::strstr(msg, "misuse of aggregate") || std::strstr(msg, "aggregate functions are"))
        return ora_error(934);
    if (std::strstr(msg, " is circularly defined"))
        return ora_error(1731);
    // The engine keeps a view in its schema's file, which cannot name another file's tables.
    if (std::strstr(msg, "cannot reference objects in database")) {
        ErrorRecord e = ora_error(3001);
        e.text.insert(e.text.size() - 1, ": a view of another schema's objects");
        return e;
    }
    if (std::strstr(msg, "duplicate column name"))
        return ora_error(957);
    if (std::strstr(msg, "because it is a view"))
        return ora_error(1732);
    if (std::strstr(msg, "no such savepoint"))
        return ora_error(1086, after(msg, "no such savepoint: "));
    if (primary == SQLITE_NOMEM)
        return ora_error(4030, "a work area");
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return ora_error(1578, "0");
    // The engine's own words never reach the caller: its code says enough to a maintainer.
    return ora_error(600, "ocilite], [engine " + std::to_string(rc));
}

} // namespace

Writing writing_of(unsigned fn_code)
{
    constexpr unsigned kUpdate = 5, kDelete = 9;
    return fn_code == kUpdate   ? Writing::Updating
           : fn_code == kDelete ? Writing::Deleting
                                : Writing::Rows;
}

Writing writing_of(sqlite3_stmt* st)
{
    const char* sql = st ? sqlite3_sql(st) : nullptr;
    if (!sql)
        return Writing::Rows;
    while (std::isspace(static_cast<unsigned char>(*sql)))
        ++sql;
    auto starts = [&](const char* word) { return sqlite3_strnicmp(sql, word, 6) == 0; };
    return starts("UPDATE")   ? Writing::Updating
           : starts("DELETE") ? Writing::Deleting
                              : Writing::Rows;
}

namespace {

ErrorRecord engine_error(sqlite3* db, int rc, Writing writing)
{
    const char* msg = sqlite3_errmsg(db);
    // Our SQL functions raise Oracle errors as "ORA-nnnnn: text".
    if (std::strncmp(msg, "ORA-", 4) == 0)
        return ErrorRecord{std::atoi(msg + 4), std::string(msg) + "\n"};
    int primary = rc & 0xFF;
    if (primary == SQLITE_INTERRUPT)
        return ora_error(1013);
    // The failing file is one of the connection's own or attached ones, or a temporary file: the
    // file layer knows which; the main file stands for them when it does not.
    if (engine_file_failure(rc)) {
        const char* main = sqlite3_db_filename(db, "main");
        return engine_file_error(rc, main ? main : "", sqlite3_system_errno(db));
    }
    if (primary == SQLITE_AUTH)
        return ora_error(1031);
    if (primary == SQLITE_TOOBIG)
        return ora_error(1489);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return ora_error(54);
    if (auto e = constraint_error(rc, msg, writing))
        return *e;
    if (auto e = reference_error(msg))
        return *e;
    return statement_error(rc, msg);
}

} // namespace

// Every folder maps the engine's failures through core (conn.h).
[[maybe_unused]] const bool engine_errors_registered = [] {
    g_registered_calls.sqlite_error = &engine_error;
    return true;
}();

} // namespace ocilite
