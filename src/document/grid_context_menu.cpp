// The result grid view's context menu resource.
#include "document/grid_context_menu.h"

#include "platform/ui/command_ids.h"
#include "platform/ui/menu.h"

// Describes the grid's context menu as a tree of items and registers it under
// IDR_GRID_CONTEXT_MENU. GridCopyFormatMenu returns the copy submenu by value, so each menu that
// includes it owns its own copy, and RegisterGridContextMenu nests it among the grid commands. An
// entry is tied to its action only by its command ID.
MenuTemplateItem GridCopyFormatMenu()
{
    return MenuPopup(u"コピー(フォーマット指定)",
                     {MenuItem(ID_COPY_TAB, u"TAB区切り"),
                      MenuItem(ID_COPY_TAB_WITH_NAMES, u"TAB区切り(カラム名付き)"),
                      MenuItem(ID_COPY_CSV, u"CSV形式"),
                      MenuItem(ID_COPY_CSV_WITH_NAMES, u"CSV形式(カラム名付き)"),
                      MenuItem(ID_COPY_FIXED, u"固定長"),
                      MenuItem(ID_COPY_FIXED_WITH_NAMES, u"固定長(カラム名付き)"),
                      MenuItem(ID_COPY_WHERE_CLAUSE, u"Where句"),
                      MenuItem(ID_COPY_IN_CLAUSE, u"In句")});
}

void RegisterGridContextMenu()
{
    static bool registered = false;
    // Later calls end here, so callers may ask for the menu as often as they like without
    // registering the resource twice.
    if (registered)
        return;
    registered = true;
    // One separator serves all the gaps between groups, since the braced lists copy it.
    const MenuTemplateItem sep = MenuSeparator();
    RegisterMenuResource(
        IDR_GRID_CONTEXT_MENU,
        {MenuPopup(u"グリッド",
                   {MenuItem(ID_EDIT_COPY, u"コピー(&C)"),
                    GridCopyFormatMenu(),
                    MenuItem(ID_COPY_COLUMN_NAMES, u"カラム名コピー(&L)"), sep,
                    MenuItem(ID_EDIT_SELECT_ALL, u"すべて選択"), sep,
                    MenuItem(ID_EDIT_FIND, u"検索(&F)..."),
                    MenuItem(ID_EDIT_FIND_NEXT, u"次を検索"),
                    MenuItem(ID_EDIT_FIND_PREV, u"前を検索"),
                    MenuItem(ID_GRID_FIND_COLUMN, u"カラム名を検索..."),
                    MenuItem(ID_CLEAR_SEARCH_MARKS, u"検索文字列の強調表示を解除"), sep,
                    MenuItem(ID_GRID_SORT, u"グリッドのソート..."),
                    MenuItem(ID_GRID_SORT_CURRENT_COLUMN, u"現在のカラムでグリッドをソート"), sep,
                    MenuItem(ID_GRID_MAKE_INSERT, u"Insert文作成"),
                    MenuItem(ID_GRID_MAKE_UPDATE, u"Update文作成"),
                    MenuItem(ID_GRID_MAKE_DELETE, u"Delete文作成")})});
}
