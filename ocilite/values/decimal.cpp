// Oracle's NUMBER as an exact decimal: fixed-size limbs hold the digits, the rest is Oracle's
// rules of precision, rounding, text and byte form. Every intermediate result has a bound known
// in advance (a sum spans at most 82 digits, a product 80, a quotient's dividend 84), so each
// fits its fixed width.
#include "decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ocilite {
namespace {

using limbs::Limbs;
using limbs::u128;
using limbs::u64;

// Twenty base-100 digits; the leading one may hold a single decimal digit.
constexpr long kBase100Digits = 20;
// A value whose leading digit stands below 10^-130 becomes zero, both in from_parts and in
// from_bytes.
constexpr long kSmallestMagnitude = -130;
// from_parts and from_bytes let larger values through. Only overflow() compares against this, so a
// caller has to ask.
constexpr long kOverflowMagnitude = 126;
// Digits kept from a longer input before rounding: more than the precision, so the first digit
// cut off, which alone decides rounding half away from zero, is among them.
constexpr long kKeptInputDigits = 60;
// A far smaller addend cannot move the sum by half a unit in its last place.
constexpr long kAddendReach = 41;
// Quotient digits beyond the precision, so that the truncated tail decides the rounding.
constexpr long kQuotientGuard = 44;
// Where a text switches to scientific notation.
constexpr long kPlainTextMagnitude = 40;
// Powers of ten up to 10^22 are exact in a double, so scaling by one of them adds a single
// rounding.
constexpr double kPow10Double[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kExactPow10Double = 22;
// A scaled double this close to a whole number may stand for it (a few units in the last place).
constexpr double kNearWhole = 0x1p-50;
// Below this a whole double has at most 15 digits, and it also lies under the 2^51 that
// nearest_whole needs.
constexpr double kDoubleDigitsLimit = 1e15;
constexpr int kDoubleDigits = 15;
constexpr int kDoubleReadScales = 17;
// 10^19 is the largest power of ten that 64 bits hold, so one division yields the most digits.
constexpr int kDigitChunkWidth = 19;
// Nine base-100 digits are 18 decimal ones. A tenth would need a power of 10^20, which no longer
// fits 64 bits.
constexpr int kBase100ChunkDigits = 9;

// Half of v rounded down for negative values too, where plain division would go toward zero: -3
// gives -2, not -1.
long floor_half(long v)
{
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

// Removes trailing decimal zeros; how many.
template <int N> long strip_zeros(Limbs<N>& x)
{
    // 2^64 and its powers end in 6, so the last digit shows without a division.
    u64 last = x.w[0] % 10;
    for (int i = 1; i < N; ++i)
        last += 6 * (x.w[i] % 10);
    // Zero has to leave here: each division of it has remainder 0, so the loop below would never
    // end.
    if (last % 10 != 0 || x.is_zero())
        return 0;
    long count = 0;
    constexpr int kLargestStep = 16;
    // Each remainder is probed with keep set, so x changes only once the zeros are known to be
    // there.
    while (limbs::divide_small_pow10(x, kLargestStep, true) == 0) {
        limbs::divide_small_pow10(x, kLargestStep);
        count += kLargestStep;
    }
    // Fewer than 16 zeros are left, so trying 8, 4, 2 and 1 once each finds them. 21 zeros go as
    // 16, 4 and 1.
    for (int step = kLargestStep / 2; step >= 1; step /= 2)
        if (limbs::divide_small_pow10(x, step, true) == 0) {
            limbs::divide_small_pow10(x, step);
            count += step;
        }
    return count;
}

// The digits of x in `out` (no terminator); their count.
int decimal_digits(Limbs<3> x, char* out)
{
    // Chunks come least significant first. Three of 19 digits hold 57, more than the 40 a
    // coefficient may have.
    u64 chunks[3];
    int n = 0;
    do
        chunks[n++] = limbs::divide_small_pow10(x, kDigitChunkWidth);
    while (!x.is_zero());
    auto res = std::to_chars(out, out + kDigitChunkWidth, chunks[n - 1]);
    char* p = res.ptr;
    // Only the top chunk goes without leading zeros. The lower ones are filled to 19 places, or
    // zeros inside the number would be lost.
    for (int i = n - 2; i >= 0; --i) {
        char* end = p + kDigitChunkWidth;
        for (char* q = end; q > p; chunks[i] /= 10)
            *--q = static_cast<char>('0' + chunks[i] % 10);
        p = end;
    }
    return static_cast<int>(p - out);
}

// Stands in for input too large for a NUMBER: 1E1000 with its sign, for which overflow() is true.
Decimal overflowing(bool negative)
{
    constexpr long kFarBeyond = 1000;
    return Decimal::scaled(negative ? -1 : 1, kFarBeyond);
}

} // namespace

// The common end of the constructors and the arithmetic: rounds once to 20 base-100 digits, strips
// trailing zeros and turns underflow into zero. Other methods rely on this normal form, in which a
// nonzero coefficient does not end in 0 and zero is never negative.
template <int N> Decimal Decimal::from_parts(Limbs<N> magnitude, long exponent, bool negative)
{
    if (magnitude.is_zero())
        return Decimal();
    long count = limbs::digit_count(magnitude);
    long lead = exponent + count - 1;
    // The power of ten of the twentieth base-100 digit, always even so that pairs line up with the
    // byte form. A lead of 0 or 1 gives -38, which keeps 39 or 40 decimal digits.
    long lowest = 2 * floor_half(lead) - 2 * (kBase100Digits - 1);
    if (exponent < lowest) {
        long drop = lowest - exponent;
        bool up;
        if (drop <= limbs::kMaxSmallPower) {
            int k = static_cast<int>(drop);
            // The remainder is everything cut off, compared with half a unit: with three digits
            // dropped, 500 and more round up.
            up = limbs::divide_small_pow10(magnitude, k) >= 5 * limbs::kPow10Small[k - 1];
        } else {
            // Too many digits for one division: all but the last dropped one go first, and that
            // one decides the rounding.
            limbs::divide_pow10(magnitude, drop - 1);
            up = limbs::divide_small_pow10(magnitude, 1) >= 5;
        }
        count = lead - lowest + 1;
        if (up) {
            limbs::add_to(magnitude, Limbs<1>::of(1));
            // 99...9 rounded up gains a digit.
            count += limbs::compare(magnitude, limbs::kPow10Table.p[count]) == 0;
        }
        exponent = lowest;
    }
    // At most 40 digits remain by now, or a power of ten that shrinks to 1 here, so three limbs
    // are enough below.
    long zeros = strip_zeros(magnitude);
    Decimal d;
    d.digits_ = magnitude.template resized<3>();
    d.digit_count_ = static_cast<int>(count - zeros);
    d.exponent_ = exponent + zeros;
    d.negative_ = negative;
    if (d.magnitude() < kSmallestMagnitude)
        return Decimal();
    return d;
}

// The header only declares the template; this instance lets other source files link to the widest
// form.
template Decimal Decimal::from_parts(Decimal::WideDigits magnitude, long exponent, bool negative);

Decimal Decimal::from_int(long long v)
{
    // Negating as unsigned also works for the smallest long long, whose magnitude 2^63 has no
    // signed counterpart.
    u64 m = v < 0 ? 0 - static_cast<u64>(v) : static_cast<u64>(v);
    return from_parts(Limbs<1>::of(m), 0, v < 0);
}

// Looks for the shortest scale that makes the double whole, and falls back to printing 15 digits.
// 0.29 * 100 comes out just under 29, but 29 / 100 reads back as the same double, so the result is
// 29 * 10^-2.
Decimal Decimal::from_double(double v)
{
    if (v == 0)
        return Decimal();
    // NaN takes this way as well as the infinities, so the result answers true to overflow().
    if (!std::isfinite(v))
        return overflowing(std::signbit(v));
    double a = std::fabs(v);
    // r / 10^k reading back as the double means r / 10^k is its 15-digit value.
    for (int k = 0; k <= kDoubleReadScales && a < kDoubleDigitsLimit; ++k) {
        double t = a * kPow10Double[k];
        if (!(t < kDoubleDigitsLimit))
            break;
        double r = nearest_whole(t);
        double off = std::fabs(t - r);
        if (off == 0 || (off <= t * kNearWhole && r / kPow10Double[k] == a))
            return from_parts(Limbs<1>::of(static_cast<u64>(r)), -k, v < 0);
    }
    // One third ends here as 3.33333333333333e-01: coefficient 333333333333333, exponent -1 - 14 =
    // -15.
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf - 1, a, std::chars_format::scientific,
                             kDoubleDigits - 1);
    *res.ptr = '\0';
    // buf: d.dddddddddddddde[+-]xx
    u64 m = 0;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            m = m * 10 + static_cast<u64>(*p - '0');
    return from_parts(Limbs<1>::of(m), std::atol(p + 1) - (kDoubleDigits - 1), v < 0);
}

Decimal Decimal::scaled(__int128 coefficient, long exponent)
{
    bool minus = coefficient < 0;
    u128 m = minus ? 0 - static_cast<u128>(coefficient) : static_cast<u128>(coefficient);
    return from_parts(Limbs<2>::of(m), exponent, minus);
}

Decimal Decimal::scaled(const WideDigits& magnitude, long exponent, bool negative)
{
    return from_parts(magnitude, exponent, negative);
}

// Gathers the digits as a whole number in m and the place of the point in shift: "12.50" gives
// 1250 and -2. At least one digit is required, so ".5" and "5." pass while "." does not; anything
// left over at the end makes the text no number.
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
    // Sixty digits need 200 bits, which four limbs hold.
    Limbs<4> m;
    long kept = 0, shift = 0;
    bool point = false, any = false;
    for (; i < n; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            any = true;
            if (kept < kKeptInputDigits) {
                // Leading zeros do not use up the kept digits, yet those after the point still
                // lower shift: "0.001" is 1 with shift -3.
                if (kept > 0 || c != '0') {
                    limbs::multiply_small(m, 10, static_cast<u64>(c - '0'));
                    ++kept;
                }
                shift -= point ? 1 : 0;
            } else if (!point) {
                ++shift;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return std::nullopt;
    long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exp_minus = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            exp_minus = text[i++] == '-';
        if (i == n)
            return std::nullopt;
        // The exponent stops growing at six digits so it cannot overflow, but the remaining digits
        // are still consumed, as i must reach n.
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i] - '0');
        if (exp_minus)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;
    // Far beyond the range: keep a bounded overflowing value.
    constexpr long kFarBeyond = 1000;
    // The sum is the number of places before the point. Zero is exempt, so "0E5000" stays zero.
    if (kept > 0 && exponent + shift + kept > kFarBeyond)
        return overflowing(minus);
    return from_parts(m, exponent + shift, minus);
}

