// Width folding and the full-width / half-width conversions (ASCII and katakana, joining and
// splitting the voiced sound marks). Used by width-insensitive matching and the editor.
#include "text/regex/width_fold.h"

#include "text/wstr.h"

namespace {

struct SymbolPair {
    WCHAR wide;
    WCHAR narrow;
};
// Symbols that fold by width besides the U+FF01..U+FF5D block.
constexpr SymbolPair kSymbols[] = {
    {0x3000, u' '}, {0xFFE5, u'\\'}, {0xFFE3, u'~'},
    {0x201D, u'"'}, {0x2019, u'\''}, {0x2018, u'`'},
};

// Full-width katakana for the half-width forms U+FF61..U+FF9F, in order.
constexpr char16_t kKana[] = u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツ"
                             u"テトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
constexpr int kKanaCount = 63;
constexpr WCHAR kHalfKanaFirst = 0xFF61;
constexpr WCHAR kVoicedMark = 0xFF9E;
constexpr WCHAR kSemiVoicedMark = 0xFF9F;

constexpr char16_t kVoicedBases[] = u"ｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ";
constexpr char16_t kVoiced[] = u"ガギグゲゴザジズゼゾダヂヅデドバビブベボ";
constexpr char16_t kSemiVoicedBases[] = u"ﾊﾋﾌﾍﾎ";
constexpr char16_t kSemiVoiced[] = u"パピプペポ";

// A full-width kana with a sound mark is its half-width base followed by the mark.
struct MarkedKana {
    const char16_t* wide;
    const char16_t* bases;
    WCHAR mark;
};
constexpr MarkedKana kMarkedKana[] = {{kVoiced, kVoicedBases, kVoicedMark},
                                      {kSemiVoiced, kSemiVoicedBases, kSemiVoicedMark}};

int index_in(const char16_t* list, WCHAR c)
{
    for (int i = 0; list[i]; ++i)
        if (list[i] == c)
            return i;
    return -1;
}

// The full-width kana of a half-width base followed by a sound mark; 0 when they do not join.
WCHAR join_mark(WCHAR base, WCHAR mark)
{
    for (const MarkedKana& m : kMarkedKana)
        if (int i = index_in(m.bases, base); mark == m.mark && i >= 0)
            return m.wide[i];
    return 0;
}

// The half-width base and mark of a full-width kana with a sound mark; false for other text.
bool split_mark(WCHAR c, WCHAR* base, WCHAR* mark)
{
    for (const MarkedKana& m : kMarkedKana)
        if (int i = index_in(m.wide, c); i >= 0) {
            *base = m.bases[i];
            *mark = m.mark;
            return true;
        }
    return false;
}

} // namespace

uint32_t width_fold_char(uint32_t cp)
{
    if (cp >= 0xFF01 && cp <= 0xFF5D)
        return cp - 0xFEE0;
    if (cp >= 0x2018)
        for (const auto& s : kSymbols)
            if (s.wide == cp)
                return s.narrow;
    return cp;
}

const WCHAR* wstr_find_cp(const WCHAR* s, uint32_t cp)
{
    for (; *s; s += wstr_char_units(s))
        if (wstr_get_cp(s) == cp)
            return s;
    return nullptr;
}

int wstr_to_fullwidth(const WCHAR* source, WCHAR* destination, int ascii, int kana)
{
    int changed = 0;
    const WCHAR* s = source;
    WCHAR* d = destination;
    while (*s) {
        WCHAR c = *s;
        if (ascii && c >= 0x20 && c <= 0x7E) {
            if (c == u' ')
                *d++ = 0x3000;
            else if (c == u'\\')
                *d++ = 0xFFE5;
            else if (c == u'~')
                *d++ = 0xFFE3;
            else
                *d++ = static_cast<WCHAR>(c + 0xFEE0);
            changed = 1;
            ++s;
            continue;
        }
        if (kana && c >= kHalfKanaFirst && c <= kSemiVoicedMark) {
            changed = 1;
            if (WCHAR joined = join_mark(c, s[1])) {
                *d++ = joined;
                s += 2;
                continue;
            }
            *d++ = kKana[c - kHalfKanaFirst];
            ++s;
            continue;
        }
        int units = wstr_char_units(s);
        for (int i = 0; i < units; ++i)
            *d++ = *s++;
    }
    *d = 0;
    return changed;
}

int wstr_to_halfwidth(const WCHAR* source, WCHAR* destination, int ascii, int kana)
{
    int changed = 0;
    const WCHAR* s = source;
    WCHAR* d = destination;
    while (*s) {
        WCHAR c = *s;
        if (ascii) {
            uint32_t folded = width_fold_char(c);
            if (folded != c) {
                *d++ = static_cast<WCHAR>(folded);
                changed = 1;
                ++s;
                continue;
            }
        }
        if (kana) {
            int k = index_in(kKana, c);
            if (k >= 0 && k < kKanaCount) {
                *d++ = static_cast<WCHAR>(kHalfKanaFirst + k);
                changed = 1;
                ++s;
                continue;
            }
            WCHAR base, mark;
            if (split_mark(c, &base, &mark)) {
                *d++ = base;
                *d++ = mark;
                changed = 1;
                ++s;
                continue;
            }
        }
        int units = wstr_char_units(s);
        for (int i = 0; i < units; ++i)
            *d++ = *s++;
    }
    *d = 0;
    return changed;
}
