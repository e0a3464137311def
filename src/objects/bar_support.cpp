// The object bars' shared helpers.
#include "objects/bar_support.h"

#include "oracle/oci_dataset.h"
#include "platform/base/file_utils.h"
#include "platform/ui/messages.h"
#include "platform/ui/wnd.h"
#include "text/regex/regex.h"

#include <string_view>

namespace {

MenuShortcutTextWriter g_shortcut_writer = nullptr;

} // namespace

CString FilterHistoryPath(const WCHAR* fileName)
{
    CString path = GetAppFolder();
    path += u"data/";
    path += fileName;
    return path;
}

void PlaceChild(CWnd& child, int x, int y, int cx, int cy)
{
    if (child.m_hWnd == nullptr)
        return;
    CRect now;
    child.GetWindowRect(&now);
    if (CWnd* parent = child.GetParent())
        parent->ScreenToClient(&now);
    if (now.left == x && now.top == y && now.Width() == cx && now.Height() == cy)
        return;
    child.SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    child.Invalidate();
}

int BottomOf(const CWnd& child)
{
    CRect rect;
    child.GetWindowRect(&rect);
    if (CWnd* parent = child.GetParent())
        parent->ScreenToClient(&rect);
    return rect.bottom;
}

void SetMenuShortcutTextWriter(MenuShortcutTextWriter writer)
{
    g_shortcut_writer = writer;
}

void ApplyMenuShortcutTexts(CMenu* menu)
{
    if (g_shortcut_writer != nullptr && menu != nullptr)
        g_shortcut_writer(menu);
}

bool FilterMatches(rx_pattern* regex, const WCHAR* text)
{
    CString lower = text != nullptr ? text : u"";
    lower.MakeLower();
    return rx_match_string(regex, lower) == 1;
}

int ColumnIndex(const oci_dataset* ds, const WCHAR* name)
{
    for (int c = 0; c < ds->col_cnt; ++c)
        if (std::u16string_view(ds->cols[c].wname) == name)
            return c;
    return -1;
}
