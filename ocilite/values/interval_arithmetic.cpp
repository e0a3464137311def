// Interval arithmetic on the stored forms of interval.h: YEAR TO MONTH counts whole months, a
// scaled one drops the part of a month; DAY TO SECOND counts nanoseconds, scaled exactly.
#include "interval_arithmetic.h"

#include <cmath>
#include <optional>
#include <string>

#include "exact_numbers.h"
#include "interval.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

bool interval_of(sqlite3_value* v, IntervalValue& out)
{
    return sqlite3_value_type(v) == SQLITE_TEXT && read_interval(text_of(v), out);
}

void result_interval(sqlite3_context* ctx, const IntervalValue& i)
{
    result_text(ctx, stored_interval(i));
}

// nanos * factor, or nanos / factor, to the nanosecond; nullopt past what a NUMBER holds whole.
std::optional<IntervalNanos> scaled_nanos(IntervalNanos nanos, const Decimal& factor, bool divide)
{
    const Decimal n = Decimal::scaled(nanos, 0);
    const std::optional<Decimal> r = divide ? Decimal::divide(n, factor) : n * factor;
    if (!r)
        return std::nullopt;
    const std::string text = r->rounded(0).text();
    IntervalNanos out = 0;
    for (const char c : text) {
        if (c == '-')
            continue;
        if (c < '0' || c > '9')
            return std::nullopt;
        out = out * 10 + (c - '0');
    }
    return text.starts_with('-') ? -out : out;
}

void mistyped(sqlite3_context* ctx)
{
    result_ora(ctx, ora_error(30081));
}

} // namespace

bool interval_arithmetic(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b, char op)
{
    IntervalValue x, y;
    const bool ix = interval_of(a, x), iy = interval_of(b, y);
    if (!ix && !iy)
        return false;
    if (ix && iy) {
        if (x.year_to_month != y.year_to_month || op == '*' || op == '/') {
            mistyped(ctx);
            return true;
        }
        const int sign = op == '-' ? -1 : 1;
        x.months += sign * y.months;
        x.nanos += sign * y.nanos;
        result_interval(ctx, x);
        return true;
    }
    // One interval and a number: only a product, or a quotient by the number.
    IntervalValue i = ix ? x : y;
    auto factor = decimal_of(ix ? b : a);
    if ((op != '*' && !(op == '/' && ix)) || !factor) {
        mistyped(ctx);
        return true;
    }
    if (op == '/' && factor->is_zero()) {
        result_ora(ctx, ora_error(1476));
        return true;
    }
    if (i.year_to_month) {
        double f = factor->as_double();
        f = op == '/' ? 1 / f : f;
        i.months = static_cast<long long>(std::trunc(static_cast<double>(i.months) * f));
    } else {
        const std::optional<IntervalNanos> scaled = scaled_nanos(i.nanos, *factor, op == '/');
        if (!scaled) {
            result_ora(ctx, ora_error(1873));
            return true;
        }
        i.nanos = *scaled;
    }
    result_interval(ctx, i);
    return true;
}

} // namespace ocilite
