// CSqlLogFileDlg ("SQL実行履歴"): the browser of the SQL log files of one day. It lists the
// logged statements of one connection label (user@TNS), narrowed by a regular expression over
// each entry's lines, and shows the selected entries' whole texts in a read-only editor; the
// caller takes that text after OK. The document's history command opens it while SQL logging
// is on. Log files are read as they stand, without the writers' lock. UI thread only.
#pragma once

#include "controls/edit/edit_ctrl.h"
#include "document/sql_log_file_reader.h"
#include "platform/base/cstring.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/date_time_ctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_ctrl.h"
#include "text/edit_data.h"

#include <map>
#include <vector>

class CFont;

inline constexpr UINT IDD_SQL_LOG_FILE = 207;
inline constexpr UINT IDC_SQL_LOG_FILE_FILTER = 1937;
inline constexpr UINT IDC_SQL_LOG_FILE_USER = 1966;
inline constexpr UINT IDC_SQL_LOG_FILE_LIST = 1930;
inline constexpr UINT IDC_SQL_LOG_FILE_SEARCH = 2343;
inline constexpr UINT IDC_SQL_LOG_FILE_DATE = 2344;

class CSqlLogFileDlg : public CDialog {
public:
    CSqlLogFileDlg();
    ~CSqlLogFileDlg() override;

    // Reloads every entry of m_date's files and refills the user combo.
    void LoadLogFileList();
    // Fills the list for the chosen label and the filter; true when it stopped after telling
    // the person of an error.
    bool FillList();

    CEdit m_filterEdit;
    CComboBox m_labelCombo;
    CButton m_okButton;
    CListCtrl m_list;
    CDateTimeCtrl m_datePicker;
    CString m_filter;
    CString m_label;   // set by the caller to the connection's label
    SYSTEMTIME m_date; // set by the caller to today
    std::map<CString, int> m_labelCounts;
    std::vector<SqlLogFileEntry> m_entries;
    CString m_logDir;        // set by the caller
    CFont* m_font = nullptr; // set by the caller; null: the dialog's own
    CEditData m_previewText;
    CEditCtrl m_previewCtrl;
    SYSTEMTIME m_lastDate;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    void OnDateChanged();
    void OnSelectionChanged();
    void OnFilterKey(UINT key);

    CButton m_searchButton;
    CButton m_cancelButton;
    CStatic m_dateLabel;
    CStatic m_userLabel;
    CStatic m_filterLabel;
    DialogTemplate m_dialogTemplate;
};
