// CSetupPage2 ("設定(2)"): the object list shown after login, login and logout behaviour, the
// result pane's size, the editor's share of a new window, the session's date and time formats,
// the names of the text conversion to VB, fetch and LOB buffer sizes and the Unicode options.
// The options sheet fills the fields before it opens and takes them back after OK; the object
// list's choice is read back only when the page was shown. UI thread only.
#pragma once

#include "controls/common/option_page_controls.h"
#include "platform/base/cstring.h"

inline constexpr UINT IDD_SETUP_PAGE2 = 184;
inline constexpr UINT IDC_SETUP_INIT_OBJECT_LIST = 3002;
inline constexpr UINT IDC_SETUP_FILTER_SEARCH_COMMENT = 2072;
inline constexpr UINT IDC_SETUP_LOGIN_CANCEL_EXIT = 2064;
inline constexpr UINT IDC_SETUP_CONFIRM_LOGOUT = 2065;
inline constexpr UINT IDC_SETUP_MAX_MSG_ROW = 1993;
inline constexpr UINT IDC_SETUP_EDITOR_HEIGHT_RATE = 1996;
inline constexpr UINT IDC_SETUP_EDITOR_HEIGHT_PREV = 2346;
inline constexpr UINT IDC_SETUP_PASTE_LINE_SIZE = 2003;
inline constexpr UINT IDC_SETUP_NLS_DATE_FORMAT = 2084;
inline constexpr UINT IDC_SETUP_NLS_TIMESTAMP_FORMAT = 2086;
inline constexpr UINT IDC_SETUP_NLS_TIMESTAMP_TZ_FORMAT = 2090;
inline constexpr UINT IDC_SETUP_TIMEZONE = 2092;
inline constexpr UINT IDC_SETUP_NLS_DATE_LANGUAGE = 2091;
inline constexpr UINT IDC_SETUP_SQL_STMT_STR = 1933;
inline constexpr UINT IDC_SETUP_VB_CR_LF_STR = 1945;
inline constexpr UINT IDC_SETUP_FETCH_RECORD_CNT = 1947;
inline constexpr UINT IDC_SETUP_LONG_BUF_SIZE = 2000;
inline constexpr UINT IDC_SETUP_CLOB_BUF_SIZE = 2001;
inline constexpr UINT IDC_SETUP_NLS_UTF8 = 2074;
inline constexpr UINT IDC_SETUP_REPLACE_WAVE_DASH = 2076;

class CSetupPage2 : public COptionPage {
public:
    CSetupPage2();

    CString m_initObjectListType;
    int m_filterSearchComment = 0;
    int m_whenLoginCancelExit = 0;
    int m_confirmLogoutInTransaction = 0;
    int m_maxMsgRow = 0;
    UINT m_editorHeightRate = 0;
    int m_editorHeightPrev = 0;
    UINT m_pasteObjectNameLineSize = 0;
    CString m_nlsDateFormat;
    CString m_nlsTimestampFormat;
    CString m_nlsTimestampTzFormat;
    CString m_timezone;
    CString m_nlsDateLanguage;
    CString m_sqlStmtStr;
    CString m_vbCrLfStr;
    UINT m_fetchRecordCnt = 0;
    UINT m_longReadBufSize = 0;
    UINT m_clobReadBufSize = 0;
    int m_nlsUtf8 = 0;
    int m_replaceWaveDash = 0;

    BOOL OnApply() override;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
};
