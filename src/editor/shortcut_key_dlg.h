// CShortCutKeyDlg ("キー割り当て", dialog 169): the keys of one command, captured by pressing
// them in the key field, assigned (taken from whichever command held them) or removed. It works
// on its own copy of a key-assignment table: the caller sets m_accelTable and m_command before
// DoModal and takes the table back after IDOK; Cancel drops the changes. Opened by the shortcut
// SQL dialog for its command. UI thread only.
#pragma once

#include "platform/ui/accel_table.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/font.h"
#include "platform/ui/list_ctrl.h"

inline constexpr UINT IDC_SHORTCUT_KEY_LIST = 2110;
inline constexpr UINT IDC_SHORTCUT_KEY_EDIT = 1951;
inline constexpr UINT IDC_SHORTCUT_KEY_REMOVE = 1964;
inline constexpr UINT IDC_SHORTCUT_KEY_ASSIGN = 1960;
inline constexpr UINT IDC_SHORTCUT_KEY_CURRENT = 2203;
// The OK button of the shortcut SQL dialogs; their IDOK (the Enter key) does nothing.
inline constexpr UINT IDC_SHORTCUT_OK = 2224;

class CShortCutKeyDlg : public CDialog {
public:
    CShortCutKeyDlg();
    ~CShortCutKeyDlg() override;

    CAccelTable m_accelTable;
    int m_command = 0;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateButtons();
    void OnKeyTextChange();
    void OnAssign();
    void OnRemove();
    void FillKeyList();
    void OnOkButton();

    CListCtrl m_keyList;
    CEdit m_keyEdit;
    CButton m_removeButton;
    CButton m_assignButton;
    CStatic m_prompt;
    CStatic m_currentStatic;
    CButton m_okButton;
    CButton m_cancelButton;
    CFont m_font;
    CString m_keyText;
    CString m_currentText;

    DECLARE_MESSAGE_MAP()
};
