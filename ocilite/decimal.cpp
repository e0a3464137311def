// Oracle's NUMBER as an exact decimal: GMP holds the digits, the rest is Oracle's rules of
// precision, rounding, text and byte form.
#include "decimal.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace ocilite {
namespace {

// Twenty base-100 digits; the leading one may hold a single decimal digit.
constexpr long kBase100Digits = 20;
// A value whose leading digit lies below this power of ten becomes zero in normalize().
constexpr long kSmallestMagnitude = -130;
// From this power of ten up, overflow() reports the value; normalize() leaves it as it is, so the
// caller has to ask.
constexpr long kOverflowMagnitude = 126;

mpz_class pow10(unsigned long k)
{
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, k);
    return r;
}

long digit_count(const mpz_class& v)
{
    mpz_class a = abs(v);
    if (a == 0)
        return 0;
    // GMP's size in base 10 may come out one too high, so the count is checked against the
    // smallest number that has n digits.
    auto n = static_cast<long>(mpz_sizeinbase(a.get_mpz_t(), 10));
    if (a < pow10(static_cast<unsigned long>(n - 1)))
        --n;
    return n;
}

// Division in C++ truncates toward zero, which would pair negative exponents wrongly: -3 must give
// -2, not -1.
long floor_half(long v)
{
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

// |v| / 10^d rounded half away from zero, with v's sign.
mpz_class drop_digits_rounded(const mpz_class& v, unsigned long d)
{
    mpz_class unit = pow10(d);
    mpz_class a = abs(v);
    mpz_class q = a / unit;
    mpz_class r = a - q * unit;
    // The test runs on the absolute value, so a tie moves away from zero for both signs: -25 with
    // d = 1 has q = 2 and r = 5, and gives -3.
    if (2 * r >= unit)
        ++q;
    return v < 0 ? mpz_class(-q) : q;
}

} // namespace

Decimal Decimal::from_int(long long v)
{
    Decimal d;
    d.coefficient_ = mpz_class(std::to_string(v), 10);
    d.normalize();
    return d;
}

Decimal Decimal::from_double(double v)
{
    Decimal d;
    if (v == 0)
        return d;
    char buf[40];
    // Fourteen places after the point make 15 significant digits, which hides binary noise: 0.1
    // comes out as 1.00000000000000e-01 and normalizes to 1 with exponent -1. The last byte of buf
    // is held back for the terminator.
    auto res = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific, 14);
    *res.ptr = '\0';
    // buf: [-]d.dddddddddddddde[+-]xx
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    d.coefficient_ = mpz_class(digits, 10);
    // Dropping the point multiplied the digits by 10^14, which the exponent takes back.
    d.exponent_ = std::atol(p + 1) - 14;
    d.normalize();
    return d;
}

Decimal Decimal::scaled(const mpz_class& coefficient, long exponent)
{
    Decimal d;
    d.coefficient_ = coefficient;
    d.exponent_ = exponent;
    d.normalize();
    return d;
}

std::optional<Decimal> Decimal::parse(std::string_view text)
{
    size_t i = 0, n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    while (n > i && (text[n - 1] == ' ' || text[n - 1] == '\t'))
        --n;
    bool minus = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        minus = text[i++] == '-';
    std::string digits;
    long fraction = 0;
    bool point = false;
    for (; i < n; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            // Digits after the point lower the exponent: "12.50" becomes 1250 with exponent -2,
            // then 125 with exponent -1.
            fraction += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.empty())
        return std::nullopt;
    long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exp_minus = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            exp_minus = text[i++] == '-';
        if (i == n)
            return std::nullopt;
        // The value stops growing once it reaches 100000, so a long exponent cannot overflow; its
        // remaining digits are still consumed, or the check for trailing text would reject it.
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i] - '0');
        if (exp_minus)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;
    Decimal d;
    d.coefficient_ = mpz_class(digits, 10);
    if (minus)
        d.coefficient_ = -d.coefficient_;
    d.exponent_ = exponent - fraction;
    // Far beyond the range: keep a bounded overflowing value rather than a huge coefficient.
    if (d.coefficient_ != 0 && d.exponent_ + static_cast<long>(digits.size()) > 1000) {
        d.coefficient_ = minus ? -1 : 1;
        d.exponent_ = 1000;
        return d;
    }
    d.normalize();
    return d;
}

