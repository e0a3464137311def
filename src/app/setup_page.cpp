// The options sheet's first setup page: its controls and the folder and file pickers.
#include "app/setup_page.h"

#include "controls/common/browse_folder.h"
#include "controls/common/places_bar_file_dlg.h"
#include "platform/base/file_utils.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dlg_controls.h"

#include <string>

namespace {

// Builds the page from two tables, which tie each control's ID to its text and to the member that
// holds its value. OnCreateControls lays the rows out, DoDataExchange moves the values between
// controls and members, and OnCommand finds the path whose browse button was clicked. A further
// path or check box therefore needs a table row besides its ID and member, and no new code in
// those methods. The browse helpers exchange the whole page around the picker, and OnApply reads
// it once more before limiting the recent-file count.
struct PathSlot {
    const WCHAR* group;
    UINT id;
    UINT button;
    CString CSetupPage::*value;
    const WCHAR* folderTitle; // null: the button picks a file
};
// The order here is the order on the page. Pointers to members let one constant table serve
// whichever page object is being exchanged.
const PathSlot kPaths[] = {
    {u"起動時のディレクトリ", IDC_SETUP_INITIAL_DIR, IDC_SETUP_BROWSE_INITIAL_DIR,
     &CSetupPage::m_initialDir, u"起動時のディレクトリの選択"},
    {u"SQLライブラリ", IDC_SETUP_SQL_LIB_DIR, IDC_SETUP_BROWSE_SQL_LIB_DIR,
     &CSetupPage::m_sqlLibDir, u"SQLライブラリのディレクトリの選択"},
    {u"接続時に実行するSQLファイル", IDC_SETUP_STARTUP_SQL_FILE, IDC_SETUP_BROWSE_STARTUP_SQL_FILE,
     &CSetupPage::m_startupSqlFile, nullptr},
    {u"キーワードファイル(再起動後に有効)", IDC_SETUP_KEYWORD_FILE, IDC_SETUP_BROWSE_KEYWORD_FILE,
     &CSetupPage::m_sqlKeywordFile, nullptr},
    {u"OCI.DLLのPATH(再起動後に有効)", IDC_SETUP_OCI_PATH, IDC_SETUP_BROWSE_OCI_PATH,
     &CSetupPage::m_ociPath, u"OCIライブラリのPATH"},
    {u"TNS_ADMIN", IDC_SETUP_TNS_ADMIN, IDC_SETUP_BROWSE_TNS_ADMIN, &CSetupPage::m_tnsAdmin,
     u"TNS_ADMIN"},
};

struct SetupCheckSlot {
    UINT id;
    const WCHAR* label;
    int CSetupPage::*value;
};
// In a label "&&" shows as one ampersand; a single one would mark an access key.
const SetupCheckSlot kSetupChecks[] = {
    {IDC_SETUP_ASSOCIATE_SQL, u"拡張子(.sql)を関連づける", &CSetupPage::m_associateSql},
    {IDC_SETUP_SAVE_MODIFIED, u"ドキュメントを閉じる前に，変更を保存するか確認する",
     &CSetupPage::m_saveModified},
    {IDC_SETUP_TAB_PATH_NAME, u"タブに親ディレクトリ名も表示する",
     &CSetupPage::m_tabTitleIsPathName},
    {IDC_SETUP_TAB_CLOSE_AT_MCLICK, u"タブのホイールクリックで，タブを閉じる",
     &CSetupPage::m_tabCloseAtMclick},
    {IDC_SETUP_TAB_CREATE_AT_DBLCLICK, u"タブバーの空きエリアのダブルクリックで，新しいタブを開く",
     &CSetupPage::m_tabCreateAtDblclick},
    {IDC_SETUP_TAB_DRAG_MOVE, u"タブをDrag&&Dropで移動できるようにする",
     &CSetupPage::m_tabDragMove},
    {IDC_SETUP_CLOSE_BTN_ON_TAB, u"タブに閉じるボタンを表示する", &CSetupPage::m_closeBtnOnTab},
    {IDC_SETUP_SHOW_TAB_TOOLTIP, u"タブのツールチップでフルパスを表示する",
     &CSetupPage::m_showTabTooltip},
    {IDC_SETUP_SEARCH_LOOP_MSG,
     u"文字の検索で，ファイルの最後まで検索したとき，メッセージを表示する",
     &CSetupPage::m_searchLoopMsg},
    {IDC_SETUP_SEARCH_DLG_CLOSE, u"文字の検索で，検索結果が見つかったとき検索ダイアログを閉じる",
     &CSetupPage::m_searchDlgCloseAtFound},
    {IDC_SETUP_USE_INI_FILE, u"レジストリの代わりにINIファイルを使用する",
     &CSetupPage::m_useIniFile},
    {IDC_SETUP_FIX_FLOATING_BAR, u"オブジェクトバーなどを固定にする(再起動後に有効)",
     &CSetupPage::m_fixFloatingBar},
};

constexpr int kSetupColumns = 4;
constexpr int kFolderBufferSize = 260;
constexpr int kFileBufferSize = 4096;

} // namespace

