// The SQL library's management dialog and its entry editor.
#include "app/sql_library_admin_dlg.h"

#include "app/sql_library_list.h"
#include "controls/common/list_row_swap.h"
#include "platform/base/file_utils.h"
#include "platform/base/message_box.h"
#include "platform/base/utf8.h"
#include "platform/base/wformat.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Lets the user add, rename, delete and reorder the entries of one library folder through a list
// dialog and a small editor dialog. Clicks reach the list dialog's WindowProc, which passes them
// to a handler; adding and editing open CSqlLibraryEditDlg, whose ApplyName does the disk work
// before the editor ends with IDOK, so the list copies a result that already holds on disk. The
// rows are the working copy of order and memos until OnWriteIndex saves them. The caller sets both
// folders before DoModal, because OnInitDialog derives the category and the rows from them.
CRect DialogUnits(const CDialog* dialog, int x, int y, int width, int height)
{
    CRect rect(x, y, x + width, y + height);
    dialog->MapDialogRect(&rect);
    return rect;
}

void Tell(HWND owner, const WCHAR* text)
{
    MessageBox(owner, text, u"Message", MB_OK | MB_ICONWARNING);
}

bool PathExists(const std::u16string& path)
{
    return FileExists(path.c_str()) || DirectoryExists(path.c_str());
}

// True for a path that exists and is not a directory. A folder of the same name gives false, which
// is why ApplyName also tests PathExists before a rename.
bool IsRegularFile(const std::u16string& path)
{
    return PathExists(path) && !DirectoryExists(path.c_str());
}

} // namespace

// m_template points at a member of this same object, so the template lives as long as the dialog
// built from it.
CSqlLibraryAdminDlg::CSqlLibraryAdminDlg()
{
    m_dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    m_dialogTemplate.cx = 339;
    m_dialogTemplate.cy = 227;
    m_dialogTemplate.title = u"SQLライブラリの管理";
    m_template = &m_dialogTemplate;
}

// The window goes here, while the control members and this class's overrides still exist; they are
// gone by the time the base destructor runs.
CSqlLibraryAdminDlg::~CSqlLibraryAdminDlg()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CSqlLibraryAdminDlg::OnCreateControls()
{
    constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
    m_categoryLabel.Create(u"category", WS_VISIBLE, DialogUnits(this, 7, 7, 35, 12), this,
                           static_cast<UINT>(-1));
    m_categoryEdit.Create(WS_VISIBLE | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL,
                          DialogUnits(this, 43, 7, 248, 13), this, IDC_LIBRARY_ADMIN_CATEGORY);
    m_list.Create(kTab | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                  DialogUnits(this, 7, 27, 294, 173), this, IDC_LIBRARY_ADMIN_LIST);
    struct Side {
        CButton* button;
        const WCHAR* text;
        UINT id;
        int y;
        int height;
    };
    const Side sides[] = {
        {&m_addButton, u"追加", IDC_LIBRARY_ADMIN_ADD, 27, 15},
        {&m_editButton, u"編集", IDC_LIBRARY_ADMIN_EDIT, 45, 15},
        {&m_deleteButton, u"削除", IDC_LIBRARY_ADMIN_DELETE, 63, 15},
        {&m_upButton, u"上へ", IDC_LIBRARY_ADMIN_UP, 81, 16},
        {&m_downButton, u"下へ", IDC_LIBRARY_ADMIN_DOWN, 100, 16},
    };
    // Adding needs no selection, so that button starts enabled; the other four wait until
    // UpdateButtons finds a selected row.
    for (const Side& side : sides)
        side.button->Create(side.text, kTab | (side.id == IDC_LIBRARY_ADMIN_ADD ? 0 : WS_DISABLED),
                            DialogUnits(this, 304, side.y, 28, side.height), this, side.id);
    m_okButton.Create(u"OK", kTab, DialogUnits(this, 144, 206, 50, 14), this, IDC_LIBRARY_OK);
}

BOOL CSqlLibraryAdminDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_listFont != nullptr)
        m_list.SetFont(m_listFont, TRUE);
    InsertLibraryListColumns(&m_list, 150, 350);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // Kept in a field because OnWriteIndex later hands the same text to WriteLibraryIndex.
    m_category = LibraryCategory(m_currentFolder, m_root);
    m_categoryEdit.SetWindowText(m_category.c_str());
    // A list that could not be filled ends the dialog, so no index can be written from incomplete
    // rows.
    if (!FillLibraryList(&m_list, nullptr, m_currentFolder.c_str(), m_root.c_str(), 0)) {
        MessageBox(m_hWnd, u"リストビュー初期化エラー", u"Error", MB_OK | MB_ICONWARNING);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    UpdateButtons();
    return TRUE;
}

