// CLineJumpDlg: asks for a line number (from 1); OK stays disabled until the number is above 0.
// The editor view moves the caret to the start of that line afterwards. UI thread only.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/font.h"

inline constexpr UINT IDC_LINE_NUMBER = 2211;

class CLineJumpDlg : public CDialog {
public:
    CLineJumpDlg();
    ~CLineJumpDlg() override;

    void OnChangeLine();

    CButton m_okButton;
    int m_line = 0;

protected:
    void OnCreateControls() override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    CStatic m_label;
    CEdit m_edit;
    CButton m_cancelButton;
    CFont m_font;

    DECLARE_MESSAGE_MAP()
};
