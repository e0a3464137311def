// Oracle's NUMBER as an exact decimal: up to 20 base-100 digits (38 to 40 decimal digits), an
// exponent from 1E-130 to below 1E126, and its 22-byte external form, whose bytes also sort
// like the numbers they hold. Results are rounded half away from zero to that precision.
// A plain value of fixed size: no operation allocates. Any thread may use its own values.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "decimal_limbs.h"

namespace ocilite {

class DecimalSum;

// std::nearbyint in the default rounding mode for |v| below 2^51, without a library call:
// adding 1.5 * 2^52 leaves no bits below the point, taking it away again gives the whole number.
inline double nearest_whole(double v)
{
    constexpr double kNoFractionBits = 0x1.8p52;
    return (v + kNoFractionBits) - kNoFractionBits;
}

class Decimal {
public:
    // The longest byte form: an exponent byte, 20 base-100 digits and no terminator.
    static constexpr size_t kMaxBytes = 21;

    Decimal() = default;
    static Decimal from_int(long long v);
    // The double's value as ocilite shows it: its first 15 significant digits.
    static Decimal from_double(double v);
    // coefficient * 10^exponent, rounded to the precision.
    static Decimal scaled(__int128 coefficient, long exponent);
    // magnitude * 10^exponent with the sign, rounded to the precision (wide enough for any
    // exact step between two NUMBERs).
    using WideDigits = limbs::Limbs<18>;
    static Decimal scaled(const WideDigits& magnitude, long exponent, bool negative);
    // Oracle's text of a number: [+-]digits[.digits][E[+-]digits], blanks around it allowed.
    static std::optional<Decimal> parse(std::string_view text);
    // Oracle's byte form without its length byte; nullopt for bytes that are no number.
    static std::optional<Decimal> from_bytes(const unsigned char* p, size_t n);

    std::string text() const;
    // The coefficient's decimal digits ("0" for zero): the value is them times 10^exponent().
    std::string coefficient_digits() const;
    std::string bytes() const;
    // The byte form into `out` (kMaxBytes at most); its length.
    size_t write_bytes(unsigned char* out) const;
    // The value when it is a whole number that 64 bits hold.
    std::optional<long long> as_int64() const;
    // The nearest double.
    double as_double() const;
    bool is_zero() const { return digits_.is_zero(); }
    bool negative() const { return negative_; }
    // Beyond the largest NUMBER (ORA-01426).
    bool overflow() const;
    // The power of ten of the leading digit (0 for zero).
    long magnitude() const;
    long significant_digits() const;
    // The digits as a whole number, without the sign: the value is coefficient * 10^exponent.
    limbs::Limbs<3> coefficient() const { return digits_; }
    long exponent() const { return exponent_; }
    // Rounded half away from zero to `scale` places after the point (negative: before it).
    Decimal rounded(long scale) const;
    // The largest whole number not above it / the smallest not below it.
    Decimal floor() const;
    Decimal ceil() const;
    // The largest / smallest multiple of 10^exponent not above / not below it.
    Decimal floor_at(long exponent) const;
    Decimal ceil_at(long exponent) const;

    int compare(const Decimal& other) const;
    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // nullopt when b is zero.
    static std::optional<Decimal> divide(const Decimal& a, const Decimal& b);

private:
    friend class DecimalSum;
    // Up to 40 digits need 133 bits.
    using Digits = limbs::Limbs<3>;

    // The byte form's digits as they stand, not yet normalized: digits * 10^exponent, with the
    // first and last base-100 digit and their count.
    struct ByteDigits {
        Digits digits;
        long exponent = 0;
        bool negative = false;
        int first = 0, last = 0;
        long count = 0;
    };
    static std::optional<ByteDigits> read_bytes(const unsigned char* p, size_t n);

    // magnitude * 10^exponent with the sign, rounded to the precision, trailing zeros dropped.
    template <int N>
    static Decimal from_parts(limbs::Limbs<N> magnitude, long exponent, bool negative);
    // The multiple of 10^exponent next to it: toward zero, or away from zero when `away`
    // (only if something was cut off), or half away from zero when `half`.
    Decimal cut_at(long exponent, bool away, bool half) const;

    Digits digits_;
    int digit_count_ = 0;
    long exponent_ = 0;
    bool negative_ = false;
};

} // namespace ocilite