// Gives -1 when no row is selected; LVS_SINGLESEL keeps the selection to one row at most.
int CSqlLibraryAdminDlg::SelectedRow() const
{
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

// Must run after a change of selection or of row count, as both decide the states. With three
// rows, row 0 can only move down, row 2 only up and row 1 both ways.
void CSqlLibraryAdminDlg::UpdateButtons()
{
    const int row = SelectedRow();
    const bool selected = row >= 0;
    m_editButton.EnableWindow(selected);
    // The && keeps LibraryRowKind from being asked about row -1. Deletion is limited to files,
    // while a folder can still be edited, since ApplyName accepts one.
    m_deleteButton.EnableWindow(selected && LibraryRowKind(&m_list, row) == LIBRARY_KIND_FILE);
    m_upButton.EnableWindow(selected && row > 0);
    m_downButton.EnableWindow(selected && row < m_list.GetItemCount() - 1);
}

// Moves the selected row by delta: row 2 with -1 changes places with row 1, and row 0 with -1
// gives neighbour -1 and stops. Nothing on disk changes until OnWriteIndex saves the new order.
void CSqlLibraryAdminDlg::OnMove(int delta)
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const int neighbour = row + delta;
    if (neighbour < 0 || neighbour >= m_list.GetItemCount())
        return;
    SwapListRows(&m_list, row, neighbour);
    // The icons follow the kinds, which moved with the texts.
    m_list.SetItemImage(row, LibraryRowKind(&m_list, row));
    m_list.SetItemImage(neighbour, LibraryRowKind(&m_list, neighbour));
    UpdateButtons();
}

void CSqlLibraryAdminDlg::OnAdd()
{
    // The editor's name stays empty here, which makes ApplyName create a file instead of renaming
    // one.
    CSqlLibraryEditDlg edit;
    edit.m_folder = m_currentFolder;
    if (edit.DoModal() != IDOK)
        return;
    const int count = m_list.GetItemCount();
    const int row = m_list.InsertItem(count, edit.m_name.c_str());
    if (row < 0)
        return;
    m_list.SetItemImage(row, LIBRARY_KIND_FILE);
    m_list.SetItemData(row, static_cast<UINT_PTR>(count));
    m_list.SetItemText(row, LIBRARY_COLUMN_MEMO, edit.m_memo.c_str());
    m_list.SetItemText(row, LIBRARY_COLUMN_KIND, u"2");
    // The selection may be unchanged, but a selected row that was the last one can now move down.
    UpdateButtons();
}

void CSqlLibraryAdminDlg::OnEdit()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    CSqlLibraryEditDlg edit;
    edit.m_folder = m_currentFolder;
    edit.m_name = m_list.GetItemText(row, LIBRARY_COLUMN_NAME);
    edit.m_memo = m_list.GetItemText(row, LIBRARY_COLUMN_MEMO);
    if (edit.DoModal() != IDOK)
        return;
    // The rename has already happened by now, so only the texts follow. Selection, kind and row
    // count stay as they were, and the buttons need no update.
    m_list.SetItemText(row, LIBRARY_COLUMN_NAME, edit.m_name.c_str());
    m_list.SetItemText(row, LIBRARY_COLUMN_MEMO, edit.m_memo.c_str());
}

void CSqlLibraryAdminDlg::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const std::u16string name = m_list.GetItemText(row, LIBRARY_COLUMN_NAME);
    const std::u16string path = LibraryEntryPath(m_currentFolder, name);
    // remove() also deletes an empty directory, so directories are turned away here, along with a
    // file that vanished after the list was filled.
    if (!IsRegularFile(path)) {
        Tell(m_hWnd, u"ファイルが存在しません");
        return;
    }
    const std::u16string question = wfmt_format(u"%sを削除します。よろしいですか？", name.c_str());
    if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (std::remove(u16_to_utf8(path).c_str()) != 0) {
        Tell(m_hWnd, u"ファイルを削除できませんでした");
        return;
    }
    // Reached only once the file is gone; a declined or failed deletion keeps the row and its
    // memo.
    m_list.DeleteItem(row);
    UpdateButtons();
}

// Collects names and memos from top to bottom, so the order on screen becomes the order in the
// index. The parent row is for navigation and is left out. When writing fails the dialog stays
// open with its rows intact, and OK can be pressed again.
void CSqlLibraryAdminDlg::OnWriteIndex()
{
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (LibraryRowKind(&m_list, row) != LIBRARY_KIND_PARENT)
            entries.emplace_back(m_list.GetItemText(row, LIBRARY_COLUMN_NAME),
                                 m_list.GetItemText(row, LIBRARY_COLUMN_MEMO));
    if (!WriteLibraryIndex(m_currentFolder, m_category, entries)) {
        Tell(m_hWnd, u"indexファイルに保存できませんでした");
        return;
    }
    EndDialog(IDOK);
}

