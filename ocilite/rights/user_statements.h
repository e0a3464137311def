// The statements that make, change and drop accounts from a session.
// Threads: under the session's call_mutex.
#pragma once
#include "statement.h"

namespace ocilite {

// CREATE USER, ALTER USER or DROP USER (the statement's function code says which).
sword run_user_statement(OCIStmt& s, ErrorRecord& err);

} // namespace ocilite
