// CORR, COVAR_POP, COVAR_SAMP and the REGR_ functions over pairs (y, x): the pairs with a NULL
// in them do not count. Worked out in NUMBER arithmetic from the sums of the products of the
// distances from the first pair (which keeps the squares short, as the spread aggregates do),
// so that the sums of squares and products are exact and the quotients are NUMBER's rounding.
// Over BINARY_DOUBLE or BINARY_FLOAT values (binary_spreads.h) they work in double arithmetic,
// from the distances from the means. Each is a window function too: pairs leave the frame
// oldest first.
#include <cmath>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "binary_spreads.h"
#include "conn.h"
#include "decimal_sum.h"
#include "exact_numbers.h"
#include "number_math.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

// The pairs (y, x) in the frame, as NUMBERs or as doubles.
template <typename T> struct Pairs {
    std::deque<std::pair<T, T>> yx;
};

template <typename T> Pairs<T>* pairs(sqlite3_context* ctx, bool create)
{
    auto** slot =
        static_cast<Pairs<T>**>(sqlite3_aggregate_context(ctx, create ? sizeof(Pairs<T>*) : 0));
    if (!slot)
        return nullptr;
    if (!*slot && create)
        *slot = new Pairs<T>;
    return *slot;
}

bool counted(sqlite3_value** v)
{
    return sqlite3_value_type(v[0]) != SQLITE_NULL && sqlite3_value_type(v[1]) != SQLITE_NULL;
}

template <typename T> void pairs_step(sqlite3_context* ctx, int, sqlite3_value** v)
{
    Pairs<T>* p = pairs<T>(ctx, true);
    if (!p)
        return sqlite3_result_error_nomem(ctx);
    if (!counted(v))
        return;
    auto y = number_of(v[0], static_cast<T*>(nullptr));
    auto x = number_of(v[1], static_cast<T*>(nullptr));
    if (!y || !x)
        return result_ora(ctx, ora_error(1722));
    p->yx.emplace_back(*y, *x);
}

template <typename T> void pairs_inverse(sqlite3_context* ctx, int, sqlite3_value** v)
{
    Pairs<T>* p = pairs<T>(ctx, false);
    if (p && counted(v) && !p->yx.empty())
        p->yx.pop_front();
}

// The sums a regression needs: the count, the means, and the sums of the squared and the
// multiplied distances from the means.
struct Moments {
    Decimal n, mean_y, mean_x, syy, sxx, sxy;
};

Decimal quotient(const Decimal& a, const Decimal& b)
{
    return *Decimal::divide(a, b);
}

std::optional<Moments> moments(const std::deque<std::pair<Decimal, Decimal>>& yx, bool& overflow)
{
    overflow = false;
    if (yx.empty())
        return std::nullopt;
    const auto& [y0, x0] = yx.front();
    DecimalSum sy, sx, syy, sxx, sxy;
    for (const auto& [y, x] : yx) {
        Decimal dy = y - y0, dx = x - x0;
        Decimal yy = dy * dy, xx = dx * dx, xy = dx * dy;
        if (dy.overflow() || dx.overflow() || yy.overflow() || xx.overflow() || xy.overflow() ||
            !sy.add(dy) || !sx.add(dx) || !syy.add(yy) || !sxx.add(xx) || !sxy.add(xy)) {
            overflow = true;
            return std::nullopt;
        }
    }
    Moments m;
    m.n = Decimal::from_int(static_cast<long long>(yx.size()));
    Decimal ty = sy.total(), tx = sx.total();
    m.mean_y = y0 + quotient(ty, m.n);
    m.mean_x = x0 + quotient(tx, m.n);
    // Rounding may leave a hair below zero where the values do not vary at all.
    auto at_least_zero = [](const Decimal& d) { return d.negative() ? Decimal() : d; };
    m.syy = at_least_zero(syy.total() - quotient(ty * ty, m.n));
    m.sxx = at_least_zero(sxx.total() - quotient(tx * tx, m.n));
    m.sxy = sxy.total() - quotient(tx * ty, m.n);
    if (m.syy.overflow() || m.sxx.overflow() || m.sxy.overflow()) {
        overflow = true;
        return std::nullopt;
    }
    return m;
}

enum class Paired {
    Corr,
    CovarPop,
    CovarSamp,
    Slope,
    Intercept,
    Count,
    R2,
    AvgX,
    AvgY,
    Sxx,
    Syy,
    Sxy
};

// The result, or nullopt for NULL.
std::optional<Decimal> paired(Paired f, const Moments& m, MathOutcome& failed)
{
    const Decimal one = Decimal::from_int(1);
    switch (f) {
    case Paired::Corr: {
        Decimal spread = m.sxx * m.syy;
        if (spread.is_zero())
            return std::nullopt;
        MathOutcome root = number_sqrt(spread);
        if (root.code) {
            failed = root;
            return std::nullopt;
        }
        return quotient(m.sxy, root.value);
    }
    case Paired::CovarPop:
        return quotient(m.sxy, m.n);
    case Paired::CovarSamp:
        if (m.n.compare(one) == 0)
            return std::nullopt;
        return quotient(m.sxy, m.n - one);
    case Paired::Slope:
        if (m.sxx.is_zero())
            return std::nullopt;
        return quotient(m.sxy, m.sxx);
    case Paired::Intercept:
        if (m.sxx.is_zero())
            return std::nullopt;
        return m.mean_y - quotient(m.sxy, m.sxx) * m.mean_x;
    case Paired::Count:
        return m.n;
    case Paired::R2:
        if (m.sxx.is_zero())
            return std::nullopt;
        if (m.syy.is_zero())
            return one;
        return quotient(m.sxy * m.sxy, m.sxx * m.syy);
    case Paired::AvgX:
        return m.mean_x;
    case Paired::AvgY:
        return m.mean_y;
    case Paired::Sxx:
        return m.sxx;
    case Paired::Syy:
        return m.syy;
    case Paired::Sxy:
        return m.sxy;
    }
    return std::nullopt;
}

