// Rewrites of REF(alias), VALUE(alias) and attribute paths through object columns, as token
// replacements for the statement's translation (object_references.cpp).
#pragma once

#include "statement.h"

namespace ocilite {

// refused: the token of an object form that is not built (DEREF, TREAT, IS OF, TABLE(...),
// MULTISET, an attribute as an UPDATE target), else -1.
ResolvedNames object_references(OCIStmt& s, size_t& refused);

} // namespace ocilite
