// POWER, SQRT, EXP, LN and LOG of NUMBERs as Oracle gives them: exact where the answer is
// (whole exponents, square roots), else the true value rounded to NUMBER's 38 to 40 digits.
// The SQL functions of those names and PL/SQL's ** operator both use these.
#pragma once
#include <string>

#include "decimal.h"
#include "errors.h"

namespace ocilite {

struct Conn;

// The answer, or the Oracle error instead of it: ORA-01428 (an argument out of range) or
// ORA-01426 (beyond the largest NUMBER).
struct MathOutcome {
    Decimal value;
    int code = 0;
    std::string argument; // ORA-01428's argument as Oracle shows it
    ErrorRecord error() const { return ora_error(code, argument); }
};

MathOutcome number_power(const Decimal& base, const Decimal& exponent);
MathOutcome number_sqrt(const Decimal& x);
MathOutcome number_exp(const Decimal& x);
MathOutcome number_ln(const Decimal& x);
MathOutcome number_log(const Decimal& base, const Decimal& x);
// Oracle's MOD, m - n * TRUNC(m / n) worked out exactly (m itself when n is 0).
Decimal number_remainder(const Decimal& m, const Decimal& n);

void register_number_math_functions(Conn& c);

} // namespace ocilite
