// CLogin: the login dialog. The person types user, password and TNS name, or picks a saved
// connection from the list below the fields, chooses the connect mode and the OCI7 call set,
// and OK logs in; the dialog ends with IDOK only after a successful login, and the caller
// takes the session. It makes the client environment on a thread of its own while the person
// types; OK and the destructor wait for that thread. UI thread only (the thread touches only
// the Oracle layer's environment).
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_ctrl.h"

#include <memory>
#include <thread>
#include <vector>

struct oci_session;

inline constexpr UINT IDC_LOGIN_USER = 1920;
inline constexpr UINT IDC_LOGIN_PASSWORD = 1922;
inline constexpr UINT IDC_LOGIN_TNS = 1924;
inline constexpr UINT IDC_LOGIN_MODE = 2304;
inline constexpr UINT IDC_LOGIN_OCI7 = 2326;
inline constexpr UINT IDC_LOGIN_ADD_INFO = 2307;
inline constexpr UINT IDC_LOGIN_EDIT_INFO = 2305;
inline constexpr UINT IDC_LOGIN_LIST = 1930;

class CLogin : public CDialog {
public:
    CLogin();
    ~CLogin() override;

    oci_session* m_session = nullptr; // the logged-in session after IDOK; the caller takes it
    CString m_programName;
    int m_connectMode = 1;
    int m_changeConnection = 0;
    CString m_tracePath;
    CString m_user;
    CString m_password;
    CString m_tns;
    int m_useOci7 = 0;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    void FillAndSelect();
    void OnRowChanged(const NMLISTVIEW* notice);
    void Refresh();
    // The members into the controls, their change notices held back meanwhile.
    void WriteFields();
    // The member values from the controls, the mode from the combo (1 without OCI8 calls).
    void ReadFields();
    void AppendToSavedConnections();
    void EditSavedConnections();
    void SortByColumn(int column);
    void MoveSelection(int delta);
    void WaitForEnvThread();

    CEdit m_userEdit;
    CEdit m_passwordEdit;
    CEdit m_tnsEdit;
    CComboBox m_modeCombo;
    CButton m_oci7Check;
    CButton m_addButton;
    CButton m_editButton;
    CListCtrl m_list;
    CButton m_okButton;
    CButton m_cancelButton;
    std::vector<std::unique_ptr<CWnd>> m_labels;
    std::vector<CString> m_passwords;
    std::thread m_envThread;
    // Off while the controls are being filled: their change notices must not read the others.
    bool m_ready = false;
    DialogTemplate m_dialogTemplate;
};

// Creates the client environment when the OCI8 calls are there; the dialog's thread.
int init_oci_env_thread();
