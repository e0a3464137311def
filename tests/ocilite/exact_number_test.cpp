// NUMBER with all its 38 to 40 digits: the decimal's text, byte form and arithmetic against
// Oracle's documented results, and the same values through INSERT, SELECT, binds, arithmetic,
// aggregates and the precision and scale of NUMBER(p,s) columns.
#include <algorithm>
#include <cstdint>
#include <random>

#include "decimal.h"
#include "decimal_quotient.h"
#include "decimal_sum.h"
#include "dialect_fixture.h"

using ocilite::Decimal;

namespace {

// Parses test input. A failed parse is recorded as a test failure but does not stop the caller,
// which goes on with a default Decimal, so the checks after it still run and report.
Decimal num(const char* text)
{
    auto d = Decimal::parse(text);
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal());
}

// Text in canonical form has no zero before the point, no plus sign on the number and no padding
// zeros after the fraction. Rounding can carry through the whole value: the long run of nines
// behind "-0." comes out as -1.
TEST(DecimalTest, TextKeepsEveryDigitInOraclesForm)
{
    const std::pair<const char*, const char*> cases[] = {
        {"12345678901234567890123456789012345678", "12345678901234567890123456789012345678"},
        {"-0.12345678901234567890123456789012345678", "-.12345678901234567890123456789012345678"},
        {"  +001.2300 ", "1.23"},
        {"1e-130", "1E-130"},
        {"0.0", "0"},
        {"1.5E+3", "1500"},
        // Beyond 20 base-100 digits the value rounds half away from zero.
        {"123456789012345678901234567890123456789012345",
         "1.23456789012345678901234567890123456789E+44"},
        {"-0.99999999999999999999999999999999999999999", "-1"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(num(in).text(), out) << in;
    // Rejected input gives an empty optional, not a zero: nothing at all, a sign alone, an
    // exponent mark without digits, a second point, a trailing letter and an exponent without a
    // mantissa.
    for (const char* bad : {"", "-", "1e", "1.2.3", "12a", "e5"})
        EXPECT_FALSE(Decimal::parse(bad).has_value()) << bad;
    // The two ends of the range behave differently. Too large a number still parses but is marked
    // as overflow, so a caller has to ask for it; too small a number quietly becomes zero.
    EXPECT_TRUE(num("1e126").overflow());
    EXPECT_FALSE(num("9.99e125").overflow());
    EXPECT_TRUE(num("1e-131").is_zero());
}

// a op b with op one of + - * /, and the text of the result.
struct ArithmeticCase {
    const char *a, *op, *b, *result;
};

// Taking the array by reference lets the compiler deduce N, so a table can grow without a separate
// count to maintain.
template <size_t N> void expect_arithmetic(const ArithmeticCase (&cases)[N])
{
    for (const ArithmeticCase& c : cases) {
        Decimal a = num(c.a), b = num(c.b);
        // Any operator other than + - * falls through to division. The optional that divide
        // returns is dereferenced without a check, so a table must not hold a zero divisor; that
        // case is tested separately.
        Decimal r = *c.op == '+'   ? a + b
                    : *c.op == '-' ? a - b
                    : *c.op == '*' ? a * b
                                   : *Decimal::divide(a, b);
        EXPECT_EQ(r.text(), c.result) << c.a << c.op << c.b;
    }
}

// How many digits survive depends on the leading base-100 digit. 1/3 starts with the pair 33 and
// keeps 40 digits, while 10/3 starts with the single digit 3 and keeps 39. 2/3 shows the rounding,
// since its last digit becomes 7.
TEST(DecimalTest, ArithmeticAsOracleComputesIt)
{
    const ArithmeticCase cases[] = {
        {"99999999999999999999999999999999999999", "+", "1",
         "100000000000000000000000000000000000000"},
        {"0.1", "+", "0.2", ".3"},
        {"1000000000000000", "+", "0.1", "1000000000000000.1"},
        {"12345678901234567890", "*", "98765432109876543210",
         "1219326311370217952237463801111263526900"},
        {"-12345678901234567890.5", "-", "0.5", "-12345678901234567891"},
        {"1", "/", "3", ".3333333333333333333333333333333333333333"},
        {"2", "/", "3", ".6666666666666666666666666666666666666667"},
        {"10", "/", "3", "3.33333333333333333333333333333333333333"},
        {"-1", "/", "7", "-.1428571428571428571428571428571428571429"},
        {"1", "/", "8", ".125"},
    };
    expect_arithmetic(cases);
    // Division by zero is reported as an empty optional, which the SQL layer has to turn into its
    // own error.
    EXPECT_FALSE(Decimal::divide(num("1"), num("0")).has_value());
    // The argument of rounded counts places after the point, and a negative one counts places
    // before it: -2 rounds 1234.5678 to hundreds. Halves go away from zero on both sides, so -2.5
    // becomes -3 and not -2.
    EXPECT_EQ(num("2.5").rounded(0).text(), "3");
    EXPECT_EQ(num("-2.5").rounded(0).text(), "-3");
    EXPECT_EQ(num("1234.5678").rounded(-2).text(), "1200");
}

// The digits live in fixed 64-bit limbs: carries and borrows across them, divisors wider than
// one limb, rounding at the last kept digit and the ends of the range.
TEST(DecimalTest, EdgesOfTheFixedWidthDigits)
{
    // The first sums sit at 2^64 - 1 and 2^128 - 1, where adding one must carry through every full
    // limb, and the subtraction borrows back the same way. 1e-65 times 1e-65 lands on the smallest
    // magnitude, 1E-130, and one power less gives zero. Zero times -1 must print without a sign.
    const ArithmeticCase cases[] = {
        {"18446744073709551615", "+", "1", "18446744073709551616"},
        {"340282366920938463463374607431768211455", "+", "1",
         "340282366920938463463374607431768211456"},
        {"340282366920938463463374607431768211456", "-", "1",
         "340282366920938463463374607431768211455"},
        {"18446744073709551616", "*", "18446744073709551616",
         "340282366920938463463374607431768211456"},
        {"1", "/", "12345678901234567890123",
         ".00000000000000000000008100000072900000663390305736125449522205"},
        {"12345678901234567890123456789012345678", "/", "98765432109876543210987",
         "124999998860937.500014239109374955007021"},
        {"1", "/", "7e-100", "1.428571428571428571428571428571428571429E+99"},
        {"-2", "/", "3", "-.6666666666666666666666666666666666666667"},
        {"1e100", "+", "1e-100", "1E+100"},
        {"1e-65", "*", "1e-65", "1E-130"},
        {"1e-65", "*", "1e-66", "0"},
        {"0", "*", "-1", "0"},
    };
    expect_arithmetic(cases);
    // One digit, the point and 38 zeros make 39 significant digits, all that fits behind a leading
    // 1. Whatever a case appends is therefore the first dropped part: "5" is exactly half and
    // rounds up, "49999" is just under half and disappears.
    const std::string last_place = "1." + std::string(38, '0');
    const std::pair<std::string, const char*> texts[] = {
        // Half away from zero at the 39th digit (an even leading power keeps 39).
        {last_place + "5", "1.00000000000000000000000000000000000001"},
        {"-" + last_place + "5", "-1.00000000000000000000000000000000000001"},
        {last_place + "49999", "1"},
        // An odd leading power keeps 40 digits.
        {"123456789012345678901234567890123456789050",
         "1.234567890123456789012345678901234567891E+41"},
        {"123456789012345678901234567890123456789049",
         "1.23456789012345678901234567890123456789E+41"},
        {"-0.000", "0"},
        {std::string(1200, '0') + "1.5", "1.5"},
    };
    for (const auto& [in, out] : texts)
        EXPECT_EQ(num(in.c_str()).text(), out) << in;
    // Overflow is judged after rounding. The shorter run of nines fits as it stands; the longer
    // one has more digits than are kept, rounds up to 1E126 and so leaves the range.
    EXPECT_FALSE(num("9.9999999999999999999999999999999999999E125").overflow());
    EXPECT_TRUE(num("9.99999999999999999999999999999999999999999E125").overflow());
    // The product exceeds the largest double and becomes infinity, which has no digits to convert
    // and must show up as overflow.
    EXPECT_TRUE(Decimal::from_double(1e308 * 10).overflow());
}

// The short quotient must be exactly what the general division gives, down to the stored form;
// the form a running total takes must hold the same value.
void expect_short_quotient_as_divide(std::uint64_t a, std::uint64_t b, long exponent, bool negative)
{
    // The value under test is a times 10^exponent divided by b, with the sign passed separately.
    // For a = 1, b = 7 and exponent 5 that is 1 / 7e-5, or 14285.71 and so on.
    ocilite::ShortQuotient q = ocilite::short_quotient(a, b, exponent, negative);
    // The operand is widened to 128 bits before it is negated, because a can be as large as 2^64 -
    // 1, whose negative does not fit in a signed 64-bit integer.
    Decimal x = Decimal::scaled(negative ? -static_cast<__int128>(a) : a, 0);
    Decimal expected = *Decimal::divide(x, Decimal::scaled(b, -exponent));
    std::string where = std::to_string(a) + " / " + std::to_string(b) + "e" +
                        std::to_string(-exponent) + (negative ? " negative" : "");
    // This variant takes no sign; the sign is added when the Decimal is built. Comparing bytes
    // rather than values also proves that the coefficient, once rounded, ends up in the same
    // stored form.
    ocilite::QuotientCoefficient c = ocilite::short_quotient_coefficient(a, b, exponent);
    Decimal total_form = Decimal::scaled(c.magnitude.resized<18>(), c.exponent, negative);
    EXPECT_EQ(total_form.bytes(), expected.bytes()) << where << " for a total";
    // A length of zero means the result is held in coefficient and exponent, with the coefficient
    // carrying the sign itself. Otherwise the first length bytes are the finished stored form.
    if (q.length == 0) {
        Decimal narrow = Decimal::scaled(q.coefficient, q.exponent);
        EXPECT_EQ(narrow.bytes(), expected.bytes()) << where;
        // The compact form is meant for values of at most 15 significant digits, with whole
        // numbers as the exception, since those may be longer. The check in the other branch is
        // the counterpart: a result of 15 digits or fewer must not arrive as bytes.
        EXPECT_TRUE(narrow.significant_digits() <= 15 || narrow.exponent() >= 0) << where;
    } else {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(q.bytes), q.length), expected.bytes())
            << where;
        EXPECT_GT(expected.significant_digits(), 15) << where;
    }
}

