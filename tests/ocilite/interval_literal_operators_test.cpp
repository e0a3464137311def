// An interval literal of any form is an operand like any other: followed by each binary
// operator that takes an interval (||, + and - with an interval of its kind, * and / by a number,
// a comparison, a date moved by it), it runs and answers what its text and value say.
#include <string>
#include <vector>

#include "dialect_fixture.h"

namespace {

using IntervalLiteralOperators = OciliteDialect;

struct Literal {
    const char* text;
    bool year_month;
};

const Literal kLiterals[] = {
    {"interval '1' year", true},
    {"interval '1-2' year to month", true},
    {"interval '3' month", true},
    {"interval '10' year(3)", true},
    {"interval '1' day", false},
    {"interval '1 2' day to hour", false},
    {"interval '1 2:03' day to minute", false},
    {"interval '1 2:03:04.5' day to second", false},
    {"interval '2' hour", false},
    {"interval '2:03' hour to minute", false},
    {"interval '2:03:04' hour to second", false},
    {"interval '3' minute", false},
    {"interval '3:04' minute to second", false},
    {"interval '4.5' second", false},
    {"interval '10' day(3)", false},
    {"interval '4' second(2,3)", false},
};

TEST_F(IntervalLiteralOperators, EachFormTakesEachOperator)
{
    for (const Literal& l : kLiterals) {
        const std::string x = l.text;
        const std::string other = l.year_month ? "interval '1' month" : "interval '1' hour";
        const std::vector<std::string> queries = {
            "select " + x + " || 'x' from dual",
            "select 'x' || " + x + " from dual",
            "select " + x + " + " + other + " from dual",
            "select " + x + " - " + other + " from dual",
            "select " + x + " * 2 from dual",
            "select 2 * " + x + " from dual",
            "select " + x + " / 2 from dual",
            "select date '2020-01-01' + " + x + " from dual",
            "select date '2020-01-01' - " + x + " from dual",
            "select count(*) from dual where " + x + " > " + other + " or " + x + " <= " + other,
        };
        for (const std::string& q : queries) {
            Rows rows = sql->query(q);
            EXPECT_EQ(sql->error_code(), 0) << q << "\n" << sql->error_text();
            ASSERT_EQ(rows.size(), 1u) << q;
            EXPECT_NE(rows[0][0], "NULL") << q;
        }
        // The text is the literal's value with the concatenated text after it.
        const std::string shown = sql->one("select " + x + " from dual");
        EXPECT_EQ(sql->one("select " + x + " || 'x' from dual"), shown + "x") << x;
    }
    run({
        {"select interval '1' second || 'x', interval '1-2' year to month || 'x' from dual",
         {{"+00 00:00:01.000000x", "+01-02x"}}},
        {"select interval '1' day + interval '2' hour, interval '1' year + interval '1' month "
         "from dual",
         {{"+01 02:00:00.000000", "+01-01"}}},
        {"select count(*) from dual where interval '1' day > interval '2' hour", {{"1"}}},
    });
}

} // namespace
