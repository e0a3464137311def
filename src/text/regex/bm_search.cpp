// The literal search object: a shift table indexed by the unit after the window, compared from
// the window's last unit backwards. Ignore case folds each unit as it is compared, so that a
// long text is never copied (the fold of wstr_fold_case: A-Z and the full-width capitals); the
// shift table holds both cases, so skipping needs no folding.
#include "text/regex/bm_search.h"

#include "text/wstr.h"

#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <new>

namespace {

inline WCHAR fold_unit(WCHAR u)
{
    if (u >= u'A' && u <= u'Z')
        return static_cast<WCHAR>(u + 0x20);
    if (u >= 0xFF21 && u <= 0xFF3A)
        return static_cast<WCHAR>(u + 0x20);
    return u;
}

inline WCHAR unfold_unit(WCHAR u)
{
    if (u >= u'a' && u <= u'z')
        return static_cast<WCHAR>(u - 0x20);
    if (u >= 0xFF41 && u <= 0xFF5A)
        return static_cast<WCHAR>(u - 0x20);
    return u;
}

struct Exact {
    static WCHAR get(WCHAR u) { return u; }
    static WCHAR other(WCHAR u) { return u; }
};
struct Folded {
    static WCHAR get(WCHAR u) { return fold_unit(u); }
    static WCHAR other(WCHAR u) { return unfold_unit(u); }
};

template <class Fold> bool matches_at(const bm_search* bm, const WCHAR* base, const WCHAR* w)
{
    for (int j = bm->length - 1; j >= 0; --j)
        if (Fold::get(w[j]) != bm->pattern[j])
            return false;
    return w == base || !IS_HIGH_SURROGATE(w[-1]);
}

// The shift search over text[from, count); base is where the searched text begins.
template <class Fold>
const WCHAR* shift_search(const bm_search* bm, const WCHAR* base, int from, int count)
{
    const int len = bm->length;
    const WCHAR last = bm->pattern[len - 1];
    const uint8_t* skip = bm->skip;
    const WCHAR* w = base + from;
    const WCHAR* const final_window = base + (count - len);
    while (w <= final_window) {
        if (Fold::get(w[len - 1]) == last && matches_at<Fold>(bm, base, w))
            return w;
        if (w == final_window)
            break;
        w += skip[w[len] & 0xFF];
    }
    return nullptr;
}

template <class Fold> const WCHAR* search(const bm_search* bm, const WCHAR* text, int count)
{
    const int len = bm->length;
    if (len == 0 || count < len)
        return nullptr;
    int from = 0;
#if defined(__SSE2__)
    // Eight windows at a time: only where the first and the last unit agree (in either case
    // under ignore case) is the window compared.
    const WCHAR first = bm->pattern[0];
    const WCHAR last = bm->pattern[len - 1];
    const __m128i f1 = _mm_set1_epi16(static_cast<short>(first));
    const __m128i f2 = _mm_set1_epi16(static_cast<short>(Fold::other(first)));
    const __m128i l1 = _mm_set1_epi16(static_cast<short>(last));
    const __m128i l2 = _mm_set1_epi16(static_cast<short>(Fold::other(last)));
    for (; from + len - 1 + 8 <= count; from += 8) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from + len - 1));
        __m128i hit = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi16(a, f1), _mm_cmpeq_epi16(a, f2)),
                                    _mm_or_si128(_mm_cmpeq_epi16(b, l1), _mm_cmpeq_epi16(b, l2)));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        while (mask) {
            int bit = __builtin_ctz(mask);
            const WCHAR* w = text + from + bit / 2;
            if (matches_at<Fold>(bm, text, w))
                return w;
            mask &= ~(3u << bit);
        }
    }
#endif
    return shift_search<Fold>(bm, text, from, count);
}

} // namespace

bm_search* bm_create(const WCHAR* text, int ignore_case)
{
    size_t len = wstr_len(text);
    if (len > 0x3FFFFFFF)
        return nullptr;
    auto* bm = static_cast<bm_search*>(std::malloc(sizeof(bm_search)));
    if (bm == nullptr)
        return nullptr;
    bm->pattern = static_cast<WCHAR*>(std::malloc((len + 1) * sizeof(WCHAR)));
    if (bm->pattern == nullptr) {
        std::free(bm);
        return nullptr;
    }
    bm->length = static_cast<int32_t>(len);
    for (size_t i = 0; i <= len; ++i)
        bm->pattern[i] = ignore_case ? fold_unit(text[i]) : text[i];
    bm->search = ignore_case ? &search<Folded> : &search<Exact>;
    // A unit that is not in the pattern lets the window jump past it.
    const size_t longest = len + 1 < 255 ? len + 1 : 255;
    for (auto& s : bm->skip)
        s = static_cast<uint8_t>(longest);
    for (size_t j = 0; j < len; ++j) {
        uint8_t shift = static_cast<uint8_t>(len - j < longest ? len - j : longest);
        WCHAR forms[2] = {bm->pattern[j],
                          ignore_case ? unfold_unit(bm->pattern[j]) : bm->pattern[j]};
        for (WCHAR u : forms)
            if (shift < bm->skip[u & 0xFF])
                bm->skip[u & 0xFF] = shift;
    }
    return bm;
}

void bm_free(bm_search* object)
{
    if (object == nullptr)
        return;
    std::free(object->pattern);
    std::free(object);
}