TEST(DecimalTest, ShortQuotientIsTheGeneralQuotient)
{
    struct Case {
        std::uint64_t a, b;
        long exponent;
    };
    // 900000000001 / 2^41 is .409 and so on, with 41 decimals. Its leading pair 40 keeps 40
    // digits, so exactly one 5 is dropped. With exponent 1 the same quotient starts with the
    // single digit 4, keeps 39 digits and drops two, which tests a different rounding position.
    const Case cases[] = {
        {1, 3, 0},
        {2, 3, 0},
        {1, 7, 5},
        {1, 7, -17},
        {10, 3, 17},
        // A leading base-100 digit below 10 keeps 39 digits, one of 10 or more keeps 40.
        {1, 9, 0},
        {10, 9, 0},
        {1, 9, 1},
        // Rounding half away from zero: exactly half (41 digits ending in 5), carries through
        // nines.
        {900000000001, 1ULL << 41, 0},
        {900000000001, 1ULL << 41, 1},
        {2, 3, -6},
        {999999999999999999ULL, 1000000000000000001ULL, 0},
        {18446744073709551615ULL, 18446744073709551557ULL, 0},
        {1, 18446744073709551615ULL, -17},
        // Wide dividend by a short divisor, short by wide, and whole parts above 2^64.
        {18446744073709551615ULL, 3, 1},
        {18446744073709551615ULL, 7, 17},
        {3, 18446744073709551557ULL, 17},
        // Quotients that end: whole, up to 15 digits, and longer.
        {12, 4, 0},
        {1, 8, 0},
        {9223372036854775807ULL, 1, 17},
        {1, 1048576, 0},
        {1, 1ULL << 60, 0},
        {123456789, 1000, -3},
    };
    for (const Case& c : cases)
        for (bool negative : {false, true})
            expect_short_quotient_as_divide(c.a, c.b, c.exponent, negative);
    // The fixed seed makes a rerun draw the same cases, so a reported failure can be reproduced.
    std::mt19937_64 random(38);
    for (int i = 0; i < 20000; ++i) {
        // Choosing the bit length first makes short and long operands equally likely. Drawing
        // plain 64-bit values would give nearly full-width operands almost every time.
        int bits_a = 1 + static_cast<int>(random() % 64),
            bits_b = 1 + static_cast<int>(random() % 64);
        // Lengths run from 1 to 64, so the shift stays between 0 and 63; shifting a 64-bit value
        // by 64 would be undefined. Setting the lowest bit keeps both operands above zero.
        std::uint64_t a = (random() >> (64 - bits_a)) | 1, b = (random() >> (64 - bits_b)) | 1;
        // Every fourth round gives the divisor up to eleven extra factors of two, since the step
        // above makes it odd. Bits pushed out at the top do no harm, because any nonzero divisor
        // is a valid case.
        if (i % 4 == 0)
            b <<= random() % 12;
        // The remainder is converted to long before 17 is subtracted. In unsigned arithmetic the
        // lower half of the range -17 to 17 would wrap to huge values.
        expect_short_quotient_as_divide(a, b ? b : 1, static_cast<long>(random() % 35) - 17,
                                        random() % 2);
    }
}

