// PL/SQL numbers: whole numbers that 64 bits hold are added, subtracted and multiplied as
// integers (loops and counters stay fast); every other NUMBER goes through the exact decimal;
// BINARY_DOUBLE and BINARY_FLOAT stay doubles, and an operand of theirs makes the result one.
#include <charconv>
#include <cmath>

#include "binary_text.h"
#include "conn.h"
#include "number_math.h"
#include "plsql/runtime.h"
#include "plsql/value.h"

namespace ocilite::plsql {
namespace {

// Both ends are included. in_pls_integer_range tests against them, and arithmetic itself does not:
// a sum may pass 2147483647 and is refused only when number_for_type stores it in a PLS_INTEGER
// type.
constexpr long long kPlsIntegerMin = -2147483648LL;
constexpr long long kPlsIntegerMax = 2147483647LL;
constexpr int kNumberPrecision = 38;
// Whole numbers below 10^18 are checked against a precision without the decimal.
constexpr long long kWholePowersOfTen[] = {1LL,
                                           10LL,
                                           100LL,
                                           1000LL,
                                           10000LL,
                                           100000LL,
                                           1000000LL,
                                           10000000LL,
                                           100000000LL,
                                           1000000000LL,
                                           10000000000LL,
                                           100000000000LL,
                                           1000000000000LL,
                                           10000000000000LL,
                                           100000000000000LL,
                                           1000000000000000LL,
                                           10000000000000000LL,
                                           100000000000000000LL,
                                           1000000000000000000LL};
// The last index of the table above. 10^18 is the largest power of ten a signed 64-bit integer
// holds, so an index beyond it must be refused before the table is read.
constexpr int kLargestWholePower = 18;

[[noreturn]] void numeric_overflow()
{
    raise(1426, "numeric overflow");
}

// The whole number a decimal holds, when 64 bits hold it.
bool whole_of_decimal(const Decimal& d, long long& out)
{
    // A fraction (the decimal drops trailing zeros) needs no look at its digits.
    if (d.exponent() < 0 || d.magnitude() > kLargestWholePower)
        return false;
    // A magnitude of 18 still lets through values beyond 64 bits, so from_chars decides:
    // 9223372036854775807 fits, 9223372036854775808 is reported out of range. The end check
    // refuses text that was read only in part.
    std::string text = d.text();
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool is_binary(const Value& v)
{
    return v.kind == Value::Num && v.form == Value::Binary;
}

// The gate to the integer shortcuts: only after it may both whole fields be read. Text such as '5'
// fails it and takes the slower path through to_number.
bool both_whole(const Value& a, const Value& b)
{
    return a.kind == Value::Num && b.kind == Value::Num && a.form == Value::Whole &&
           b.form == Value::Whole;
}

// Turns a failure that the math routine returned as a value into a thrown error; call it only when
// the outcome's code is set.
[[noreturn]] void math_failure(const MathOutcome& r)
{
    throw error_from_record(r.error());
}

// The subtypes' own ranges within PLS_INTEGER.
bool in_subtype_range(const std::string& name, long long v)
{
    if (name == "NATURAL" || name == "NATURALN")
        return v >= 0;
    if (name == "POSITIVE" || name == "POSITIVEN")
        return v > 0;
    if (name == "SIGNTYPE")
        return v >= -1 && v <= 1;
    // Names without a narrower range pass, so the caller must already have checked the PLS_INTEGER
    // limits.
    return true;
}

// NUMBER's subtypes that are NUMBER(38, 0) unless given a precision.
bool is_decimal_subtype(const std::string& name)
{
    return name == "DECIMAL" || name == "DEC" || name == "NUMERIC";
}

// Marks a type that keeps its fraction. number_for_type tests for it before rounding and counts it
// as 0 in the precision check, so it must stay outside the scales a type can declare.
constexpr int kNoScale = 1000;

// |n| < 10^k, for a number already rounded to its scale.
bool below_power_of_ten(const Value& n, int k)
{
    if (n.form != Value::Whole)
        return n.exact->magnitude() < k;
    if (n.whole == 0)
        return true;
    // A whole number other than 0 is at least 1 in size, so it cannot lie below 10^0 or a smaller
    // power.
    if (k <= 0)
        return false;
    // Every 64-bit value is below 10^19, which makes a larger k true without the table. Comparing
    // against both signs avoids negating the smallest 64-bit value, which would overflow.
    return k > kLargestWholePower ||
           (n.whole > -kWholePowersOfTen[k] && n.whole < kWholePowersOfTen[k]);
}

} // namespace

// Keeps one form per value: a decimal that is whole and fits 64 bits becomes Whole, anything else
// Exact. in_pls_integer_range relies on this, since it accepts only the Whole form.
Value Value::number(const Decimal& d)
{
    if (d.overflow())
        numeric_overflow();
    long long w = 0;
    if (whole_of_decimal(d, w))
        return number(w);
    Value x;
    x.kind = Num;
    x.form = Exact;
    x.exact = std::make_shared<const Decimal>(d);
    return x;
}

Value to_number(const Value& v)
{
    if (v.kind == Value::Num)
        return v;
    if (v.kind == Value::Text) {
        auto d = Decimal::parse(v.s);
        if (!d)
            value_error("character to number conversion error");
        return Value::number(*d);
    }
    value_error();
}

// Text is converted first, and the recursion ends after one step because to_number returns a Num.
// Infinity and NaN have no decimal form and raise a value error.
Decimal exact_of(const Value& v)
{
    if (v.kind != Value::Num)
        return exact_of(to_number(v));
    switch (v.form) {
    case Value::Whole:
        return Decimal::from_int(v.whole);
    case Value::Exact:
        return *v.exact;
    case Value::Binary:
        break;
    }
    if (!std::isfinite(v.binary))
        value_error();
    return Decimal::from_double(v.binary);
}

double to_double(const Value& v)
{
    if (v.kind != Value::Num)
        return to_double(to_number(v));
    switch (v.form) {
    case Value::Whole:
        return static_cast<double>(v.whole);
    case Value::Exact:
        // Going through the decimal's text lets strtod do the rounding to a double.
        return std::strtod(v.exact->text().c_str(), nullptr);
    case Value::Binary:
        break;
    }
    return v.binary;
}

long long to_whole(const Value& v)
{
    if (v.kind == Value::Num && v.form == Value::Whole)
        return v.whole;
    if (is_binary(v)) {
        // Written as a negated "less than" so that NaN, for which every comparison is false, is
        // refused too. The bound lies just under 2^63, keeping llround within its range.
        if (!(std::fabs(v.binary) < 9.2e18))
            numeric_overflow();
        return std::llround(v.binary);
    }
    long long w = 0;
    // Rounding comes before the range test, so a fraction never causes the overflow error; only
    // size does.
    if (!whole_of_decimal(exact_of(v).rounded(0), w))
        numeric_overflow();
    return w;
}

namespace {

// Text as a binary number, by the binary type's own range.
Value binary_of_text(const std::string& text)
{
    const std::optional<double> d = binary_number_of_text(text);
    if (!d)
        value_error("character to number conversion error");
    return Value::binary_number(*d);
}

// The answer of binary arithmetic: a BINARY_FLOAT unless a BINARY_DOUBLE takes part, as the
// server ranks the two types.
Value binary_result(const Value& x, const Value& y, double r)
{
    // An operand that is not binary does not count against single: NUMBER with BINARY_FLOAT gives
    // BINARY_FLOAT, while BINARY_FLOAT with BINARY_DOUBLE gives BINARY_DOUBLE.
    const bool single = !(is_binary(x) && !x.single) && !(is_binary(y) && !y.single);
    Value v = Value::binary_number(single ? static_cast<float>(r) : r);
    v.single = single;
    return v;
}

// a op b in whole numbers while they do not overflow, else in doubles when either is binary,
// else exactly.
template <class Overflows, class Op>
Value whole_binary_or_exact(const Value& a, const Value& b, Overflows overflows, Op op)
{
    long long r;
    // The overflow test also writes the result, so r is read only when it returns false.
    // 9223372036854775807 + 1 overflows here and is worked out again below as the exact
    // 9223372036854775808.
    if (both_whole(a, b) && !overflows(a.whole, b.whole, &r))
        return Value::number(r);
    Value x = to_number(a), y = to_number(b);
    if (is_binary(x) || is_binary(y))
        return binary_result(x, y, op(to_double(x), to_double(y)));
    // op is a generic lambda, used on doubles above and on Decimals here. The result may shrink
    // back to Whole, as with '5' + 1.
    return Value::number(op(exact_of(x), exact_of(y)));
}

} // namespace

Value number_plus(const Value& a, const Value& b)
{
    return whole_binary_or_exact(
        a, b,
        [](long long x, long long y, long long* r) { return __builtin_add_overflow(x, y, r); },
        [](const auto& x, const auto& y) { return x + y; });
}

Value number_minus(const Value& a, const Value& b)
{
    return whole_binary_or_exact(
        a, b,
        [](long long x, long long y, long long* r) { return __builtin_sub_overflow(x, y, r); },
        [](const auto& x, const auto& y) { return x - y; });
}

Value number_times(const Value& a, const Value& b)
{
    return whole_binary_or_exact(
        a, b,
        [](long long x, long long y, long long* r) { return __builtin_mul_overflow(x, y, r); },
        [](const auto& x, const auto& y) { return x * y; });
}

Value number_divided(const Value& a, const Value& b)
{
    Value x = to_number(a), y = to_number(b);
    if (is_binary(x) || is_binary(y)) {
        double d = to_double(y);
        if (d == 0)
            raise(1476, "divisor is equal to zero");
        return binary_result(x, y, to_double(x) / d);
    }
    // Integers are divided only when nothing remains: 6 / 3 gives 2 here, 7 / 2 goes on to the
    // decimal for 3.5. The tests before the remainder must stay first, because a zero divisor, or
    // the smallest 64-bit value over -1, is undefined in C++. A zero divisor falls through to the
    // decimal division, whose empty answer raises the error.
    if (both_whole(x, y) && y.whole != 0 && !(y.whole == -1 && x.whole == INT64_MIN) &&
        x.whole % y.whole == 0)
        return Value::number(x.whole / y.whole);
    auto q = Decimal::divide(exact_of(x), exact_of(y));
    if (!q)
        raise(1476, "divisor is equal to zero");
    return Value::number(*q);
}

Value number_mod(const Value& a, const Value& b)
{
    Value x = to_number(a), y = to_number(b);
    if (is_binary(x) || is_binary(y)) {
        double m = to_double(x), n = to_double(y);
        // Truncating the quotient gives the result the sign of the dividend, as % does for whole
        // numbers: -7 mod 3 is -7 - 3 * -2 = -1. A zero divisor returns the dividend.
        return binary_result(x, y, n == 0 ? m : m - n * std::trunc(m / n));
    }
    if (both_whole(x, y)) {
        if (y.whole == 0)
            return x;
        // The remainder by -1 is 0 for every whole number; answering directly avoids the smallest
        // 64-bit value % -1, which is undefined.
        if (y.whole == -1)
            return Value::number(0LL);
        return Value::number(x.whole % y.whole);
    }
    return Value::number(number_remainder(exact_of(x), exact_of(y)));
}

Value number_power(const Value& a, const Value& b)
{
    Value x = to_number(a), y = to_number(b);
    if (is_binary(x) || is_binary(y))
        return binary_result(x, y, std::pow(to_double(x), to_double(y)));
    // The qualifier names the decimal routine of the outer namespace, not this function. It
    // reports failure through a code, which must be checked before value is used.
    MathOutcome r = ocilite::number_power(exact_of(x), exact_of(y));
    if (r.code)
        math_failure(r);
    return Value::number(r.value);
}

Value number_negated(const Value& a)
{
    Value x = to_number(a);
    // The smallest 64-bit value has no positive counterpart in 64 bits, so it is negated as a
    // decimal and comes back as Exact.
    if (x.form == Value::Whole && x.whole != INT64_MIN)
        return Value::number(-x.whole);
    if (is_binary(x)) {
        Value v = Value::binary_number(-x.binary);
        v.single = x.single;
        return v;
    }
    return Value::number(-exact_of(x));
}

int compare_numbers(const Value& a, const Value& b)
{
    // Whole numbers are compared as integers, so large neighbours stay distinct. With a binary
    // operand both sides become doubles, where 9007199254740993 and 9007199254740992 are equal.
    if (both_whole(a, b))
        return a.whole < b.whole ? -1 : (a.whole > b.whole ? 1 : 0);
    Value x = to_number(a), y = to_number(b);
    if (is_binary(x) || is_binary(y)) {
        double p = to_double(x), q = to_double(y);
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    int c = exact_of(x).compare(exact_of(y));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Reads form without looking at kind, so the caller must pass a number.
std::string number_text(const Value& v)
{
    switch (v.form) {
    case Value::Whole:
        return std::to_string(v.whole);
    case Value::Exact:
        return v.exact->text();
    case Value::Binary:
        break;
    }
    return binary_scientific_text(v.binary, v.single);
}

bool is_pls_integer_type(const Type& t)
{
    const std::string& n = t.name;
    // An integer type with an empty name counts as PLS_INTEGER. Any other name, such as INTEGER,
    // is left to number_for_type, which treats it as a NUMBER of 38 digits without a fraction.
    return t.base == Type::Integer &&
           (n.empty() || n == "PLS_INTEGER" || n == "BINARY_INTEGER" || n == "NATURAL" ||
            n == "NATURALN" || n == "POSITIVE" || n == "POSITIVEN" || n == "SIGNTYPE" ||
            n == "SIMPLE_INTEGER");
}

bool in_pls_integer_range(const Value& v)
{
    return v.kind == Value::Num && v.form == Value::Whole && v.whole >= kPlsIntegerMin &&
           v.whole <= kPlsIntegerMax;
}

// Converts a value to what a variable of type t may hold, in a fixed order: form, rounding to
// scale, precision, then the integer ranges. Binary types return early; for the others a binary
// input is first made exact.
Value number_for_type(const Value& v, const Type& t)
{
    const bool binary = t.name == "BINARY_DOUBLE" || t.name == "BINARY_FLOAT";
    // Text becomes a binary number directly: its range is wider than NUMBER's.
    Value n = binary && v.kind == Value::Text ? binary_of_text(v.s) : to_number(v);
    if (t.name == "BINARY_DOUBLE")
        return Value::binary_number(to_double(n));
    if (t.name == "BINARY_FLOAT") {
        Value single = Value::binary_number(static_cast<float>(to_double(n)));
        single.single = true;
        return single;
    }
    if (is_binary(n))
        n = Value::number(exact_of(n));
    int scale = kNoScale, precision = t.precision;
    if (t.base == Type::Integer) {
        scale = 0;
        if (!is_pls_integer_type(t))
            precision = kNumberPrecision;
    } else if (t.name != "FLOAT" && t.name != "REAL" && t.name != "DOUBLE PRECISION") {
        // A scale not given is none for NUMBER, 0 once a precision is given.
        if (t.scale != kScaleNotGiven)
            scale = t.scale;
        else if (t.precision > 0 || is_decimal_subtype(t.name))
            scale = 0;
        if (precision <= 0 && is_decimal_subtype(t.name))
            precision = kNumberPrecision;
    }
    // A whole number needs rounding only for a negative scale: with scale -2, 12345 becomes 12300.
    if (scale != kNoScale && (n.form == Value::Exact || scale < 0))
        n = Value::number(exact_of(n).rounded(scale));
    // Checked after rounding, because rounding can add a digit: for NUMBER(5,2) the limit is 10^3,
    // so 123.456 is kept as 123.46 but 999.999 becomes 1000 and is refused.
    if (precision > 0 && !below_power_of_ten(n, precision - (scale == kNoScale ? 0 : scale)))
        value_error("number precision too large");
    // The general range goes first, since it proves that n is Whole and n.whole may be read.
    // 2147483648 raises numeric overflow, while -1 for NATURAL passes that test and raises a value
    // error.
    if (is_pls_integer_type(t)) {
        if (!in_pls_integer_range(n))
            numeric_overflow();
        if (!in_subtype_range(t.name, n.whole))
            value_error();
    }
    return n;
}

} // namespace ocilite::plsql
