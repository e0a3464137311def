/*
 * Drives the print dialog, and printing itself, against a PDF printer with scripted answers in
 * place of a user. The fixture stores that printer in the profile and drops what the process
 * remembers. A Person then hands each modal request to the next queued step, which may edit the
 * request's fields and returns a button id. It must be constructed before the blocking call,
 * DoModal or PrintSqlText, because the steps run inside that call. Afterwards the tests compare
 * dialog members, profile values, message texts or the written PDF, and Expected works out the
 * preview text separately from the dialog.
 */
#include "app/print_dlg.h"

#include "app/print_sql_text.h"

#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/base/profile_store.h"
#include "platform/ui/dialog_fields.h"
#include "platform/ui/font.h"
#include "support/modal_deadline.h"
#include "support/pdf_text.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"
#include "support/u16.h"
#include "text/edit_data.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using Step = std::function<int(ModalRequest&)>;

// Plays the person: each request takes the next step; with none left, Cancel. Every request
// is kept as it was asked.
class Person {
public:
    explicit Person(std::vector<Step> steps) : m_steps(steps.begin(), steps.end())
    {
        // The handler captures this, so the object has to stay where it was built until its
        // destructor puts the earlier handler back.
        m_previous = SetModalAnswerer([this](ModalRequest& request) {
            asked.push_back(request);
            if (m_steps.empty())
                return IDCANCEL;
            // The step leaves the queue before it runs, so a request raised from inside a step
            // would get the following step and not the same one again.
            Step step = std::move(m_steps.front());
            m_steps.pop_front();
            return step(request);
        });
    }
    ~Person() { SetModalAnswerer(std::move(m_previous)); }

    // Also holds requests that found no step left, so its size shows how often the program asked,
    // not how many steps ran.
    std::vector<ModalRequest> asked;

private:
    std::deque<Step> m_steps;
    ModalAnswerer m_previous;
};

// The lines and columns the layout gives on the PDF printer (A4 portrait or landscape at its
// resolution) for margins in millimetres, the default font and a characters-per-line setting.
std::u16string Expected(RECT margins, int digits, int charsPerLine, short orientation)
{
    DEVMODE settings;
    settings.dmOrientation = orientation;
    CDC dc;
    EXPECT_TRUE(dc.CreateDC(nullptr, kPdfPrinterName, nullptr, &settings));
    CFont font;
    // The size is in tenths of a point: 110 is the 11 points that the dialog shows by default. The
    // font is made for this device context, so its metrics are in printer dots.
    font.CreatePointFont(110, u"ＭＳ ゴシック", &dc);
    dc.SelectObject(&font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // Dots per millimetre, rounded up to a whole number: at 300 dpi, (3000 + 253) / 254 gives 12,
    // where the exact value is about 11.8.
    const int perMm = (dc.GetDeviceCaps(LOGPIXELSX) * 10 + 253) / 254;
    // Line numbers take their digits plus two more character widths: 4 digits use the width of six
    // zeros, and 0 digits take no room.
    const int numbers = digits ? (digits + 2) * dc.GetTextExtent(u"0", 1).cx : 0;
    // A positive charsPerLine is the answer as it stands, so margins and line numbers only affect
    // the columns when it is -1. The integer division drops a column that fits only in part.
    const int columns =
        charsPerLine > 0
            ? charsPerLine
            : (dc.GetDeviceCaps(HORZRES) - perMm * (margins.left + margins.right) - numbers) /
                  tm.tmAveCharWidth;
    const int lines = (dc.GetDeviceCaps(VERTRES) - perMm * (margins.top + margins.bottom)) /
                      (tm.tmHeight + tm.tmExternalLeading);
    // The font is declared after dc and so is destroyed first; it is deselected here so that dc
    // never holds a destroyed font.
    dc.SelectObject(static_cast<CFont*>(nullptr));
    const std::string text = std::to_string(lines) + "行, " + std::to_string(columns) + "列";
    return QString::fromStdString(text).toStdU16String();
}

class PrintDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        // Printer settings outlive a dialog within the process, so they are dropped before each
        // test as well as after it; otherwise one test's orientation could reach the next.
        ForgetPrintDlgPrinter();
        WriteProfileString(u"PRINT", u"PRINTER_NAME", kPdfPrinterName);
    }
    void TearDown() override { ForgetPrintDlgPrinter(); }

    ProfileSandbox m_box;
};

