// The exact running total: a fixed-point magnitude at the lowest exponent seen so far, widened
// (multiplied by a power of ten) only when a term with more places after the point arrives.
#include "decimal_sum.h"

namespace ocilite {

bool DecimalSum::accumulate(const limbs::Limbs<3>& digits, long exponent, bool negative)
{
    if (digits.is_zero())
        return true;
    // A total's lowest limb is seldom zero: it spares the scan of all the limbs on most terms.
    if (magnitude_.w[0] == 0 && magnitude_.is_zero()) {
        magnitude_ = digits.resized<kLimbs>();
        exponent_ = exponent;
        negative_ = negative;
        return true;
    }
    if (exponent < exponent_) {
        if (!limbs::multiply_pow10(magnitude_, exponent_ - exponent))
            return false;
        exponent_ = exponent;
    }
    long shift = exponent - exponent_;
    // Most terms sit a few places from the total's last digit: five limbs hold them.
    constexpr long kNarrowShift = 56;
    if (negative == negative_ && shift <= limbs::kMaxSmallPower) {
        // One limb of multiplier: a single pass instead of a full product.
        limbs::Limbs<4> term = digits.resized<4>();
        limbs::multiply_small(term, limbs::kPow10Small[shift]);
        return !limbs::add_to(magnitude_, term);
    }
    if (negative == negative_ && shift <= kNarrowShift)
        return !limbs::add_to(magnitude_, limbs::times_pow10<5>(digits, shift));
    limbs::Limbs<kLimbs> term = digits.resized<kLimbs>();
    if (!limbs::multiply_pow10(term, shift))
        return false;
    if (negative == negative_) {
        if (limbs::add_to(magnitude_, term))
            return false;
    } else if (limbs::compare(magnitude_, term) >= 0) {
        limbs::subtract_from(magnitude_, term);
    } else {
        limbs::subtract_from(term, magnitude_);
        magnitude_ = term;
        negative_ = negative;
    }
    return true;
}

std::optional<bool> DecimalSum::add_bytes(const unsigned char* p, size_t n, bool subtract)
{
    auto r = Decimal::read_bytes(p, n);
    if (!r)
        return std::nullopt;
    // A leading zero digit is no form Oracle writes: the decimal's own reading settles it.
    if (r->first == 0) {
        Decimal d = *Decimal::from_bytes(p, n);
        return subtract ? this->subtract(d) : add(d);
    }
    return accumulate(r->digits, r->exponent, r->negative != subtract);
}

bool DecimalSum::add_scaled(__int128 m, long exponent, bool subtract)
{
    auto magnitude = static_cast<limbs::u128>(m < 0 ? -m : m);
    return accumulate(limbs::Limbs<3>::of(magnitude), exponent, (m < 0) != subtract);
}

Decimal DecimalSum::total() const
{
    return Decimal::from_parts(magnitude_, exponent_, negative_);
}

} // namespace ocilite
