// The compile-time checks a unit gets before it runs or is stored: names that are used as
// values or assignment targets must be declared, in the server's PLS-00201 wording with the
// "Statement ignored" line that follows it. Read-only over the tree.
#pragma once
#include <vector>

#include "plsql/ast.h"
#include "plsql/parser.h"
#include "plsql/session.h"

namespace ocilite::plsql {

class Interp;

// names: what earlier checks learned from the catalog, while it still holds; null to ask afresh.
// True when the check looked anything up in the catalog or met SQL: only such a unit's check
// can be made stale by another session's catalog commit.
bool check_unit(Interp& in, const Unit& u, std::vector<CompileError>& errors,
                CatalogNames* names = nullptr);

} // namespace ocilite::plsql
