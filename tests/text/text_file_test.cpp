/*
 * Tests text files on disk in nine character codes and three line-end conventions. A fixture gives
 * each test a fresh directory. Its helpers either put raw bytes on disk and decode them through
 * CTextFile, or write through CTextFile and fetch the raw bytes, so reader and writer can be
 * checked apart as well as in a round trip. Bytes written through CTextFile are compared only
 * after Close. Other tests cover detection of code and line end, broken input, failed saves, and
 * the name parsers and combo fillers, which need no file.
 */
#include "text/text_file.h"

#include "platform/base/code_page.h"
#include "platform/base/utf8.h"

#include "support/iconv_cmd.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/tarnwick_text_file_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::u16string path(const char* name) const { return utf8_to_u16((m_dir / name).string()); }
    void put(const char* name, const std::string& bytes) const
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test reopens it.
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }
    std::string get(const char* name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        // The empty braces make the end-of-stream iterator. Bytes come back as they are, NULs
        // included, which the UTF-16 cases need. A file that cannot be opened also gives an empty
        // string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Each element of parts is a Write call of its own, so a test can see what the writer does
    // between calls. The checks are EXPECT because gtest's ASSERT macros return without a value
    // and do not compile in a function that returns one.
    std::string write_file(const char* name, int code, int line_end,
                           const std::vector<std::u16string>& parts) const
    {
        CTextFile f;
        EXPECT_TRUE(f.Open(path(name).c_str(), u"w", code, line_end));
        for (const auto& p : parts)
            EXPECT_EQ(f.Write(p.c_str()), 0);
        EXPECT_TRUE(f.Close());
        return get(name);
    }
    std::u16string read_blocks(const char* name, int code, bool* lossy = nullptr) const
    {
        CTextFile f;
        EXPECT_TRUE(f.Open(path(name).c_str(), u"r", code, 0));
        std::u16string all;
        // Read hands out the text block by block and null at the end. Appending stops at a block's
        // first NUL, so this helper suits only text without NUL characters.
        while (const WCHAR* block = f.Read())
            all += block;
        // Asked after the last block, since the damage may sit at the very end of the file, as a
        // lead byte without its trail does.
        if (lossy)
            *lossy = f.IsLossy();
        return all;
    }

    fs::path m_dir;
};

// Puts text in a line-end convention.
std::u16string with_line_end(const std::u16string& text, int line_end)
{
    // The input marks its line ends with \n alone: for CRLF, "a\nb" becomes "a\r\nb". Any value
    // other than CRLF and CR leaves \n as it is.
    std::u16string out;
    for (WCHAR c : text) {
        if (c != u'\n')
            out.push_back(c);
        else if (line_end == LINE_END_CRLF)
            out += u"\r\n";
        else
            out.push_back(line_end == LINE_END_CR ? u'\r' : u'\n');
    }
    return out;
}

struct CodeCase {
    int code;
    const char* name;
    int unit_bytes; // bytes of one ASCII character
    int mark_bytes;
    bool unicode; // holds characters outside Shift_JIS
};

// The marks take up part of the first block, so their sizes, 2 bytes for UTF-16 and 3 for UTF-8,
// must be right for the padding in the round-trip test to reach the block end exactly.
const CodeCase kCodes[] = {
    {KANJI_CODE_SJIS, "SJIS", 1, 0, false},
    {KANJI_CODE_EUC, "EUC", 1, 0, false},
    {KANJI_CODE_JIS, "JIS", 1, 0, false},
    {KANJI_CODE_UNICODE, "UNICODE", 2, 2, true},
    {KANJI_CODE_UNICODE_NOBOM, "UNICODE_NOBOM", 2, 0, true},
    {KANJI_CODE_UTF16BE, "UTF16BE", 2, 2, true},
    {KANJI_CODE_UTF16BE_NOBOM, "UTF16BE_NOBOM", 2, 0, true},
    {KANJI_CODE_UTF8, "UTF8", 1, 3, true},
    {KANJI_CODE_UTF8N, "UTF8N", 1, 0, true},
};

