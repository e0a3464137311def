// The exact running total: a fixed-point magnitude at the lowest exponent seen so far, widened
// (multiplied by a power of ten) only when a term with more places after the point arrives.
#include "decimal_sum.h"

namespace ocilite {

bool DecimalSum::accumulate(const Decimal& d, bool negative)
{
    if (d.is_zero())
        return true;
    if (magnitude_.is_zero()) {
        magnitude_ = d.digits_.resized<kLimbs>();
        exponent_ = d.exponent_;
        negative_ = negative;
        return true;
    }
    if (d.exponent_ < exponent_) {
        if (!limbs::multiply_pow10(magnitude_, exponent_ - d.exponent_))
            return false;
        exponent_ = d.exponent_;
    }
    long shift = d.exponent_ - exponent_;
    // Most terms sit a few places from the total's last digit: five limbs hold them.
    constexpr long kNarrowShift = 56;
    if (negative == negative_ && shift <= kNarrowShift) {
        return !limbs::add_to(magnitude_, limbs::times_pow10<5>(d.digits_, shift));
    }
    limbs::Limbs<kLimbs> term = d.digits_.resized<kLimbs>();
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

Decimal DecimalSum::total() const
{
    return Decimal::from_parts(magnitude_, exponent_, negative_);
}

} // namespace ocilite
