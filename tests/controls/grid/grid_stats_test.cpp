/*
 * Checks the statistics a grid computes over a cell range and the files it exports. Each range is
 * two POINTs, x as column and y as row; the returned text is compared as UTF-8. Most tests run on
 * an in-memory TestGridModel whose rows, types and scales are rewritten between checks, so later
 * expectations depend on earlier edits. The export tests save a model into a temporary directory
 * and compare the bytes read back.
 */
#include "controls/grid/grid_data.h"

#include "grid_test_model.h"
#include "platform/base/msg_buf.h"
#include "support/qt_app.h"
#include "support/u16.h"
#include "text/text_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

class GridStatsTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApplication(); }

    static std::string Stat(CGridData& data, int type, POINT a, POINT b)
    {
        return to_utf8(data.GetStatisticsText(type, a, b).str());
    }
};

TEST_F(GridStatsTest, FormatGroupedNumberGroupsTheIntegerPart)
{
    struct Case {
        int decimals;
        double value;
        const char16_t* text;
        const char* expected;
    };
    // With a null text, value is rounded to decimals. A given text is grouped as it stands and
    // decimals has no effect: 12.3456 keeps four digits although decimals is 2.
    const Case kCases[] = {
        {1, 1234.56, nullptr, "1,234.6"}, {0, 1234567, nullptr, "1,234,567"},
        {0, 0, u"-1234", "-1,234"},       {0, 0, u"-123", "-123"},
        {2, 0, u"12.3456", "12.3456"},    {0, 0, u"1234.5", "1,234.5"},
        {3, -0.5, nullptr, "-0.500"},
    };
    for (const auto& c : kCases) {
        CString out;
        FormatGroupedNumber(&out, c.decimals, c.value, c.text);
        EXPECT_EQ(to_utf8(out.str()), c.expected) << c.expected;
    }
}

TEST_F(GridStatsTest, NumericRangeStatistics)
{
    TestGridModel model({u"N", u"M"},
                        {{u"1.5", u"-7"}, {u"2.25", u"-2"}, {std::nullopt, u"-2"}, {u"x", u"-9"}});
    model.types = {GRID_CELL_NUMBER, GRID_CELL_NUMBER};
    model.scales = {GRID_SCALE_NONE, 0};
    const POINT a{0, 0}, b{0, 3};
    // The points come in reverse order and must give the same range.
    EXPECT_EQ(Stat(model, GRID_CALC_SUM, b, a), "合計:3.75");
    // The divisor is 3: NULL is left out, while x counts but adds nothing, so 3.75 / 3 = 1.250.
    EXPECT_EQ(Stat(model, GRID_CALC_AVERAGE, a, b), "平均:1.250");
    const POINT top{0, 0}, second{0, 1};
    EXPECT_EQ(Stat(model, GRID_CALC_AVERAGE, top, second), "平均:1.875");

    const POINT m0{1, 0}, m3{1, 3};
    EXPECT_EQ(Stat(model, GRID_CALC_MAX, m0, m3), "最大値:-2");
    EXPECT_EQ(Stat(model, GRID_CALC_MIN, m0, m3), "最小値:-9");
    POINT cell{-1, -1};
    int textDecimals = -1;
    EXPECT_EQ(model.CalcStatistics(GRID_CALC_MAX, m0, m3, &cell, &textDecimals), -2.0);
    // Rows 1 and 2 both hold -2; the first one is reported.
    EXPECT_EQ(cell.y, 1);
    EXPECT_EQ(textDecimals, 0);

    // A known column scale fixes the decimals: 1.5 + 2 shows as 3.50, though neither text has two.
    model.scales = {2, 0};
    model.rows[1][0] = u"2";
    EXPECT_EQ(Stat(model, GRID_CALC_SUM, top, second), "合計:3.50");

    model.rows[0][0] = u"1234.5";
    model.rows[1][0] = u"99";
    // Cells compare as numbers, since as text 99 would win, and the winner keeps its own single
    // decimal despite the scale of 2.
    EXPECT_EQ(Stat(model, GRID_CALC_MAX, top, second), "最大値:1,234.5");
}

TEST_F(GridStatsTest, RowCountIsGrouped)
{
    CGridData data;
    // Both end rows count, in either order: 7 - 3 + 1 = 5.
    EXPECT_EQ(Stat(data, GRID_CALC_ROWS, POINT{2, 7}, POINT{0, 3}), "行数:5");
    EXPECT_EQ(Stat(data, GRID_CALC_ROWS, POINT{0, 0}, POINT{0, 1233}), "行数:1,234");
}

