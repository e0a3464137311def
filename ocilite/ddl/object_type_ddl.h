// The DDL of object types and of the tables that hold objects, run before the statement's
// own handling. Each returns 1 when the statement is not theirs, 0 when it ran, -1 on failure
// (err set); run_type_ddl returns 2 when the unit was stored with compilation errors.
#pragma once

#include "statement.h"

namespace ocilite {

int run_type_ddl(OCIStmt& s, ErrorRecord& err);
int run_object_table_ddl(OCIStmt& s, ub4 mode, ErrorRecord& err);

} // namespace ocilite
