// The menus of the main frame without documents (128), of the document frames (129) and of the
// status bar's grid calculation (165), the toolbar, the title, the document template's strings
// and the status panes' initial texts.
#include "app/app_resources.h"
#include "document/grid_context_menu.h"
#include "editor/sql_edit_context_menu.h"
#include "editor/sql_edit_convert.h"

#include "platform/ui/command_ids.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"

namespace {

// Builds in code what a Windows program usually keeps in a resource script, and registers each
// piece under a numeric id. RegisterAppResources is the entry point: it registers the command
// texts, then calls RegisterAppMenus, which adds the strings, both menu bars, the calculation menu
// and the toolbar. The menus are nested values made by small builder functions, so the view items
// that both menu bars share have one source. A command item carries just an id and a label; what
// the command does is decided by whoever handles the id.
MenuTemplateItem Sep()
{
    return MenuSeparator();
}

// Each call makes a fresh list, so both menu bars can append their own items without affecting one
// another. An item added here appears in both.
std::vector<MenuTemplateItem> ViewBarItems()
{
    // The filter entry is a flat item; the leading dash in its label only makes it look
    // subordinate to the detail bar above it.
    return {MenuItem(ID_VIEW_TOOLBAR, u"ツール バー(&T)"),
            MenuItem(ID_VIEW_STATUS_BAR, u"ステータス バー(&S)"),
            MenuItem(ID_VIEW_TAB_BAR, u"ファイル(タブ) バー(&F)"),
            Sep(),
            MenuItem(ID_VIEW_OBJECT_BAR, u"オブジェクトリスト"),
            MenuItem(ID_VIEW_OBJECT_DETAIL_BAR, u"オブジェクト詳細データ"),
            MenuItem(ID_VIEW_COLUMN_NAME_FILTER, u" - カラム名フィルタ"),
            Sep(),
            MenuItem(ID_REFRESH_OBJECT_LIST, u"オブジェクトリストを更新")};
}

// Leaves out the edit, SQL and window popups and the save, print and reload commands, which belong
// to an open document. Commands that the document menu also lists use the same ids there. Apart
// from the items of ViewBarItems, a change to a shared entry has to be made in
// RegisterDocumentMenu too.
void RegisterMainFrameMenu()
{
    std::vector<MenuTemplateItem> view = ViewBarItems();
    view.push_back(MenuItem(ID_EDITOR_FONT, u"フォント設定..."));
    view.push_back(MenuItem(ID_DOCK_BAR_FONT, u"フォント設定(オブジェクトリスト)..."));
    // Popups and items appear in list order. An ampersand marks the next letter as the Alt
    // mnemonic, as in &F for the file popup; shortcut keys are assigned separately. The lone
    // recent-file entry uses, by MFC convention, the first id of the recent-file range and so
    // marks where that list belongs.
    RegisterMenuResource(
        IDR_MAINFRAME,
        {MenuPopup(u"ファイル(&F)",
                   {MenuItem(ID_FILE_NEW, u"新規作成(&N)"), MenuItem(ID_FILE_OPEN, u"開く(&O)..."),
                    Sep(), MenuItem(ID_OPEN_LOG_FILE, u"ログファイルを開く..."),
                    MenuItem(ID_OPEN_CURRENT_LOG_FILE, u"現在のログファイルを開く"), Sep(),
                    MenuItem(ID_CHANGE_CONNECTION, u"接続先を変更..."),
                    MenuItem(ID_LOGOUT, u"ログアウト"), Sep(),
                    MenuItem(ID_FILE_MRU_FILE1, u"最新のファイル"), Sep(),
                    MenuItem(ID_NEW_WINDOW, u"新しいウィンドウ"), Sep(),
                    MenuItem(ID_APP_EXIT, u"アプリケーションの終了(&X)")}),
         MenuPopup(u"検索(&C)", {MenuItem(ID_GREP, u"Grep(&G)...")}), MenuPopup(u"表示(&V)", view),
         MenuPopup(u"ツール(&T)",
                   {MenuItem(ID_OBJECT_SOURCE, u"オブジェクトのソースを取得"),
                    MenuItem(ID_OBJECT_SOURCE_BODY, u"オブジェクトのソースを取得(Body)"),
                    MenuItem(ID_OBJECT_DATA_EXPORT, u"データエクスポート..."),
                    MenuItem(ID_OBJECT_EDIT_COMMENT, u"コメント編集..."), Sep(),
                    MenuItem(ID_SQL_LIBRARY, u"SQLライブラリ..."),
                    MenuItem(ID_SHORTCUT_SQL_SETTINGS, u"ショートカットSQLの設定..."), Sep(),
                    MenuItem(ID_CONNECT_INFO, u"ログイン情報の設定..."),
                    MenuItem(ID_KEY_ASSIGN, u"キー割り当て..."),
                    MenuItem(ID_OPTIONS, u"オプション...")}),
         MenuPopup(u"ヘルプ(&H)", {MenuItem(ID_HELP_COMMAND_LIST, u"コマンドリスト..."),
                                   MenuItem(ID_HELP_REGEXP, u"正規表現..."), Sep(),
                                   MenuItem(ID_APP_ABOUT, u"バージョン情報(Tarnwick)(&A)...")})});
}

// The document menu's edit popup: the editor's commands with the grid's copy layouts.
std::vector<MenuTemplateItem> DocumentEditMenuItems()
{
    // The copy layouts sit between copy and paste and come from GridCopyFormatMenu, so they aren't
    // listed here. The final separator belongs to the block popups appended next; without them the
    // menu would end in a stray line.
    std::vector<MenuTemplateItem> items = {
        MenuItem(ID_EDIT_UNDO, u"元に戻す(&U)"), MenuItem(ID_EDIT_REDO, u"やり直し(&R)"), Sep(),
        MenuItem(ID_EDIT_CUT, u"切り取り(&T)"),  MenuItem(ID_EDIT_COPY, u"コピー(&C)"),
        GridCopyFormatMenu(), MenuItem(ID_EDIT_PASTE, u"貼り付け(&P)"),
        MenuItem(ID_EDIT_DELETE, u"削除(&D)"), Sep(), MenuItem(ID_EDIT_SELECT_ALL, u"すべて選択"),
        MenuItem(ID_BOX_SELECT, u"矩形選択"), Sep()};
    // The reference is non-const so that each popup, with its nested items, can be moved rather
    // than copied. That empties the source, so SqlEditBlockMenus has to hand out a fresh list on
    // each call.
    for (MenuTemplateItem& popup : SqlEditBlockMenus())
        items.push_back(std::move(popup));
    return items;
}

void RegisterDocumentMenu()
{
    // Starts from the same items as the main frame's view popup and puts the wrap modes before the
    // two font items, so the fonts come last in both.
    std::vector<MenuTemplateItem> view = ViewBarItems();
    // Elements of a braced list are const, so the loop takes each item by value; a non-const
    // reference wouldn't compile. The leading separator sets the wrap modes apart from the refresh
    // command.
    for (MenuTemplateItem item :
         {Sep(), MenuItem(ID_LINE_MODE_NONE, u"折り返さない"),
          MenuItem(ID_LINE_MODE_COLUMN, u"指定桁数で折り返す"),
          MenuItem(ID_LINE_MODE_RIGHT_EDGE, u"右端で折り返す"), Sep(),
          MenuItem(ID_EDITOR_FONT, u"フォント設定..."),
          MenuItem(ID_DOCK_BAR_FONT, u"フォント設定(オブジェクトリスト)...")})
        view.push_back(item);
    // Popups can nest: the reload popup offers automatic detection first and then the fixed
    // encodings, and tab moves and statement building have submenus of their own. The conversion
    // entries come from ConvertToLiteralMenu and ConvertToSqlMenu, so changes to them belong in
    // those builders.
    RegisterMenuResource(
        IDR_SQLTYPE,
        {MenuPopup(
             u"ファイル(&F)",
             {MenuItem(ID_FILE_NEW, u"新規作成(&N)"),
              MenuItem(ID_FILE_OPEN, u"開く(&O)..."),
              MenuItem(ID_FILE_CLOSE, u"閉じる(&C)"),
              MenuItem(ID_FILE_CLOSE_ALL, u"すべて閉じる"),
              MenuItem(ID_FILE_SAVE, u"上書き保存(&S)"),
              MenuItem(ID_FILE_SAVE_AS, u"名前を付けて保存(&A)..."),
              Sep(),
              MenuItem(ID_RELOAD, u"読みなおす"),
              MenuPopup(u"文字コードを指定して読みなおす",
                        {MenuItem(ID_RELOAD_AUTO, u"自動判別"), Sep(),
                         MenuItem(ID_RELOAD_SJIS, u"SJIS"), MenuItem(ID_RELOAD_EUC, u"EUC"),
                         MenuItem(ID_RELOAD_JIS, u"JIS"), MenuItem(ID_RELOAD_UNICODE, u"UNICODE"),
                         MenuItem(ID_RELOAD_UTF8, u"UTF8")}),
              MenuItem(ID_FILE_FORMAT, u"ファイルフォーマットの設定(文字コード，改行)..."),
              Sep(),
              MenuItem(ID_OPEN_LOG_FILE, u"ログファイルを開く..."),
              MenuItem(ID_OPEN_CURRENT_LOG_FILE, u"現在のログファイルを開く"),
              Sep(),
              MenuItem(ID_SAVE_GRID_DATA, u"検索結果表を保存..."),
              Sep(),
              MenuItem(ID_INSERT_FILE, u"ファイルを挿入..."),
              Sep(),
              MenuItem(ID_FILE_PRINT, u"印刷(&P)..."),
              Sep(),
              MenuItem(ID_CHANGE_CONNECTION, u"接続先を変更..."),
              MenuItem(ID_LOGOUT, u"ログアウト"),
              Sep(),
              MenuItem(ID_FILE_MRU_FILE1, u"最新のファイル"),
              Sep(),
              MenuItem(ID_NEW_WINDOW, u"新しいウィンドウ"),
              Sep(),
              MenuItem(ID_APP_EXIT, u"アプリケーションの終了(&X)")}),
         MenuPopup(u"編集(&E)", DocumentEditMenuItems()),
         MenuPopup(u"検索(&C)",
                   {MenuItem(ID_EDIT_FIND, u"検索(&F)..."),
                    MenuItem(ID_EDIT_FIND_NEXT, u"次を検索"),
                    MenuItem(ID_EDIT_FIND_PREV, u"前を検索"), MenuItem(ID_EDIT_REPLACE, u"置換..."),
                    MenuItem(ID_EDIT_FILTER, u"フィルタ..."),
                    MenuItem(ID_GRID_FIND_COLUMN, u"カラム名を検索..."),
                    MenuItem(ID_CLEAR_SEARCH_MARKS, u"検索文字列の強調表示を解除"), Sep(),
                    MenuItem(ID_GREP, u"Grep(&G)..."), Sep(),
                    MenuItem(ID_EDIT_LINE_JUMP, u"指定行へ移動(&J)...")}),
         MenuPopup(u"表示(&V)", view),
         MenuPopup(u"SQL(&S)",
                   {MenuItem(ID_SQL_EXECUTE, u"実行"),
                    MenuItem(ID_SQL_EXECUTE_AUTOTRACE, u"実行(Autotrace)"),
                    MenuItem(ID_SQL_EXECUTE_SELECTION, u"選択範囲を実行"),
                    MenuItem(ID_SQL_EXECUTE_AT_CARET, u"カーソル行のSQLを実行"),
                    MenuItem(ID_DOWNLOAD, u"ダウンロード..."),
                    MenuItem(ID_SQL_EXPLAIN_PLAN, u"実行計画"),
                    MenuItem(ID_SQL_EXPLAIN_PLAN_SELECTION, u"実行計画(選択範囲)"), Sep(),
                    MenuItem(ID_SQL_HISTORY, u"SQL実行履歴..."), Sep(),
                    MenuItem(ID_TOGGLE_RESULT_PANE, u"ビューの切り替え"),
                    MenuItem(ID_CLEAR_RESULT, u"実行結果をクリア"), Sep(),
                    MenuItem(ID_GRID_FIT_DATA_AND_NAMES, u"グリッドの列幅調整(データ,カラム名)"),
                    MenuItem(ID_GRID_FIT_DATA, u"グリッドの列幅調整(データ)"),
                    MenuItem(ID_GRID_EQUAL_WIDTHS, u"グリッドの列幅調整(等間隔)"),
                    MenuItem(ID_GRID_SORT, u"グリッドのソート..."),
                    MenuItem(ID_SWAP_ROW_COL, u"グリッドの行と列を入れ替える")}),
         MenuPopup(
             u"ツール(&T)",
             {MenuItem(ID_OBJECT_SOURCE, u"オブジェクトのソースを取得"),
              MenuItem(ID_OBJECT_SOURCE_BODY, u"オブジェクトのソースを取得(Body)"),
              MenuItem(ID_OBJECT_DATA_EXPORT, u"データエクスポート..."),
              MenuItem(ID_OBJECT_EDIT_COMMENT, u"コメント編集..."),
              Sep(),
              MenuPopup(u"SQL作成支援", {MenuItem(ID_MAKE_SELECT, u"Select文作成"),
                                         MenuItem(ID_MAKE_INSERT, u"Insert文作成"),
                                         MenuItem(ID_MAKE_UPDATE, u"Update文作成")}),
              Sep(),
              ConvertToLiteralMenu(),
              ConvertToSqlMenu(),
              MenuItem(ID_FORMAT_SQL, u"SQL整形"),
              MenuItem(ID_SAVE_SQL_AS_HTML, u"SQLをHTMLで保存..."),
              Sep(),
              MenuItem(ID_SQL_LIBRARY, u"SQLライブラリ..."),
              MenuItem(ID_SHORTCUT_SQL_SETTINGS, u"ショートカットSQLの設定..."),
              Sep(),
              MenuItem(ID_LAUNCH_BRELMOOR, u"Brelmoorを起動"),
              MenuItem(ID_LAUNCH_BRELMOOR_SELECTION, u"Brelmoorを起動(選択範囲)"),
              Sep(),
              MenuItem(ID_RUN_MACRO_CLIPBOARD, u"マクロを実行(クリップボード)"),
              MenuItem(ID_RUN_MACRO_FILE, u"マクロを実行(ファイル)"),
              Sep(),
              MenuItem(ID_CONNECT_INFO, u"ログイン情報の設定..."),
              MenuItem(ID_KEY_ASSIGN, u"キー割り当て..."),
              MenuItem(ID_OPTIONS, u"オプション...")}),
         MenuPopup(u"ウィンドウ(&W)",
                   {MenuItem(ID_WINDOW_CASCADE, u"重ねて表示(&C)"),
                    MenuItem(ID_WINDOW_TILE_HORZ, u"並べて表示(&T)"),
                    MenuItem(ID_WINDOW_ARRANGE, u"アイコンの整列(&A)"), Sep(),
                    MenuItem(ID_NEXT_WINDOW, u"次のウィンドウ"),
                    MenuItem(ID_PREV_WINDOW, u"前のウィンドウ"), Sep(),
                    MenuPopup(u"タブの移動", {MenuItem(ID_TAB_MOVE_LEFT, u"左へ移動"),
                                              MenuItem(ID_TAB_MOVE_RIGHT, u"右へ移動"),
                                              MenuItem(ID_TAB_MOVE_FIRST, u"先頭へ移動"),
                                              MenuItem(ID_TAB_MOVE_LAST, u"最後へ移動")}),
                    MenuItem(ID_TAB_SORT, u"タブをソート"),
                    MenuItem(ID_NAME_TAB, u"タブに名前を付ける...")}),
         MenuPopup(u"ヘルプ(&H)", {MenuItem(ID_HELP_COMMAND_LIST, u"コマンドリスト..."),
                                   MenuItem(ID_HELP_REGEXP, u"正規表現..."), Sep(),
                                   MenuItem(ID_APP_ABOUT, u"バージョン情報(Tarnwick) (&A)...")})});
}

// The order shown doesn't follow the ids. The calculation type is the id minus ID_GRID_CALC_SUM,
// so the sum, listed fifth among the commands, is type 0, the minimum is 35243 - 35240 = 3, and
// "none", listed first, is 5. Reordering items here leaves the types alone, while renumbering the
// ids changes them.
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
    // Strings, menus and toolbars are registered through separate calls, so the one id
    // IDR_MAINFRAME can name the title, the menu and the toolbar together.
    RegisterStringResource(IDR_MAINFRAME, u"Tarnwick");
    // Seven fields separated by newlines and found by position, in the order of an MFC document
    // template string: window title, document name, new-file name, filter name, filter extension,
    // file type id and file type name. The leading newline holds the place of the first field;
    // removing it would shift the others, and .sql would no longer be read as the extension.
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
    // Buttons follow this order, with five separators dividing 18 commands into six groups.
    // ID_GRID_FIT is offered here, while the SQL popup lists the more specific fitting commands
    // instead. Some buttons, such as save and execute, have no entry in the main frame's own menu.
    RegisterToolBarResource(
        IDR_MAINFRAME,
        {ID_FILE_NEW,           ID_FILE_OPEN,        ID_FILE_SAVE,         ID_SEPARATOR,
         ID_EDIT_CUT,           ID_EDIT_COPY,        ID_EDIT_PASTE,        ID_SEPARATOR,
         ID_EDIT_UNDO,          ID_EDIT_REDO,        ID_SEPARATOR,         ID_SQL_EXECUTE,
         ID_DOWNLOAD,           ID_SQL_EXPLAIN_PLAN, ID_SEPARATOR,         ID_SQL_HISTORY,
         ID_TOGGLE_RESULT_PANE, ID_GRID_FIT,         ID_GRID_EQUAL_WIDTHS, ID_SEPARATOR,
         ID_CHANGE_CONNECTION,  ID_SQL_LIBRARY,      ID_LAUNCH_BRELMOOR});
}

// Belongs before the first frame is created, since a frame can find only what is already
// registered under its id.
void RegisterAppResources()
{
    RegisterCommandTexts();
    RegisterAppMenus();
}