// Decodes the exponent byte and the base-100 digits without normalizing them. Zero, the single
// byte 0x80, comes back with a count of 0, which from_bytes looks for.
std::optional<Decimal::ByteDigits> Decimal::read_bytes(const unsigned char* p, size_t n)
{
    if (n == 0 || n > kMaxBytes)
        return std::nullopt;
    ByteDigits r;
    if (p[0] == 0x80 && n == 1)
        return r;
    r.negative = p[0] < 0x80;
    long lead = r.negative ? 62 - static_cast<long>(p[0]) : static_cast<long>(p[0]) - 193;
    // A closing 102 on a negative number is a terminator, not a digit.
    size_t end = r.negative && n > 1 && p[n - 1] == 102 ? n - 1 : n;
    r.count = static_cast<long>(end - 1);
    if (r.count == 0 || r.count > kBase100Digits)
        return std::nullopt;
    // A negative number's digits are 101 - b, a positive one's b - 1.
    int sign = r.negative ? -1 : 1, offset = r.negative ? 101 : -1;
    // Bad digits are only noted while the loop runs and rejected after it. The unsigned comparison
    // catches negative ones too.
    unsigned bad = 0;
    auto digit_at = [&](size_t i) {
        int digit = sign * p[i] + offset;
        bad |= static_cast<unsigned>(digit) > 99;
        return static_cast<u64>(digit);
    };
    for (size_t i = 1; i < end;) {
        size_t stop = std::min(end, i + kBase100ChunkDigits);
        u64 chunk = 0;
        int width = static_cast<int>(stop - i);
        // Two digits a step halve the chain of multiplications.
        for (; i + 1 < stop; i += 2)
            chunk = chunk * 10000 + digit_at(i) * 100 + digit_at(i + 1);
        if (i < stop)
            chunk = chunk * 100 + digit_at(i++);
        limbs::multiply_small(r.digits, limbs::kPow10Small[2 * width], chunk);
    }
    if (bad)
        return std::nullopt;
    r.first = sign * p[1] + offset;
    r.last = sign * p[end - 1] + offset;
    // The power of ten of the last base-100 digit. 1234.5 has the digits 12, 34, 50 and lead 1, so
    // 123450 * 10^-2.
    r.exponent = 2 * (lead - r.count + 1);
    return r;
}

