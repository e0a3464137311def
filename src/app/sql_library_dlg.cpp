// The SQL library browser.
#include "app/sql_library_dlg.h"

#include "app/sql_library_admin_dlg.h"
#include "app/sql_library_list.h"
#include "controls/common/window_size_profile.h"
#include "objects/list_sort.h"
#include "platform/base/file_utils.h"
#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/base/virtual_keys.h"
#include "platform/base/wformat.h"
#include "platform/ui/track_size.h"

#include <algorithm>

namespace {

// Shows one library folder at a time and hands the path of the chosen entry to the caller in
// m_resultPath. Navigation goes through Browse, which sets m_currentFolder and refills the list; a
// double click or Enter goes through OpenSelectedEntry, which moves up, enters a folder or accepts
// a file by the row's kind. Row names are joined to m_currentFolder, so the list and that field
// must change together. The caller sets m_root before DoModal, and the profile section carries the
// layout from one opening to the next.
const WCHAR kLibrarySection[] = u"SQL_LIBRARY_DLG";
constexpr int kLibraryMinWidth = 530;
constexpr int kLibraryMinHeight = 350;
constexpr int kLibraryMinColumnWidth = 50;
// Relayout takes these off the client height together with the OK button's height, which leaves 20
// - 10 = 10 pixels between the list and the buttons.
constexpr int kButtonBottomGap = 10;
constexpr int kListBottomGap = 20;
constexpr int kButtonCentreGap = 10;

// One direction for the whole run, shared by the columns: a click sorts, the next reverses.
int g_sort_direction = 1;

// MapDialogRect converts the rectangle in place from dialog units to pixels. It works on edges,
// not sizes: the list's 7, 27, 288, 163 goes in as left 7, top 27, right 295, bottom 190.
CRect LibraryDialogUnits(const CDialog* dialog, int x, int y, int width, int height)
{
    CRect rect(x, y, x + width, y + height);
    dialog->MapDialogRect(&rect);
    return rect;
}

} // namespace

CSqlLibraryDlg::CSqlLibraryDlg()
{
    m_dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    m_dialogTemplate.cx = 302;
    m_dialogTemplate.cy = 217;
    m_dialogTemplate.title = u"SQLライブラリ";
    m_template = &m_dialogTemplate;
}

// OnDestroy is overridden here and reads m_list, so the window must go while this part of the
// object still exists.
CSqlLibraryDlg::~CSqlLibraryDlg()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CSqlLibraryDlg::OnCreateControls()
{
    m_categoryLabel.Create(u"category", WS_VISIBLE, LibraryDialogUnits(this, 7, 7, 35, 12), this,
                           static_cast<UINT>(-1));
    m_categoryEdit.Create(WS_VISIBLE | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL,
                          LibraryDialogUnits(this, 47, 7, 248, 13), this, IDC_SQL_LIBRARY_CATEGORY);
    m_list.Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL |
                      LVS_SHOWSELALWAYS,
                  LibraryDialogUnits(this, 7, 27, 288, 163), this, IDC_SQL_LIBRARY_LIST);
    m_okButton.Create(u"OK", WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_DEFPUSHBUTTON,
                      LibraryDialogUnits(this, 93, 196, 50, 14), this, IDOK);
    m_cancelButton.Create(u"キャンセル", WS_VISIBLE | WS_TABSTOP,
                          LibraryDialogUnits(this, 159, 196, 50, 14), this, IDCANCEL);
    m_manageButton.Create(u"インデックスを管理...", WS_VISIBLE | WS_TABSTOP,
                          LibraryDialogUnits(this, 219, 195, 76, 15), this, IDC_SQL_LIBRARY_MANAGE);
}

