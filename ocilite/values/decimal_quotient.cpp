// Short quotients by long division in chunks of eighteen decimal digits: each chunk is one
// 128-by-64-bit division by the divisor's reciprocal and falls apart into nine base-100
// digits, which is all the byte form holds. Twenty digits are kept and the twenty-first decides the
// rounding. A running total takes the same rounded value as one scaled division instead.
#include "decimal_quotient.h"

#include "decimal_limbs.h"

namespace ocilite {
namespace {

using limbs::u128;
using limbs::u64;

constexpr int kQuotientKeptDigits = 20;
constexpr int kQuotientChunkDigits = 9;
// Zeros before the first digit (at most a whole part's), the kept digits, the rounding digit,
// and room for a whole chunk beyond them.
constexpr int kQuotientDigitRoom = 11 + kQuotientKeptDigits + 1 + kQuotientChunkDigits;
constexpr u64 kQuotientChunk = 1000000000000000000ULL;
constexpr u64 kQuotient1e8 = 100000000ULL;
constexpr int kQuotientNarrowDigits = 15;

// The four base-100 digits of v < 10^8, most significant first.
void put_quotient_four(u64 v, unsigned char* out)
{
    auto hi = static_cast<unsigned>(v / 10000), lo = static_cast<unsigned>(v % 10000);
    out[0] = static_cast<unsigned char>(hi / 100);
    out[1] = static_cast<unsigned char>(hi % 100);
    out[2] = static_cast<unsigned char>(lo / 100);
    out[3] = static_cast<unsigned char>(lo % 100);
}

// The nine base-100 digits of v < 10^18, most significant first.
void put_quotient_chunk(u64 v, unsigned char* out)
{
    u64 top = v / kQuotient1e8;
    put_quotient_four(v % kQuotient1e8, out + 5);
    put_quotient_four(top % kQuotient1e8, out + 1);
    out[0] = static_cast<unsigned char>(top / kQuotient1e8);
}

} // namespace

ShortQuotient short_quotient(u64 a, u64 b, long exponent, bool negative)
{
    // Base-100 digits sit at even powers of ten.
    u128 n = a;
    if (exponent % 2 != 0) {
        n *= 10;
        --exponent;
    }
    // The power of 100 of the next digit to come.
    long position = exponent / 2;
    // One hardware division for the reciprocal; every digit after it comes by multiplication.
    limbs::Divisor divisor = limbs::divisor_of(b);
    u64 rem;
    auto hi = static_cast<u64>(n >> 64);
    u64 whole_high = hi < b ? 0 : hi / b;
    u128 whole =
        limbs::divide_128_by_unshifted(divisor, hi - whole_high * b, static_cast<u64>(n), rem);
    whole |= static_cast<u128>(whole_high) << 64;

    // Pieces of digits go straight into `buf`; the quotient's digits start at its first
    // nonzero one.
    unsigned char buf[kQuotientDigitRoom];
    int start = -1, end = 0;
    long lead = 0;
    auto placed = [&](int width) {
        if (start < 0) {
            int i = end;
            while (i < end + width && buf[i] == 0)
                ++i;
            if (i == end + width)
                return;
            start = i;
            lead = position + (end + width - 1 - i);
        }
        end += width;
    };
    if (whole != 0) {
        // Below 10 * 2^64: at most two digits above a chunk.
        auto below = static_cast<u64>(whole);
        unsigned top = 0;
        if (whole >= kQuotientChunk) {
            top = static_cast<unsigned>(whole / kQuotientChunk);
            below = static_cast<u64>(whole % kQuotientChunk);
        }
        buf[0] = static_cast<unsigned char>(top / 100);
        buf[1] = static_cast<unsigned char>(top % 100);
        put_quotient_chunk(below, buf + 2);
        placed(2 + kQuotientChunkDigits);
    }
    while ((start < 0 || end - start <= kQuotientKeptDigits) && rem != 0) {
        u128 p = static_cast<u128>(rem) * kQuotientChunk;
        u64 chunk = limbs::divide_128_by_unshifted(divisor, static_cast<u64>(p >> 64),
                                                   static_cast<u64>(p), rem);
        position -= kQuotientChunkDigits;
        put_quotient_chunk(chunk, buf + end);
        placed(kQuotientChunkDigits);
    }
    unsigned char* d = buf + start;
    int count = end - start;
    // Digits past the last one produced are zeros: the division came out even.
    if (count > kQuotientKeptDigits) {
        int guard = d[kQuotientKeptDigits];
        count = kQuotientKeptDigits;
        if (guard >= 50) {
            int i = count - 1;
            for (; i >= 0 && ++d[i] == 100; --i)
                d[i] = 0;
            if (i < 0) {
                d[0] = 1;
                count = 1;
                ++lead;
            }
        }
    }
    while (d[count - 1] == 0)
        --count;

    ShortQuotient q;
    long last = lead - count + 1;
    int decimal_digits = 2 * count - (d[0] < 10) - (d[count - 1] % 10 == 0);
    if (decimal_digits <= kQuotientNarrowDigits || last >= 0) {
        // Whole numbers end by 100^18 (|exponent| <= 17), so the coefficient stays below 10^38.
        u128 c = 0;
        for (int i = 0; i < count; ++i)
            c = c * 100 + d[i];
        q.coefficient = negative ? -static_cast<__int128>(c) : static_cast<__int128>(c);
        q.exponent = 2 * last;
        return q;
    }
    if (negative) {
        q.bytes[q.length++] = static_cast<unsigned char>(62 - lead);
        for (int i = 0; i < count; ++i)
            q.bytes[q.length++] = static_cast<unsigned char>(101 - d[i]);
        if (count < kQuotientKeptDigits)
            q.bytes[q.length++] = 102;
    } else {
        q.bytes[q.length++] = static_cast<unsigned char>(193 + lead);
        for (int i = 0; i < count; ++i)
            q.bytes[q.length++] = static_cast<unsigned char>(d[i] + 1);
    }
    return q;
}

QuotientCoefficient short_quotient_coefficient(u64 a, u64 b, long exponent)
{
    // The power of ten of the quotient's leading digit: a / b is below 10^t or not.
    int t = limbs::digit_count(limbs::Limbs<1>::of(a)) - limbs::digit_count(limbs::Limbs<1>::of(b));
    bool reaches = t >= 0 ? static_cast<u128>(a) >= static_cast<u128>(b) * limbs::kPow10Small[t]
                          : static_cast<u128>(a) * limbs::kPow10Small[-t] >= b;
    long magnitude = t - (reaches ? 0 : 1) + exponent;
    // Twenty base-100 digits from the leading one, which sits at an even power of ten: the
    // quotient over 100^last, rounded half up, lies in [100^19, 100^20].
    long last = 2 * ((magnitude >> 1) - (kQuotientKeptDigits - 1));
    // a * 10^scale / b < 10^40 with scale from 19 to 59: below 2^197.
    long scale = exponent - last;
    limbs::Limbs<4> n = limbs::times_pow10<4>(limbs::Limbs<1>::of(a), scale);
    limbs::Divisor divisor = limbs::divisor_of(b);
    QuotientCoefficient q;
    u64 rem = 0;
    for (int i = n.used() - 1; i >= 0; --i) {
        u64 digit = limbs::divide_128_by_unshifted(divisor, rem, n.w[i], rem);
        if (i < 3)
            q.magnitude.w[i] = digit;
    }
    if (rem >= b - b / 2)
        limbs::add_to(q.magnitude, limbs::Limbs<1>::of(1));
    q.exponent = last;
    return q;
}

} // namespace ocilite