// Reads what bytes() writes: 194, 2, 24 has lead 1 and the base-100 digits 1 and 23, so 123 with
// exponent 0. Empty or overlong input, a digit out of range, or a lone first byte other than 0x80
// gives nullopt.
std::optional<Decimal> Decimal::from_bytes(const unsigned char* p, size_t n)
{
    if (n == 0 || n > 21)
        return std::nullopt;
    Decimal d;
    if (p[0] == 0x80 && n == 1)
        return d;
    bool minus = p[0] < 0x80;
    long lead = minus ? 62 - static_cast<long>(p[0]) : static_cast<long>(p[0]) - 193;
    mpz_class c = 0;
    long count = 0;
    for (size_t i = 1; i < n; ++i) {
        int b = p[i];
        // 102 ends a negative number and counts as the end in the last place alone; elsewhere it
        // would decode to -1 and be rejected.
        if (minus && b == 102 && i + 1 == n)
            break;
        int digit = minus ? 101 - b : b - 1;
        if (digit < 0 || digit > 99)
            return std::nullopt;
        c = c * 100 + digit;
        ++count;
    }
    if (count == 0 || count > kBase100Digits)
        return std::nullopt;
    d.coefficient_ = minus ? mpz_class(-c) : c;
    d.exponent_ = 2 * (lead - count + 1);
    d.normalize();
    return d;
}

// Brings a value to its one stored form: zero has exponent 0, a coefficient has no trailing
// decimal zeros, and no more than twenty base-100 digits remain.
void Decimal::normalize()
{
    if (coefficient_ == 0) {
        exponent_ = 0;
        return;
    }
    // The limit counts pairs of digits aligned on even exponents, so the decimal precision varies:
    // magnitude 0 and magnitude 1 both give -38, which keeps 39 digits for the first and 40 for
    // the second.
    long lowest = 2 * floor_half(magnitude()) - 2 * (kBase100Digits - 1);
    if (exponent_ < lowest) {
        coefficient_ =
            drop_digits_rounded(coefficient_, static_cast<unsigned long>(lowest - exponent_));
        exponent_ = lowest;
    }
    mpz_class ten = 10;
    // Zeros go after the rounding, since a carry can make new ones (a run of nines becomes 1 and
    // zeros). The underflow test comes last for the same reason: a carry can lift the magnitude
    // back into range.
    exponent_ += static_cast<long>(
        mpz_remove(coefficient_.get_mpz_t(), coefficient_.get_mpz_t(), ten.get_mpz_t()));
    if (magnitude() < kSmallestMagnitude) {
        coefficient_ = 0;
        exponent_ = 0;
    }
}

// The power of ten of the leading digit: 123 gives 2, 0.05 gives -2. Zero also gives 0, so callers
// that care test is_zero() first.
long Decimal::magnitude() const
{
    return is_zero() ? 0 : exponent_ + digit_count(coefficient_) - 1;
}

long Decimal::significant_digits() const
{
    return digit_count(coefficient_);
}

bool Decimal::overflow() const
{
    return !is_zero() && magnitude() >= kOverflowMagnitude;
}

