// Printing a whole text on a printer context: a header with the title and the date, line
// numbers with a rule, rows wrapped to the printable width, the page number at the foot. The
// print command makes a context, fills it with EditPrintInit and EditPrintSetup (which also
// serves the print dialog's lines-and-columns figure), opens the job and calls
// EditPrintDocument, which prints the pages and ends the job. The context owns its font, width
// cache and tab rule; the device stays the caller's and must outlive the context. The UI thread
// sets the context up and opens the job; the document may then be printed on a worker while
// the UI thread waits.
#pragma once

#include "platform/base/win_types.h"
#include "platform/ui/font.h"
#include "text/char_width_cache.h"

#include <memory>

class CDC;
class CEditData;
class ProgressSink;

inline constexpr int kPrintDateTextSize = 100;

struct EditPrintContext {
    EditPrintContext() = default;
    // Gives the device its old font back when the print font is still selected.
    ~EditPrintContext();
    EditPrintContext(const EditPrintContext&) = delete;
    EditPrintContext& operator=(const EditPrintContext&) = delete;

    const WCHAR* title = nullptr; // null or empty: no title
    int pageNumbers = 0;
    int date = 0;
    WCHAR dateText[kPrintDateTextSize] = {};
    CDC* device = nullptr;
    std::unique_ptr<CFont> font;
    CFont* oldFont = nullptr;
    int pageWidth = 0; // printable area, device pixels
    int pageHeight = 0;
    int pixelsPerInchX = 0;
    int pixelsPerInchY = 0;
    int lineHeight = 0;
    int charWidth = 0; // a column: the widest narrow character
    int charsPerLine = 0;
    int textWidth = 0;
    int linesPerPage = 0;
    const RECT* margins = nullptr; // millimetres, the caller's
    int left = 0;                  // the margins in device pixels
    int top = 0;
    int right = 0;
    int bottom = 0;
    int lineNumberDigits = 0; // 0: no line numbers
    std::unique_ptr<CCharWidthCache> widthCache;
    std::unique_ptr<int> tabRule;
    int digitWidth = 0;
    // Widths are measured on the device with the print font.
    std::unique_ptr<CMeasureDC> measure;
    int numberColumn = 0; // width of the line-number field with its gap
    // Set when a page could not be started or ended; nothing more is drawn.
    int failed = 0;
};

// Stores the job's choices; with date set, the current local time as "%Y-%m-%d %H:%M".
void EditPrintInit(EditPrintContext* context, CDC* device, const WCHAR* title, const RECT* margins,
                   int pageNumbers, int date, int lineNumberDigits);
// Lays the page out for the font (face, size in tenths of a point) and the characters per line
// (-1: as many as the width takes); the tab size is the text's when one is given. Selects the
// print font into the device. 0, or 1 when the width table cannot be had.
int EditPrintSetup(EditPrintContext* context, const WCHAR* fontFace, int pointSize,
                   int charsPerLine, CEditData* data);
inline constexpr int EDIT_PRINT_FAILED = 1;
inline constexpr int EDIT_PRINT_CANCELLED = 2;

// Prints every row of the text, one page after another. With a progress sink (the job runs on
// a worker under the cancel dialog) each page reports the row reached and its number, and asks
// whether to stop. 0, EDIT_PRINT_FAILED when the device failed (the caller's EndDoc then fails
// as well), or EDIT_PRINT_CANCELLED when the user stopped it (the caller aborts the job).
int EditPrintPages(EditPrintContext* context, CEditData* data, ProgressSink* progress = nullptr);
// The pages, then the device's old font back and the job ended (EndDoc), or aborted when the
// user stopped it; the same results. Call it on the thread that draws: the toolkit's PDF writer
// embeds, at the job's end, fonts that live only as long as the drawing thread.
int EditPrintDocument(EditPrintContext* context, CEditData* data, ProgressSink* progress);
// One printed line further down; a full page is finished and the next one begun.
void EditPrintNextLine(EditPrintContext* context, int* y, int* textX, int* lineOnPage,
                       int* pageNumber);
// The page number at the foot, when page numbers are on.
void EditPrintFooter(EditPrintContext* context, int pageNumber);
