// The printers: the system's queues from QPrinterInfo plus the PDF printer, their settings
// checked against what each offers, and Qt's page setup dialog as the driver's properties.
#include "platform/ui/printer.h"

#include "platform/base/last_error.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/ui/dialog_fields.h"
#include "platform/ui/modal_block.h"
#include "platform/ui/printer_setup.h"
#include "platform/ui/wnd.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPrinter>

#include <algorithm>

namespace {

// Maps printer settings between DEVMODE and Qt. ResolvePrinterSetup turns a printer name and
// optional wishes into one checked setup: defaults first, then the wishes the printer offers, then
// the page layout and resolution that follow from them. MakeQPrinter builds a QPrinter from such a
// setup, to learn a queue's resolution and margins as well as for the page setup dialog.
// GetPrinterInfo and DocumentProperties build on the resolved setup and report an unknown name
// through SetLastError. The PDF printer has no QPrinterInfo behind it, so setup.info may be used
// only after a check of setup.pdf.
constexpr int kPdfDpi = 600;
// Bounds for the PDF printer alone; a value outside them is ignored, not clamped.
constexpr int kMinDpi = 72;
constexpr int kMaxDpi = 2400;
constexpr int kMaxCopies = 9999;
// DEVMODE holds paper sizes in tenths of a millimetre: 210 mm is 2100.
constexpr double kTenthsPerMillimetre = 10.0;

struct PaperName {
    short paper;
    QPageSize::PageSizeId id;
};

// Searched in both directions, so a paper added here is known to PageSizeOf and SetPageSize alike.
// The B sizes are the JIS ones, larger than ISO B4 and B5.
const PaperName kPapers[] = {
    {DMPAPER_LETTER, QPageSize::Letter}, {DMPAPER_LEGAL, QPageSize::Legal},
    {DMPAPER_A3, QPageSize::A3},         {DMPAPER_A4, QPageSize::A4},
    {DMPAPER_A5, QPageSize::A5},         {DMPAPER_B4, QPageSize::JisB4},
    {DMPAPER_B5, QPageSize::JisB5},
};

// The paper of the settings; an invalid size when they name none.
QPageSize PageSizeOf(const DEVMODE& dm)
{
    for (const PaperName& p : kPapers)
        if (p.paper == dm.dmPaperSize)
            return QPageSize(p.id);
    if (dm.dmPaperSize == DMPAPER_USER && dm.dmPaperWidth > 0 && dm.dmPaperLength > 0)
        return QPageSize(
            QSizeF(dm.dmPaperWidth / kTenthsPerMillimetre, dm.dmPaperLength / kTenthsPerMillimetre),
            QPageSize::Millimeter);
    return QPageSize();
}

void SetPageSize(DEVMODE* dm, const QPageSize& size)
{
    for (const PaperName& p : kPapers) {
        if (p.id == size.id()) {
            dm->dmPaperSize = p.paper;
            // A named paper clears the measures, so no size of an earlier custom paper stays
            // behind.
            dm->dmPaperWidth = 0;
            dm->dmPaperLength = 0;
            return;
        }
    }
    // Papers outside the table go by their measures: A6 becomes DMPAPER_USER with 1050 by 1480.
    // Adding 0.5 rounds to the nearest tenth, where the cast alone would cut off.
    QSizeF mm = size.size(QPageSize::Millimeter);
    dm->dmPaperSize = DMPAPER_USER;
    dm->dmPaperWidth = static_cast<short>(mm.width() * kTenthsPerMillimetre + 0.5);
    dm->dmPaperLength = static_cast<short>(mm.height() * kTenthsPerMillimetre + 0.5);
}

// Long-side binding is DMDUP_VERTICAL; Qt's automatic mode has no value here and falls to simplex.
short DuplexOf(QPrinter::DuplexMode mode)
{
    switch (mode) {
    case QPrinter::DuplexLongSide:
        return DMDUP_VERTICAL;
    case QPrinter::DuplexShortSide:
        return DMDUP_HORIZONTAL;
    default:
        return DMDUP_SIMPLEX;
    }
}

QPrinter::DuplexMode QtDuplexOf(short duplex)
{
    switch (duplex) {
    case DMDUP_VERTICAL:
        return QPrinter::DuplexLongSide;
    case DMDUP_HORIZONTAL:
        return QPrinter::DuplexShortSide;
    default:
        return QPrinter::DuplexNone;
    }
}

// A PDF takes any valid size, and that test comes first because setup.info is empty there. A queue
// takes a custom size only if it says so, and other sizes by equal measures, not by id.
bool PaperOffered(const PrinterSetup& setup, const QPageSize& size)
{
    if (!size.isValid())
        return false;
    if (setup.pdf)
        return true;
    if (size.id() == QPageSize::Custom)
        return setup.info.supportsCustomPageSizes();
    const QList<QPageSize> sizes = setup.info.supportedPageSizes();
    return std::any_of(sizes.begin(), sizes.end(),
                       [&](const QPageSize& s) { return s.isEquivalentTo(size); });
}

// Takes over a wish from in only where it passes the check for its field; otherwise the value in
// setup->settings stays, so the defaults must be there before the call.
void Merge(PrinterSetup* setup, const DEVMODE& in)
{
    DEVMODE& dm = setup->settings;
    if (in.dmOrientation == DMORIENT_PORTRAIT || in.dmOrientation == DMORIENT_LANDSCAPE)
        dm.dmOrientation = in.dmOrientation;
    if (PaperOffered(*setup, PageSizeOf(in)))
        SetPageSize(&dm, PageSizeOf(in));
    // Zero or negative copies leave the count alone; 12000 becomes 9999.
    if (in.dmCopies >= 1)
        dm.dmCopies = std::min<short>(in.dmCopies, kMaxCopies);
    if (setup->pdf) {
        if (in.dmPrintQuality >= kMinDpi && in.dmPrintQuality <= kMaxDpi)
            dm.dmPrintQuality = in.dmPrintQuality;
    } else {
        if (setup->info.supportedResolutions().contains(in.dmPrintQuality))
            dm.dmPrintQuality = in.dmPrintQuality;
        if (setup->info.supportedDuplexModes().contains(QtDuplexOf(in.dmDuplex)))
            dm.dmDuplex = in.dmDuplex;
    }
}

QWidget* PrinterOwnerWidget(CWnd* owner)
{
    return owner && owner->m_hWnd ? owner->GetWidget() : QApplication::activeWindow();
}

// The seam's answer, or Qt's page setup dialog: IDOK with *dm changed, or IDCANCEL.
int Prompt(CWnd* owner, const PrinterSetup& setup, DEVMODE* dm)
{
    ModalRequest request;
    request.kind = "PrinterProperties";
    request.title = setup.name;
    request.fields["paper"] = FieldFromInt(dm->dmPaperSize);
    request.fields["orientation"] = FieldFromInt(dm->dmOrientation);
    request.fields["copies"] = FieldFromInt(dm->dmCopies);
    request.fields["duplex"] = FieldFromInt(dm->dmDuplex);
    int answer = IDCANCEL;
    if (AskModalAnswerer(request, &answer)) {
        if (answer != IDOK)
            return IDCANCEL;
        DEVMODE chosen = *dm;
        chosen.dmPaperSize = static_cast<short>(FieldToInt(request.fields["paper"], 0));
        chosen.dmOrientation = static_cast<short>(FieldToInt(request.fields["orientation"], 0));
        chosen.dmCopies = static_cast<short>(FieldToInt(request.fields["copies"], 0));
        chosen.dmDuplex = static_cast<short>(FieldToInt(request.fields["duplex"], 0));
        // The answers pass the same checks as a caller's DEVMODE: a paper the printer lacks leaves
        // the one in *dm. The work is done on a copy since setup is const.
        PrinterSetup checked = setup;
        checked.settings = *dm;
        Merge(&checked, chosen);
        *dm = checked.settings;
        return IDOK;
    }
    std::unique_ptr<QPrinter> printer = MakeQPrinter(setup);
    // The dialog edits this throwaway printer; just its page size and orientation are read back,
    // so copies, duplex and resolution in *dm stay as they were.
    QPageSetupDialog dialog(printer.get(), PrinterOwnerWidget(owner));
    if (ExecAsModalLoop(dialog) != QDialog::Accepted)
        return IDCANCEL;
    SetPageSize(dm, printer->pageLayout().pageSize());
    dm->dmOrientation = printer->pageLayout().orientation() == QPageLayout::Landscape
                            ? DMORIENT_LANDSCAPE
                            : DMORIENT_PORTRAIT;
    return IDOK;
}

} // namespace

