// The SQL editor view's context menu resource, and the block-editing popups it shares with the
// document menu's edit popup.
#include "editor/sql_edit_context_menu.h"

#include "editor/sql_edit_convert.h"
#include "platform/ui/command_ids.h"

// The menus are built as plain data: this function returns three popups of block commands, and
// RegisterSqlEditContextMenu places them between the basic edit commands and the conversion items,
// then registers the whole under IDR_SQL_EDIT_CONTEXT_MENU. Each call builds a new vector, so a
// caller may move the popups out without affecting another menu. A command added here appears in
// every menu that uses the function.
std::vector<MenuTemplateItem> SqlEditBlockMenus()
{
    const MenuTemplateItem sep = MenuSeparator();
    return {MenuPopup(u"高度な操作",
                      {MenuItem(ID_INDENT, u"インデント"), MenuItem(ID_UNINDENT, u"逆インデント"),
                       sep, MenuItem(ID_INSERT_COMMENT, u"コメントを挿入"),
                       MenuItem(ID_REMOVE_COMMENT, u"コメントを削除"), sep,
                       MenuItem(ID_SPACES_TO_TABS, u"スペースをタブに変換"),
                       MenuItem(ID_TABS_TO_SPACES, u"タブをスペースに変換"), sep,
                       MenuItem(ID_TO_LOWER_CASE, u"小文字に変換"),
                       MenuItem(ID_TO_UPPER_CASE, u"大文字に変換"), sep,
                       MenuItem(ID_REVERSE_LINES, u"行を逆順にする"),
                       MenuItem(ID_SORT_LINES_ASCENDING, u"行をソート(昇順)"),
                       MenuItem(ID_SORT_LINES_DESCENDING, u"行をソート(降順)")}),
            MenuPopup(u"半角－全角変換", {MenuItem(ID_TO_FULL_WIDTH, u"→全角"),
                                          MenuItem(ID_TO_FULL_WIDTH_KANA, u"→全角(カタカナ)"),
                                          MenuItem(ID_TO_FULL_WIDTH_ALNUM, u"→全角(英数)"),
                                          MenuItem(ID_TO_HALF_WIDTH, u"→半角"),
                                          MenuItem(ID_TO_HALF_WIDTH_KANA, u"→半角(カタカナ)"),
                                          MenuItem(ID_TO_HALF_WIDTH_ALNUM, u"→半角(英数)")}),
            MenuPopup(u"ブックマーク",
                      {MenuItem(ID_BOOKMARK_TOGGLE, u"ブックマークの設定／解除"),
                       MenuItem(ID_BOOKMARK_NEXT, u"次のブックマーク"),
                       MenuItem(ID_BOOKMARK_PREV, u"前のブックマーク"),
                       MenuItem(ID_BOOKMARK_CLEAR_ALL, u"全てのブックマークを解除"),
                       MenuItem(ID_BOOKMARK_EACH_SQL, u"各SQLにブックマークを設定")})};
}

void RegisterSqlEditContextMenu()
{
    static bool registered = false;
    if (registered)
        return;
    // Later calls return above, so the id is registered once however often this is called. The
    // flag is a plain bool without a lock, which expects the calls to come from one thread.
    registered = true;
    const MenuTemplateItem sep = MenuSeparator();
    // The list ends with a separator, so the block popups appended next start a group of their
    // own.
    std::vector<MenuTemplateItem> items = {
        MenuItem(ID_EDIT_UNDO, u"元に戻す(&U)"), MenuItem(ID_EDIT_REDO, u"やり直し(&R)"), sep,
        MenuItem(ID_EDIT_CUT, u"切り取り(&T)"),  MenuItem(ID_EDIT_COPY, u"コピー(&C)"),
        MenuItem(ID_EDIT_PASTE, u"貼り付け(&P)"), MenuItem(ID_EDIT_DELETE, u"削除(&D)"), sep,
        MenuItem(ID_EDIT_SELECT_ALL, u"すべて選択"), MenuItem(ID_BOX_SELECT, u"矩形選択"), sep};
    // The returned vector lives until the loop ends, so its popups can be moved out and not
    // copied.
    for (MenuTemplateItem& popup : SqlEditBlockMenus())
        items.push_back(std::move(popup));
    items.insert(items.end(), {sep, ConvertToLiteralMenu(), ConvertToSqlMenu(),
                               MenuItem(ID_FORMAT_SQL, u"SQL整形")});
    // All items go under a single top-level popup, so the commands sit one level down in the
    // resource. The vector is moved from here and must not be used afterwards.
    RegisterMenuResource(IDR_SQL_EDIT_CONTEXT_MENU, {MenuPopup(u"編集(&E)", std::move(items))});
}
