// The print layout from the device's resolution, the margins and the font, and the page loop:
// rows wrapped with the text model's wrap rule and drawn with the editor's run painter.
#include "controls/edit/edit_print.h"

#include "controls/common/check_grep_cancel.h"
#include "controls/common/draw_text_run.h"
#include "platform/base/progress_sink.h"
#include "platform/base/wformat.h"
#include "platform/ui/dc.h"
#include "text/edit_data.h"
#include "text/wstr.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

namespace {

constexpr double kMillimetresPerInch = 25.4;
// Blank digits between the line number and the rule.
constexpr int kNumberGapDigits = 2;
constexpr unsigned kFirstPrintableAscii = 0x21;
constexpr unsigned kLastPrintableAscii = 0x7E;

// Measures on the printer context with the font selected into it.
class DeviceMeasureDC : public CMeasureDC {
public:
    explicit DeviceMeasureDC(CDC* dc) : m_dc(dc) {}
    int MeasureChar(unsigned cp) override
    {
        WCHAR units[2];
        const int count = static_cast<int>(wstr_put_cp(units, cp) - units);
        SIZE size;
        m_dc->GetTextExtentPoint32(units, count, &size);
        return size.cx;
    }
    bool IsFixedPitch() override
    {
        TEXTMETRIC tm;
        m_dc->GetTextMetrics(&tm);
        // TMPF_FIXED_PITCH is set for fonts of variable pitch, so a clear bit means fixed pitch.
        return (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
    }
    // widths takes 95 entries, for 0x20 to 0x7E inclusive.
    void MeasureAscii(int* widths) override { m_dc->GetCharWidth32(0x20, 0x7E, widths); }

private:
    CDC* m_dc;
};

int Length(const WCHAR* text)
{
    int n = 0;
    while (text != nullptr && text[n] != 0)
        ++n;
    return n;
}

// Title and date share a line two lines above the text area and are placed in columns, counting
// each UTF-16 unit as one. With 80 columns of 10 pixels a title of 20 units starts 60 * 10 / 2 =
// 300 pixels in, and the 16 characters of the date start at column 63.
void DrawHeader(EditPrintContext* c)
{
    const int y = c->top - 2 * c->lineHeight;
    const int titleLength = Length(c->title);
    if (titleLength > 0)
        c->device->TextOut((c->charsPerLine - titleLength) * c->charWidth / 2 + c->left, y,
                           c->title, titleLength);
    const int dateLength = Length(c->dateText);
    if (c->date && dateLength > 0)
        c->device->TextOut((c->charsPerLine - dateLength - 1) * c->charWidth + c->left, y,
                           c->dateText, dateLength);
}

void DrawRule(EditPrintContext* c, int textX, int y)
{
    c->device->MoveTo(textX - c->charWidth, y);
    c->device->LineTo(textX - c->charWidth, y + c->lineHeight);
}

void DrawLineNumber(EditPrintContext* c, int row, int y)
{
    std::string digits = std::to_string(row + 1);
    // Pads on the left to line the numbers up: with 4 digits, row 41 prints as 42 after two
    // spaces. A number longer than the field is printed whole.
    std::u16string number(static_cast<std::size_t>(
                              std::max(0, c->lineNumberDigits - static_cast<int>(digits.size()))),
                          u' ');
    number.append(digits.begin(), digits.end());
    c->device->TextOut(c->left, y, number.c_str(), static_cast<int>(number.size()));
}

// A column is as wide as the widest narrow character, measured as the rows are wrapped, so
// that a row of as many characters as the layout promises columns is never wrapped, whatever
// the font's pitch.
int WidestNarrowCharacter(EditPrintContext& c)
{
    int widest = 0;
    for (unsigned cp = kFirstPrintableAscii; cp <= kLastPrintableAscii; ++cp)
        widest = std::max(widest, c.widthCache->GetAdvance(c.measure.get(), cp));
    return widest;
}

// 1 when the user chose to stop the job.
int ReportPage(ProgressSink* progress, int row, int pageNumber)
{
    progress->SetPos(row);
    progress->SetText(1, wfmt_format(u"印刷中... %d ページ", pageNumber).c_str());
    return CheckGrepCancel(progress, nullptr);
}

void StartPage(EditPrintContext* c)
{
    // A failure is only noted here; the loops of EditPrintPages test failed and stop.
    if (c->device->StartPage() <= 0)
        c->failed = 1;
}

void EndPage(EditPrintContext* c)
{
    if (c->device->EndPage() <= 0)
        c->failed = 1;
}

} // namespace

EditPrintContext::~EditPrintContext()
{
    // font is deleted after this body and must not be selected into the device by then. When
    // EditPrintDocument has already put the old font back, nothing is left to do.
    if (device != nullptr && font && device->GetCurrentFont() == font.get())
        device->SelectObject(oldFont);
}

void EditPrintInit(EditPrintContext* context, CDC* device, const WCHAR* title, const RECT* margins,
                   int pageNumbers, int date, int lineNumberDigits)
{
    context->device = device;
    // Title and margins are kept as pointers: the margins must live until EditPrintSetup has run,
    // the title until the last page header is drawn.
    context->title = title;
    context->margins = margins;
    context->pageNumbers = pageNumbers;
    context->date = date;
    context->lineNumberDigits = lineNumberDigits;
    context->dateText[0] = 0;
    if (!date)
        return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[kPrintDateTextSize];
    // text is as large as dateText, so n leaves room for the closing zero; on failure strftime
    // gives 0 and the date stays empty.
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    for (std::size_t i = 0; i < n; ++i)
        context->dateText[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
    context->dateText[n] = 0;
}

int EditPrintSetup(EditPrintContext* context, const WCHAR* fontFace, int pointSize,
                   int charsPerLine, CEditData* data)
{
    EditPrintContext& c = *context;
    CDC* dc = c.device;
    dc->SetMapMode(MM_TEXT);
    c.pageWidth = dc->GetDeviceCaps(HORZRES);
    c.pageHeight = dc->GetDeviceCaps(VERTRES);
    c.pixelsPerInchX = dc->GetDeviceCaps(LOGPIXELSX);
    c.pixelsPerInchY = dc->GetDeviceCaps(LOGPIXELSY);

    c.font = std::make_unique<CFont>();
    c.font->CreatePointFont(pointSize, fontFace, dc);
    // The font must be in the device before the metrics and widths below are taken, as they are
    // read from what is selected.
    c.oldFont = dc->SelectObject(c.font.get());

    // Rounded up to whole pixels per millimetre: 600 dpi gives 23.6, so 24, and a 20 mm margin
    // takes 480 pixels.
    const int py = static_cast<int>(std::ceil(c.pixelsPerInchY / kMillimetresPerInch));
    const int px = static_cast<int>(std::ceil(c.pixelsPerInchX / kMillimetresPerInch));
    // Drawing starts at the printable area's corner, so the unprintable strip at the top and left
    // counts towards those margins.
    c.top = py * c.margins->top - dc->GetDeviceCaps(PHYSICALOFFSETY);
    c.bottom = py * c.margins->bottom;
    c.left = px * c.margins->left - dc->GetDeviceCaps(PHYSICALOFFSETX);
    c.right = px * c.margins->right;

    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    // Divides the page below: no font may make it 0.
    c.lineHeight = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));

