// An exact running total of decimals for SUM and AVG, also over window frames: terms come and go
// (a frame that drops a row gives back exactly what adding it took) and the total is rounded to
// the precision only when read. Fixed size and all zero when empty, so it can live in SQLite's
// aggregate context as it is handed out; one thread at a time.
#pragma once
#include <optional>

#include "decimal.h"

namespace ocilite {

class DecimalSum {
public:
    // false when the total would leave the range any sum of NUMBERs can reach.
    bool add(const Decimal& d) { return accumulate(d.digits_, d.exponent_, d.negative()); }
    bool subtract(const Decimal& d) { return accumulate(d.digits_, d.exponent_, !d.negative()); }
    // A term in Oracle's byte form, read without building its decimal: nullopt when the bytes
    // are no number (as Decimal::from_bytes), else what add() or subtract() gives.
    std::optional<bool> add_bytes(const unsigned char* p, size_t n, bool subtract);
    // The term m * 10^exponent, without building its decimal.
    bool add_scaled(__int128 m, long exponent, bool subtract);
    // The term magnitude * 10^exponent (below 10^40 * 10^exponent) with the sign `negative`.
    bool add_magnitude(const limbs::Limbs<3>& magnitude, long exponent, bool negative)
    {
        return accumulate(magnitude, exponent, negative);
    }
    Decimal total() const;

private:
    // Any sum of up to 2^63 NUMBERs, down to their smallest digit (10^-169): 315 digits.
    static constexpr int kLimbs = 18;

    bool accumulate(const limbs::Limbs<3>& digits, long exponent, bool negative);

    limbs::Limbs<kLimbs> magnitude_;
    long exponent_ = 0;
    bool negative_ = false;
};

} // namespace ocilite
