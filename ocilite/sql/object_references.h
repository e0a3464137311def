// Rewrites of REF(alias), VALUE(alias) and attribute paths through object columns, as token
// replacements for the statement's translation (object_references.cpp).
#pragma once

#include <vector>

#include "sql_rewrite.h"
#include "statement.h"

namespace ocilite {

// wraps gets what goes around an expression (an attribute's new value, TABLE's subquery).
// refused: the token of an object form that is not built (TREAT, IS OF, MULTISET, TABLE of
// what has no collection type here), else -1; refused_code: ORA-22905 for TABLE of a plain
// value, where Oracle refuses it too.
ResolvedNames object_references(OCIStmt& s, std::vector<Wrap>& wraps, size_t& refused,
                                int& refused_code);

} // namespace ocilite

namespace ocilite {

// INSERT INTO object_table VALUES (one object): the statement's text becomes the insert of its
// attributes. False when refused (err set).
bool expand_object_inserts(OCIStmt& s, ErrorRecord& err);

} // namespace ocilite