    c.measure = std::make_unique<DeviceMeasureDC>(dc);
    c.widthCache = std::make_unique<CCharWidthCache>();
    c.widthCache->m_tabSize = kDefaultTabSize;
    c.widthCache->m_spacing = 0;
    // On failure the print font stays selected; the context's destructor gives the old one back.
    if (c.widthCache->Reset(c.measure.get()) != 0)
        return 1;
    if (data != nullptr)
        c.widthCache->m_tabSize = data->m_disp.m_widthCache.m_tabSize;
    c.digitWidth = c.widthCache->GetWidth(c.measure.get(), u'0');
    c.charWidth = std::max(1, WidestNarrowCharacter(c));
    c.tabRule = std::make_unique<int>(kTabToStops);

    c.numberColumn =
        c.lineNumberDigits > 0 ? (c.lineNumberDigits + kNumberGapDigits) * c.digitWidth : 0;
    if (charsPerLine == -1) {
        // With 4800 printable pixels, margins of 400 and 480 and a number column of 420, 3500 are
        // left, which makes 70 columns of 50.
        c.textWidth = c.pageWidth - c.right - c.left - c.numberColumn;
        c.charsPerLine = c.textWidth / c.charWidth;
    } else {
        c.charsPerLine = charsPerLine;
        c.textWidth = charsPerLine * c.charWidth;
    }
    // A page always holds a line, so that a full page can always be finished.
    c.linesPerPage = std::max(1, (c.pageHeight - c.top - c.bottom) / c.lineHeight);
    return 0;
}

