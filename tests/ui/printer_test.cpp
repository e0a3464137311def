/*
 * Checks printer lookup, the merging of printer settings, device capabilities and whole print
 * jobs, all against the built-in PDF printer, so no real printer is needed. Dialogs are answered
 * by a handler that reads and changes the request's fields in place. The job tests share a fixture
 * with a temporary folder and one printer context, and run their pages through PrintPages, which
 * keeps the order StartDoc, StartPage, TextOut, EndPage, EndDoc. Failures are read from the return
 * value together with GetLastError.
 */
#include "platform/ui/printer.h"

#include "platform/base/last_error.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/ui/dc.h"
#include "support/modal_recorder.h"
#include "support/pdf_text.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>

namespace {

// Widens byte by byte, which is right for ASCII only; the paths passed here must hold nothing
// else.
std::u16string U16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Prints `pages` pages with a line of text each; the job's EndDoc answer, or SP_ERROR from the
// first call that failed.
int PrintPages(CDC& dc, const DOCINFO& info, int pages)
{
    if (dc.StartDoc(&info) <= 0)
        return SP_ERROR;
    for (int p = 0; p < pages; ++p) {
        // A failed page only leaves the loop: EndDoc is still called to close the job, and its
        // answer is what the caller gets.
        if (dc.StartPage() <= 0)
            break;
        // The count is in UTF-16 units: 20 for the ASCII part with its spaces and 3 for the
        // Japanese characters.
        dc.TextOut(100, 100, u"SELECT * FROM dual; 日本語", 23);
        if (dc.EndPage() <= 0)
            break;
    }
    return dc.EndDoc();
}

TEST(PrinterTest, PrintersAreTheSystemsQueuesAndThePdfPrinter)
{
    EnsureTestApplication();
    const std::vector<std::u16string> names = EnumPrinterNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), kPdfPrinterName);
    EXPECT_NE(std::find(names.begin(), names.end(), GetDefaultPrinterName()), names.end());

    PRINTER_INFO_2 info;
    ASSERT_TRUE(GetPrinterInfo(kPdfPrinterName, &info));
    EXPECT_EQ(info.pDevMode.dmDeviceName, kPdfPrinterName);
    EXPECT_EQ(info.pDevMode.dmPaperSize, DMPAPER_A4);
    // Cleared first, so that the code checked below can only come from the failed lookup.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(GetPrinterInfo(u"no such printer", &info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
    CDC dc;
    EXPECT_FALSE(dc.CreateDC(nullptr, u"no such printer", nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
}

TEST(PrinterTest, DocumentPropertiesMergesWhatThePrinterOffersAndThePersonChooses)
{
    EnsureTestApplication();
    DEVMODE wanted;
    wanted.dmPaperSize = DMPAPER_B5;
    wanted.dmOrientation = DMORIENT_LANDSCAPE;
    wanted.dmPrintQuality = 300;
    DEVMODE out;
    EXPECT_EQ(
        DocumentProperties(nullptr, kPdfPrinterName, &out, &wanted, DM_IN_BUFFER | DM_OUT_BUFFER),
        IDOK);
    EXPECT_EQ(out.dmPaperSize, DMPAPER_B5);
    EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(out.dmPrintQuality, 300);

    // Each value is out of range, and each is replaced by a default (A4, portrait, 600 dpi, one
    // copy) while the call still answers IDOK.
    DEVMODE nonsense;
    nonsense.dmPaperSize = 999;
    nonsense.dmOrientation = 7;
    nonsense.dmPrintQuality = 5;
    nonsense.dmCopies = -2;
    EXPECT_EQ(
        DocumentProperties(nullptr, kPdfPrinterName, &out, &nonsense, DM_IN_BUFFER | DM_OUT_BUFFER),
        IDOK);
    EXPECT_EQ(out.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(out.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(out.dmPrintQuality, 600);
    EXPECT_EQ(out.dmCopies, 1);

    // The person's choice in the properties dialog, or nothing when it is cancelled.
    for (int answer : {IDOK, IDCANCEL}) {
        ModalRecorder recorder;
        SetModalAnswerer([&](ModalRequest& request) {
            EXPECT_EQ(request.kind, "PrinterProperties");
            EXPECT_EQ(request.title, kPdfPrinterName);
            // The dialog starts from the merged settings, so it shows 13, the number of
            // DMPAPER_B5. The answer then picks 8 (A3) and 1 (portrait).
            EXPECT_EQ(request.fields["paper"], u"13");
            request.fields["paper"] = u"8";
            request.fields["orientation"] = u"1";
            return answer;
        });
        EXPECT_EQ(DocumentProperties(nullptr, kPdfPrinterName, &out, &wanted,
                                     DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT),
                  answer);
        // Cancelling drops the dialog's edits but still writes the merged input: out holds A3 from
        // the round before and has to come back as B5 landscape.
        EXPECT_EQ(out.dmPaperSize, answer == IDOK ? DMPAPER_A3 : DMPAPER_B5);
        EXPECT_EQ(out.dmOrientation, answer == IDOK ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE);
    }
    EXPECT_EQ(DocumentProperties(nullptr, u"no such printer", &out, nullptr, DM_OUT_BUFFER), -1);
}

TEST(PrinterTest, CapabilitiesFollowPaperOrientationAndResolution)
{
    EnsureTestApplication();
    struct Case {
        short orientation;
        short dpi;
        int width;
        int height;
    };
    // A4 is 595 x 842 points.
    const Case kCases[] = {{DMORIENT_PORTRAIT, 600, 4958, 7017},
                           {DMORIENT_LANDSCAPE, 600, 7017, 4958},
                           {DMORIENT_PORTRAIT, 300, 2479, 3508}};
    // Sizes are points * dpi / 72, rounded to the nearest pixel: 595 * 600 / 72 = 4958.3 gives
    // 4958, and 842 * 600 / 72 = 7016.7 gives 7017. Landscape swaps the two.
    for (const Case& c : kCases) {
        DEVMODE settings;
        settings.dmOrientation = c.orientation;
        settings.dmPrintQuality = c.dpi;
        CDC dc;
        ASSERT_TRUE(dc.CreateDC(nullptr, kPdfPrinterName, nullptr, &settings));
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), c.width) << c.dpi;
        EXPECT_EQ(dc.GetDeviceCaps(VERTRES), c.height) << c.dpi;
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), c.dpi);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), c.dpi);
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), c.width);
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETY), 0);
        // SetMapMode returns the mode it replaces, so this shows that a new context starts in
        // MM_TEXT.
        EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_TEXT);
    }
}

class PrintJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        m_folder = MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        ASSERT_TRUE(m_dc.CreateDC(nullptr, kPdfPrinterName, nullptr, nullptr));
    }
    void TearDown() override { RemoveFolder(m_folder); }

    std::string m_folder;
    CDC m_dc;
};

TEST_F(PrintJobTest, PdfPrinterAsksForTheFileWhenTheJobNamesNone)
{
    const std::string chosen = m_folder + "chosen.pdf";
    ModalRecorder recorder;
    SetModalAnswerer([&](ModalRequest& request) {
        EXPECT_EQ(request.kind, "FileSave");
        // The suggested name comes from the document name: the slash, which cannot be part of a
        // file name, becomes an underscore and .pdf is added.
        EXPECT_EQ(request.fields["file"], u"a_b.sql.pdf");
        request.fields["file"] = U16(chosen);
        return IDOK;
    });
    DOCINFO info;
    info.lpszDocName = u"a/b.sql";
    EXPECT_GT(PrintPages(m_dc, info, 2), 0);
    std::vector<std::u16string> pages;
    ASSERT_TRUE(ReadPdfPages(chosen, &pages));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[1].find(u"SELECT * FROM dual; 日本語"), std::u16string::npos);
}

TEST_F(PrintJobTest, FailedJobsAreReportedAndLeaveNoFile)
{
    // The file prompt cancelled.
    {
        ModalRecorder recorder(IDCANCEL);
        DOCINFO info;
        info.lpszDocName = u"t";
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(m_dc.StartDoc(&info), SP_ERROR);
        EXPECT_EQ(GetLastError(), ERROR_CANCELLED);
    }
    // A folder that does not exist.
    const std::u16string missing = U16(m_folder + "missing/out.pdf");
    DOCINFO info;
    info.lpszOutput = missing.c_str();
    EXPECT_EQ(m_dc.StartDoc(&info), SP_ERROR);
    EXPECT_EQ(GetLastError(), ERROR_OPEN_FAILED);
    // Page calls outside a job.
    EXPECT_EQ(m_dc.StartPage(), SP_ERROR);
    EXPECT_EQ(m_dc.EndPage(), SP_ERROR);
    EXPECT_EQ(m_dc.EndDoc(), SP_ERROR);

    // A file that cannot be written to its end (the disk full, as far as the job can tell).
    const std::string full = m_folder + "full.pdf";
    const std::u16string output = U16(full);
    info.lpszOutput = output.c_str();
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with an error instead, so this must come before the limit is lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, which lets the process raise it again afterwards.
    small.rlim_cur = 2048;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, so that the limit and the signal handler are back in
    // place before an expectation can fail or write its report.
    const int result = PrintPages(m_dc, info, 3);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, SP_ERROR);
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_FALSE(std::filesystem::exists(full));

    // The context prints again after a failed job.
    EXPECT_GT(PrintPages(m_dc, info, 1), 0);
    EXPECT_TRUE(std::filesystem::exists(full));
}

} // namespace
