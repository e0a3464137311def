// CShortCutSqlDlg ("ショートカットSQL", dialog 168): one shortcut SQL: its name, its SQL in an SQL
// editor, the keys of its command (set in the key dialog) and whether it is confirmed before
// running or pasted into the editor instead. The caller sets m_command, m_accelTable and, for
// an existing item, the name, SQL and flags before DoModal, and takes them back after IDOK;
// Cancel drops the changes. Opened by the shortcut SQL list dialog. UI thread only.
#pragma once

#include "controls/edit/edit_ctrl.h"
#include "platform/ui/accel_table.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/font.h"
#include "text/edit_data.h"

inline constexpr UINT IDC_SHORTCUT_SQL_NAME = 1934;
inline constexpr UINT IDC_SHORTCUT_SQL_KEYS = 1942;
inline constexpr UINT IDC_SHORTCUT_SQL_SET_KEY = 2223;
inline constexpr UINT IDC_SHORTCUT_SQL_CONFIRM = 2222;
inline constexpr UINT IDC_SHORTCUT_SQL_PASTE = 2225;
// The longest SQL a shortcut keeps, in characters.
inline constexpr int kShortCutSqlMaxLength = 8191;

class CShortCutSqlDlg : public CDialog {
public:
    CShortCutSqlDlg();
    ~CShortCutSqlDlg() override;

    CString m_sql; // lines separated by CR LF
    CAccelTable m_accelTable;
    WORD m_command = 0;
    CString m_name;
    int m_paste = 0;
    int m_confirm = 1;
    // The SQL being edited, shown by the editor control.
    CEditData m_text;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}

private:
    void UpdateKeyText();
    void OnNameChange();
    void OnPasteClicked();
    void OnSetKey();
    void OnOkButton();

    CButton m_confirmCheck;
    CButton m_okButton;
    CString m_keyText;
    CStatic m_nameLabel;
    CEdit m_nameEdit;
    CStatic m_sqlLabel;
    CStatic m_keyLabel;
    CEdit m_keyEdit;
    CButton m_setKeyButton;
    CButton m_pasteCheck;
    CButton m_cancelButton;
    CFont m_font;
    CEditCtrl m_editCtrl;

    DECLARE_MESSAGE_MAP()
};
