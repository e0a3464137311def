// CFileFormatDlg: chooses the kanji code and line end a document's next save writes. The
// members are preset before the dialog runs and hold the choice after OK; a combo left
// without a selection keeps its member. UI thread only.
#pragma once

#include "platform/ui/combo_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"

class CFileFormatDlg : public CDialog {
public:
    CFileFormatDlg();
    ~CFileFormatDlg() override;

    int m_kanjiCode = 0;
    int m_lineEnd = 0;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CStatic m_codeLabel;
    CStatic m_lineEndLabel;
    CComboBox m_codes;
    CComboBox m_lineEnds;
    CButton m_okButton;
    CButton m_cancelButton;
};
