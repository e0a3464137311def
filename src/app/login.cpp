// The login dialog: fields, the saved-connection list, the login itself and the client
// environment made beside it.
#include "app/login.h"

#include "app/connect_info.h"
#include "app/connect_info_dlg.h"
#include "app/password_scramble.h"
#include "controls/common/window_size_profile.h"
#include "objects/list_sort.h"
#include "oracle/oci_env.h"
#include "oracle/oci_result.h"
#include "oracle/oci_session.h"
#include "platform/base/file_utils.h"
#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/cursor.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dialog_fields.h"
#include "platform/ui/dialog_layout.h"
#include "platform/ui/track_size.h"

#include <algorithm>
#include <system_error>

namespace {

// Collects a user, password, TNS name, mode and call set, and logs in with them. WriteFields
// pushes the members into the controls and ReadFields pulls them back, while m_ready keeps the
// change notices of a push from starting a pull. A row selected by mouse, by arrow key or by
// FillAndSelect arrives as LVN_ITEMCHANGED in OnRowChanged, which replaces the members and then
// writes them out. OnInitDialog starts the environment thread, which has to be joined before the
// login call and before the object goes away.
const WCHAR kLoginSection[] = u"LOGIN_DLG";
constexpr int kLoginMinWidth = 350;
constexpr int kLoginMinHeight = 300;
constexpr int kMinColumnWidth = 20;
constexpr int kMessageUnits = 1024;

// One entry per list column, in column order: OnInitDialog and OnDestroy use the column number 0
// to 5 as the index here, so reordering entries would give widths to the wrong columns.
struct ColumnKey {
    const WCHAR* key;
    int width;
};
// The keys' spelling is what older settings files hold.
const ColumnKey kColumnKeys[] = {
    {u"C_USER_WITDH", 80}, {u"C_PASSWD_WITDH", 80}, {u"C_TNS_WITDH", 80},
    {u"C_MODE_WITDH", 70}, {u"C_OCI7_WITDH", 40},   {u"C_NOTES_WIDTH", 100},
};

struct LoginModeItem {
    const WCHAR* text;
    int mode;
};
// The position in the combo and the mode value are separate things: the mode travels as item data,
// so entries can be reordered without changing what is logged in with. Index 0 is also what a
// cleared selection falls back to.
const LoginModeItem kLoginModes[] = {
    {u"NORMAL", CONNECT_MODE_NORMAL},
    {u"SYSDBA", CONNECT_MODE_SYSDBA},
    {u"SYSOPER", CONNECT_MODE_SYSOPER},
};

// The list sorts in one direction for the whole run, flipped by every click.
int g_loginSortDirection = 1;

int ToInt(const std::u16string& text)
{
    return FieldToInt(text, 0);
}

} // namespace

// Runs on m_envThread, so it shows no message box; text that oci_init_env leaves in msg is dropped
// on return, and std::thread ignores the return value.
int init_oci_env_thread()
{
    if (g_oci8_available == 1) {
        WCHAR msg[kMessageUnits] = {};
        oci_init_env(msg);
    }
    return 0;
}

CLogin::CLogin()
{
    m_dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_THICKFRAME;
    m_dialogTemplate.cx = 206;
    m_dialogTemplate.cy = 196;
    m_dialogTemplate.title = u"Tarnwick";
    // The base gets a pointer into this same object, so the template lives exactly as long as the
    // dialog.
    m_template = &m_dialogTemplate;
}

