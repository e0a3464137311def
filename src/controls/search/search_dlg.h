// CSearchDlg: the find dialog over an editor, a result text or a grid. Its creator builds it on
// the stack, sets the owner view, the message and the record, and runs it modally; find next
// and find previous fill the record and send the message to the owner, which searches and
// answers 0 when it found. The find texts go to the SEARCH_TEXT history with their options, the
// width to SEARCH_DLG. UI thread only.
#pragma once

#include "controls/search/search_dlg_parts.h"
#include "controls/search/search_history.h"
#include "controls/search/search_param.h"
#include "platform/ui/dialog.h"

inline constexpr UINT IDC_MATCH_WIDTH = 1905;

class CSearchDlg : public CDialog {
public:
    CSearchDlg();
    ~CSearchDlg() override;

    // Set by the creator.
    CWnd* m_pOwner = nullptr;
    UINT m_message = WM_SEARCH_FIND;
    SearchParam* m_pParam = &g_search_param;
    int m_closeOnFound = 0;
    // Another caption for another search (the grid's column names); empty keeps "検索".
    CString m_caption;

    int m_matchCase = 0;
    int m_useRegex = 0;
    int m_matchWidth = 0;
    int m_bits[SEARCH_HISTORY_MAX] = {};
    CString m_findText;
    int m_height = 0;

    void OnFindNext();
    void OnFindPrev();
    void OnSelectHistory();
    void UpdateButtons();
    void RecalcLayout();

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnShowWindow(BOOL show, UINT status) override;

private:
    // The owner's answer, or -1 when nothing was sent.
    LRESULT Find(int direction);
    void SaveHistory();

    CSearchDlgItems m_items;
    HWND m_ownerWnd = nullptr;

    DECLARE_MESSAGE_MAP()
};
