// The editor of one saved connection.
#include "app/connect_info_edit_dlg.h"

#include "app/connect_info.h"
#include "controls/common/custom_colors.h"
#include "oracle/oci_result.h"
#include "platform/base/message_box.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dialog_layout.h"
#include "platform/ui/sys_color.h"

namespace {

// Edits one ConnectRowValues in place. Opening copies m_values into the controls and picks the
// mode; a change of the user name or the customize box then reads the controls back and adjusts
// which of them are enabled. Text and check boxes travel through DoDataExchange, the colours are
// written straight into m_values by ChooseColor, and the mode is taken from the combo box only in
// OnOK. Because m_values changes while the dialog is open, a caller should use it only after IDOK.
struct ModeItem {
    const WCHAR* text;
    int mode;
};
const ModeItem kModes[] = {
    {u"NORMAL", CONNECT_MODE_NORMAL},
    {u"SYSDBA", CONNECT_MODE_SYSDBA},
    {u"SYSOPER", CONNECT_MODE_SYSOPER},
};

} // namespace

CConnectInfoEditDlg::CConnectInfoEditDlg()
{
    m_dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    m_dialogTemplate.cx = 228;
    m_dialogTemplate.cy = 239;
    m_dialogTemplate.title = u"ログイン情報の編集";
    m_template = &m_dialogTemplate;
}

// The child controls are members, so the window has to go before they are destroyed.
CConnectInfoEditDlg::~CConnectInfoEditDlg()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CConnectInfoEditDlg::OnCreateControls()
{
    const CRect none(0, 0, 1, 1);
    DialogLayout layout(this);
    constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
    // Labels have no member of their own, so m_labels owns them. Moving the unique_ptr leaves the
    // control's address unchanged, and the pointer given to the layout stays valid.
    auto label = [&](const WCHAR* text, int row) {
        auto still = std::make_unique<CStatic>();
        still->Create(text, WS_VISIBLE, none, this, static_cast<UINT>(-1));
        layout.Add(still.get(), row, 0);
        m_labels.push_back(std::move(still));
    };
    label(u"USER", 0);
    m_userEdit.Create(kTab | WS_BORDER | ES_AUTOHSCROLL, none, this, IDC_CONNECT_EDIT_USER);
    layout.Add(&m_userEdit, 0, 1, 1, 2);
    label(u"PASS", 1);
    m_passwordEdit.Create(kTab | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD, none, this,
                          IDC_CONNECT_EDIT_PASSWORD);
    layout.Add(&m_passwordEdit, 1, 1, 1, 2);
    label(u"TNS", 2);
    m_tnsEdit.Create(kTab | WS_BORDER | ES_AUTOHSCROLL, none, this, IDC_CONNECT_EDIT_TNS);
    layout.Add(&m_tnsEdit, 2, 1, 1, 2);
    label(u"MODE", 3);
    m_modeCombo.Create(kTab | CBS_DROPDOWNLIST, none, this, IDC_CONNECT_EDIT_MODE);
    layout.Add(&m_modeCombo, 3, 1, 1, 2);
    label(u"NOTES", 4);
    m_notesEdit.Create(kTab | WS_BORDER | ES_AUTOHSCROLL, none, this, IDC_CONNECT_EDIT_NOTES);
    layout.Add(&m_notesEdit, 4, 1, 1, 2);
    m_oci7Check.Create(u"OCI7 APIを使用する", kTab | BS_AUTOCHECKBOX, none, this,
                       IDC_CONNECT_EDIT_OCI7);
    layout.Add(&m_oci7Check, 5, 0, 1, 3);
    m_customizeCheck.Create(u"この接続先専用のオプションの設定を行う", kTab | BS_AUTOCHECKBOX, none,
                            this, IDC_CONNECT_EDIT_CUSTOMIZE);
    layout.Add(&m_customizeCheck, 6, 0, 1, 3);
    m_optionGroup.Create(u"オプション", WS_VISIBLE | BS_GROUPBOX, none, this,
                         IDC_CONNECT_EDIT_OPTION_GROUP);
    // The group box starts at row 7 and spans three rows, so it encloses the two colour rows, 8
    // and 9.
    layout.Add(&m_optionGroup, 7, 0, 3, 3);
    m_textLabel.Create(u"エディタの背景", WS_VISIBLE, none, this, IDC_CONNECT_EDIT_TEXT_LABEL);
    layout.Add(&m_textLabel, 8, 1);
    m_textColorButton.Create(kTab, none, this, IDC_CONNECT_EDIT_TEXT_COLOR);
    layout.Add(&m_textColorButton, 8, 2);
    m_gridLabel.Create(u"Gridの背景", WS_VISIBLE, none, this, IDC_CONNECT_EDIT_GRID_LABEL);
    layout.Add(&m_gridLabel, 9, 1);
    m_gridColorButton.Create(kTab, none, this, IDC_CONNECT_EDIT_GRID_COLOR);
    layout.Add(&m_gridColorButton, 9, 2);
    m_okButton.Create(u"OK", kTab | BS_DEFPUSHBUTTON, none, this, IDOK);
    m_cancelButton.Create(u"キャンセル", kTab, none, this, IDCANCEL);
    layout.AddButtons({&m_okButton, &m_cancelButton});
    layout.StretchColumn(2);
    layout.Apply();
}

