// CGridOptionPage ("グリッド"): the result grid's marks, copy and column-width choices, its ten
// colours with buttons and the text of NULL cells, with a small preview grid that shows the
// page's values as the result grid views will. The options sheet fills m_values before it opens
// and takes them back after OK; the page changes nothing else, apart from the colour dialog's
// custom colours, which are saved whenever a colour is chosen. UI thread only.
#pragma once

#include "controls/common/option_page_controls.h"
#include "controls/grid/grid_ctrl.h"
#include "controls/grid/str_grid_data.h"
#include "document/grid_option_values.h"

inline constexpr UINT IDD_GRID_OPTION_PAGE = 182;
inline constexpr UINT IDC_GRID_OPT_SHOW_2BYTE_SPACE = 2081;
inline constexpr UINT IDC_GRID_OPT_SHOW_SPACE = 1060;
inline constexpr UINT IDC_GRID_OPT_FIT_NO_COLNAME = 2306;
inline constexpr UINT IDC_GRID_OPT_INVERT_SELECT_TEXT = 2310;
inline constexpr UINT IDC_GRID_OPT_HEADER_DBLCLK_PASTE = 2312;
inline constexpr UINT IDC_GRID_OPT_SHOW_LINE_FEED = 1991;
inline constexpr UINT IDC_GRID_OPT_SHOW_TAB = 1995;
inline constexpr UINT IDC_GRID_OPT_COPY_ESCAPE_DBLQUOTE = 2315;
inline constexpr UINT IDC_GRID_OPT_END_KEY_LIKE_EXCEL = 2316;
inline constexpr UINT IDC_GRID_OPT_COLUMN_NAME_TIP = 2320;
inline constexpr UINT IDC_GRID_OPT_FIT_TRIM_CHAR = 2322;
inline constexpr UINT IDC_GRID_OPT_NULL_TEXT = 1102;
inline constexpr UINT IDC_GRID_OPT_FIRST_COLOR = 2243;
inline constexpr UINT IDC_GRID_OPT_LAST_COLOR = 2252;
inline constexpr UINT IDC_GRID_OPT_DEFAULT_COLORS = 2024;
inline constexpr UINT IDC_GRID_OPT_PREVIEW = 2253;

class CGridOptionPage : public COptionPage {
public:
    CGridOptionPage();
    ~CGridOptionPage() override;

    GridOptionValues m_values;
    // The preview's data and grid (the data outlives the grid), for a look from outside (tests).
    CStrGridData m_previewData;
    CGridCtrl m_preview;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The colour button's index into m_values.colors; -1 for another id.
    static int ColorIndexOfButton(UINT id);
    void ResetColors();
    void BuildPreview();
    void RefreshPreview();
    void OnColorButton(UINT id);
    // The buttons show the colours of m_values.
    void ShowColors();

    // Off while the controls are filled: their change notices must not read the others.
    bool m_ready = false;
};
