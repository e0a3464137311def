// The multiset conditions and operators of nested tables: IS [NOT] EMPTY, IS [NOT] A SET,
// MEMBER OF, SUBMULTISET OF, MULTISET UNION / INTERSECT / EXCEPT [ALL | DISTINCT],
// CARDINALITY and SET, with Oracle's NULL answers. Other collections, and elements that
// cannot be compared (records, collections), are PLS-00306 as Oracle compiles them.
// Pure functions of values; used by the evaluator under the session's call lock.
#pragma once
#include <string>

#include "plsql/value.h"

namespace ocilite::plsql {

// "IS EMPTY" or "IS A SET" of a nested table: TRUE, FALSE, or NULL for a NULL table.
Value multiset_test(const std::string& test, const Value& table);
// x MEMBER OF table, or a SUBMULTISET OF b ("MEMBER", "SUBMULTISET").
Value multiset_condition(const std::string& condition, const Value& a, const Value& b);
// a MULTISET UNION | INTERSECT | EXCEPT b; distinct keeps one of equal elements.
Value multiset_operation(const std::string& operation, bool distinct, const Value& a,
                         const Value& b);
// CARDINALITY(table) and SET(table).
Value cardinality(const Value& table);
Value distinct_set(const Value& table);

} // namespace ocilite::plsql
