// Text where a number is wanted: ROUND and TRUNC read it whole and exactly, TO_CHAR under a number
// model reads it as a number, TO_NUMBER under models
// that put the sign after the digits or in angle brackets and models of hexadecimal digits; what
// does not read as a number is ORA-01722.
#include <gtest/gtest.h>

#include "one_session_fixture.h"
#include "statement_cases.h"

namespace {

class TextAsNumber : public OneSessionFixture {};

TEST_F(TextAsNumber, RoundAndTruncReadTheWholeTextExactly)
{
    check_cases(*sql, {
                          {"select trunc('-5.06', '2'), round(' 2.45 ', 1), round('+2.5'), "
                           "trunc('1e3', '-2.7'), round(1.5, '0'), round('5.') from dual",
                           {{"-5.06", "2.5", "3", "1000", "2", "5"}}},
                          {"select round('1 2', 1) from dual", {}, 1722},
                          {"select trunc('1,5') from dual", {}, 1722},
                          {"select round(1, 'x') from dual", {}, 1722},
                      });
}

TEST_F(TextAsNumber, ToCharUnderANumberModelReadsANumber)
{
    check_cases(*sql, {
                          {"select to_char(' 12 ', '99'), to_char('1e3', '9999'), to_char('-.5', "
                           "'0.9'), to_char('12.50') from dual",
                           {{" 12", " 1000", "-0.5", "12.50"}}},
                          {"select to_char('abc', '99') from dual", {}, 1722},
                          {"select to_char('1 2', '99') from dual", {}, 1722},
                      });
}

TEST_F(TextAsNumber, SignsAfterTheDigitsAndInBrackets)
{
    check_cases(*sql, {
                          {"select to_number('12-', '99MI'), to_number('12 ', '99MI'), "
                           "to_number('<12>', '99PR'), to_number('12', '99PR'), to_number('1.5-', "
                           "'9.9S'), to_number('1,234.5-', '9,999.9MI') from dual",
                           {{"-12", "12", "-12", "12", "-1.5", "-1234.5"}}},
                          {"select to_number('123-', '99MI') from dual", {}, 1722},
                          {"select to_number('12-', '99') from dual", {}, 1722},
                      });
}

TEST_F(TextAsNumber, HexadecimalModels)
{
    check_cases(*sql, {
                          {"select to_number('ff', 'xx'), to_number('FF', '0XXX'), "
                           "to_number('7fffffffffffffffff', 'XXXXXXXXXXXXXXXXXX') from dual",
                           {{"255", "255", "2361183241434822606847"}}},
                          {"select to_number('fff', 'XX') from dual", {}, 1722},
                          {"select to_number('fg', 'XX') from dual", {}, 1722},
                      });
}

} // namespace
