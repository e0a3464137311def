// CShortCutSqlListDlg ("ショートカットSQLの設定", dialog 167): the shortcut SQLs with their keys,
// added, changed and deleted in the item dialog; its OK writes the rows to the settings
// section SHORTCUT_SQL (and stays open when the store refuses). The keys live in a working copy
// of the key-assignment table: the caller copies its table into m_accelTable before DoModal and
// takes it back, saves it and reloads g_shortcut_sql_list after IDOK. UI thread only.
#pragma once

#include "platform/ui/accel_table.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/font.h"
#include "platform/ui/list_ctrl.h"

#include <vector>

inline constexpr UINT IDC_SHORTCUT_SQL_LIST = 2080;
inline constexpr UINT IDC_SHORTCUT_SQL_ADD = 1960;
inline constexpr UINT IDC_SHORTCUT_SQL_CHANGE = 1961;
inline constexpr UINT IDC_SHORTCUT_SQL_DELETE = 1964;
inline constexpr UINT IDC_SHORTCUT_SQL_LIMIT = 2226;

class CShortCutSqlListDlg : public CDialog {
public:
    CShortCutSqlListDlg();
    ~CShortCutSqlListDlg() override;

    CAccelTable m_accelTable;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // FALSE when the stored list cannot be loaded or shown.
    BOOL FillList();
    // Skips (with TRUE) an item without a name or command; row -1 appends.
    BOOL AddRow(const WCHAR* name, const WCHAR* sql, WORD command, int confirm, int paste, int row);
    void SetRow(const WCHAR* name, const WCHAR* sql, WORD command, int confirm, int paste, int row);
    void RefreshKeyColumn();
    void UpdateButtons();
    int SelectedRow() const;
    void OnAdd();
    void OnChange();
    void OnDelete();
    BOOL SaveList();
    void OnOkButton();

    CButton m_changeButton;
    CButton m_deleteButton;
    CButton m_addButton;
    CListCtrl m_list;
    CString m_limitText;
    // The whole SQL of each row, in row order (the list shows it on one line).
    std::vector<CString> m_sqls;
    CStatic m_limitStatic;
    CButton m_okButton;
    CButton m_cancelButton;
    CFont m_font;

    DECLARE_MESSAGE_MAP()
};
