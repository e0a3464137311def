// The columns that completion offers after "name.": GetTableColumns has the database describe
// a table, view, synonym, inline view or WITH query on the main session and keeps the last ten
// lists in g_table_column_cache, so asking again costs no database call. Also the helpers the
// object candidates share: IsPlainTableName and SplitQualifiedName.
// The cache owns the lists it hands out. UI thread only.
#pragma once

#include "editor/mru_cache.h"
#include "editor/table_ref_scanner.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <vector>

struct ColumnCandidate {
    CString name;
    CString dataType; // VARCHAR2(20), NUMBER(10,2), DATE
    CString comment;
};

struct TableColumnCacheEntry {
    std::vector<ColumnCandidate> columns;
    void Empty() { columns.clear(); }
};

inline constexpr int kCompletionCacheSlots = 10;

extern MruCache<TableColumnCacheEntry> g_table_column_cache;
// 1 when column lists come sorted by name, 0 in the table's order.
extern int g_sort_columns_by_name;

// TRUE with the column list of a reference text (pointers valid until the cache changes);
// FALSE when the database cannot describe it. withQueries resolves WITH query names.
BOOL GetTableColumns(const CString& reference, int* count, const ColumnCandidate** columns,
                     const TableRefMap& withQueries);
// FALSE when the text is a query rather than a name.
BOOL IsPlainTableName(const CString& text);
// owner.name split and normalised; without an owner, the current user's.
void SplitQualifiedName(const CString& name, CString& owner, CString& object);

void ClearTableColumnCache();
// Sets g_sort_columns_by_name; a change empties the column and object caches.
void SetColumnSortByName(int byName);
