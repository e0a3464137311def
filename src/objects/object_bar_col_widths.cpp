// The object list's column widths in the section OBJECT_BAR.
#include "objects/object_bar_col_widths.h"

#include "platform/base/cstring.h"
#include "platform/base/profile_store.h"

// The table starts as zeros, and zero counts as a stored width, so LoadObjectBarColumnWidths has
// to run before anything reads or saves it.
int g_object_bar_col_widths[kObjectListKinds][kObjectListColumns];

namespace {

constexpr const WCHAR* kObjectBarSection = u"OBJECT_BAR";

// Kind 3 and column 0 give COL_WIDTH_3_0. Loading and saving share this format, so changing it
// loses the widths already stored.
CString width_key(int kind, int column)
{
    CString key;
    key.Format(u"COL_WIDTH_%d_%d", kind, column);
    return key;
}

} // namespace

void LoadObjectBarColumnWidths()
{
    // A missing key yields kNoColumnWidth, which makes the bar compute a width itself.
    for (int kind = 0; kind < kObjectListKinds; ++kind)
        for (int column = 0; column < kObjectListColumns; ++column)
            g_object_bar_col_widths[kind][column] =
                GetProfileInt(kObjectBarSection, width_key(kind, column), kNoColumnWidth);
}

void SaveObjectBarColumnWidths()
{
    CProfileBatch batch;
    for (int kind = 0; kind < kObjectListKinds; ++kind)
        for (int column = 0; column < kObjectListColumns; ++column)
            if (g_object_bar_col_widths[kind][column] != kNoColumnWidth)
                WriteProfileInt(kObjectBarSection, width_key(kind, column),
                                g_object_bar_col_widths[kind][column]);
}