// Mixed lines whose lengths vary, so that the block ends fall at every kind of position.
std::u16string mixed_body(bool unicode, int lines)
{
    // The emoji has no Shift_JIS form and would make the legacy codes lossy, so they get a
    // full-width sign instead. 表 is here because its second Shift_JIS byte is 0x5C, the backslash.
    const std::u16string parts[] = {
        u"漢字", u"a", u"かな", u"ｶﾅ", u"表示", u"x1", unicode ? u"😀" : u"＠", u"、。", u"\t"};
    std::u16string out;
    for (int i = 0; i < lines; ++i) {
        for (int k = 0; k <= i % 23; ++k)
            out += parts[(i * 7 + k) % std::size(parts)];
        out += u"\n";
    }
    return out;
}

} // namespace

TEST_F(TextFileTest, EveryCodeAndLineEndRoundTripsAcrossBlockBoundaries)
{
    for (const auto& c : kCodes) {
        for (int le : {LINE_END_CRLF, LINE_END_LF, LINE_END_CR}) {
            // Shift the tricky run over the first block end one byte at a time; the long body
            // then puts characters and line ends across many later block ends.
            for (int shift = 0; shift < 8; ++shift) {
                // With shift 0 the tricky run starts right at the block end; with shift 3 its
                // first three bytes still belong to the first block.
                int pad_bytes = static_cast<int>(CTextFile::kBlockSize) - c.mark_bytes - shift;
                // The division rounds down in the two-byte codes. With an even block size, shifts
                // 3 and 4 therefore both leave four bytes of the run before the block end, and a
                // unit is not split there.
                std::u16string text(static_cast<size_t>(pad_bytes / c.unit_bytes), u'p');
                text += c.unicode ? u"漢😀\nｶ表\n字" : u"漢\nｶ表\nﾅ字";
                text += mixed_body(c.unicode, shift == 0 ? 400 : 40);
                // Converted before writing, and compared unchanged after reading: neither Write
                // nor Read may translate line ends, whatever line end was given to Open.
                text = with_line_end(text, le);
                std::string label = std::string(c.name) + " le=" + std::to_string(le) +
                                    " shift=" + std::to_string(shift);
                write_file("rt.txt", c.code, le, {text});

                // Starts at the wrong value, so the check below passes only if the reader really
                // reported a loss-free load.
                bool lossy = true;
                EXPECT_EQ(read_blocks("rt.txt", c.code, &lossy), text) << label;
                EXPECT_FALSE(lossy) << label;

                CTextFile lines;
                ASSERT_TRUE(lines.Open(path("rt.txt").c_str(), u"r", c.code, 0));
                // Detection runs before the first ReadLine, and the joined lines must still equal
                // the whole text, so it may not use up any input.
                EXPECT_EQ(lines.DetectLineEnd(), le) << label;
                std::u16string line, joined;
                long count = 0;
                while (lines.ReadLine(line)) {
                    joined += line;
                    ++count;
                }
                // A CRLF line holds exactly one \r, so counting \r serves both CRLF and CR. The
                // body ends with a line end, which means there is no unterminated last line to
                // add.
                EXPECT_EQ(count,
                          std::count(text.begin(), text.end(), le == LINE_END_LF ? u'\n' : u'\r'))
                    << label;
                EXPECT_EQ(joined, text) << label;
            }
        }
    }
}

TEST_F(TextFileTest, LegacyCodesMatchTheIconvCommand)
{
    // JIS X 0208 text without the characters whose JIS and Microsoft mappings differ.
    const std::u16string text =
        with_line_end(u"日本語のテキスト、カタカナ。\n漢字ABC「括弧」【注】…\n末尾の行です", 1);
    const std::string utf8 = u16_to_utf8(text);
    struct Case {
        int code;
        const char* iconv_name;
    };
    const Case kCases[] = {
        {KANJI_CODE_SJIS, "CP932"}, {KANJI_CODE_EUC, "EUC-JP-MS"}, {KANJI_CODE_JIS, "ISO-2022-JP"}};
    // Each code is checked in both directions: iconv must understand our bytes, and we must
    // understand iconv's. A round trip through our own code alone would miss an error that reader
    // and writer share.
    for (const auto& c : kCases) {
        std::string ours = write_file("ours.txt", c.code, LINE_END_CRLF, {text});
        std::string back;
        ASSERT_TRUE(run_iconv(c.iconv_name, "UTF-8", ours, back)) << c.iconv_name;
        EXPECT_EQ(back, utf8) << c.iconv_name;

        std::string theirs;
        ASSERT_TRUE(run_iconv("UTF-8", c.iconv_name, utf8, theirs)) << c.iconv_name;
        put("theirs.txt", theirs);
        bool lossy = true;
        EXPECT_EQ(read_blocks("theirs.txt", c.code, &lossy), text) << c.iconv_name;
        EXPECT_FALSE(lossy);
        // JIS is compared as text only, because the same text can be written with different
        // escapes. Our writer returns to single bytes with ESC ( J, while ISO-2022-JP encoders
        // commonly use ESC ( B.
        if (c.code != KANJI_CODE_JIS) {
            EXPECT_EQ(ours, theirs) << c.iconv_name;
        }
    }
}