std::string Decimal::text() const
{
    if (is_zero())
        return "0";
    std::string digits = mpz_class(abs(coefficient_)).get_str();
    long exp = magnitude();
    std::string out = negative() ? "-" : "";
    if (exp >= 40 || exp < -40) {
        out += digits[0];
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        char e[32];
        std::snprintf(e, sizeof e, "E%c%02ld", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
        return out + e;
    }
    // A fraction has no zero before its point: 0.05 has exp -2, so one zero is put in and the text
    // is ".05".
    if (exp < 0)
        return out + "." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
    auto whole = static_cast<size_t>(exp + 1);
    if (digits.size() <= whole)
        return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

// The value must not overflow(): magnitude 125 gives lead 62 and a first byte of 255, the highest
// that fits.
std::string Decimal::bytes() const
{
    if (is_zero())
        return std::string(1, '\x80');
    mpz_class c = abs(coefficient_);
    long e = exponent_;
    // Base-100 digits need an even exponent: 0.5 is 5 with exponent -1, becomes 50 with -2, and is
    // written as 192, 51.
    if (e % 2 != 0) {
        c *= 10;
        --e;
    }
    std::string base100;
    for (; c != 0; c /= 100)
        base100.insert(base100.begin(), static_cast<char>(mpz_class(c % 100).get_ui()));
    size_t first = base100.find_first_not_of('\0');
    base100.erase(0, first);
    while (!base100.empty() && base100.back() == '\0') {
        base100.pop_back();
        e += 2;
    }
    long lead = e / 2 + static_cast<long>(base100.size()) - 1;
    std::string out;
    if (negative()) {
        out += static_cast<char>(62 - lead);
        for (char digit : base100)
            out += static_cast<char>(101 - digit);
        // The closing 102 is higher than any digit byte, so -123 sorts after -123.45 when bytes
        // are compared. Twenty digits leave no room for it within 21 bytes.
        if (base100.size() < static_cast<size_t>(kBase100Digits))
            out += static_cast<char>(102);
    } else {
        out += static_cast<char>(193 + lead);
        for (char digit : base100)
            out += static_cast<char>(digit + 1);
    }
    return out;
}

Decimal Decimal::rounded(long scale) const
{
    // A negative scale rounds left of the point: 1250 is 125 with exponent 1, and scale -2 drops
    // one digit to give 13 with exponent 2, which is 1300.
    if (exponent_ >= -scale)
        return *this;
    return scaled(drop_digits_rounded(coefficient_, static_cast<unsigned long>(-scale - exponent_)),
                  -scale);
}

Decimal Decimal::floor() const
{
    if (exponent_ >= 0)
        return *this;
    mpz_class unit = pow10(static_cast<unsigned long>(-exponent_));
    mpz_class q;
    // Rounds toward minus infinity, so -2.5 gives -3; ceil() uses the opposite division and gives
    // -2.
    mpz_fdiv_q(q.get_mpz_t(), coefficient_.get_mpz_t(), unit.get_mpz_t());
    return scaled(q, 0);
}

Decimal Decimal::ceil() const
{
    if (exponent_ >= 0)
        return *this;
    mpz_class unit = pow10(static_cast<unsigned long>(-exponent_));
    mpz_class q;
    mpz_cdiv_q(q.get_mpz_t(), coefficient_.get_mpz_t(), unit.get_mpz_t());
    return scaled(q, 0);
}

int Decimal::compare(const Decimal& other) const
{
    int a = sgn(coefficient_), b = sgn(other.coefficient_);
    if (a != b || a == 0)
        return a < b ? -1 : (a > b ? 1 : 0);
    long ma = magnitude(), mb = other.magnitude();
    // With equal signs the larger magnitude wins, except among negatives, where multiplying by the
    // sign turns the answer round.
    if (ma != mb)
        return (ma < mb ? -1 : 1) * a;
    long low = std::min(exponent_, other.exponent_);
    mpz_class x = coefficient_ * pow10(static_cast<unsigned long>(exponent_ - low));
    mpz_class y = other.coefficient_ * pow10(static_cast<unsigned long>(other.exponent_ - low));
    return cmp(x, y) < 0 ? -1 : (cmp(x, y) > 0 ? 1 : 0);
}

Decimal Decimal::operator-() const
{
    Decimal d = *this;
    d.coefficient_ = -d.coefficient_;
    return d;
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    if (a.is_zero())
        return b;
    if (b.is_zero())
        return a;
    long low = std::min(a.exponent_, b.exponent_);
    mpz_class x = a.coefficient_ * pow10(static_cast<unsigned long>(a.exponent_ - low));
    mpz_class y = b.coefficient_ * pow10(static_cast<unsigned long>(b.exponent_ - low));
    // The sum is exact at the lower exponent; scaled() then rounds it once.
    return Decimal::scaled(x + y, low);
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    return a + -b;
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    return Decimal::scaled(a.coefficient_ * b.coefficient_, a.exponent_ + b.exponent_);
}

std::optional<Decimal> Decimal::divide(const Decimal& a, const Decimal& b)
{
    if (b.is_zero())
        return std::nullopt;
    if (a.is_zero())
        return a;
    // Enough digits beyond the precision that the truncated tail decides the rounding.
    long shift = std::max(0L, digit_count(b.coefficient_) - digit_count(a.coefficient_) + 44);
    // The quotient gets at least 44 digits against the 40 that can be kept: 1/3 has shift 44,
    // yields 44 threes, and normalize() keeps 40.
    mpz_class q = a.coefficient_ * pow10(static_cast<unsigned long>(shift));
    mpz_tdiv_q(q.get_mpz_t(), q.get_mpz_t(), b.coefficient_.get_mpz_t());
    return scaled(q, a.exponent_ - shift - b.exponent_);
}

} // namespace ocilite
