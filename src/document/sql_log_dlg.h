// CSqlLogDlg ("SQL実行履歴"): the in-memory SQL history of this run, one row per statement (its
// first 100 characters, time and number) with the selected statement in full, coloured, in a
// read-only editor below. The document's history command opens it while SQL logging is off and
// takes entry m_selected of m_history after OK. The dialog keeps no copy of the history, which
// cannot change while it is open (no run is active). UI thread only.
#pragma once

#include "controls/edit/edit_ctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/list_ctrl.h"
#include "text/edit_data.h"

class CFont;
class CSqlHistory;

inline constexpr UINT IDD_SQL_LOG = 132;
inline constexpr UINT IDC_SQL_LOG_LIST = 1930;

class CSqlLogDlg : public CDialog {
public:
    CSqlLogDlg();
    ~CSqlLogDlg() override;

    CEditData m_previewText;
    CEditCtrl m_previewCtrl;
    CSqlHistory* m_history = nullptr; // set by the caller
    CFont* m_font = nullptr;          // set by the caller; null: the dialog's own
    int m_selected = -1;              // the chosen entry's index in the history after OK
    CButton m_okButton;
    CListCtrl m_list;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    // One row per entry, oldest first; true (after telling the person) when a row failed.
    bool FillList();
    void OnItemChanged(const NMLISTVIEW* change);
    void OnDblClk();

    CButton m_cancelButton;
    DialogTemplate m_dialogTemplate;
};
