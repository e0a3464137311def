// CSetupPage ("設定"): the folders and files the program starts from, the .sql file association,
// the document tabs, the search messages, the choice between ini file and per-user store, fixed
// docking bars and the length of the recent-file list. The options sheet fills the fields before
// it opens and takes them back after OK. UI thread only.
#pragma once

#include "controls/common/option_page_controls.h"
#include "platform/base/cstring.h"

inline constexpr UINT IDD_SETUP_PAGE = 140;
inline constexpr UINT IDC_SETUP_INITIAL_DIR = 1984;
inline constexpr UINT IDC_SETUP_BROWSE_INITIAL_DIR = 2026;
inline constexpr UINT IDC_SETUP_SQL_LIB_DIR = 1986;
inline constexpr UINT IDC_SETUP_BROWSE_SQL_LIB_DIR = 2031;
inline constexpr UINT IDC_SETUP_STARTUP_SQL_FILE = 1990;
inline constexpr UINT IDC_SETUP_BROWSE_STARTUP_SQL_FILE = 2035;
inline constexpr UINT IDC_SETUP_KEYWORD_FILE = 1992;
inline constexpr UINT IDC_SETUP_BROWSE_KEYWORD_FILE = 2041;
inline constexpr UINT IDC_SETUP_OCI_PATH = 1994;
inline constexpr UINT IDC_SETUP_BROWSE_OCI_PATH = 2043;
inline constexpr UINT IDC_SETUP_TNS_ADMIN = 1995;
inline constexpr UINT IDC_SETUP_BROWSE_TNS_ADMIN = 2045;
inline constexpr UINT IDC_SETUP_ASSOCIATE_SQL = 2036;
inline constexpr UINT IDC_SETUP_SAVE_MODIFIED = 2044;
inline constexpr UINT IDC_SETUP_TAB_PATH_NAME = 2050;
inline constexpr UINT IDC_SETUP_TAB_CLOSE_AT_MCLICK = 2053;
inline constexpr UINT IDC_SETUP_TAB_CREATE_AT_DBLCLICK = 2056;
inline constexpr UINT IDC_SETUP_TAB_DRAG_MOVE = 2066;
inline constexpr UINT IDC_SETUP_CLOSE_BTN_ON_TAB = 2071;
inline constexpr UINT IDC_SETUP_SHOW_TAB_TOOLTIP = 2073;
inline constexpr UINT IDC_SETUP_SEARCH_LOOP_MSG = 2054;
inline constexpr UINT IDC_SETUP_SEARCH_DLG_CLOSE = 1058;
inline constexpr UINT IDC_SETUP_USE_INI_FILE = 2057;
inline constexpr UINT IDC_SETUP_FIX_FLOATING_BAR = 2063;
inline constexpr UINT IDC_SETUP_MAX_MRU = 2002;
inline constexpr UINT kMaxMru = 16;

class CSetupPage : public COptionPage {
public:
    CSetupPage();

    CString m_initialDir;
    CString m_sqlLibDir;
    CString m_startupSqlFile;
    CString m_sqlKeywordFile;
    CString m_ociPath;
    CString m_tnsAdmin;
    int m_associateSql = 0;
    int m_saveModified = 0;
    int m_tabTitleIsPathName = 0;
    int m_tabCloseAtMclick = 0;
    int m_tabCreateAtDblclick = 0;
    int m_tabDragMove = 0;
    int m_closeBtnOnTab = 0;
    int m_showTabTooltip = 0;
    int m_searchLoopMsg = 0;
    int m_searchDlgCloseAtFound = 0;
    int m_useIniFile = 0;
    int m_fixFloatingBar = 0;
    UINT m_maxMru = 0;

    // Reads the page and brings the recent-file count into 1 .. 16.
    BOOL OnApply() override;

protected:
    void OnCreateControls() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void BrowseFolderInto(const WCHAR* title, CString* field);
    void BrowseFileInto(CString* field);
};
