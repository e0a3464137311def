// CPrintDlg: the print settings dialog that comes before every printout of an SQL text. The
// person picks a printer (with its driver settings), the margins, the extras printed and the
// font, and sees how many lines and columns fit on a page. The choices live in the profile
// section PRINT; the printer with its settings is remembered for the rest of the run. The
// caller sets the wrap mode, wrap columns and line-number width, runs it, and after IDOK
// prints on m_pDC before the dialog goes; the dialog owns the context. UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/printer.h"

#include <memory>
#include <vector>

inline constexpr int IDD_PRINT_DLG = 166;
inline constexpr UINT IDC_PRINT_PRINTER = 1002;
inline constexpr UINT IDC_PRINT_PROPERTY = 1032;
inline constexpr UINT IDC_PRINT_SPACE_LEFT = 1004;
inline constexpr UINT IDC_PRINT_SPACE_RIGHT = 1005;
inline constexpr UINT IDC_PRINT_SPACE_TOP = 1006;
inline constexpr UINT IDC_PRINT_SPACE_BOTTOM = 1007;
inline constexpr UINT IDC_PRINT_TITLE = 1008;
inline constexpr UINT IDC_PRINT_PAGE = 1010;
inline constexpr UINT IDC_PRINT_ROW_NUM = 1011;
inline constexpr UINT IDC_PRINT_DATE = 1013;
inline constexpr UINT IDC_PRINT_ROW_COL = 1019;
inline constexpr UINT IDC_PRINT_FONT_NAME = 1025;
inline constexpr UINT IDC_PRINT_FONT_SIZE = 1030;
inline constexpr UINT IDC_PRINT_FONT_BUTTON = 1034;

inline constexpr int kPrintMarginMin = 0;
inline constexpr int kPrintMarginMax = 50;

class CPrintDlg : public CDialog {
public:
    CPrintDlg();
    ~CPrintDlg() override;

    std::unique_ptr<CDC> m_pDC; // the chosen printer's context; null without one
    int m_lineMode = 0;         // the editor's LINE_MODE: 2 wraps at m_lineLen columns
    int m_lineLen = 0;
    int m_fontPoint = 0; // tenths of a point
    int m_rowNumDigits = 0;
    CString m_printerName;
    CButton m_propertyButton;
    CButton m_okButton;
    CComboBox m_printerList;
    int m_spaceBottom = 0; // margins in millimetres
    int m_spaceLeft = 0;
    int m_spaceRight = 0;
    int m_spaceTop = 0;
    int m_printPage = 0;
    int m_printTitle = 0;
    CString m_rowColText;
    int m_printRowNum = 0;
    CString m_fontSizeText;
    CString m_fontFace;
    int m_printDate = 0;
    std::unique_ptr<PRINTER_INFO_2> m_printerInfo; // with the driver settings in use

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    void LoadSettings();
    void SaveSettings();
    bool CreatePrinterDC();
    void OpenPrinter(const CString& name);
    void OnProperties();
    void OnChooseFont();
    // Reads the margins as they stand (a text that is no number keeps its value).
    void ReadMargins();
    void ClampMargins();
    void UpdateRowColText();
    void UpdateButtons();

    DialogTemplate m_dialogTemplate;
    std::vector<std::unique_ptr<CWnd>> m_labels;
    CEdit m_spaceEdits[4];
    CButton m_checks[4];
    CStatic m_rowCol;
    CStatic m_fontName;
    CStatic m_fontSize;
    CButton m_fontButton;
    CButton m_cancelButton;
};

// A description of the printer with the given driver settings merged into its own; null, after
// ShowLastErrorBox, when the printer cannot be described.
std::unique_ptr<PRINTER_INFO_2> DescribePrinterWithSettings(CWnd* owner, const CString& name,
                                                            const DEVMODE& settings);
// The text of the calling thread's last error in a box titled "Error" with the warning icon.
void ShowLastErrorBox(CWnd* owner);
// Forgets the printer remembered by the last OK, as a new run of the program starts.
void ForgetPrintDlgPrinter();
