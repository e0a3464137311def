// POWER, SQRT, EXP, LN and LOG in SQL against Oracle's documented results, carried to NUMBER's
// full 38 to 40 digits: exact where the answer is exact, else the true value rounded half away
// from zero; out-of-range arguments and overflow raise the server's errors.
#include "dialect_fixture.h"

namespace {

using NumberMath = OciliteDialect;

// NUMBER holds its digits in pairs, twenty of them, so the precision depends on where the decimal
// point falls. With an odd count of digits before the point, the first pair holds one digit and 39
// remain, as in power(1.01, 1000). With an even count 40 remain, as in power(1.5, 100).
TEST_F(NumberMath, PowersAreExactForWholeExponents)
{
    // Results that fit are exact: 2 to the 127th has 39 digits and shows them all. 10 to the
    // -131st lies below the smallest NUMBER and becomes 0, while 10 to the 126th is past the
    // largest and raises 1426. A negative base with a fractional exponent, and zero with a
    // negative one, raise 1428.
    run({{"select power(3, 2), power(2, 10), power(-2, 3), power(2, -2), power(0, 0), power(0, 5) "
          "from dual",
          {{"9", "1024", "-8", ".25", "1", "0"}}},
         {"select power(2, 127), power(2, 100), power(1.5, 100) from dual",
          {{"170141183460469231731687303715884105728", "1267650600228229401496703205376",
            "406561177535215237.3972797075670416710104"}}},
         {"select power(12345678901234567890, 2), power(3, -1), power(2, -100) from dual",
          {{"152415787532388367501905199875019052100", ".3333333333333333333333333333333333333333",
            ".0000000000000000000000000000007888609052210118054117285652827862296732"}}},
         // 7^50 has 43 digits: the last ones round away, as NUMBER keeps 39 of them here.
         {"select power(7, 50), power(1.01, 1000) from dual",
          {{"1.79846504264741214662028034056964934925E+42",
            "20959.1556378136600644412457889448907719"}}},
         {"select power(2, 0.5), power(2, 0.3), power(4, 0.5) from dual",
          {{"1.41421356237309504880168872420969807857", "1.23114441334491628449939306916774310988",
            "2"}}},
         {"select power(10, -131), power(null, 2) from dual", {{"0", "NULL"}}},
         {"select power(10, 126) from dual", {}, 1426},
         {"select power(-8, 1/3) from dual", {}, 1428},
         {"select power(0, -1) from dual", {}, 1428},
         {"select power('x', 2) from dual", {}, 1722}});
}

TEST_F(NumberMath, RootsLogarithmsAndExponentialsCarryEveryDigit)
{
    // LOG takes the base first, so log(4, 2) is .5. The limits of NUMBER lie just past the values
    // chosen: exp(290) is about 8.8E+125 and fits, exp(291) passes 1E+126 and raises 1426, and
    // exp(-300) is too small and gives 0. A NULL argument gives NULL, and LOG with a single
    // argument raises 909.
    run({{"select sqrt(26), sqrt(2), sqrt(16), sqrt(0.0001), sqrt(0) from dual",
          {{"5.09901951359278483002822410902278198956", "1.41421356237309504880168872420969807857",
            "4", ".01", "0"}}},
         {"select sqrt(12345678901234567890123456789012345678) from dual",
          {{"3513641828820144253.11122238169988293905"}}},
         {"select exp(4), exp(1), exp(-1), exp(0) from dual",
          {{"54.59815003314423907811026120286087840279", "2.71828182845904523536028747135266249776",
            ".3678794411714423215955237701614608674458", "1"}}},
         {"select exp(290), exp(-300) from dual",
          {{"8.818602191274965898609482242773346935903E+125", "0"}}},
         {"select ln(95), ln(2), ln(1) from dual",
          {{"4.55387689160054083460978676511404117676", ".6931471805599453094172321214581765680755",
            "0"}}},
         {"select log(10, 100), log(2, 8), log(10, 0.001), log(4, 2), log(2, 10) from dual",
          {{"2", "3", "-3", ".5", "3.32192809488736234787031942948939017586"}}},
         {"select sqrt(null), ln(null), log(null, 2) from dual", {{"NULL", "NULL", "NULL"}}},
         {"select exp(291) from dual", {}, 1426},
         {"select log(100) from dual", {}, 909}});
}

// A NUMBER rounds and truncates as written in decimal, half away from zero, not as the binary
// double nearest to it.
TEST_F(NumberMath, RoundingGoesByTheDecimalDigits)
{
    // The double nearest to 1.005 lies a little below it and would round to 1; the decimal digits
    // give 1.01. The same holds for 1.015, 2.675 and 0.285. A negative position rounds to the left
    // of the point, so 125 at -1 becomes 130.
    run({
        {"select round(1.005, 2), round(1.015, 2), round(-1.005, 2), round(2.675, 2) from dual",
         {{"1.01", "1.02", "-1.01", "2.68"}}},
        {"select round(1.0049, 2), round(125, -1), round(-2.5), round(0.285, 2) from dual",
         {{"1", "130", "-3", ".29"}}},
        {"select trunc(1.005, 2), trunc(-8.27, 1), round(1.005 * 10, 1) from dual",
         {{"1", "-8.2", "10.1"}}},
    });
}

TEST_F(NumberMath, ArgumentsOutOfRangeAreNamedInTheError)
{
    // The message carries the argument at fault as Oracle writes numbers, so -0.5 shows as '-.5'.
    // For LOG that may be either one: the base for log(1, 5) and log(-2, 8), the second argument
    // for log(10, 0).
    const std::pair<const char*, const char*> cases[] = {
        {"select sqrt(-1) from dual", "ORA-01428: argument '-1' is out of range"},
        {"select sqrt(-0.5) from dual", "ORA-01428: argument '-.5' is out of range"},
        {"select ln(0) from dual", "ORA-01428: argument '0' is out of range"},
        {"select ln(-5) from dual", "ORA-01428: argument '-5' is out of range"},
        {"select log(1, 5) from dual", "ORA-01428: argument '1' is out of range"},
        {"select log(-2, 8) from dual", "ORA-01428: argument '-2' is out of range"},
        {"select log(10, 0) from dual", "ORA-01428: argument '0' is out of range"},
    };
    for (auto [query, message] : cases) {
        sql->query(query);
        // The first line of the error text is what gets compared. Where there is no line break,
        // find gives npos and substr keeps the whole text.
        EXPECT_EQ(sql->error_text().substr(0, sql->error_text().find('\n')), message) << query;
    }
}

} // namespace
