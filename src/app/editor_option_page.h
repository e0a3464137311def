// CEditorOptionPage ("エディタ"): the SQL editor's tab stop, wrap column, spacing and margins,
// its display marks and its colours, shown at once in a preview editor over a sample statement.
// The options sheet fills the fields before it opens and takes them back after OK; the page
// changes nothing else, apart from the colour dialog's custom colours, which are saved whenever
// a colour is chosen. UI thread only.
#pragma once

#include "controls/common/option_page_controls.h"
#include "controls/edit/edit_ctrl.h"
#include "settings/option_data.h"
#include "text/edit_data.h"

inline constexpr UINT IDD_EDITOR_OPTION_PAGE = 138;
inline constexpr UINT IDC_EDIT_OPT_TABSTOP = 1982;
inline constexpr UINT IDC_EDIT_OPT_LINE_LEN = 2085;
inline constexpr UINT IDC_EDIT_OPT_ROW_SPACE = 2040;
inline constexpr UINT IDC_EDIT_OPT_CHAR_SPACE = 2045;
inline constexpr UINT IDC_EDIT_OPT_TOP_SPACE = 2067;
inline constexpr UINT IDC_EDIT_OPT_LEFT_SPACE = 2077;
inline constexpr UINT IDC_EDIT_OPT_SHOW_ROW_LINE = 2096;
inline constexpr UINT IDC_EDIT_OPT_SHOW_EDIT_ROW = 2102;
inline constexpr UINT IDC_EDIT_OPT_IME_CARET_COLOR = 2101;
inline constexpr UINT IDC_EDIT_OPT_SHOW_LINE_FEED = 1991;
inline constexpr UINT IDC_EDIT_OPT_SHOW_TAB = 1995;
inline constexpr UINT IDC_EDIT_OPT_SHOW_ROW_NUM = 2030;
inline constexpr UINT IDC_EDIT_OPT_SHOW_COL_NUM = 2033;
inline constexpr UINT IDC_EDIT_OPT_SHOW_SPACE = 1060;
inline constexpr UINT IDC_EDIT_OPT_SHOW_2BYTE_SPACE = 2081;
inline constexpr UINT IDC_EDIT_OPT_BRACKETS_BOLD = 1076;
inline constexpr UINT IDC_EDIT_OPT_DEFAULT_COLORS = 2024;
inline constexpr UINT IDC_EDIT_OPT_PREVIEW = 2098;
// The colours with a button; the IME caret colour and the last slot pass through unchanged.
inline constexpr int kEditorColorButtons = 11;

class CEditorOptionPage : public COptionPage {
public:
    CEditorOptionPage();
    ~CEditorOptionPage() override;

    int m_tabStop = 0;
    int m_lineLen = 0;
    int m_rowSpace = 0;
    int m_charSpace = 0;
    int m_topSpace = 0;
    int m_leftSpace = 0;
    int m_showRowLine = 0;
    int m_showEditRow = 0;
    int m_imeCaretColor = 0;
    int m_showLineFeed = 0;
    int m_showTab = 0;
    int m_showRowNum = 0;
    int m_showColNum = 0;
    int m_showSpace = 0;
    int m_show2ByteSpace = 0;
    int m_showBracketsBold = 0;
    int m_colors[kEditorColorSlots] = {};

    // The sample text and the preview editor over it, for a look from outside (tests).
    CEditData m_sample;
    CEditCtrl m_preview;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The colour button's index into m_colors; -1 for another id.
    static int ColorIndexOfButton(UINT id);
    void OnDefaultColors();
    void UpdatePreview();
    void ChooseColor(int index);
    void ShowColors();

    // Off while the controls are filled: their change notices must not read the others.
    bool m_ready = false;
};