TEST_F(TextFileTest, DetectsEachEncodingOfAJapaneseCorpus)
{
    const std::u16string corpus[] = {
        u"今日は天気が良いので、公園まで散歩に行きました。\n桜の花が咲いていて、とても綺麗でした。"
        u"\n",
        u"データベースのテーブルを作成します。カラムの定義を確認してください。\n",
        u"ｶﾀｶﾅとひらがなと漢字が混ざった文章です。本日は晴天なり。\n",
        u"-- 社員表の検索\nSELECT 社員番号, 氏名 FROM 社員 WHERE 部署 = '営業部';\n",
    };
    struct Case {
        int code;
        int expected;
    };
    // UTF8N and UTF8 differ only by the mark, so the pair shows that the mark alone decides
    // between them.
    const Case kCases[] = {
        {KANJI_CODE_SJIS, KANJI_CODE_SJIS},       {KANJI_CODE_EUC, KANJI_CODE_EUC},
        {KANJI_CODE_JIS, KANJI_CODE_JIS},         {KANJI_CODE_UTF8N, KANJI_CODE_UTF8N},
        {KANJI_CODE_UTF8, KANJI_CODE_UTF8},       {KANJI_CODE_UNICODE, KANJI_CODE_UNICODE},
        {KANJI_CODE_UTF16BE, KANJI_CODE_UTF16BE},
    };
    for (const auto& text : corpus) {
        for (const auto& c : kCases) {
            write_file("d.txt", c.code, LINE_END_LF, {text});
            CTextFile f;
            ASSERT_TRUE(f.Open(path("d.txt").c_str(), u"r", KANJI_CODE_AUTO, 0));
            // The code is known as soon as Open returns, before any Read.
            EXPECT_EQ(f.GetKanjiCode(), c.expected) << to_utf8(text) << " code " << c.code;
            // Reading the full text afterwards shows that detection went back to the start and
            // that the code it chose also decodes correctly.
            std::u16string all;
            while (const WCHAR* b = f.Read())
                all += b;
            EXPECT_EQ(all, text) << to_utf8(text) << " code " << c.code;
        }
    }
}