// A positive number is an exponent byte followed by each base-100 digit plus 1: 123 is C2, then 1
// + 1 = 02 and 23 + 1 = 18 in hex. A negative one inverts the exponent byte, stores 101 minus each
// digit and ends in 66: -123 is 3D, 64, 4E, 66.
TEST(DecimalTest, ByteFormIsOraclesAndSortsLikeTheNumbers)
{
    auto hex = [](const std::string& s) {
        std::string out;
        char buf[4];
        // The loop variable is unsigned because a plain char may be signed; a byte such as C1
        // would then be widened to a negative int and print as more than two hex digits.
        for (unsigned char c : s) {
            std::snprintf(buf, sizeof buf, "%02X", c);
            out += buf;
        }
        return out;
    };
    const std::pair<const char*, const char*> forms[] = {
        {"0", "80"},        {"1", "C102"},         {"-1", "3E6466"},     {"100", "C202"},
        {"0.01", "C002"},   {"123", "C20218"},     {"-123", "3D644E66"}, {"1.5", "C10233"},
        {"1e-130", "8002"}, {"-1e-130", "7F6466"},
    };
    for (auto [n, bytes] : forms)
        EXPECT_EQ(hex(num(n).bytes()), bytes) << n;
    std::vector<const char*> ordered = {"-1e125",
                                        "-12345678901234567890123456789012345678",
                                        "-1.01",
                                        "-1",
                                        "-0.000000000000000000000000000001",
                                        "0",
                                        "1e-130",
                                        "0.1",
                                        "1",
                                        "1.0000000000000000000000000000000000001",
                                        "99",
                                        "100",
                                        "12345678901234567890123456789012345678"};
    // The list must stay in ascending order, as each entry is compared with its successor. The
    // closing byte 66 is what orders negatives: -1.01 is 3E 64 64 66 and -1 is 3E 64 66, so the
    // third byte decides correctly. Without it -1 would be a prefix of -1.01 and sort first.
    for (size_t i = 0; i + 1 < ordered.size(); ++i) {
        std::string a = num(ordered[i]).bytes(), b = num(ordered[i + 1]).bytes();
        EXPECT_LT(a, b) << ordered[i] << " < " << ordered[i + 1];
        auto back = Decimal::from_bytes(reinterpret_cast<const unsigned char*>(a.data()), a.size());
        ASSERT_TRUE(back.has_value()) << ordered[i];
        EXPECT_EQ(back->compare(num(ordered[i])), 0) << ordered[i];
        EXPECT_LT(num(ordered[i]).compare(num(ordered[i + 1])), 0) << ordered[i];
    }
    // Forms Oracle does not write itself (a zero digit at either end) still read as the number.
    const std::pair<std::vector<unsigned char>, const char*> loose[] = {
        {{0xC1, 0x02, 0x01}, "1"}, {{0xC2, 0x01, 0x02}, "1"}, {{0x3E, 0x65, 0x66}, "0"}};
    // In the first form the last byte 01 is a zero digit after the 1. In the second, 01 is a zero
    // digit in front, one power higher, so the value is still 1. The third is a negative form
    // whose single digit is 101 - 101 = 0, and it must read as plain zero without a sign.
    for (const auto& [bytes, text] : loose) {
        auto d = Decimal::from_bytes(bytes.data(), bytes.size());
        ASSERT_TRUE(d.has_value()) << text;
        EXPECT_EQ(d->text(), text);
    }
}

