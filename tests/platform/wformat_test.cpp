#include "platform/base/wformat.h"

#include "support/u16.h"

#include <gtest/gtest.h>

#include <climits>

TEST(WFormat, IntegerConversionsAndFlags)
{
    EXPECT_EQ(wfmt_format(u"%d|%5d|%-5d|%05d|%+d|% d", 42, 42, 42, -42, 7, 7),
              u"42|   42|42   |-0042|+7| 7");
    EXPECT_EQ(wfmt_format(u"%i %u %x %X %#x %#X", -1, 3000000000u, 255, 255, 255, 0),
              u"-1 3000000000 ff FF 0xff 0");
    // Unsigned views of negative values keep the argument's own width, as on Windows.
    EXPECT_EQ(wfmt_format(u"%u %lx %llx", -1, LONG(-2), -1LL),
              u"4294967295 fffffffe ffffffffffffffff");
    EXPECT_EQ(wfmt_format(u"%ld %lu %lld %llu", LONG(-5), ULONG(5), LLONG_MIN, ULLONG_MAX),
              u"-5 5 -9223372036854775808 18446744073709551615");
    EXPECT_EQ(wfmt_format(u"%.3d|%.0d|%8.3d|%-+6d|", 5, 0, -5, 5), u"005||    -005|+5    |");
    EXPECT_EQ(wfmt_format(u"%hd %hu", 70000, 70000), u"4464 4464");
}

TEST(WFormat, RealConversions)
{
    EXPECT_EQ(wfmt_format(u"%f %.2f %8.3f %-8.1f|", 1.5, 2.345, -3.14159, 2.0),
              u"1.500000 2.35   -3.142 2.0     |");
    EXPECT_EQ(wfmt_format(u"%e %.2E %g %g %g %G", 12345.678, 0.000123, 100000.0, 1e6, 0.0001, 1e-5),
              u"1.234568e+04 1.23E-04 100000 1e+06 0.0001 1E-05");
    EXPECT_EQ(wfmt_format(u"%#.0f %#g %.3g %010.2f %+.1f", 3.0, 1.5, 2.0, -1.25, 0.05),
              u"3. 1.50000 2 -000001.25 +0.1");
    EXPECT_EQ(wfmt_format(u"%f %5.1f %E", 1.0 / 0.0, -1.0 / 0.0, 0.0 / 0.0 * -1), u"inf  -inf NAN");
}

TEST(WFormat, StringsCharsAndStars)
{
    const WCHAR* name = u"表名";
    EXPECT_EQ(wfmt_format(u"[%s|%6s|%-6s|%.1s]", name, name, name, name),
              u"[表名|    表名|表名    |表]");
    EXPECT_EQ(wfmt_format(u"[%*d|%-*d|%.*s|%*.*s]", 4, 1, 3, 2, 2, u"abc", 5, 1, u"xyz"),
              u"[   1|2  |ab|    x]");
    EXPECT_EQ(wfmt_format(u"[%*d]", -4, 1), u"[1   ]");
    EXPECT_EQ(wfmt_format(u"%hs/%hs", "ascii", "\x95\x5c"), u"ascii/表");
    EXPECT_EQ(wfmt_format(u"%c%c%c %3c", u'あ', 'A', 0x20BB7, u'x'), u"あA\U00020BB7   x");
    EXPECT_EQ(wfmt_format(u"%s", static_cast<const WCHAR*>(nullptr)), u"(null)");
    EXPECT_EQ(wfmt_format(u"100%% %s(%ld msec.)\n", u"done", LONG(12)), u"100% done(12 msec.)\n");
    // A pair is never cut in half by a precision.
    EXPECT_EQ(wfmt_format(u"%.1s|", u"\U00020BB7x"), u"|");
}

TEST(WFormat, BoundedOutputTruncatesAndReportsLength)
{
    WCHAR buf[8];
    EXPECT_EQ(wfmt_snprintf(buf, 8, u"%s-%d", u"abcdef", 123), 10u);
    EXPECT_EQ(std::u16string(buf), u"abcdef-");
    EXPECT_EQ(wfmt_snprintf(buf, 8, u"%d:literal text", 12), 15u);
    EXPECT_EQ(std::u16string(buf), u"12:lite");
    EXPECT_EQ(wfmt_snprintf(buf, 1, u"%d", 5), 1u);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(wfmt_snprintf(nullptr, 0, u"%d", 12345), 5u);
    // Written widths and precisions are held at the limit of `*` arguments (100,000).
    EXPECT_EQ(wfmt_snprintf(nullptr, 0, u"%999999d", 1), 100000u);
    EXPECT_EQ(wfmt_snprintf(nullptr, 0, u"%.999999d", 1), 100000u);
    EXPECT_EQ(wfmt_snprintf(nullptr, 0, u"%*d", 999999, 1), 100000u);
    // Truncation drops a high half whose low half would not fit.
    WCHAR small[3];
    wfmt_snprintf(small, 3, u"a%s", u"\U00020BB7");
    EXPECT_EQ(std::u16string(small), u"a");
}

TEST(WFormat, RuntimeFormatNeverReadsMissingOrMismatchedArguments)
{
    struct Case {
        const WCHAR* fmt;
        std::u16string expected;
    };
    const wfmt_arg args[] = {wfmt_arg(7), wfmt_arg(u"s")};
    const Case kCases[] = {
        {u"%d %s", u"7 s"},
        {u"%s %s", u"%s s"}, // int where a string is wanted: the conversion stays as text
        {u"%d %s %d %s", u"7 s %d %s"}, // more conversions than arguments
        {u"%y%d %q", u"%y7 %q"},        // unknown conversions are text and consume nothing
        {u"%*d", u"%*d"},               // the width argument is not an integer
        {u"tail %", u"tail %"},
        {u"%5", u"%5"},
    };
    for (const auto& c : kCases) {
        std::u16string out;
        wfmt_vappend(out, c.fmt, args, 2);
        EXPECT_EQ(out, c.expected) << to_utf8(c.fmt);
    }
}
