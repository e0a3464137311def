// Triggers that fire: an INSERT, UPDATE or DELETE on a table (or view, for INSTEAD OF) with
// enabled triggers runs row by row, with :NEW and :OLD, WHEN conditions, BEFORE / AFTER at row
// and statement level, and is undone as a whole when a trigger fails. Used by the interpreter
// for embedded DML and by statement execution for DML sent through OCI.
#pragma once
#include <string>
#include <vector>

#include "errors.h"
#include "plsql/value.h"

namespace ocilite {
struct Conn;
}

namespace ocilite::plsql {

class Interp;

// Runs the DML text (placeholders :n by occurrence take values) when its table has triggers,
// and any MERGE; false otherwise, and the caller runs the statement itself. returned, when given,
// receives the values of a RETURNING list for each row as stored; without it such a list is
// refused. Throws RuntimeError.
bool run_dml_with_triggers(Interp& in, const std::string& text, const std::vector<Value>& values,
                           long long& rows, std::vector<std::vector<Value>>* returned = nullptr);
// The same for a statement sent through OCI; 1 when not handled, 0 done, -1 failed.
int run_oci_dml(Conn& c, const std::string& text, const std::vector<Value>& values, long long& rows,
                ErrorRecord& err);
// ORA-04091 where the statement's text, whose names resolve in schema own, names a table that
// DML in its steps is changing.
void refuse_changing_tables(Conn& c, const std::string& text, const std::string& own);
// True when the DML text names a table or view with enabled triggers.
bool dml_has_triggers(Conn& c, const std::string& text);
// True when a MERGE text has a DELETE clause: only the row-by-row path above writes one, with
// triggers or without.
bool merge_deletes(const std::string& text);

} // namespace ocilite::plsql
