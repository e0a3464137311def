// The text of a number held as a double: Oracle's form of tricky values, and the short-decimal
// road giving exactly the text of the rounding one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "number_text.h"

namespace {

std::string text_of(double v)
{
    char out[64];
    return std::string(out, ocilite::format_number(v, out));
}

std::string rounded_text_of(double v)
{
    char out[64];
    return std::string(out, ocilite::format_number_rounded(v, out));
}

TEST(NumberText, OraclesFormOfTrickyValues)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {-7.0, "-7"},
        {0.5, ".5"},
        {-0.25, "-.25"},
        {1246.25, "1246.25"},
        {-142.286, "-142.286"},
        {0.1 + 0.2, ".3"},
        {1.0 / 3, ".333333333333333"},
        {-2.0 / 3, "-.666666666666667"},
        {1e-5, ".00001"},
        {1e-15, ".000000000000001"},
        {1.5e-16, ".00000000000000015"},
        {std::ldexp(1.0, -20), ".00000095367431640625"},
        {1234567.0000001, "1234567.0000001"},
        {12345678.9012345, "12345678.9012345"},
        // Rounding to 15 digits carries into the whole part, or past the last whole digit.
        {123456789012345.6, "123456789012346"},
        {99999999999999.95, "100000000000000"},
        {999999999999999.9, "1000000000000000"},
        {9007199254740993.0, "9007199254740990"},
        {-1e20, "-100000000000000000000"},
        // An exponent from 40 digits on either side.
        {1e-40, ".0000000000000000000000000000000000000001"},
        {1e-41, "1E-41"},
        {-1.25e-50, "-1.25E-50"},
        {1.5e40, "1.5E+40"},
        {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {kInf, "~"},
        {-kInf, "-~"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(text_of(value), text) << value;
}

TEST(NumberText, ShortDecimalsReadAsTheRoundingReadsThem)
{
    std::mt19937_64 random(15);
    auto expect_same = [](double v) { EXPECT_EQ(text_of(v), rounded_text_of(v)) << v; };
    for (int i = 0; i < 100000; ++i) {
        // m / 10^d with up to 15 digits, the doubles next to it, and any double at all.
        unsigned long long bound = 1;
        for (int digits = 1 + static_cast<int>(random() % 15); digits > 0; --digits)
            bound *= 10;
        double v = static_cast<double>(random() % bound) / std::pow(10.0, random() % 22);
        if (random() % 2)
            v = -v;
        expect_same(v);
        expect_same(std::nextafter(v, std::numeric_limits<double>::infinity()));
        expect_same(std::nextafter(v, -std::numeric_limits<double>::infinity()));
        const unsigned long long bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        expect_same(any);
    }
}

} // namespace
