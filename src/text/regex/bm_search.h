// Fast search for a fixed UTF-16 text: the unit just after the window decides the shift
// (a Horspool-style search). Serves plain-text search and the literal prefix of patterns.
// An object is owned by its creator (bm_free); it is not changed by searching, so several
// threads may search with one object at once.
#pragma once

#include "platform/base/win_types.h"

#include <cstdint>

struct bm_search;
using bm_search_fn = const WCHAR* (*)(const bm_search* object, const WCHAR* text, int count);

struct bm_search {
    bm_search_fn search;
    WCHAR* pattern; // folded by wstr_fold_case under ignore case
    int32_t length;
    // Shifts indexed by the low byte of a unit: units that share it share the smallest shift,
    // which keeps the table in the first-level cache.
    uint8_t skip[256];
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