bool ResolvePrinterSetup(const std::u16string& name, const DEVMODE* in, PrinterSetup* setup)
{
    // Built in a local, so *setup is untouched when the printer is unknown.
    PrinterSetup s;
    s.name = name;
    s.pdf = name == kPdfPrinterName;
    if (!s.pdf) {
        s.info = QPrinterInfo::printerInfo(QString::fromStdU16String(name));
        if (s.info.isNull())
            return false;
    }
    DEVMODE& dm = s.settings;
    dm.dmDeviceName = name;
    if (s.pdf) {
        dm.dmPrintQuality = kPdfDpi;
    } else {
        SetPageSize(&dm, s.info.defaultPageSize());
        dm.dmDuplex = DuplexOf(s.info.defaultDuplexMode());
        dm.dmPrintQuality = static_cast<short>(MakeQPrinter(s)->resolution());
    }
    // After the defaults, which stay wherever a wish is refused, and before layout and dpi, which
    // are taken from the result.
    if (in != nullptr)
        Merge(&s, *in);
    const QPageLayout::Orientation orientation =
        dm.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (s.pdf) {
        // The PDF page has no unprintable edge, hence zero margins.
        s.layout = QPageLayout(PageSizeOf(dm), orientation, QMarginsF());
    } else {
        // The queue's own margins are the part of the paper it cannot print on.
        s.layout = MakeQPrinter(s)->pageLayout();
        s.layout.setOrientation(orientation);
    }
    s.dpi = dm.dmPrintQuality;
    *setup = std::move(s);
    return true;
}

