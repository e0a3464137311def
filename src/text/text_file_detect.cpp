// Encoding detection of text files: byte-order marks, JIS escapes and the UTF-16 zero-byte test,
// then three scorers that count kana, half-width kana and frequent kanji in each encoding.
#include "text/text_file.h"

#include "text/text_file_codes.h"

#include <vector>

namespace {

// One row gives the same character in all three encodings, so each scorer compares raw file bytes
// and converts nothing. The lookups stop at the first row whose score is 0, so a real entry needs
// a nonzero score and the all-zero row must stay last.
struct KanjiFreq {
    BYTE sjis[2];
    BYTE euc[2];
    BYTE utf8[3];
    int score;
};

// Characters frequent in Japanese prose: 。、，〜日人一見事本年時分大小上下高低.
const KanjiFreq g_kanji_freq_table[] = {
    {{0x81, 0x42}, {0xA1, 0xA3}, {0xE3, 0x80, 0x82}, 3},
    {{0x81, 0x41}, {0xA1, 0xA2}, {0xE3, 0x80, 0x81}, 3},
    {{0x81, 0x43}, {0xA1, 0xA4}, {0xEF, 0xBC, 0x8C}, 3},
    {{0x81, 0x60}, {0xA1, 0xC1}, {0xE3, 0x80, 0x9C}, 3},
    {{0x93, 0xFA}, {0xC6, 0xFC}, {0xE6, 0x97, 0xA5}, 3},
    {{0x90, 0x6C}, {0xBF, 0xCD}, {0xE4, 0xBA, 0xBA}, 3},
    {{0x88, 0xEA}, {0xB0, 0xEC}, {0xE4, 0xB8, 0x80}, 3},
    {{0x8C, 0xA9}, {0xB8, 0xAB}, {0xE8, 0xA6, 0x8B}, 3},
    {{0x8E, 0x96}, {0xBB, 0xF6}, {0xE4, 0xBA, 0x8B}, 3},
    {{0x96, 0x7B}, {0xCB, 0xDC}, {0xE6, 0x9C, 0xAC}, 3},
    {{0x94, 0x4E}, {0xC7, 0xAF}, {0xE5, 0xB9, 0xB4}, 3},
    {{0x8E, 0x9E}, {0xBB, 0xFE}, {0xE6, 0x99, 0x82}, 3},
    {{0x95, 0xAA}, {0xCA, 0xAC}, {0xE5, 0x88, 0x86}, 3},
    {{0x91, 0xE5}, {0xC2, 0xE7}, {0xE5, 0xA4, 0xA7}, 3},
    {{0x8F, 0xAC}, {0xBE, 0xAE}, {0xE5, 0xB0, 0x8F}, 3},
    {{0x8F, 0xE3}, {0xBE, 0xE5}, {0xE4, 0xB8, 0x8A}, 3},
    {{0x89, 0xBA}, {0xB2, 0xBC}, {0xE4, 0xB8, 0x8B}, 3},
    {{0x8D, 0x82}, {0xB9, 0xE2}, {0xE9, 0xAB, 0x98}, 3},
    {{0x92, 0xE1}, {0xC4, 0xE3}, {0xE4, 0xBD, 0x8E}, 3},
    {{0, 0}, {0, 0}, {0, 0, 0}, 0},
};

// The evidence one scorer gathers. valid drops to 0 at a byte sequence the encoding cannot
// contain, and the counts gathered before that are then ignored by detect_text_encoding.
struct EncodingScore {
    EncodingScore(int code, int w) : kanji_code(code), weight(w) {}

    int kanji_code;
    int valid = 1;
    int hiragana = 0;
    int katakana = 0;
    int half_katakana = 0;
    int table = 0;
    int weight;

