// Arithmetic over the binary number types is of a binary type, as the server's precedence
// gives it: BINARY_DOUBLE where either operand is one, else BINARY_FLOAT where either is, a
// NUMBER or text operand taking the binary type. The binary types' constants are values of
// their types; an infinity takes part in arithmetic, and the NaNs, which the engine cannot keep,
// are refused by name.
#include <gtest/gtest.h>

#include "described_columns.h"
#include "dialect_fixture.h"

namespace {

class OciliteBinaryArithmetic : public OciliteDialect {
protected:
    void SetUp() override
    {
        OciliteDialect::SetUp();
        run({
            {"create table binaries (n number, ns number(7,2), bd binary_double, "
             "bf binary_float, v varchar2(10))",
             {}},
            {"insert into binaries values (3, 2.5, 1.5, 2.5, '4')", {}},
        });
    }
};

TEST_F(OciliteBinaryArithmetic, EachOperatorTakesTheWidestBinaryType)
{
    struct Operand {
        const char* text;
        ub2 type; // 101 BINARY_DOUBLE, 100 BINARY_FLOAT, 2 NUMBER, 1 text
    };
    const Operand operands[] = {{"bd", 101}, {"bf", 100}, {"n", 2}, {"ns", 2},
                                {"v", 1},    {"2.5d", 101}, {"2f", 100}, {"7", 2}};
    for (const char* op : {"+", "-", "*", "/"})
        for (const Operand& left : operands)
            for (const Operand& right : operands) {
                const std::string expr = std::string(left.text) + " " + op + " " + right.text;
                const bool doubled = left.type == 101 || right.type == 101;
                const bool floated = left.type == 100 || right.type == 100;
                const ub2 expected = doubled ? 101 : floated ? 100 : 2;
                auto columns = describe(*l, "select " + expr + " from binaries");
                ASSERT_EQ(columns.size(), 1u) << expr;
                EXPECT_EQ(columns[0].type, expected) << expr;
            }
    // Signs, nesting and the functions that keep their operand's type.
    struct Item {
        const char* expression;
        ub2 type;
        const char* value;
    };
    const Item items[] = {
        {"-bd", 101, "-1.5E+000"},          {"+bf", 100, "2.5E+000"},
        {"(bd + 1) * n", 101, "7.5E+000"},  {"bf * 2 * n", 100, "1.5E+001"},
        {"n * (bf - 1)", 100, "4.5E+000"},  {"round(bd)", 101, "2.0E+000"},
        {"trunc(bf)", 100, "2.0E+000"},     {"abs(-bd)", 101, "1.5E+000"},
        {"v + bd", 101, "5.5E+000"},        {"n - 1", 2, "2"},
    };
    for (const Item& item : items) {
        const std::string query = std::string("select ") + item.expression + " from binaries";
        auto columns = describe(*l, query);
        ASSERT_EQ(columns.size(), 1u) << query;
        EXPECT_EQ(columns[0].type, item.type) << query;
        EXPECT_EQ(sql->one(query), item.value) << query;
    }
    // Written as text, a binary result takes its own form.
    EXPECT_EQ(sql->one("select (bd + 1) || 'x' from binaries"), "2.5E+000x");
}

// + - and || bind alike from the left, so what an || writes is the whole chain before it: a
// binary result there is written in its own form, whatever signs and products it holds.
TEST_F(OciliteBinaryArithmetic, ChainBeforeAConcatenationIsWrittenInItsOwnForm)
{
    run({
        {"select 2 - -1.5d || '', 2 - bd || 'x', n + -bf || '' from binaries",
         {{"3.5E+000", "5.0E-001x", "5.0E-001"}}},
        {"select bd * -2 || '', 3 / -bf || '', n - bd - 3 || 'x' || bf from binaries",
         {{"-3.0E+000", "-1.2E+000", "-1.5E+000x2.5E+000"}}},
        {"select n - 1 || 'x', '1' || 0 - 1 || 'x', v - bd || '' from binaries",
         {{"2x", "9x", "2.5E+000"}}},
        {"select 'a' || n - bd from binaries", {}, 1722},
    });
}

TEST_F(OciliteBinaryArithmetic, ConstantsAreValuesOfTheirTypes)
{
    struct Constant {
        const char* name;
        ub2 type;
        const char* value;
    };
    const Constant constants[] = {
        {"binary_double_infinity", 101, "Inf"},
        {"binary_float_infinity", 100, "Inf"},
        {"binary_double_max_normal", 101, "1.7976931348623157E+308"},
        {"binary_double_min_normal", 101, "2.2250738585072014E-308"},
        {"binary_float_max_normal", 100, "3.4028235E+038"},
        {"binary_float_max_subnormal", 100, "1.1754942E-038"},
    };
    for (const Constant& c : constants) {
        const std::string query = std::string("select ") + c.name + " from dual";
        auto columns = describe(*l, query);
        ASSERT_EQ(columns.size(), 1u) << query;
        EXPECT_EQ(columns[0].type, c.type) << query;
        EXPECT_EQ(sql->one(query), c.value) << query;
    }
    run({
        {"select -binary_double_infinity, binary_float_infinity + 1, bd * binary_double_infinity, "
         "n / binary_double_infinity from binaries",
         {{"-Inf", "Inf", "Inf", "0"}}},
        {"select count(*) from binaries where bd < binary_double_infinity and "
         "-binary_float_infinity < bf",
         {{"1"}}},
        {"select binary_double_infinity - binary_double_infinity from dual", {}, 3001},
    });
    for (const char* nan : {"select binary_double_nan from dual",
                            "select count(*) from binaries where bf <> binary_float_nan",
                            "update binaries set bd = binary_double_nan"}) {
        sql->exec(nan);
        EXPECT_EQ(sql->error_code(), 3001) << nan;
        EXPECT_NE(sql->error_text().find("_NAN"), std::string::npos) << sql->error_text();
    }
}

TEST_F(OciliteBinaryArithmetic, ArithmeticWorksInTheBinaryPrecision)
{
    struct Item {
        const char* expression;
        ub2 type;
        const char* value;
    };
    const Item items[] = {
        {"0.1d + 0.2d", 101, "3.0000000000000004E-001"},
        {"bd * 0.1 + 0.2d", 101, "3.5000000000000003E-001"},
        {"-(0.1d + 0.2d) * 3", 101, "-9.000000000000001E-001"},
        {"1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 0.1d + 0.2d", 101,
         "6.63E+001"},
        {"1/0d", 101, "Inf"},
        {"-1/0d", 101, "-Inf"},
        {"1e308d * 10", 101, "Inf"},
        {"n / 3f", 100, "1.0E+000"},
        {"round(2.5d)", 101, "2.0E+000"},
        {"round(1.005d, 2)", 101, "1.0E+000"},
        {"round(0.125d, 2)", 101, "1.2E-001"},
        {"round(1250d, -2)", 101, "1.2E+003"},
        {"trunc(-2.75d, 1)", 101, "-2.7E+000"},
        {"floor(-bf)", 100, "-3.0E+000"},
        {"ceil(0.1d + 0.2d)", 101, "1.0E+000"},
        {"abs(0.1d - 0.3d)", 101, "1.9999999999999998E-001"},
        {"sqrt(2d)", 101, "1.4142135623730951E+000"},
        {"power(2f, 0.5)", 101, "1.4142135623730951E+000"},
        {"exp(1d)", 101, "2.718281828459045E+000"},
        {"ln(0d)", 101, "-Inf"},
        {"mod(n, 0.2d)", 101, "1.9999999999999984E-001"},
        {"remainder(7d, 2)", 101, "-1.0E+000"},
        {"round(n / 7, 2)", 2, ".43"},
    };
    for (const Item& item : items) {
        const std::string query = std::string("select ") + item.expression + " from binaries";
        auto columns = describe(*l, query);
        ASSERT_EQ(columns.size(), 1u) << query;
        EXPECT_EQ(columns[0].type, item.type) << query;
        EXPECT_EQ(sql->one(query), item.value) << query;
    }
    // The engine keeps no NaN: a NaN result is refused by name.
    for (const char* nan : {"select 0/0d from dual", "select sqrt(-1f) from dual"}) {
        sql->exec(nan);
        EXPECT_EQ(sql->error_code(), 3001) << nan;
        EXPECT_NE(sql->error_text().find("_NAN"), std::string::npos) << sql->error_text();
    }
}

} // namespace