TEST_F(TextFileTest, DetectionEdgeCases)
{
    struct Case {
        std::string bytes;
        int expected;
        const char* what;
    };
    // Byte strings with NULs need an explicit length, since a plain literal would end at the first
    // NUL. The little-endian mark is split from the "a" after it because \xFEa would be read as
    // one hex escape. In the "ASCII pair" case the first two bytes are both non-zero, which rules
    // out UTF-16 even though the NULs that follow look like big-endian text.
    const Case kCases[] = {
        {"", KANJI_CODE_SJIS, "empty"},
        {"select 1 from dual;\n", KANJI_CODE_SJIS, "7-bit"},
        {"ab\x1B$B4A\x1B(Jcd", KANJI_CODE_JIS, "JIS escape"},
        {"\xE3\x81\x82\x1B$B", KANJI_CODE_UTF8N, "escape after 8-bit bytes is not JIS (scored)"},
        {std::string("s\0e\0l\0\n\0", 8), KANJI_CODE_UNICODE_NOBOM, "UTF-16LE ASCII"},
        {std::string("\0s\0e\0l\0\n", 8), KANJI_CODE_UTF16BE_NOBOM, "UTF-16BE ASCII"},
        {std::string("ab\0c\0d", 6), KANJI_CODE_SJIS, "ASCII pair: never UTF-16"},
        {"\xFF\xFE"
         "a",
         KANJI_CODE_UNICODE, "LE mark"},
        {"\xFE\xFF", KANJI_CODE_UTF16BE, "BE mark"},
        {"\xEF\xBB\xBF", KANJI_CODE_UTF8, "UTF-8 mark"},
        {"\x80\x80\x80\x80\x80\x80\x80", KANJI_CODE_EUC, "no scorer accepts"},
    };
    for (const auto& c : kCases) {
        put("e.txt", c.bytes);
        CFile file;
        ASSERT_TRUE(file.Open(path("e.txt").c_str(), CFile::modeRead));
        // Declared after file, so it is destroyed first, while the file it reads from still
        // exists.
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(DetectKanjiCode(ar), c.expected) << c.what;
        char first = 0;
        // The next byte read must be the first byte of the file, mark included: detection rewinds
        // and does not skip the mark itself. An empty file gives a count of 0.
        EXPECT_EQ(ar.Read(&first, 1), c.bytes.empty() ? 0u : 1u) << c.what;
        if (!c.bytes.empty()) {
            EXPECT_EQ(first, c.bytes[0]) << c.what << ": back at the start";
        }
    }
    // E0 E0 scores the same as a Shift_JIS pair and as an EUC pair: ties go to Shift_JIS.
    const BYTE tie[] = {0xE0, 0xE0, 'a', 'b', 'c', 'd'};
    EXPECT_EQ(detect_text_encoding(tie, sizeof tie), KANJI_CODE_SJIS);
    // These six bytes are two kana in UTF-8, but also three well-formed Shift_JIS pairs: E3 81, 82
    // E3 and 81 84. Being valid is not enough, so UTF-8 has to win on score.
    const BYTE utf8_kana[] = {0xE3, 0x81, 0x82, 0xE3, 0x81, 0x84, 'a', 'b', 'c', 'd'};
    EXPECT_EQ(detect_text_encoding(utf8_kana, sizeof utf8_kana), KANJI_CODE_UTF8N);
    // Three EUC kana pairs, whose six bytes could each be a half-width katakana in Shift_JIS. EUC
    // has to win over that reading.
    const BYTE euc_kana[] = {0xA4, 0xA2, 0xA4, 0xA4, 0xA5, 0xA2, 'a', 'b', 'c', 'd'};
    EXPECT_EQ(detect_text_encoding(euc_kana, sizeof euc_kana), KANJI_CODE_EUC);
}

TEST_F(TextFileTest, LineEndDetection)
{
    struct Case {
        std::string bytes;
        int code;
        int expected;
    };
    // Puts \r at offset 4095 and \n at offset 4096, so a reader working in 4096-byte steps sees
    // the pair in two pieces and must not report a lone CR.
    std::string cr_lf_across(4095, 'a');
    cr_lf_across += "\r\n";
    std::string utf16_across;
    // 2047 units take 4094 bytes. The \r fills offsets 4094 and 4095, and the \n starts at 4096,
    // the same split for two-byte units.
    for (int i = 0; i < 2047; ++i)
        utf16_across += std::string("a\0", 2);
    utf16_across += std::string("\r\0\n\0", 4);
    // The first line end decides, and later ones of another kind are ignored. Without any, the
    // answer depends on the code: LF for EUC and JIS, CRLF for Shift_JIS and UTF-8.
    const Case kCases[] = {
        {"", KANJI_CODE_SJIS, LINE_END_CRLF},
        {"abc", KANJI_CODE_EUC, LINE_END_LF},
        {"abc", KANJI_CODE_JIS, LINE_END_LF},
        {"abc", KANJI_CODE_UTF8, LINE_END_CRLF},
        {"\rabc\r\n", KANJI_CODE_SJIS, LINE_END_CR},
        {"ab\nc\r\n", KANJI_CODE_SJIS, LINE_END_LF},
        {"ab\r", KANJI_CODE_SJIS, LINE_END_CR},
        {cr_lf_across, KANJI_CODE_SJIS, LINE_END_CRLF},
        {utf16_across, KANJI_CODE_UNICODE_NOBOM, LINE_END_CRLF},
        {std::string("\0a\0\r\0\n", 6), KANJI_CODE_UTF16BE_NOBOM, LINE_END_CRLF},
    };
    for (const auto& c : kCases) {
        put("le.txt", c.bytes);
        CTextFile f;
        ASSERT_TRUE(f.Open(path("le.txt").c_str(), u"r", c.code, 0));
        EXPECT_EQ(f.DetectLineEnd(), c.expected) << c.bytes.size() << " code " << c.code;
        // Open was given 0, so this value can only come from the detection just above, which has
        // to store its result as well as return it.
        EXPECT_EQ(f.GetLineEnd(), c.expected);
    }
    // For a file opened for writing with line end 0, the line-end string is CRLF.
    CTextFile empty;
    ASSERT_TRUE(empty.Open(path("le.txt").c_str(), u"w", KANJI_CODE_SJIS, 0));
    EXPECT_EQ(std::u16string(empty.GetLineEndStr()), u"\r\n");
}

