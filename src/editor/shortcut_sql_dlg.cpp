// The dialog of one shortcut SQL: name, SQL editor, keys and the two flags, with the length
// check of its OK.
#include "editor/shortcut_sql_dlg.h"

#include "controls/common/editor_font.h"
#include "editor/shortcut_key_dlg.h"
#include "oracle/sql_str_token.h"
#include "platform/base/message_box.h"
#include "platform/ui/ddx.h"

namespace {

const DialogTemplate kShortcutSqlTemplate = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 255;
    t.cy = 187;
    t.title = u"ショートカットSQL";
    return t;
}();

constexpr UINT kShortcutSqlStaticId = 0xFFFF;
// The SQL editor's distance from the name field above and the key field below, in pixels.
constexpr int kEditorGap = 10;

} // namespace

BEGIN_MESSAGE_MAP(CShortCutSqlDlg, CDialog)
ON_CONTROL(EN_CHANGE, IDC_SHORTCUT_SQL_NAME, OnNameChange)
ON_CONTROL(BN_CLICKED, IDC_SHORTCUT_SQL_PASTE, OnPasteClicked)
ON_CONTROL(BN_CLICKED, IDC_SHORTCUT_SQL_SET_KEY, OnSetKey)
ON_CONTROL(BN_CLICKED, IDC_SHORTCUT_OK, OnOkButton)
END_MESSAGE_MAP()

CShortCutSqlDlg::CShortCutSqlDlg() : CDialog(&kShortcutSqlTemplate)
{
}

CShortCutSqlDlg::~CShortCutSqlDlg()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CShortCutSqlDlg::OnCreateControls()
{
    m_font.CreatePointFont(90, u"ＭＳ Ｐゴシック");
    constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
    m_nameLabel.Create(u"名前", WS_VISIBLE, DialogUnitsRect(7, 7, 25, 11), this,
                       kShortcutSqlStaticId);
    const CRect name = DialogUnitsRect(41, 7, 207, 13);
    m_nameEdit.Create(kTab | WS_BORDER | ES_AUTOHSCROLL, name, this, IDC_SHORTCUT_SQL_NAME);
    // Made here, right after the name field, so that Tab goes from the name to the SQL.
    const CRect keys = DialogUnitsRect(40, 115, 180, 13);
    m_text.m_strToken = &g_sql_token;
    m_editCtrl.m_pData = &m_text;
    m_editCtrl.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP,
                      CRect(name.left, name.bottom + kEditorGap, name.right, keys.top - kEditorGap),
                      this, 0);
    m_sqlLabel.Create(u"SQL", WS_VISIBLE, DialogUnitsRect(7, 25, 22, 10), this,
                      kShortcutSqlStaticId);
    m_keyLabel.Create(u"キー", WS_VISIBLE, DialogUnitsRect(7, 117, 30, 11), this,
                      kShortcutSqlStaticId);
    m_keyEdit.Create(kTab | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, keys, this,
                     IDC_SHORTCUT_SQL_KEYS);
    m_setKeyButton.Create(u"設定", kTab, DialogUnitsRect(226, 115, 22, 14), this,
                          IDC_SHORTCUT_SQL_SET_KEY);
    m_confirmCheck.Create(u"SQL実行する前に，確認ダイアログを表示する", kTab | BS_AUTOCHECKBOX,
                          DialogUnitsRect(7, 136, 241, 11), this, IDC_SHORTCUT_SQL_CONFIRM);
    m_pasteCheck.Create(u"エディタに貼り付ける(SQLは実行しない)", kTab | BS_AUTOCHECKBOX,
                        DialogUnitsRect(7, 150, 241, 11), this, IDC_SHORTCUT_SQL_PASTE);
    m_okButton.Create(u"OK", kTab | WS_DISABLED, DialogUnitsRect(69, 166, 50, 14), this,
                      IDC_SHORTCUT_OK);
    m_cancelButton.Create(u"キャンセル", kTab, DialogUnitsRect(135, 166, 50, 14), this, IDCANCEL);
    for (CDlgControl* control : std::initializer_list<CDlgControl*>{
             &m_nameLabel, &m_nameEdit, &m_sqlLabel, &m_keyLabel, &m_keyEdit, &m_setKeyButton,
             &m_confirmCheck, &m_pasteCheck, &m_okButton, &m_cancelButton})
        control->SetFont(&m_font);
}

BOOL CShortCutSqlDlg::OnInitDialog()
{
    if (g_editor_font.IsCreated())
        m_editCtrl.SetFontObject(&g_editor_font);
    // Alone, so that Ctrl+A, C, V, X, Y and Z edit inside the dialog.
    m_editCtrl.SetOptions(EOPT_CTRLKEYS);
    m_editCtrl.PasteString(m_sql, FALSE);
    CDialog::OnInitDialog();
    UpdateKeyText();
    m_confirmCheck.EnableWindow(m_paste == 0);
    m_okButton.EnableWindow(!m_name.IsEmpty());
    return TRUE;
}

void CShortCutSqlDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_SHORTCUT_SQL_CONFIRM, m_confirmCheck);
    DDX_Control(dx, IDC_SHORTCUT_OK, m_okButton);
    DDX_Text(dx, IDC_SHORTCUT_SQL_NAME, m_name);
    DDX_Text(dx, IDC_SHORTCUT_SQL_KEYS, m_keyText);
    DDX_Check(dx, IDC_SHORTCUT_SQL_PASTE, m_paste);
    DDX_Check(dx, IDC_SHORTCUT_SQL_CONFIRM, m_confirm);
}

void CShortCutSqlDlg::UpdateKeyText()
{
    if (m_accelTable.GetKeyTextList(m_command, m_keyText) != 0)
        m_keyText.Empty();
    SetDlgItemText(IDC_SHORTCUT_SQL_KEYS, m_keyText);
}

// Each reads only its own control: the name changes while the data exchange is still filling
// the check boxes, which a full read would take back into the members unfilled.
void CShortCutSqlDlg::OnNameChange()
{
    m_name = GetDlgItemText(IDC_SHORTCUT_SQL_NAME);
    m_okButton.EnableWindow(!m_name.IsEmpty());
}

void CShortCutSqlDlg::OnPasteClicked()
{
    m_paste = IsDlgButtonChecked(IDC_SHORTCUT_SQL_PASTE);
    m_confirmCheck.EnableWindow(m_paste == 0);
}

void CShortCutSqlDlg::OnSetKey()
{
    CShortCutKeyDlg dialog;
    dialog.m_command = m_command;
    dialog.m_accelTable.Copy(m_accelTable);
    if (dialog.DoModal() != IDOK)
        return;
    m_accelTable.Copy(dialog.m_accelTable);
    UpdateKeyText();
}

void CShortCutSqlDlg::OnOkButton()
{
    UpdateData(TRUE);
    m_sql = m_text.GetAllText();
    if (m_sql.GetLength() > kShortCutSqlMaxLength) {
        MessageBox(m_hWnd, u"SQLが長すぎます。\n8192バイト以内にして下さい。", u"Error",
                   MB_OK | MB_ICONWARNING);
        return;
    }
    if (m_paste)
        m_confirm = 0;
    EndDialog(IDOK);
}
