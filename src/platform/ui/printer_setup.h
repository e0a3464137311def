// A printer's settings resolved for Qt: which device prints, the page layout (paper,
// orientation and the margins the printer cannot print on) and the resolution. Shared by the
// printer services and the printer context of the window layer only. UI thread only.
#pragma once

#include "platform/ui/printer.h"

#include <QPageLayout>
#include <QPrinterInfo>

#include <memory>

class QPrinter;

struct PrinterSetup {
    std::u16string name;
    bool pdf = false;
    QPrinterInfo info; // the system's queue; null for the PDF printer
    DEVMODE settings;
    QPageLayout layout;
    int dpi = 0;
};

// The printer's defaults with what `in` sets merged in as far as the printer offers it (null:
// the defaults). False when no printer has the name.
bool ResolvePrinterSetup(const std::u16string& name, const DEVMODE* in, PrinterSetup* setup);
// A Qt printer for a system queue, set up as given.
std::unique_ptr<QPrinter> MakeQPrinter(const PrinterSetup& setup);
