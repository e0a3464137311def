// Column candidates: describing a reference (a name through "SELECT A.* FROM name A", a query
// as it stands, with the WITH queries it uses put in front), sorting, comments, and the cache.
#include "editor/table_column_cache.h"

#include "editor/cancel_hook_guard.h"
#include "editor/object_candidates.h"
#include "oracle/connection_state.h"
#include "oracle/dictionary.h"
#include "oracle/identifier_utils.h"
#include "oracle/main_session.h"
#include "oracle/oci_dataset_ops.h"
#include "oracle/oci_type_name.h"
#include "oracle/sql_str_token.h"
#include "oracle/temp_dataset.h"
#include "settings/option_data.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>

MruCache<TableColumnCacheEntry> g_table_column_cache(kCompletionCacheSlots);
int g_sort_columns_by_name = 1;

namespace {

constexpr int kTableOrViewMissing = 942;
// Each round puts one more WITH query in front of the described text; a text needs at most as
// many rounds as it uses WITH queries, so more rounds mean the names go round in a circle.
constexpr int kMaxWithRepairs = 100;
constexpr WCHAR kInlineViewName[] = u"-- inline view --";
constexpr WCHAR kSelectWord[] = u"select";
constexpr int kSelectWordLength = 6;

// The name the describe did not find. The session records the text at the error position up
// to a blank or comma, which takes in a closing parenthesis after the name.
CString MissingName(const WCHAR* recorded)
{
    const int length = recorded[0] == u'"' ? g_sql_token.getQuotedLength(recorded, 1)
                                           : g_sql_token.getTokenLen(recorded);
    return CString(recorded, length);
}

// Describes a query; a name it uses that the database does not know but the statement defines
// as a WITH query is put in front as a WITH clause, and the description tried again.
bool DescribeQuery(const CString& text, const TableRefMap& withQueries, oci_table_def* def)
{
    WCHAR msg[OCI_MSG_LEN] = {};
    CString prefix;
    CString query = text;
    for (int round = 0; round < kMaxWithRepairs; ++round) {
        if (oci_get_table_def(g_session, def, query, kInlineViewName, msg) == ORARC_OK)
            return true;
        if (g_session->last_error != kTableOrViewMissing)
            return false;
        const CString missing = MissingName(g_session->err_object);
        auto found = withQueries.find(missing);
        if (found == withQueries.end())
            return false;
        // The query found last goes first, ahead of the queries that use it.
        CString clause = u"with " + missing + u" as ( " + found->second + u")";
        prefix = prefix.IsEmpty() ? clause + u" \n" : clause + u", \n" + prefix.Mid(4);
        query = prefix + u"\n" + text;
    }
    return false;
}

int FindColumn(const oci_dataset* ds, const WCHAR* name)
{
    for (int c = 0; c < ds->col_cnt; ++c)
        if (CString(ds->cols[c].wname) == name)
            return c;
    return -1;
}

// Comments of a plain table's columns; a failure leaves them empty.
void AddColumnComments(const CString& reference, TableColumnCacheEntry* entry)
{
    CString owner;
    CString table;
    SplitQualifiedName(reference, owner, table);
    TempDataset ds = make_temp_dataset();
    WCHAR msg[OCI_MSG_LEN] = {};
    if (!ds || get_table_column_list(g_session, owner, table, ds.get(), msg) != ORARC_OK)
        return;
    oci_sort_dataset(ds.get(), u"COLUMN_NAME");
    const int nameCol = FindColumn(ds.get(), u"COLUMN_NAME");
    const int commentCol = FindColumn(ds.get(), u"COMMENTS");
    if (nameCol < 0)
        return;
    for (ColumnCandidate& column : entry->columns) {
        const int row = oci_search_dataset(ds.get(), nameCol, column.name);
        if (row >= 0 && commentCol >= 0)
            column.comment = oci_get_data(ds.get(), row, commentCol);
    }
}

bool DescribeReference(const CString& reference, const TableRefMap& withQueries,
                       TableColumnCacheEntry* entry)
{
    OciTableDefPtr def(new (std::nothrow) oci_table_def{});
    if (!def)
        return false;
    const bool plain = IsPlainTableName(reference);
    if (plain) {
        WCHAR msg[OCI_MSG_LEN] = {};
        if (oci_get_table_def2(g_session, def.get(), reference, msg) != ORARC_OK)
            return false;
    } else if (!DescribeQuery(reference, withQueries, def.get())) {
        return false;
    }
    std::vector<int> order(static_cast<size_t>(std::max(def->col_cnt, 0)));
    std::iota(order.begin(), order.end(), 0);
    if (g_sort_columns_by_name == 1) {
        // Byte order of the client's code page, as the dictionary lists sort.
        const oci_table_col* cols = def->cols;
        std::stable_sort(order.begin(), order.end(), [cols](int a, int b) {
            return std::strcmp(cols[a].col.name, cols[b].col.name) < 0;
        });
    }
    for (int i : order) {
        const oci_table_col& col = def->cols[i];
        ColumnCandidate candidate{col.col.wname, col.wtype_name, CString()};
        if (col.wsize_text[0] != 0)
            candidate.dataType += u"(" + CString(col.wsize_text) + u")";
        entry->columns.push_back(std::move(candidate));
    }
    if (g_option.DISP_COMMENT_ON_CODE_ASSIST == 1 && plain)
        AddColumnComments(reference, entry);
    return true;
}

} // namespace

BOOL GetTableColumns(const CString& reference, int* count, const ColumnCandidate** columns,
                     const TableRefMap& withQueries)
{
    *count = 0;
    *columns = nullptr;
    if (g_session == nullptr)
        return FALSE;
    CancelHookGuard hook(g_session);
    TableColumnCacheEntry* entry = nullptr;
    if (!g_table_column_cache.Lookup(reference, &entry)) {
        if (!DescribeReference(reference, withQueries, entry))
            return FALSE;
        g_table_column_cache.SetFrontKey(reference);
    }
    *count = static_cast<int>(entry->columns.size());
    *columns = entry->columns.data();
    return TRUE;
}

BOOL IsPlainTableName(const CString& text)
{
    const WCHAR* start = g_sql_token.skipBlankAndComment(text, 0);
    if (start == nullptr)
        return FALSE;
    if (g_sql_token.isSelectSql(text))
        return FALSE;
    const WCHAR* p = start;
    while (*p != 0 && !IsAsciiAlnum(*p) && !IS_HIGH_SURROGATE(*p))
        ++p;
    for (int i = 0; i < kSelectWordLength; ++i) {
        WCHAR c = p[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<WCHAR>(c - u'A' + u'a');
        if (c != kSelectWord[i])
            return TRUE;
    }
    // SELECTION is a name; the word SELECT alone starts a query.
    return g_sql_token.getTokenLen(p) == kSelectWordLength ? FALSE : TRUE;
}

void SplitQualifiedName(const CString& name, CString& owner, CString& object)
{
    owner = g_user;
    split_owner_name(name, owner, object);
}

void ClearTableColumnCache()
{
    g_table_column_cache.Clear();
}

void SetColumnSortByName(int byName)
{
    if (g_sort_columns_by_name == byName)
        return;
    g_sort_columns_by_name = byName;
    ClearTableColumnCache();
    ClearSynonymCache();
}