// 1e100 and 1e-100 are 200 powers of ten apart, far more than one Decimal can hold; added as
// Decimals they give just 1E+100. Taking the large term out again and finding 1E-100 intact shows
// that the running total does not round between steps.
TEST(DecimalSumTest, KeepsEveryDigitUntilRead)
{
    ocilite::DecimalSum sum;
    for (const char* term : {"1e100", "1e-100", "-3.5", "1e-169"})
        ASSERT_TRUE(sum.add(num(term))) << term;
    ASSERT_TRUE(sum.subtract(num("1e100")));
    ASSERT_TRUE(sum.subtract(num("-3.5")));
    ASSERT_TRUE(sum.subtract(num("1e-169")));
    EXPECT_EQ(sum.total().text(), "1E-100");
    ASSERT_TRUE(sum.subtract(num("1e-100")));
    EXPECT_TRUE(sum.total().is_zero());
}

// The rows mix widths on purpose. Ids 1 and 2 are exact opposites and cancel in a sum, 3 is a long
// fraction, 4 and 5 are short, and 6 is an integer beyond 64 bits. Expected results throughout the
// tests depend on these six rows.
class ExactNumber : public OciliteDialect {
protected:
    void SetUp() override
    {
        // The base setup comes first because the statements below run through sql. A failed ASSERT
        // here also keeps the test body from running on a half-filled table.
        OciliteDialect::SetUp();
        for (const char* s : {"create table n (id number, v number)",
                              "insert into n values (1, 12345678901234567890123456789012345678)",
                              "insert into n values (2, -12345678901234567890123456789012345678)",
                              "insert into n values (3, 0.1234567890123456789012345678901234567)",
                              "insert into n values (4, 7)", "insert into n values (5, -2.5)",
                              "insert into n values (6, 100000000000000000001)"})
            ASSERT_EQ(sql->exec(s), OCI_SUCCESS) << s << "\n" << sql->error_text();
    }
};

