// CDBExtFileDialog: the file dialog with encoding and line-end choices that every
// encoding-aware file prompt uses. Its extension panel is one of four templates: 162 (encoding),
// 183 (encoding and line end), 201 and 208 (both, with the output options of the result
// exports: quotes, column names and, on 201, results only). The members are preset before the
// dialog runs and hold the user's choice after OK. UI thread only.
#pragma once

#include "controls/common/places_bar_file_dlg.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dlg_controls.h"

#include <memory>
#include <vector>

inline constexpr int IDD_FILE_OPEN_ENCODING = 162;
inline constexpr int IDD_FILE_SAVE_ENCODING = 183;
inline constexpr int IDD_FILE_DOWNLOAD = 201;
inline constexpr int IDD_FILE_GRID_SAVE = 208;

inline constexpr UINT IDC_KANJI_CODE = 1012;
inline constexpr UINT IDC_LINE_END = 1015;
inline constexpr UINT IDC_PUT_DQUOTE = 2324;
inline constexpr UINT IDC_PUT_COLUMN_NAME = 2341;
inline constexpr UINT IDC_RESULT_ONLY = 2105;

class CDBExtFileDialog : public CPlacesBarFileDlg {
public:
    using CPlacesBarFileDlg::CPlacesBarFileDlg;

    // Chooses the extension panel (one of the IDD_FILE_* templates) and enables it.
    void UseTemplate(int templateId);

    int m_kanjiCode = 0;
    int m_lineEnd = 0;
    int m_allowAuto = 0;
    int m_putDquote = 0;
    int m_putColumnName = 0;
    int m_resultOnly = 0;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnFileNameOK() override;

private:
    CButton* Check(UINT id) const;

    int m_templateId = 0;
    DialogTemplate m_panel;
    std::vector<std::unique_ptr<CWnd>> m_controls;
};