std::optional<Decimal> Decimal::from_bytes(const unsigned char* p, size_t n)
{
    auto r = read_bytes(p, n);
    if (!r)
        return std::nullopt;
    if (r->count == 0)
        return Decimal();
    // A zero pair at either end breaks the digit count or the normal form assumed below, so
    // from_parts normalizes it.
    if (r->first == 0 || r->last == 0)
        return from_parts(r->digits, r->exponent, r->negative);
    // Oracle's own form: no rounding, at most one trailing zero.
    Decimal d;
    d.digits_ = r->digits;
    d.exponent_ = r->exponent;
    // Two decimal digits per pair, less one when the first pair is below 10.
    d.digit_count_ = static_cast<int>(2 * r->count - (r->first < 10 ? 1 : 0));
    d.negative_ = r->negative;
    if (r->last % 10 == 0) {
        limbs::divide_small_pow10(d.digits_, 1);
        ++d.exponent_;
        --d.digit_count_;
    }
    if (d.magnitude() < kSmallestMagnitude)
        return Decimal();
    return d;
}

long Decimal::magnitude() const
{
    return is_zero() ? 0 : exponent_ + digit_count_ - 1;
}

long Decimal::significant_digits() const
{
    return digit_count_;
}

bool Decimal::overflow() const
{
    return !is_zero() && magnitude() >= kOverflowMagnitude;
}

