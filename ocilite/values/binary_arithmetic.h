// Arithmetic over BINARY_DOUBLE and BINARY_FLOAT values in their own precision, as the server
// does it: IEEE 754 rounding, infinities for overflow and for division by zero. The translation
// marks each operand of + - * / that is such a value with OCILITE_BINARY_DOUBLE_OPERAND or
// OCILITE_BINARY_FLOAT_OPERAND, which give it a subtype; the operators read the subtype and mark
// their result the same way, so that an enclosing operator sees it too. The functions over such
// values (ROUND, SQRT, ...) are called by their OCILITE_BINARY_DOUBLE_ or OCILITE_BINARY_FLOAT_
// names, which the translation gives them (binary_operations.cpp). Session thread only.
#pragma once
#include <sqlite3.h>

namespace ocilite {

// The binary type a marked value is of: 'D' BINARY_DOUBLE, 'F' BINARY_FLOAT, 0 unmarked.
unsigned binary_kind(sqlite3_value* v);
// The wider of two kinds.
unsigned wider_binary_kind(unsigned a, unsigned b);
// The value of a number operand in a kind's precision; false for a value that is no number.
bool binary_operand(sqlite3_value* v, unsigned kind, double& out);
// x op y (+ - * /) in a kind's precision.
double binary_step(double x, double y, char op, unsigned kind);
// Ends a function with r as a value of the kind, marked; a NaN, which the engine cannot keep,
// is refused by name.
void result_binary(sqlite3_context* ctx, double r, unsigned kind);
// a op b where either is marked: the binary result, and true; false leaves ctx alone.
bool binary_arithmetic(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b, char op);
// OCILITE_BINARY_MARK(x, kind): x marked as of the kind ('D' or 'F' as a number), unchanged for
// kind 0; the steps of a long chain of operators mark their bound operands with it.
inline constexpr const char* kBinaryMark = "OCILITE_BINARY_MARK";

} // namespace ocilite
