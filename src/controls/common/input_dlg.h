// CInputDlg: the one-line text input of the application's commands. The caller gives the
// template (its width is the dialog's), sets the caption and the initial text, runs it modally
// and reads the text after OK. Laid out in code with the fixed-width Japanese dialog font.
// UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/font.h"

inline constexpr UINT IDC_INPUT_EDIT = 1010;

class CInputDlg : public CDialog {
public:
    using CDialog::CDialog;
    ~CInputDlg() override;

    CString m_caption;
    CString m_text;
    CEdit m_edit;
    CButton m_ok;
    CButton m_cancel;
    CFont m_font;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
