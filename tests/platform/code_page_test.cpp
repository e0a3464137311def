/*
 * Checks the conversions between UTF-16 and UTF-8, CP932, EUC-JP and ISO-2022-JP against fixed
 * byte strings, the iconv command and the C library's iconv. Most code page tests go through
 * decode and encode, which hand over a whole text as its last block and can report how many parts
 * were invalid. Tests of cut input call the converters directly with the last-block flag off, look
 * at how much was consumed and, for ISO-2022-JP, offer the rest again with the same cp_state.
 * Further tests cover the Windows-style entry points with their counting rules and conversion from
 * several threads at once.
 */
#include "platform/base/code_page.h"
#include "platform/base/utf8.h"

#include "support/iconv_cmd.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <thread>
#include <vector>

namespace {

std::u16string decode(UINT cp, const std::string& bytes, size_t* invalid = nullptr)
{
    std::u16string out;
    // The true flag marks the last block, so a character cut off at the end becomes U+FFFD and is
    // counted instead of being left unconsumed.
    cp_result r = cp_decode(cp, bytes.data(), bytes.size(), true, out);
    if (invalid)
        *invalid = r.invalid;
    return out;
}

std::string encode(UINT cp, const std::u16string& text, size_t* invalid = nullptr)
{
    std::string out;
    // Each character the code page cannot hold becomes one '?' and adds one to the invalid count.
    cp_result r = cp_encode(cp, text.data(), text.size(), true, out, '?');
    if (invalid)
        *invalid = r.invalid;
    return out;
}

// Japanese text of every kind the code pages hold: kana, kanji, symbols, NEC row 13.
const std::u16string kJapanese =
    u"日本語のテキスト、カタカナ。漢字：東京都千代田区　ｶﾞｲﾄﾞ　①②Ⅲ㈱ ＡＢＣ１２３\r\n"
    u"「括弧」『二重』【隅付き】…・ー〒※ 高橋 髙橋 表示 ソース 能力 予定 噂\n";

} // namespace

TEST(Utf8, StrictDecodingReplacesEachInvalidSubpart)
{
    struct Case {
        std::string bytes;
        std::u16string text;
        size_t invalid;
    };
    // A sequence that starts well and is then cut counts once, as E8 A1 before x does. In ED A0 80
    // the second byte may not follow ED at all, so each of the three bytes is replaced on its own.
    const Case kCases[] = {
        {"a\xC3\xA9\xE8\xA1\xA8\xF0\xA0\xAE\xB7", u"aé表\U00020BB7", 0},
        {"\xC0\xAF", u"\uFFFD\uFFFD", 2},                     // overlong "/"
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", 3},           // overlong three-byte form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", 3},           // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", 4}, // above U+10FFFF
        {"\xE8\xA1x", u"\uFFFDx", 1},                         // cut sequence, next byte kept
        {"\xFF\xFE", u"\uFFFD\uFFFD", 2},
        {"x\xE8\xA1", u"x\uFFFD", 1}, // cut off by the end of the input
    };
    for (const auto& c : kCases) {
        // Starting at 99 shows that the converter really writes the count, even when it is zero.
        size_t invalid = 99;
        EXPECT_EQ(utf8_to_u16(c.bytes, &invalid), c.text) << to_utf8(c.text);
        EXPECT_EQ(invalid, c.invalid) << to_utf8(c.text);
    }
}

TEST(Utf8, IncompleteTailIsLeftForTheNextBlockAndLoneSurrogatesAreReplaced)
{
    std::u16string out;
    utf8_result r = utf8_decode("ab\xE8\xA1", 4, false, out);
    // Only "ab" is consumed; the caller must offer E8 A1 again in front of the next bytes.
    EXPECT_EQ(r.consumed, 2u);
    EXPECT_EQ(out, u"ab");
    size_t invalid = 0;
    EXPECT_EQ(u16_to_utf8(u"a\xD800z\xDC00", &invalid), "a\xEF\xBF\xBDz\xEF\xBF\xBD");
    EXPECT_EQ(invalid, 2u);
    std::string bytes;
    r = utf8_encode(u"a\xD842", 2, false, bytes);
    // A high surrogate at the end of a block may still get its low half, so it waits too.
    EXPECT_EQ(r.consumed, 1u);
}

