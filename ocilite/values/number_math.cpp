// POWER, SQRT, EXP, LN and LOG of NUMBERs. Whole powers and square roots are worked out on
// integers, so their answers are exact before the one rounding to NUMBER's precision; EXP, LN,
// LOG and fractional powers come from MPFR at far more bits than NUMBER holds, cut to 60 digits
// and then rounded half away from zero as every NUMBER result is.
#include "number_math.h"

#include <gmpxx.h>
#include <mpfr.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>

#include "conn.h"
#include "exact_numbers.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

// Binary digits the floating work keeps (about 96 decimal digits), the decimal digits taken from
// it, and the digits a root or a reciprocal is carried to before the rounding: all well beyond
// NUMBER's 40, so that the rounding sees the true value's digits.
constexpr mpfr_prec_t kMathBits = 320;
constexpr size_t kMathDigits = 60;
constexpr long kWorkDigits = 50;
// A whole power is raised exactly while its digits stay below this; beyond, MPFR's correctly
// rounded power is as good, since such a power is never halfway between two NUMBERs.
constexpr double kExactPowerDigits = 4000;
// The power of ten past which an answer is surely beyond NUMBER's range or surely rounds to 0.
constexpr double kSurelyOverflows = 130;
constexpr double kSurelyVanishes = -135;

// A decimal as coefficient * 10^exponent, read from its text so as to need only the decimal's
// public form.
struct DecimalDigits {
    mpz_class coefficient;
    long exponent = 0;
};

DecimalDigits digits_of(const Decimal& d)
{
    std::string text = d.text();
    std::string digits;
    long fraction = 0;
    bool point = false;
    size_t i = text[0] == '-' ? 1 : 0;
    for (; i < text.size() && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            point = true;
        } else {
            digits += text[i];
            fraction += point ? 1 : 0;
        }
    }
    DecimalDigits out;
    out.coefficient = mpz_class(digits, 10);
    if (text[0] == '-')
        out.coefficient = -out.coefficient;
    out.exponent = (i < text.size() ? std::atol(text.c_str() + i + 1) : 0) - fraction;
    return out;
}

// coefficient * 10^exponent rounded to NUMBER's precision.
Decimal decimal_from_digits(const mpz_class& coefficient, long exponent)
{
    return *Decimal::parse(coefficient.get_str() + "E" + std::to_string(exponent));
}

mpz_class power_of_ten(long k)
{
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, static_cast<unsigned long>(k));
    return r;
}

long decimal_digits(const mpz_class& v)
{
    return static_cast<long>(mpz_sizeinbase(v.get_mpz_t(), 10));
}

class MathFloat {
public:
    MathFloat() { mpfr_init2(v_, kMathBits); }
    explicit MathFloat(const Decimal& d) : MathFloat()
    {
        mpfr_set_str(v_, d.text().c_str(), 10, MPFR_RNDN);
    }
    ~MathFloat() { mpfr_clear(v_); }
    MathFloat(const MathFloat&) = delete;
    MathFloat& operator=(const MathFloat&) = delete;
    mpfr_ptr get() { return v_; }

    // The value rounded to NUMBER's precision (beyond its range when infinite).
    Decimal decimal() const
    {
        if (mpfr_zero_p(v_))
            return Decimal();
        if (mpfr_inf_p(v_))
            return *Decimal::parse(mpfr_sgn(v_) < 0 ? "-1E999" : "1E999");
        mpfr_exp_t e = 0;
        char* s = mpfr_get_str(nullptr, &e, 10, kMathDigits, v_, MPFR_RNDN);
        std::string digits = s;
        mpfr_free_str(s);
        std::string sign;
        if (digits[0] == '-') {
            sign = "-";
            digits.erase(0, 1);
        }
        // MPFR's digits read as 0.DIGITS * 10^e.
        return *Decimal::parse(sign + "0." + digits + "E" + std::to_string(e));
    }

private:
    mpfr_t v_;
};

MathOutcome math_answer(const Decimal& d)
{
    MathOutcome out;
    if (d.overflow())
        out.code = 1426;
    else
        out.value = d;
    return out;
}

MathOutcome out_of_range(const Decimal& argument)
{
    MathOutcome out;
    out.code = 1428;
    out.argument = argument.text();
    return out;
}

bool is_whole(const Decimal& d)
{
    return d.floor().compare(d) == 0;
}

// base^n for a whole n with few enough digits to raise exactly; a negative n divides exactly
// into enough digits that the final rounding is the true value's.
Decimal exact_power(const Decimal& base, unsigned long n, bool reciprocal)
{
    DecimalDigits b = digits_of(base);
    mpz_class p;
    mpz_pow_ui(p.get_mpz_t(), b.coefficient.get_mpz_t(), n);
    long exponent = b.exponent * static_cast<long>(n);
    if (!reciprocal)
        return decimal_from_digits(p, exponent);
    long extra = decimal_digits(p) + kWorkDigits;
    mpz_class q = power_of_ten(extra);
    mpz_tdiv_q(q.get_mpz_t(), q.get_mpz_t(), p.get_mpz_t());
    return decimal_from_digits(q, -extra - exponent);
}

double approximately(const Decimal& d)
{
    return std::strtod(d.text().c_str(), nullptr);
}

} // namespace

