// CFilterDlg: the filter dialog of the SQL editor view. Search finds the next match like the
// find dialog (WM_SEARCH_FIND); Run makes the owner view keep only the lines that match, or
// delete them (WM_SEARCH_FILTER). The find texts share the SEARCH_TEXT history; the last
// condition run is kept at FILTER_DLG / ACTION. Built on the creator's stack and run modally.
// UI thread only.
#pragma once

#include "controls/search/search_dlg_parts.h"
#include "controls/search/search_history.h"
#include "controls/search/search_param.h"
#include "platform/ui/dialog.h"

inline constexpr UINT IDC_FILTER_MATCH_WIDTH = 1905;
inline constexpr UINT IDC_FILTER_RUN = 1910;
inline constexpr UINT IDC_FILTER_CONDITION = 1911;

// m_condition: keep the matching lines, or delete them.
inline constexpr int FILTER_KEEP_MATCHING = 0;
inline constexpr int FILTER_DELETE_MATCHING = 1;

class CFilterDlg : public CDialog {
public:
    CFilterDlg();
    ~CFilterDlg() override;

    // Set by the creator.
    CWnd* m_pOwner = nullptr;
    UINT m_findMessage = WM_SEARCH_FIND;
    UINT m_filterMessage = WM_SEARCH_FILTER;
    SearchParam* m_pParam = &g_search_param;

    int m_matchCase = 0;
    int m_useRegex = 0;
    int m_condition = FILTER_KEEP_MATCHING;
    int m_bits[SEARCH_HISTORY_MAX] = {};
    CString m_findText;
    int m_matchWidth = 0;

    void OnSearch();
    void OnRun();
    void OnSelectHistory();
    void UpdateSearchButton();

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnShowWindow(BOOL show, UINT status) override;

private:
    // Fills the record and sends message (the filter's or the find's), when the owner lives
    // and there is a text; false when nothing was sent.
    bool Send(UINT message, bool filter);
    void StoreParam();
    void SaveHistory();

    CSearchDlgItems m_items;
    HWND m_ownerWnd = nullptr;

    DECLARE_MESSAGE_MAP()
};
