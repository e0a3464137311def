// The binary floating types' arithmetic (binary_arithmetic.h): the operand marks, the steps of
// + - * /, and the functions that keep a binary operand's type, each in the operand's precision.
#include "binary_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conn.h"
#include "exact_numbers.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"
#include "statement.h"

namespace ocilite {
namespace {

// Each kind is the value set as the SQLite subtype of a result, so it has to fit in one byte and
// be nonzero: 0 means no binary type throughout. The same numbers travel as plain integers when a
// chain step binds its operands' kinds.
constexpr unsigned kDouble = 'D';
constexpr unsigned kFloat = 'F';
// A double's exact decimal expansion has at most this many digits after the point.
constexpr int kBinaryFractionDigits = 1074;
// Places beyond this reach past every double's digits either way.
constexpr double kBinaryFarthestPlaces = 1500;

// A float travels inside a double, so narrowing and widening again leaves the nearest float value:
// 0.1 becomes about 0.100000001490116.
double binary_precision(double x, unsigned kind)
{
    return kind == kFloat ? static_cast<double>(static_cast<float>(x)) : x;
}

// x rounded (half to even) or cut at `places` decimal places of its exact decimal expansion:
// 1.005d, a little below 1.005, rounds to 1.0 as the server rounds it.
double binary_decimal_places(double x, double places_value, bool round)
{
    if (!std::isfinite(x) || x == 0)
        return x;
    // The clamp comes before the cast because a huge places value would not fit a long. Places are
    // cut to a whole number first, so 1.9 counts as 1.
    const long places =
        static_cast<long>(std::clamp(std::trunc(places_value), -kBinaryFarthestPlaces, kBinaryFarthestPlaces));
    std::string text(static_cast<size_t>(kBinaryFractionDigits) + 400, '\0');
    int n = std::snprintf(text.data(), text.size(), "%.*f", kBinaryFractionDigits, std::fabs(x));
    text.resize(static_cast<size_t>(n));
    const size_t point = text.find('.');
    std::string digits = text.substr(0, point) + text.substr(point + 1);
    // An index into the digits without their point: 1234.5 at -2 places has point 4 and cut 2, so
    // "12" is kept and read back as 12e2, or 1200.
    const long cut = static_cast<long>(point) + places;
    if (cut >= static_cast<long>(digits.size()))
        return x;
    std::string kept = cut > 0 ? digits.substr(0, static_cast<size_t>(cut)) : std::string();
    // A cut of 0 can still round up: 60 at -2 places keeps nothing, drops "60...", and becomes
    // 1e2. Below 0 the value is under a tenth of the unit, so it can only go to zero.
    if (round && cut >= 0) {
        const std::string dropped = digits.substr(static_cast<size_t>(cut));
        // Looks past the first dropped digit, since a lone 5 is an exact tie and goes to the even
        // neighbour: 2.5 at 0 places stays 2, while 3.5 becomes 4.
        const bool beyond_half = dropped.find_first_not_of('0', 1) != std::string::npos;
        const bool odd = !kept.empty() && (kept.back() - '0') % 2 == 1;
        if (dropped[0] > '5' || (dropped[0] == '5' && (beyond_half || odd))) {
            // Carries through trailing nines: 9.75 at 0 places keeps "9", which turns to "0" and
            // gains a leading "1", giving 10.
            size_t i = kept.size();
            while (i > 0 && kept[i - 1] == '9')
                kept[--i] = '0';
            if (i == 0)
                kept.insert(kept.begin(), '1');
            else
                ++kept[i - 1];
        }
    }
    if (kept.empty())
        return std::copysign(0.0, x);
    // Reading the decimal text back gives the double nearest to the rounded value, with no error
    // from scaling by powers of ten. The digits came from the absolute value, so the sign is put
    // back afterwards.
    const double r = std::strtod((kept + "e" + std::to_string(static_cast<long>(point) - cut)).c_str(),
                                 nullptr);
    return std::copysign(r, x);
}

// These wrappers give each function one plain double signature to pass as a template argument,
// where the std names are overloaded. They compute in double; result_binary narrows the answer for
// a float.
double binary_floor(double x)
{
    return std::floor(x);
}
double binary_ceil(double x)
{
    return std::ceil(x);
}
double binary_abs(double x)
{
    return std::fabs(x);
}
// A negative x gives NaN, which result_binary turns into an error; binary_ln does the same, but
// gives minus infinity for 0.
double binary_sqrt(double x)
{
    return std::sqrt(x);
}
double binary_exp(double x)
{
    return std::exp(x);
}
double binary_ln(double x)
{
    return std::log(x);
}
// MOD keeps the dividend's sign; by zero it is the dividend, as for NUMBER.
double binary_mod(double m, double n)
{
    return n == 0 ? m : std::fmod(m, n);
}
// The quotient is rounded to the nearest whole number, ties to even, so 5 and 3 give -1 where
// binary_mod gives 2.
double binary_remainder(double m, double n)
{
    return std::remainder(m, n);
}
double binary_power(double x, double y)
{
    return std::pow(x, y);
}

// The operands of a call, read in the kind's precision; false after ending it (NULL for a NULL
// operand, ORA-01722 for one that is no number).
bool binary_operands(sqlite3_context* ctx, int argc, sqlite3_value** v, unsigned kind, double* out)
{
    // NULL is looked for before any conversion, so a NULL operand wins over one that is no number.
    if (any_null(argc, v)) {
        sqlite3_result_null(ctx);
        return false;
    }
    for (int i = 0; i < argc; ++i)
        if (!binary_operand(v[i], kind, out[i])) {
            result_ora(ctx, ora_error(1722));
            return false;
        }
    return true;
}

// The array's size must match the argument count in the registration table, because
// binary_operands writes argc values into it.
template <unsigned kind, double (*f)(double)>
void fn_binary_unary(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    double x[1];
    if (binary_operands(ctx, argc, v, kind, x))
        result_binary(ctx, f(x[0]), kind);
}

template <unsigned kind, double (*f)(double, double)>
void fn_binary_pair(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    double x[2];
    if (binary_operands(ctx, argc, v, kind, x))
        result_binary(ctx, f(x[0], x[1]), kind);
}

// ROUND and TRUNC: the places are a NUMBER, read whole.
template <unsigned kind, bool round>
void fn_binary_places(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    // Both arguments are read as doubles so that the places are not narrowed to a float; only the
    // value is then brought to the kind's precision.
    double x[2] = {0, 0};
    if (!binary_operands(ctx, argc, v, kDouble, x))
        return;
    const double value = binary_precision(x[0], kind);
    if (argc == 1)
        return result_binary(ctx, round ? std::nearbyint(value) : std::trunc(value), kind);
    result_binary(ctx, binary_decimal_places(value, x[1], round), kind);
}

// Unlike the arithmetic functions, this one hands back a value that is no number as it came,
// without raising ORA-01722.
template <unsigned kind> void fn_binary_operand(sqlite3_context* ctx, int, sqlite3_value** v)
{
    double x = 0;
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (!binary_operand(v[0], kind, x))
        return sqlite3_result_value(ctx, v[0]);
    result_binary(ctx, x, kind);
}

void fn_binary_mark(sqlite3_context* ctx, int, sqlite3_value** v)
{
    // The kind arrives as an argument, and 0 passes the value through, so a caller can wrap every
    // operand without first asking whether it is binary.
    const auto kind = static_cast<unsigned>(sqlite3_value_int(v[1]));
    double x = 0;
    if (kind == 0 || sqlite3_value_type(v[0]) == SQLITE_NULL || !binary_operand(v[0], kind, x))
        return sqlite3_result_value(ctx, v[0]);
    result_binary(ctx, x, kind);
}

template <unsigned kind> void register_binary_kind(Conn& c, const char* type)
{
    struct Function {
        const char* name;
        int argc;
        SqlFunction fn;
    };
    const Function functions[] = {
        {"OPERAND", 1, walled<fn_binary_operand<kind>>},
        {"ROUND", 1, walled<fn_binary_places<kind, true>>},
        {"ROUND", 2, walled<fn_binary_places<kind, true>>},
        {"TRUNC", 1, walled<fn_binary_places<kind, false>>},
        {"TRUNC", 2, walled<fn_binary_places<kind, false>>},
        {"FLOOR", 1, walled<fn_binary_unary<kind, binary_floor>>},
        {"CEIL", 1, walled<fn_binary_unary<kind, binary_ceil>>},
        {"ABS", 1, walled<fn_binary_unary<kind, binary_abs>>},
        {"SQRT", 1, walled<fn_binary_unary<kind, binary_sqrt>>},
        {"EXP", 1, walled<fn_binary_unary<kind, binary_exp>>},
        {"LN", 1, walled<fn_binary_unary<kind, binary_ln>>},
        {"MOD", 2, walled<fn_binary_pair<kind, binary_mod>>},
        {"REMAINDER", 2, walled<fn_binary_pair<kind, binary_remainder>>},
        {"POWER", 2, walled<fn_binary_pair<kind, binary_power>>},
    };
    // SQLITE_RESULT_SUBTYPE tells the engine that these functions set a subtype; without it the
    // mark may be lost on the way to the next function.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_RESULT_SUBTYPE;
    for (const Function& f : functions)
        sqlite3_create_function_v2(c.db, (std::string(type) + f.name).c_str(), f.argc, flags, &c,
                                   f.fn, nullptr, nullptr, nullptr);
}

} // namespace

// A subtype other than the two marks counts as none, so such a value is treated as unmarked.
unsigned binary_kind(sqlite3_value* v)
{
    const unsigned subtype = sqlite3_value_subtype(v);
    return subtype == kDouble || subtype == kFloat ? subtype : 0;
}

// Double wins over float, and float wins over an unmarked operand; 0 comes back only when neither
// side is marked.
unsigned wider_binary_kind(unsigned a, unsigned b)
{
    return a == kDouble || b == kDouble ? kDouble : a == kFloat || b == kFloat ? kFloat : 0;
}

// On false, out is left untouched. Integers go through double too, so 9007199254740993 is read as
// 9007199254740992.
bool binary_operand(sqlite3_value* v, unsigned kind, double& out)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        out = binary_precision(sqlite3_value_double(v), kind);
        return true;
    }
    auto d = decimal_of(v);
    if (!d)
        return false;
    out = binary_precision(d->as_double(), kind);
    return true;
}