CLogin::~CLogin()
{
    // Destroying a std::thread that is still joinable ends the program, so a dialog cancelled
    // while the environment is being made waits here.
    WaitForEnvThread();
    // Done here and not left to the base destructor: while this body runs, virtual calls still
    // reach CLogin::OnDestroy, and m_list still exists for saving its column widths.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

// Can be called repeatedly: after the first join the thread is no longer joinable. OnOK and later
// the destructor both call it, and it also passes when no thread was started.
void CLogin::WaitForEnvThread()
{
    if (m_envThread.joinable())
        m_envThread.join();
}

void CLogin::OnCreateControls()
{
    // A placeholder size for every control; the real positions come from the layout when Apply
    // runs at the end.
    const CRect none(0, 0, 1, 1);
    DialogLayout layout(this);
    auto label = [&](const WCHAR* text, int row, int column, int columnSpan) {
        auto still = std::make_unique<CStatic>();
        still->Create(text, WS_VISIBLE, none, this, static_cast<UINT>(-1));
        layout.Add(still.get(), row, column, 1, columnSpan);
        // The layout was given the raw pointer; moving the unique_ptr into m_labels leaves the
        // control at the same address and keeps it alive for the life of the dialog.
        m_labels.push_back(std::move(still));
    };
    constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
    label(u"USER", 0, 0, 1);
    m_userEdit.Create(kTab | WS_BORDER | ES_AUTOHSCROLL, none, this, IDC_LOGIN_USER);
    layout.Add(&m_userEdit, 0, 1, 1, 2);
    label(u"PASSWORD", 1, 0, 1);
    m_passwordEdit.Create(kTab | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD, none, this,
                          IDC_LOGIN_PASSWORD);
    layout.Add(&m_passwordEdit, 1, 1, 1, 2);
    label(u"TNS", 2, 0, 1);
    m_tnsEdit.Create(kTab | WS_BORDER | ES_AUTOHSCROLL, none, this, IDC_LOGIN_TNS);
    layout.Add(&m_tnsEdit, 2, 1, 1, 2);
    label(u"MODE", 3, 0, 1);
    m_modeCombo.Create(kTab | CBS_DROPDOWNLIST, none, this, IDC_LOGIN_MODE);
    layout.Add(&m_modeCombo, 3, 1, 1, 2);
    m_oci7Check.Create(u"OCI7 APIを使用する", kTab | BS_AUTOCHECKBOX, none, this, IDC_LOGIN_OCI7);
    layout.Add(&m_oci7Check, 4, 1, 1, 2);
    label(u"接続先の選択", 5, 0, 1);
    m_addButton.Create(u"ログイン情報に追加", kTab, none, this, IDC_LOGIN_ADD_INFO);
    layout.Add(&m_addButton, 5, 1);
    m_editButton.Create(u"ログイン情報の設定", kTab, none, this, IDC_LOGIN_EDIT_INFO);
    layout.Add(&m_editButton, 5, 2);
    m_list.Create(kTab | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, none, this,
                  IDC_LOGIN_LIST);
    layout.Add(&m_list, 6, 0, 1, 3);
    // Starts disabled and is enabled by Refresh, so OK cannot be used until the fields have been
    // read once.
    m_okButton.Create(u"OK", kTab | BS_DEFPUSHBUTTON | WS_DISABLED, none, this, IDOK);
    m_cancelButton.Create(u"キャンセル", kTab, none, this, IDCANCEL);
    layout.AddButtons({&m_okButton, &m_cancelButton});
    // Extra height goes to row 6, the list, and extra width to column 2, which the edits, the
    // combo and the list all span.
    layout.StretchRow(6);
    layout.StretchColumn(2);
    layout.Apply();
}

// Runs in both directions: UpdateData(TRUE) fills the members, UpdateData(FALSE) fills the
// controls. The mode combo is not exchanged here; ReadFields reads it separately.
void CLogin::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_LOGIN_USER, m_user);
    DDX_Text(dx, IDC_LOGIN_PASSWORD, m_password);
    DDX_Text(dx, IDC_LOGIN_TNS, m_tns);
    DDX_Check(dx, IDC_LOGIN_OCI7, m_useOci7);
}

BOOL CLogin::OnInitDialog()
{
    m_ready = false;
    CDialog::OnInitDialog();
    if (g_oci_module == nullptr) {
        MessageBox(m_hWnd, u"OCIライブラリが初期化されていません", u"Error", MB_ICONWARNING);
        EndDialog(IDCANCEL);
        return FALSE;
    }
    // Without the OCI8 calls the OCI7 set is the only choice, so the box is checked and locked.
    // OnRowChanged tests whether the box is enabled, so a saved row cannot undo this.
    if (g_oci8_available == 0) {
        m_useOci7 = 1;
        m_oci7Check.EnableWindow(FALSE);
        WriteFields();
    }
    try {
        m_envThread = std::thread(init_oci_env_thread);
    } catch (const std::system_error&) {
        AfxMessageBox(u"スレッド作成エラー");
        EndDialog(IDCANCEL);
        return FALSE;
    }
    // With a user already given and no change of connection asked for, the password is the likely
    // thing left to type.
    if (!m_user.IsEmpty() && m_changeConnection == 0)
        m_passwordEdit.SetFocus();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_ready = true;
    if (g_oci8_available != 0) {
        int selected = 0;
        for (const LoginModeItem& item : kLoginModes) {
            int index = m_modeCombo.AddString(item.text);
            m_modeCombo.SetItemData(index, static_cast<DWORD_PTR>(item.mode));
            if (item.mode == m_connectMode)
                selected = index;
        }
        // If no item carries m_connectMode, selected is still 0 and the combo shows NORMAL.
        m_modeCombo.SetCurSel(selected);
    } else {
        m_modeCombo.EnableWindow(FALSE);
    }
    // The columns have to exist before FillAndSelect fills the rows and before the stored widths
    // are applied below.
    InsertConnectionListColumns(&m_list, true);
    FillAndSelect();
    CString caption;
    caption.Format(u"%s Ver.%s Login", m_programName.GetString(),
                   GetAppVersionString().GetString());
    SetWindowText(caption);
    SetWindowTrackSize(this, CSize(kLoginMinWidth, kLoginMinHeight), CSize(0, 0));
    CRect rect;
    GetWindowRect(&rect);
    SetWindowPos(
        nullptr, 0, 0,
        StoredAtLeast(GetProfileInt(kLoginSection, u"WIDTH", kLoginMinWidth), kLoginMinWidth),
        StoredAtLeast(GetProfileInt(kLoginSection, u"HEIGHT", kLoginMinHeight), kLoginMinHeight),
        SWP_NOMOVE | SWP_NOZORDER);
    for (int column = 0; column < 6; ++column)
        m_list.SetColumnWidth(column,
                              StoredAtLeast(GetProfileInt(kLoginSection, kColumnKeys[column].key,
                                                          kColumnKeys[column].width),
                                            kMinColumnWidth));
    // FALSE tells the dialog that the focus has been dealt with; TRUE would move it to the first
    // control and undo the SetFocus on the password.
    return FALSE;
}