TEST_F(ExactNumber, WideValuesRoundTripThroughLiteralsTextAndBinds)
{
    // Each entry gives a statement, its expected rows and, where it should fail, the error number.
    // Text that is no number raises 1722, while text that is a number outside the range raises
    // 1426.
    run({{"select v from n where id in (1, 2, 3, 6) order by id",
          {{"12345678901234567890123456789012345678"},
           {"-12345678901234567890123456789012345678"},
           {".1234567890123456789012345678901234567"},
           {"100000000000000000001"}}},
         {"insert into n values (7, '98765432109876543210.123456789')", {}},
         {"select v from n where id = 7", {{"98765432109876543210.123456789"}}},
         {"select v || '' from n where id = 1", {{"12345678901234567890123456789012345678"}}},
         {"insert into n values (8, 'twelve')", {}, 1722},
         {"insert into n values (8, '1e200')", {}, 1426}});
    // Binds are passed as text, so this covers a text bind compared with a NUMBER column, and the
    // update below covers a wide value stored through one.
    EXPECT_EQ(sql->query("select v from n where id = :X0", {"1"}),
              Rows{{"12345678901234567890123456789012345678"}});
    ASSERT_EQ(sql->exec("update n set v = :X0 where id = 4",
                        {"-0.000000000000000000000123456789012345678"}),
              OCI_SUCCESS)
        << sql->error_text();
    EXPECT_EQ(sql->one("select v from n where id = 4"),
              "-.000000000000000000000123456789012345678");
}

TEST_F(ExactNumber, ArithmeticOnWideAndShortValuesIsExact)
{
    // Each operation rounds before the next. 2/3 is stored with 40 digits ending in 7; times 3
    // that is 2 followed by a 1 in the 40th decimal, which the product rounds away to give 2. For
    // mod(-1e125, 3e-130), counted in units of 1e-130, the dividend is 10^255, which leaves 1 when
    // divided by 3, hence -1E-130.
    run({{"select v + 1, v - 0.5, v * 2 from n where id = 1",
          {{"12345678901234567890123456789012345679", "12345678901234567890123456789012345677.5",
            "24691357802469135780246913578024691356"}}},
         {"select 1/3, 2/3 * 3, 10/4, -7/2 from dual",
          {{".3333333333333333333333333333333333333333", "2", "2.5", "-3.5"}}},
         // Quotients that end within 15 digits, at scales a double holds and beyond.
         {"select 1.5 / 3, -0.3 / 0.4, 0.00000000000000001 / 8, 0.00000000000000001 / "
          "1000000000000000, 4000000 / -0.5 from dual",
          {{".5", "-.75", ".00000000000000000125", ".00000000000000000000000000000001",
            "-8000000"}}},
         {"select 0.1 + 0.2, 1000000000000000 + 0.1, 9223372036854775807 + 1 from dual",
          {{".3", "1000000000000000.1", "9223372036854775808"}}},
         {"select -(v) * -1 from n where id = 2", {{"-12345678901234567890123456789012345678"}}},
         {"select -v, 2 * -v from n where id = 1",
          {{"-12345678901234567890123456789012345678", "-24691357802469135780246913578024691356"}}},
         {"select v / 0 from n where id = 1", {}, 1476},
         {"select abs(v), sign(v), ceil(v / 1e30), floor(v / 1e30), mod(v, 10), round(v, -30), "
          "trunc(v / 1e30, 3) from n where id = 2",
          {{"12345678901234567890123456789012345678", "-1", "-12345678", "-12345679", "-8",
            "-12345679000000000000000000000000000000", "-12345678.901"}}},
         // A quotient rounded to 40 digits before truncating gave -1 here.
         {"select mod(1999999999999999999999999999999999999999, 2), "
          "mod(-1999999999999999999999999999999999999999, 7) from dual",
          {{"1", "-4"}}},
         // Exponents far apart, up to the ends of the range; the sign is the dividend's.
         {"select mod(1e100, 7), mod(1e-100, 1e100), mod(12345678901234567890123456789.5, -0.7), "
          "mod(-1e125, 3e-130), mod(-9.999999999999999999999999999999999999999e125, 7e-130), "
          "mod(0, 1e100) from dual",
          {{"4", "1E-100", ".5", "-1E-130", "-3E-130", "0"}}},
         {"select greatest(v, 7), least(v, 7), to_number('123456789012345678901234567890.5'), "
          "to_char(v), to_char(v / 3, '99999999.99') from n where id = 3",
          {{"7", ".1234567890123456789012345678901234567", "123456789012345678901234567890.5",
            ".1234567890123456789012345678901234567", "         .04"}}},
         {"select 99999999999999999999999999999999999999 * 1e100 from dual", {}, 1426}});
}

