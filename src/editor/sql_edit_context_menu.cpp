// The SQL editor view's context menu resource.
#include "editor/sql_edit_context_menu.h"

#include "editor/sql_edit_convert.h"

#include "platform/ui/menu.h"

void RegisterSqlEditContextMenu()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const MenuTemplateItem sep = MenuSeparator();
    RegisterMenuResource(
        IDR_SQL_EDIT_CONTEXT_MENU,
        {MenuPopup(
            u"編集(&E)",
            {MenuItem(57643, u"元に戻す(&U)"), MenuItem(57644, u"やり直し(&R)"), sep,
             MenuItem(57635, u"切り取り(&T)"), MenuItem(57634, u"コピー(&C)"),
             MenuItem(57637, u"貼り付け(&P)"), MenuItem(32939, u"削除(&D)"), sep,
             MenuItem(32771, u"すべて選択"), MenuItem(32988, u"矩形選択"), sep,
             MenuPopup(u"高度な操作",
                       {MenuItem(32850, u"インデント"), MenuItem(32851, u"逆インデント"), sep,
                        MenuItem(32943, u"コメントを挿入"), MenuItem(32944, u"コメントを削除"), sep,
                        MenuItem(33050, u"スペースをタブに変換"),
                        MenuItem(33051, u"タブをスペースに変換"), sep,
                        MenuItem(32900, u"小文字に変換"), MenuItem(32901, u"大文字に変換"), sep,
                        MenuItem(32902, u"行を逆順にする"), MenuItem(32903, u"行をソート(昇順)"),
                        MenuItem(32904, u"行をソート(降順)")}),
             MenuPopup(u"半角－全角変換",
                       {MenuItem(33499, u"→全角"), MenuItem(33501, u"→全角(カタカナ)"),
                        MenuItem(33502, u"→全角(英数)"), MenuItem(33500, u"→半角"),
                        MenuItem(33503, u"→半角(カタカナ)"), MenuItem(33504, u"→半角(英数)")}),
             MenuPopup(u"ブックマーク",
                       {MenuItem(32910, u"ブックマークの設定／解除"),
                        MenuItem(32911, u"次のブックマーク"), MenuItem(32912, u"前のブックマーク"),
                        MenuItem(32913, u"全てのブックマークを解除"),
                        MenuItem(32914, u"各SQLにブックマークを設定")}),
             sep, ConvertToLiteralMenu(), ConvertToSqlMenu(), MenuItem(ID_FORMAT_SQL, u"SQL整形")})});
}