TEST_F(PrintDlgTest, PreviewShowsLinesAndColumnsForMarginsWrapAndLineNumbers)
{
    struct Case {
        const char* name;
        int lineMode;
        int lineLen;
        int digits;
        std::u16string left; // typed into the left margin; empty: leave it
        std::u16string expected;
    };
    const RECT defaults{15, 20, 15, 15};
    // The second case passes 4 digits yet expects the count for 0, because a fixed 80 columns
    // ignores the number column. In the first case lineLen is also 80, but mode 0 makes the page
    // width decide. The last two show the margin limits: 70 counts as 50 and -3 as 0.
    const Case kCases[] = {
        {"defaults", 0, 80, 0, u"", Expected(defaults, 0, -1, DMORIENT_PORTRAIT)},
        {"wrapping at 80", 2, 80, 4, u"", Expected(defaults, 0, 80, DMORIENT_PORTRAIT)},
        {"line numbers", 0, 80, 4, u"1", Expected({1, 20, 15, 15}, 4, -1, DMORIENT_PORTRAIT)},
        {"margin over 50", 0, 80, 0, u"70", Expected({50, 20, 15, 15}, 0, -1, DMORIENT_PORTRAIT)},
        {"margin below 0", 0, 80, 0, u"-3", Expected({0, 20, 15, 15}, 0, -1, DMORIENT_PORTRAIT)},
    };
    for (const Case& c : kCases) {
        std::u16string shown;
        CPrintDlg dlg;
        // Neither 0 nor the row number button closes the dialog. It takes in the edited fields and
        // asks again, which is why the second step can read the updated preview.
        Person person({[&](ModalRequest& r) {
                           EXPECT_EQ(r.title, u"印刷") << c.name;
                           EXPECT_EQ(r.fields["ctrl1002"], kPdfPrinterName) << c.name;
                           if (!c.left.empty())
                               r.fields["ctrl1004"] = c.left;
                           if (!c.digits)
                               return 0; // no button: only the typed margin counts
                           r.fields["ctrl1011"] = u"1";
                           return static_cast<int>(IDC_PRINT_ROW_NUM);
                       },
                       [&](ModalRequest&) {
                           shown = dlg.m_rowColText.str();
                           return IDOK;
                       }});
        // These stand in for what the caller supplies and have to be set before DoModal, which
        // works out the preview from them.
        dlg.m_lineMode = c.lineMode;
        dlg.m_lineLen = c.lineLen;
        dlg.m_rowNumDigits = c.digits;
        ASSERT_EQ(dlg.DoModal(), IDOK) << c.name;
        EXPECT_EQ(shown, c.expected) << c.name << ": " << to_utf8(shown);
        if (!c.left.empty()) {
            EXPECT_EQ(dlg.m_spaceLeft, std::clamp(FieldToInt(c.left, 0), 0, 50)) << c.name;
        }
    }
}

