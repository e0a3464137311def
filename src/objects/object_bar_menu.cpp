// The object list bar's context menu.
#include "objects/object_bar_menu.h"

#include "objects/object_bar.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/object_queries.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/menu.h"

namespace {

UINT Grayed(bool enabled)
{
    return enabled ? MF_ENABLED : MF_GRAYED;
}

// A submenu whose entry and items are all greyed together.
bool AppendSubMenu(CMenu* menu, const WCHAR* text,
                   std::initializer_list<std::pair<UINT, const WCHAR*>> items, bool enabled)
{
    // Until Detach, sub owns the menu handle, so the early returns destroy the half-built submenu.
    CMenu sub;
    if (!sub.CreatePopupMenu())
        return false;
    for (const auto& [id, itemText] : items)
        if (!sub.AppendMenu(MF_STRING | Grayed(enabled), id, itemText))
            return false;
    // Detach hands the handle to the parent menu, which destroys its submenus along with itself.
    // Without it, sub's destructor would destroy a popup that the parent still refers to.
    if (!menu->AppendMenu(MF_POPUP | Grayed(enabled), reinterpret_cast<UINT_PTR>(sub.Detach()),
                          text))
        return false;
    return true;
}

} // namespace

// Each append runs only while ok is true, so the first failure skips the rest and the result is
// false. The menu may then be partly filled and should not be shown.
bool BuildObjectListMenu(CMenu* menu, const CString& type, const CString& owner)
{
    if (!menu->CreatePopupMenu())
        return false;
    // The connection is read once, so all entries of one menu agree on it.
    const bool connected = g_connected != 0;
    const bool table = type == u"TABLE";
    // This covers the types the statement entries accept. For a connected VIEW, Select, Insert,
    // Delete and comment editing are enabled, while data export, Analyze and DBMS_STATS are
    // greyed.
    const bool queryable = table || type == u"VIEW" || type == u"SYNONYM";
    bool ok = menu->AppendMenu(MF_STRING | Grayed(connected), ID_OBJECT_SOURCE,
                               u"オブジェクトのソースを取得");
    // The Body entry is left out for other types rather than greyed, so positions in the menu vary
    // with the type; commands should be found by id.
    if (ok && (type == u"PACKAGE" || type == u"TYPE"))
        ok =
            menu->AppendMenu(MF_STRING, ID_OBJECT_SOURCE_BODY, u"オブジェクトのソースを取得(Body)");
    ok = ok &&
         menu->AppendMenu(MF_STRING | Grayed(connected && table), ID_OBJECT_DATA_EXPORT,
                          u"データエクスポート") &&
         menu->AppendMenu(MF_STRING | Grayed(connected && (table || type == u"VIEW")),
                          ID_OBJECT_EDIT_COMMENT, u"コメントを編集") &&
         menu->AppendMenu(MF_SEPARATOR) &&
         menu->AppendMenu(MF_STRING, ID_OBJECT_COPY_NAMES, u"コピー") &&
         menu->AppendMenu(MF_SEPARATOR) &&
         menu->AppendMenu(MF_STRING | Grayed(connected && queryable), ID_MAKE_SELECT_ALL,
                          u"Select文作成") &&
         menu->AppendMenu(MF_STRING | Grayed(connected && queryable), ID_MAKE_INSERT_ALL,
                          u"Insert文作成") &&
         menu->AppendMenu(MF_STRING | Grayed(connected && queryable), ID_MAKE_DELETE,
                          u"Delete文作成") &&
         AppendSubMenu(
             menu, u"Analyze文作成",
             {{ID_MAKE_ANALYZE_ESTIMATE, u"Estimate"}, {ID_MAKE_ANALYZE_COMPUTE, u"Compute"}},
             connected && table) &&
         AppendSubMenu(menu, u"DBMS_STATS文作成",
                       {{ID_MAKE_TABLE_STATS_INDEXED, u"FOR ALL INDEXED COLUMNS"},
                        {ID_MAKE_TABLE_STATS_ALL, u"FOR ALL COLUMNS"}},
                       connected && table) &&
         AppendSubMenu(menu, u"DBMS_SNAPSHOT文作成",
                       {{ID_MAKE_SNAPSHOT_FAST, u"REFRESH(Fast)"},
                        {ID_MAKE_SNAPSHOT_COMPLETE, u"REFRESH(Complete)"}},
                       connected && type == u"SNAPSHOT");
    // This entry and its separator appear only for a queryable object that the login user owns.
    // Another owner's table gets the same menu without them.
    if (ok && connected && queryable && owner == g_user)
        ok = menu->AppendMenu(MF_SEPARATOR) &&
             menu->AppendMenu(MF_STRING, ID_RUN_SIBLING_GRID, u"Brelmoorを起動");
    return ok;
}
