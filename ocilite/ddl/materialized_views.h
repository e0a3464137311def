// Materialized views and their logs: CREATE / ALTER / DROP MATERIALIZED VIEW [LOG] and the
// complete refresh that DBMS_MVIEW.REFRESH asks for.
#pragma once

#include <string>

#include "statement.h"

namespace ocilite {

// CREATE | ALTER | DROP MATERIALIZED VIEW [LOG ON] ...: 0 done, -1 failed (err set), 1 not one.
int run_materialized_view_ddl(OCIStmt& s, ErrorRecord& err);
// Fills [owner.]name again from its query and commits; false with err when it cannot.
bool refresh_materialized_view(Conn& c, const std::string& name, ErrorRecord& err);

} // namespace ocilite