TEST_F(PrintDlgTest, OkKeepsTheChoicesAndCancelKeepsNothing)
{
    Person cancelled({[](ModalRequest& r) {
        r.fields["ctrl1004"] = u"3";
        return IDCANCEL;
    }});
    CPrintDlg first;
    EXPECT_EQ(first.DoModal(), IDCANCEL);
    // The default of -1 tells a missing key from a stored one: the typed 3 must not have reached
    // the profile.
    EXPECT_EQ(GetProfileInt(u"PRINT", u"SPACE_LEFT", -1), -1);

    CPrintDlg dlg;
    // This Person takes over from the cancelled one, which is still alive. They are destroyed in
    // reverse order, so each puts back the handler it found.
    Person person({[&](ModalRequest& r) {
                       EXPECT_EQ(r.fields["ctrl1004"], u"15");
                       EXPECT_EQ(r.fields["ctrl1006"], u"20");
                       EXPECT_EQ(r.fields["ctrl1008"], u"1");
                       EXPECT_EQ(dlg.m_fontFace.str(), u"ＭＳ ゴシック");
                       EXPECT_EQ(dlg.m_fontSizeText.str(), u"11");
                       return static_cast<int>(IDC_PRINT_FONT_BUTTON);
                   },
                   [](ModalRequest& r) {
                       EXPECT_EQ(r.kind, "FontDialog");
                       EXPECT_EQ(r.fields["fixedPitchOnly"], u"1");
                       EXPECT_EQ(r.fields["size"], u"110");
                       r.fields["face"] = u"Courier New";
                       r.fields["size"] = u"95";
                       return IDOK;
                   },
                   [&](ModalRequest& r) {
                       EXPECT_EQ(dlg.m_fontFace.str(), u"Courier New");
                       // 95 tenths of a point is shown as 9, with the half cut off, while the
                       // profile check below expects the full 95 under FONT_POINT.
                       EXPECT_EQ(dlg.m_fontSizeText.str(), u"9");
                       // Out-of-range margins are typed on purpose: 70 is stored as 50 and -3 as
                       // 0.
                       r.fields["ctrl1004"] = u"70";
                       r.fields["ctrl1007"] = u"-3";
                       r.fields["ctrl1008"] = u"0";
                       r.fields["ctrl1010"] = u"1";
                       r.fields["ctrl1013"] = u"1";
                       return IDOK;
                   }});
    dlg.m_rowNumDigits = 5;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_NE(dlg.m_pDC, nullptr);
    EXPECT_EQ(dlg.m_rowNumDigits, 0) << "line numbers are off";
    struct Key {
        const char16_t* key;
        int value;
    };
    // Several expected values are 0, so the lookup below uses -1 as its default; a key that was
    // never written then fails instead of passing as 0.
    const Key kKeys[] = {{u"SPACE_LEFT", 50},   {u"SPACE_RIGHT", 15}, {u"SPACE_TOP", 20},
                         {u"SPACE_BOTTOM", 0},  {u"PRINT_TITLE", 0},  {u"PRINT_PAGE", 1},
                         {u"PRINT_ROW_NUM", 0}, {u"PRINT_DATE", 1},   {u"FONT_POINT", 95}};
    for (const Key& k : kKeys)
        EXPECT_EQ(GetProfileInt(u"PRINT", k.key, -1), k.value) << to_utf8(k.key);
    EXPECT_EQ(GetProfileString(u"PRINT", u"FONT_FACE_NAME").str(), u"Courier New");
    EXPECT_EQ(GetProfileString(u"PRINT", u"PRINTER_NAME").str(), kPdfPrinterName);
}

TEST_F(PrintDlgTest, PrinterChoiceDefaultsAndMissingPrinters)
{
    struct Case {
        const char16_t* stored; // null: none stored
        std::u16string selected;
        bool printerUsable;
    };
    const Case kCases[] = {
        {nullptr, GetDefaultPrinterName(), true},
        {u"Printer that was removed", u"", false},
    };
    for (const Case& c : kCases) {
        // Needed on each pass, since the accepted dialog of the first pass would otherwise leave
        // its printer remembered for the second.
        ForgetPrintDlgPrinter();
        WriteProfileString(u"PRINT", u"PRINTER_NAME", c.stored);
        ModalRequest first;
        std::u16string preview;
        CPrintDlg dlg;
        // With a usable printer the first OK ends the dialog and the second step stays unused.
        // Without one both steps run, which gives the counts of 1 and 2 checked below.
        Person person({[&](ModalRequest& r) {
                           first = r;
                           preview = dlg.m_rowColText.str();
                           return IDOK;
                       },
                       [](ModalRequest&) { return IDCANCEL; }});
        const INT_PTR result = dlg.DoModal();
        EXPECT_EQ(first.fields["ctrl1002"], c.selected);
        EXPECT_EQ(preview.empty(), !c.printerUsable);
        // Without a printer OK does nothing: the person is asked again and cancels.
        EXPECT_EQ(result, c.printerUsable ? IDOK : IDCANCEL);
        EXPECT_EQ(person.asked.size(), c.printerUsable ? 1u : 2u);
        EXPECT_EQ(dlg.m_pDC != nullptr, c.printerUsable);
    }
}

