// The unit searches: SSE2 compares of eight units at once, a plain loop for the rest.
#include "text/unit_search.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Repeated units are skipped before the limit is tested, so only a 17th distinct unit turns the
// set into one that matches everything.
CUnitSet::CUnitSet(std::u16string_view units)
{
    for (char16_t u : units) {
        if (Contains(u))
            continue;
        if (m_count == kMaxUnits) {
            m_everything = true;
            return;
        }
        m_units[m_count++] = u;
    }
}

bool CUnitSet::Contains(char16_t c) const
{
    if (m_everything)
        return true;
    for (int i = 0; i < m_count; ++i)
        if (m_units[i] == c)
            return true;
    return false;
}

const char16_t* CUnitSet::FindFirst(const char16_t* p, const char16_t* end) const
{
    // For an empty range p equals end, so this still means "none".
    if (m_everything)
        return p;
#if defined(__SSE2__)
    __m128i wanted[kMaxUnits];
    for (int i = 0; i < m_count; ++i)
        wanted[i] = _mm_set1_epi16(static_cast<short>(m_units[i]));
    // Loads only while eight whole units remain, so nothing at or past end is read. The load needs
    // no alignment.
    for (; end - p >= 8; p += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_setzero_si128();
        for (int i = 0; i < m_count; ++i)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi16(v, wanted[i]));
        // Each unit owns two mask bits, lowest unit first: a first hit in unit 3 sets bits 6 and
        // 7, and 6 / 2 gives 3.
        if (int mask = _mm_movemask_epi8(hit); mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    }
#endif
    // Takes the last seven units or fewer, or the whole range without SSE2.
    for (; p < end; ++p)
        if (Contains(*p))
            return p;
    return end;
}

const char16_t* FindLineBreak(const char16_t* p, const char16_t* end)
{
    static const CUnitSet kLineBreaks(u"\r\n");
    return kLineBreaks.FindFirst(p, end);
}
