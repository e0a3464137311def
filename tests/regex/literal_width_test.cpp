// The literal search object and the width routines.
#include "text/regex/bm_search.h"
#include "text/regex/width_fold.h"

#include "support/u16.h"

#include <gtest/gtest.h>

#include <string>

// Checks the literal search and the width conversion directly, without compiling a regular
// expression. The search cases create an object per row, look for the pattern in a counted buffer
// and turn the returned pointer into an index. The width cases check single-character folding
// first, then whole-string conversion in both directions, where the text and the "changed" result
// must both be right.
TEST(LiteralSearch, FindsFirstOccurrenceAndSkipsLowHalves)
{
    struct Case {
        const char16_t* pattern;
        int ignore_case;
        std::u16string text;
        int index; // -1: none
    };
    // An empty pattern finds nothing here, unlike an empty regular expression, which matches at 0.
    // Ignoring case does not bridge widths.
    const Case kCases[] = {
        {u"aba", 0, u"xxabax", 2},
        {u"aba", 0, u"xxabx", -1},
        {u"", 0, u"abc", -1},
        {u"abc", 0, u"ab", -1},
        {u"x", 0, u"ax", 1},
        {u"select", 1, u"x Select", 2},
        {u"ｓｅｌｅｃｔ", 1, u"ＳＥＬＥＣＴ", 0},
        {u"select", 1, u"ｓｅｌｅｃｔ", -1},
        // «\xDE00» is the low half of the pair «\xD83D\xDE00»; only the lone one counts.
        {u"\xDE00", 0, std::u16string(u"\xD83D\xDE00 \xDE00"), 3},
    };
    for (const auto& c : kCases) {
        bm_search* bm = bm_create(c.pattern, c.ignore_case);
        ASSERT_NE(bm, nullptr);
        const WCHAR* hit = bm_find(bm, c.text.c_str(), static_cast<int>(c.text.size()));
        int index = hit ? static_cast<int>(hit - c.text.c_str()) : -1;
        EXPECT_EQ(index, c.index) << to_utf8(c.pattern) << " in " << to_utf8(c.text);
        bm_free(bm);
    }
    bm_search* bm = bm_create(u"aba", 0);
    // In "aba" the b is at index 1 of three units, so the shift is 3 - 1 = 2.
    EXPECT_EQ(bm->skip[u'b'], 2);
    // The length bounds the search, not the terminator: the first 4 units are "xxab", and the
    // match would need a fifth.
    EXPECT_EQ(bm_find(bm, u"xxabax", 4), nullptr);
    bm_free(bm);
}

TEST(WidthFolding, FoldsAndConverts)
{
    EXPECT_EQ(width_fold_char(u'＃'), static_cast<uint32_t>('#'));
    EXPECT_EQ(width_fold_char(0x2019), static_cast<uint32_t>('\''));
    EXPECT_EQ(width_fold_char(0x3000), static_cast<uint32_t>(' '));
    EXPECT_EQ(width_fold_char(u'～'), static_cast<uint32_t>(u'～'));
    EXPECT_EQ(width_fold_char(u'a'), static_cast<uint32_t>('a'));

    struct Case {
        // A function pointer lets one table cover both directions.
        wstr_width_convert_fn convert;
        const char16_t* source;
        int ascii;
        int kana;
        const char16_t* expected;
        int changed;
    };
    // A kana and its voicing mark join where a combined form is expected, so ｶﾞ becomes ガ; ｱ has
    // none, and the mark stays separate as ゛. ウ is kept apart from its mark too.
    const Case kCases[] = {
        {wstr_to_fullwidth, u"ｶﾞｷﾞ", 0, 1, u"ガギ", 1},
        {wstr_to_fullwidth, u"ﾊﾟｱﾞ", 0, 1, u"パア゛", 1},
        {wstr_to_fullwidth, u"ｳﾞ", 0, 1, u"ウ゛", 1},
        {wstr_to_fullwidth, u"a~\\ \"", 1, 0, u"ａ￣￥　＂", 1},
        {wstr_to_fullwidth, u"ｱa", 1, 0, u"ｱａ", 1},
        {wstr_to_fullwidth, u"あ😀", 1, 1, u"あ😀", 0},
        {wstr_to_halfwidth, u"ガ", 0, 1, u"ｶﾞ", 1},
        {wstr_to_halfwidth, u"パン。", 0, 1, u"ﾊﾟﾝ｡", 1},
        {wstr_to_halfwidth, u"　ＡＢ’", 1, 0, u" AB'", 1},
        {wstr_to_halfwidth, u"ガ", 1, 0, u"ガ", 0},
        {wstr_to_halfwidth, u"ヴヵ", 0, 1, u"ヴヵ", 0},
    };
    for (const auto& c : kCases) {
        // The converters get no size, so the buffer must fit the longest result; going to
        // halfwidth can double the length, as ガ becomes ｶﾞ. It starts uninitialised, so even an
        // unchanged string must be written out.
        WCHAR out[32];
        EXPECT_EQ(c.convert(c.source, out, c.ascii, c.kana), c.changed) << to_utf8(c.source);
        EXPECT_EQ(std::u16string(out), c.expected) << to_utf8(c.source);
    }
    const WCHAR* s = u"a😀b";
    EXPECT_EQ(wstr_find_cp(s, 0x1F600), s + 1);
    EXPECT_EQ(wstr_find_cp(s, 'c'), nullptr);
}