TEST_F(PrintDlgTest, DriverSettingsLastForTheRunAndOnlyThePrinterAfterARestart)
{
    std::u16string landscapePreview;
    {
        CPrintDlg dlg;
        Person person({[](ModalRequest&) { return static_cast<int>(IDC_PRINT_PROPERTY); },
                       [](ModalRequest& r) {
                           EXPECT_EQ(r.kind, "PrinterProperties");
                           // 2 is the value of DMORIENT_LANDSCAPE.
                           r.fields["orientation"] = u"2";
                           return IDOK;
                       },
                       [&](ModalRequest&) {
                           landscapePreview = dlg.m_rowColText.str();
                           return IDOK;
                       }});
        ASSERT_EQ(dlg.DoModal(), IDOK);
        ASSERT_NE(dlg.m_pDC, nullptr);
        EXPECT_GT(dlg.m_pDC->GetDeviceCaps(HORZRES), dlg.m_pDC->GetDeviceCaps(VERTRES));
    }
    EXPECT_EQ(landscapePreview, Expected({15, 20, 15, 15}, 0, -1, DMORIENT_LANDSCAPE));

    // The order matters: the first pass must find the landscape setting left by the block above,
    // and the second clears it. Only the printer name, which comes from the profile, survives
    // that, so the orientation is portrait again.
    for (bool restarted : {false, true}) {
        if (restarted)
            ForgetPrintDlgPrinter();
        Person person({[](ModalRequest&) { return IDOK; }});
        CPrintDlg dlg;
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_printerName.str(), kPdfPrinterName);
        ASSERT_NE(dlg.m_printerInfo, nullptr);
        EXPECT_EQ(dlg.m_printerInfo->pDevMode.dmOrientation,
                  restarted ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE);
        EXPECT_EQ(dlg.m_pDC->GetDeviceCaps(HORZRES) > dlg.m_pDC->GetDeviceCaps(VERTRES),
                  !restarted);
    }
}

} // namespace

TEST_F(PrintDlgTest, PagesPrintUnderACancelDialogThatEscapeStops)
{
    struct Case {
        const char* name;
        int rows;
        bool fileChosen; // else the file chooser is cancelled
        bool pressEscape;
        std::vector<const char16_t*> boxes; // the message boxes, in order
        bool written;
    };
    // The stopped case has far more rows so that printing is still under way when the timer finds
    // the dialog and sends Escape.
    const Case kCases[] = {
        {"printed", 200, true, false, {u"印刷しました"}, true},
        {"stopped", 5000, true, true, {u"キャンセルしますか", u"印刷を中止しました"}, false},
        // The person's own cancel is no failure to report.
        {"no file chosen", 5, false, false, {}, false},
    };
    for (const Case& c : kCases) {
        const std::string folder = MakeTempFolder();
        ASSERT_FALSE(folder.empty());
        const std::string file = folder + "out.pdf";
        std::u16string all;
        for (int r = 0; r < c.rows; ++r)
            all += u"select " + QString::number(r).toStdU16String() + u" from dual;\n";
        CEditData text;
        text.SetText(all);
        std::vector<std::u16string> boxes;
        // Answers Yes to a yes/no question and OK to a plain notice, so the question about
        // cancelling is confirmed. The texts are collected in the order they appear.
        const Step answerBox = [&](ModalRequest& r) {
            boxes.push_back(r.text);
            return r.type & MB_YESNO ? IDYES : IDOK;
        };
        // Steps in order: the print dialog, the file chooser, then up to two message boxes. The
        // printed case uses one of the boxes, the stopped case both, and the case without a file
        // neither.
        Person person({[](ModalRequest&) { return IDOK; },
                       [&](ModalRequest& r) {
                           EXPECT_EQ(r.kind, "FileSave") << c.name;
                           r.fields["file"] = QString::fromStdString(file).toStdU16String();
                           return c.fileChosen ? IDOK : IDCANCEL;
                       },
                       answerBox, answerBox});
        bool pressed = false;
        QTimer press;
        // PrintSqlText blocks until printing ends, so the key has to come from a timer firing in
        // its event loop. The title check skips other modal windows, and the pressed flag limits
        // the repeating timer to one Escape.
        QObject::connect(&press, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!c.pressEscape || pressed || dialog == nullptr ||
                dialog->windowTitle() != QStringLiteral("印刷"))
                return;
            pressed = true;
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        });
        press.start(1);
        {
            ModalDeadline deadline;
            PrintSqlText(&text, u"t.sql", 0);
        }
        press.stop();
        // Catches a stopped case whose job finished before Escape could be sent.
        EXPECT_EQ(pressed, c.pressEscape) << c.name;
        std::vector<std::u16string> expected(c.boxes.begin(), c.boxes.end());
        EXPECT_EQ(boxes, expected) << c.name;
        std::vector<std::u16string> pages;
        // Reading must fail for the stopped and the unchosen file. The folder is new on each pass,
        // so a PDF from an earlier case cannot be found here.
        EXPECT_EQ(ReadPdfPages(file, &pages), c.written) << c.name;
        RemoveFolder(folder);
    }
}
