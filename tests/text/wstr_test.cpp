/*
 * Checks routines that work on zero-terminated UTF-16 strings: cutting and trimming in place,
 * case-blind comparison, reading delimited fields, quoting rules, searching and stepping by code
 * point. Routines that write are handed a std::u16string's own buffer or a small local array, and
 * the result is compared with a literal. Surrogate pairs run through much of the data, since a
 * pair has to act as one character and must not be split or half matched. The tests share no
 * state.
 */
#include "text/wstr.h"

#include "support/u16.h"

#include <gtest/gtest.h>

#include <string>

TEST(Wstr, ChompCutsTrailingLineEndsAndChar)
{
    struct Case {
        const char16_t* text;
        // Cut along with CR and LF; 0 adds nothing to them, so the blank in "a \n" survives.
        char16_t ch;
        const char16_t* left;
        int cut_at; // -1: null result
    };
    // "abc \r\n" loses its last three units, and the result points at the cut, index 3. A string
    // with nothing to cut gives null, while "\r\n" is cut whole and gives index 0.
    const Case kCases[] = {
        {u"abc \r\n", u' ', u"abc", 3}, {u"abc", u' ', u"abc", -1}, {u"\r\n", 0, u"", 0},
        {u"a\n\r\n", 0, u"a", 1},       {u"a \n", 0, u"a ", 2},     {u"", u' ', u"", -1},
    };
    for (const auto& c : kCases) {
        std::u16string buf = c.text;
        WCHAR* r = wstr_chomp(buf.data(), c.ch);
        // The cut leaves the size of buf as it was, so the text is measured again up to its first
        // zero.
        EXPECT_EQ(std::u16string(buf.c_str()), c.left) << to_utf8(c.text);
        if (c.cut_at < 0)
            EXPECT_EQ(r, nullptr) << to_utf8(c.text);
        else
            EXPECT_EQ(r, buf.data() + c.cut_at) << to_utf8(c.text);
    }
    EXPECT_EQ(wstr_chomp(nullptr, u' '), nullptr);
}

TEST(Wstr, TrimRemovesOnlyBlanks)
{
    // Tabs and the ideographic space U+3000 are not blanks here.
    const std::pair<const char16_t*, const char16_t*> kCases[] = {
        {u"  a b  ", u"a b"},
        {u"\tx ", u"\tx"},
        {u"   ", u""},
        {u"\u3000y\u3000", u"\u3000y\u3000"},
    };
    for (const auto& [in, out] : kCases) {
        std::u16string buf = in;
        wstr_trim(buf.data());
        EXPECT_EQ(std::u16string(buf.c_str()), out) << to_utf8(in);
    }
}

// Full-width letters fold among themselves but not onto ASCII ones. In the last check, units would
// compare 0xD83D with 0xFFFF and come out negative; as code points, 0x1F600 is the greater.
TEST(Wstr, CaseInsensitiveComparisonFoldsOnlyAsciiAndFullWidthCapitals)
{
    EXPECT_EQ(wstr_icmp(u"ａｂｃ", u"ＡＢＣ"), 0);
    EXPECT_NE(wstr_icmp(u"abc", u"ａｂｃ"), 0);
    EXPECT_EQ(wstr_icmp(u"SeLeCt", u"select"), 0);
    EXPECT_NE(wstr_icmp(u"\u00C9", u"\u00E9"), 0);
    EXPECT_LT(wstr_icmp(u"ab", u"abc"), 0);
    EXPECT_EQ(wstr_nicmp(u"abcX", u"ABCy", 3), 0);
    EXPECT_NE(wstr_nicmp(u"abcX", u"ABCy", 4), 0);
    // The terminator ends the comparison before the count of 5 does.
    EXPECT_EQ(wstr_nicmp(u"ab", u"AB", 5), 0);
    // A pair is one code point: the difference is between whole code points.
    EXPECT_GT(wstr_icmp(u"\U0001F600", u"\uFFFF"), 0);
}

TEST(Wstr, ImatchLenCountsUnitsOfCommonPrefix)
{
    EXPECT_EQ(wstr_imatch_len(u"SELECT", u"sel", 3), 3);
    EXPECT_EQ(wstr_imatch_len(u"SELECT", u"sal", 3), 1);
    EXPECT_EQ(wstr_imatch_len(u"SELECT", u"select", 100), 6);
    // Never splits a pair at the limit.
    EXPECT_EQ(wstr_imatch_len(u"a\U0001F600", u"a\U0001F600", 2), 1);
}

TEST(Wstr, IsAscii)
{
    // U+0080 still passes; U+00E9 does not.
    EXPECT_EQ(wstr_is_ascii(u"ab\u0080c"), 1);
    EXPECT_EQ(wstr_is_ascii(u"caf\u00E9"), 0);
    EXPECT_EQ(wstr_is_ascii(nullptr), 0);
}

