// Exact NUMBER arithmetic as SQL functions: * and / (OCILITE_MUL, OCILITE_DIV; + and - go
// through OCILITE_ADD / OCILITE_SUB), the aggregates SUM, AVG, MIN and MAX (SUM and AVG also of
// a quotient's two operands), and the helpers that keep comparisons exact where wide numbers
// meet others. Values that INTEGER or REAL hold
// exactly take a fast path of scaled 128-bit integers; only the rest goes through Decimal.
#include "exact_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "binary_arithmetic.h"
#include "conn.h"
#include "decimal_quotient.h"
#include "decimal_sum.h"
#include "interval.h"
#include "interval_arithmetic.h"
#include "number_math.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"
#include "statement.h"

namespace ocilite {
namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxDoubleScale = 22;
constexpr int kMaxFastScale = 17;
// A scaled double this close to a whole number may stand for it (a few units in the last place).
constexpr double kScaledNearWhole = 0x1p-50;

using i128 = __int128;

i128 pow10_i128(int k)
{
    i128 r = 1;
    while (k-- > 0)
        r *= 10;
    return r;
}

// A number that INTEGER or REAL holds exactly, as m / 10^scale.
struct Scaled {
    i128 m = 0;
    int scale = 0;
};

// `type` is v's, read once by callers that test it themselves.
bool scaled_of(sqlite3_value* v, int type, Scaled& out)
{
    switch (type) {
    case SQLITE_INTEGER:
        out = {sqlite3_value_int64(v), 0};
        return true;
    case SQLITE_FLOAT: {
        // The double stands for its 15-digit value: r / 10^k when that reads back as the double.
        double x = sqlite3_value_double(v);
        for (int k = 0; k <= kMaxFastScale; ++k) {
            double t = x * kPow10[k];
            if (!(std::fabs(t) < 1e15))
                return false;
            double r = nearest_whole(t);
            double off = std::fabs(t - r);
            if (off == 0 || (off <= std::fabs(t) * kScaledNearWhole && r / kPow10[k] == x)) {
                out = {static_cast<long long>(r), k};
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

bool scaled_of(sqlite3_value* v, Scaled& out)
{
    return scaled_of(v, sqlite3_value_type(v), out);
}

// Both at the larger scale; false when that would not fit.
bool align(Scaled& a, Scaled& b)
{
    if (a.scale == b.scale)
        return true;
    Scaled& low = a.scale < b.scale ? a : b;
    int target = std::max(a.scale, b.scale);
    int shift = target - low.scale;
    // A 64-bit value times at most 10^18 fits without a check.
    if (shift <= kMaxFastScale + 1 && low.m >= INT64_MIN && low.m <= INT64_MAX)
        low.m *= static_cast<i128>(limbs::kPow10Small[shift]);
    else if (__builtin_mul_overflow(low.m, pow10_i128(shift), &low.m))
        return false;
    low.scale = target;
    return true;
}

Decimal decimal_of_scaled(const Scaled& s)
{
    return Decimal::scaled(s.m, -s.scale);
}

void result_scaled(sqlite3_context* ctx, Scaled s)
{
    while (s.scale > 0 && s.m % 10 == 0) {
        s.m /= 10;
        --s.scale;
    }
    if (s.scale == 0 && s.m >= INT64_MIN && s.m <= INT64_MAX)
        return sqlite3_result_int64(ctx, static_cast<long long>(s.m));
    if (s.m > -1000000000000000 && s.m < 1000000000000000 && s.scale <= kMaxDoubleScale)
        return sqlite3_result_double(ctx, static_cast<double>(s.m) / kPow10[s.scale]);
    result_decimal(ctx, decimal_of_scaled(s));
}

void invalid_number(sqlite3_context* ctx)
{
    result_ora(ctx, ora_error(1722));
}

bool either_null(sqlite3_value* a, sqlite3_value* b)
{
    return sqlite3_value_type(a) == SQLITE_NULL || sqlite3_value_type(b) == SQLITE_NULL;
}

// Arithmetic with an infinity, which only the binary types hold, is theirs; the NaN it may give
// cannot be kept (the engine would store it as NULL), so it is refused. False when neither
// operand is infinite.
bool infinite_arithmetic(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b, char op)
{
    auto infinite = [](sqlite3_value* v) {
        return sqlite3_value_type(v) == SQLITE_FLOAT && std::isinf(sqlite3_value_double(v));
    };
    if (!infinite(a) && !infinite(b))
        return false;
    if (either_null(a, b)) {
        sqlite3_result_null(ctx);
        return true;
    }
    auto value = [](sqlite3_value* v) {
        auto wide = is_wide_number(v) ? decimal_of(v) : std::nullopt;
        return wide ? wide->as_double() : sqlite3_value_double(v);
    };
    const double x = value(a), y = value(b);
    const double r = op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y;
    if (std::isnan(r))
        result_ora(ctx, unbuilt_feature("NaN"));
    else
        sqlite3_result_double(ctx, r);
    return true;
}

void fn_mul(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (binary_arithmetic(ctx, v[0], v[1], '*'))
        return;
    if (either_null(v[0], v[1]))
        return sqlite3_result_null(ctx);
    if (infinite_arithmetic(ctx, v[0], v[1], '*'))
        return;
    if (interval_arithmetic(ctx, v[0], v[1], '*'))
        return;
    Scaled a, b;
    if (scaled_of(v[0], a) && scaled_of(v[1], b)) {
        Scaled r;
        if (!__builtin_mul_overflow(a.m, b.m, &r.m)) {
            r.scale = a.scale + b.scale;
            return result_scaled(ctx, r);
        }
    }
    auto x = decimal_of(v[0]), y = decimal_of(v[1]);
    if (!x || !y)
        return invalid_number(ctx);
    result_decimal(ctx, *x * *y);
}

// x / y as NUMBER division gives it, in the form it came out in: no SQL value is made, so SUM and
// AVG of a quotient can take it as it is.
struct Quotient {
    enum class Kind {
        Null,
        Plain,
        Bytes,
        Wide,
        Coefficient,
        InvalidNumber,
        DivideByZero,
        Overflow
    } kind = Kind::Null;
    Scaled plain;                    // Kind::Plain
    ShortQuotient bytes;             // Kind::Bytes: bytes and length
    Decimal wide;                    // Kind::Wide
    QuotientCoefficient coefficient; // Kind::Coefficient, with `negative`
    bool negative = false;
};

// Short quotients take operands below 2^64 in magnitude.
constexpr i128 kShortLimit = static_cast<i128>(1) << 64;

// a / b of nonzero a and b; `for_total` as for quotient_of().
void short_quotient_of(const Scaled& a, const Scaled& b, Quotient& q, bool for_total)
{
    using Kind = Quotient::Kind;
    auto magnitude = [](i128 m) { return static_cast<std::uint64_t>(m < 0 ? -m : m); };
    if (for_total) {
        q.kind = Kind::Coefficient;
        q.coefficient =
            short_quotient_coefficient(magnitude(a.m), magnitude(b.m), b.scale - a.scale);
        q.negative = (a.m < 0) != (b.m < 0);
        return;
    }
    q.bytes = short_quotient(magnitude(a.m), magnitude(b.m), b.scale - a.scale,
                             (a.m < 0) != (b.m < 0));
    const ShortQuotient& s = q.bytes;
    if (s.length != 0) {
        q.kind = Kind::Bytes;
    } else if (s.exponent <= 0) {
        q.kind = Kind::Plain;
        q.plain = Scaled{s.coefficient, static_cast<int>(-s.exponent)};
    } else {
        q.kind = Kind::Wide;
        q.wide = Decimal::scaled(s.coefficient, s.exponent);
    }
}

void decimal_quotient_of(const std::optional<Decimal>& n, const std::optional<Decimal>& d,
                         Quotient& q)
{
    if (!n || !d) {
        q.kind = Quotient::Kind::InvalidNumber;
        return;
    }
    auto r = Decimal::divide(*n, *d);
    q.kind = r ? Quotient::Kind::Wide : Quotient::Kind::DivideByZero;
    if (r)
        q.wide = *r;
}

// `for_total`: a quotient of two short values may come as Kind::Coefficient, for a running
// total; otherwise as the stored value's form.
void quotient_of(sqlite3_value* x, sqlite3_value* y, Quotient& q, bool for_total)
{
    using Kind = Quotient::Kind;
    int type_a = sqlite3_value_type(x), type_b = sqlite3_value_type(y);
    if (type_a == SQLITE_NULL || type_b == SQLITE_NULL) {
        q.kind = Kind::Null;
        return;
    }
    if (type_a == SQLITE_INTEGER && type_b == SQLITE_INTEGER) {
        long long a = sqlite3_value_int64(x), b = sqlite3_value_int64(y);
        if (b != 0 && !(b == -1 && a == INT64_MIN) && a % b == 0) {
            q.kind = Kind::Plain;
            q.plain = Scaled{a / b, 0};
            return;
        }
    }
    Scaled a, b;
    if (scaled_of(x, type_a, a) && scaled_of(y, type_b, b) && a.m != 0 && b.m != 0)
        return short_quotient_of(a, b, q, for_total);
    decimal_quotient_of(decimal_of(x), decimal_of(y), q);
}

// x / (y + z), or x / (y - z) when `subtract`, for a running total: the divisor is not stored
// as a value and read back. Its errors come first, as the sum's call would raise them before
// the division's.
void shifted_quotient_of(sqlite3_value* x, sqlite3_value* y, sqlite3_value* z, bool subtract,
                         Quotient& q)
{
    using Kind = Quotient::Kind;
    int type_y = sqlite3_value_type(y), type_z = sqlite3_value_type(z);
    if (type_y == SQLITE_NULL || type_z == SQLITE_NULL) {
        q.kind = Kind::Null;
        return;
    }
    Scaled b, c;
    if (scaled_of(y, type_y, b) && scaled_of(z, type_z, c) && align(b, c) &&
        !(subtract ? __builtin_sub_overflow(b.m, c.m, &b.m)
                   : __builtin_add_overflow(b.m, c.m, &b.m))) {
        int type_x = sqlite3_value_type(x);
        Scaled a;
        if (type_x == SQLITE_NULL)
            q.kind = Kind::Null;
        else if (scaled_of(x, type_x, a) && a.m != 0 && b.m != 0 && b.m > -kShortLimit &&
                 b.m < kShortLimit)
            short_quotient_of(a, b, q, true);
        else
            decimal_quotient_of(decimal_of(x), decimal_of_scaled(b), q);
        return;
    }
    auto p = decimal_of(y), r = decimal_of(z);
    if (!p || !r) {
        q.kind = Kind::InvalidNumber;
        return;
    }
    Decimal divisor = subtract ? *p - *r : *p + *r;
    if (divisor.overflow())
        q.kind = Kind::Overflow;
    else if (sqlite3_value_type(x) == SQLITE_NULL)
        q.kind = Kind::Null;
    else
        decimal_quotient_of(decimal_of(x), divisor, q);
}

// Ends the SQL function with the quotient's error; false when there is none.
bool quotient_failed(sqlite3_context* ctx, const Quotient& q)
{
    if (q.kind == Quotient::Kind::InvalidNumber)
        invalid_number(ctx);
    else if (q.kind == Quotient::Kind::DivideByZero)
        result_ora(ctx, ora_error(1476));
    else if (q.kind == Quotient::Kind::Overflow)
        result_ora(ctx, ora_error(1426));
    else
        return false;
    return true;
}

void fn_div(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (binary_arithmetic(ctx, v[0], v[1], '/'))
        return;
    if (!either_null(v[0], v[1]) && interval_arithmetic(ctx, v[0], v[1], '/'))
        return;
    if (infinite_arithmetic(ctx, v[0], v[1], '/'))
        return;
    Quotient q;
    quotient_of(v[0], v[1], q, false);
    if (quotient_failed(ctx, q))
        return;
    switch (q.kind) {
    case Quotient::Kind::Plain:
        // A quotient of 15 digits or fewer leaves as a double straight from its coefficient.
        return result_scaled(ctx, q.plain);
    case Quotient::Kind::Bytes:
        return sqlite3_result_blob(ctx, q.bytes.bytes, static_cast<int>(q.bytes.length),
                                   SQLITE_TRANSIENT);
    case Quotient::Kind::Wide:
        return result_decimal(ctx, q.wide);
    default:
        return sqlite3_result_null(ctx);
    }
}

// Greatest number that INTEGER or REAL holds exactly and that is not above d (least not below
// when `up`): a plain value compared with it orders as with d itself.
Decimal nearest_plain(const Decimal& d, bool up)
{
    long unit = d.exponent() + std::max(d.significant_digits() - 15, 0L);
    Decimal best = up ? d.ceil_at(unit) : d.floor_at(unit);
    Decimal whole = up ? d.ceil() : d.floor();
    if (whole.magnitude() < 18 && (up ? whole.compare(best) < 0 : whole.compare(best) > 0))
        best = whole;
    return best;
}

void plain_bound(sqlite3_context* ctx, sqlite3_value* v, bool up)
{
    if (!is_wide_number(v))
        return sqlite3_result_value(ctx, v);
    result_decimal(ctx, nearest_plain(*decimal_of(v), up));
}

void fn_plain_floor(sqlite3_context* ctx, int, sqlite3_value** v)
{
    plain_bound(ctx, v[0], false);
}

void fn_plain_ceil(sqlite3_context* ctx, int, sqlite3_value** v)
{
    plain_bound(ctx, v[0], true);
}

// SQLite's order of values of different classes, with every number in one class.
int value_class(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return 1;
    case SQLITE_TEXT:
        return 2;
    default:
        return is_wide_number(v) ? 1 : 3;
    }
}

int compare_values(sqlite3_value* a, sqlite3_value* b)
{
    int ca = value_class(a), cb = value_class(b);
    if (ca != cb)
        return ca < cb ? -1 : 1;
    if (ca == 1) {
        int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
        if (ta != SQLITE_BLOB && tb != SQLITE_BLOB) {
            long double x = ta == SQLITE_INTEGER ? sqlite3_value_int64(a) : sqlite3_value_double(a);
            long double y = tb == SQLITE_INTEGER ? sqlite3_value_int64(b) : sqlite3_value_double(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return decimal_of(a)->compare(*decimal_of(b));
    }
    int na = sqlite3_value_bytes(a), nb = sqlite3_value_bytes(b);
    const void* pa =
        ca == 2 ? static_cast<const void*>(sqlite3_value_text(a)) : sqlite3_value_blob(a);
    const void* pb =
        ca == 2 ? static_cast<const void*>(sqlite3_value_text(b)) : sqlite3_value_blob(b);
    int c = std::memcmp(pa, pb, static_cast<size_t>(std::min(na, nb)));
    return c != 0 ? (c < 0 ? -1 : 1) : (na < nb ? -1 : (na > nb ? 1 : 0));
}

void fn_compare(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (either_null(v[0], v[1]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, compare_values(v[0], v[1]));
}

// ABS, CEIL, FLOOR and SIGN: whole numbers and doubles keep SQLite's own speed.
template <int Which> void fn_unary(sqlite3_context* ctx, int, sqlite3_value** v)
{
    int type = sqlite3_value_type(v[0]);
    if (type == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (type == SQLITE_INTEGER && sqlite3_value_int64(v[0]) != INT64_MIN) {
        long long i = sqlite3_value_int64(v[0]);
        return sqlite3_result_int64(ctx, Which == 0   ? std::llabs(i)
                                         : Which == 3 ? (i > 0) - (i < 0)
                                                      : i);
    }
    auto d = decimal_of(v[0]);
    if (!d)
        return invalid_number(ctx);
    switch (Which) {
    case 0:
        return result_decimal(ctx, d->negative() ? -*d : *d);
    case 1:
        return result_decimal(ctx, d->ceil());
    case 2:
        return result_decimal(ctx, d->floor());
    default:
        return sqlite3_result_int(ctx, d->is_zero() ? 0 : d->negative() ? -1 : 1);
    }
}

// Oracle's MOD: m - n * TRUNC(m / n), and m itself when n is 0.
void fn_mod(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (either_null(v[0], v[1]))
        return sqlite3_result_null(ctx);
    Scaled a, b;
    if (scaled_of(v[0], a) && scaled_of(v[1], b) && align(a, b)) {
        if (b.m == 0)
            return result_scaled(ctx, a);
        return result_scaled(ctx, Scaled{a.m % b.m, a.scale});
    }
    auto m = decimal_of(v[0]), n = decimal_of(v[1]);
    if (!m || !n)
        return invalid_number(ctx);
    // The remainder is taken on whole coefficients: a quotient rounded to 40 digits first
    // would give a wrong remainder for wide values.
    result_decimal(ctx, number_remainder(*m, *n));
}

// SUM and AVG: scaled integers while they hold the total, then an unrounded exact total, so
// that a window frame that drops a row gives back exactly what adding it took.
struct SumState {
    long long count;
    bool wide;
    unsigned char total[sizeof(Scaled)]; // a Scaled; SQLite's context memory is 8-byte aligned
    DecimalSum exact;
    // A total of intervals: no number is among its terms.
    enum class Intervals : unsigned char { None, DayToSecond, YearToMonth } intervals;
    long long months;
    unsigned char nanos[sizeof(IntervalNanos)]; // an IntervalNanos, kept as total is
};

IntervalNanos nanos_of(const SumState& s)
{
    IntervalNanos n;
    std::memcpy(&n, s.nanos, sizeof n);
    return n;
}

// Adds (or takes away) an interval term; false when it meets terms of another kind (a number
// or the other kind of interval), which no statement Oracle accepts holds.
bool add_interval(SumState& s, const IntervalValue& term, bool remove)
{
    using Kind = SumState::Intervals;
    const Kind kind = term.year_to_month ? Kind::YearToMonth : Kind::DayToSecond;
    if ((s.intervals != Kind::None && s.intervals != kind) ||
        (s.intervals == Kind::None && s.count != 0))
        return false;
    s.intervals = kind;
    s.count += remove ? -1 : 1;
    s.months += remove ? -term.months : term.months;
    const IntervalNanos total = nanos_of(s) + (remove ? -term.nanos : term.nanos);
    std::memcpy(s.nanos, &total, sizeof total);
    return true;
}

Scaled total_of(const SumState& s)
{
    Scaled t;
    std::memcpy(&t, s.total, sizeof t);
    return t;
}

void set_total(SumState& s, const Scaled& t)
{
    std::memcpy(s.total, &t, sizeof t);
}

// One term of a total as it came: a plain number, a wide number's bytes or a decimal; none of
// them for a value that is no number.
struct SumTerm {
    const Scaled* plain = nullptr;
    const unsigned char* bytes = nullptr;
    size_t length = 0;
    const Decimal* wide = nullptr;
    const QuotientCoefficient* coefficient = nullptr;
    bool negative = false; // the coefficient's sign
};

void sum_take(sqlite3_context* ctx, const SumTerm& term, bool remove)
{
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    if (s->intervals != SumState::Intervals::None)
        return result_ora(ctx, ora_error(932));
    s->count += remove ? -1 : 1;
    if (!s->wide && term.plain) {
        Scaled t = total_of(*s), x = *term.plain;
        if (x.scale <= kMaxFastScale && align(t, x) &&
            !(remove ? __builtin_sub_overflow(t.m, x.m, &t.m)
                     : __builtin_add_overflow(t.m, x.m, &t.m))) {
            set_total(*s, t);
            return;
        }
    }
    if (!s->wide) {
        s->wide = true;
        s->exact.add(decimal_of_scaled(total_of(*s)));
    }
    std::optional<bool> added;
    if (term.bytes)
        added = s->exact.add_bytes(term.bytes, term.length, remove);
    else if (term.plain)
        added = s->exact.add_scaled(term.plain->m, -term.plain->scale, remove);
    else if (term.wide)
        added = remove ? s->exact.subtract(*term.wide) : s->exact.add(*term.wide);
    else if (term.coefficient)
        added = s->exact.add_magnitude(term.coefficient->magnitude, term.coefficient->exponent,
                                       term.negative != remove);
    if (!added)
        return invalid_number(ctx);
    if (!*added)
        result_ora(ctx, ora_error(1426));
}

void sum_add(sqlite3_context* ctx, sqlite3_value* v, bool remove)
{
    int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return;
    SumTerm term;
    Scaled x;
    std::optional<Decimal> d;
    if (scaled_of(v, type, x)) {
        term.plain = &x;
    } else if (type == SQLITE_BLOB) {
        term.bytes = static_cast<const unsigned char*>(sqlite3_value_blob(v));
        term.length = static_cast<size_t>(sqlite3_value_bytes(v));
    } else if ((d = decimal_of(v))) {
        term.wide = &*d;
    } else if (IntervalValue interval; type == SQLITE_TEXT && read_interval(text_of(v), interval)) {
        // Intervals add up to an interval of their kind.
        auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
        if (!s)
            return sqlite3_result_error_nomem(ctx);
        if (!add_interval(*s, interval, remove))
            result_ora(ctx, ora_error(932));
        return;
    }
    sum_take(ctx, term, remove);
}

// SUM and AVG of x / y, and of x / (y + z) or x / (y - z) as (x, y, z, subtract): the quotient
// goes into the total without being stored as a value and read back, with the errors and NULLs
// the division gives.
void sum_quotient_add(sqlite3_context* ctx, int argc, sqlite3_value** v, bool remove)
{
    Quotient q;
    if (argc == 4)
        shifted_quotient_of(v[0], v[1], v[2], sqlite3_value_int(v[3]) != 0, q);
    else
        quotient_of(v[0], v[1], q, true);
    if (quotient_failed(ctx, q) || q.kind == Quotient::Kind::Null)
        return;
    SumTerm term;
    if (q.kind == Quotient::Kind::Plain) {
        term.plain = &q.plain;
    } else if (q.kind == Quotient::Kind::Coefficient) {
        term.coefficient = &q.coefficient;
        term.negative = q.negative;
    } else {
        term.wide = &q.wide;
    }
    sum_take(ctx, term, remove);
}

void sum_quotient_step(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    sum_quotient_add(ctx, argc, v, false);
}

void sum_quotient_inverse(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    sum_quotient_add(ctx, argc, v, true);
}

void sum_step(sqlite3_context* ctx, int, sqlite3_value** v)
{
    sum_add(ctx, v[0], false);
}

void sum_inverse(sqlite3_context* ctx, int, sqlite3_value** v)
{
    sum_add(ctx, v[0], true);
}

// The total of intervals, or their average: a day-to-second one to the nanosecond, rounded half
// away from zero; a year-to-month one only where it comes out in whole months.
void interval_result(sqlite3_context* ctx, const SumState& s, bool average)
{
    IntervalValue out;
    out.year_to_month = s.intervals == SumState::Intervals::YearToMonth;
    out.months = s.months;
    out.nanos = nanos_of(s);
    if (average && out.year_to_month) {
        if (out.months % s.count != 0)
            return result_ora(ctx, unbuilt_feature("AVG of INTERVAL YEAR TO MONTH in parts of a month"));
        out.months /= s.count;
    } else if (average) {
        const IntervalNanos n = out.nanos < 0 ? -out.nanos : out.nanos;
        const IntervalNanos q = (n + s.count / 2) / s.count;
        out.nanos = out.nanos < 0 ? -q : q;
    }
    // Nine digits of days or years at most, as the types hold.
    constexpr long long kMaxMonths = 12LL * 1000000000;
    constexpr IntervalNanos kMaxNanos = static_cast<IntervalNanos>(1000000000LL) * 86400 * kNanosPerSecond;
    if (out.year_to_month ? out.months >= kMaxMonths || out.months <= -kMaxMonths
                          : out.nanos >= kMaxNanos || out.nanos <= -kMaxNanos)
        return result_ora(ctx, ora_error(1873));
    result_text(ctx, stored_interval(out));
}

void sum_result(sqlite3_context* ctx, bool average)
{
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0)
        return sqlite3_result_null(ctx);
    if (s->intervals != SumState::Intervals::None)
        return interval_result(ctx, *s, average);
    if (!average && !s->wide)
        return result_scaled(ctx, total_of(*s));
    Decimal total = s->wide ? s->exact.total() : decimal_of_scaled(total_of(*s));
    if (!average)
        return result_decimal(ctx, total);
    result_decimal(ctx, *Decimal::divide(total, Decimal::from_int(s->count)));
}

void sum_value(sqlite3_context* ctx)
{
    sum_result(ctx, false);
}

void avg_value(sqlite3_context* ctx)
{
    sum_result(ctx, true);
}

// MIN and MAX with wide numbers in their place among the others.
struct ExtremeState {
    sqlite3_value* best;
};

template <bool Max> void extreme_step(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return;
    auto* s = static_cast<ExtremeState*>(sqlite3_aggregate_context(ctx, sizeof(ExtremeState)));
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    if (s->best) {
        int c = compare_values(v[0], s->best);
        if (Max ? c <= 0 : c >= 0)
            return;
    }
    sqlite3_value_free(s->best);
    s->best = sqlite3_value_dup(v[0]);
    if (!s->best)
        sqlite3_result_error_nomem(ctx);
}

void extreme_final(sqlite3_context* ctx)
{
    auto* s = static_cast<ExtremeState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->best)
        return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, s->best);
    sqlite3_value_free(s->best);
    s->best = nullptr;
}

} // namespace

int compare_number_values(sqlite3_value* a, sqlite3_value* b)
{
    return compare_values(a, b);
}

bool is_wide_number(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_BLOB &&
           wide_number(sqlite3_value_blob(v), sqlite3_value_bytes(v)).has_value();
}

std::optional<Decimal> wide_number(const void* p, int n)
{
    if (!p || n <= 0)
        return std::nullopt;
    return Decimal::from_bytes(static_cast<const unsigned char*>(p), static_cast<size_t>(n));
}

std::optional<Decimal> decimal_of(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return Decimal::from_int(sqlite3_value_int64(v));
    case SQLITE_FLOAT: {
        double d = sqlite3_value_double(v);
        if (!std::isfinite(d))
            return std::nullopt;
        return Decimal::from_double(d);
    }
    case SQLITE_BLOB:
        return wide_number(sqlite3_value_blob(v), sqlite3_value_bytes(v));
    case SQLITE_TEXT: {
        auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        auto d = Decimal::parse(std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(v))));
        if (d && d->overflow())
            return std::nullopt;
        return d;
    }
    default:
        return std::nullopt;
    }
}

namespace {

// The narrowest exact storage of a number: INTEGER, REAL, or a wide BLOB.
template <class Sink> auto narrowest(const Decimal& d, Sink&& sink)
{
    if (auto whole = d.as_int64())
        return sink(*whole, 0.0, nullptr, 0);
    long magnitude = d.magnitude();
    if (d.significant_digits() <= 15 && magnitude > -300 && magnitude < 300)
        return sink(0LL, d.as_double(), nullptr, 0);
    unsigned char bytes[Decimal::kMaxBytes];
    return sink(0LL, 0.0, bytes, d.write_bytes(bytes));
}

} // namespace

void result_decimal(sqlite3_context* ctx, const Decimal& d)
{
    if (d.overflow())
        return result_ora(ctx, ora_error(1426));
    narrowest(d, [&](long long whole, double real, const unsigned char* bytes, size_t n) {
        if (bytes)
            sqlite3_result_blob(ctx, bytes, static_cast<int>(n), SQLITE_TRANSIENT);
        else if (real != 0)
            sqlite3_result_double(ctx, real);
        else
            sqlite3_result_int64(ctx, whole);
    });
}

int bind_decimal(sqlite3_stmt* st, int param, const Decimal& d)
{
    return narrowest(d, [&](long long whole, double real, const unsigned char* bytes, size_t n) {
        if (bytes)
            return sqlite3_bind_blob(st, param, bytes, static_cast<int>(n), SQLITE_TRANSIENT);
        if (real != 0)
            return sqlite3_bind_double(st, param, real);
        return sqlite3_bind_int64(st, param, whole);
    });
}

void add_numbers(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b, bool subtract)
{
    if (binary_arithmetic(ctx, a, b, subtract ? '-' : '+'))
        return;
    if (infinite_arithmetic(ctx, a, b, subtract ? '-' : '+'))
        return;
    Scaled x, y;
    if (scaled_of(a, x) && scaled_of(b, y) && align(x, y)) {
        Scaled r{0, x.scale};
        if (!(subtract ? __builtin_sub_overflow(x.m, y.m, &r.m)
                       : __builtin_add_overflow(x.m, y.m, &r.m)))
            return result_scaled(ctx, r);
    }
    auto p = decimal_of(a), q = decimal_of(b);
    if (!p || !q)
        return invalid_number(ctx);
    result_decimal(ctx, subtract ? *p - *q : *p + *q);
}

void register_exact_number_functions(Conn& c)
{
    int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    struct Scalar {
        const char* name;
        int args;
        SqlFunction fn;
    };
    // The operators read and give the binary types' marks (binary_arithmetic.h).
    const int marked = flags | SQLITE_SUBTYPE | SQLITE_RESULT_SUBTYPE;
    for (const Scalar& f : {Scalar{"OCILITE_MUL", 2, walled<fn_mul>},
                            Scalar{"OCILITE_DIV", 2, walled<fn_div>},
                            Scalar{"OCILITE_ARITHMETIC", -1, walled<fn_arithmetic_chain>}})
        sqlite3_create_function_v2(c.db, f.name, f.args, marked, &c, f.fn, nullptr, nullptr,
                                   nullptr);
    for (const Scalar& f :
         {Scalar{"OCILITE_PLAIN_FLOOR", 1, walled<fn_plain_floor>},
          Scalar{"OCILITE_PLAIN_CEIL", 1, walled<fn_plain_ceil>},
          Scalar{"OCILITE_COMPARE", 2, walled<fn_compare>}, Scalar{"ABS", 1, walled<fn_unary<0>>},
          Scalar{"CEIL", 1, walled<fn_unary<1>>}, Scalar{"FLOOR", 1, walled<fn_unary<2>>},
          Scalar{"SIGN", 1, walled<fn_unary<3>>}, Scalar{"MOD", 2, walled<fn_mod>}})
        sqlite3_create_function_v2(c.db, f.name, f.args, flags, &c, f.fn, nullptr, nullptr,
                                   nullptr);
    sqlite3_create_window_function(c.db, "OCILITE_SUM", 1, flags, &c, walled<sum_step>,
                                   walled_final<sum_value>, walled_final<sum_value>,
                                   walled<sum_inverse>, nullptr);
    sqlite3_create_window_function(c.db, "OCILITE_AVG", 1, flags, &c, walled<sum_step>,
                                   walled_final<avg_value>, walled_final<avg_value>,
                                   walled<sum_inverse>, nullptr);
    // Two arguments for x / y, four for x / (y + z) and x / (y - z).
    for (int args : {2, 4}) {
        sqlite3_create_window_function(c.db, "OCILITE_SUM_QUOTIENT", args, flags, &c,
                                       walled<sum_quotient_step>, walled_final<sum_value>,
                                       walled_final<sum_value>, walled<sum_quotient_inverse>,
                                       nullptr);
        sqlite3_create_window_function(c.db, "OCILITE_AVG_QUOTIENT", args, flags, &c,
                                       walled<sum_quotient_step>, walled_final<avg_value>,
                                       walled_final<avg_value>, walled<sum_quotient_inverse>,
                                       nullptr);
    }
    sqlite3_create_function_v2(c.db, "OCILITE_MIN", 1, flags, &c, nullptr,
                               walled<extreme_step<false>>, walled_final<extreme_final>, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_MAX", 1, flags, &c, nullptr,
                               walled<extreme_step<true>>, walled_final<extreme_final>, nullptr);
}

} // namespace ocilite
