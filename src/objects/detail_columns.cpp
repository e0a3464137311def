// The detail list's columns per list kind, with their widths stored in OBJECT_DETAIL_BAR.
#include "objects/object_detail_bar.h"

#include "platform/base/profile_store.h"

namespace {

// Keeps the headers, formats and current widths of all list kinds in one global table,
// g_detail_columns, which the bar's methods share. LoadColumnWidths lays stored widths over the
// defaults, SetListKind builds the list's columns from one row of the table, and
// CaptureColumnWidths copies the widths on screen back into it. A capture has to come before the
// columns are deleted or the widths are saved, or the user's last resizing is lost.
constexpr const WCHAR* kDetailBarSection = u"OBJECT_DETAIL_BAR";
constexpr int kNoWidth = -1;

CString WidthKey(int kind, int entry)
{
    // Kind 2, entry 0 gives COL_WIDTH_2_0. The key holds positions, not headers, so reordering
    // g_detail_columns would give stored widths to other columns.
    CString key;
    key.Format(u"COL_WIDTH_%d_%d", kind, entry);
    return key;
}

} // namespace

// clang-format off
DetailColumn g_detail_columns[kDetailListKinds][kDetailListColumns] = {
    {{u"column name", LVCFMT_LEFT, 100}, {u"data type", LVCFMT_LEFT, 70},
     {u"length", LVCFMT_RIGHT, 30}, {u"nullable", LVCFMT_LEFT, 30},
     {u"comments", LVCFMT_LEFT, 100}, {u"no", LVCFMT_RIGHT, 25}},
    {{u"index name", LVCFMT_LEFT, 120}, {u"column name", LVCFMT_LEFT, 120}},
    {{u"constraint name", LVCFMT_LEFT, 120}, {u"type", LVCFMT_LEFT, 100},
     {u"search condition", LVCFMT_LEFT, 100}, {u"reference constraint name", LVCFMT_LEFT, 100}},
    {{u"trigger name", LVCFMT_LEFT, 120}, {u"type", LVCFMT_LEFT, 70},
     {u"event", LVCFMT_LEFT, 70}, {u"owner", LVCFMT_LEFT, 70}, {u"status", LVCFMT_LEFT, 70}},
    {{u"name", LVCFMT_LEFT, 100}, {u"value", LVCFMT_LEFT, 100}},
    {{u"object name", LVCFMT_LEFT, 100}, {u"argument name", LVCFMT_LEFT, 100},
     {u"type", LVCFMT_LEFT, 70}, {u"in/out", LVCFMT_LEFT, 30},
     {u"position", LVCFMT_RIGHT, 30}},
    {{u"referenced constraint name", LVCFMT_LEFT, 120}, {u"owner", LVCFMT_LEFT, 70},
     {u"table name", LVCFMT_LEFT, 120}, {u"constraint name", LVCFMT_LEFT, 120}},
    {{u"grantee", LVCFMT_LEFT, 70}, {u"privilege", LVCFMT_LEFT, 50},
     {u"grantable", LVCFMT_LEFT, 30}, {u"grantor", LVCFMT_LEFT, 70}},
};
// clang-format on

int g_detail_list_sort_dir = 1;

void CObjectDetailBar::LoadColumnWidths()
{
    for (int kind = 0; kind < kDetailListKinds; ++kind)
        for (int entry = 0; entry < kDetailListColumns; ++entry) {
            // The default of -1 tells a missing key from a stored 0, which is a real width.
            const int width = GetProfileInt(kDetailBarSection, WidthKey(kind, entry), kNoWidth);
            if (width != kNoWidth)
                g_detail_columns[kind][entry].width = width;
        }
}

void CObjectDetailBar::SaveColumnWidths()
{
    CaptureColumnWidths();
    CProfileBatch batch;
    for (int kind = 0; kind < kDetailListKinds; ++kind)
        for (int entry = 0; entry < kDetailListColumns; ++entry)
            // Entries without a header show no column and keep no width.
            if (g_detail_columns[kind][entry].header != nullptr &&
                g_detail_columns[kind][entry].width != kNoWidth)
                WriteProfileInt(kDetailBarSection, WidthKey(kind, entry),
                                g_detail_columns[kind][entry].width);
}

void CObjectDetailBar::CaptureColumnWidths()
{
    // The kind is an index into the table, and SetListKind can store one outside its range.
    if (!HasList() || m_listKind < 0 || m_listKind >= kDetailListKinds)
        return;
    const int count = m_list.GetColumnCount();
    for (int c = 0; c < count && c < kDetailListColumns; ++c)
        g_detail_columns[m_listKind][c].width = m_list.GetColumnWidth(c);
}

void CObjectDetailBar::SetListKind(int kind)
{
    // Rows go even when the kind stays the same, so the caller always fills an empty list.
    if (HasList())
        m_list.DeleteAllItems();
    if (kind == m_listKind)
        return;
    // Must run while m_listKind still holds the old kind; after the assignment the old columns'
    // widths would be stored under the new one.
    CaptureColumnWidths();
    m_listKind = kind;
    if (!HasList())
        return;
    while (m_list.GetColumnCount() > 0)
        m_list.DeleteColumn(0);
    if (kind < 0 || kind >= kDetailListKinds)
        return;
    for (int entry = 0; entry < kDetailListColumns; ++entry) {
        const DetailColumn& column = g_detail_columns[kind][entry];
        // The columns of a kind fill its row from the left, so the first null header ends them.
        if (column.header == nullptr)
            break;
        m_list.InsertColumn(entry, column.header, column.format, column.width);
    }
}
