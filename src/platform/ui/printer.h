// The printers a person can print on: the system's print queues (CUPS, through Qt) and the
// program's own "Print to PDF", which writes a PDF file so that printing works without a
// printer. A printer is named; its driver settings (paper, orientation, copies, resolution,
// duplex) travel in a DEVMODE that belongs to whoever holds it. The properties dialog asks the
// modal seam first (modal.h). UI thread only.
#pragma once

#include "platform/base/win_types.h"

#include <string>
#include <vector>

class CWnd;

inline constexpr const WCHAR* kPdfPrinterName = u"Print to PDF";

inline constexpr short DMORIENT_PORTRAIT = 1;
inline constexpr short DMORIENT_LANDSCAPE = 2;
inline constexpr short DMPAPER_LETTER = 1;
inline constexpr short DMPAPER_LEGAL = 5;
inline constexpr short DMPAPER_A3 = 8;
inline constexpr short DMPAPER_A4 = 9;
inline constexpr short DMPAPER_A5 = 11;
inline constexpr short DMPAPER_B4 = 12; // JIS
inline constexpr short DMPAPER_B5 = 13; // JIS
// A paper given by dmPaperWidth and dmPaperLength.
inline constexpr short DMPAPER_USER = 256;
inline constexpr short DMDUP_SIMPLEX = 1;
inline constexpr short DMDUP_VERTICAL = 2;
inline constexpr short DMDUP_HORIZONTAL = 3;

struct DEVMODE {
    std::u16string dmDeviceName;
    short dmOrientation = DMORIENT_PORTRAIT;
    short dmPaperSize = DMPAPER_A4;
    short dmPaperLength = 0; // tenths of a millimetre, with DMPAPER_USER
    short dmPaperWidth = 0;
    short dmCopies = 1;
    short dmPrintQuality = 0; // dots per inch
    short dmDuplex = DMDUP_SIMPLEX;
};

struct PRINTER_INFO_2 {
    std::u16string pPrinterName;
    std::u16string pComment;
    std::u16string pLocation;
    DEVMODE pDevMode; // the printer's own defaults
};

// Every printer's name: the system's queues, then the PDF printer.
std::vector<std::u16string> EnumPrinterNames();
// The system's default queue; the PDF printer when the system has none.
std::u16string GetDefaultPrinterName();
// The printer's description with its default settings; FALSE (last error
// ERROR_INVALID_PRINTER_NAME) when no printer has the name.
BOOL GetPrinterInfo(LPCWSTR printerName, PRINTER_INFO_2* info);

inline constexpr DWORD DM_OUT_BUFFER = 2;
inline constexpr DWORD DM_IN_PROMPT = 4;
inline constexpr DWORD DM_IN_BUFFER = 8;

// The printer's settings into *out: its defaults, with what `in` sets merged in (DM_IN_BUFFER)
// as far as the printer offers it; with DM_IN_PROMPT a person then edits them in the printer's
// properties dialog. IDOK, IDCANCEL (the dialog was cancelled; *out holds the settings before
// it), or -1 with the last error set when no printer has the name.
// Seam: "PrinterProperties", title the printer's name; fields "paper" (a DMPAPER number),
// "orientation" (a DMORIENT number), "copies" and "duplex", which the answerer may change.
LONG DocumentProperties(CWnd* owner, LPCWSTR printerName, DEVMODE* out, const DEVMODE* in,
                        DWORD mode);