TEST_F(ExactNumber, AggregatesOverMixedColumnsAreExact)
{
    // In the first sum ids 1 and 2 cancel, and the rest is rounded to 39 digits when read. In the
    // window, row 3 adds .1234 and so on to a 38-digit negative, leaving room for two decimals:
    // .88. The sum of 1 / 3e120 twice ends in 6, not 7, because each quotient is rounded before it
    // is added.
    run({{"select sum(v), min(v), max(v), count(v) from n",
          {{"100000000000000000005.623456789012345679", "-12345678901234567890123456789012345678",
            "12345678901234567890123456789012345678", "6"}}},
         {"select avg(v) from n where id in (4, 5, 6)",
          {{"33333333333333333335.16666666666666666667"}}},
         {"select sum(x) from (select 0.1 x from dual union all select 0.2 from dual)", {{".3"}}},
         {"select id, sum(v) over (order by id rows between 1 preceding and current row) from n "
          "where id <= 3 order by id",
          {{"1", "12345678901234567890123456789012345678"},
           {"2", "0"},
           {"3", "-12345678901234567890123456789012345677.88"}}},
         // Terms far below 1E-140 and a total beyond the largest NUMBER.
         {"select sum(x), avg(x) from (select 1 / 3e120 x from dual union all select 1 / 3e120 "
          "from dual)",
          {{"6.666666666666666666666666666666666666666E-121",
            "3.333333333333333333333333333333333333333E-121"}}},
         {"select sum(x) from (select 9e125 x from dual union all select 9e125 from dual)",
          {},
          1426}});
}

// ROLLUP, CUBE and GROUPING SETS total as a plain GROUP BY does, each grouping set included.
TEST_F(ExactNumber, AggregatesUnderGroupingSetsStayExact)
{
    // This is 5/3, the average of 1, 2 and 2, and also the sum of their thirds once rounded to 39
    // digits. The last column of the total row ends in 4 because the average is rounded before it
    // is multiplied by 20.
    const std::string third = "1.66666666666666666666666666666666666667";
    for (const char* grouping : {"x", "rollup(x)", "cube(x)", "grouping sets ((x), ())"}) {
        Rows rows{{"1", ".3333333333333333333333333333333333333333", "1", "20"},
                  {third, third, "1", "33.3333333333333333333333333333333333334"},
                  {"2", "1.33333333333333333333333333333333333333", "2", "40"}};
        // A plain GROUP BY x has no grand total, so that row is dropped. It stands second because
        // the rows are ordered by average: 1, then 1.67, then 2.
        if (grouping[0] == 'x')
            rows.erase(rows.begin() + 1);
        // The joined string is a temporary that lives until this statement ends, so the pointer
        // from c_str() is valid for the whole call to run but not after it.
        run({{(std::string("select avg(x) a, sum(x / 3), min(x), avg(x) * 20 from (select 1 x "
                           "from dual union all select 2 from dual union all select 2 from "
                           "dual) group by ") +
               grouping + " order by a")
                  .c_str(),
              rows}});
    }
}

