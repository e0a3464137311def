// The printer behind a printer context: the printer's resolved settings and, while a document
// is open, the Qt device that prints it (a system queue, or a PDF file written through a save
// file so that a failed printout never leaves a half-written file). Internal to the window
// layer; owned by the context's state. UI thread only.
#pragma once

#include "platform/ui/printer_setup.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <memory>

struct PrinterDevice {
    PrinterSetup setup;
    std::unique_ptr<QSaveFile> file;
    std::unique_ptr<QPdfWriter> pdf;
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> painter;
    bool pageOpen = false;
    int pages = 0;
    // The first failure of the open job; it stays until the job ends.
    DWORD jobError = 0;

    ~PrinterDevice();
    bool DocumentOpen() const { return painter != nullptr; }
    // The painter while a page is open; null between pages.
    QPainter* PagePainter() const { return pageOpen ? painter.get() : nullptr; }
    // The printable area and the whole sheet, in device pixels; the printable area's top left
    // is the context's origin.
    QRect PaintRect() const { return setup.layout.paintRectPixels(setup.dpi); }
    QRect FullRect() const { return setup.layout.fullRectPixels(setup.dpi); }
    // The platform's error code for what went wrong so far; ERROR_SUCCESS when nothing did.
    DWORD Failure() const;
    // Records a failure of the open job (the device's own error when it knows one) and
    // answers SP_ERROR.
    int FailJob(DWORD fallback);
    // Drops the open document: nothing is printed and no file is written.
    void Abort();
    // Forgets the open document's devices.
    void Close();
};
