// The key-assignment dialog: categories, their commands with keys, a command's keys, the key
// field, and assign, remove and reset on the working table.
#include "app/accelerator_dlg.h"

#include "app/key_assign_commands.h"
#include "editor/key_capture.h"
#include "platform/base/message_box.h"
#include "platform/ui/ddx.h"

namespace {

// Edits a working key table through three linked lists: picking a category fills the command list,
// and picking a command fills the list of its keys. WindowProc routes the lists' change
// notifications, while the message map handles the key field and the buttons. Category and command
// rows carry their id as item data, so the handlers don't depend on row order. Edits go to
// m_accelTable first and the lists are then refilled from it; the command and key refills end in
// UpdateButtons, which reads the key field and sets the assign and remove buttons.
const DialogTemplate kTemplate = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 315;
    t.cy = 213;
    t.title = u"キー割り当て";
    return t;
}();

constexpr UINT kStaticId = 0xFFFF;
constexpr int kNameWidth = 170;
constexpr int kDescriptionWidth = 240;
constexpr int kKeysWidth = 100;
// The values are the column indexes, so they must match the order of the InsertColumn calls.
enum CommandColumn { kNameColumn, kDescriptionColumn, kKeysColumn };

// A row that has just become selected.
bool BecameSelected(const NMLISTVIEW* change)
{
    // Moving the selection notifies for the row left as well as the row entered; only the change
    // from unselected to selected counts, so the dependent list is filled once.
    return (change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) &&
           !(change->uOldState & LVIS_SELECTED);
}

CString KeysOf(const CAccelTable& table, WORD command)
{
    CString keys;
    // A failed lookup shows as an empty cell, whatever the call left in keys.
    if (table.GetKeyTextList(command, keys) != 0)
        keys.Empty();
    return keys;
}

} // namespace

BEGIN_MESSAGE_MAP(CAcceleratorDlg, CDialog)
ON_CONTROL(EN_CHANGE, IDC_ACCEL_NEW_KEY, OnChangeNewKey)
ON_CONTROL(BN_CLICKED, IDC_ACCEL_ASSIGN, OnAssign)
ON_CONTROL(BN_CLICKED, IDC_ACCEL_REMOVE, OnRemove)
ON_CONTROL(BN_CLICKED, IDC_ACCEL_DEFAULT, OnDefault)
END_MESSAGE_MAP()

CAcceleratorDlg::CAcceleratorDlg() : CDialog(&kTemplate)
{
}

CAcceleratorDlg::~CAcceleratorDlg()
{
    // Must happen here, while the controls and the font are still alive.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CAcceleratorDlg::OnCreateControls()
{
    m_font.CreatePointFont(90, u"ＭＳ Ｐゴシック");
    constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
    // Single selection lets the code ask for just the first selected row, and the selection stays
    // visible while the focus is in the key field.
    constexpr DWORD kList = kTab | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    m_categoryList.Create(kList, DialogUnitsRect(7, 7, 123, 83), this, IDC_ACCEL_CATEGORY_LIST);
    m_keyList.Create(kList, DialogUnitsRect(142, 7, 127, 44), this, IDC_ACCEL_KEY_LIST);
    m_assignButton.Create(u"割り当て", kTab | WS_DISABLED, DialogUnitsRect(274, 11, 34, 14), this,
                          IDC_ACCEL_ASSIGN);
    m_removeButton.Create(u"解除", kTab | WS_DISABLED, DialogUnitsRect(274, 27, 34, 14), this,
                          IDC_ACCEL_REMOVE);
    m_prompt.Create(u"新しいショートカットキーを入力", WS_VISIBLE,
                    DialogUnitsRect(142, 54, 114, 10), this, kStaticId);
    m_newKeyEdit.Create(kTab | WS_BORDER | ES_AUTOHSCROLL, DialogUnitsRect(142, 64, 127, 13), this,
                        IDC_ACCEL_NEW_KEY);
    m_currentStatic.Create(u"", WS_VISIBLE, DialogUnitsRect(143, 79, 165, 18), this,
                           IDC_ACCEL_CURRENT);
    m_commandList.Create(kList, DialogUnitsRect(7, 97, 301, 87), this, IDC_ACCEL_COMMAND_LIST);
    m_okButton.Create(u"OK", kTab | BS_DEFPUSHBUTTON, DialogUnitsRect(99, 192, 50, 14), this, IDOK);
    m_cancelButton.Create(u"キャンセル", kTab, DialogUnitsRect(165, 192, 50, 14), this, IDCANCEL);
    m_defaultButton.Create(u"デフォルトに戻す", kTab, DialogUnitsRect(244, 192, 64, 14), this,
                           IDC_ACCEL_DEFAULT);
    for (CDlgControl* control : std::initializer_list<CDlgControl*>{
             &m_categoryList, &m_keyList, &m_assignButton, &m_removeButton, &m_prompt,
             &m_newKeyEdit, &m_currentStatic, &m_commandList, &m_okButton, &m_cancelButton,
             &m_defaultButton})
        control->SetFont(&m_font);
}

BOOL CAcceleratorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SubclassKeyCapture(&m_newKeyEdit);
    for (CListCtrl* list : {&m_categoryList, &m_commandList, &m_keyList})
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_categoryList.InsertColumn(0, u"分類", LVCFMT_LEFT, kNameWidth);
    FillCategoryList();
    m_commandList.InsertColumn(kNameColumn, u"機能", LVCFMT_LEFT, kNameWidth);
    m_commandList.InsertColumn(kDescriptionColumn, u"説明", LVCFMT_LEFT, kDescriptionWidth);
    m_commandList.InsertColumn(kKeysColumn, u"キー", LVCFMT_LEFT, kKeysWidth);
    m_keyList.InsertColumn(0, u"キー", LVCFMT_LEFT, kNameWidth);
    return TRUE;
}

void CAcceleratorDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_ACCEL_REMOVE, m_removeButton);
    DDX_Control(dx, IDC_ACCEL_ASSIGN, m_assignButton);
    DDX_Control(dx, IDC_ACCEL_NEW_KEY, m_newKeyEdit);
    DDX_Control(dx, IDC_ACCEL_COMMAND_LIST, m_commandList);
    DDX_Control(dx, IDC_ACCEL_CATEGORY_LIST, m_categoryList);
    DDX_Control(dx, IDC_ACCEL_KEY_LIST, m_keyList);
    // UpdateData(TRUE) reads these two texts from the controls and UpdateData(FALSE) writes them
    // back, so a changed member is lost if a read comes before the write.
    DDX_Text(dx, IDC_ACCEL_NEW_KEY, m_newKeyText);
    DDX_Text(dx, IDC_ACCEL_CURRENT, m_currentText);
}

LRESULT CAcceleratorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        // Every notification starts with the same header, so hdr can be read before the kind is
        // known; the other fields are valid only for list-view changes.
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (change->hdr.code == LVN_ITEMCHANGED) {
            switch (change->hdr.idFrom) {
            case IDC_ACCEL_CATEGORY_LIST:
                OnCategoryChanged(change);
                return 0;
            case IDC_ACCEL_COMMAND_LIST:
                OnCommandChanged(change);
                return 0;
            case IDC_ACCEL_KEY_LIST:
                OnKeyListChanged(change);
                return 0;
            default:
                break;
            }
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CAcceleratorDlg::OnCategoryChanged(const NMLISTVIEW* change)
{
    if (BecameSelected(change))
        FillCommandList(static_cast<int>(m_categoryList.GetItemData(change->iItem)));
}

void CAcceleratorDlg::OnCommandChanged(const NMLISTVIEW* change)
{
    if (BecameSelected(change))
        FillKeyList(static_cast<WORD>(m_commandList.GetItemData(change->iItem)));
}

void CAcceleratorDlg::OnKeyListChanged(const NMLISTVIEW* change)
{
    // Losing the selection matters too, since the remove button must then be disabled, so this
    // doesn't use BecameSelected.
    if (change->uChanged & LVIF_STATE)
        UpdateButtons();
}

void CAcceleratorDlg::FillCategoryList()
{
    // The other two lists depend on the category selection, which is lost here, so they are
    // emptied along with it.
    m_categoryList.DeleteAllItems();
    m_commandList.DeleteAllItems();
    m_keyList.DeleteAllItems();
    for (const KeyAssignCategory& category : g_key_assign_categories) {
        const int row = m_categoryList.InsertItem(m_categoryList.GetItemCount(), category.name);
        m_categoryList.SetItemData(row, static_cast<UINT_PTR>(category.id));
    }
}

void CAcceleratorDlg::FillCommandList(int category)
{
    m_commandList.DeleteAllItems();
    // No command is selected after the refill, so the keys of the earlier one must not stay
    // listed.
    m_keyList.DeleteAllItems();
    for (const KeyAssignCommand& entry : g_key_assign_commands) {
        if (entry.category != category)
            continue;
        const auto command = static_cast<WORD>(entry.command);
        const int row =
            m_commandList.InsertItem(m_commandList.GetItemCount(), GetCommandTipText(command));
        m_commandList.SetItemData(row, command);
        m_commandList.SetItemText(row, kDescriptionColumn, GetCommandPromptText(command));
        m_commandList.SetItemText(row, kKeysColumn, KeysOf(m_accelTable, command));
    }
    UpdateButtons();
}

void CAcceleratorDlg::FillKeyList(WORD command)
{
    m_keyList.DeleteAllItems();
    CString text;
    // GetKeyText works as a cursor: start at 0, pass each positive result back in to get the next
    // key, and stop at zero or below.
    for (int next = m_accelTable.GetKeyText(command, 0, text); next > 0;
         next = m_accelTable.GetKeyText(command, next, text))
        m_keyList.InsertItem(m_keyList.GetItemCount(), text);
    UpdateButtons();
}

void CAcceleratorDlg::RefreshCommandKeys()
{
    // Assigning a key can take it from another listed command, so each row is refreshed; the rows
    // stay in place and the selection is kept.
    for (int row = 0; row < m_commandList.GetItemCount(); ++row)
        m_commandList.SetItemText(
            row, kKeysColumn,
            KeysOf(m_accelTable, static_cast<WORD>(m_commandList.GetItemData(row))));
    UpdateButtons();
}

WORD CAcceleratorDlg::SelectedCommand() const
{
    const int row = m_commandList.GetNextItem(-1, LVNI_SELECTED);
    // 0 doubles as "no selection", so it can't serve as a real command id.
    return row < 0 ? 0 : static_cast<WORD>(m_commandList.GetItemData(row));
}

void CAcceleratorDlg::UpdateButtons()
{
    // Brings m_newKeyText up to date first, because the assign test below reads it.
    UpdateData(TRUE);
    m_removeButton.EnableWindow(m_keyList.GetNextItem(-1, LVNI_SELECTED) >= 0);
    // OnAssign relies on this test, since it parses the key text without checking it again.
    m_assignButton.EnableWindow(SelectedCommand() != 0 && IsAssignableKeyText(m_newKeyText));
}

void CAcceleratorDlg::OnChangeNewKey()
{
    UpdateButtons();
    const int command = m_accelTable.FindKey(m_newKeyText);
    const CString shortName = command > 0 ? GetCommandTipText(command) : CString();
    if (shortName.IsEmpty())
        m_currentText.Empty();
    else
        m_currentText.Format(u"現在の割り当て：%s", shortName);
    // Only this control is written: UpdateData(FALSE) would also rewrite the key field during its
    // own change notification.
    SetDlgItemText(IDC_ACCEL_CURRENT, m_currentText);
}

void CAcceleratorDlg::OnAssign()
{
    UpdateData(TRUE);
    const WORD command = SelectedCommand();
    if (command == 0)
        return;
    WORD key = 0;
    BYTE fVirt = 0;
    ParseKeyName(m_newKeyText, &key, &fVirt);
    // The key is freed from its present holder first, so that it ends up bound to one command.
    m_accelTable.RemoveKey(key, fVirt);
    m_accelTable.Add(command, key, fVirt);
    m_newKeyText.Empty();
    m_currentText.Empty();
    // Has to come before the refills, whose UpdateButtons call would read the old text back into
    // m_newKeyText.
    UpdateData(FALSE);
    FillKeyList(command);
    RefreshCommandKeys();
}

void CAcceleratorDlg::OnRemove()
{
    const int row = m_keyList.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    WORD key = 0;
    BYTE fVirt = 0;
    // The row stores only text, so the key is parsed back from it, and the text must name the key
    // exactly.
    ParseKeyName(CString(m_keyList.GetItemText(row, 0)), &key, &fVirt);
    m_accelTable.RemoveKey(key, fVirt);
    if (const WORD command = SelectedCommand(); command != 0)
        FillKeyList(command);
    RefreshCommandKeys();
}

void CAcceleratorDlg::OnDefault()
{
    if (MessageBox(m_hWnd, u"キー割り当てをデフォルトの設定に戻します。\nよろしいですか？", u"確認",
                   MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
        return;
    m_accelTable.LoadDefaults();
    // Clears all three lists, so no keys from the old table stay on screen; the user picks a
    // category again.
    FillCategoryList();
    UpdateButtons();
}