TEST_F(GridStatsTest, TextAndNullRanges)
{
    TestGridModel model({u"T", u"U"}, {{u"pear", std::nullopt},
                                       {u"apple", std::nullopt},
                                       {u"zoo", std::nullopt},
                                       {u"Zoo", std::nullopt}});
    const POINT a{0, 0}, b{0, 3};
    // The comparison is case-sensitive: Z precedes the small letters, so Zoo is the minimum and
    // zoo the maximum.
    EXPECT_EQ(Stat(model, GRID_CALC_MAX, a, b), "最大値:zoo");
    EXPECT_EQ(Stat(model, GRID_CALC_MIN, a, b), "最小値:Zoo");
    EXPECT_EQ(Stat(model, GRID_CALC_SUM, a, b), "");
    EXPECT_EQ(Stat(model, GRID_CALC_AVERAGE, a, b), "");

    const POINT n0{1, 0}, n3{1, 3};
    for (int type : {GRID_CALC_SUM, GRID_CALC_AVERAGE, GRID_CALC_MAX, GRID_CALC_MIN})
        EXPECT_EQ(Stat(model, type, n0, n3), "") << type;
    EXPECT_EQ(Stat(model, GRID_CALC_ROWS, n0, n3), "行数:4");
    // A numeric column holding nothing but NULL also gives an empty text, not 0.
    model.types = {GRID_CELL_TEXT, GRID_CELL_NUMBER};
    for (int type : {GRID_CALC_SUM, GRID_CALC_MAX})
        EXPECT_EQ(Stat(model, type, n0, n3), "") << type;
}

class GridExportTest : public GridStatsTest {
protected:
    TestGridModel model{{u"ID", u"NAME"},
                        {{u"1", u"say \"hi\""}, {std::nullopt, u"a,b"}, {u"3", std::nullopt}}};
    QTemporaryDir dir;

    std::u16string PathOf(const char* name) { return (dir.path() + "/" + name).toStdU16String(); }
    static std::string Read(const std::u16string& path)
    {
        // Binary mode keeps the line ends as written, so CRLF and LF can be told apart.
        std::ifstream in(to_utf8(path), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(GridExportTest, CsvWithHeaderQuotesAndEmptyNulls)
{
    const std::u16string path = PathOf("out.csv");
    ASSERT_EQ(model.SaveToFile(path.c_str(), KANJI_CODE_UTF8N, LINE_END_CRLF, 0, TRUE, TRUE), 1);
    // Quotes inside a cell are doubled, and a NULL cell gets no quotes at all.
    EXPECT_EQ(Read(path), "\"ID\",\"NAME\"\r\n"
                          "\"1\",\"say \"\"hi\"\"\"\r\n"
                          ",\"a,b\"\r\n"
                          "\"3\",\r\n");
}

TEST_F(GridExportTest, TabSeparatedInShiftJisWithoutHeader)
{
    // The second Shift_JIS byte of this character is 0x5C, the backslash code, and must come out
    // unchanged.
    model.rows[0][1] = u"表";
    const std::u16string path = PathOf("out.txt");
    ASSERT_EQ(model.SaveToFile(path.c_str(), KANJI_CODE_SJIS, LINE_END_LF, 1, FALSE, FALSE), 1);
    EXPECT_EQ(Read(path), "1\t\x95\x5C\n\ta,b\n3\t\n");
}

TEST_F(GridExportTest, BadSeparatorAndUnopenablePathFail)
{
    const std::u16string path = PathOf("never.csv");
    EXPECT_EQ(model.SaveToFile(path.c_str(), KANJI_CODE_UTF8N, LINE_END_CRLF, 2, TRUE, FALSE), 0);
    EXPECT_FALSE(QFile::exists(dir.path() + "/never.csv"));

    const std::u16string bad = PathOf("missing/dir/out.csv");
    // Emptied first so that the message checked below can only come from this save.
    g_msg_buf[0] = 0;
    EXPECT_EQ(model.SaveToFile(bad.c_str(), KANJI_CODE_UTF8N, LINE_END_CRLF, 0, TRUE, FALSE), 0);
    EXPECT_EQ(to_utf8(g_msg_buf), "Error: File can not open (" + to_utf8(bad) + ")");
}

} // namespace
