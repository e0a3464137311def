// CConnectInfoEditDlg ("ログイン情報の編集"): one saved connection's user, password, TNS
// name, mode, notes, call set and its own background colours. The caller fills m_values,
// runs it and reads m_values after IDOK. UI thread only.
#pragma once

#include "app/connect_info_dlg.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"

#include <memory>
#include <vector>

inline constexpr UINT IDC_CONNECT_EDIT_USER = 1920;
inline constexpr UINT IDC_CONNECT_EDIT_PASSWORD = 1963;
inline constexpr UINT IDC_CONNECT_EDIT_TNS = 1924;
inline constexpr UINT IDC_CONNECT_EDIT_NOTES = 1926;
inline constexpr UINT IDC_CONNECT_EDIT_MODE = 2304;
inline constexpr UINT IDC_CONNECT_EDIT_OCI7 = 2326;
inline constexpr UINT IDC_CONNECT_EDIT_CUSTOMIZE = 2401;
inline constexpr UINT IDC_CONNECT_EDIT_TEXT_COLOR = 2400;
inline constexpr UINT IDC_CONNECT_EDIT_GRID_COLOR = 2402;
inline constexpr UINT IDC_CONNECT_EDIT_OPTION_GROUP = 2403;
inline constexpr UINT IDC_CONNECT_EDIT_TEXT_LABEL = 2404;
inline constexpr UINT IDC_CONNECT_EDIT_GRID_LABEL = 2405;

class CConnectInfoEditDlg : public CDialog {
public:
    CConnectInfoEditDlg();
    ~CConnectInfoEditDlg() override;

    ConnectRowValues m_values;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateControlStates();
    void ShowSwatches();
    void ChooseColor(int* color);

    CEdit m_userEdit;
    CEdit m_passwordEdit;
    CEdit m_tnsEdit;
    CEdit m_notesEdit;
    CComboBox m_modeCombo;
    CButton m_oci7Check;
    CButton m_customizeCheck;
    CButton m_optionGroup;
    CStatic m_textLabel;
    CStatic m_gridLabel;
    CColorButton m_textColorButton;
    CColorButton m_gridColorButton;
    CButton m_okButton;
    CButton m_cancelButton;
    std::vector<std::unique_ptr<CWnd>> m_labels;
    // Off while the controls are being filled: their change notices must not read the others.
    bool m_ready = false;
    DialogTemplate m_dialogTemplate;
};
