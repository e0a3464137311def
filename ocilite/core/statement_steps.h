// What the files of a statement's steps (statement_*.cpp, session_ and composite_statements.cpp)
// share beside statement.h: reads of the statement's text, refusals read from it, and the runs
// that execution hands on. Internal to those files; under the session's call lock, as the steps.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "statement.h"

namespace ocilite {

// The words of a statement, upper case unless quoted, with literals as written.
std::vector<std::string> statement_words(const OCIStmt& s);
// The [schema, object] pairs that the statement writes with a schema in front.
std::set<std::pair<std::string, std::string>> qualified_names(const OCIStmt& s);
// Another schema's file is attached the first time a statement names the schema or a synonym
// whose target lies there; false with err when such a file cannot be read.
bool reach_named_schemas(const OCIStmt& s, ErrorRecord& err);
// The token where an SQL statement passes the tokens the passes and the engine's compiler go
// through in bounded time; null within them (and for PL/SQL, whose units are larger).
const Token* past_statement_size(const OCIStmt& s);
// The token where the statement passes the nesting or compound terms the passes and the
// engine's compiler hold, or needs more stack than the calling thread has left; null within them.
const Token* past_engine_bounds(const OCIStmt& s);
// CAST(d AS NUMBER) of a DATE or a TIMESTAMP, which the server refuses by their types where the
// engine would read the date's text as a number: the CAST's significant index and the type the
// server names, or nullopt.
std::optional<std::pair<size_t, std::string>> datetime_cast_to_number(OCIStmt& s);
// The results of a CASE (after THEN and ELSE) or the arguments of COALESCE, where each is one
// literal or one column: the server takes them all in the first one's type and refuses another
// (ORA-00932, expected the first's, got the other's). The offending item's significant index and
// the error's detail, or nullopt.
std::optional<std::pair<size_t, std::string>> branch_type_mismatch(OCIStmt& s);
// Statements that are the session's business rather than the engine's: transaction control,
// PL/SQL, EXPLAIN PLAN, grants, synonyms, ALTER SESSION, sequences and comments. Empty when
// the statement is none of them.
std::optional<sword> run_session_statement(OCIStmt& s, ub4 mode, ErrorRecord& err);
// Statements that take more than one engine statement: stored units, DML that fires
// triggers, CREATE OR REPLACE VIEW, DROP TABLE, ALTER TABLE ADD (...) and MODIFY, MERGE,
// INSERT ALL | FIRST.
// Empty when the statement is left to the engine as it stands.
std::optional<sword> run_composite_statement(OCIStmt& s, ub4 iters, ub4 rowoff, ub4 mode,
                                             ShapeEntry* fresh_shape, ErrorRecord& err);

} // namespace ocilite
