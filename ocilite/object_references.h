// Rewrites of REF(alias), VALUE(alias) and attribute paths through object columns, as token
// replacements for the statement's translation (object_references.cpp).
#pragma once

#include "statement.h"

namespace ocilite {

ResolvedNames object_references(OCIStmt& s);

} // namespace ocilite
