// CQueryCloseDlg: the question a group close (the main window's, or a group of tabs) asks for
// each modified document: save it, not, save every remaining one, save none of them, or stop
// closing. m_result holds the button's code after IDOK. UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"

inline constexpr int IDC_QUERY_CLOSE_SAVE_ALL = 4;
inline constexpr int IDC_QUERY_CLOSE_SAVE_NONE = 5;
inline constexpr UINT IDC_QUERY_CLOSE_ICON = 1981;
inline constexpr UINT IDC_QUERY_CLOSE_TEXT = 2232;

class CQueryCloseDlg : public CDialog {
public:
    CQueryCloseDlg();
    ~CQueryCloseDlg() override;

    CString m_message;
    // IDYES, IDNO, IDC_QUERY_CLOSE_SAVE_ALL or IDC_QUERY_CLOSE_SAVE_NONE.
    int m_result = 0;

protected:
    void OnCreateControls() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnNo();
    void OnSaveAll();
    void OnSaveNone();

private:
    void Answer(int result);

    CStatic m_icon;
    CStatic m_text;
    CButton m_yes;
    CButton m_no;
    CButton m_saveAll;
    CButton m_saveNone;
    CButton m_cancel;
    DECLARE_MESSAGE_MAP()
};