std::optional<long long> Decimal::as_int64() const
{
    if (is_zero())
        return 0LL;
    constexpr long kInt64Digits = 19;
    // A coefficient has no trailing zeros, so a negative exponent means a fraction. The magnitude
    // limit also keeps the exponent within the power table.
    if (exponent_ < 0 || magnitude() >= kInt64Digits || digits_.w[1] != 0)
        return std::nullopt;
    u128 whole = static_cast<u128>(digits_.w[0]) * limbs::kPow10Small[exponent_];
    // The negative side reaches one further, to 2^63.
    u128 limit = static_cast<u128>(INT64_MAX) + (negative_ ? 1 : 0);
    if (whole > limit)
        return std::nullopt;
    return negative_ ? static_cast<long long>(0 - static_cast<u64>(whole))
                     : static_cast<long long>(whole);
}

double Decimal::as_double() const
{
    if (is_zero())
        return 0;
    if (digits_.w[1] == 0 && digits_.w[0] < (1ULL << 53) && exponent_ >= -kExactPow10Double &&
        exponent_ <= kExactPow10Double) {
        // Both operands exact, so the one rounding gives the nearest double.
        auto m = static_cast<double>(digits_.w[0]);
        double r = exponent_ >= 0 ? m * kPow10Double[exponent_] : m / kPow10Double[-exponent_];
        return negative_ ? -r : r;
    }
    return std::strtod(text().c_str(), nullptr);
}

std::string Decimal::coefficient_digits() const
{
    char buf[64];
    return std::string(buf, static_cast<size_t>(decimal_digits(digits_, buf)));
}

