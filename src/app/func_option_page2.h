// CFuncOptionPage2 ("機能(2)"): how object source is written, which words keyword completion
// offers (with a check list of the object types) and the SQL input help. The options sheet fills
// the fields before it opens and takes them back after OK; the object types are read back from
// the list only when the page was shown. UI thread only.
#pragma once

#include "controls/common/option_page_controls.h"
#include "settings/option_data.h"

inline constexpr UINT IDD_FUNC_OPTION_PAGE2 = 180;
inline constexpr UINT IDC_FUNC_OPT_OBJECT_NAME_FORMAT = 2100;
inline constexpr UINT IDC_FUNC_OPT_STORAGE_FORMAT = 2103;
inline constexpr UINT IDC_FUNC_OPT_GET_GRANT_SQL = 2234;
inline constexpr UINT IDC_FUNC_OPT_GET_BODY_SQL = 2236;
inline constexpr UINT IDC_FUNC_OPT_TABLE_NAME_COMPLETION = 2055;
inline constexpr UINT IDC_FUNC_OPT_COLUMN_NAME_COMPLETION = 2061;
inline constexpr UINT IDC_FUNC_OPT_PUBLIC_SYNONYM_COMPLETION = 2060;
inline constexpr UINT IDC_FUNC_OPT_PLSQL_COMPLETION = 2065;
inline constexpr UINT IDC_FUNC_OPT_ALIAS_COMPLETION = 2062;
inline constexpr UINT IDC_FUNC_OPT_OBJECT_TYPES = 2301;
inline constexpr UINT IDC_FUNC_OPT_ESC_CANCEL = 2233;
inline constexpr UINT IDC_FUNC_OPT_KEYWORD_WINDOW = 2230;
inline constexpr UINT IDC_FUNC_OPT_CODE_ASSIST = 2231;
inline constexpr UINT IDC_FUNC_OPT_CODE_ASSIST_DB_LINK = 2237;
inline constexpr UINT IDC_FUNC_OPT_PARAM_ASSIST = 2235;
inline constexpr UINT IDC_FUNC_OPT_GRAY_CANDIDATE = 2241;
inline constexpr UINT IDC_FUNC_OPT_INCR_SEARCH = 2240;
inline constexpr UINT IDC_FUNC_OPT_COMMENT_ON_ASSIST = 2242;
inline constexpr UINT IDC_FUNC_OPT_SORT_COLUMN_KEY = 2302;
inline constexpr UINT IDC_FUNC_OPT_DISP_CNT = 1932;
inline constexpr UINT IDC_FUNC_OPT_MAX_COMMENT_WIDTH = 1933;

class CFuncOptionPage2 : public COptionPage {
public:
    CFuncOptionPage2();

    int m_objectNameFormat = 0;
    int m_storageFormat = 0;
    int m_getGrantSql = 0;
    int m_getBodySql = 0;
    int m_tableNameCompletion = 0;
    int m_columnNameCompletion = 0;
    int m_publicSynonymCompletion = 0;
    int m_plsqlCompletion = 0;
    int m_tableAliasNameCompletion = 0;
    int m_keywordCompletionEscCancel = 0;
    int m_useKeywordWindow = 0;
    int m_enableCodeAssist = 0;
    int m_enableCodeAssistDbLink = 0;
    int m_enableParamAssist = 0;
    int m_enableCodeAssistGrayCandidate = 0;
    int m_enableCodeAssistIncrSearch = 0;
    int m_dispCommentOnCodeAssist = 0;
    int m_sortColumnKey = 0;
    int m_dispCnt = 0;
    int m_maxCommentDispWidth = 0;
    int m_cot[kCotCount] = {};

    BOOL OnApply() override;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
};
