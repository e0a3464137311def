// Fixed-size unsigned integers in 64-bit limbs (least significant first) for the exact decimal
// and its SUM accumulator: enough room for any NUMBER operation, so no step ever allocates.
// Plain values; any thread may use its own.
#pragma once
#include <cstdint>

namespace ocilite::limbs {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

template <int N> struct Limbs {
    u64 w[N] = {};

    static constexpr Limbs of(u128 v)
    {
        Limbs r;
        r.w[0] = static_cast<u64>(v);
        if constexpr (N > 1)
            r.w[1] = static_cast<u64>(v >> 64);
        return r;
    }
    // Limbs in use: the index of the highest nonzero one plus one.
    constexpr int used() const
    {
        int n = N;
        while (n > 0 && w[n - 1] == 0)
            --n;
        return n;
    }
    constexpr bool is_zero() const { return used() == 0; }
    template <int M> constexpr Limbs<M> resized() const
    {
        Limbs<M> r;
        for (int i = 0; i < (M < N ? M : N); ++i)
            r.w[i] = w[i];
        return r;
    }
};

// (hi:lo) / d with hi < d; the remainder in `rem`.
inline u64 divide_128(u64 hi, u64 lo, u64 d, u64& rem)
{
#if defined(__x86_64__)
    u64 q;
    __asm__("divq %4" : "=a"(q), "=d"(rem) : "a"(lo), "d"(hi), "rm"(d));
    return q;
#else
    u128 n = (static_cast<u128>(hi) << 64) | lo;
    rem = static_cast<u64>(n % d);
    return static_cast<u64>(n / d);
#endif
}

// x = x * m + add; the carry out of the top limb (0 while the product fits).
template <int N> constexpr u64 multiply_small(Limbs<N>& x, u64 m, u64 add = 0)
{
    u64 carry = add;
    for (int i = 0; i < N; ++i) {
        u128 p = static_cast<u128>(x.w[i]) * m + carry;
        x.w[i] = static_cast<u64>(p);
        carry = static_cast<u64>(p >> 64);
    }
    return carry;
}

// x = x / d; the remainder.
template <int N> u64 divide_small(Limbs<N>& x, u64 d)
{
    u64 rem = 0;
    for (int i = x.used() - 1; i >= 0; --i)
        x.w[i] = divide_128(rem, x.w[i], d, rem);
    return rem;
}

// x += y; the carry out.
template <int N, int M> bool add_to(Limbs<N>& x, const Limbs<M>& y)
{
    static_assert(M <= N);
    bool carry = false;
    for (int i = 0; i < N; ++i) {
        u64 yi = i < M ? y.w[i] : 0;
        if (i >= M && !carry)
            return false;
        u64 s;
        bool c1 = __builtin_add_overflow(x.w[i], yi, &s);
        bool c2 = __builtin_add_overflow(s, static_cast<u64>(carry), &x.w[i]);
        carry = c1 || c2;
    }
    return carry;
}

// x -= y where x >= y.
template <int N, int M> void subtract_from(Limbs<N>& x, const Limbs<M>& y)
{
    static_assert(M <= N);
    bool borrow = false;
    for (int i = 0; i < N; ++i) {
        u64 yi = i < M ? y.w[i] : 0;
        if (i >= M && !borrow)
            return;
        u64 s;
        bool b1 = __builtin_sub_overflow(x.w[i], yi, &s);
        bool b2 = __builtin_sub_overflow(s, static_cast<u64>(borrow), &x.w[i]);
        borrow = b1 || b2;
    }
}

template <int N, int M> int compare(const Limbs<N>& x, const Limbs<M>& y)
{
    constexpr int K = N > M ? N : M;
    for (int i = K - 1; i >= 0; --i) {
        u64 a = i < N ? x.w[i] : 0, b = i < M ? y.w[i] : 0;
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

// The full product; R must hold it.
template <int R, int N, int M> Limbs<R> product(const Limbs<N>& x, const Limbs<M>& y)
{
    Limbs<R> r;
    int nx = x.used(), ny = y.used();
    for (int i = 0; i < nx; ++i) {
        u64 carry = 0;
        for (int j = 0; j < ny && i + j < R; ++j) {
            u128 p = static_cast<u128>(x.w[i]) * y.w[j] + r.w[i + j] + carry;
            r.w[i + j] = static_cast<u64>(p);
            carry = static_cast<u64>(p >> 64);
        }
        if (i + ny < R)
            r.w[i + ny] = carry;
    }
    return r;
}

// x / y truncated, y nonzero: long division with 64-bit digits (Knuth's algorithm D).
template <int N, int M> Limbs<N> quotient(const Limbs<N>& x, const Limbs<M>& y)
{
    Limbs<N> q;
    int n = y.used(), total = x.used();
    if (n == 1) {
        q = x;
        divide_small(q, y.w[0]);
        return q;
    }
    if (total < n)
        return q;
    // Both shifted so that the divisor's top limb has its top bit set.
    int s = __builtin_clzll(y.w[n - 1]);
    u64 v[M] = {}, u[N + 1] = {};
    for (int i = n - 1; i > 0; --i)
        v[i] = (y.w[i] << s) | (s ? y.w[i - 1] >> (64 - s) : 0);
    v[0] = y.w[0] << s;
    u[total] = s ? x.w[total - 1] >> (64 - s) : 0;
    for (int i = total - 1; i > 0; --i)
        u[i] = (x.w[i] << s) | (s ? x.w[i - 1] >> (64 - s) : 0);
    u[0] = x.w[0] << s;
    for (int j = total - n; j >= 0; --j) {
        u128 top = (static_cast<u128>(u[j + n]) << 64) | u[j + n - 1];
        u128 qhat = top / v[n - 1], rhat = top % v[n - 1];
        while ((qhat >> 64) != 0 || qhat * v[n - 2] > ((rhat << 64) | u[j + n - 2])) {
            --qhat;
            rhat += v[n - 1];
            if ((rhat >> 64) != 0)
                break;
        }
        __int128 borrow = 0, t = 0;
        for (int i = 0; i < n; ++i) {
            u128 p = qhat * v[i];
            t = static_cast<__int128>(u[i + j]) - borrow - static_cast<u64>(p);
            u[i + j] = static_cast<u64>(t);
            borrow = static_cast<__int128>(p >> 64) - (t >> 64);
        }
        t = static_cast<__int128>(u[j + n]) - borrow;
        u[j + n] = static_cast<u64>(t);
        q.w[j] = static_cast<u64>(qhat);
        if (t < 0) {
            --q.w[j];
            u64 carry = 0;
            for (int i = 0; i < n; ++i) {
                u128 sum = static_cast<u128>(u[i + j]) + v[i] + carry;
                u[i + j] = static_cast<u64>(sum);
                carry = static_cast<u64>(sum >> 64);
            }
            u[j + n] += carry;
        }
    }
    return q;
}

constexpr u64 kPow10Small[] = {1ULL,
                               10ULL,
                               100ULL,
                               1000ULL,
                               10000ULL,
                               100000ULL,
                               1000000ULL,
                               10000000ULL,
                               100000000ULL,
                               1000000000ULL,
                               10000000000ULL,
                               100000000000ULL,
                               1000000000000ULL,
                               10000000000000ULL,
                               100000000000000ULL,
                               1000000000000000ULL,
                               10000000000000000ULL,
                               100000000000000000ULL,
                               1000000000000000000ULL,
                               10000000000000000000ULL};
constexpr int kMaxSmallPower = 19;

// Division by one divisor many times as multiplications (Moller and Granlund, "Improved
// division by invariant integers"): the divisor shifted to set its top bit, and its reciprocal.
struct Divisor {
    int shift;
    u64 normalized;
    u64 reciprocal;
};

constexpr Divisor pow10_divisor(int k)
{
    int shift = 0;
    while ((kPow10Small[k] << shift) >> 63 == 0)
        ++shift;
    u64 d = kPow10Small[k] << shift;
    return {shift, d, static_cast<u64>(~static_cast<u128>(0) / d)};
}

// Any nonzero divisor: its reciprocal costs one hardware division.
inline Divisor divisor_of(u64 d)
{
    int shift = __builtin_clzll(d);
    u64 normalized = d << shift, rem;
    return {shift, normalized, divide_128(~normalized, ~0ULL, normalized, rem)};
}

constexpr Divisor kPow10Divisors[] = {
    pow10_divisor(0),  pow10_divisor(1),  pow10_divisor(2),  pow10_divisor(3),  pow10_divisor(4),
    pow10_divisor(5),  pow10_divisor(6),  pow10_divisor(7),  pow10_divisor(8),  pow10_divisor(9),
    pow10_divisor(10), pow10_divisor(11), pow10_divisor(12), pow10_divisor(13), pow10_divisor(14),
    pow10_divisor(15), pow10_divisor(16), pow10_divisor(17), pow10_divisor(18), pow10_divisor(19)};

// (hi:lo) / d.normalized with hi < d.normalized; the remainder in `rem`.
inline u64 divide_128_by(const Divisor& d, u64 hi, u64 lo, u64& rem)
{
    u128 p = static_cast<u128>(d.reciprocal) * hi + ((static_cast<u128>(hi) << 64) | lo);
    u64 q = static_cast<u64>(p >> 64) + 1;
    u64 r = lo - q * d.normalized;
    // Taken about half the time: without a branch to mispredict.
    u64 back = 0 - static_cast<u64>(r > static_cast<u64>(p));
    q += back;
    r += back & d.normalized;
    if (r >= d.normalized) {
        ++q;
        r -= d.normalized;
    }
    rem = r;
    return q;
}

// (hi:lo) / d for the divisor itself (not shifted) with hi below it; the remainder in `rem`.
inline u64 divide_128_by_unshifted(const Divisor& d, u64 hi, u64 lo, u64& rem)
{
    int s = d.shift;
    u64 top = s ? (hi << s) | (lo >> (64 - s)) : hi;
    u64 q = divide_128_by(d, top, lo << s, rem);
    rem >>= s;
    return q;
}

// x = x / 10^k for 1 <= k <= 19 (x unchanged when `keep`); the remainder.
template <int N> u64 divide_small_pow10(Limbs<N>& x, int k, bool keep = false)
{
    const Divisor& d = kPow10Divisors[k];
    int n = x.used();
    if (n == 0)
        return 0;
    int s = d.shift;
    u64 rem = s ? x.w[n - 1] >> (64 - s) : 0;
    for (int i = n - 1; i >= 0; --i) {
        u64 lo = (x.w[i] << s) | (s && i > 0 ? x.w[i - 1] >> (64 - s) : 0);
        u64 q = divide_128_by(d, rem, lo, rem);
        if (!keep)
            x.w[i] = q;
    }
    return rem >> s;
}

// x *= 10^k; false when the product does not fit (x is then undefined).
template <int N> bool multiply_pow10(Limbs<N>& x, long k)
{
    for (; k > 0; k -= kMaxSmallPower)
        if (multiply_small(x, kPow10Small[k < kMaxSmallPower ? k : kMaxSmallPower]) != 0)
            return false;
    return true;
}

// x /= 10^k, truncating; whether anything nonzero was cut off.
template <int N> bool divide_pow10(Limbs<N>& x, long k)
{
    bool inexact = false;
    for (; k > 0 && !x.is_zero(); k -= kMaxSmallPower)
        inexact |=
            divide_small_pow10(x, k < kMaxSmallPower ? static_cast<int>(k) : kMaxSmallPower) != 0;
    return inexact;
}

// 10^k for k up to the largest power that N limbs hold.
template <int N> constexpr Limbs<N> pow10(long k)
{
    Limbs<N> r = Limbs<N>::of(1);
    for (; k > 0; k -= kMaxSmallPower)
        multiply_small(r, kPow10Small[k < kMaxSmallPower ? k : kMaxSmallPower]);
    return r;
}

// 10^0 to 10^96, the powers that five limbs hold.
constexpr int kTabledLimbs = 5;
constexpr int kTabledPowers = 97;
struct Pow10Table {
    Limbs<kTabledLimbs> p[kTabledPowers];
};
constexpr Pow10Table make_pow10_table()
{
    Pow10Table t;
    for (int k = 0; k < kTabledPowers; ++k)
        t.p[k] = pow10<kTabledLimbs>(k);
    return t;
}
inline constexpr Pow10Table kPow10Table = make_pow10_table();

// x * 10^k for k < kTabledPowers, when the product fits R limbs.
template <int R, int N> Limbs<R> times_pow10(const Limbs<N>& x, long k)
{
    return product<R>(x, kPow10Table.p[k]);
}

// Decimal digits of x (0 for zero).
template <int N> int digit_count(const Limbs<N>& x)
{
    int n = x.used();
    if (n == 0)
        return 0;
    int bits = 64 * (n - 1) + 64 - __builtin_clzll(x.w[n - 1]);
    // floor(bits * log10(2)) is the count or one less (log10(2) to 32 bits holds for any N here).
    constexpr u64 kLog10Of2Fixed32 = 1292913986;
    int estimate = static_cast<int>(static_cast<u64>(bits) * kLog10Of2Fixed32 >> 32);
    if (n == 1)
        return estimate + (x.w[0] >= kPow10Small[estimate]);
    if (estimate < kTabledPowers)
        return estimate + (compare(x, kPow10Table.p[estimate]) >= 0);
    return estimate + (compare(x, pow10<N>(estimate)) >= 0);
}

} // namespace ocilite::limbs