TEST(CodePage, Cp932AndEucJpMatchTheIconvCommand)
{
    struct Case {
        UINT cp;
        const char* iconv_name;
    };
    // CP_ACP is held to the same bytes as CP932, so the default code page must behave as the
    // Japanese one.
    const Case kCases[] = {{CP_SHIFT_JIS, "CP932"}, {CP_ACP, "CP932"}, {CP_EUC_JP, "EUC-JP-MS"}};
    std::string utf8 = u16_to_utf8(kJapanese);
    for (const auto& c : kCases) {
        std::string expected_bytes;
        ASSERT_TRUE(run_iconv("UTF-8", c.iconv_name, utf8, expected_bytes)) << c.iconv_name;
        size_t invalid = 99;
        EXPECT_EQ(encode(c.cp, kJapanese, &invalid), expected_bytes) << c.iconv_name;
        EXPECT_EQ(invalid, 0u);
        EXPECT_EQ(decode(c.cp, expected_bytes, &invalid), kJapanese) << c.iconv_name;
        EXPECT_EQ(invalid, 0u);
    }
}

TEST(CodePage, EveryCp932PairDecodesAsTheIconvCommandDoes)
{
    std::string all;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // Bytes 0xA1 to 0xDF are half-width kana on their own in CP932, not the first half of a
        // pair.
        if (lead > 0x9F && lead < 0xE0)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            std::u16string one = decode(CP_SHIFT_JIS, pair);
            // Only pairs that give one real character are kept, because a single invalid pair
            // would make the iconv command fail for the whole string.
            if (one.size() == 1 && one[0] != 0xFFFD)
                all += pair;
        }
    }
    // Two bytes a pair means more than 7000 pairs; without this floor a decoder that refused
    // everything would pass by comparing empty strings.
    ASSERT_GT(all.size(), 2u * 7000);
    std::string utf8;
    ASSERT_TRUE(run_iconv("CP932", "UTF-8", all, utf8));
    EXPECT_EQ(decode(CP_SHIFT_JIS, all), utf8_to_u16(utf8));
}

TEST(CodePage, Iso2022JpIsStatefulAndMatchesTheIconvCommand)
{
    // The common repertoire of our CP932-based coder and glibc's ISO-2022-JP: no half-width
    // kana, NEC row 13 or characters whose JIS and Microsoft mappings differ.
    const std::u16string text = u"abc 日本語のテキスト、カタカナ。\r\n漢字ABC「括弧」\n末尾";
    std::string expected;
    ASSERT_TRUE(run_iconv("UTF-8", "ISO-2022-JP", u16_to_utf8(text), expected));
    EXPECT_EQ(encode(CP_ISO_2022_JP, text), expected);
    EXPECT_EQ(decode(CP_ISO_2022_JP, expected), text);

    // Half-width katakana go out under ESC ( I and come back; the stream ends in roman.
    std::string kana = encode(CP_ISO_2022_JP, u"ｶﾅ漢");
    EXPECT_EQ(kana, "\x1B(I6E\x1B$B4A\x1B(B");
    EXPECT_EQ(decode(CP_ISO_2022_JP, kana), u"ｶﾅ漢");
    // JIS X 0212 under its four-byte designation; an unknown escape is reported, not dropped.
    std::string supplement;
    ASSERT_TRUE(run_iconv("UTF-8", "ISO-2022-JP-2", "\xE4\xB8\x82", supplement)); // 丂
    EXPECT_EQ(decode(CP_ISO_2022_JP, supplement), u"丂");
    size_t invalid = 0;
    // The replacement stands for ESC and the percent sign together, and reading goes on at G as
    // plain text.
    EXPECT_EQ(decode(CP_ISO_2022_JP, "a\x1B%Gb", &invalid), u"a\uFFFDGb");
    EXPECT_EQ(invalid, 1u);
    // The literal is split because a hex escape takes every hex digit that follows, so "\x0E6E"
    // would be read as one number.
    EXPECT_EQ(decode(CP_ISO_2022_JP, "\x0E"
                                     "6E\x0F"
                                     "a"),
              u"ｶﾅa");

    // State and incomplete escapes carry between blocks.
    cp_state st;
    std::u16string out;
    std::string all = "\x1B$B4A4A\x1B(Bx";
    // Four bytes hold the escape and half of a character, so 3 are consumed. The second call sees
    // "4A4" and must leave its last byte, and the third starts at that byte. The later blocks
    // carry no opening escape, so only st tells them that bytes come in pairs.
    cp_result r = cp_decode(CP_ISO_2022_JP, all.data(), 4, false, out, &st);
    EXPECT_EQ(r.consumed, 3u);
    r = cp_decode(CP_ISO_2022_JP, all.data() + 3, 3, false, out, &st);
    r = cp_decode(CP_ISO_2022_JP, all.data() + 3 + r.consumed, all.size() - 3 - r.consumed, true,
                  out, &st);
    EXPECT_EQ(out, u"漢漢x");
}

