// CConnectInfoDlg ("ログイン情報"): the list of saved connections, where the person adds,
// edits, reorders and deletes entries; only OK writes the list back, replacing the whole
// section, and Cancel leaves the store as it was. The rows are the working copy; the plain
// passwords sit in m_passwords at the index in a row's column 8. Opened by the login dialog
// and by the application's command. UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/list_ctrl.h"

#include <vector>

inline constexpr UINT IDC_CONNECT_INFO_LIST = 1930;
inline constexpr UINT IDC_CONNECT_INFO_ADD = 1960;
inline constexpr UINT IDC_CONNECT_INFO_EDIT = 1962;
inline constexpr UINT IDC_CONNECT_INFO_UP = 1941;
inline constexpr UINT IDC_CONNECT_INFO_DOWN = 1953;
inline constexpr UINT IDC_CONNECT_INFO_DEL = 1956;

// One saved connection's values as the rows and the edit dialog carry them.
struct ConnectRowValues {
    CString user;
    CString password; // plain
    CString tns;
    int connectMode = 1;
    int useOci7 = 0;
    CString notes;
    int customize = 0;
    int textBgColor = 0xFFFFFF;
    int gridBgColor = 0xFFFFFF;
};

class CConnectInfoDlg : public CDialog {
public:
    CConnectInfoDlg();
    ~CConnectInfoDlg() override;

    CListCtrl m_list;
    std::vector<CString> m_passwords;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    int SelectedRow() const;
    ConnectRowValues RowValues(int row) const;
    void SetRow(int row, const ConnectRowValues& values);
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnMove(int delta);
    void UpdateButtons();

    CButton m_addButton;
    CButton m_editButton;
    CButton m_upButton;
    CButton m_downButton;
    CButton m_delButton;
    CButton m_okButton;
    CButton m_cancelButton;
    DialogTemplate m_dialogTemplate;
};
