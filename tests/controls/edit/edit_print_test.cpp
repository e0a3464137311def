/*
 * Prints texts to PDF files and reads the pages back to check the layout, the order of the rows,
 * the page breaks and the progress reports. The fixture gives each test a temporary folder, and
 * its Run method does a whole job: device, context, layout, then pages. Several tests call Run
 * first without data to learn the lines per page and columns per line, and build a text from those
 * numbers so that the expected page count is known. The last two tests stop after the layout and
 * compare the context's fields or wrap positions directly.
 */
#include "controls/edit/edit_print.h"

#include "platform/base/progress_sink.h"
#include "platform/ui/dc.h"
#include "platform/ui/printer.h"
#include "support/edit_text.h"
#include "support/pdf_text.h"
#include "support/progress_recorder.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PrintJob {
    // The fields stand in the order of RECT, so a braced list such as {15, 20, 15, 15} sets left
    // 15, top 20, right 15 and bottom 15.
    RECT margins; // millimetres: left, top, right, bottom
    int digits;
    int charsPerLine;
    const WCHAR* title;
    int pageNumbers;
    int date;
};

// What Run learnt. The measurements are filled as soon as the layout succeeds, so they are usable
// even when printed is false, as it is after a layout without data.
struct PrintResult {
    bool printed = false;
    int linesPerPage = 0;
    int charsPerLine = 0;
    std::u16string dateText;
};

// Whitespace out, NFKC as the PDF reader gives it: what a row reads as on the page.
std::u16string Squeezed(const std::u16string& text)
{
    std::u16string out;
    for (char16_t c :
         QString::fromStdU16String(text).normalized(QString::NormalizationForm_KC).toStdU16String())
        if (c != u' ' && c != u'\n' && c != u'\t' && c != u'\r')
            out += c;
    return out;
}

std::u16string Digits(int n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// Columns of a row in the print font: ASCII one, everything else two.
int Columns(const std::u16string& row)
{
    // Counts UTF-16 units, not characters, and takes each one from 0x80 up as two columns. That
    // suits the ASCII and full-width Japanese rows used here; a surrogate pair would count four.
    int columns = 0;
    for (char16_t c : row)
        columns += c < 0x80 ? 1 : 2;
    return columns;
}

class EditPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        m_folder = MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
    }
    void TearDown() override { RemoveFolder(m_folder); }

    // Lays out (data null) or prints the text to a PDF file: A5 at 300 dots per inch, 11 points.
    PrintResult Run(const PrintJob& job, CEditData* data, const std::string& file)
    {
        // Starts as not printed with zero measurements, so each early return below reports failure
        // without further work.
        PrintResult result;
        CDC dc;
        DEVMODE settings;
        settings.dmPaperSize = DMPAPER_A5;
        settings.dmPrintQuality = 300;
        if (!dc.CreateDC(nullptr, kPdfPrinterName, nullptr, &settings))
            return result;
        EditPrintContext context;
        EditPrintInit(&context, &dc, job.title, &job.margins, job.pageNumbers, job.date,
                      job.digits);
        // The font size is in tenths of a point, so 110 is 11 points. A charsPerLine of -1 leaves
        // the number of columns to the layout, which then takes as many as fit the text area.
        if (EditPrintSetup(&context, u"ＭＳ ゴシック", 110, job.charsPerLine, data) != 0)
            return result;
        result.linesPerPage = context.linesPerPage;
        result.charsPerLine = context.charsPerLine;
        result.dateText = context.dateText;
        // A layout run ends here, before StartDoc, so the empty file name passed with it is never
        // used.
        if (data == nullptr)
            return result;
        // info holds bare pointers, so the converted name needs a variable that lives until
        // StartDoc has used it.
        const std::u16string output = QString::fromStdString(file).toStdU16String();
        DOCINFO info;
        info.lpszDocName = job.title;
        info.lpszOutput = output.c_str();
        if (dc.StartDoc(&info) <= 0)
            return result;
        // The result is kept instead of returning at once: after a failure the old font must still
        // be selected back and the document ended. Both the pages and EndDoc have to succeed for
        // printed to become true.
        const int failed = EditPrintPages(&context, data);
        dc.SelectObject(context.oldFont);
        result.printed = dc.EndDoc() > 0 && failed == 0;
        return result;
    }

    std::vector<std::u16string> Pages(const std::string& file)
    {
        std::vector<std::u16string> pages;
        // A failed read is recorded but does not stop the test; the callers go on to compare the
        // number of pages.
        EXPECT_TRUE(ReadPdfPages(file, &pages)) << file;
        return pages;
    }

    // The tests append bare file names to this, so it must end with a path separator for the files
    // to land inside the folder.
    std::string m_folder;
};