template <Paired F> void pairs_value(sqlite3_context* ctx)
{
    Pairs<Decimal>* p = pairs<Decimal>(ctx, false);
    bool overflow = false;
    auto m = p ? moments(p->yx, overflow) : std::nullopt;
    if (overflow)
        return result_ora(ctx, ora_error(1426));
    if (!m)
        return F == Paired::Count ? sqlite3_result_int(ctx, 0) : sqlite3_result_null(ctx);
    MathOutcome failed;
    auto r = paired(F, *m, failed);
    if (failed.code)
        return result_ora(ctx, failed.error());
    if (!r)
        return sqlite3_result_null(ctx);
    if (r->overflow())
        return result_ora(ctx, ora_error(1426));
    result_decimal(ctx, *r);
}

// The same over doubles: the means first, then the sums of the distances from them.
template <Paired F> void binary_pairs_value(sqlite3_context* ctx)
{
    Pairs<double>* p = pairs<double>(ctx, false);
    if (!p || p->yx.empty())
        return sqlite3_result_null(ctx);
    double n = static_cast<double>(p->yx.size()), mean_y = 0, mean_x = 0;
    for (const auto& [y, x] : p->yx) {
        mean_y += y;
        mean_x += x;
    }
    mean_y /= n;
    mean_x /= n;
    double syy = 0, sxx = 0, sxy = 0;
    for (const auto& [y, x] : p->yx) {
        syy += (y - mean_y) * (y - mean_y);
        sxx += (x - mean_x) * (x - mean_x);
        sxy += (x - mean_x) * (y - mean_y);
    }
    std::optional<double> r;
    switch (F) {
    case Paired::Corr:
        if (sxx * syy != 0)
            r = sxy / std::sqrt(sxx * syy);
        break;
    case Paired::CovarPop:
        r = sxy / n;
        break;
    case Paired::CovarSamp:
        if (n > 1)
            r = sxy / (n - 1);
        break;
    case Paired::Slope:
        if (sxx != 0)
            r = sxy / sxx;
        break;
    case Paired::Intercept:
        if (sxx != 0)
            r = mean_y - sxy / sxx * mean_x;
        break;
    case Paired::Count:
        r = n;
        break;
    case Paired::R2:
        if (sxx != 0)
            r = syy == 0 ? 1 : sxy * sxy / (sxx * syy);
        break;
    case Paired::AvgX:
        r = mean_x;
        break;
    case Paired::AvgY:
        r = mean_y;
        break;
    case Paired::Sxx:
        r = sxx;
        break;
    case Paired::Syy:
        r = syy;
        break;
    case Paired::Sxy:
        r = sxy;
        break;
    }
    if (r)
        sqlite3_result_double(ctx, *r);
    else
        sqlite3_result_null(ctx);
}

template <typename T, void (*Value)(sqlite3_context*)> void pairs_final(sqlite3_context* ctx)
{
    Value(ctx);
    delete pairs<T>(ctx, false);
}

struct PairedAggregate {
    const char* name;
    void (*value)(sqlite3_context*);
    void (*final)(sqlite3_context*);
    void (*binary_value)(sqlite3_context*); // null when there is no double variant
    void (*binary_final)(sqlite3_context*);
};

template <Paired F> constexpr PairedAggregate aggregate(const char* name)
{
    return {name, walled_final<pairs_value<F>>, walled_final<pairs_final<Decimal, pairs_value<F>>>,
            F == Paired::Count ? nullptr : walled_final<binary_pairs_value<F>>,
            F == Paired::Count ? nullptr
                               : walled_final<pairs_final<double, binary_pairs_value<F>>>};
}

const PairedAggregate kPairedAggregates[] = {
    aggregate<Paired::Corr>("CORR"),
    aggregate<Paired::CovarPop>("COVAR_POP"),
    aggregate<Paired::CovarSamp>("COVAR_SAMP"),
    aggregate<Paired::Slope>("REGR_SLOPE"),
    aggregate<Paired::Intercept>("REGR_INTERCEPT"),
    aggregate<Paired::Count>("REGR_COUNT"),
    aggregate<Paired::R2>("REGR_R2"),
    aggregate<Paired::AvgX>("REGR_AVGX"),
    aggregate<Paired::AvgY>("REGR_AVGY"),
    aggregate<Paired::Sxx>("REGR_SXX"),
    aggregate<Paired::Syy>("REGR_SYY"),
    aggregate<Paired::Sxy>("REGR_SXY"),
};

} // namespace

void register_paired_aggregates(Conn& c)
{
    for (const auto& a : kPairedAggregates) {
        sqlite3_create_window_function(c.db, a.name, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &c,
                                       walled<pairs_step<Decimal>>, a.final, a.value,
                                       walled<pairs_inverse<Decimal>>, nullptr);
        if (!a.binary_value)
            continue;
        std::string binary = std::string(kBinarySpreadPrefix) + a.name;
        sqlite3_create_window_function(c.db, binary.c_str(), 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       &c, walled<pairs_step<double>>, a.binary_final,
                                       a.binary_value, walled<pairs_inverse<double>>, nullptr);
    }
}

} // namespace ocilite