// Runs in both directions: UpdateData(TRUE) reads the controls into m_values, and the opening
// transfer fills them from it.
void CConnectInfoEditDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_CONNECT_EDIT_OCI7, m_values.useOci7);
    DDX_Text(dx, IDC_CONNECT_EDIT_PASSWORD, m_values.password);
    DDX_Text(dx, IDC_CONNECT_EDIT_TNS, m_values.tns);
    DDX_Text(dx, IDC_CONNECT_EDIT_USER, m_values.user);
    DDX_Text(dx, IDC_CONNECT_EDIT_NOTES, m_values.notes);
    DDX_Check(dx, IDC_CONNECT_EDIT_CUSTOMIZE, m_values.customize);
}

BOOL CConnectInfoEditDlg::OnInitDialog()
{
    // Filling the user edit raises EN_CHANGE before the notes are filled. Without this flag
    // UpdateControlStates would then read the still empty notes edit over m_values.notes, and the
    // saved notes would be lost.
    m_ready = false;
    CDialog::OnInitDialog();
    m_ready = true;
    // A mode that matches no item falls back to the first one, NORMAL.
    int selected = 0;
    for (const ModeItem& item : kModes) {
        const int index = m_modeCombo.AddString(item.text);
        // The mode value travels with the item, so OnOK need not map a position or a text back to
        // a mode.
        m_modeCombo.SetItemData(index, static_cast<DWORD_PTR>(item.mode));
        if (item.mode == m_values.connectMode)
            selected = index;
    }
    m_modeCombo.SetCurSel(selected);
    // Notices were ignored during the fill, so the initial states have to be set explicitly.
    UpdateControlStates();
    return TRUE;
}

// With customize off the buttons show the dialog's face colour, but the chosen colours stay in
// m_values and reappear when the box is ticked again.
void CConnectInfoEditDlg::ShowSwatches()
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const bool custom = m_values.customize != 0;
    m_textColorButton.SetColor(custom ? static_cast<COLORREF>(m_values.textBgColor) : face);
    m_gridColorButton.SetColor(custom ? static_cast<COLORREF>(m_values.gridBgColor) : face);
}

void CConnectInfoEditDlg::UpdateControlStates()
{
    // Reads the controls first, as the tests below rely on the current user name and check box.
    UpdateData(TRUE);
    // An entry names its user; the operating system's login is saved as the user "/".
    m_okButton.EnableWindow(!m_values.user.IsEmpty());
    const BOOL custom = m_values.customize != 0;
    m_optionGroup.EnableWindow(custom);
    m_textLabel.EnableWindow(custom);
    m_gridLabel.EnableWindow(custom);
    ShowSwatches();
}

// The pointer must be to one of the colours in m_values, because ShowSwatches repaints from there.
// Does nothing while customize is off.
void CConnectInfoEditDlg::ChooseColor(int* color)
{
    if (m_values.customize == 0)
        return;
    // The colour dialog works on this array through lpCustColors, so it has to outlive DoModal.
    COLORREF custom[kCustomColorCount];
    LoadCustomColors(custom);
    CColorDialog dlg(static_cast<COLORREF>(*color), CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR, this);
    dlg.m_cc.lpCustColors = custom;
    if (dlg.DoModal() != IDOK)
        return;
    *color = static_cast<int>(dlg.GetColor());
    ShowSwatches();
    // Reached only after OK; cancelling drops changes to the custom palette along with the colour.
    SaveCustomColors(custom);
}

void CConnectInfoEditDlg::OnOK()
{
    UpdateData(TRUE);
    const int selected = m_modeCombo.GetCurSel();
    // With no selection, GetCurSel is negative and the mode becomes NORMAL.
    m_values.connectMode =
        selected >= 0 ? static_cast<int>(m_modeCombo.GetItemData(selected)) : CONNECT_MODE_NORMAL;
    EndDialog(IDOK);
}

BOOL CConnectInfoEditDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Only these two changes affect which controls are enabled; the other fields wait for the next
    // UpdateData.
    if ((id == IDC_CONNECT_EDIT_USER && code == EN_CHANGE) ||
        (id == IDC_CONNECT_EDIT_CUSTOMIZE && code == BN_CLICKED)) {
        if (m_ready)
            UpdateControlStates();
        return TRUE;
    }
    if (id == IDC_CONNECT_EDIT_TEXT_COLOR && code == BN_CLICKED) {
        ChooseColor(&m_values.textBgColor);
        return TRUE;
    }
    if (id == IDC_CONNECT_EDIT_GRID_COLOR && code == BN_CLICKED) {
        ChooseColor(&m_values.gridBgColor);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
