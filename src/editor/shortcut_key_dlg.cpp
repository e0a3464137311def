// The key dialog of one shortcut SQL command: its key list, the key field, assign and remove.
#include "editor/shortcut_key_dlg.h"

#include "editor/key_capture.h"
#include "platform/base/message_box.h"
#include "platform/ui/ddx.h"

namespace {

// The dialog edits the keys of one command on its own table. OnAssign and OnRemove change
// m_accelTable at once, then call FillKeyList, which rebuilds the rows from the table and ends in
// UpdateButtons, so the table is the state and the list only a view of it. UpdateButtons also runs
// on each selection or text change and re-reads the key field. OnInitDialog already fills the
// list, so m_command and m_accelTable must be set before the window opens.
const DialogTemplate kShortcutKeyTemplate = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 179;
    t.cy = 121;
    t.title = u"キー割り当て";
    return t;
}();

constexpr int kKeyColumnWidth = 170;
constexpr UINT kStaticId = 0xFFFF;

} // namespace

BEGIN_MESSAGE_MAP(CShortCutKeyDlg, CDialog)
ON_CONTROL(EN_CHANGE, IDC_SHORTCUT_KEY_EDIT, OnKeyTextChange)
ON_CONTROL(BN_CLICKED, IDC_SHORTCUT_KEY_ASSIGN, OnAssign)
ON_CONTROL(BN_CLICKED, IDC_SHORTCUT_KEY_REMOVE, OnRemove)
ON_CONTROL(BN_CLICKED, IDC_SHORTCUT_OK, OnOkButton)
END_MESSAGE_MAP()

CShortCutKeyDlg::CShortCutKeyDlg() : CDialog(&kShortcutKeyTemplate)
{
}

// The window is destroyed here, while the control and font members still exist; their own
// destructors run only after this body.
CShortCutKeyDlg::~CShortCutKeyDlg()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CShortCutKeyDlg::OnCreateControls()
{
    m_font.CreatePointFont(90, u"ＭＳ Ｐゴシック");
    constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
    // LVS_SINGLESEL lets one GetNextItem call stand for the whole selection; LVS_SHOWSELALWAYS
    // keeps the row marked while the focus is on the remove button.
    m_keyList.Create(kTab | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                     DialogUnitsRect(7, 7, 127, 44), this, IDC_SHORTCUT_KEY_LIST);
    m_removeButton.Create(u"解除", kTab | WS_DISABLED, DialogUnitsRect(138, 19, 34, 14), this,
                          IDC_SHORTCUT_KEY_REMOVE);
    m_prompt.Create(u"新しいショートカットキーを入力", WS_VISIBLE, DialogUnitsRect(7, 54, 114, 10),
                    this, kStaticId);
    m_keyEdit.Create(kTab | WS_BORDER | ES_AUTOHSCROLL, DialogUnitsRect(7, 64, 127, 13), this,
                     IDC_SHORTCUT_KEY_EDIT);
    m_assignButton.Create(u"割り当て", kTab | WS_DISABLED, DialogUnitsRect(138, 64, 34, 14), this,
                          IDC_SHORTCUT_KEY_ASSIGN);
    m_currentStatic.Create(u"", WS_VISIBLE, DialogUnitsRect(7, 81, 165, 15), this,
                           IDC_SHORTCUT_KEY_CURRENT);
    m_okButton.Create(u"OK", kTab, DialogUnitsRect(35, 100, 50, 14), this, IDC_SHORTCUT_OK);
    m_cancelButton.Create(u"キャンセル", kTab, DialogUnitsRect(101, 100, 50, 14), this, IDCANCEL);
    for (CDlgControl* control : std::initializer_list<CDlgControl*>{
             &m_keyList, &m_removeButton, &m_prompt, &m_keyEdit, &m_assignButton, &m_currentStatic,
             &m_okButton, &m_cancelButton})
        control->SetFont(&m_font);
}

BOOL CShortCutKeyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SubclassKeyCapture(&m_keyEdit);
    m_keyList.SetExtendedStyle(m_keyList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_keyList.InsertColumn(0, u"キー", LVCFMT_LEFT, kKeyColumnWidth);
    FillKeyList();
    return TRUE;
}

void CShortCutKeyDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_SHORTCUT_KEY_EDIT, m_keyText);
    DDX_Text(dx, IDC_SHORTCUT_KEY_CURRENT, m_currentText);
}

LRESULT CShortCutKeyDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_SHORTCUT_KEY_LIST && header->code == LVN_ITEMCHANGED) {
            UpdateButtons();
            return 0;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CShortCutKeyDlg::UpdateButtons()
{
    // Reads the field first, since the assign button is judged by m_keyText and not by the
    // control.
    UpdateData(TRUE);
    m_removeButton.EnableWindow(m_keyList.GetNextItem(-1, LVNI_SELECTED) >= 0);
    m_assignButton.EnableWindow(IsAssignableKeyText(m_keyText));
}

void CShortCutKeyDlg::OnKeyTextChange()
{
    UpdateButtons();
    // m_keyText is fresh here because UpdateButtons has just read it. A result of 0 or less counts
    // as a free key, and a command without tip text leaves the line blank as well.
    const int command = m_accelTable.FindKey(m_keyText);
    const CString shortName = command > 0 ? GetCommandTipText(command) : CString();
    if (shortName.IsEmpty())
        m_currentText.Empty();
    else
        m_currentText.Format(u"現在の割り当て：%s", shortName);
    SetDlgItemText(IDC_SHORTCUT_KEY_CURRENT, m_currentText);
}

void CShortCutKeyDlg::OnAssign()
{
    UpdateData(TRUE);
    WORD key = 0;
    BYTE fVirt = 0;
    ParseKeyName(m_keyText, &key, &fVirt);
    // The key is taken from its present holder before it is added, so that it never stands in the
    // table for two commands.
    m_accelTable.RemoveKey(key, fVirt);
    m_accelTable.Add(static_cast<WORD>(m_command), key, fVirt);
    m_keyText.Empty();
    m_currentText.Empty();
    // The blanked texts must reach the controls before FillKeyList, whose UpdateButtons reads them
    // back; otherwise the old key text would return to m_keyText.
    UpdateData(FALSE);
    FillKeyList();
}

void CShortCutKeyDlg::OnRemove()
{
    const int row = m_keyList.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    WORD key = 0;
    BYTE fVirt = 0;
    // The row keeps only the key's text, so it is parsed back into the pair that RemoveKey needs.
    ParseKeyName(CString(m_keyList.GetItemText(row, 0)), &key, &fVirt);
    m_accelTable.RemoveKey(key, fVirt);
    FillKeyList();
}

void CShortCutKeyDlg::FillKeyList()
{
    m_keyList.DeleteAllItems();
    const auto command = static_cast<WORD>(m_command);
    CString text;
    // The return value is the position to go on from: the walk starts at 0, passes each result
    // into the next call and stops at the first one that is not positive. With no keys the first
    // call ends it and the list stays empty.
    for (int next = m_accelTable.GetKeyText(command, 0, text); next > 0;
         next = m_accelTable.GetKeyText(command, next, text)) {
        const int row = m_keyList.InsertItem(m_keyList.GetItemCount(), text);
        m_keyList.SetItemData(row, command);
    }
    // The rebuilt rows have no selection, so this turns the remove button off until a row is
    // picked again.
    UpdateButtons();
}

void CShortCutKeyDlg::OnOkButton()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
}