TEST_F(EditPrintTest, PrintsHeaderNumbersAndEveryCharacterInOrderOnTheRightPages)
{
    const PrintJob job{{15, 20, 15, 15}, 3, -1, u"sample.sql", 1, 1};
    // Lays the job out first, since the rows below are sized by the columns and lines that fit.
    const PrintResult layout = Run(job, nullptr, std::string());
    ASSERT_GT(layout.linesPerPage, 10);
    ASSERT_GT(layout.charsPerLine, 20);
    const int cpl = layout.charsPerLine;

    // Short Japanese and ASCII rows, an empty row, a long ASCII row over three printed lines
    // and a long Japanese row over two, until two and a half pages are full.
    std::vector<std::u16string> rows;
    std::u16string longAscii;
    // With 60 columns this makes 2 * 60 + 30 = 150 letters, which fill two printed lines and half
    // of a third.
    for (int i = 0; longAscii.size() < static_cast<std::size_t>(2 * cpl + cpl / 2); ++i)
        longAscii += static_cast<char16_t>(u'A' + i % 26);
    std::u16string longJapanese;
    // Each turn adds five full-width characters, that is ten columns, so the row ends at or a
    // little past one and a half lines.
    while (Columns(longJapanese) < cpl + cpl / 2)
        longJapanese += u"日本語の行";
    int printedLines = 0;
    std::vector<int> pageOfRow;
    while (printedLines < 2 * layout.linesPerPage + layout.linesPerPage / 2) {
        const int n = static_cast<int>(rows.size());
        std::u16string row = n == 4    ? longAscii
                             : n == 9  ? std::u16string()
                             : n == 12 ? longJapanese
                             : n % 2   ? u"SELECT 社員番号, 氏名 FROM 社員 -- " + Digits(n)
                                       : u"select empno from emp where deptno = " + Digits(n);
        pageOfRow.push_back(printedLines / layout.linesPerPage + 1);
        // Rounds up to whole lines: 150 columns at 60 a line give (150 + 59) / 60 = 3. An empty
        // row would come to 0 but still takes a line on paper, hence the minimum of 1.
        printedLines += std::max(1, (Columns(row) + cpl - 1) / cpl);
        rows.push_back(row);
    }
    std::u16string all;
    // The line break goes in front of each row but the first. Testing all for emptiness can tell
    // the first row because row 0 has text.
    for (const auto& row : rows)
        all += (all.empty() ? u"" : u"\n") + row;
    CEditData data;
    LoadText(data, all);

    const std::string file = m_folder + "sample.pdf";
    const PrintResult printed = Run(job, &data, file);
    ASSERT_TRUE(printed.printed);
    const std::vector<std::u16string> pages = Pages(file);
    ASSERT_EQ(pages.size(), 3u);
    std::vector<std::u16string> squeezed;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        squeezed.push_back(Squeezed(pages[p]));
        EXPECT_NE(pages[p].find(u"sample.sql"), std::u16string::npos) << p;
        EXPECT_NE(squeezed[p].find(Squeezed(printed.dateText)), std::u16string::npos) << p;
        // Comparing one last character is enough because the page count was checked to be 3, so
        // the page numbers have one digit.
        EXPECT_EQ(squeezed[p].substr(squeezed[p].size() - 1), Digits(static_cast<int>(p) + 1))
            << "page number at the foot of page " << p + 1;
    }
    // Each row with its right-aligned number, after the row before it on its page.
    std::size_t from = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::u16string& page = squeezed[static_cast<std::size_t>(pageOfRow[r] - 1)];
        // Positions are offsets into one page's text, so the search starts again at 0 when the row
        // begins on another page.
        if (r > 0 && pageOfRow[r] != pageOfRow[r - 1])
            from = 0;
        // Squeezed has removed the gap after the line number, so number and text stand together:
        // row 0 is looked for as "1selectempno...". The empty row at index 9 leaves just "10".
        const std::u16string needle = Digits(static_cast<int>(r) + 1) + Squeezed(rows[r]);
        const std::size_t at = page.find(needle, from);
        ASSERT_NE(at, std::u16string::npos)
            << "row " << r + 1 << " on page " << pageOfRow[r] << ": " << to_utf8(needle);
        // Searching on from the end of this match proves the order, and keeps a short needle such
        // as "10" from matching in an earlier row.
        from = at + needle.size();
    }
    EXPECT_TRUE(RenderPdfPage(file, 1, 60, ArtefactFolder() + "edit_print_page1"));
}

