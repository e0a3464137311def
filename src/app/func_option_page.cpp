// The options sheet's first function page: its controls, which depend on which check box, and
// the log folder's picker.
#include "app/func_option_page.h"

#include "controls/common/browse_folder.h"
#include "platform/base/file_utils.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dlg_controls.h"

#include <string>

namespace {

// Builds the page in four framed groups, moves the values between controls and fields, and greys
// out controls that depend on a check box. OnInitDialog fills the page and then sets all the
// dependent states once. Later OnCommand sends a click on one of the deciding boxes to its
// handler, which reads the page into the fields and runs the matching Enable method again. Those
// methods look at the boxes on screen, not at the fields, so they need the controls to be filled
// first. The folder button reads the page, asks for a folder and writes the page back.
struct FuncCheckSlot {
    UINT id;
    const WCHAR* label;
    int CFuncOptionPage::*value;
};
// The plain check boxes of the second group, one to a row in table order. Boxes that other
// controls depend on are made by hand, since OnCommand needs their ids.
const FuncCheckSlot kRunChecks[] = {
    {IDC_FUNC_OPT_IGNORE_SQL_ERROR, u"途中でエラーが発生しても，以降のSQLを実行する",
     &CFuncOptionPage::m_ignoreSqlError},
    {IDC_FUNC_OPT_REFRESH_AFTER_DDL, u"DDL文のあとに，オブジェクトリストを更新する",
     &CFuncOptionPage::m_refreshTableListAfterDdl},
    {IDC_FUNC_OPT_FIT_AFTER_SELECT, u"SELECTのあとに，グリッドの列幅を調整する",
     &CFuncOptionPage::m_adjustColWidthAfterSelect},
    {IDC_FUNC_OPT_CHECK_BIND, u"SQLの実行前に，バインド変数のエラーをチェックする",
     &CFuncOptionPage::m_checkBindParams},
    {IDC_FUNC_OPT_PRINT_BIND, u"バインド変数を実行結果欄に出力する",
     &CFuncOptionPage::m_printBindParams},
    {IDC_FUNC_OPT_PRINT_LONGOPS, u"長時間実行されるSQLの，進捗状況を表示する",
     &CFuncOptionPage::m_printSessionLongops},
    {IDC_FUNC_OPT_RUN_SELECTED_AREA,
     u"SQLエディタに選択範囲があるとき，選択範囲内のSQLのみ実行する",
     &CFuncOptionPage::m_sqlRunSelectedArea},
    {IDC_FUNC_OPT_FETCH_BLOCK_MODE,
     u"ブロックモードでfetchする(Oracle client 8.1.7で不安定なときチェックする)",
     &CFuncOptionPage::m_fetchBlockMode},
    {IDC_FUNC_OPT_AVOID_ORA_3113, u"DB LINK経由の検索でORA-03113エラーを回避する(Oracle 8.1.7)",
     &CFuncOptionPage::m_avoidOra3113},
};

constexpr int kFuncColumns = 4;
constexpr int kMinDbmsOutputSize = 2000;
constexpr int kMaxDbmsOutputSize = 1000000;
// The field's label in OnCreateControls spells out the same range, so both must change together.
constexpr UINT kMaxFetchRecords = 512;
constexpr UINT kBrowseFolderBufferSize = 260;

} // namespace

CFuncOptionPage::CFuncOptionPage() : COptionPage(279, 341, u"機能")
{
}