CSetupPage::CSetupPage() : COptionPage(282, 363, u"設定")
{
}

void CSetupPage::OnCreateControls()
{
    OptionPageControls make(this, &m_controls);
    // Each path takes two rows, the group's title and the edit with its button, so the six paths
    // fill rows 0 to 11, the twelve checks 12 to 23, and the recent-file count row 24.
    int row = 0;
    for (const PathSlot& path : kPaths) {
        make.Group(path.group, row++, 2, 0, kSetupColumns);
        make.Edit(path.id, row, 0, kSetupColumns - 1);
        make.Button(path.button, u"...", row++, kSetupColumns - 1);
    }
    for (const SetupCheckSlot& check : kSetupChecks)
        make.Check(check.id, check.label, row++);
    make.Label(u"最近使ったファイルの保存数", row, 0, 2);
    make.Edit(IDC_SETUP_MAX_MRU, row, 2);
    make.Label(u"(1～16)", row++, 3);
    make.StretchRow(row);
    make.Finish();
}

void CSetupPage::DoDataExchange(CDataExchange* dx)
{
    for (const PathSlot& path : kPaths)
        DDX_Text(dx, static_cast<int>(path.id), this->*path.value);
    for (const SetupCheckSlot& check : kSetupChecks)
        DDX_Check(dx, static_cast<int>(check.id), this->*check.value);
    DDX_Text(dx, IDC_SETUP_MAX_MRU, m_maxMru);
}

BOOL CSetupPage::OnApply()
{
    // A failed exchange keeps the page from being applied, and the base class is not called.
    if (!UpdateData(TRUE))
        return FALSE;
    // The count is unsigned, so 0 is the only value below the range: 40 becomes 16 and 0 becomes
    // 1.
    if (m_maxMru > kMaxMru)
        m_maxMru = kMaxMru;
    else if (m_maxMru == 0)
        m_maxMru = 1;
    return CPropertyPage::OnApply();
}

void CSetupPage::BrowseFolderInto(const WCHAR* title, CString* field)
{
    // Brings what the user has typed into the members first. The UpdateData(FALSE) at the end
    // rewrites the page's controls from them, and without this step it would undo edits not yet
    // applied.
    UpdateData(TRUE);
    std::u16string initial = field->GetString();
    // Works on a local copy, so cancelling the dialog leaves the field's own text untouched.
    RemoveTrailingBackslash(initial.data());
    WCHAR chosen[kFolderBufferSize] = {};
    if (BrowseForFolder(this, chosen, initial.c_str(), title, kFolderBufferSize) == 0)
        return;
    *field = chosen;
    UpdateData(FALSE);
}

void CSetupPage::BrowseFileInto(CString* field)
{
    UpdateData(TRUE);
    WCHAR chosen[kFileBufferSize] = {};
    // The flags make the dialog accept only a file that already exists. When nothing is chosen,
    // the field and the controls stay as they are.
    if (!ShowPlacesBarFileDlg(TRUE, nullptr, nullptr, nullptr,
                              OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, nullptr,
                              this, chosen, kFileBufferSize))
        return;
    *field = chosen;
    UpdateData(FALSE);
}

BOOL CSetupPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The high word carries the notification code and the low word the control's ID, so other
    // notifications from a browse button go straight to the base class.
    if (HIWORD(wParam) == BN_CLICKED) {
        for (const PathSlot& path : kPaths) {
            if (path.button != LOWORD(wParam))
                continue;
            if (path.folderTitle != nullptr)
                BrowseFolderInto(path.folderTitle, &(this->*path.value));
            else
                BrowseFileInto(&(this->*path.value));
            // Ends the search at the matching row and marks the command as handled, even when the
            // user cancelled the picker.
            return TRUE;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}
