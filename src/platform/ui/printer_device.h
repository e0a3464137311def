// The printer behind a printer context: the printer's resolved settings and, while a document
// is open, the Qt device that prints it (a system queue, or a PDF file written beside its name
// and renamed over it only when complete, so a failed printout never leaves a half-written
// file). Internal to the window layer; owned by the context's state. UI thread only.
#pragma once

#include "platform/base/file.h"
#include "platform/ui/printer_setup.h"

#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <memory>

// The PDF's file as a Qt device: every byte goes straight to the file, and any write that
// falls short is remembered, so that the job can never end as printed with a cut file.
class PrintFileDevice : public QIODevice {
public:
    // ERROR_SUCCESS, or why the file cannot be made.
    DWORD OpenFile(const std::u16string& path);
    // What went wrong while writing; ERROR_SUCCESS when nothing did.
    DWORD Error() const;
    // Puts the whole file in place of the target; ERROR_SUCCESS or why it could not.
    DWORD Commit();
    // Leaves the target as it was.
    void Cancel();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    CFile m_file;
};

struct PrinterDevice {
    PrinterSetup setup;
    std::unique_ptr<PrintFileDevice> file;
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