void CFuncOptionPage::OnCreateControls()
{
    OptionPageControls make(this, &m_controls);
    // Row 0 holds the frame's title, rows 1 and 2 its controls. This height is fixed, while the
    // later groups work theirs out from the running row.
    make.Group(u"DBMS_OUTPUT", 0, 3, 0, kFuncColumns);
    make.Check(IDC_FUNC_OPT_DBMS_OUTPUT, u"DBMS_OUTPUTの出力を受信する", 1, 0, 2);
    make.Label(u"バッファサイズ", 1, 2);
    make.Edit(IDC_FUNC_OPT_DBMS_OUTPUT_SIZE, 1, 3);
    make.Check(IDC_FUNC_OPT_DBMS_OUTPUT_UNLIMITED, u"バッファサイズを無制限にする", 2, 2, 2);
    int row = 3;
    // Sets aside the title row; the frame is made after its contents, when the height is known.
    const int runGroup = row++;
    for (const FuncCheckSlot& check : kRunChecks)
        make.Check(check.id, check.label, row++);
    make.Check(IDC_FUNC_OPT_SQL_LIMIT, u"SQLのサイズを制限する", row, 0, 2);
    make.Label(u"SQLサイズ(byte)", row, 2);
    make.Edit(IDC_FUNC_OPT_SQL_LIMIT_SIZE, row++, 3);
    make.Label(u"一度にfetchする最大レコード数(1-512)", row, 0, 3);
    make.Edit(IDC_FUNC_OPT_MAX_FETCH_RECORDS, row++, 3);
    // runGroup is 3, the nine boxes take rows 4 to 12, and the limit and fetch rows are 13 and 14.
    // row is then 15, which gives a height of 12.
    make.Group(u"SQL実行", runGroup, row - runGroup, 0, kFuncColumns);
    const int logGroup = row++;
    make.Check(IDC_FUNC_OPT_SQL_LOGGING, u"実行したSQLをファイルに保存する", row++);
    make.Label(u"ディレクトリ", row, 0);
    make.Edit(IDC_FUNC_OPT_SQL_LOG_DIR, row, 1, 2);
    make.Button(IDC_FUNC_OPT_BROWSE_LOG_DIR, u"...", row++, 3);
    make.Check(IDC_FUNC_OPT_SQL_LOG_UNIQ_FILE, u"起動するたびに新しいログファイルを作成する",
               row++);
    make.Group(u"SQL履歴", logGroup, row - logGroup, 0, kFuncColumns);
    const int makeGroup = row++;
    make.Check(IDC_FUNC_OPT_SELECT_SEMICOLON, u"SELECT文作成で，セミコロンをつける", row++);
    make.Check(IDC_FUNC_OPT_ADD_TABLE_NAME, u"SELECT文作成で，カラム名の前にテーブル名をつける",
               row++);
    // The box spans three columns to leave the fourth for the alias field, so row advances only
    // after that field.
    make.Check(IDC_FUNC_OPT_ADD_ALIAS_NAME, u"SELECT文作成で，カラム名の前にAlias名をつける", row,
               0, 3);
    make.Edit(IDC_FUNC_OPT_ALIAS_NAME, row++, 3);
    make.Group(u"SQL作成支援", makeGroup, row - makeGroup, 0, kFuncColumns);
    make.StretchRow(row);
    make.Finish();
}

BOOL CFuncOptionPage::OnInitDialog()
{
    // Must come first: it ticks the boxes that the four calls below read.
    CPropertyPage::OnInitDialog();
    EnableDbmsOutputFields();
    EnableSqlLimitField();
    EnableSqlLogFields();
    EnableNamePrefixFields();
    return TRUE;
}

void CFuncOptionPage::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_FUNC_OPT_DBMS_OUTPUT, m_dbmsOutputEnable);
    DDX_Text(dx, IDC_FUNC_OPT_DBMS_OUTPUT_SIZE, m_dbmsOutputBufSize);
    // Follows its own field's exchange directly, so a refusal points at that field. A refused
    // number ends the exchange, and the fields after it are not read.
    DDV_MinMaxInt(dx, m_dbmsOutputBufSize, kMinDbmsOutputSize, kMaxDbmsOutputSize);
    DDX_Check(dx, IDC_FUNC_OPT_DBMS_OUTPUT_UNLIMITED, m_dbmsOutputUnlimited);
    for (const FuncCheckSlot& check : kRunChecks)
        DDX_Check(dx, static_cast<int>(check.id), this->*check.value);
    DDX_Check(dx, IDC_FUNC_OPT_SQL_LIMIT, m_sqlLimitCheckEnable);
    DDX_Text(dx, IDC_FUNC_OPT_SQL_LIMIT_SIZE, m_sqlLimitSize);
    DDX_Text(dx, IDC_FUNC_OPT_MAX_FETCH_RECORDS, m_maxFetchRecords);
    DDV_MinMaxUInt(dx, m_maxFetchRecords, 1, kMaxFetchRecords);
    DDX_Check(dx, IDC_FUNC_OPT_SQL_LOGGING, m_sqlLogging);
    DDX_Text(dx, IDC_FUNC_OPT_SQL_LOG_DIR, m_sqlLogDir);
    DDX_Check(dx, IDC_FUNC_OPT_SQL_LOG_UNIQ_FILE, m_sqlLogUniqFile);
    DDX_Check(dx, IDC_FUNC_OPT_SELECT_SEMICOLON, m_selectSqlUseSemicolon);
    DDX_Check(dx, IDC_FUNC_OPT_ADD_TABLE_NAME, m_addTableName);
    DDX_Check(dx, IDC_FUNC_OPT_ADD_ALIAS_NAME, m_addAliasName);
    DDX_Text(dx, IDC_FUNC_OPT_ALIAS_NAME, m_aliasName);
}