    // The weight is in tenths and 0 means unscaled. With weight 15, three hiragana give 5 * 3 = 15
    // and then 15 * 15 / 10 = 22, the fraction being cut off.
    int total() const
    {
        int score = 5 * hiragana + 2 * katakana + half_katakana + 3 * table;
        return weight > 0 ? weight * score / 10 : score;
    }
};

// A pair not in the table returns missing, so a valid but less frequent character still adds a
// little evidence: 1 here against 3 for a listed one.
int table_score_sjis(BYTE b1, BYTE b2, int missing)
{
    for (const KanjiFreq* f = g_kanji_freq_table; f->score; ++f)
        if (f->sjis[0] == b1 && f->sjis[1] == b2)
            return f->score;
    return missing;
}

int table_score_euc(BYTE b1, BYTE b2, int missing)
{
    for (const KanjiFreq* f = g_kanji_freq_table; f->score; ++f)
        if (f->euc[0] == b1 && f->euc[1] == b2)
            return f->score;
    return missing;
}

// Reads three bytes at s, so the caller must already have found a three-byte sequence there.
int table_score_utf8(const BYTE* s, int missing)
{
    for (const KanjiFreq* f = g_kanji_freq_table; f->score; ++f)
        if (f->utf8[0] == s[0] && f->utf8[1] == s[1] && f->utf8[2] == s[2])
            return f->score;
    return missing;
}

bool in(BYTE b, BYTE lo, BYTE hi)
{
    return b >= lo && b <= hi;
}

// The scorers never look at the last 4 bytes, so they may read up to 3 bytes ahead.
void score_sjis(const BYTE* s, int n, EncodingScore& sc)
{
    bool mark = false;
    for (int i = 0; n - i > 4;) {
        BYTE b = s[i];
        // A zero byte ends the scoring but leaves the encoding valid, with the counts gathered so
        // far.
        if (b == 0)
            return;
        if (b < 0x80) {
            mark = false;
            ++i;
        } else if (in(b, 0xA0, 0xDF)) {
            // mark means the pair just read was EF BD or EF BE, which is also how half-width
            // katakana begin in UTF-8. In EF BD B1 the first two bytes pass as a Shift_JIS pair,
            // and the B1 left over must not count as Shift_JIS katakana.
            if (!mark)
                ++sc.half_katakana;
            // These five values are half-width punctuation. Taking one off cancels the count
            // above, or leaves -1 after a mark, so half_katakana can go negative.
            if (in(b, 0xA1, 0xA5))
                --sc.half_katakana;
            mark = false;
            ++i;
        } else if (in(b, 0x81, 0x9F) || in(b, 0xE0, 0xFC)) {
            BYTE b2 = s[i + 1];
            if (b2 == 0)
                return;
            // A trail byte below 0x40, or 0x7F, 0xFD and above, cannot follow a Shift_JIS lead
            // byte, and one such pair rules the encoding out.
            if (!in(b2, 0x40, 0x7E) && !in(b2, 0x80, 0xFC)) {
                sc.valid = 0;
                return;
            }
            mark = false;
            if (b == 0x82 && in(b2, 0x9F, 0xF1))
                ++sc.hiragana;
            else if (b == 0x83 && in(b2, 0x40, 0x96))
                ++sc.katakana;
            else if (b == 0xEF && (b2 == 0xBD || b2 == 0xBE))
                mark = true;
            else
                sc.table += table_score_sjis(b, b2, 1);
            i += 2;
        } else {
            sc.valid = 0;
            return;
        }
    }
}

// Length of the UTF-8 sequence at s as the detector reads it: 0 when invalid.
int utf8_char_len(const BYTE* s)
{
    auto cont = [](BYTE b) { return in(b, 0x80, 0xBF); };
    if (s[0] < 0x80)
        return 1;
    if (in(s[0], 0xC0, 0xDF))
        return cont(s[1]) ? 2 : 0;
    if (in(s[0], 0xE0, 0xEF))
        return cont(s[1]) && cont(s[2]) ? 3 : 0;
    if (s[0] >= 0xF0)
        return cont(s[1]) && cont(s[2]) ? 4 : 0;
    return 0;
}

void score_utf8(const BYTE* s, int n, EncodingScore& sc)
{
    for (int i = 0; n - i > 4;) {
        if (s[i] == 0)
            return;
        int len = utf8_char_len(s + i);
        if (len == 0) {
            sc.valid = 0;
            return;
        }
        // Only three-byte sequences score; shorter and longer ones are just stepped over. One
        // outside the kana ranges and the table adds 2, which total() turns into 3 * 2 = 6 and,
        // with weight 15, into 9.
        if (len == 3) {
            BYTE b1 = s[i], b2 = s[i + 1], b3 = s[i + 2];
            if ((b1 == 0xE3 && b2 == 0x81 && in(b3, 0x81, 0xBF)) ||
                (b1 == 0xE3 && b2 == 0x82 && in(b3, 0x80, 0x9E)))
                ++sc.hiragana;
            else if ((b1 == 0xE3 && b2 == 0x82 && in(b3, 0xA1, 0xBF)) ||
                     (b1 == 0xE3 && b2 == 0x83 && in(b3, 0x80, 0xB6)))
                ++sc.katakana;
            else if ((b1 == 0xEF && b2 == 0xBD && in(b3, 0xA1, 0xBF)) ||
                     (b1 == 0xEF && b2 == 0xBE && in(b3, 0x80, 0x9F)))
                ++sc.half_katakana;
            else
                sc.table += table_score_utf8(s + i, 2);
        }
        i += len;
    }
}

void score_euc(const BYTE* s, int n, EncodingScore& sc)
{
    for (int i = 0; n - i > 4;) {
        BYTE b = s[i];
        if (b == 0)
            return;
        if (b <= 0x80) {
            ++i;
        } else if (b == 0x8E) {
            // 0x8E introduces a single half-width katakana, so the pair counts as one character.
            if (!in(s[i + 1], 0xA1, 0xFE)) {
                sc.valid = 0;
                return;
            }
            ++sc.half_katakana;
            i += 2;
        } else if (b == 0x8F) {
            // 0x8F introduces a three-byte character. It is checked for validity and skipped
            // without adding to any count.
            if (!in(s[i + 1], 0xA1, 0xFE) || !in(s[i + 2], 0xA1, 0xFE)) {
                sc.valid = 0;
                return;
            }
            i += 3;
        } else if (in(b, 0xA1, 0xFE)) {
            BYTE b2 = s[i + 1];
            if (!in(b2, 0xA1, 0xFE)) {
                sc.valid = 0;
                return;
            }
            if (b == 0xA4 && in(b2, 0xA1, 0xF3))
                ++sc.hiragana;
            else if (b == 0xA5 && in(b2, 0xA1, 0xF6))
                ++sc.katakana;
            else
                sc.table += table_score_euc(b, b2, 1);
            i += 2;
        } else {
            sc.valid = 0;
            return;
        }
    }
}

} // namespace

