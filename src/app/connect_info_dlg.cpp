// The saved-connection list dialog: rows as the working copy, written back on OK.
#include "app/connect_info_dlg.h"

#include "app/connect_info.h"
#include "app/connect_info_edit_dlg.h"
#include "app/password_scramble.h"
#include "controls/common/list_row_swap.h"
#include "controls/common/window_size_profile.h"
#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/ui/dialog_fields.h"
#include "platform/ui/dialog_layout.h"
#include "platform/ui/track_size.h"

#include <memory>

namespace {

// Shows the saved connections as list rows that double as the working copy. Opening fills the rows
// and m_passwords from the store; RowValues reads a row into a ConnectRowValues, the edit dialog
// changes it, and SetRow puts it back. Hidden columns of numbers carry what the visible texts
// cannot, and column 8 ties a row to its slot in m_passwords wherever the row moves. OnOK turns
// the rows into a new CConnectInfoList and saves it, while the other handlers touch only the rows
// and m_passwords.
const WCHAR kConnectDlgSection[] = u"CONNECT_INFO_DLG";
constexpr int kMinWidth = 550;
constexpr int kMinHeight = 260;

// Numeric columns hold decimal text, which RowValues parses back with FieldToInt.
CString Number(int value)
{
    CString text;
    text.Format(u"%d", value);
    return text;
}

} // namespace

CConnectInfoDlg::CConnectInfoDlg()
{
    m_dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    m_dialogTemplate.cx = 310;
    m_dialogTemplate.cy = 159;
    m_dialogTemplate.title = u"ログイン情報";
    m_template = &m_dialogTemplate;
}

// Destroys a window that is still open here rather than in the base destructor, because the list,
// the buttons and the OnDestroy override exist only until this body ends.
CConnectInfoDlg::~CConnectInfoDlg()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CConnectInfoDlg::OnCreateControls()
{
    // A dummy rectangle for creation; the layout gives the controls their real places in Apply, so
    // Apply comes last.
    const CRect none(0, 0, 1, 1);
    DialogLayout layout(this);
    constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
    m_list.Create(kTab | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, none, this,
                  IDC_CONNECT_INFO_LIST);
    layout.Add(&m_list, 0, 0, 6, 1);
    struct Side {
        CButton* button;
        const WCHAR* text;
        UINT id;
    };
    const Side sides[] = {
        {&m_addButton, u"ADD", IDC_CONNECT_INFO_ADD},
        {&m_editButton, u"EDIT", IDC_CONNECT_INFO_EDIT},
        {&m_upButton, u"UP", IDC_CONNECT_INFO_UP},
        {&m_downButton, u"DOWN", IDC_CONNECT_INFO_DOWN},
        {&m_delButton, u"DEL", IDC_CONNECT_INFO_DEL},
    };
    int row = 0;
    for (const Side& side : sides) {
        // No row is selected at the start, so every button but ADD begins disabled; UpdateButtons
        // enables them later.
        side.button->Create(side.text, kTab | (side.id == IDC_CONNECT_INFO_ADD ? 0 : WS_DISABLED),
                            none, this, side.id);
        layout.Add(side.button, row++, 1);
    }
    m_okButton.Create(u"OK", kTab | BS_DEFPUSHBUTTON, none, this, IDOK);
    m_cancelButton.Create(u"キャンセル", kTab, none, this, IDCANCEL);
    layout.AddButtons({&m_okButton, &m_cancelButton});
    // The list spans rows 0 to 5 and the five buttons take rows 0 to 4, so the empty row 5 absorbs
    // extra height and the buttons stay together at the top.
    layout.StretchRow(5);
    layout.StretchColumn(0);
    layout.Apply();
}

BOOL CConnectInfoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // Columns come before rows, since a cell's text needs its column to exist.
    InsertConnectionListColumns(&m_list, false);
    fill_connection_list(m_passwords, &m_list);
    SetWindowTrackSize(this, CSize(kMinWidth, kMinHeight), CSize(0, 0));
    // With no stored size the window opens at 550 by 260, the same minimum that tracking enforces.
    SetWindowPos(
        nullptr, 0, 0,
        StoredAtLeast(GetProfileInt(kConnectDlgSection, u"WIDTH", kMinWidth), kMinWidth),
        StoredAtLeast(GetProfileInt(kConnectDlgSection, u"HEIGHT", kMinHeight), kMinHeight),
        SWP_NOMOVE | SWP_NOZORDER);
    return TRUE;
}