// SUM and AVG of a quotient take the quotient straight into the total; the doubled parentheses
// keep a query on the path that stores each quotient first, which must give the same answers.
TEST_F(ExactNumber, SumOfQuotientsIsTheSumOfTheQuotients)
{
    // Rows 4 and 5 hold a null on either side of the division, and rows 1 and 6 give equal
    // quotients for DISTINCT to merge. Row 11 has a zero divisor, so the comparing queries stop
    // before it; a new row or expression must not bring a zero divisor below id 11.
    for (const char* s :
         {"create table q (id number, a number, b number)", "insert into q values (1, 1, 3)",
          "insert into q values (2, -2.5, 7)", "insert into q values (3, 0.01, 0.3)",
          "insert into q values (4, null, 2)", "insert into q values (5, 4, null)",
          "insert into q values (6, 1, 3)",
          "insert into q values (7, 12345678901234567890123456789.123, -0.7)",
          "insert into q values (8, 9223372036854775807, 0.5)",
          "insert into q values (9, 1e-100, 3)", "insert into q values (10, 6, -2)",
          "insert into q values (11, 1, 0)"})
        ASSERT_EQ(sql->exec(s), OCI_SUCCESS) << s << "\n" << sql->error_text();
    // A divisor that adds or subtracts NUMBER columns and literals goes into the aggregate as
    // its two terms.
    const char* expressions[] = {"a / b",
                                 "a / (b + 1)",
                                 "-a / b",
                                 "a * b / 7",
                                 "(a + 0.25) / b",
                                 "a / 3",
                                 "1.5 / b",
                                 "a / 1e-20",
                                 "a / 12345678901234567890123.5",
                                 "id / 4",
                                 "a / (b - 0.25)",
                                 "a / (2.5 + q.b)",
                                 "a / (b - id)",
                                 "id / (a + b)",
                                 "a / (b + 99999999999999999999999999999.25)",
                                 "a / (9223372036854775807 + id)"};
    for (const char* e : expressions) {
        // The query shapes already supply one pair of parentheses, so adding one here produces the
        // doubled pair.
        std::string fused = e, stored = std::string("(") + e + ")";
        for (const char* shape :
             {"select sum(%s), avg(%s), count(*) from q where id < 11",
              "select sum(distinct %s) from q where id < 11",
              "select id, sum(%s) over (order by id rows between 1 preceding and current row), "
              "avg(%s) over (partition by mod(id, 2)) from q where id < 11 order by id"}) {
            auto query = [&](const std::string& operand) {
                std::string text = shape;
                // The search starts again from the beginning after each replacement and ends when
                // no placeholder is left, so an operand must not contain one itself.
                for (size_t at; (at = text.find("%s")) != std::string::npos;)
                    text.replace(at, 2, operand);
                return text;
            };
            Rows want = sql->query(query(stored));
            // The reference query has to succeed before its rows count as the answer; otherwise
            // two failing queries could agree on an empty result.
            ASSERT_EQ(sql->error_code(), 0) << query(stored) << "\n" << sql->error_text();
            EXPECT_EQ(sql->query(query(fused)), want) << query(fused);
        }
    }
    // Two quotients of .333 and so on add up to forty sixes with no 7 at the end, since each is
    // rounded first. Groups with nothing but nulls give NULL, and an error in the divisor keeps
    // its own number: 1476 for zero, 1426 when the divisor's own sum overflows.
    run({{"select sum(a / b), avg(a / b) from q where id in (1, 6)",
          {{"." + std::string(40, '6'), "." + std::string(40, '3')}}},
         {"select sum(a / b) from q where id in (4, 5)", {{"NULL"}}},
         {"select sum(a / b) from q", {}, 1476},
         {"select sum(a / (b - 3)) from q where id = 1", {}, 1476},
         {"select sum(a / (9e125 + 9e125)) from q where id = 1", {}, 1426},
         {"select sum(a / 'x') from q", {}, 1722},
         {"select sum(a / (b + 1)) from q where id in (4, 5)", {{"NULL"}}}});
    // With a date the sum is date arithmetic, which no number divides.
    ASSERT_EQ(sql->exec("create table qd (a number, d date)"), OCI_SUCCESS) << sql->error_text();
    ASSERT_EQ(sql->exec("insert into qd values (1, sysdate)"), OCI_SUCCESS) << sql->error_text();
    Rows unfolded = sql->query("select sum((a / (d + 1))) from qd");
    // The code is saved now because the next query replaces it. The test does not fix which error
    // is raised, just that there is one and that both spellings report the same.
    int unfolded_error = sql->error_code();
    EXPECT_NE(unfolded_error, 0);
    EXPECT_EQ(sql->query("select sum(a / (d + 1)) from qd"), unfolded);
    EXPECT_EQ(sql->error_code(), unfolded_error);
    // Here zz is an unknown column, once in the divisor and once in the dividend beside a two-term
    // divisor. Besides error 904, the offset must still point at the name in the original text,
    // counted from zero.
    for (const char* bad : {"select sum(a / zz) from q", "select avg(zz / (b + 1)) from q"}) {
        sql->query(bad);
        EXPECT_EQ(sql->error_code(), 904) << bad;
        EXPECT_EQ(sql->parse_offset(), std::string(bad).find("zz")) << bad;
    }
}

