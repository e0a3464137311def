// CReplaceDlg: the replace dialog of the SQL editor view. Like the find dialog it fills the
// search record and sends the owner view WM_SEARCH_FIND; it also sends WM_SEARCH_REPLACE to
// replace the current match, or all matches in the selection or the whole text. The find texts
// go to SEARCH_TEXT with their options, the replacements to REPLACE_TEXT, the width to
// REPLACE_DLG. Built on the creator's stack and run modally. UI thread only.
#pragma once

#include "controls/search/search_dlg_parts.h"
#include "controls/search/search_history.h"
#include "controls/search/search_param.h"
#include "platform/ui/dialog.h"

inline constexpr UINT IDC_REPLACE_TEXT = 1905;
inline constexpr UINT IDC_REPLACE = 1906;
inline constexpr UINT IDC_REPLACE_ALL = 1907;
inline constexpr UINT IDC_RANGE_SELECTION = 1908;
inline constexpr UINT IDC_RANGE_WHOLE = 1909;
inline constexpr UINT IDC_REPLACE_MATCH_WIDTH = 1910;

// m_range: the selection, or the whole text.
inline constexpr int REPLACE_RANGE_SELECTION = 0;
inline constexpr int REPLACE_RANGE_WHOLE = 1;

class CReplaceDlg : public CDialog {
public:
    CReplaceDlg();
    ~CReplaceDlg() override;

    // Set by the creator.
    CWnd* m_pOwner = nullptr;
    UINT m_findMessage = WM_SEARCH_FIND;
    UINT m_replaceMessage = WM_SEARCH_REPLACE;
    int m_noSelection = 0;
    SearchParam* m_pParam = &g_search_param;

    int m_matchCase = 0;
    int m_useRegex = 0;
    int m_range = -1;
    int m_bits[SEARCH_HISTORY_MAX] = {};
    CString m_findText;
    CString m_replaceText;
    int m_height = 0;
    int m_matchWidth = 0;

    void OnFindNext();
    void OnFindPrev();
    void OnReplace();
    void OnReplaceAll();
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
    // Reads the combos and controls into the members; false when the find text is empty.
    bool ReadControls();
    void StoreParam();
    void Send(UINT message);
    void LoadHistory();
    void SaveHistory();

    CSearchDlgItems m_items;
    HWND m_ownerWnd = nullptr;

    DECLARE_MESSAGE_MAP()
};