// Returns -1 when nothing is selected, which callers must test before using the row.
int CConnectInfoDlg::SelectedRow() const
{
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

ConnectRowValues CConnectInfoDlg::RowValues(int row) const
{
    ConnectRowValues values;
    values.user = m_list.GetItemText(row, 0).c_str();
    // A row whose column 8 holds no usable index yields an empty password instead of reading
    // outside m_passwords.
    const int index = FieldToInt(m_list.GetItemText(row, 8), -1);
    if (index >= 0 && index < static_cast<int>(m_passwords.size()))
        values.password = m_passwords[static_cast<size_t>(index)];
    values.tns = m_list.GetItemText(row, 2).c_str();
    values.connectMode = FieldToInt(m_list.GetItemText(row, 6), 1);
    values.useOci7 = FieldToInt(m_list.GetItemText(row, 7), 0);
    values.notes = m_list.GetItemText(row, 5).c_str();
    values.customize = FieldToInt(m_list.GetItemText(row, 9), 0);
    values.textBgColor = FieldToInt(m_list.GetItemText(row, 10), kConnectInfoWhite);
    values.gridBgColor = FieldToInt(m_list.GetItemText(row, 11), kConnectInfoWhite);
    return values;
}

void CConnectInfoDlg::SetRow(int row, const ConnectRowValues& values)
{
    // A temporary entry that serves only to derive the mode and OCI7 texts of columns 3 and 4, so
    // its password is left empty.
    const CConnectInfo info(values.user, values.tns, CString(), values.connectMode, values.useOci7,
                            values.notes, values.customize, values.textBgColor, values.gridBgColor);
    m_list.SetItemText(row, 0, values.user);
    // Five stars whatever the length, so the list tells only whether a password is set.
    m_list.SetItemText(row, 1, values.password.IsEmpty() ? u"" : u"*****");
    // Column 8 must already hold the row's index, as SetRow never writes it; without it the
    // password would be dropped.
    const int index = FieldToInt(m_list.GetItemText(row, 8), -1);
    if (index >= 0 && index < static_cast<int>(m_passwords.size()))
        m_passwords[static_cast<size_t>(index)] = values.password;
    m_list.SetItemText(row, 2, values.tns);
    m_list.SetItemText(row, 3, info.GetModeText());
    m_list.SetItemText(row, 4, info.GetOci7Text());
    m_list.SetItemText(row, 5, values.notes);
    m_list.SetItemText(row, 6, Number(values.connectMode));
    m_list.SetItemText(row, 7, Number(values.useOci7));
    m_list.SetItemText(row, 9, Number(values.customize));
    m_list.SetItemText(row, 10, Number(values.textBgColor));
    m_list.SetItemText(row, 11, Number(values.gridBgColor));
}

void CConnectInfoDlg::OnAdd()
{
    CConnectInfoEditDlg dlg;
    if (dlg.DoModal() != IDOK)
        return;
    const int row = m_list.InsertItem(m_list.GetItemCount(), u"");
    m_list.SetItemData(row, static_cast<UINT_PTR>(row));
    // The new slot and its index must be in place before SetRow stores the password. With three
    // passwords present, the slot is added as the fourth and column 8 becomes "3".
    m_passwords.emplace_back();
    m_list.SetItemText(row, 8, Number(static_cast<int>(m_passwords.size()) - 1));
    SetRow(row, dlg.m_values);
}

void CConnectInfoDlg::OnEdit()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    CConnectInfoEditDlg dlg;
    dlg.m_values = RowValues(row);
    if (dlg.DoModal() == IDOK)
        SetRow(row, dlg.m_values);
}

void CConnectInfoDlg::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // The password's slot stays in m_passwords, because erasing it would shift the indexes held by
    // other rows: after deleting the row with index 1 of three, 0 and 2 still match. OnOK walks
    // the rows, so the orphaned slot is not saved.
    m_list.DeleteItem(row);
    UpdateButtons();
}

void CConnectInfoDlg::OnMove(int delta)
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // A delta of -1 moves up and 1 moves down; the first row going up or the last going down is
    // left in place.
    const int neighbour = row + delta;
    if (neighbour < 0 || neighbour >= m_list.GetItemCount())
        return;
    SwapListRows(&m_list, row, neighbour);
}

void CConnectInfoDlg::UpdateButtons()
{
    const BOOL selected = SelectedRow() >= 0;
    m_editButton.EnableWindow(selected);
    m_delButton.EnableWindow(selected);
    m_upButton.EnableWindow(selected);
    m_downButton.EnableWindow(selected);
}

void CConnectInfoDlg::OnOK()
{
    // Starts empty and is not loaded first, so the saved entries and their order are exactly those
    // of the rows.
    CConnectInfoList list;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        const ConnectRowValues values = RowValues(row);
        // An empty password stays empty instead of being scrambled, since an empty stored form
        // means that none is saved.
        list.Add(std::make_unique<CConnectInfo>(
            values.user, values.tns,
            values.password.IsEmpty() ? CString() : scramble_password(values.password),
            values.connectMode, values.useOci7, values.notes, values.customize, values.textBgColor,
            values.gridBgColor));
    }
    list.Save();
    EndDialog(IDOK);
}

BOOL CConnectInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_CONNECT_INFO_ADD:
            OnAdd();
            return TRUE;
        case IDC_CONNECT_INFO_EDIT:
            OnEdit();
            return TRUE;
        case IDC_CONNECT_INFO_DEL:
            OnDelete();
            return TRUE;
        case IDC_CONNECT_INFO_UP:
            OnMove(-1);
            return TRUE;
        case IDC_CONNECT_INFO_DOWN:
            OnMove(1);
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CConnectInfoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Selection changes by mouse, keyboard or code all arrive here, so the buttons follow the
        // selection without each handler having to track it.
        if (header->idFrom == IDC_CONNECT_INFO_LIST && header->code == LVN_ITEMCHANGED) {
            UpdateButtons();
            return 0;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CConnectInfoDlg::OnDestroy()
{
    // The size must be read while the window still exists; doing it here covers both OK and
    // Cancel.
    SaveWindowSize(this, kConnectDlgSection);
    CDialog::OnDestroy();
}
