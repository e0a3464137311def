// CNameInputDlg: asks for a name of at most 100 characters under a caption the caller sets;
// OK stays disabled while the name is empty. The tab-naming command uses it. UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"

inline constexpr UINT IDC_NAME_INPUT = 1935;
inline constexpr int kNameInputMax = 100;

class CNameInputDlg : public CDialog {
public:
    CNameInputDlg();
    ~CNameInputDlg() override;

    CString m_caption;
    CString m_name;

protected:
    void OnCreateControls() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnNameChange();

private:
    CEdit m_edit;
    CButton m_okButton;
    CButton m_cancelButton;
    DECLARE_MESSAGE_MAP()
};