TEST_F(EditPrintTest, RowsWiderThanTheTextAreaAlwaysAdvance)
{
    struct Case {
        const char* name;
        RECT margins;
        int charsPerLine;
        std::u16string text;
        bool readable; // the characters show (else the area is too narrow to show anything)
    };
    std::u16string wide;
    std::u16string narrow;
    for (int i = 0; i < 90; ++i) {
        // Two alternating characters, so that a skipped or repeated one shows up when the text is
        // read back.
        wide += i % 2 ? u'漢' : u'字';
        narrow += static_cast<char16_t>(u'a' + i % 26);
    }
    // Both cases leave less room than one character needs: a full-width character takes two
    // columns where one is allowed, and two side margins of 80 mm exceed the 148 mm width of A5.
    // Layout must still put one character on each line, or printing would never end.
    const Case kCases[] = {
        {"one column and full-width characters", {15, 20, 15, 15}, 1, wide, true},
        {"margins wider than the page", {80, 20, 80, 15}, -1, narrow, false},
    };
    for (const Case& c : kCases) {
        // Line numbers, title, page numbers and date are all off, so the pages hold nothing but
        // the text and can be joined and compared whole.
        const PrintJob job{c.margins, 0, c.charsPerLine, nullptr, 0, 0};
        CEditData data;
        LoadText(data, c.text);
        const std::string file = m_folder + "narrow.pdf";
        const PrintResult printed = Run(job, &data, file);
        ASSERT_TRUE(printed.printed) << c.name;
        // One character a printed line; a page that fills up exactly begins one more.
        const int lines = static_cast<int>(c.text.size());
        const std::vector<std::u16string> pages = Pages(file);
        // With 40 lines a page, the 90 lines give 90 / 40 + 1 = 3 pages. With 45 the sum is also
        // 3, the last page being empty.
        EXPECT_EQ(static_cast<int>(pages.size()), lines / printed.linesPerPage + 1) << c.name;
        if (!c.readable)
            continue;
        std::u16string read;
        for (const auto& page : pages)
            read += Squeezed(page);
        EXPECT_EQ(read, Squeezed(c.text)) << c.name;
    }
}

TEST_F(EditPrintTest, FullLastPageEndsWithAPageOfHeaderAndNumberOnly)
{
    const PrintJob job{{15, 20, 15, 15}, 0, -1, u"t.sql", 1, 0};
    const int linesPerPage = Run(job, nullptr, std::string()).linesPerPage;
    struct Case {
        int rows; // 0: the empty text
        std::size_t pages;
        int rowsOnLastPage;
    };
    // The empty text still gives one page, one row less than a page stays on it, and an exactly
    // full page is followed by one without rows.
    const Case kCases[] = {
        {0, 1, 0}, {linesPerPage - 1, 1, linesPerPage - 1}, {linesPerPage, 2, 0}};
    for (const Case& c : kCases) {
        std::u16string text;
        // No line break follows the last row; it would add an empty row and shift the page
        // boundary under test.
        for (int r = 0; r < c.rows; ++r)
            text += r == 0 ? u"x" : u"\nx";
        CEditData data;
        LoadText(data, text);
        const std::string file = m_folder + "pages.pdf";
        ASSERT_TRUE(Run(job, &data, file).printed);
        const std::vector<std::u16string> pages = Pages(file);
        ASSERT_EQ(pages.size(), c.pages) << c.rows;
        // With 40 lines a page, 39 rows read "t.sql", 39 times x, then "1"; 40 rows leave "t.sql2"
        // on the second page.
        EXPECT_EQ(Squeezed(pages.back()),
                  u"t.sql" + std::u16string(static_cast<std::size_t>(c.rowsOnLastPage), u'x') +
                      Digits(static_cast<int>(c.pages)))
            << c.rows;
    }
}

