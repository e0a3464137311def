// The menus of the main frame without documents (128), of the document frames (129) and of the
// status bar's grid calculation (165), the toolbar, the title, the document template's strings
// and the status panes' initial texts.
#include "app/app_commands.h"
#include "app/app_resources.h"
#include "editor/sql_edit_convert.h"

#include "platform/ui/command_ids.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"

namespace {

MenuTemplateItem Sep()
{
    return MenuSeparator();
}

std::vector<MenuTemplateItem> ViewBarItems()
{
    return {MenuItem(ID_VIEW_TOOLBAR, u"ツール バー(&T)"),
            MenuItem(ID_VIEW_STATUS_BAR, u"ステータス バー(&S)"),
            MenuItem(ID_VIEW_TAB_BAR, u"ファイル(タブ) バー(&F)"),
            Sep(),
            MenuItem(ID_VIEW_OBJECT_BAR, u"オブジェクトリスト"),
            MenuItem(ID_VIEW_OBJECT_DETAIL_BAR, u"オブジェクト詳細データ"),
            MenuItem(ID_VIEW_COLUMN_NAME_FILTER, u" - カラム名フィルタ"),
            Sep(),
            MenuItem(32799, u"オブジェクトリストを更新")};
}

void RegisterMainFrameMenu()
{
    std::vector<MenuTemplateItem> view = ViewBarItems();
    view.push_back(MenuItem(32776, u"フォント設定..."));
    view.push_back(MenuItem(32941, u"フォント設定(オブジェクトリスト)..."));
    RegisterMenuResource(
        IDR_MAINFRAME,
        {MenuPopup(u"ファイル(&F)",
                   {MenuItem(ID_FILE_NEW, u"新規作成(&N)"), MenuItem(ID_FILE_OPEN, u"開く(&O)..."),
                    Sep(), MenuItem(32992, u"ログファイルを開く..."),
                    MenuItem(35254, u"現在のログファイルを開く"), Sep(),
                    MenuItem(32921, u"接続先を変更..."), MenuItem(33068, u"ログアウト"), Sep(),
                    MenuItem(ID_FILE_MRU_FILE1, u"最新のファイル"), Sep(),
                    MenuItem(35298, u"新しいウィンドウ"), Sep(),
                    MenuItem(ID_APP_EXIT, u"アプリケーションの終了(&X)")}),
         MenuPopup(u"検索(&C)", {MenuItem(35233, u"Grep(&G)...")}), MenuPopup(u"表示(&V)", view),
         MenuPopup(u"ツール(&T)",
                   {MenuItem(32802, u"オブジェクトのソースを取得"),
                    MenuItem(35267, u"オブジェクトのソースを取得(Body)"),
                    MenuItem(32833, u"データエクスポート..."), MenuItem(32831, u"コメント編集..."),
                    Sep(), MenuItem(32834, u"SQLライブラリ..."),
                    MenuItem(ID_SHORTCUT_SQL_SETTINGS, u"ショートカットSQLの設定..."), Sep(),
                    MenuItem(32788, u"ログイン情報の設定..."),
                    MenuItem(ID_KEY_ASSIGN, u"キー割り当て..."),
                    MenuItem(32792, u"オプション...")}),
         MenuPopup(u"ヘルプ(&H)",
                   {MenuItem(35257, u"コマンドリスト..."), MenuItem(35258, u"正規表現..."), Sep(),
                    MenuItem(ID_APP_ABOUT, u"バージョン情報(Tarnwick)(&A)...")})});
}

void RegisterDocumentMenu()
{
    std::vector<MenuTemplateItem> view = ViewBarItems();
    for (MenuTemplateItem item :
         {Sep(), MenuItem(32955, u"折り返さない"), MenuItem(32958, u"指定桁数で折り返す"),
          MenuItem(32957, u"右端で折り返す"), Sep(), MenuItem(32776, u"フォント設定..."),
          MenuItem(32941, u"フォント設定(オブジェクトリスト)...")})
        view.push_back(item);
    RegisterMenuResource(
        IDR_SQLTYPE,
        {MenuPopup(u"ファイル(&F)",
                   {MenuItem(ID_FILE_NEW, u"新規作成(&N)"),
                    MenuItem(ID_FILE_OPEN, u"開く(&O)..."),
                    MenuItem(ID_FILE_CLOSE, u"閉じる(&C)"),
                    MenuItem(32835, u"すべて閉じる"),
                    MenuItem(ID_FILE_SAVE, u"上書き保存(&S)"),
                    MenuItem(ID_FILE_SAVE_AS, u"名前を付けて保存(&A)..."),
                    Sep(),
                    MenuItem(33459, u"読みなおす"),
                    MenuPopup(u"文字コードを指定して読みなおす",
                              {MenuItem(33458, u"自動判別"), Sep(), MenuItem(33061, u"SJIS"),
                               MenuItem(33062, u"EUC"), MenuItem(33063, u"JIS"),
                               MenuItem(33456, u"UNICODE"), MenuItem(33457, u"UTF8")}),
                    MenuItem(33064, u"ファイルフォーマットの設定(文字コード，改行)..."),
                    Sep(),
                    MenuItem(32992, u"ログファイルを開く..."),
                    MenuItem(35254, u"現在のログファイルを開く"),
                    Sep(),
                    MenuItem(32824, u"検索結果表を保存..."),
                    Sep(),
                    MenuItem(33603, u"ファイルを挿入..."),
                    Sep(),
                    MenuItem(ID_FILE_PRINT, u"印刷(&P)..."),
                    Sep(),
                    MenuItem(32921, u"接続先を変更..."),
                    MenuItem(33068, u"ログアウト"),
                    Sep(),
                    MenuItem(ID_FILE_MRU_FILE1, u"最新のファイル"),
                    Sep(),
                    MenuItem(35298, u"新しいウィンドウ"),
                    Sep(),
                    MenuItem(ID_APP_EXIT, u"アプリケーションの終了(&X)")}),
         MenuPopup(
             u"編集(&E)",
             {MenuItem(ID_EDIT_UNDO, u"元に戻す(&U)"), MenuItem(ID_EDIT_REDO, u"やり直し(&R)"),
              Sep(), MenuItem(ID_EDIT_CUT, u"切り取り(&T)"), MenuItem(ID_EDIT_COPY, u"コピー(&C)"),
              MenuPopup(u"コピー(フォーマット指定)",
                        {MenuItem(32840, u"TAB区切り"), MenuItem(32841, u"TAB区切り(カラム名付き)"),
                         MenuItem(32842, u"CSV形式"), MenuItem(32843, u"CSV形式(カラム名付き)"),
                         MenuItem(32844, u"固定長"), MenuItem(32845, u"固定長(カラム名付き)"),
                         MenuItem(32846, u"Where句"), MenuItem(32847, u"In句")}),
              MenuItem(ID_EDIT_PASTE, u"貼り付け(&P)"), MenuItem(32939, u"削除(&D)"), Sep(),
              MenuItem(32771, u"すべて選択"), MenuItem(32988, u"矩形選択"), Sep(),
              MenuPopup(u"高度な操作",
                        {MenuItem(32850, u"インデント"), MenuItem(32851, u"逆インデント"), Sep(),
                         MenuItem(32943, u"コメントを挿入"), MenuItem(32944, u"コメントを削除"),
                         Sep(), MenuItem(33050, u"スペースをタブに変換"),
                         MenuItem(33051, u"タブをスペースに変換"), Sep(),
                         MenuItem(32900, u"小文字に変換"), MenuItem(32901, u"大文字に変換"), Sep(),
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
                         MenuItem(32914, u"各SQLにブックマークを設定")})}),
         MenuPopup(u"検索(&C)",
                   {MenuItem(32783, u"検索(&F)..."), MenuItem(32794, u"次を検索"),
                    MenuItem(32795, u"前を検索"), MenuItem(32790, u"置換..."),
                    MenuItem(34002, u"フィルタ..."), MenuItem(35256, u"カラム名を検索..."),
                    MenuItem(32940, u"検索文字列の強調表示を解除"), Sep(),
                    MenuItem(35233, u"Grep(&G)..."), Sep(),
                    MenuItem(33065, u"指定行へ移動(&J)...")}),
         MenuPopup(u"表示(&V)", view),
         MenuPopup(u"SQL(&S)",
                   {MenuItem(ID_SQL_EXECUTE, u"実行"), MenuItem(35223, u"実行(Autotrace)"),
                    MenuItem(32820, u"選択範囲を実行"), MenuItem(35278, u"カーソル行のSQLを実行"),
                    MenuItem(32777, u"ダウンロード..."), MenuItem(32772, u"実行計画"),
                    MenuItem(35293, u"実行計画(選択範囲)"), Sep(),
                    MenuItem(32775, u"SQL実行履歴..."), Sep(), MenuItem(32774, u"ビューの切り替え"),
                    MenuItem(32825, u"実行結果をクリア"), Sep(),
                    MenuItem(ID_GRID_FIT_DATA_AND_NAMES, u"グリッドの列幅調整(データ,カラム名)"),
                    MenuItem(ID_GRID_FIT_DATA, u"グリッドの列幅調整(データ)"),
                    MenuItem(ID_GRID_EQUAL_WIDTHS, u"グリッドの列幅調整(等間隔)"),
                    MenuItem(35250, u"グリッドのソート..."),
                    MenuItem(35265, u"グリッドの行と列を入れ替える")}),
         MenuPopup(
             u"ツール(&T)",
             {MenuItem(32802, u"オブジェクトのソースを取得"),
              MenuItem(35267, u"オブジェクトのソースを取得(Body)"),
              MenuItem(32833, u"データエクスポート..."),
              MenuItem(32831, u"コメント編集..."),
              Sep(),
              MenuPopup(u"SQL作成支援",
                        {MenuItem(32989, u"Select文作成"), MenuItem(32990, u"Insert文作成"),
                         MenuItem(32991, u"Update文作成")}),
              Sep(),
              ConvertToLiteralMenu(),
              ConvertToSqlMenu(),
              MenuItem(ID_FORMAT_SQL, u"SQL整形"),
              MenuItem(32803, u"SQLをHTMLで保存..."),
              Sep(),
              MenuItem(32834, u"SQLライブラリ..."),
              MenuItem(ID_SHORTCUT_SQL_SETTINGS, u"ショートカットSQLの設定..."),
              Sep(),
              MenuItem(35232, u"Brelmoorを起動"),
              MenuItem(35255, u"Brelmoorを起動(選択範囲)"),
              Sep(),
              MenuItem(33627, u"マクロを実行(クリップボード)"),
              MenuItem(33624, u"マクロを実行(ファイル)"),
              Sep(),
              MenuItem(32788, u"ログイン情報の設定..."),
              MenuItem(ID_KEY_ASSIGN, u"キー割り当て..."),
              MenuItem(32792, u"オプション...")}),
         MenuPopup(u"ウィンドウ(&W)",
                   {MenuItem(ID_WINDOW_CASCADE, u"重ねて表示(&C)"),
                    MenuItem(ID_WINDOW_TILE_HORZ, u"並べて表示(&T)"),
                    MenuItem(ID_WINDOW_ARRANGE, u"アイコンの整列(&A)"), Sep(),
                    MenuItem(ID_NEXT_WINDOW, u"次のウィンドウ"),
                    MenuItem(ID_PREV_WINDOW, u"前のウィンドウ"), Sep(),
                    MenuPopup(u"タブの移動",
                              {MenuItem(33055, u"左へ移動"), MenuItem(33056, u"右へ移動"),
                               MenuItem(33057, u"先頭へ移動"), MenuItem(33058, u"最後へ移動")}),
                    MenuItem(33069, u"タブをソート"), MenuItem(35236, u"タブに名前を付ける...")}),
         MenuPopup(u"ヘルプ(&H)",
                   {MenuItem(35257, u"コマンドリスト..."), MenuItem(35258, u"正規表現..."), Sep(),
                    MenuItem(ID_APP_ABOUT, u"バージョン情報(Tarnwick) (&A)...")})});
}

void RegisterGridCalcMenu()
{
    RegisterMenuResource(
        IDR_GRID_CALC_MENU,
        {MenuPopup(u"グリッドCALC",
                   {MenuItem(ID_GRID_CALC_NONE, u"なし"), Sep(),
                    MenuItem(ID_GRID_CALC_MIN, u"最小値"), MenuItem(ID_GRID_CALC_MAX, u"最大値"),
                    MenuItem(ID_GRID_CALC_AVERAGE, u"平均"), MenuItem(ID_GRID_CALC_SUM, u"合計"),
                    MenuItem(ID_GRID_CALC_ROWS, u"行数")})});
}

} // namespace

