// What the parameter hints remember between calls, process-wide: the routine keys known to
// have no hint (so they are not asked for again) and the signature texts of the ten routines
// used last. Both live as long as the program and are forgotten after every login and every
// object-list refresh (ResetParamHintMemory). UI thread only.
#pragma once

#include "platform/base/cstring.h"

#include <set>

inline constexpr int kParamListCacheSize = 10;

// Routine keys ("NAME.QUALIFIER1.QUALIFIER2") that get no hint; "VALUES.." from the start, so
// that the VALUES of an INSERT never makes a lookup.
extern std::set<CString> g_noParamKeys;

// Signature texts (lines joined by CR LF) by routine key, most recently used first. A free
// slot has the empty key.
struct ParamListCache {
    CString keys[kParamListCacheSize];
    CString texts[kParamListCacheSize];
    // Slots, most recent first.
    int order[kParamListCacheSize] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
};
extern ParamListCache g_paramListCache;

// An equal key is replaced.
void AddNoParamKey(const CString& key);
BOOL IsUnknownParamKey(const CString& key);

void ClearParamListCache();
// On a hit the entry becomes the most recent and *text gets its text. On a miss the least
// recently used slot (or a free one) is emptied and becomes the front one, for the caller to
// fill with StoreFrontParamList; a miss the caller leaves unfilled leaves that slot free.
BOOL LookupParamListCache(const CString& key, CString* text);
void StoreFrontParamList(const CString& key, const CString& text);
// The slot at position index of the order becomes the first; those before it move back.
void MoveParamListEntryToFront(int index);

// After a login or an object-list refresh: no key but "VALUES.." is known to lack a hint, and
// no signature is cached.
void ResetParamHintMemory();
