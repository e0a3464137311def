// The types a statement declares for columns (CREATE TABLE, ALTER TABLE ADD and MODIFY) and for
// CAST: a name that is neither a type of the server's nor a visible object or collection type is
// refused (ORA-00902), and the server's types no column holds here (ORA-03001 naming them), so
// that no column holds its values as another type. Called
// on the statement's session before anything runs.
#pragma once

#include <vector>

#include "errors.h"
#include "sql_rewrite.h"

struct OCIStmt;

namespace ocilite {

// sig: the statement's significant tokens.
ErrorRecord refused_declared_type(OCIStmt& s, const std::vector<const Token*>& sig);

} // namespace ocilite