TEST_F(EditPrintTest, EachPageReportsItsRowAndNumberAndAStoppedJobEndsAtOnce)
{
    const PrintJob job{{15, 20, 15, 15}, 0, -1, u"t.sql", 1, 0};
    const int linesPerPage = Run(job, nullptr, std::string()).linesPerPage;
    std::u16string text = u"x";
    // Two full pages and one row more, so a complete job starts pages at rows 0, linesPerPage and
    // twice linesPerPage.
    for (int r = 1; r < 2 * linesPerPage + 1; ++r)
        text += u"\nx";
    struct Case {
        int state;
        int result;
        std::vector<long long> positions; // the rows the pages start at
    };
    // The cancelled job still reports row 0: the position of the first page is sent before the job
    // stops.
    const Case kCases[] = {
        {CANCEL_FLAG_RUN, 0, {0, linesPerPage, 2 * linesPerPage}},
        {CANCEL_FLAG_CANCEL, EDIT_PRINT_CANCELLED, {0}},
    };
    for (const Case& c : kCases) {
        CEditData data;
        LoadText(data, text);
        CDC dc;
        DEVMODE settings; // as Run lays the pages out
        settings.dmPaperSize = DMPAPER_A5;
        settings.dmPrintQuality = 300;
        ASSERT_TRUE(dc.CreateDC(nullptr, kPdfPrinterName, nullptr, &settings));
        EditPrintContext context;
        EditPrintInit(&context, &dc, job.title, &job.margins, 1, 0, 0);
        ASSERT_EQ(EditPrintSetup(&context, u"ＭＳ ゴシック", 110, -1, &data), 0);
        // The state in the name keeps the two jobs from writing the same file.
        const std::string file = m_folder + "progress" + std::to_string(c.state) + ".pdf";
        const std::u16string output = QString::fromStdString(file).toStdU16String();
        DOCINFO info;
        info.lpszDocName = job.title;
        info.lpszOutput = output.c_str();
        ASSERT_GT(dc.StartDoc(&info), 0);
        ProgressRecorder progress;
        // Set before printing starts, so the cancelled job finds the flag at its first look.
        progress.set_state(c.state);
        EXPECT_EQ(EditPrintDocument(&context, &data, &progress), c.result) << c.state;
        std::vector<std::u16string> pages;
        // Nothing here calls EndDoc, unlike Run, so EditPrintDocument itself must have ended the
        // document for the file to be readable. After a cancelled job the read has to fail.
        EXPECT_EQ(ReadPdfPages(file, &pages), c.result == 0) << c.state;
        std::vector<long long> positions;
        for (const auto& e : progress.events(WM_CANCELDLG_SETPOS))
            positions.push_back(e.value);
        EXPECT_EQ(positions, c.positions) << c.state;
        const auto range = progress.events(WM_CANCELDLG_SETRANGE);
        ASSERT_EQ(range.size(), 1u);
        EXPECT_EQ(range[0].value, 2 * linesPerPage + 1);
        const auto texts = progress.events(WM_WORKER_SETTEXT);
        ASSERT_FALSE(texts.empty());
        // The last message counts the pages begun, which equals the number of positions: 3 for the
        // full job, 1 for the cancelled one.
        EXPECT_EQ(texts.back().text, u"印刷中... " + Digits(static_cast<int>(positions.size())) +
                                         u" ページ");
    }
}

