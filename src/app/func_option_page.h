// CFuncOptionPage ("機能"): DBMS_OUTPUT, how statements run, the SQL history files and the
// SELECT statement builder. The fields that depend on a check box are enabled only while it
// allows them. The options sheet fills the fields before it opens and takes them back after OK.
// UI thread only.
#pragma once

#include "controls/common/option_page_controls.h"
#include "platform/base/cstring.h"

inline constexpr UINT IDD_FUNC_OPTION_PAGE = 139;
inline constexpr UINT IDC_FUNC_OPT_DBMS_OUTPUT = 1967;
inline constexpr UINT IDC_FUNC_OPT_DBMS_OUTPUT_SIZE = 1980;
inline constexpr UINT IDC_FUNC_OPT_DBMS_OUTPUT_UNLIMITED = 2347;
inline constexpr UINT IDC_FUNC_OPT_IGNORE_SQL_ERROR = 2011;
inline constexpr UINT IDC_FUNC_OPT_REFRESH_AFTER_DDL = 2014;
inline constexpr UINT IDC_FUNC_OPT_FIT_AFTER_SELECT = 2016;
inline constexpr UINT IDC_FUNC_OPT_CHECK_BIND = 2020;
inline constexpr UINT IDC_FUNC_OPT_PRINT_BIND = 2025;
inline constexpr UINT IDC_FUNC_OPT_PRINT_LONGOPS = 2027;
inline constexpr UINT IDC_FUNC_OPT_RUN_SELECTED_AREA = 2032;
inline constexpr UINT IDC_FUNC_OPT_FETCH_BLOCK_MODE = 2034;
inline constexpr UINT IDC_FUNC_OPT_AVOID_ORA_3113 = 2037;
inline constexpr UINT IDC_FUNC_OPT_SQL_LIMIT = 1983;
inline constexpr UINT IDC_FUNC_OPT_SQL_LIMIT_SIZE = 1985;
inline constexpr UINT IDC_FUNC_OPT_MAX_FETCH_RECORDS = 1987;
inline constexpr UINT IDC_FUNC_OPT_SQL_LOGGING = 2021;
inline constexpr UINT IDC_FUNC_OPT_SQL_LOG_DIR = 2204;
inline constexpr UINT IDC_FUNC_OPT_BROWSE_LOG_DIR = 2205;
inline constexpr UINT IDC_FUNC_OPT_SQL_LOG_UNIQ_FILE = 2023;
inline constexpr UINT IDC_FUNC_OPT_SELECT_SEMICOLON = 2006;
inline constexpr UINT IDC_FUNC_OPT_ADD_TABLE_NAME = 2010;
inline constexpr UINT IDC_FUNC_OPT_ADD_ALIAS_NAME = 2013;
inline constexpr UINT IDC_FUNC_OPT_ALIAS_NAME = 1986;

class CFuncOptionPage : public COptionPage {
public:
    CFuncOptionPage();

    int m_dbmsOutputEnable = 0;
    int m_dbmsOutputBufSize = 0;
    int m_dbmsOutputUnlimited = 0;
    int m_ignoreSqlError = 0;
    int m_refreshTableListAfterDdl = 0;
    int m_adjustColWidthAfterSelect = 0;
    int m_checkBindParams = 0;
    int m_printBindParams = 0;
    int m_printSessionLongops = 0;
    int m_sqlRunSelectedArea = 0;
    int m_fetchBlockMode = 0;
    int m_avoidOra3113 = 0;
    int m_sqlLimitCheckEnable = 0;
    int m_sqlLimitSize = 0;
    UINT m_maxFetchRecords = 0;
    int m_sqlLogging = 0;
    CString m_sqlLogDir;
    int m_sqlLogUniqFile = 0;
    int m_selectSqlUseSemicolon = 0;
    int m_addTableName = 0;
    int m_addAliasName = 0;
    CString m_aliasName;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnDbmsOutputCheck();
    void OnSqlLoggingCheck();
    void OnSqlLimitCheck();
    void OnNamePrefixCheck();
    void OnBrowseLogDir();
    // Each control enabled or not as the check box it depends on says.
    void EnableDbmsOutputFields();
    void EnableSqlLogFields();
    void EnableSqlLimitField();
    void EnableNamePrefixFields();
    void Enable(UINT id, bool enabled);
};