TEST_F(ExactNumber, ComparisonsAndOrderWhereWideMeetsShort)
{
    // The index is built over rows that already exist, wide and short together. The answers below
    // must be the same whether or not a query goes through it.
    ASSERT_EQ(sql->exec("create index n_v on n (v)"), OCI_SUCCESS) << sql->error_text();
    // Several constants differ from a stored value beyond the precision of a double.
    // 0.12345678901234567890123456789012345671 is larger than row 3 by one in the 38th decimal, so
    // that row must be left out. 100000000000000000000.5 is just half below row 6, which must be
    // kept. The CASE without an ELSE yields null for small values, and those rows drop out.
    run({{"select id from n where v > 0 order by id", {{"1"}, {"3"}, {"4"}, {"6"}}},
         {"select id from n where v < 0 order by id", {{"2"}, {"5"}}},
         {"select id from n where v >= 100000000000000000001 order by id", {{"1"}, {"6"}}},
         {"select id from n where v > 100000000000000000000.5 order by id", {{"1"}, {"6"}}},
         {"select id from n where v <= 0.1234567890123456789012345678901234567 order by id",
          {{"2"}, {"3"}, {"5"}}},
         {"select id from n where 0.12345678901234567890123456789012345671 < v order by id",
          {{"1"}, {"4"}, {"6"}}},
         {"select id from n where v between -3 and 8 order by id", {{"3"}, {"4"}, {"5"}}},
         {"select id from n where v * 2 < 0.5 order by id", {{"2"}, {"3"}, {"5"}}},
         {"select id from n where case when v > 1 then v end > 7 order by id", {{"1"}, {"6"}}},
         {"select id, v from n order by v",
          {{"2", "-12345678901234567890123456789012345678"},
           {"5", "-2.5"},
           {"3", ".1234567890123456789012345678901234567"},
           {"4", "7"},
           {"6", "100000000000000000001"},
           {"1", "12345678901234567890123456789012345678"}}},
         {"select id from n order by v desc nulls last, id",
          {{"1"}, {"6"}, {"4"}, {"3"}, {"5"}, {"2"}}},
         {"select v, count(*) from n where id in (1, 4) group by v order by v",
          {{"7", "1"}, {"12345678901234567890123456789012345678", "1"}}},
         {"select distinct v from n where id < 3 order by 1",
          {{"-12345678901234567890123456789012345678"},
           {"12345678901234567890123456789012345678"}}},
         {"select id from n where v in (7, 12345678901234567890123456789012345678) order by id",
          {{"1"}, {"4"}}},
         {"select ename from emp where sal > 2999 and hiredate < date '1985-01-01' order by ename",
          {{"FORD"}, {"KING"}}}});
}

TEST_F(ExactNumber, PrecisionAndScaleOfNumberColumns)
{
    // A value is rounded to the scale first and then checked against the precision. In
    // number(5,-2), 1234567 becomes 12346 hundreds and fits, while 12345678 becomes 123457
    // hundreds, six digits, and fails with 1438. number(38,38) has no room for a whole digit, so 1
    // is refused. Nulls sort last, which puts the row with just a value in a at the end.
    run({{"create table p (a number(38), b number(10,2), c number(5,-2), d number(38,38))", {}},
         {"insert into p (a) values (99999999999999999999999999999999999999)", {}},
         {"insert into p (a) values (123456789012345678901234567890123456789)", {}, 1438},
         {"insert into p (b) values (12345678.125)", {}},
         {"insert into p (b) values (123456789.1)", {}, 1438},
         {"insert into p (c) values (1234567)", {}},
         {"insert into p (c) values (12345678)", {}, 1438},
         {"insert into p (d) values (0.12345678901234567890123456789012345678)", {}},
         {"insert into p (d) values (1)", {}, 1438},
         {"select a, b, c, d from p order by b, c, d",
          {{"NULL", "12345678.13", "NULL", "NULL"},
           {"NULL", "NULL", "1234600", "NULL"},
           {"NULL", "NULL", "NULL", ".12345678901234567890123456789012345678"},
           {"99999999999999999999999999999999999999", "NULL", "NULL", "NULL"}}}});
}

} // namespace