// Expects operands already in the kind's precision. A float step is computed in double and rounded
// once at the end: 16777216 + 1 comes back as 16777216. Dividing a nonzero number by zero gives an
// infinity, not an error.
double binary_step(double x, double y, char op, unsigned kind)
{
    const double r = op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y;
    return binary_precision(r, kind);
}

// NaN has to be caught here because SQLite would store it as NULL; infinities pass. The subtype is
// set after the value, since setting a value clears it.
void result_binary(sqlite3_context* ctx, double r, unsigned kind)
{
    if (std::isnan(r))
        return result_ora(ctx, unbuilt_feature(kind == kFloat ? "BINARY_FLOAT_NAN"
                                                              : "BINARY_DOUBLE_NAN"));
    sqlite3_result_double(ctx, binary_precision(r, kind));
    sqlite3_result_subtype(ctx, kind);
}

// False means neither operand is marked and ctx is untouched, so the caller still has to produce a
// result. True means the call is already answered, be it with a number, NULL or an error.
bool binary_arithmetic(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b, char op)
{
    const unsigned kind = wider_binary_kind(binary_kind(a), binary_kind(b));
    if (!kind)
        return false;
    sqlite3_value* pair[] = {a, b};
    if (any_null(2, pair)) {
        sqlite3_result_null(ctx);
        return true;
    }
    double x = 0, y = 0;
    if (!binary_operand(a, kind, x) || !binary_operand(b, kind, y))
        result_ora(ctx, ora_error(1722));
    else
        result_binary(ctx, binary_step(x, y, op, kind), kind);
    return true;
}

void register_binary_arithmetic(Conn& c)
{
    register_binary_kind<kDouble>(c, "OCILITE_BINARY_DOUBLE_");
    register_binary_kind<kFloat>(c, "OCILITE_BINARY_FLOAT_");
    sqlite3_create_function_v2(c.db, kBinaryMark, 2,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_RESULT_SUBTYPE, &c,
                               walled<fn_binary_mark>, nullptr, nullptr, nullptr);
}

} // namespace ocilite