BOOL CSqlLibraryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_listFont != nullptr)
        m_list.SetFont(m_listFont);
    InsertLibraryListColumns(&m_list, 150, 350);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // The root is both the starting folder and the upper limit for UpOneLevel. Browse has already
    // told the user about a failure, so the dialog just ends.
    if (!Browse(m_root, {})) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The widths that OnDestroy saved replace the initial 150 and 350, with 50 pixels as the lower
    // limit.
    m_list.SetColumnWidth(
        LIBRARY_COLUMN_NAME,
        StoredAtLeast(GetProfileInt(kLibrarySection, u"FILE_NAME_W", 150), kLibraryMinColumnWidth));
    m_list.SetColumnWidth(
        LIBRARY_COLUMN_MEMO,
        StoredAtLeast(GetProfileInt(kLibrarySection, u"MEMO_W", 350), kLibraryMinColumnWidth));
    // Never so narrow that the buttons of the bottom row overlap.
    CRect list;
    m_list.GetWindowRect(&list);
    ScreenToClient(&list);
    CRect ok;
    m_okButton.GetWindowRect(&ok);
    CRect cancel;
    m_cancelButton.GetWindowRect(&cancel);
    CRect manage;
    m_manageButton.GetWindowRect(&manage);
    // With a list margin of 10 and buttons 75, 75 and 114 wide, the row needs 20 + 264 + 40 = 324
    // pixels and 530 wins. Wider buttons can push the minimum past that.
    const int minWidth = std::max(kLibraryMinWidth, 2 * list.left + ok.Width() + cancel.Width() +
                                                        manage.Width() + 4 * kButtonCentreGap);
    SetWindowTrackSize(this, CSize(minWidth, kLibraryMinHeight), CSize(0, 0));
    SetWindowPos(
        nullptr, 0, 0,
        StoredAtLeast(GetProfileInt(kLibrarySection, u"WIDTH", minWidth), minWidth),
        StoredAtLeast(GetProfileInt(kLibrarySection, u"HEIGHT", kLibraryMinHeight),
                      kLibraryMinHeight),
        SWP_NOMOVE | SWP_NOZORDER);
    return TRUE;
}