// Runs all three scorers over the same bytes and picks the highest valid total. Input of four
// bytes or fewer never enters their loops, so it comes back as KANJI_CODE_AUTO, as does null.
int detect_text_encoding(const BYTE* bytes, int count)
{
    EncodingScore sjis(KANJI_CODE_SJIS, 0);
    EncodingScore utf8(KANJI_CODE_UTF8N, 15);
    EncodingScore euc(KANJI_CODE_EUC, 0);
    if (bytes && count > 0) {
        score_sjis(bytes, count, sjis);
        score_utf8(bytes, count, utf8);
        score_euc(bytes, count, euc);
    }
    int result = KANJI_CODE_AUTO;
    int best = -1;
    // For A4 A2 four times (EUC hiragana), the scorers read the first four bytes. Shift_JIS stays
    // valid but its punctuation cancels to 0, UTF-8 is invalid at the first byte, and EUC has 2
    // hiragana for 10, so EUC wins.
    for (const EncodingScore* sc : {&sjis, &utf8, &euc}) {
        int score = sc->total();
        // The strict comparison gives a tie to the earlier entry, in the order Shift_JIS, UTF-8,
        // EUC. A total of 0 is no evidence and never wins.
        if (sc->valid && score > 0 && score > best) {
            result = sc->kanji_code;
            best = score;
        }
    }
    return result;
}

