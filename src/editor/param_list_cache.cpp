// The parameter hints' process-wide memory: keys without a hint and the most-recently-used
// signature cache.
#include "editor/param_list_cache.h"

namespace {

// Holds the set of routine keys without a hint and a fixed table of signature texts whose recency
// is kept in a separate order array, so entries move by slot number and no text is shifted. A
// lookup that misses prepares the front slot, and StoreFrontParamList writes to whatever slot is
// in front, so no other lookup may come between the two.
constexpr WCHAR kValuesKey[] = u"VALUES..";

} // namespace

std::set<CString> g_noParamKeys = {CString(kValuesKey)};
ParamListCache g_paramListCache;

void AddNoParamKey(const CString& key)
{
    g_noParamKeys.erase(key);
    g_noParamKeys.insert(key);
}

BOOL IsUnknownParamKey(const CString& key)
{
    return g_noParamKeys.count(key) == 0 ? TRUE : FALSE;
}

void ClearParamListCache()
{
    for (int slot = 0; slot < kParamListCacheSize; ++slot) {
        g_paramListCache.keys[slot].Empty();
        g_paramListCache.texts[slot].Empty();
    }
}

void MoveParamListEntryToFront(int index)
{
    int* order = g_paramListCache.order;
    const int slot = order[index];
    // With order 0,1,2,3 and index 3, the shift gives 0,0,1,2 and the last assignment makes it
    // 3,0,1,2.
    for (int i = index; i > 0; --i)
        order[i] = order[i - 1];
    order[0] = slot;
}

BOOL LookupParamListCache(const CString& key, CString* text)
{
    ParamListCache& cache = g_paramListCache;
    for (int i = 0; i < kParamListCacheSize; ++i) {
        // The empty key marks a free slot, so an empty key must not count as a hit.
        if (cache.keys[cache.order[i]] == key && !key.IsEmpty()) {
            MoveParamListEntryToFront(i);
            *text = cache.texts[cache.order[0]];
            return TRUE;
        }
    }
    // A front slot left free by an earlier unfilled miss is used again, so repeated misses do not
    // push out stored signatures.
    if (!cache.keys[cache.order[0]].IsEmpty()) {
        MoveParamListEntryToFront(kParamListCacheSize - 1);
        cache.keys[cache.order[0]].Empty();
        cache.texts[cache.order[0]].Empty();
    }
    return FALSE;
}

void StoreFrontParamList(const CString& key, const CString& text)
{
    const int front = g_paramListCache.order[0];
    g_paramListCache.keys[front] = key;
    g_paramListCache.texts[front] = text;
}

void ResetParamHintMemory()
{
    g_noParamKeys.clear();
    g_noParamKeys.insert(CString(kValuesKey));
    ClearParamListCache();
}