// Selects the first row whose user and TNS name both equal the current members; other columns are
// not compared, so of two rows that differ only in mode the upper one wins. Selecting it replaces
// the password, mode and call set through OnRowChanged. The closing Refresh covers the case where
// no row matches.
void CLogin::FillAndSelect()
{
    fill_connection_list(m_passwords, &m_list);
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        if (m_list.GetItemText(row, 0) == m_user.GetString() &&
            m_list.GetItemText(row, 2) == m_tns.GetString()) {
            m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_list.EnsureVisible(row, FALSE);
            break;
        }
    }
    Refresh();
}

// Moving from one row to another gives a notice for the row that loses the selection, which clears
// the fields, and one for the row that gains it, which fills them.
void CLogin::OnRowChanged(const NMLISTVIEW* notice)
{
    if ((notice->uChanged & LVIF_STATE) == 0)
        return;
    const int row = notice->iItem;
    if (notice->uNewState & LVIS_SELECTED) {
        m_user = m_list.GetItemText(row, 0).c_str();
        // Column 8 holds the row's index in m_passwords, not its position, so the lookup stays
        // right after sorting: a row moved from place 4 to place 0 still finds its own password.
        // An index out of range gives an empty password.
        const int index = ToInt(m_list.GetItemText(row, 8));
        m_password = index >= 0 && index < static_cast<int>(m_passwords.size())
                         ? m_passwords[static_cast<size_t>(index)]
                         : CString();
        m_tns = m_list.GetItemText(row, 2).c_str();
        const int mode = ToInt(m_list.GetItemText(row, 6));
        // Without the OCI8 calls the combo has no items and the loop does nothing.
        for (int i = 0; i < m_modeCombo.GetCount(); ++i)
            if (static_cast<int>(m_modeCombo.GetItemData(i)) == mode)
                m_modeCombo.SetCurSel(i);
        if (m_oci7Check.IsWindowEnabled())
            m_useOci7 = ToInt(m_list.GetItemText(row, 7));
    } else {
        m_user.Empty();
        m_tns.Empty();
        m_password.Empty();
        m_modeCombo.SetCurSel(0);
        if (m_oci7Check.IsWindowEnabled())
            m_useOci7 = 0;
    }
    WriteFields();
    Refresh();
}

void CLogin::WriteFields()
{
    // The old value is put back, not simply true, so a call during OnInitDialog leaves notices
    // off. Without the guard, writing the new user would raise EN_CHANGE, and Refresh would read
    // the previous row's password from its control into m_password before the new one was written.
    const bool ready = m_ready;
    m_ready = false;
    UpdateData(FALSE);
    m_ready = ready;
}

void CLogin::ReadFields()
{
    UpdateData(TRUE);
    const int selected = m_modeCombo.GetCurSel();
    // No selection (-1) or no OCI8 calls gives CONNECT_MODE_NORMAL.
    m_connectMode = g_oci8_available != 0 && selected >= 0
                        ? static_cast<int>(m_modeCombo.GetItemData(selected))
                        : CONNECT_MODE_NORMAL;
}

void CLogin::Refresh()
{
    ReadFields();
    m_okButton.EnableWindow(TRUE);
}