TEST(CodePage, EveryJisX0208PairUnderIso2022JpDecodesAsGlibcDoes)
{
    // Our reader goes through the CP932 table, so these cells keep the Microsoft mapping.
    const std::u16string kMicrosoftForm[][2] = {
        {u"\u301C", u"\uFF5E"}, {u"\u2016", u"\u2225"}, {u"\u2212", u"\uFF0D"},
        {u"\u00A2", u"\uFFE0"}, {u"\u00A3", u"\uFFE1"}, {u"\u00AC", u"\uFFE2"},
    };
    iconv_t cd = iconv_open("UTF-8", "ISO-2022-JP");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int compared = 0;
    for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
        for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
            std::string in = "\x1B$B";
            in += static_cast<char>(j1);
            in += static_cast<char>(j2);
            in += "\x1B(B";
            char utf8[16];
            char* src = in.data();
            size_t src_left = in.size();
            char* dst = utf8;
            size_t dst_left = sizeof utf8;
            // A call with null pointers puts the descriptor back in its initial state; a pair that
            // failed could otherwise leave it in two-byte mode for the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1))
                continue; // outside glibc's JIS X 0208; ours may map a CP932 extension there
            std::u16string theirs = utf8_to_u16(std::string(utf8, dst - utf8));
            for (const auto& m : kMicrosoftForm)
                if (theirs == m[0])
                    theirs = m[1];
            size_t invalid = 99;
            EXPECT_EQ(decode(CP_ISO_2022_JP, in, &invalid), theirs) << std::hex << j1 << ' ' << j2;
            EXPECT_EQ(invalid, 0u);
            ++compared;
        }
    }
    iconv_close(cd);
    // Of the 94 x 94 = 8836 cells this many must have been compared, so a run that skipped nearly
    // all of them cannot pass.
    EXPECT_GT(compared, 6800);
}

TEST(CodePage, InvalidBytesBecomeReplacementAndAreCounted)
{
    size_t invalid = 0;
    // A lead byte before a line end loses only itself; 0xA0 and 0xFD are not CP932 characters.
    EXPECT_EQ(decode(CP_SHIFT_JIS, "a\x81\r\n\xFD", &invalid), u"a\uFFFD\r\n\uFFFD");
    EXPECT_EQ(invalid, 2u);
    // A4 A2 is a whole character; the last A4 has no second byte and the input ends there.
    EXPECT_EQ(decode(CP_EUC_JP, "\xA4\xA2\xA4", &invalid), u"あ\uFFFD");
    EXPECT_EQ(invalid, 1u);
    // The surrogate pair counts as one character, so it, the é and the lone surrogate give three
    // marks.
    EXPECT_EQ(encode(CP_SHIFT_JIS, u"a\U00020BB7é\xD800", &invalid), "a???");
    EXPECT_EQ(invalid, 3u);
    std::u16string out;
    cp_result r = cp_decode(CP_SHIFT_JIS, "ab\x95", 3, false, out);
    EXPECT_EQ(r.consumed, 2u);
    EXPECT_FALSE(cp_is_supported(1252));
}

