// Interval arithmetic on the stored forms of interval.h: YEAR TO MONTH counts whole months, a
// scaled one drops the part of a month; DAY TO SECOND counts seconds to the microsecond.
#include "interval_arithmetic.h"

#include <cmath>
#include <string>

#include "exact_numbers.h"
#include "interval.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

struct Interval {
    bool year_to_month = false;
    long months = 0;
    double seconds = 0;
};

bool interval_of(sqlite3_value* v, Interval& out)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return false;
    const std::string text = text_of(v);
    out.year_to_month = text.find(' ') == std::string::npos;
    return read_interval(text, out.months, out.seconds);
}

void result_interval(sqlite3_context* ctx, const Interval& i)
{
    result_text(ctx, stored_interval(i.year_to_month, i.months, i.seconds));
}

void mistyped(sqlite3_context* ctx)
{
    result_ora(ctx, ora_error(30081));
}

} // namespace

bool interval_arithmetic(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b, char op)
{
    Interval x, y;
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
        x.seconds += sign * y.seconds;
        result_interval(ctx, x);
        return true;
    }
    // One interval and a number: only a product, or a quotient by the number.
    Interval i = ix ? x : y;
    auto factor = decimal_of(ix ? b : a);
    if ((op != '*' && !(op == '/' && ix)) || !factor) {
        mistyped(ctx);
        return true;
    }
    double f = factor->as_double();
    if (op == '/') {
        if (f == 0) {
            result_ora(ctx, ora_error(1476));
            return true;
        }
        f = 1 / f;
    }
    i.months = static_cast<long>(std::trunc(static_cast<double>(i.months) * f));
    i.seconds *= f;
    result_interval(ctx, i);
    return true;
}

} // namespace ocilite