TEST(Wstr, ReadFieldPlainAndQuoted)
{
    struct Case {
        const char16_t* src;
        const char16_t* field;
        int end;
    };
    // The end is the offset of the tab, of the LF of a line end, or of the terminator. In the
    // third case the doubled quote yields one quote, the closing one is at 5 and the tab at 6.
    const Case kCases[] = {
        {u"abc\tdef", u"abc", 3},       {u"x\r\ny", u"x", 2},
        {u"\"a\"\"b\"\tz", u"a\"b", 6}, {u"\"a\tb\nc\"\r\nq", u"a\tb\nc", 8},
        {u"\"open", u"open", 5},        {u"", u"", 0},
    };
    for (const auto& c : kCases) {
        WCHAR dst[32];
        const WCHAR* end = wstr_read_field(c.src, dst, 32);
        EXPECT_EQ(std::u16string(dst), c.field) << to_utf8(c.src);
        EXPECT_EQ(end - c.src, c.end) << to_utf8(c.src);
        // Without a destination the field is only walked, and must end at the same place.
        EXPECT_EQ(wstr_read_field(c.src, nullptr, 0), end) << to_utf8(c.src);
    }
}

TEST(Wstr, ReadFieldCutsWithoutSplittingPairs)
{
    // Four units leave room for three and the terminator. After "ab" only the high half would fit,
    // so the pair is dropped whole, yet the end is still the tab at 6.
    const char16_t* src = u"ab\U0001F600cd\tx";
    WCHAR dst[4];
    const WCHAR* end = wstr_read_field(src, dst, 4);
    EXPECT_EQ(std::u16string(dst), u"ab");
    EXPECT_EQ(end - src, 6);
}

TEST(Wstr, NeedsQuote)
{
    struct Case {
        const char16_t* name;
        int expected;
    };
    // A name goes unquoted if each part between dots starts with a letter and has no lower case,
    // blank or hyphen; digits, _, $ and # may only follow.
    const Case kCases[] = {
        {u"EMP_1", 0},       {u"emp", 1},        {u"A-B", 1},      {u"表1", 0},
        {u"ＥＭＰ", 0},      {u"SCOTT.EMP", 0},  {u"", 0},         {u"A B", 1},
        {u"X$Y#", 0},        {u"1ABC", 1},       {u"_ABC", 1},     {u"$ABC", 1},
        {u"#ABC", 1},        {u"SCOTT.1EMP", 1}, {u"SCOTT._X", 1}, {u"ｅｍｐ", 1},
        {u"A\U0001F600", 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(wstr_needs_quote(c.name), c.expected) << to_utf8(c.name);
}

TEST(Wstr, CaseChangeStepsOverPairs)
{
    std::u16string s = u"aZ\xD800\xDC61x";
    wstr_toupper(s.data());
    EXPECT_EQ(s, std::u16string(u"AZ\xD800\xDC61X"));
    wstr_tolower(s.data());
    EXPECT_EQ(s, std::u16string(u"az\xD800\xDC61x"));
}

TEST(Wstr, FindNeverMatchesALowHalf)
{
    // The literal is split because \xDC41 would otherwise take the A as a further hex digit. The
    // half at index 1 belongs to a pair, so the match is the lone one at 3.
    const char16_t* s = u"\xD800\xDC41"
                        u"A\xDC41";
    EXPECT_EQ(wstr_chr(s, 0xDC41), s + 3);
    EXPECT_EQ(wstr_str(s, u"\xDC41"), s + 3);
    const char16_t* t = u"abcabc";
    EXPECT_EQ(wstr_str(t, u"ca"), t + 2);
    EXPECT_EQ(wstr_str(t, u"cb"), nullptr);
}

TEST(Wstr, CodePointsAndStepping)
{
    WCHAR buf[4] = {};
    EXPECT_EQ(wstr_put_cp(buf, 0x1F600), buf + 2);
    EXPECT_EQ(wstr_get_cp(buf), 0x1F600u);
    const char16_t* s = u"a\U0001F600b";
    // Two code points, the letter and the pair, are three units.
    EXPECT_EQ(wstr_advance(s, 2), s + 3);
    EXPECT_EQ(wstr_advance(s, 10), s + 4);
    // A lone high half at the end: every routine stops at the terminator.
    std::u16string lone = u"ab\xD800";
    EXPECT_EQ(wstr_advance(lone.c_str(), 5), lone.c_str() + 3);
    EXPECT_EQ(wstr_count_char(lone.c_str(), 0xD800), 1);
    EXPECT_EQ(wstr_icmp(lone.c_str(), lone.c_str()), 0);
}

TEST(Wstr, ReplaceAndCountStepOverPairs)
{
    std::u16string s = u"a\xD800\xDC00"
                       u"a";
    EXPECT_EQ(wstr_count_char(s.c_str(), 0xDC00), 0);
    wstr_replace_char(s.data(), u'a', u'b');
    EXPECT_EQ(s, std::u16string(u"b\xD800\xDC00"
                                u"b"));
}
