// Oracle's NUMBER as an exact decimal: up to 20 base-100 digits (38 to 40 decimal digits), an
// exponent from 1E-130 to below 1E126, and its 22-byte external form, whose bytes also sort
// like the numbers they hold. Results are rounded half away from zero to that precision.
#pragma once
#include <gmpxx.h>

#include <optional>
#include <string>
#include <string_view>

namespace ocilite {

class Decimal {
public:
    Decimal() = default;
    static Decimal from_int(long long v);
    // The double's value as ocilite shows it: its first 15 significant digits.
    static Decimal from_double(double v);
    // coefficient * 10^exponent, rounded to the precision.
    static Decimal scaled(const mpz_class& coefficient, long exponent);
    // Oracle's text of a number: [+-]digits[.digits][E[+-]digits], blanks around it allowed.
    static std::optional<Decimal> parse(std::string_view text);
    // Oracle's byte form without its length byte; nullopt for bytes that are no number.
    static std::optional<Decimal> from_bytes(const unsigned char* p, size_t n);

    std::string text() const;
    std::string bytes() const;
    bool is_zero() const { return coefficient_ == 0; }
    bool negative() const { return coefficient_ < 0; }
    // Beyond the largest NUMBER (ORA-01426).
    bool overflow() const;
    // The power of ten of the leading digit (0 for zero).
    long magnitude() const;
    long significant_digits() const;
    const mpz_class& coefficient() const { return coefficient_; }
    long exponent() const { return exponent_; }
    // Rounded half away from zero to `scale` places after the point (negative: before it).
    Decimal rounded(long scale) const;
    // The largest whole number not above it / the smallest not below it.
    Decimal floor() const;
    Decimal ceil() const;

    int compare(const Decimal& other) const;
    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // nullopt when b is zero.
    static std::optional<Decimal> divide(const Decimal& a, const Decimal& b);

private:
    void normalize();

    mpz_class coefficient_ = 0;
    long exponent_ = 0;
};

} // namespace ocilite
