// Arithmetic where an INTERVAL takes part without a date: two intervals of one kind add and
// subtract, an interval scales by a number, and anything else is ORA-30081 as Oracle types it.
// Called by the + - * / functions before they read their operands as numbers.
#pragma once
#include <sqlite3.h>

namespace ocilite {

// When a or b is a stored interval (and neither a date), answers ctx with a op b (op one of
// + - * /) and returns true; false leaves the operation to numbers.
bool interval_arithmetic(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b, char op);

} // namespace ocilite