// The decoders widen plain ASCII sixteen bytes at a time: whatever follows a run must come out
// the same wherever the run ends (inside, at or past a group of sixteen, at the input's end).
TEST(CodePage, AsciiRunsEndAnywhereBeforeOtherBytes)
{
    struct Case {
        UINT cp;
        std::string after; // the bytes that end the run
        std::u16string text;
        size_t invalid;
    };
    const Case kCases[] = {
        {CP_SHIFT_JIS, "\x95\x5C", u"表", 0}, {CP_SHIFT_JIS, "\xFD", u"\uFFFD", 1},
        {CP_SHIFT_JIS, "\xB1", u"ｱ", 0},      {CP_UTF8, "\xE8\xA1\xA8", u"表", 0},
        {CP_UTF8, "\xFF", u"\uFFFD", 1},      {CP_UTF8, "\xF0\xA0\xAE\xB7", u"\U00020BB7", 0},
    };
    for (const Case& c : kCases) {
        // The lengths sit just below, at and just above multiples of sixteen, with 0 for no run at
        // all.
        for (size_t run : {0, 1, 15, 16, 17, 31, 32, 33, 48}) {
            std::string ascii;
            for (size_t i = 0; i < run; ++i)
                ascii += static_cast<char>('!' + i % 90);
            const std::u16string wide(ascii.begin(), ascii.end());
            const std::string bytes = ascii + c.after + ascii;
            // Text already in the output must stay, since the decoder appends to it.
            std::u16string out = u"kept";
            cp_result r = cp_decode(c.cp, bytes.data(), bytes.size(), true, out);
            EXPECT_EQ(out, u"kept" + wide + c.text + wide) << c.cp << " run " << run;
            EXPECT_EQ(r.consumed, bytes.size());
            EXPECT_EQ(r.invalid, c.invalid);
            // A character cut by the end of a block right after the run waits for the next.
            if (c.invalid == 0) {
                std::u16string cut;
                // Only the first byte of the ending is given. 0xB1 is a whole character and is
                // consumed, but after a run of 16 the byte 0x95 is left and 16 of the 17 bytes are
                // consumed.
                const std::string head = ascii + c.after.substr(0, 1);
                r = cp_decode(c.cp, head.data(), head.size(), false, cut);
                EXPECT_EQ(cut, wide + (c.after.size() == 1 ? c.text : u""));
                EXPECT_EQ(r.consumed, c.after.size() == 1 ? head.size() : run);
            }
        }
    }
}

TEST(CodePage, WindowsEntryPointsFollowTheirCountingRules)
{
    const char sjis[] = "\x95\x5c\x8e\xa6"; // 表示
    // A length of -1 counts the terminator as well, so two characters need 3 units; with an
    // explicit length none is added.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, sjis, -1, nullptr, 0), 3);
    WCHAR wide[8];
    EXPECT_EQ(MultiByteToWideChar(932, 0, sjis, -1, wide, 8), 3);
    EXPECT_EQ(std::u16string(wide), u"表示");
    EXPECT_EQ(MultiByteToWideChar(932, 0, sjis, 4, wide, 1), 0); // too small
    // The flag turns an invalid byte into a failure; without it the same byte converts to U+FFFD
    // and counts as one unit.
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\xFD", 1, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\xFD", 1, wide, 8), 1);
    EXPECT_EQ(wide[0], 0xFFFD);
    // An unsupported code page gives 0 even for plain ASCII.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", 1, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE8\xA1\xA8", 3, wide, 8), 1);
    // Plain ASCII takes a shorter road under the same rules.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 4), 4);
    EXPECT_EQ(std::u16string(wide), u"abc");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcd", 4, wide, 3), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab\x7F", 3, wide, 3), 3);
    EXPECT_EQ(wide[2], 0x7F);

    char bytes[16];
    BOOL used = TRUE;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"表", -1, nullptr, 0, nullptr, nullptr), 4);
    // Two bytes for the first character and one for the '*' that replaces é make 3.
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"表é", 2, bytes, 16, "*", &used), 3);
    EXPECT_EQ(std::string(bytes, 3), "\x95\x5c*");
    EXPECT_EQ(used, TRUE);
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"表", 1, bytes, 1, nullptr, &used), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_EUC_JP, 0, u"表", -1, bytes, 16, nullptr, &used), 3);
    EXPECT_EQ(std::string(bytes), "\xC9\xBD");
    // Nothing was replaced in the EUC-JP call, so the flag must read FALSE after it.
    EXPECT_EQ(used, FALSE);
}

TEST(CodePage, ThreadsMayConvertConcurrentlyFromTheFirstUse)
{
    std::vector<std::thread> threads;
    // The results are ints because each thread writes its own element; the packed bits of
    // vector<bool> share bytes, and writing neighbours at once would be a data race.
    std::vector<int> ok(8, 0);
    for (size_t i = 0; i < ok.size(); ++i)
        threads.emplace_back([&ok, i] {
            UINT cp = (i % 2) ? CP_EUC_JP : CP_SHIFT_JIS;
            ok[i] = decode(cp, encode(cp, kJapanese)) == kJapanese;
        });
    // All threads must be joined before ok is read.
    for (auto& t : threads)
        t.join();
    for (int v : ok)
        EXPECT_TRUE(v);
}
