// CCommentEditorDlg ("コメントの編集"): the comments of one table or view, the table's in an edit
// field and its columns' in a grid where only COMMENTS can be changed. OK turns every change
// into a COMMENT ON statement; the dialog itself never writes to the database, the person runs
// the script it leaves in m_script. Opened by the application's comment command. UI thread only.
#pragma once

#include "controls/grid/grid_ctrl.h"
#include "document/editable_ora_grid_data.h"
#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "text/edit_data.h"

struct oci_dataset;
struct oci_session;

inline constexpr UINT IDD_COMMENT_EDITOR = 143;
inline constexpr UINT IDC_COMMENT_OWNER = 1957;
inline constexpr UINT IDC_COMMENT_TABLE = 1944;
inline constexpr UINT IDC_COMMENT_TABLE_COMMENT = 1955;
inline constexpr UINT IDC_COMMENT_OK = 2075;

class CCommentEditorDlg : public CDialog {
public:
    CCommentEditorDlg(oci_session* session, const CString& owner, const CString& table);
    ~CCommentEditorDlg() override;

    // The statements made by OK, each ending in ";" and a line break; empty before.
    const CString& GetScript() const { return m_script; }
    CEditableOraGridData& GetGridData() { return m_gridData; }

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    // Reads the columns with their comments and the table's comment: 0, or a failure's code
    // with its text in msg.
    int LoadComments(WCHAR* msg);
    void CreateGrid();
    void LayOut(int width, int height);
    // A test's answerer plays the person: it sees "ctrl1955" (the table comment) and per grid
    // row "column<i>" and "comment<i>", may change the comments, and answers IDOK (or the OK
    // button's id) or IDCANCEL. False without one.
    bool AnswerThroughModalSeam();
    // OK: reads the fields, makes the script and ends the dialog; false when refused.
    bool Accept();
    // The script of every change into m_script; false (after telling the person) when a comment
    // holds a line the statement splitter would take as the end of a statement.
    bool BuildScript();
    void AppendComment(const WCHAR* comment);

    oci_session* m_session;
    CString m_owner;
    CString m_table;
    CString m_tableComment;
    CString m_readComment;
    oci_dataset* m_dataset = nullptr;
    CEditableOraGridData m_gridData;
    CGridCtrl m_grid;
    CEditData m_scratch;
    CString m_script;
    CStatic m_ownerLabel;
    CStatic m_tableLabel;
    CStatic m_commentLabel;
    CEdit m_ownerEdit;
    CEdit m_tableEdit;
    CEdit m_commentEdit;
    CButton m_okButton;
    CButton m_cancelButton;
    DialogTemplate m_dialogTemplate;

    DECLARE_MESSAGE_MAP()
};
