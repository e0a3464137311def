// CEditorOptionPage2 ("エディタ(2)"): editing and copying behaviour of the SQL editor. The
// options sheet fills the fields before it opens and takes them back after OK. UI thread only.
#pragma once

#include "controls/common/option_page_controls.h"

inline constexpr UINT IDD_EDITOR_OPTION_PAGE2 = 161;
inline constexpr UINT IDC_EDIT_OPT_COPY_LOWER_NAME = 2047;
inline constexpr UINT IDC_EDIT_OPT_COPY_QUOTED_NAME = 2051;
inline constexpr UINT IDC_EDIT_OPT_AUTO_INDENT = 2087;
inline constexpr UINT IDC_EDIT_OPT_DRAG_DROP_EDIT = 2093;
inline constexpr UINT IDC_EDIT_OPT_TAB_AS_SPACE = 2091;
inline constexpr UINT IDC_EDIT_OPT_ROW_COPY_AT_NO_SEL = 1071;
inline constexpr UINT IDC_EDIT_OPT_CLEAR_AFTER_COPY = 1073;

class CEditorOptionPage2 : public COptionPage {
public:
    CEditorOptionPage2();

    int m_copyLowerName = 0;
    int m_copyQuotedName = 0;
    int m_autoIndent = 0;
    int m_dragDropEdit = 0;
    int m_tabAsSpace = 0;
    int m_rowCopyAtNoSel = 0;
    int m_clearAfterCopy = 0;

protected:
    void OnCreateControls() override;
    void DoDataExchange(CDataExchange* dx) override;
};
