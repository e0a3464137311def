// CDataExportDlg ("データエクスポート"): asks, before a table's rows are exported as INSERT
// statements, for a WHERE condition (in an SQL-coloured editor) and for the form of the table
// name in the statements. The application's data-export command runs it modally, presetting
// m_where and reading m_where and m_qualify after OK. The choice of name form is remembered in
// DATA_EXPORT / OBJECT_NAME_FORMAT. UI thread only.
#pragma once

#include "controls/edit/edit_ctrl.h"
#include "platform/base/cstring.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_fields.h"
#include "platform/ui/dlg_controls.h"
#include "text/edit_data.h"

inline constexpr UINT IDD_DATA_EXPORT = 148;
inline constexpr UINT IDC_DATA_EXPORT_WHERE_LABEL = 2095;
inline constexpr UINT IDC_DATA_EXPORT_NAME_FORMAT = 2100;
// The WHERE editor; the dialog's field "ctrl2096" holds its text.
inline constexpr UINT IDC_DATA_EXPORT_WHERE = 2096;
inline constexpr int DATA_EXPORT_NAME_PLAIN = 0;
inline constexpr int DATA_EXPORT_NAME_QUALIFIED = 1;

class CDataExportDlg : public CDialog {
public:
    CDataExportDlg();
    ~CDataExportDlg() override;

    // In: the condition to start with; out: the condition typed (rows joined by CR LF).
    CString m_where;
    // Out: 1 when the statements name the owner before the table.
    int m_qualify = 0;
    int m_nameFormat = DATA_EXPORT_NAME_QUALIFIED;

    // The editor over the WHERE text, offered to the modal seam as the dialog's field.
    class CWhereEdit : public CEditCtrl, public CDialogFieldText {
    public:
        std::u16string GetFieldText() override;
        void SetFieldText(const std::u16string& text) override;
    };
    CEditData m_whereText;
    CWhereEdit m_whereEdit;

protected:
    void OnCreateControls() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void CreateWhereEditor();
    void ApplyEditorSettings();

    CStatic m_whereLabel;
    CStatic m_nameFormatLabel;
    CComboBox m_nameFormatCombo;
    CButton m_okButton;
    CButton m_cancelButton;
};