std::unique_ptr<QPrinter> MakeQPrinter(const PrinterSetup& setup)
{
    auto printer = setup.pdf ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                             : std::make_unique<QPrinter>(setup.info, QPrinter::HighResolution);
    if (setup.pdf)
        printer->setOutputFormat(QPrinter::PdfFormat);
    const DEVMODE& dm = setup.settings;
    printer->setPageSize(PageSizeOf(dm));
    printer->setPageOrientation(dm.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
    // Without a positive value the printer keeps the resolution Qt gave it.
    if (dm.dmPrintQuality > 0)
        printer->setResolution(dm.dmPrintQuality);
    printer->setCopyCount(dm.dmCopies);
    printer->setDuplex(QtDuplexOf(dm.dmDuplex));
    return printer;
}

std::vector<std::u16string> EnumPrinterNames()
{
    std::vector<std::u16string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(name.toStdU16String());
    // Added last and unconditionally, so the list is not empty even on a system without queues.
    names.push_back(kPdfPrinterName);
    return names;
}

std::u16string GetDefaultPrinterName()
{
    QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? std::u16string(kPdfPrinterName) : name.toStdU16String();
}

BOOL GetPrinterInfo(LPCWSTR printerName, PRINTER_INFO_2* info)
{
    PrinterSetup setup;
    // No wishes are passed, so pDevMode shows the printer's defaults; on failure *info is left as
    // it was.
    if (printerName == nullptr || !ResolvePrinterSetup(printerName, nullptr, &setup)) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    info->pPrinterName = setup.name;
    info->pComment = setup.pdf ? u"PDF" : setup.info.description().toStdU16String();
    info->pLocation = setup.pdf ? u"" : setup.info.location().toStdU16String();
    info->pDevMode = setup.settings;
    return TRUE;
}

LONG DocumentProperties(CWnd* owner, LPCWSTR printerName, DEVMODE* out, const DEVMODE* in,
                        DWORD mode)
{
    PrinterSetup setup;
    // The caller's in counts only with DM_IN_BUFFER; otherwise the printer's defaults are the
    // start.
    if (printerName == nullptr ||
        !ResolvePrinterSetup(printerName, (mode & DM_IN_BUFFER) ? in : nullptr, &setup)) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return -1;
    }
    DEVMODE settings = setup.settings;
    int result = IDOK;
    if (mode & DM_IN_PROMPT)
        result = Prompt(owner, setup, &settings);
    // Also done after a cancel: Prompt changes settings only on IDOK, so *out then gets the
    // checked settings from before the prompt.
    if ((mode & DM_OUT_BUFFER) && out != nullptr)
        *out = settings;
    return result;
}
