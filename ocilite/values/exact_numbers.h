// NUMBER values inside SQLite: INTEGER where a whole number fits, REAL where 15 significant
// digits hold it, and for the rest ("wide" numbers) a BLOB of Oracle's byte form, which sorts
// among wide numbers as the numbers do. The helpers here read and write that form exactly.
#pragma once
#include <sqlite3.h>

#include <optional>

#include "decimal.h"

namespace ocilite {

struct Conn;

// The number a value holds (a wide BLOB, an INTEGER, a REAL as its 15 digits, or text that
// reads as a number); nullopt for NULL or anything else.
std::optional<Decimal> decimal_of(sqlite3_value* v);
bool is_wide_number(sqlite3_value* v);
// The same for the aggregates that work in NUMBER (Decimal) or binary float (double) arithmetic,
// chosen by the type of the pointer (which they pass as null).
inline std::optional<Decimal> number_of(sqlite3_value* v, Decimal*)
{
    return decimal_of(v);
}
inline std::optional<double> number_of(sqlite3_value* v, double*)
{
    int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_value_double(v);
    auto d = decimal_of(v);
    return d ? std::optional<double>(d->as_double()) : std::nullopt;
}
// A BLOB's bytes as a wide number; nullopt when they are not one.
std::optional<Decimal> wide_number(const void* p, int n);
// Ends a SQL function with the number in its narrowest exact form (ORA-01426 when too big).
void result_decimal(sqlite3_context* ctx, const Decimal& d);
// Binds the number in the same narrowest exact form.
int bind_decimal(sqlite3_stmt* st, int param, const Decimal& d);
// a + b or a - b of two numbers, exact; ORA-01722 for an operand that is no number.
void add_numbers(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b, bool subtract);

// SQLite's order of two values with every number, wide or not, in its place among the others.
int compare_number_values(sqlite3_value* a, sqlite3_value* b);

// OCILITE_ARITHMETIC(operators, a, b, ...): a chain of + - * / and || ('|' bounded to a VARCHAR2,
// '&' not) folded from the left, each step as its two-operand call answers it
// (arithmetic_chains.cpp).
void fn_arithmetic_chain(sqlite3_context* ctx, int argc, sqlite3_value** v);

void register_exact_number_functions(Conn& c);

} // namespace ocilite
