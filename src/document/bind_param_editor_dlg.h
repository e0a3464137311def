// CBindParamEditorDlg: the modal editor the execution dialog opens when a statement uses a bind
// variable that was never declared: a grid of every variable of the statement with its value to
// type, seeded from the declared values and the last typed ones. OK writes the values into the
// document's m_bindValues (and into a declaration of the same name); the worker then binds
// them. CBindParamGridCtrl walks the value column with Tab and Enter. UI thread only.
#pragma once

#include "controls/grid/grid_ctrl.h"
#include "document/editable_str_grid_data.h"
#include "oracle/exec_bind.h"
#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"

class CSQLStrToken;

class CBindParamGridCtrl : public CGridCtrl {
protected:
    void OnKeyDown(UINT nChar, UINT repCnt, UINT flags) override;
};

class CBindParamEditorDlg : public CDialog {
public:
    // The maps belong to the document and must outlive the dialog.
    CBindParamEditorDlg(CSQLStrToken* tokenizer, const WCHAR* stmtText, exec_bind_map* bindVars,
                        exec_bind_map* bindValues);

    // The statement's variables into the grid data, one row each: name, then the declared value
    // (by upper-cased name), else the last typed one, else empty.
    void LoadBindParams();
    CEditableStrGridData& GetGridData() { return m_gridData; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // A test's answerer plays the user: it sees "name<i>" and "value<i>" fields and may change
    // the values before its answer (IDOK or IDCANCEL) ends the dialog. False without one.
    bool AnswerThroughModalSeam();

    CSQLStrToken* m_tokenizer;
    CString m_stmtText;
    exec_bind_map* m_pBindVars;
    exec_bind_map* m_pBindValues;
    CEditableStrGridData m_gridData;
    CBindParamGridCtrl m_grid;
    CButton m_okButton;
    CButton m_cancelButton;
    DialogTemplate m_dlgTemplate;

    DECLARE_MESSAGE_MAP()
};

// Dialog and control ids.
inline constexpr UINT IDD_BIND_PARAM_EDITOR = 170;
inline constexpr UINT IDC_BIND_PARAM_OK = 2075;