TEST(TextLineEnd, FirstLineEndOfWideTextWithinItsLength)
{
    struct Case {
        std::u16string text;
        int n;
        int expected;
    };
    // The search stops at n or at a NUL, whichever comes first. With n = 3, "ab\r\n" shows only
    // its \r and counts as CR. In the last case the \n lies within n but behind a NUL, so the
    // result is 0, meaning none. An n beyond the text, as the 9 in the first three cases, does no
    // harm here.
    const Case kCases[] = {
        {u"ab\r\ncd\n", 9, LINE_END_CRLF},
        {u"ab\ncd\r\n", 9, LINE_END_LF},
        {u"ab\rcd\n", 9, LINE_END_CR},
        {u"ab\r\n", 3, LINE_END_CR},
        {u"ab\ncd", 2, 0},
        {std::u16string(u"ab\0\n", 4), 4, 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(GetLineEndType(c.text.c_str(), c.n), c.expected) << to_utf8(c.text) << " " << c.n;
    EXPECT_EQ(GetLineEndType(nullptr, 5), 0);
}

TEST_F(TextFileTest, InvalidInputBecomesReplacementAndMarksTheLoadLossy)
{
    struct Case {
        std::string bytes;
        int code;
        std::u16string text;
    };
    // In UTF-8 each byte that cannot belong to a character gets its own replacement: ED may not be
    // followed by A0, so ED, A0 and 80 give three. A correct beginning that is merely cut off,
    // such as E8 A1, gives one. In Shift_JIS and JIS a lead byte before a line end is replaced
    // alone and the line end is kept, so that lines do not run together.
    const Case kCases[] = {
        {"a\xC0\xAFz", KANJI_CODE_UTF8N, u"a\uFFFD\uFFFDz"},                 // overlong
        {"\xED\xA0\x80!", KANJI_CODE_UTF8N, u"\uFFFD\uFFFD\uFFFD!"},         // encoded surrogate
        {"\xF4\x90\x80\x80", KANJI_CODE_UTF8N, u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // past U+10FFFF
        {"ab\xE8\xA1", KANJI_CODE_UTF8N, u"ab\uFFFD"},                       // cut at the end
        {"a\x81\r\nb\xFD", KANJI_CODE_SJIS, u"a\uFFFD\r\nb\uFFFD"},
        {"x\x95", KANJI_CODE_SJIS, u"x\uFFFD"}, // lone lead at the end
        {"\xA4\xA2\xA4", KANJI_CODE_EUC, u"あ\uFFFD"},
        {"\x1B$B4A4\n", KANJI_CODE_JIS, u"漢\uFFFD\n"},
        {std::string("a\0b", 3), KANJI_CODE_UNICODE_NOBOM, u"a\uFFFD"}, // odd byte
    };
    for (const auto& c : kCases) {
        put("bad.txt", c.bytes);
        bool lossy = false;
        EXPECT_EQ(read_blocks("bad.txt", c.code, &lossy), c.text) << to_utf8(c.text);
        EXPECT_TRUE(lossy) << to_utf8(c.text);
    }
}

TEST_F(TextFileTest, MarksAreSkippedOnReadingAndWrittenOnce)
{
    put("m.txt", "\xEF\xBB\xBFok");
    EXPECT_EQ(read_blocks("m.txt", KANJI_CODE_UTF8), u"ok");
    put("m.txt", std::string("\xFF\xFEo\0", 4));
    EXPECT_EQ(read_blocks("m.txt", KANJI_CODE_UNICODE), u"o");
    // Two Write calls but one mark: FE FF, then 00 61 and 00 62.
    EXPECT_EQ(write_file("w.txt", KANJI_CODE_UTF16BE, LINE_END_CRLF, {u"a", u"b"}),
              std::string("\xFE\xFF\0a\0b", 6));
    EXPECT_EQ(write_file("w.txt", KANJI_CODE_UTF8, LINE_END_CRLF, {u"a", u"b"}), "\xEF\xBB\xBF"
                                                                                 "ab");
    // With no Write at all the file stays empty, so opening and closing alone must not leave a
    // mark behind.
    EXPECT_EQ(write_file("w.txt", KANJI_CODE_UNICODE, LINE_END_CRLF, {}), "");
}

TEST_F(TextFileTest, LeadingFeffSurvivesARoundTripUnderEveryUnicodeCode)
{
    // With a marked code the file starts with the mark and then U+FEFF again, and reading drops
    // only the first. With an unmarked code the leading U+FEFF is text and must stay. This holds
    // because the code is given to Open; automatic detection would take those bytes for a mark.
    for (int code : {KANJI_CODE_UTF8N, KANJI_CODE_UNICODE_NOBOM, KANJI_CODE_UTF16BE_NOBOM,
                     KANJI_CODE_UTF8, KANJI_CODE_UNICODE, KANJI_CODE_UTF16BE}) {
        write_file("f.txt", code, LINE_END_CRLF, {u"\uFEFFx"});
        EXPECT_EQ(read_blocks("f.txt", code), u"\uFEFFx") << code;
    }
}

TEST_F(TextFileTest, WritingRules)
{
    struct Case {
        int code;
        std::vector<std::u16string> parts;
        std::string bytes;
        bool lossy;
    };
    // Each Write ends in roman, so 字 in a second call needs a new ESC $ B although the first call
    // had just ended in kanji. Half-width kana go out between 0E and 0F with the top bit cleared:
    // B6 becomes 36, the digit 6. A surrogate pair that the code lacks gives one question mark,
    // not two.
    const Case kCases[] = {
        // The JIS writer returns to roman before a line end and at the end of every text.
        {KANJI_CODE_JIS, {u"漢\r"}, "\x1B$B4A\x1B(J\r", false},
        {KANJI_CODE_JIS, {u"a漢", u"字"}, "a\x1B$B4A\x1B(J\x1B$B;z\x1B(J", false},
        {KANJI_CODE_JIS,
         {u"ｶﾅ漢a"},
         "\x0E"
         "6E\x0F\x1B$B4A\x1B(Ja",
         false},
        {KANJI_CODE_JIS,
         {u"ｶ"},
         "\x0E"
         "6\x0F",
         false},
        {KANJI_CODE_SJIS, {u"a😀b"}, "a?b", true},
        {KANJI_CODE_EUC, {u"😀ｶ\r"}, "?\x8E\xB6\r", true},
        {KANJI_CODE_JIS, {u"😀"}, "?", true},
        {KANJI_CODE_UTF8N, {u"😀"}, "\xF0\x9F\x98\x80", false},
        {KANJI_CODE_UTF8N, {std::u16string(1, WCHAR(0xD800))}, "\xEF\xBF\xBD", true},
        {KANJI_CODE_UNICODE_NOBOM, {u"漢"}, "\x22\x6F", false},
    };
    for (const auto& c : kCases) {
        CTextFile f;
        ASSERT_TRUE(f.Open(path("w.txt").c_str(), u"w", c.code, LINE_END_CRLF));
        // A lossy Write still returns 0. The loss shows only in IsLossy.
        for (const auto& p : c.parts)
            EXPECT_EQ(f.Write(p.c_str()), 0);
        EXPECT_EQ(f.IsLossy() != 0, c.lossy) << c.bytes;
        EXPECT_TRUE(f.Close());
        EXPECT_EQ(get("w.txt"), c.bytes);
    }

    CTextFile field;
    ASSERT_TRUE(field.Open(path("f.txt").c_str(), u"w", KANJI_CODE_SJIS, LINE_END_CRLF));
    EXPECT_EQ(field.GetPosition(), 0u);
    // The flag 1 encloses the text in quotes and doubles those inside: 8 characters, 2 doubled
    // quotes and 2 enclosing ones make 12 bytes. The bare comma brings the position to 13, which
    // is counted before Close.
    EXPECT_EQ(field.WriteField(u"say \"hi\"", 1), 0);
    EXPECT_EQ(field.WriteField(u",", 0), 0);
    EXPECT_EQ(field.GetPosition(), 13u);
    EXPECT_TRUE(field.Close());
    EXPECT_EQ(get("f.txt"), "\"say \"\"hi\"\"\",");

    // Open accepts a code that has no converter. Write then returns the code itself and Read
    // returns null.
    for (int bad : {0, 4, KANJI_CODE_AUTO, 12}) {
        CTextFile f;
        ASSERT_TRUE(f.Open(path("x.txt").c_str(), u"w", bad, LINE_END_CRLF));
        EXPECT_EQ(f.Write(u"abc"), bad);
        EXPECT_EQ(f.Read(), nullptr);
    }
}

TEST_F(TextFileTest, ReadLineBoundedAndUnbounded)
{
    std::string long_line(3000, 'k');
    put("l.txt", "ab\r\ncd\rlast" + std::string("\n") + long_line + "\r\n" + "end");
    CTextFile f;
    ASSERT_TRUE(f.Open(path("l.txt").c_str(), u"r", KANJI_CODE_SJIS, 0));
    WCHAR buf[1024];
    std::vector<std::u16string> lines;
    // A buffer of 1024 holds 1023 units and the closing NUL. The 3000-unit line comes in pieces of
    // 1023, 1023 and 954, the last with its line end, so five lines take seven calls.
    while (f.ReadLine(buf, 1024))
        lines.emplace_back(buf);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], u"ab\r\n");
    EXPECT_EQ(lines[1], u"cd\r");
    EXPECT_EQ(lines[2], u"last\n");
    EXPECT_EQ(lines[3].size(), 1023u); // the long line continues on the next calls
    EXPECT_EQ(lines[5], std::u16string(3000 - 2046, u'k') + u"\r\n");
    EXPECT_EQ(lines[6], u"end");

    CTextFile g;
    ASSERT_TRUE(g.Open(path("l.txt").c_str(), u"r", KANJI_CODE_SJIS, 0));
    std::u16string line;
    int count = 0;
    while (g.ReadLine(line))
        ++count;
    EXPECT_EQ(count, 5);
}

TEST_F(TextFileTest, WriteFailuresAreReportedAndKeepTheOriginal)
{
    // A device that is always full: small writes fail at close, large ones at once.
    {
        CTextFile f;
        ASSERT_TRUE(f.Open(u"/dev/full", u"w", KANJI_CODE_SJIS, LINE_END_CRLF));
        // The short text waits in a buffer, so the failure surfaces only when Close flushes it. A
        // caller that ignores the result of Close would miss it.
        EXPECT_EQ(f.Write(u"short"), 0);
        EXPECT_FALSE(f.Close());
        EXPECT_NE(f.GetError(), 0);
    }
    {
        CTextFile f;
        ASSERT_TRUE(f.Open(u"/dev/full", u"w", KANJI_CODE_UTF8N, LINE_END_CRLF));
        std::u16string big(20000, u'x');
        EXPECT_EQ(f.Write(big.c_str()), -1);
        // Close must fail again after a failed Write, so checking Close alone is enough to notice
        // a bad save.
        EXPECT_FALSE(f.Close());
    }
    {
        CFile file;
        ASSERT_TRUE(file.Open(u"/dev/full", CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        // Here the caller owns the archive, and the buffered text reaches the device only through
        // the archive's own Close, which reports the error.
        CTextFile f(ar, KANJI_CODE_UTF8, LINE_END_CRLF);
        EXPECT_EQ(f.Write(u"text"), 0);
        EXPECT_FALSE(ar.Close());
    }
    // A regular file that cannot grow: the old contents survive and no temporary is left.
    put("keep.txt", "original");
    struct rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with an error instead. This has to be in place before the limit is
    // lowered.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes. Lowering the hard one too could not be undone without
    // privileges.
    struct rlimit small = old_limit;
    small.rlim_cur = 10000;
    setrlimit(RLIMIT_FSIZE, &small);
    // Results are stored and checked after the limit is restored, because a fatal check in between
    // would return early and leave the whole process limited. The starting values are the ones
    // that fail, so a failed Open is noticed too.
    int write_result = 0;
    BOOL closed = TRUE;
    {
        CTextFile f;
        if (f.Open(path("keep.txt").c_str(), u"w", KANJI_CODE_SJIS, LINE_END_CRLF)) {
            std::u16string big(50000, u'y');
            write_result = f.Write(big.c_str());
            closed = f.Close();
        }
    }
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(write_result, -1);
    EXPECT_FALSE(closed);
    EXPECT_EQ(get("keep.txt"), "original");
    // The earlier blocks wrote to the device, so keep.txt must be the only entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);

    // A successful save replaces the file and keeps its permissions.
    fs::permissions(m_dir / "keep.txt",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    write_file("keep.txt", KANJI_CODE_SJIS, LINE_END_CRLF, {u"new"});
    EXPECT_EQ(get("keep.txt"), "new");
    EXPECT_EQ(fs::status(m_dir / "keep.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(TextFileNames, ParsersAndComboFillers)
{
    // Names are case-sensitive. An unknown word gives 9, the value behind the automatic-detection
    // item below, and so do "EUC" and "JIS". An empty word means Shift_JIS.
    const std::pair<const WCHAR*, int> kKanji[] = {
        {u"", 1},      {u"SJIS", 1}, {u"UNICODE", 5}, {u"UTF16BE", 10}, {u"UTF8", 6},
        {u"UTF8N", 8}, {u"sjis", 9}, {u"EUC", 9},     {u"JIS", 9},
    };
    for (const auto& [word, code] : kKanji)
        EXPECT_EQ(ParseKanjiCodeName(word), code) << to_utf8(word);
    const std::pair<const WCHAR*, int> kLineEnds[] = {
        {u"", 1}, {u"CRLF", 1}, {u"CR", 3}, {u"LF", 2}, {u"crlf", 0}, {u"X", 0},
    };
    for (const auto& [word, code] : kLineEnds)
        EXPECT_EQ(ParseLineEndName(word), code) << to_utf8(word);

    // Stands in for a combo box. AddItem returns the new index as a real one does, and selected
    // stays at -1 until an item is chosen.
    struct Recorder : ComboItemSink {
        std::vector<std::pair<std::u16string, DWORD_PTR>> items;
        int selected = -1;
        int AddItem(const WCHAR* text, DWORD_PTR data) override
        {
            items.emplace_back(text, data);
            return static_cast<int>(items.size()) - 1;
        }
        void SetCurSel(int index) override { selected = index; }
    };
    Recorder with_auto;
    FillKanjiCodeCombo(with_auto, KANJI_CODE_UTF8, 1);
    ASSERT_EQ(with_auto.items.size(), 10u);
    EXPECT_EQ(with_auto.items[0].first, u"自動判別");
    EXPECT_EQ(with_auto.items[0].second, 9u);
    EXPECT_EQ(with_auto.items[8].first, u"UTF8");
    EXPECT_EQ(with_auto.selected, 8);
    Recorder plain;
    // Automatic detection is asked for, but the list was filled without that item, so nothing
    // matches and nothing is selected.
    FillKanjiCodeCombo(plain, KANJI_CODE_AUTO, 0);
    EXPECT_EQ(plain.items.size(), 9u);
    EXPECT_EQ(plain.selected, -1);
    Recorder ends;
    FillLineEndCombo(ends, LINE_END_LF);
    ASSERT_EQ(ends.items.size(), 3u);
    EXPECT_EQ(ends.items[0].first, u"CR+LF(\\r\\n)");
    EXPECT_EQ(ends.selected, 1);
}