void EditPrintFooter(EditPrintContext* context, int pageNumber)
{
    EditPrintContext& c = *context;
    if (!c.pageNumbers)
        return;
    const std::string digits = std::to_string(pageNumber);
    const std::u16string text(digits.begin(), digits.end());
    const int length = static_cast<int>(text.size());
    // Two lines below the text area, but pulled up onto the printable area when a narrow
    // bottom margin would cut the number off; never into the text area.
    const int textEnd = c.pageHeight - c.bottom;
    // With a page of 6600, lines of 100 and a bottom margin of 480 the number stands at 6120 + 200
    // = 6320; with a margin of 150 it is pulled up from 6650 to 6500.
    const int y =
        std::max(textEnd, std::min(textEnd + 2 * c.lineHeight, c.pageHeight - c.lineHeight));
    c.device->TextOut((c.charsPerLine - length) * c.charWidth / 2 + c.left, y, text.c_str(),
                      length);
}

void EditPrintNextLine(EditPrintContext* context, int* y, int* textX, int* lineOnPage,
                       int* pageNumber)
{
    EditPrintContext& c = *context;
    *y += c.lineHeight;
    if (++*lineOnPage < c.linesPerPage)
        return;
    *lineOnPage = 0;
    *textX = c.left + c.numberColumn;
    *y = c.top;
    // pageNumber is still that of the full page here, so the foot must be drawn before the page
    // ends and the count goes up.
    EditPrintFooter(context, *pageNumber);
    EndPage(context);
    StartPage(context);
    DrawHeader(context);
    ++*pageNumber;
}

int EditPrintPages(EditPrintContext* context, CEditData* data, ProgressSink* progress)
{
    EditPrintContext& c = *context;
    int textX = c.left + c.numberColumn;
    int y = c.top;
    int pageNumber = 1;
    int lineOnPage = 0;
    // The first page is opened here and later ones by EditPrintNextLine, which leaves one open for
    // the end of this function to finish.
    StartPage(context);
    DrawHeader(context);
    const int rows = data->GetLineCount();
    if (progress != nullptr)
        progress->SetRange(1, rows);
    // 0 matches no page, so page 1 is reported before its first row. The check runs between rows,
    // so a row that fills several pages reports only the page reached after it.
    int reportedPage = 0;
    for (int row = 0; row < rows && !c.failed; ++row) {
        if (progress != nullptr && reportedPage != pageNumber) {
            reportedPage = pageNumber;
            if (ReportPage(progress, row, pageNumber) != 0)
                return EDIT_PRINT_CANCELLED;
        }
        if (c.lineNumberDigits > 0) {
            DrawLineNumber(context, row, y);
            DrawRule(context, textX, y);
        }
        const WCHAR* text = data->GetLineText(row);
        const int length = data->GetLineLength(row);
        if (length == 0) {
            // An empty row would skip the wrap loop, yet it takes up a line.
            EditPrintNextLine(context, &y, &textX, &lineOnPage, &pageNumber);
            continue;
        }
        // The wrap rule takes at least one character, so every pass moves on, however narrow
        // the text area.
        for (int pos = 0; pos < length && !c.failed;) {
            // Each pass prints one line: a row of 180 units may go as 80, 80 and 20.
            const int units = data->CalcWrapPos(text + pos, length - pos, c.textWidth,
                                                c.measure.get(), *c.widthCache);
            const CRect rect(textX, y, textX + c.textWidth, y + c.lineHeight);
            DrawTextRun(*c.tabRule, c.device, c.device, text + pos, units, rect, *c.widthCache,
                        c.measure.get(), textX, ETO_OPAQUE, 0, 0);
            pos += units;
            EditPrintNextLine(context, &y, &textX, &lineOnPage, &pageNumber);
            // y is now on the next line, so the rule goes on beside the rest of the row while the
            // number is not repeated.
            if (c.lineNumberDigits > 0 && pos < length)
                DrawRule(context, textX, y);
        }
    }
    if (!c.failed) {
        EditPrintFooter(context, pageNumber);
        EndPage(context);
    }
    return c.failed ? EDIT_PRINT_FAILED : 0;
}

int EditPrintDocument(EditPrintContext* context, CEditData* data, ProgressSink* progress)
{
    const int result = EditPrintPages(context, data, progress);
    // The font comes out of the device before the job ends, so the context's destructor finds
    // another font selected and leaves the device alone.
    context->device->SelectObject(context->oldFont);
    if (result == EDIT_PRINT_CANCELLED) {
        context->device->AbortDoc();
        return result;
    }
    // The job is ended after a failure too; a failing EndDoc turns success into EDIT_PRINT_FAILED.
    return context->device->EndDoc() > 0 ? result : EDIT_PRINT_FAILED;
}
