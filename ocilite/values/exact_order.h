// What the exact ordering of NUMBER gives other parts of ocilite: the SQL functions it needs
// beside the exact arithmetic, and the CHECK conditions it rewrote read back as written.
#pragma once
#include <string>

namespace ocilite {

struct Conn;

// OCILITE_MIN_OVER / OCILITE_MAX_OVER (MIN and MAX as window functions) and
// OCILITE_BETWEEN / OCILITE_NOT_BETWEEN, all with wide numbers in their place among the others.
void register_exact_order_functions(Conn& c);

// A CHECK condition with OCILITE_COMPARE(a, b) op 0 and OCILITE_[NOT_]BETWEEN(a, l, h) written
// back as a op b and a [NOT] BETWEEN l AND h, the arithmetic calls as their operators and wide
// literals as their numbers.
std::string condition_as_written(const std::string& condition);

// Gives the CHECK conditions of tables that earlier versions made in SQLite's order the exact
// one, in every schema file the session has open; a table another session holds is left for
// the next open.
void upgrade_check_order(Conn& c);

} // namespace ocilite
