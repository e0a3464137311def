// The quotient of two short exact numbers (64-bit integers over powers of ten) straight into
// NUMBER's byte form, the common case of SQL division, or into the coefficient a running total
// adds: no general decimal is built and no binary number is turned into decimal digits.
#pragma once
#include <cstddef>
#include <cstdint>

#include "decimal.h"

namespace ocilite {

// A quotient rounded as Decimal::divide rounds it: its byte form where the narrowest storage
// of the value is a BLOB, else (a whole number, or 15 digits at most) coefficient * 10^exponent.
struct ShortQuotient {
    unsigned char bytes[Decimal::kMaxBytes];
    size_t length = 0;
    __int128 coefficient = 0;
    long exponent = 0;
};

// a / b * 10^exponent for nonzero a and b and |exponent| <= 17 (the scales of short values),
// with the sign `negative`.
ShortQuotient short_quotient(std::uint64_t a, std::uint64_t b, long exponent, bool negative);

// The same rounded quotient's magnitude as magnitude * 10^exponent, not normalized: what a
// running total adds, with no digits written out and read back.
struct QuotientCoefficient {
    limbs::Limbs<3> magnitude;
    long exponent = 0;
};
QuotientCoefficient short_quotient_coefficient(std::uint64_t a, std::uint64_t b, long exponent);

} // namespace ocilite