LRESULT CSqlLibraryAdminDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        // The common header comes first in NMLISTVIEW, so it can be read for other controls too;
        // uChanged is read only after the ID and code have matched the list.
        const auto* header = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (header->hdr.idFrom == IDC_LIBRARY_ADMIN_LIST && header->hdr.code == LVN_ITEMCHANGED &&
            (header->uChanged & LVIF_STATE)) {
            UpdateButtons();
            return 0;
        }
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_LIBRARY_ADMIN_UP:
            OnMove(-1);
            return 0;
        case IDC_LIBRARY_ADMIN_DOWN:
            OnMove(1);
            return 0;
        case IDC_LIBRARY_ADMIN_ADD:
            OnAdd();
            return 0;
        case IDC_LIBRARY_ADMIN_EDIT:
            OnEdit();
            return 0;
        case IDC_LIBRARY_ADMIN_DELETE:
            OnDelete();
            return 0;
        // This button has its own ID instead of IDOK, so the empty OnOK can swallow Enter while a
        // click still arrives here.
        case IDC_LIBRARY_OK:
            OnWriteIndex();
            return 0;
        default:
            break;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

CSqlLibraryEditDlg::CSqlLibraryEditDlg()
{
    m_dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    m_dialogTemplate.cx = 273;
    m_dialogTemplate.cy = 65;
    m_dialogTemplate.title = u"SQLライブラリの編集";
    m_template = &m_dialogTemplate;
}

CSqlLibraryEditDlg::~CSqlLibraryEditDlg()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CSqlLibraryEditDlg::OnCreateControls()
{
    constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
    m_nameLabel.Create(u"ファイル名", WS_VISIBLE, DialogUnits(this, 7, 7, 36, 12), this,
                       static_cast<UINT>(-1));
    m_nameEdit.Create(kTab | WS_BORDER | ES_AUTOHSCROLL, DialogUnits(this, 53, 7, 138, 14), this,
                      IDC_LIBRARY_EDIT_NAME);
    m_memoLabel.Create(u"説明", WS_VISIBLE, DialogUnits(this, 8, 27, 39, 12), this,
                       static_cast<UINT>(-1));
    m_memoEdit.Create(kTab | WS_BORDER | ES_AUTOHSCROLL, DialogUnits(this, 53, 25, 213, 14), this,
                      IDC_LIBRARY_EDIT_MEMO);
    m_okButton.Create(u"OK", kTab, DialogUnits(this, 78, 44, 50, 14), this, IDC_LIBRARY_OK);
    m_cancelButton.Create(u"ｷｬﾝｾﾙ", kTab, DialogUnits(this, 144, 44, 50, 14), this, IDCANCEL);
}

BOOL CSqlLibraryEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nameEdit.SetWindowText(m_name.c_str());
    m_memoEdit.SetWindowText(m_memo.c_str());
    // OK overwrites m_name with the typed text, so the original is kept apart. ApplyName needs
    // both, and an empty original marks a new entry.
    m_initialName = m_name;
    return TRUE;
}

// With an original name "a.sql" and "b.sql" typed, the file is renamed; with no original, an empty
// "b.sql" is created. A refusal leaves m_initialName alone, so the next attempt starts from the
// same entry.
bool CSqlLibraryEditDlg::ApplyName()
{
    // A name is one entry of this folder: a separator would reach into or out of another one.
    if (m_name.empty() || m_name == u"." || m_name == u".." ||
        m_name.find(u'/') != std::u16string::npos) {
        Tell(m_hWnd, u"ファイル名が不正です");
        return false;
    }
    const std::u16string oldPath = LibraryEntryPath(m_folder, m_initialName);
    // Only an existing folder may do without the extension. A new entry never counts as one, so
    // "notes" is refused for it.
    const bool folderEntry = !m_initialName.empty() && DirectoryExists(oldPath.c_str());
    if (!folderEntry && !IsFileExtension(m_name.c_str(), u".sql")) {
        Tell(m_hWnd, u"拡張子は.sqlにしてください");
        return false;
    }
    const std::u16string newPath = LibraryEntryPath(m_folder, m_name);
    if (!m_initialName.empty()) {
        // This has to come before the existence tests: an unchanged entry would clash with itself,
        // and an edit of the memo alone could not succeed.
        if (m_name == m_initialName)
            return true;
        if (IsRegularFile(newPath)) {
            Tell(m_hWnd, u"指定されたファイル名は既に存在するため，変更できません");
            return false;
        }
        // rename() would replace an existing folder or file; the entry must never take one's place.
        if (PathExists(newPath) ||
            std::rename(u16_to_utf8(oldPath).c_str(), u16_to_utf8(newPath).c_str()) != 0) {
            Tell(m_hWnd, u"ファイル名を変更できませんでした");
            return false;
        }
        return true;
    }
    if (IsRegularFile(newPath)) {
        Tell(m_hWnd, u"指定されたファイル名は既に存在するため，作成できません");
        return false;
    }
    // O_EXCL makes open() fail when the path exists, which covers a folder of that name and a file
    // that appeared after the test above.
    const int fd =
        ::open(u16_to_utf8(newPath).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        Tell(m_hWnd, u"ファイルを作成できませんでした");
        return false;
    }
    ::close(fd);
    return true;
}

LRESULT CSqlLibraryEditDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_LIBRARY_OK && HIWORD(wParam) == BN_CLICKED) {
        m_name = m_nameEdit.GetWindowText();
        m_memo = m_memoEdit.GetWindowText();
        // After a refusal the dialog stays open with the typed texts still in the boxes.
        if (ApplyName())
            EndDialog(IDOK);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
