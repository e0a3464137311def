// What completion offers after "@" (the user's database links), after TABLESPACE (tablespaces
// with a quota) and after a name and "." that is no table: the routines of a package, the
// objects of a schema, NEXTVAL and CURRVAL of a sequence, following a public synonym when the
// name itself names nothing. The last ten answers stay in g_synonym_cache, keyed by the name
// as typed; the cache owns the datasets. UI thread only.
#pragma once

#include "editor/mru_cache.h"
#include "oracle/temp_dataset.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CCodeAssistData;

// One answer: rows of (candidate name, kind text).
struct SynonymCacheEntry {
    TempDataset ds;
    // The slot's dataset, made on first use; null when out of memory.
    oci_dataset* Dataset();
    void Empty();
};

extern MruCache<SynonymCacheEntry> g_synonym_cache;

// TRUE when name has candidates; the list then holds them (possibly none). FALSE leaves the
// list as it was.
BOOL FillObjectCandidates(CCodeAssistData* list, const CString& name);
// TRUE with the cached dataset of name (owned by the cache).
BOOL GetObjectMemberList(const CString& name, oci_dataset** ds);
// TRUE when ds received at least one row of what may follow owner.name.
BOOL QueryObjectMembers(const CString& owner, const CString& name, oci_dataset* ds);
// The objects of schema of the given types (all when count is 0), ordered by name; the query's
// result code, 0 with no rows when schema is no user.
int QuerySchemaObjects(oci_dataset* ds, const CString& schema, const WCHAR* const* types,
                       int count);

void ClearSynonymCache();
