// CFuncOptionPage3 ("機能(3)"): SQL formatting, the sibling grid program's use of the selection
// and how long the second session waits idle. The options sheet fills the fields before it opens
// and takes them back after OK. UI thread only.
#pragma once

#include "controls/common/option_page_controls.h"

inline constexpr UINT IDD_FUNC_OPTION_PAGE3 = 203;
inline constexpr UINT IDC_FUNC_OPT_COMMA_BEFORE_NAME = 2330;
inline constexpr UINT IDC_FUNC_OPT_WORD_SET_RIGHT = 2332;
inline constexpr UINT IDC_FUNC_OPT_PUT_SEMICOLON = 2334;
inline constexpr UINT IDC_FUNC_OPT_NEXT_LINE_POS = 1936;
inline constexpr UINT IDC_FUNC_OPT_USE_SELECTED_AREA = 2342;
inline constexpr UINT IDC_FUNC_OPT_ASYNC_LOGOUT_TIME = 1943;

class CFuncOptionPage3 : public COptionPage {
public:
    CFuncOptionPage3();

    int m_commaPositionIsBeforeCname = 0;
    int m_wordSetRight = 0;
    int m_putSemicolon = 0;
    UINT m_nextLinePos = 0;
    int m_useSelectedArea = 0;
    int m_asyncSsLogoutTime = 0;

protected:
    void OnCreateControls() override;
    void DoDataExchange(CDataExchange* dx) override;
};
