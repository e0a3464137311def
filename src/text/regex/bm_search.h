// Fast search for a fixed UTF-16 text with a shift table over all 65536 units (the unit just
// after the window decides the shift). Serves plain-text search and the literal prefix of
// patterns. An object is owned by its creator (bm_free) and may be used by one thread at a time.
#pragma once

#include "platform/base/win_types.h"

#include <cstdint>

struct bm_search;
using bm_search_fn = const WCHAR* (*)(const bm_search* object, const WCHAR* text, int count);

struct bm_search {
    bm_search_fn search;
    WCHAR* pattern; // folded by wstr_fold_case under ignore case
    int32_t length;
    uint32_t skip[65536];
};

// Null when memory is lacking.
bm_search* bm_create(const WCHAR* text, int ignore_case);
void bm_free(bm_search* object);
// First occurrence inside the first count units of text that does not begin on the low half
// of a pair, or null; an empty pattern finds nothing.
inline const WCHAR* bm_find(const bm_search* object, const WCHAR* text, int count)
{
    return object->search(object, text, count);
}
