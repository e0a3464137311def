// Oracle's MOD on NUMBERs, worked out exactly on whole coefficients at the lower of the two
// exponents: a quotient rounded to 40 digits first would give a wrong remainder for wide values.
// Fixed-size limbs hold the widest case (exponents 295 apart, 40 digits beside them).
#include "number_math.h"

#include <algorithm>

#include "decimal_limbs.h"

namespace ocilite {

Decimal number_remainder(const Decimal& m, const Decimal& n)
{
    if (n.is_zero() || m.is_zero())
        return m;
    using Wide = Decimal::WideDigits;
    long low = std::min(m.exponent(), n.exponent());
    Wide a = m.coefficient().resized<18>(), b = n.coefficient().resized<18>();
    // Only a value beyond NUMBER's range is too wide: n so far above m leaves m, and m itself
    // stays the error it is.
    if (!limbs::multiply_pow10(a, m.exponent() - low) ||
        !limbs::multiply_pow10(b, n.exponent() - low))
        return m;
    if (limbs::compare(a, b) >= 0)
        limbs::subtract_from(a, limbs::product<18>(limbs::quotient(a, b), b));
    // The remainder takes the dividend's sign, as in m - n * TRUNC(m / n).
    return Decimal::scaled(a, low, m.negative());
}

} // namespace ocilite