void CLogin::OnOK()
{
    // A double click on the list comes here directly and not through the button, so the button's
    // state is checked again.
    if (!m_okButton.IsWindowEnabled())
        return;
    ReadFields();
    // A named account needs its password: one saved without it is asked for, not tried empty.
    // No user (or "/") is the operating system's login, which has none.
    if (m_password.IsEmpty() && !m_user.IsEmpty() && m_user != u"/") {
        MessageBox(m_hWnd, u"パスワードを入力してください", u"Message", MB_ICONINFORMATION);
        m_passwordEdit.SetFocus();
        return;
    }
    CWaitCursor wait;
    // The environment must be finished before a login starts; if the person was faster than the
    // thread, the wait cursor covers the delay.
    WaitForEnvThread();
    WCHAR msg[kMessageUnits] = {};
    int warning = 0;
    // The call set goes with this login only: the connection in use keeps its own until this
    // one is adopted.
    const CString user = m_user == u"/" ? CString() : m_user;
    // With "/" typed, the login gets an empty user while m_user keeps the "/" for the caller. A
    // failure leaves the dialog open for another try.
    if (oci_login_call_set(&m_session, user, m_password, m_tns, m_tracePath, m_connectMode,
                           m_useOci7, msg, &warning) != ORARC_OK) {
        MessageBox(m_hWnd, msg, u"Error", MB_ICONWARNING);
        // Selects the whole password so that typing replaces it.
        if (GetFocus() == &m_passwordEdit)
            m_passwordEdit.SetSel(0, -1);
        return;
    }
    // A warning comes with a successful login: its text is shown, and the dialog still ends with
    // IDOK.
    if (warning)
        MessageBox(m_hWnd, msg, u"Message", MB_ICONWARNING);
    EndDialog(IDOK);
}

void CLogin::AppendToSavedConnections()
{
    // A change in the TNS field alone does not trigger Refresh, so the members are read here
    // before they are saved.
    Refresh();
    CConnectInfoList list;
    // Loaded first because Save writes the list as a whole; the new entry joins those already
    // stored. An empty password is stored empty instead of scrambled, so it can be recognised as
    // missing.
    list.Load();
    list.Add(std::make_unique<CConnectInfo>(
        m_user, m_tns, m_password.IsEmpty() ? CString() : scramble_password(m_password),
        m_connectMode, m_useOci7, CString(), 0, kConnectInfoWhite, kConnectInfoWhite));
    list.Save();
    fill_connection_list(m_passwords, &m_list);
}

void CLogin::EditSavedConnections()
{
    CConnectInfoDlg dlg;
    if (dlg.DoModal() == IDOK)
        FillAndSelect();
}

void CLogin::SortByColumn(int column)
{
    sort_list_ctrl(&m_list, column, g_loginSortDirection);
    g_loginSortDirection = -g_loginSortDirection;
}

// With nothing selected GetNextItem gives -1, so Down leads to row 0, and Up to -2, which is
// raised to 0. At either end the clamp keeps the selection on the last or first row. The fields
// follow through the list's change notice.
void CLogin::MoveSelection(int delta)
{
    const int count = m_list.GetItemCount();
    if (count == 0)
        return;
    int row = m_list.GetNextItem(-1, LVNI_SELECTED) + delta;
    row = std::max(0, std::min(row, count - 1));
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(row, FALSE);
}

BOOL CLogin::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_UP || msg->wParam == VK_DOWN)) {
        CWnd* focus = GetFocus();
        // The arrows move the list only while one of the three edits has the focus; the combo and
        // the list keep their own use of them. TRUE stops the key from also reaching the edit.
        if (focus == &m_userEdit || focus == &m_passwordEdit || focus == &m_tnsEdit) {
            MoveSelection(msg->wParam == VK_UP ? -1 : 1);
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

BOOL CLogin::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if ((id == IDC_LOGIN_USER || id == IDC_LOGIN_PASSWORD) && code == EN_CHANGE) {
        if (m_ready)
            Refresh();
        return TRUE;
    }
    if (id == IDC_LOGIN_ADD_INFO && code == BN_CLICKED) {
        AppendToSavedConnections();
        return TRUE;
    }
    if (id == IDC_LOGIN_EDIT_INFO && code == BN_CLICKED) {
        EditSavedConnections();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CLogin::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_LOGIN_LIST) {
            // NMLISTVIEW begins with the NMHDR, so the same pointer serves both; its further
            // members are used only for the item-change and column-click notices.
            const auto* notice = reinterpret_cast<const NMLISTVIEW*>(lParam);
            if (header->code == LVN_ITEMCHANGED)
                OnRowChanged(notice);
            else if (header->code == NM_DBLCLK)
                OnOK();
            else if (header->code == LVN_COLUMNCLICK)
                SortByColumn(notice->iSubItem);
            return 0;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CLogin::OnDestroy()
{
    // Size and widths are read before the base handler runs, while the window and its list are
    // still there.
    SaveWindowSize(this, kLoginSection);
    for (int column = 0; column < 6; ++column)
        WriteProfileInt(kLoginSection, kColumnKeys[column].key, m_list.GetColumnWidth(column));
    CDialog::OnDestroy();
}