MathOutcome number_power(const Decimal& base, const Decimal& exponent)
{
    bool whole = is_whole(exponent);
    if (base.is_zero()) {
        if (exponent.negative())
            return out_of_range(base);
        return math_answer(exponent.is_zero() ? Decimal::from_int(1) : Decimal());
    }
    if (base.negative() && !whole)
        return out_of_range(base);
    if (exponent.is_zero())
        return math_answer(Decimal::from_int(1));
    double n = approximately(exponent);
    double magnitude = std::log10(std::fabs(approximately(base))) * n;
    if (magnitude > kSurelyOverflows)
        return math_answer(*Decimal::parse("1E999"));
    if (magnitude < kSurelyVanishes)
        return math_answer(Decimal());
    double count = std::fabs(n);
    if (whole && count * static_cast<double>(digits_of(base).coefficient.get_str().size()) <=
                     kExactPowerDigits)
        return math_answer(
            exact_power(base, static_cast<unsigned long>(count), exponent.negative()));
    MathFloat x(base), y(exponent), r;
    mpfr_pow(r.get(), x.get(), y.get(), MPFR_RNDN);
    return math_answer(r.decimal());
}

MathOutcome number_sqrt(const Decimal& x)
{
    if (x.negative())
        return out_of_range(x);
    if (x.is_zero())
        return math_answer(x);
    DecimalDigits d = digits_of(x);
    if (d.exponent % 2 != 0) {
        d.coefficient *= 10;
        d.exponent -= 1;
    }
    // Carry the root to kWorkDigits digits; the truncated root rounds as the true one does.
    long pad = std::max(0L, (2 * kWorkDigits - decimal_digits(d.coefficient) + 1) / 2);
    mpz_class scaled = d.coefficient * power_of_ten(2 * pad);
    mpz_class root;
    mpz_sqrt(root.get_mpz_t(), scaled.get_mpz_t());
    return math_answer(decimal_from_digits(root, (d.exponent - 2 * pad) / 2));
}

MathOutcome number_exp(const Decimal& x)
{
    // e^291 is beyond the largest NUMBER, e^-300 below the smallest.
    if (x.compare(Decimal::from_int(291)) > 0)
        return math_answer(*Decimal::parse("1E999"));
    if (x.compare(Decimal::from_int(-310)) < 0)
        return math_answer(Decimal());
    MathFloat v(x), r;
    mpfr_exp(r.get(), v.get(), MPFR_RNDN);
    return math_answer(r.decimal());
}

MathOutcome number_ln(const Decimal& x)
{
    if (x.negative() || x.is_zero())
        return out_of_range(x);
    MathFloat v(x), r;
    mpfr_log(r.get(), v.get(), MPFR_RNDN);
    return math_answer(r.decimal());
}

MathOutcome number_log(const Decimal& base, const Decimal& x)
{
    if (base.negative() || base.is_zero() || base.compare(Decimal::from_int(1)) == 0)
        return out_of_range(base);
    if (x.negative() || x.is_zero())
        return out_of_range(x);
    MathFloat b(base), v(x), lb, lv, r;
    mpfr_log(lb.get(), b.get(), MPFR_RNDN);
    mpfr_log(lv.get(), v.get(), MPFR_RNDN);
    mpfr_div(r.get(), lv.get(), lb.get(), MPFR_RNDN);
    return math_answer(r.decimal());
}

namespace {

void result_math(sqlite3_context* ctx, const MathOutcome& r)
{
    if (r.code)
        return result_ora(ctx, r.error());
    result_decimal(ctx, r.value);
}

template <MathOutcome (*F)(const Decimal&)>
void sql_math_unary(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    auto x = decimal_of(v[0]);
    if (!x)
        return result_ora(ctx, ora_error(1722));
    result_math(ctx, F(*x));
}

template <MathOutcome (*F)(const Decimal&, const Decimal&)>
void sql_math_binary(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL || sqlite3_value_type(v[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    auto a = decimal_of(v[0]), b = decimal_of(v[1]);
    if (!a || !b)
        return result_ora(ctx, ora_error(1722));
    result_math(ctx, F(*a, *b));
}

// Oracle's LOG takes a base and a number; the engine's own one-argument LOG (base 10) would
// answer where the server refuses.
void sql_log_without_base(sqlite3_context* ctx, int, sqlite3_value**)
{
    result_ora(ctx, ora_error(909));
}

} // namespace

void register_number_math_functions(Conn& c)
{
    int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    struct MathFunction {
        const char* name;
        int args;
        SqlFunction fn;
    };
    for (const MathFunction& f : {MathFunction{"POWER", 2, walled<sql_math_binary<number_power>>},
                                  MathFunction{"SQRT", 1, walled<sql_math_unary<number_sqrt>>},
                                  MathFunction{"EXP", 1, walled<sql_math_unary<number_exp>>},
                                  MathFunction{"LN", 1, walled<sql_math_unary<number_ln>>},
                                  MathFunction{"LOG", 2, walled<sql_math_binary<number_log>>},
                                  MathFunction{"LOG", 1, walled<sql_log_without_base>}})
        sqlite3_create_function_v2(c.db, f.name, f.args, flags, &c, f.fn, nullptr, nullptr,
                                   nullptr);
}

} // namespace ocilite
