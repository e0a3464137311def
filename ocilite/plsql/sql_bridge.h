// The bridge from PL/SQL to the SQL engine: embedded statements with their PL/SQL names
// turned into placeholders, compiled through the same Oracle-to-SQLite translation as OCI
// statements, with values bound by occurrence. Used by the interpreter and the triggers.
#pragma once
#include <sqlite3.h>

#include <string>
#include <vector>

#include "access_names.h"
#include "plsql/ast.h"
#include "plsql/value.h"

namespace ocilite {
struct Conn;
}

namespace ocilite::plsql {

struct SqlPlan {
    ~SqlPlan();
    // The schema whose names the text resolves (empty: the session's), and the translation
    // made for another such schema.
    std::string definer;
    std::shared_ptr<SqlPlan> other_schema;
    std::string text;           // Oracle SQL with :B1.. placeholders where PL/SQL values go
    std::vector<ExprP> holes;   // the value of each placeholder occurrence
    // The text as the holes left it, where each placeholder stands in it, and the type each
    // is read as in text (typed_placeholder): a DATE, TIMESTAMP or RAW value crosses typed.
    std::string untyped_text;
    std::vector<size_t> hole_at;
    std::string hole_types;
    // Where the literals that blocks of its unit's shape hold their own of stand in the
    // untyped text, and in the unit's source (Unit::shape_literals).
    struct Literal {
        size_t at, pos, len;
    };
    std::vector<Literal> literals;
    sqlite3_stmt* st = nullptr; // compiled once, reused while not busy
    // The names st compiled under, in force while it runs: the engine compiles it again by
    // itself when another session changed a schema it reads.
    AccessNames names;
    // The session's schema count st was compiled under: after the session's own DDL names and
    // rights are checked again (SQLite's own recompile checks no count(*) read).
    unsigned long long compiled_under = 0;
    // Its first run borrowed the session's statement of its shape rather than compiling st.
    bool borrowed = false;
    // The types a query's columns describe as, once asked for (Interp::described_columns).
    bool described = false;
    std::vector<TypeP> column_types;
};

// Finalizes the statement it holds when the scope ends, thrown through or not.
struct Finalizer {
    sqlite3_stmt* st = nullptr;
    ~Finalizer() { sqlite3_finalize(st); }
};

// Compiles Oracle SQL text for the session (translation, store rules, stored functions made
// known to SQLite). writes_identity: the statement stores identity values already drawn (a
// row written after its triggers). placeholder_types: placeholder_type() of each placeholder
// occurrence's value, which SQL then reads as a value of that type. Throws RuntimeError with
// the server's error.
sqlite3_stmt* compile_sql(Conn& c, const std::string& text, bool writes_identity = false,
                          const std::string& placeholder_types = {});
// Whether a block's statement of this text may run now on the caller's thread, as the same
// statement executed by itself would (bounded_statements.h).
bool sql_runs_bounded(Conn& c, const std::string& text);
void bind_values(sqlite3_stmt* st, const std::vector<Value>& values);
// How a placeholder of a value's type is written so that SQL reads the value as the type it
// is, whatever format the session reads text by: a DATE or TIMESTAMP by the model of its
// stored form, a RAW as bytes. ' ' for a value that binds as itself, 'n' a NUMBER, 'f' a
// BINARY_DOUBLE, 's' a BINARY_FLOAT, 'c' text, 'C' text bound as CHAR, 'd' a DATE, 't' a
// TIMESTAMP, 'r' a RAW.
char placeholder_type(const Value& v);
// placeholder_type() of each value.
std::string placeholder_types(const std::vector<Value>& values);
std::string typed_placeholder(const std::string& placeholder, char type);
// A dynamic statement's text with each placeholder occurrence typed by its USING value.
std::string with_typed_placeholders(const std::string& text, const std::vector<Value>& values);

// A column's value; a BLOB holding a NUMBER's byte form reads as that number unless the column
// is declared binary or raw says the bytes are a RAW or BLOB value.
Value column_value(sqlite3_stmt* st, int col, bool raw = false);
// Steps a statement to its end; rows changed. Throws RuntimeError.
long long run_to_end(Conn& c, sqlite3_stmt* st);
std::string column_name(sqlite3_stmt* st, int col);
// True when owner's object of that name is a view; exists tells whether it is a table or view.
bool object_is_view(Conn& c, const std::string& owner, const std::string& table, bool& exists);

} // namespace ocilite::plsql
