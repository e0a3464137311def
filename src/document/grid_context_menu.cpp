// The result grid view's context menu resource.
#include "document/grid_context_menu.h"

#include "platform/ui/menu.h"

void RegisterGridContextMenu()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const MenuTemplateItem sep = MenuSeparator();
    RegisterMenuResource(
        IDR_GRID_CONTEXT_MENU,
        {MenuPopup(
            u"グリッド",
            {MenuItem(57634, u"コピー(&C)"),
             MenuPopup(u"コピー(フォーマット指定)",
                       {MenuItem(32840, u"TAB区切り"), MenuItem(32841, u"TAB区切り(カラム名付き)"),
                        MenuItem(32842, u"CSV形式"), MenuItem(32843, u"CSV形式(カラム名付き)"),
                        MenuItem(32844, u"固定長"), MenuItem(32845, u"固定長(カラム名付き)"),
                        MenuItem(32846, u"Where句"), MenuItem(32847, u"In句")}),
             MenuItem(35224, u"カラム名コピー(&L)"), sep, MenuItem(32771, u"すべて選択"), sep,
             MenuItem(32783, u"検索(&F)..."), MenuItem(32794, u"次を検索"),
             MenuItem(32795, u"前を検索"), MenuItem(35256, u"カラム名を検索..."),
             MenuItem(32940, u"検索文字列の強調表示を解除"), sep,
             MenuItem(35250, u"グリッドのソート..."),
             MenuItem(35277, u"現在のカラムでグリッドをソート"), sep,
             MenuItem(35266, u"Insert文作成"), MenuItem(35272, u"Update文作成"),
             MenuItem(35274, u"Delete文作成")})});
}