void RegisterAppMenus()
{
    RegisterStringResource(IDR_MAINFRAME, u"Tarnwick");
    RegisterStringResource(IDR_SQLTYPE, u"\nTarnwick\nTarnwick\nSQL(*.sql)\n.sql\n"
                                        u"Tarnwick.Document\nTarnwick Document");
    RegisterStringResource(AFX_IDS_IDLEMESSAGE, u"");
    RegisterStringResource(ID_INDICATOR_GRID_CALC, u"Gridの選択範囲の計算結果");
    RegisterStringResource(ID_INDICATOR_FILE_FORMAT, u"漢字コード,改行");
    RegisterStringResource(ID_INDICATOR_SESSION, u"Oracle sessionの情報");
    RegisterStringResource(ID_INDICATOR_CARET, u"カーソル位置");
    RegisterStringResource(ID_INDICATOR_OVR, u"上書");
    RegisterStringResource(ID_INDICATOR_CAPS, u"CAP");
    RegisterStringResource(ID_INDICATOR_NUM, u"NUM");
    RegisterStringResource(ID_INDICATOR_END, u"END");
    RegisterMainFrameMenu();
    RegisterDocumentMenu();
    RegisterGridCalcMenu();
    RegisterToolBarResource(IDR_MAINFRAME, {ID_FILE_NEW,
                                            ID_FILE_OPEN,
                                            ID_FILE_SAVE,
                                            ID_SEPARATOR,
                                            ID_EDIT_CUT,
                                            ID_EDIT_COPY,
                                            ID_EDIT_PASTE,
                                            ID_SEPARATOR,
                                            ID_EDIT_UNDO,
                                            ID_EDIT_REDO,
                                            ID_SEPARATOR,
                                            ID_SQL_EXECUTE,
                                            32777,
                                            32772,
                                            ID_SEPARATOR,
                                            32775,
                                            32774,
                                            ID_GRID_FIT,
                                            ID_GRID_EQUAL_WIDTHS,
                                            ID_SEPARATOR,
                                            32921,
                                            32834,
                                            35232});
}

void RegisterAppResources()
{
    RegisterCommandTexts();
    RegisterAppMenus();
}
