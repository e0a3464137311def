// Rows are converted whole first; only a row with a loss is looked at character by character.
#include "text/unencodable_chars.h"

#include "platform/base/code_page.h"
#include "platform/base/utf8.h"
#include "text/edit_data.h"
#include "text/text_file.h"

#include <algorithm>
#include <cstdio>

namespace {

// Half-width katakana take one byte in Shift_JIS and have no trail byte. HasNonJisPair must step
// over them singly, or it would pair one with the byte after it and read the rest of the text out
// of step.
bool IsLegacyKanaByte(unsigned b)
{
    return b >= 0xA1 && b <= 0xDF;
}

// A Shift_JIS text that JIS cannot write: a pair from the CP932 extension rows.
bool HasNonJisPair(const std::string& sjis)
{
    const auto* s = reinterpret_cast<const unsigned char*>(sjis.data());
    for (size_t i = 0; i < sjis.size(); ++i) {
        if (s[i] < 0x80 || IsLegacyKanaByte(s[i]))
            continue;
        char jis[2];
        // The length test comes first, so a lead byte at the very end counts as a loss and is not
        // looked up with a byte that does not belong to it.
        if (i + 1 >= sjis.size() || !cp_sjis_to_jis(s[i], s[i + 1], jis))
            return true;
        // Steps over the trail byte as well. It can lie in the ASCII or the katakana range (83 41
        // is one character) and must not be judged on its own.
        ++i;
    }
    return false;
}

// True when the code holds units[0..n) without a loss.
bool Encodes(int kanjiCode, const WCHAR* units, size_t n)
{
    std::string out;
    switch (kanjiCode) {
    case KANJI_CODE_UTF8:
    case KANJI_CODE_UTF8N:
        return utf8_encode(units, n, true, out).invalid == 0;
    case KANJI_CODE_SJIS:
        return cp_encode(CP_SHIFT_JIS, units, n, true, out).invalid == 0;
    case KANJI_CODE_EUC:
        return cp_encode(CP_EUC_JP, units, n, true, out).invalid == 0;
    case KANJI_CODE_JIS:
        // The order matters: cp_encode fills out with the Shift_JIS bytes that HasNonJisPair then
        // walks pair by pair.
        return cp_encode(CP_SHIFT_JIS, units, n, true, out).invalid == 0 && !HasNonJisPair(out);
    default:
        // A code not listed above counts as holding everything, so nothing is reported for it.
        return true;
    }
}

} // namespace

void AddUnencodableChars(UnencodableChars& found, const WCHAR* units, size_t n, int row,
                         int kanjiCode, size_t limit)
{
    if (Encodes(kanjiCode, units, n))
        return;
    for (size_t i = 0; i < n;) {
        // A valid pair is tested as one character, because either half alone would fail to encode.
        // A half without its partner gets width 1 and is tested alone.
        const size_t width =
            i + 1 < n && IS_HIGH_SURROGATE(units[i]) && IS_LOW_SURROGATE(units[i + 1]) ? 2 : 1;
        if (!Encodes(kanjiCode, units + i, width)) {
            // D842 DFB7 gives 0x10000 + (0x42 << 10) + 0x3B7 = U+20BB7. A lone half keeps its own
            // value, D800 to DFFF.
            const char32_t c = width == 2 ? 0x10000 + ((char32_t(units[i]) - 0xD800) << 10) +
                                                (char32_t(units[i + 1]) - 0xDC00)
                                          : char32_t(units[i]);
            // Counts repeats and characters beyond the limit too, so count can be larger than
            // chars.size().
            ++found.count;
            // Only the first loss sets the row. A caller that adds parts over several calls must
            // go from top to bottom for this to be the topmost row.
            if (found.firstRow < 0)
                found.firstRow = row;
            if (found.chars.size() < limit &&
                std::find(found.chars.begin(), found.chars.end(), c) == found.chars.end())
                found.chars.push_back(c);
        }
        i += width;
    }
}

UnencodableChars FindUnencodableChars(const CEditData& text, int kanjiCode, size_t limit)
{
    UnencodableChars found;
    const int rows = text.GetLineCount();
    for (int row = 0; row < rows; ++row)
        AddUnencodableChars(found, text.GetLineText(row),
                            static_cast<size_t>(text.GetLineLength(row)), row, kanjiCode, limit);
    return found;
}

std::u16string DescribeUnencodableChars(const UnencodableChars& found)
{
    std::u16string text;
    for (char32_t c : found.chars) {
        if (!text.empty())
            text += u' ';
        text += u'「';
        // A lone surrogate half is shown by its code only.
        if (c >= 0x10000) {
            // Splits the code point into its halves again: U+20BB7 less 0x10000 is 0x10BB7, which
            // gives D842 and DFB7.
            text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else if (c < 0xD800 || c > 0xDFFF) {
            text += static_cast<char16_t>(c);
        }
        char code[16];
        // The longest result needs 14 bytes: three for the bracket in UTF-8, "(U+", six digits,
        // ")" and the NUL.
        std::snprintf(code, sizeof code, "」(U+%04X)", static_cast<unsigned>(c));
        text += utf8_to_u16(code);
    }
    return text;
}
