// Text where a number is wanted: ROUND and TRUNC read it whole and exactly, TO_CHAR under a number
// model reads it as a number, TO_NUMBER under models
// that put the sign after the digits or in angle brackets and models of hexadecimal digits; what
// does not read as a number is ORA-01722.
#include <gtest/gtest.h>

#include "one_session_fixture.h"
#include "statement_cases.h"

namespace {

// Sends SELECTs on dual through one session and compares the printed values, or the error code
// when the text or the model cannot be read. Blanks around a number, a leading sign and an
// exponent are accepted, while a blank between digits or a stray letter gives 1722. The last test
// separates faults of the model, 3001 and 1481, from faults of the text.
class TextAsNumber : public OneSessionFixture {};

TEST_F(TextAsNumber, RoundAndTruncReadTheWholeTextExactly)
{
    // An exact reading matters for TRUNC: -5.06 held even slightly short would be cut to -5.05.
    // ROUND takes halves away from zero, so 2.45 gives 2.5.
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
    // The leading blank in ' 12' is the place kept for the sign. Without a model '12.50' stays
    // text and keeps its final zero.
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
    // MI also accepts a trailing blank, and PR a number without brackets, both as positive. '123-'
    // fails because it has more digits than 99 allows, '12-' because plain 99 has no place for a
    // sign.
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
    // The long value is 2 to the power 71, minus 1, too large for a 64-bit integer. Fewer digits
    // than the model are fine; more are refused.
    check_cases(*sql, {
                          {"select to_number('ff', 'xx'), to_number('FF', '0XXX'), "
                           "to_number('7fffffffffffffffff', 'XXXXXXXXXXXXXXXXXX') from dual",
                           {{"255", "255", "2361183241434822606847"}}},
                          {"select to_number('fff', 'XX') from dual", {}, 1722},
                          {"select to_number('fg', 'XX') from dual", {}, 1722},
                      });
}

TEST_F(TextAsNumber, ModelElementsTheReadingCannotGiveAreRefusedByName)
{
    struct Refused {
        const char* model;
        const char* text;
        const char* element; // "" for a model no function reads
    };
    const Refused kCases[] = {
        {"99V9", "12", "V"},  {"RN", "XII", "RN"},  {"L99", "$12", "L"},
        {"C99", "USD12", "C"}, {"U99", "12", "U"}, {"TM", "12", "TM"},
        {"B99", " ", "B"},    {"A99", "12", ""},   {"99D9D9", "1.2", ""},
    };
    for (const Refused& c : kCases) {
        const std::string query = std::string("select to_number('") + c.text + "', '" +
                                  c.model + "') from dual";
        sql->query(query);
        // An empty element selects the malformed models, such as 99D9D9 with its two decimal
        // points.
        if (*c.element) {
            EXPECT_EQ(sql->error_code(), 3001) << query;
            // The newline ends the match, so a longer element name that merely starts the same way
            // does not pass.
            EXPECT_NE(sql->error_text().find(std::string("ELEMENT ") + c.element + "\n"),
                      std::string::npos)
                << query << "\n" << sql->error_text();
        } else {
            EXPECT_EQ(sql->error_code(), 1481) << query;
        }
    }
    // B99 reads '12' here although it was refused for a blank text above, so that refusal depends
    // on the text as well as the model.
    check_cases(*sql, {{"select to_number('12', 'B99'), to_number(' 1,234.5', 'FM9G999D9'), "
                        "to_number('-12', 'S99'), to_number('1.2E+03', '9.9EEEE') from dual",
                        {{"12", "1234.5", "-12", "1200"}}}});
}

} // namespace