BOOL CSqlLibraryDlg::Browse(const std::u16string& folder, const std::u16string& select)
{
    // The parameter may refer to m_currentFolder itself, as it does from OnManage, so the code
    // below reads only the field.
    m_currentFolder = LibraryFolderKey(folder.c_str());
    m_category = LibraryCategory(m_currentFolder, m_root);
    m_categoryEdit.SetWindowText(m_category.c_str());
    if (!DirectoryExists(m_currentFolder.c_str())) {
        // The field already names the new folder, so rows of the previous one must not stay and be
        // joined to the wrong path.
        m_list.DeleteAllItems();
        UpdateOkButton();
        const std::u16string text =
            wfmt_format(u"SQLライブラリのディレクトリ(%s)"
                        u"が見つかりません。\nツール→オプションメニューの設定タブ"
                        u"で、SQLライブラリのディレクトリを設定してください。\n",
                        m_currentFolder.c_str());
        MessageBox(m_hWnd, text.c_str(), u"Error", MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    const BOOL filled =
        FillLibraryList(&m_list, select.c_str(), m_currentFolder.c_str(), m_root.c_str(), 1);
    UpdateOkButton();
    if (!filled) {
        MessageBox(m_hWnd, u"リストビュー初期化エラー", u"Error", MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    return TRUE;
}

int CSqlLibraryDlg::SelectedRow() const
{
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

void CSqlLibraryDlg::OpenSelectedEntry()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    switch (LibraryRowKind(&m_list, row)) {
    case LIBRARY_KIND_PARENT:
        UpOneLevel();
        return;
    case LIBRARY_KIND_FOLDER:
        Browse(LibraryEntryPath(m_currentFolder, m_list.GetItemText(row, LIBRARY_COLUMN_NAME)), {});
        return;
    case LIBRARY_KIND_FILE:
        OnOK();
        return;
    default:
        return;
    }
}

void CSqlLibraryDlg::UpOneLevel()
{
    // Browse stores the current folder in the form LibraryFolderKey gives, so the root goes
    // through the same function before the two are compared.
    if (m_currentFolder == LibraryFolderKey(m_root.c_str()))
        return;
    const size_t slash = m_currentFolder.rfind(u'/');
    if (slash == std::u16string::npos)
        return;
    // From "/lib/sub" the slash is at 4, giving the name "sub" and the parent "/lib". From "/lib"
    // it is at 0, and the parent has to be "/" because the part before it is empty. The name goes
    // to Browse as the entry to select.
    const std::u16string name = m_currentFolder.substr(slash + 1);
    const std::u16string parent = slash == 0 ? u"/" : m_currentFolder.substr(0, slash);
    Browse(parent, name);
}

// Only a file can be the result, so folders and the parent row leave OK disabled. It must run
// after each refill as well as on selection changes.
void CSqlLibraryDlg::UpdateOkButton()
{
    const int row = SelectedRow();
    m_okButton.EnableWindow(row >= 0 && LibraryRowKind(&m_list, row) == LIBRARY_KIND_FILE);
}

void CSqlLibraryDlg::OnManage()
{
    CSqlLibraryAdminDlg admin;
    admin.m_root = m_root;
    admin.m_currentFolder = m_currentFolder;
    admin.m_listFont = m_listFont;
    admin.DoModal();
    // The refill does not depend on DoModal's result: files added, renamed or deleted there have
    // changed on disk even if the index was not written.
    Browse(m_currentFolder, {});
}

// The row's kind is not tested here; OpenSelectedEntry calls this for file rows, and
// UpdateOkButton enables the button for those alone.
void CSqlLibraryDlg::OnOK()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_resultPath = LibraryEntryPath(m_currentFolder, m_list.GetItemText(row, LIBRARY_COLUMN_NAME));
    EndDialog(IDOK);
}

// Sizes come from the controls themselves, so only positions and the stretched widths and heights
// are worked out. WM_SIZE can arrive before the list exists, hence the first test.
void CSqlLibraryDlg::Relayout()
{
    if (m_list.GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    CRect list;
    m_list.GetWindowRect(&list);
    ScreenToClient(&list);
    CRect ok;
    m_okButton.GetWindowRect(&ok);
    CRect cancel;
    m_cancelButton.GetWindowRect(&cancel);
    CRect manage;
    m_manageButton.GetWindowRect(&manage);
    CRect category;
    m_categoryEdit.GetWindowRect(&category);
    ScreenToClient(&category);
    // The right margin is made equal to the list's left margin.
    m_categoryEdit.MoveWindow(category.left, category.top,
                              client.Width() - category.left - list.left, category.Height());
    m_list.MoveWindow(list.left, list.top, client.Width() - 2 * list.left,
                      client.Height() - ok.Height() - list.top - kListBottomGap);
    const int y = client.Height() - ok.Height() - kButtonBottomGap;
    // OK and Cancel centred, moved left where the dialog is too narrow for them beside the
    // manage button.
    const int manageLeft = client.Width() - manage.Width() - list.left;
    // With a client width of 600, a margin of 10 and buttons 75, 75 and 114 wide, manageLeft is
    // 476 and Cancel goes to min(310, 391) = 310. OK then starts at 215 and ends at 290, so the
    // pair is centred on 300. At a width of 400 the limit applies: Cancel goes to 191, not 210.
    const int cancelLeft = std::min(client.Width() / 2 + kButtonCentreGap,
                                    manageLeft - kButtonCentreGap - cancel.Width());
    m_okButton.MoveWindow(cancelLeft - 2 * kButtonCentreGap - ok.Width(), y, ok.Width(),
                          ok.Height());
    m_cancelButton.MoveWindow(cancelLeft, y, cancel.Width(), cancel.Height());
    m_manageButton.MoveWindow(manageLeft, y, manage.Width(), manage.Height());
}

LRESULT CSqlLibraryDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (header->hdr.idFrom != IDC_SQL_LIBRARY_LIST)
            break;
        if (header->hdr.code == NM_DBLCLK) {
            OpenSelectedEntry();
            return 0;
        }
        // Changes of text or image are reported with the same code; the LVIF_STATE test lets
        // through state changes such as selection.
        if (header->hdr.code == LVN_ITEMCHANGED && (header->uChanged & LVIF_STATE)) {
            UpdateOkButton();
            return 0;
        }
        if (header->hdr.code == LVN_COLUMNCLICK) {
            sort_list_ctrl(&m_list, header->iSubItem, g_sort_direction);
            g_sort_direction = -g_sort_direction;
            return 0;
        }
        break;
    }
    // Keys from the list arrive with the key code in wParam. Tab, Enter and Escape get their
    // dialog behaviour here, because this case returns without calling the base class.
    case WM_LIST_KEY:
        switch (wParam) {
        case VK_BACK:
            UpOneLevel();
            break;
        case VK_TAB:
            GotoDlgCtrl(GetNextDlgTabItem(&m_list));
            break;
        case VK_RETURN:
            OpenSelectedEntry();
            break;
        case VK_ESCAPE:
            OnCancel();
            break;
        default:
            break;
        }
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_SQL_LIBRARY_MANAGE && HIWORD(wParam) == BN_CLICKED) {
            OnManage();
            return 0;
        }
        break;
    case WM_SIZE: {
        // The base class handles the new size first, and its result is returned after the controls
        // have been moved.
        const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        Relayout();
        return result;
    }
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// Everything is measured before the base class call, while the window and the list still exist.
// The column keys are the ones OnInitDialog reads.
void CSqlLibraryDlg::OnDestroy()
{
    SaveWindowSize(this, kLibrarySection);
    if (m_list.GetSafeHwnd() != nullptr) {
        WriteProfileInt(kLibrarySection, u"FILE_NAME_W",
                        m_list.GetColumnWidth(LIBRARY_COLUMN_NAME));
        WriteProfileInt(kLibrarySection, u"MEMO_W", m_list.GetColumnWidth(LIBRARY_COLUMN_MEMO));
    }
    CDialog::OnDestroy();
}