int DetectKanjiCode(CArchive& ar)
{
    std::vector<BYTE> buf;
    try {
        buf.resize(CTextFile::kDetectSize + 1);
    } catch (const std::bad_alloc&) {
        // Nothing has been read yet, so the file position needs no restoring on this path.
        return KANJI_CODE_SJIS;
    }
    int n = static_cast<int>(ar.Read(buf.data(), static_cast<UINT>(CTextFile::kDetectSize)));
    if (n == 0)
        return KANJI_CODE_SJIS;
    // Rewinding before any test means every return below leaves the file at its start.
    rewind_archive(ar);
    buf[static_cast<size_t>(n)] = 0;
    const BYTE* s = buf.data();
    std::string_view head(reinterpret_cast<const char*>(s), static_cast<size_t>(n));
    // The three marks differ in their first byte, so the order of the tests does not matter. A
    // match returns the code that writes its mark, not the variant without one.
    for (int code : {KANJI_CODE_UNICODE, KANJI_CODE_UTF16BE, KANJI_CODE_UTF8})
        if (head.starts_with(byte_order_mark(code)))
            return code;
    // Zero is left out on purpose of the test: in UTF-16 text such as 41 00 42 00 no two
    // neighbouring bytes are both nonzero ASCII, while ordinary byte text soon has such a pair.
    auto ascii = [](BYTE b) { return b >= 0x01 && b <= 0x7F; };
    bool ascii_pair = false;
    for (int i = 0; i + 1 < n && !ascii_pair; ++i)
        ascii_pair = ascii(s[i]) && ascii(s[i + 1]);
    bool high_seen = false;
    for (int i = 0; i < n; ++i) {
        // ESC $ counts as JIS only before the first byte of 0x80 or above, since JIS text is
        // seven-bit.
        if (!high_seen && s[i] == 0x1B && i + 1 < n && s[i + 1] == 0x24)
            return KANJI_CODE_JIS;
        if (s[i] >= 0x80) {
            high_seen = true;
            continue;
        }
        // The position of the zero gives the byte order. "A" as 41 00 has its zero after index 0,
        // which is even, so little endian; 00 41 00 42 first meets one after index 1, so big
        // endian. One ASCII pair anywhere in the buffer turns this test off.
        if (!ascii_pair && i + 1 < n && s[i + 1] == 0)
            return (i % 2 == 0) ? KANJI_CODE_UNICODE_NOBOM : KANJI_CODE_UTF16BE_NOBOM;
    }
    // Pure seven-bit text without an escape gives the scorers nothing to count.
    if (!high_seen)
        return KANJI_CODE_SJIS;
    int code = detect_text_encoding(s, n);
    // Undecided becomes EUC here, which keeps the promise that AUTO is never returned.
    return code == KANJI_CODE_AUTO ? KANJI_CODE_EUC : code;
}

// The first line end found decides for the whole text. The scan stops at n or at U+0000, whichever
// comes first, and 0 means no line end, also for null text.
int GetLineEndType(const WCHAR* text, int n)
{
    for (int i = 0; text && i < n && text[i]; ++i) {
        // A CR in the last unit counts as CR alone, because the text beyond n is not looked at.
        if (text[i] == u'\r')
            return (i + 1 < n && text[i + 1] == u'\n') ? LINE_END_CRLF : LINE_END_CR;
        if (text[i] == u'\n')
            return LINE_END_LF;
    }
    return 0;
}