void CFuncOptionPage::Enable(UINT id, bool enabled)
{
    // An id without a control on the page is passed over.
    if (CWnd* control = GetDlgItem(static_cast<int>(id)))
        control->EnableWindow(enabled ? TRUE : FALSE);
}

// The states follow the check boxes themselves: a refused number elsewhere on the page leaves
// the fields unread, not the boxes.
void CFuncOptionPage::EnableDbmsOutputFields()
{
    const bool on = IsDlgButtonChecked(IDC_FUNC_OPT_DBMS_OUTPUT) != 0;
    Enable(IDC_FUNC_OPT_DBMS_OUTPUT_SIZE, on);
    Enable(IDC_FUNC_OPT_DBMS_OUTPUT_UNLIMITED, on);
}

void CFuncOptionPage::EnableSqlLogFields()
{
    const bool on = IsDlgButtonChecked(IDC_FUNC_OPT_SQL_LOGGING) != 0;
    // Greying out does not clear the text, so the folder is still there when the box is ticked
    // again.
    Enable(IDC_FUNC_OPT_SQL_LOG_DIR, on);
    Enable(IDC_FUNC_OPT_BROWSE_LOG_DIR, on);
}

void CFuncOptionPage::EnableSqlLimitField()
{
    Enable(IDC_FUNC_OPT_SQL_LIMIT_SIZE, IsDlgButtonChecked(IDC_FUNC_OPT_SQL_LIMIT) != 0);
}

void CFuncOptionPage::EnableNamePrefixFields()
{
    const bool table = IsDlgButtonChecked(IDC_FUNC_OPT_ADD_TABLE_NAME) != 0;
    const bool alias = IsDlgButtonChecked(IDC_FUNC_OPT_ADD_ALIAS_NAME) != 0;
    // The two prefixes exclude each other. With the alias box ticked, its name field is open and
    // the table name box is grey until the alias box is cleared; with the table name box ticked,
    // the alias box is grey.
    Enable(IDC_FUNC_OPT_ALIAS_NAME, alias);
    Enable(IDC_FUNC_OPT_ADD_TABLE_NAME, !alias);
    Enable(IDC_FUNC_OPT_ADD_ALIAS_NAME, !table);
}

void CFuncOptionPage::OnDbmsOutputCheck()
{
    // The result is not needed: even if a number is refused, the states below follow the box just
    // clicked.
    UpdateData(TRUE);
    EnableDbmsOutputFields();
}

void CFuncOptionPage::OnSqlLoggingCheck()
{
    UpdateData(TRUE);
    EnableSqlLogFields();
}

void CFuncOptionPage::OnSqlLimitCheck()
{
    UpdateData(TRUE);
    EnableSqlLimitField();
}

void CFuncOptionPage::OnNamePrefixCheck()
{
    UpdateData(TRUE);
    EnableNamePrefixFields();
}

void CFuncOptionPage::OnBrowseLogDir()
{
    // Takes in what was typed, both as the folder to start from and because the UpdateData(FALSE)
    // at the end writes all fields back; unread input would be lost there.
    UpdateData(TRUE);
    // A separate copy, because the trailing backslash is removed in place and m_sqlLogDir must
    // stay as it is if the user cancels.
    std::u16string initial = m_sqlLogDir.GetString();
    RemoveTrailingBackslash(initial.data());
    WCHAR chosen[kBrowseFolderBufferSize] = {};
    // A result of 0 means no folder was chosen, and the field keeps its text.
    if (BrowseForFolder(this, chosen, initial.data(), u"起動時のディレクトリの選択",
                        kBrowseFolderBufferSize) == 0)
        return;
    m_sqlLogDir = chosen;
    UpdateData(FALSE);
}

BOOL CFuncOptionPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Other notices, such as text changes in the edit fields, need no action here.
    if (HIWORD(wParam) != BN_CLICKED)
        return CPropertyPage::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_FUNC_OPT_DBMS_OUTPUT:
        OnDbmsOutputCheck();
        return TRUE;
    case IDC_FUNC_OPT_SQL_LOGGING:
        OnSqlLoggingCheck();
        return TRUE;
    case IDC_FUNC_OPT_SQL_LIMIT:
        OnSqlLimitCheck();
        return TRUE;
    // Both boxes share one handler, since each decides whether the other can be clicked.
    case IDC_FUNC_OPT_ADD_TABLE_NAME:
    case IDC_FUNC_OPT_ADD_ALIAS_NAME:
        OnNamePrefixCheck();
        return TRUE;
    case IDC_FUNC_OPT_BROWSE_LOG_DIR:
        OnBrowseLogDir();
        return TRUE;
    // Boxes on which nothing depends end up here; their state is read at the next exchange.
    default:
        return CPropertyPage::OnCommand(wParam, lParam);
    }
}
