// CAcceleratorDlg ("キー割り当て", dialog 155): binds keys to the program's commands. The commands
// are listed by category with their keys; a key is captured by pressing it in the key field and
// assigned to the selected command (taken from whichever command held it), removed, or all keys
// are reset to the defaults. Every change goes to m_accelTable only: the caller copies its
// table in before DoModal and takes it back after IDOK; Cancel leaves the caller's table as it
// was, also after a reset. Opened by the main frame's key-assignment command. UI thread only.
#pragma once

#include "platform/ui/accel_table.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/font.h"
#include "platform/ui/list_ctrl.h"

inline constexpr UINT IDC_ACCEL_CATEGORY_LIST = 2106;
inline constexpr UINT IDC_ACCEL_COMMAND_LIST = 2107;
inline constexpr UINT IDC_ACCEL_KEY_LIST = 2110;
inline constexpr UINT IDC_ACCEL_ASSIGN = 1960;
inline constexpr UINT IDC_ACCEL_REMOVE = 1964;
inline constexpr UINT IDC_ACCEL_NEW_KEY = 1951;
inline constexpr UINT IDC_ACCEL_CURRENT = 2203;
inline constexpr UINT IDC_ACCEL_DEFAULT = 2202;

class CAcceleratorDlg : public CDialog {
public:
    CAcceleratorDlg();
    ~CAcceleratorDlg() override;

    CAccelTable m_accelTable;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnCategoryChanged(const NMLISTVIEW* change);
    void OnCommandChanged(const NMLISTVIEW* change);
    void OnKeyListChanged(const NMLISTVIEW* change);
    void OnChangeNewKey();
    void OnAssign();
    void OnRemove();
    void OnDefault();
    void FillCategoryList();
    void FillCommandList(int category);
    void FillKeyList(WORD command);
    void RefreshCommandKeys();
    void UpdateButtons();
    // The command of the selected row of the command list; 0 when none is selected.
    WORD SelectedCommand() const;

    CButton m_removeButton;
    CButton m_assignButton;
    CEdit m_newKeyEdit;
    CListCtrl m_commandList;
    CListCtrl m_categoryList;
    CListCtrl m_keyList;
    CString m_newKeyText;
    CString m_currentText;
    CStatic m_prompt;
    CStatic m_currentStatic;
    CButton m_okButton;
    CButton m_cancelButton;
    CButton m_defaultButton;
    CFont m_font;

    DECLARE_MESSAGE_MAP()
};