TEST_F(EditPrintTest, RowsOfThePromisedColumnsAreNeverWrappedInAnyFont)
{
    CDC dc;
    DEVMODE settings;
    settings.dmPaperSize = DMPAPER_A4;
    settings.dmPrintQuality = 600;
    ASSERT_TRUE(dc.CreateDC(nullptr, kPdfPrinterName, nullptr, &settings));
    const RECT margins{15, 15, 15, 15};
    struct Case {
        const char16_t* face; // a fixed and a proportional one
        int charsPerLine;
    };
    const Case kCases[] = {
        {u"ＭＳ ゴシック", -1}, {u"ＭＳ ゴシック", 40}, {u"ＭＳ Ｐゴシック", -1}, {u"ＭＳ Ｐゴシック", 40}};
    for (const Case& c : kCases) {
        EditPrintContext context;
        EditPrintInit(&context, &dc, u"t", &margins, 0, 0, 5);
        ASSERT_EQ(EditPrintSetup(&context, c.face, 110, c.charsPerLine, nullptr), 0);
        CEditData data;
        for (char16_t ch = u'!'; ch <= u'~'; ++ch) {
            // A full line of one repeated character, for each printable ASCII character but the
            // space. The wide letters of the proportional font are the hard case: the wrap
            // position must still be the end of the row, so the promised column count has to allow
            // for them.
            const std::u16string row(static_cast<std::size_t>(context.charsPerLine), ch);
            EXPECT_EQ(data.CalcWrapPos(row.c_str(), context.charsPerLine, context.textWidth,
                                       context.measure.get(), *context.widthCache),
                      context.charsPerLine)
                << to_utf8(c.face) << " " << c.charsPerLine << " '" << static_cast<char>(ch) << "'";
        }
    }
}

TEST_F(EditPrintTest, LayoutFollowsResolutionMarginsFontAndLineNumbers)
{
    CDC dc;
    DEVMODE settings;
    settings.dmPrintQuality = 600;
    ASSERT_TRUE(dc.CreateDC(nullptr, kPdfPrinterName, nullptr, &settings));
    const RECT margins{10, 10, 10, 10};
    struct Case {
        int digits;
        int charsPerLine;
    };
    for (const Case c : {Case{0, -1}, Case{4, -1}, Case{4, 80}}) {
        EditPrintContext context;
        EditPrintInit(&context, &dc, u"t", &margins, 0, 0, c.digits);
        ASSERT_EQ(EditPrintSetup(&context, u"ＭＳ ゴシック", 110, c.charsPerLine, nullptr), 0);
        // ceil(600 / 25.4) = 24 pixels a millimetre; a PDF page has no unprintable edge.
        EXPECT_EQ(context.left, 240);
        EXPECT_EQ(context.top, 240);
        EXPECT_EQ(context.pageWidth, dc.GetDeviceCaps(HORZRES));
        // 11 points at 600 dots per inch; the average width is that of a narrow character.
        EXPECT_NEAR(context.lineHeight, 11 * 600 / 72 * 1.45, 15);
        EXPECT_EQ(context.charWidth * 2,
                  context.widthCache->GetWidth(context.measure.get(), u'あ'));
        // The number column is two digit widths wider than the digits: 4 digits take 6 widths, and
        // 0 digits take no room at all.
        const int numbers = c.digits ? (c.digits + 2) * context.digitWidth : 0;
        if (c.charsPerLine < 0) {
            // 480 is the left and right margin of 240 pixels each. The number column comes out of
            // the same width.
            EXPECT_EQ(context.textWidth, context.pageWidth - 480 - numbers);
            EXPECT_EQ(context.charsPerLine, context.textWidth / context.charWidth);
        } else {
            // A fixed column count sets the width by itself, whatever the margins and the number
            // column leave.
            EXPECT_EQ(context.textWidth, 80 * context.charWidth);
        }
        EXPECT_EQ(context.linesPerPage, (context.pageHeight - 480) / context.lineHeight);
    }
}

} // namespace