// Places the point by the power of ten of the leading digit. A fraction has no zero before its
// point: 0.05 is ".05".
std::string Decimal::text() const
{
    if (is_zero())
        return "0";
    char buf[64];
    int count = decimal_digits(digits_, buf);
    std::string digits(buf, static_cast<size_t>(count));
    long exp = exponent_ + count - 1;
    std::string out = negative() ? "-" : "";
    if (exp >= kPlainTextMagnitude || exp < -kPlainTextMagnitude) {
        out += digits[0];
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        char e[32];
        std::snprintf(e, sizeof e, "E%c%02ld", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
        return out + e;
    }
    if (exp < 0)
        return out + "." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
    auto whole = static_cast<size_t>(exp + 1);
    // Puts back the zeros that normalizing moved into the exponent: 12 * 10^2 is written "1200".
    if (digits.size() <= whole)
        return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

// The reverse of read_bytes: 1234.5 becomes 194, 13, 35, 51.
size_t Decimal::write_bytes(unsigned char* out) const
{
    if (is_zero()) {
        out[0] = 0x80;
        return 1;
    }
    Digits c = digits_;
    long e = exponent_;
    int decimal = digit_count_;
    // Pairs must start at an even power of ten: 12345 * 10^-1 turns into 123450 * 10^-2.
    if (e % 2 != 0) {
        limbs::multiply_small(c, 10);
        --e;
        ++decimal;
    }
    // Base-100 digits, least significant first; normalized digits have no zero one at either
    // end. Each chunk splits into two independent halves.
    int count = (decimal + 1) / 2;
    // Each pass writes nine digits whatever the count, so twenty digits touch 27 bytes.
    unsigned char base100[3 * kBase100ChunkDigits + 1];
    constexpr u64 k1e4 = 10000, k1e8 = 100000000, k1e16 = 10000000000000000ULL;
    for (int done = 0; done < count; done += kBase100ChunkDigits) {
        u64 chunk = limbs::divide_small_pow10(c, 2 * kBase100ChunkDigits);
        u64 rest = chunk % k1e16;
        u64 eights[2] = {rest % k1e8, rest / k1e8};
        unsigned char* d = base100 + done;
        for (u64 eight : eights) {
            u64 fours[2] = {eight % k1e4, eight / k1e4};
            for (u64 four : fours) {
                *d++ = static_cast<unsigned char>(four % 100);
                *d++ = static_cast<unsigned char>(four / 100);
            }
        }
        *d = static_cast<unsigned char>(chunk / k1e16);
    }
    long lead = e / 2 + count - 1;
    size_t n = 0;
    if (negative_) {
        out[n++] = static_cast<unsigned char>(62 - lead);
        for (int i = count - 1; i >= 0; --i)
            out[n++] = static_cast<unsigned char>(101 - base100[i]);
        // The terminator is above any digit byte, so -1 (62, 100, 102) sorts after -1.5 (62, 100,
        // 51, 102). With all twenty digits it is left out, which keeps the length within
        // kMaxBytes.
        if (count < kBase100Digits)
            out[n++] = 102;
    } else {
        out[n++] = static_cast<unsigned char>(193 + lead);
        for (int i = count - 1; i >= 0; --i)
            out[n++] = static_cast<unsigned char>(base100[i] + 1);
    }
    return n;
}

std::string Decimal::bytes() const
{
    unsigned char buf[kMaxBytes];
    return std::string(reinterpret_cast<const char*>(buf), write_bytes(buf));
}

Decimal Decimal::cut_at(long exponent, bool away, bool half) const
{
    // Already a multiple of 10^exponent. Past this point at least one digit is cut off, so the
    // count below is not negative.
    if (exponent_ >= exponent)
        return *this;
    Digits m = digits_;
    bool up;
    if (half) {
        // Leaves one digit to decide: 2.35 to one place is 235 without its 5, then 23 + 1, so 2.4.
        limbs::divide_pow10(m, exponent - exponent_ - 1);
        up = limbs::divide_small_pow10(m, 1) >= 5;
    } else {
        // The division must stay on the left of &&, or it would be skipped whenever `away` is
        // false.
        up = limbs::divide_pow10(m, exponent - exponent_) && away;
    }
    if (up)
        limbs::add_to(m, Limbs<1>::of(1));
    return from_parts(m, exponent, negative_);
}

Decimal Decimal::rounded(long scale) const
{
    return cut_at(-scale, false, true);
}

Decimal Decimal::floor_at(long exponent) const
{
    // Going down means away from zero for a negative value: -2.5 gives -3, while 2.5 gives 2.
    // ceil_at mirrors this.
    return cut_at(exponent, negative_, false);
}

Decimal Decimal::ceil_at(long exponent) const
{
    return cut_at(exponent, !negative_, false);
}

Decimal Decimal::floor() const
{
    return floor_at(0);
}

Decimal Decimal::ceil() const
{
    return ceil_at(0);
}

// Decides by sign, then by magnitude, and only then by digits. Multiplying by the sign reverses
// the order for two negative numbers.
int Decimal::compare(const Decimal& other) const
{
    int a = is_zero() ? 0 : negative_ ? -1 : 1;
    int b = other.is_zero() ? 0 : other.negative_ ? -1 : 1;
    if (a != b || a == 0)
        return a < b ? -1 : (a > b ? 1 : 0);
    long ma = magnitude(), mb = other.magnitude();
    if (ma != mb)
        return (ma < mb ? -1 : 1) * a;
    // Same leading power of ten: aligned, both stay within 40 digits.
    Digits x = digits_, y = other.digits_;
    if (exponent_ > other.exponent_)
        x = limbs::times_pow10<3>(x, exponent_ - other.exponent_);
    else
        y = limbs::times_pow10<3>(y, other.exponent_ - exponent_);
    return limbs::compare(x, y) * a;
}

Decimal Decimal::operator-() const
{
    Decimal d = *this;
    // Zero keeps no sign.
    d.negative_ = !is_zero() && !negative_;
    return d;
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    // Zeros must leave first: magnitude() calls them 0, so 0 + 1E-60 would otherwise pass for a
    // negligible addend and give 0.
    if (a.is_zero())
        return b;
    if (b.is_zero())
        return a;
    bool a_leads = a.magnitude() >= b.magnitude();
    const Decimal& big = a_leads ? a : b;
    const Decimal& small = a_leads ? b : a;
    if (small.magnitude() < big.magnitude() - kAddendReach)
        return big;
    // Both become whole multiples of the lower power: 1.5 + 0.25 is 150 + 25 at 10^-2.
    long low = std::min(big.exponent_, small.exponent_);
    Limbs<5> x = limbs::times_pow10<5>(big.digits_, big.exponent_ - low);
    Limbs<5> y = limbs::times_pow10<5>(small.digits_, small.exponent_ - low);
    if (big.negative_ == small.negative_) {
        limbs::add_to(x, y);
        return Decimal::from_parts(x, low, big.negative_);
    }
    // Equal magnitudes do not tell which operand is larger, and subtract_from needs the larger one
    // first. For 2 + -3 the second wins, so the result is 1 with its sign.
    int c = limbs::compare(x, y);
    if (c == 0)
        return Decimal();
    if (c > 0) {
        limbs::subtract_from(x, y);
        return Decimal::from_parts(x, low, big.negative_);
    }
    limbs::subtract_from(y, x);
    return Decimal::from_parts(y, low, small.negative_);
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    return a + -b;
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    // Two coefficients of up to 133 bits make at most 266, within the 320 of five limbs, so
    // from_parts does the only rounding.
    return Decimal::from_parts(limbs::product<5>(a.digits_, b.digits_), a.exponent_ + b.exponent_,
                               a.negative_ != b.negative_);
}

std::optional<Decimal> Decimal::divide(const Decimal& a, const Decimal& b)
{
    if (b.is_zero())
        return std::nullopt;
    if (a.is_zero())
        return a;
    // Gives the quotient at least 44 digits. 1 / 3 is 10^44 / 3, 44 threes at 10^-44, of which
    // from_parts keeps 40.
    long shift = std::max(0L, b.significant_digits() - a.significant_digits() + kQuotientGuard);
    Limbs<5> dividend = limbs::times_pow10<5>(a.digits_, shift);
    return from_parts(limbs::quotient(dividend, b.digits_), a.exponent_ - shift - b.exponent_,
                      a.negative_ != b.negative_);
}

} // namespace ocilite
