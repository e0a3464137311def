// The literal search object: a shift table indexed by the unit after the window, compared from
// the window's last unit backwards. Ignore case folds each unit as it is read, so that a long
// text is never copied (the same fold as wstr_fold_case: A-Z and the full-width capitals).
#include "text/regex/bm_search.h"

#include "text/wstr.h"

#include <cstdlib>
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

struct Exact {
    static WCHAR get(WCHAR u) { return u; }
};
struct Folded {
    static WCHAR get(WCHAR u) { return fold_unit(u); }
};

template <class Fold>
const WCHAR* search(const bm_search* bm, const WCHAR* text, int count)
{
    const int len = bm->length;
    if (len == 0 || count < len)
        return nullptr;
    const WCHAR* pat = bm->pattern;
    const WCHAR last = pat[len - 1];
    int pos = 0;
    while (pos <= count - len) {
        const WCHAR* w = text + pos;
        if (Fold::get(w[len - 1]) == last) {
            int j = len - 2;
            while (j >= 0 && Fold::get(w[j]) == pat[j])
                --j;
            if (j < 0 && (pos == 0 || !IS_HIGH_SURROGATE(w[-1])))
                return w;
        }
        if (pos + len >= count)
            break;
        pos += static_cast<int>(bm->skip[Fold::get(w[len])]);
    }
    return nullptr;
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
    for (auto& s : bm->skip)
        s = static_cast<uint32_t>(len + 1);
    for (size_t j = 0; j < len; ++j)
        bm->skip[bm->pattern[j]] = static_cast<uint32_t>(len - j);
    bm->skip[0] = 1;
    return bm;
}

void bm_free(bm_search* object)
{
    if (object == nullptr)
        return;
    std::free(object->pattern);
    std::free(object);
}
