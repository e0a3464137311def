// The character-width cache and the text measuring on top of it.
#include "text/char_width_cache.h"

#include "text/alloc_fail_hook.h"
#include "text/chars.h"

#include <cstdlib>

namespace {

// Turns characters into pixel widths, advances and text indices for one font. Reset fills part of
// a per-unit table from the measuring context and finds the width from which a character counts as
// wide; GetWidth fills the other entries on first use, and GetAdvance adds the spacing. The two
// text loops add up these advances and treat tabs themselves, since a tab's advance depends on
// where it starts.
constexpr unsigned kFirstAscii = 0x20;
constexpr unsigned kLastAscii = 0x7E;
constexpr unsigned kHiraganaA = 0x3042;
constexpr unsigned kLowSurrogateFirst = 0xDC00;
constexpr unsigned kLowSurrogateLast = 0xDFFF;
constexpr unsigned kMaxBmp = 0xFFFF;

// Reads one character at p (a pair when complete within the n units left) and its unit count.
unsigned ReadChar(const WCHAR* p, int left, int* units)
{
    if (IS_HIGH_SURROGATE(p[0]) && left >= 2 && IS_LOW_SURROGATE(p[1])) {
        *units = 2;
        return utf16_pair_cp(p[0], p[1]);
    }
    *units = 1;
    return p[0];
}

int TextLength(const WCHAR* text, int n)
{
    if (n >= 0)
        return n;
    int len = 0;
    while (text[len] != 0)
        ++len;
    return len;
}

} // namespace

CCharWidthCache::~CCharWidthCache()
{
    std::free(m_widths);
}

int CCharWidthCache::Reset(CMeasureDC* dc)
{
    if (m_widths == nullptr) {
        m_widths = AllocShouldFail()
                       ? nullptr
                       : static_cast<int*>(std::malloc(sizeof(int) * kCharWidthTableSize));
        if (m_widths == nullptr)
            return 1;
    }
    for (int i = 0; i < kCharWidthTableSize; ++i)
        m_widths[i] = -1;
    // A low surrogate on its own takes no width; a complete pair is measured by its code point
    // instead.
    for (unsigned c = kLowSurrogateFirst; c <= kLowSurrogateLast; ++c)
        m_widths[c] = 0;
    m_widths[0] = 0;
    if (dc != nullptr)
        dc->MeasureAscii(m_widths + kFirstAscii);
    else
        for (unsigned c = kFirstAscii; c <= kLastAscii; ++c)
            m_widths[c] = 0;
    m_widths[kTab] = m_widths[u'x'];
    // The flag is off while U+3042 is measured, so the threshold keeps the font's own width, not
    // an adjusted one.
    m_oddWidthFlag = 0;
    m_wideThreshold = GetWidth(dc, kHiraganaA);
    if (dc == nullptr || !dc->IsFixedPitch())
        return 0;
    // With x 8 pixels wide the odd width is 15. If U+3042 measures 15, its entry is cleared so
    // that GetWidth stores 16, while the threshold stays 15 and 16 still counts as wide.
    m_oddWidth = 2 * m_widths[u'x'] - 1;
    if (m_wideThreshold == m_oddWidth) {
        m_oddWidthFlag = 1;
        m_widths[kHiraganaA] = -1;
    }
    return 0;
}

int CCharWidthCache::GetWidth(CMeasureDC* dc, unsigned cp)
{
    if (cp > kMaxBmp || m_widths == nullptr)
        return MeasureCharWidth(dc, cp);
    int& w = m_widths[cp];
    if (w == -1) {
        w = MeasureCharWidth(dc, cp);
        if (m_oddWidthFlag && w == m_oddWidth)
            w = 2 * m_widths[u'x'];
    }
    return w;
}

int CCharWidthCache::GetAdvance(CMeasureDC* dc, unsigned cp)
{
    int w = GetWidth(dc, cp);
    return w < m_wideThreshold ? w + m_spacing : w + 2 * m_spacing;
}

int CCharWidthCache::GetTabStop() const
{
    int x = m_widths != nullptr ? m_widths[u'x'] : 0;
    return (x + m_spacing) * m_tabSize;
}

int MeasureCharWidth(CMeasureDC* dc, unsigned cp)
{
    return dc != nullptr ? dc->MeasureChar(cp) : 0;
}

int MeasureTextWidth(const WCHAR* text, CCharWidthCache& cache, CMeasureDC* dc, int n)
{
    return MeasureTextWidthFrom(text, cache, dc, n, 0);
}

int MeasureTextWidthFrom(const WCHAR* text, CCharWidthCache& cache, CMeasureDC* dc, int n,
                         int startX)
{
    int len = TextLength(text, n);
    int tab = cache.GetTabStop();
    int x = startX;
    // Laying out a big file measures every row: units already in the table are read here
    // without a call each.
    const int* widths = cache.m_widths;
    const int narrowSpacing = cache.m_spacing;
    const int wideSpacing = 2 * cache.m_spacing;
    const int wideThreshold = cache.m_wideThreshold;
    for (int i = 0; i < len;) {
        const WCHAR c = text[i];
        // High surrogates take the slower path because their width depends on the next unit.
        if (widths != nullptr && c != kTab && !IS_HIGH_SURROGATE(c) && widths[c] >= 0) {
            const int w = widths[c];
            x += w + (w < wideThreshold ? narrowSpacing : wideSpacing);
            ++i;
            continue;
        }
        int units = 1;
        // The second modulo keeps the remainder positive when x is negative. With stops of 36, a
        // tab at 40 advances 32 and one at -5 advances 5.
        if (c == kTab)
            x += tab > 0 ? tab - ((x % tab) + tab) % tab : 0;
        else
            x += cache.GetAdvance(dc, ReadChar(text + i, len - i, &units));
        i += units;
    }
    return x - startX;
}

int CharIndexFromX(const WCHAR* text, CCharWidthCache& cache, CMeasureDC* dc, int x, int n)
{
    int len = TextLength(text, n);
    int tab = cache.GetTabStop();
    int sum = 0;
    for (int i = 0; i < len;) {
        int units = 1;
        int advance = text[i] == kTab ? (tab > 0 ? tab - sum % tab : 0)
                                      : cache.GetAdvance(dc, ReadChar(text + i, len - i, &units));
        // A character from pixel 20 to 30 gives its own index for x 24 and the index behind it for
        // x 25.
        if (x < sum + advance)
            return sum + advance / 2 > x ? i : i + units;
        sum += advance;
        i += units;
    }
    return len;
}
