// What statement execution calls in the PL/SQL part: stored-unit DDL, DML that fires
// triggers, stored functions made callable from SQL, and the value of a bound parameter.
// Under the session's call lock.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "plsql/sql_bridge.h"
#include "plsql/triggers.h"
#include "plsql/unit_store.h"
#include "stored_functions.h"

namespace ocilite {
struct Conn;
}

namespace ocilite::plsql {

struct CompileError;
struct Session;
struct Unit;

// The block of text parsed and checked, from the session's cache while nothing it was checked
// against can have changed (a script runs the same block after every statement); errors set
// and nothing kept when it does not compile.
std::shared_ptr<Unit> checked_block(Session& ss, const std::string& text,
                                    std::vector<CompileError>& errors);

// Makes the stored function that an SQL text calls by this name known to the engine; false
// when no such function is visible to the session.
bool register_stored_function(Conn& c, const std::string& sql_name);
// A stored function named without parentheses (Oracle's form for one that takes no arguments)
// reads to the engine as a column it lacks: after the engine refused the translation so, when
// the name is such a function, its tokens become one call and true says to translate again.
bool stmt_resolve_bare_call(OCIStmt& s);
// Whether the running schema has a stored function of this name.
bool own_function_exists(Conn& c, const std::string& name);
// The declared result type of owner's stored function unit (member empty), or of a function
// of owner's type body or package unit; empty when there is none.
std::string function_result_type(Conn& c, const std::string& owner, const std::string& unit,
                                 const std::string& member);
// The value of a "SELECT ?1" that stmt_bind_one bound a bind of type dty to, as PL/SQL holds it.
Value bound_value(sqlite3_stmt* probe, ub2 dty);

} // namespace ocilite::plsql
