// The printer context: CreateDC, the device capabilities and the print job (StartDoc to
// EndDoc) on QPrinter for the system's queues and on QPdfWriter for PDF files. A job that
// fails anywhere answers SP_ERROR from then on, so its caller can never take it for printed.
#include "platform/base/last_error.h"
#include "platform/base/message_box.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/dc.h"
#include "platform/ui/dc_state.h"
#include "platform/ui/printer_device.h"

#include <algorithm>

#include <cerrno>

namespace {

constexpr double kMillimetresPerInch = 25.4;

// StartDoc hands out this number and advances it only when a document has opened; counting from 1
// keeps a job number apart from 0 and from the negative SP_ERROR.
int g_next_job = 1;

// An errno with no closer match becomes ERROR_WRITE_FAULT, which OpenFile turns into
// ERROR_OPEN_FAILED because nothing has been written at that point.
DWORD ErrorOfErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    default:
        return ERROR_WRITE_FAULT;
    }
}

int Fail(DWORD code)
{
    SetLastError(code);
    return SP_ERROR;
}

// The document's name as a file name: no folder separators, ".pdf" behind it.
std::u16string PdfFileNameFor(LPCWSTR docName)
{
    // A null or empty name falls back to "document"; a name such as "a/b" comes out as "a_b.pdf".
    std::u16string name = docName != nullptr && docName[0] != 0 ? docName : u"document";
    for (char16_t& c : name)
        if (c == u'/' || c == u'\\')
            c = u'_';
    return name + u".pdf";
}

// A cancelled dialog and an empty path both answer false, which StartDoc reports as
// ERROR_CANCELLED.
bool AskPdfFile(LPCWSTR docName, std::u16string* path)
{
    const std::u16string name = PdfFileNameFor(docName);
    CFileDialog dialog(FALSE, u"pdf", name.c_str(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                       u"PDF (*.pdf)|*.pdf||");
    if (dialog.DoModal() != IDOK)
        return false;
    *path = dialog.GetPathName().str();
    return !path->empty();
}

} // namespace

// ---- PrintFileDevice ----

DWORD PrintFileDevice::OpenFile(const std::u16string& path)
{
    if (!m_file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::modeReplace)) {
        const DWORD error = ErrorOfErrno(m_file.GetError());
        return error == ERROR_WRITE_FAULT ? ERROR_OPEN_FAILED : error;
    }
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return ERROR_SUCCESS;
}

DWORD PrintFileDevice::Error() const
{
    return ErrorOfErrno(m_file.GetError());
}

DWORD PrintFileDevice::Commit()
{
    // The Qt side closes first, so that nothing more can be written through it once the file is
    // being finished.
    close();
    // A failed Close may leave no errno behind; ERROR_WRITE_FAULT then stands in, since
    // ERROR_SUCCESS would make EndDoc report the job as printed.
    if (!m_file.Close())
        return ErrorOfErrno(m_file.GetError()) == ERROR_SUCCESS ? ERROR_WRITE_FAULT
                                                                : ErrorOfErrno(m_file.GetError());
    return ERROR_SUCCESS;
}

void PrintFileDevice::Cancel()
{
    close();
    m_file.Abort();
}

// QIODevice requires this override; the device is opened for writing only, so a read answers with
// an error.
qint64 PrintFileDevice::readData(char*, qint64)
{
    return -1;
}

qint64 PrintFileDevice::writeData(const char* data, qint64 size)
{
    // CFile writes at most UINT bytes a call.
    constexpr qint64 kChunk = 1 << 30;
    // A size of 2,500,000,000 goes out as two chunks of 1,073,741,824 bytes and one of
    // 352,516,352. A failed chunk ends the loop with -1 although earlier chunks are already in the
    // file.
    for (qint64 done = 0; done < size; done += kChunk) {
        const UINT count = static_cast<UINT>(std::min(kChunk, size - done));
        if (!m_file.Write(data + done, count))
            return -1;
    }
    return size;
}

// ---- PrinterDevice ----

PrinterDevice::~PrinterDevice()
{
    // Without this, destroying the painter would end the document normally and a half-drawn job
    // could still reach the queue.
    if (DocumentOpen())
        Abort();
}

// The recorded error comes first, so later trouble cannot replace the first cause. An open
// document has either a file or a printer, hence at most one of the two is asked.
DWORD PrinterDevice::Failure() const
{
    if (jobError != ERROR_SUCCESS)
        return jobError;
    if (file)
        return file->Error();
    if (printer && printer->printerState() == QPrinter::Error)
        return ERROR_WRITE_FAULT;
    return ERROR_SUCCESS;
}

// The fallback counts only when neither the job nor its device knows a cause. The document stays
// open, so the caller still has to end or abort it.
int PrinterDevice::FailJob(DWORD fallback)
{
    const DWORD known = Failure();
    jobError = known != ERROR_SUCCESS ? known : fallback;
    return Fail(jobError);
}

void PrinterDevice::Abort()
{
    // The queue's job is aborted before the painter ends, because ending the painter is what
    // completes a print job.
    if (printer)
        printer->abort();
    // The painter's end still writes the document's tail: into the file while it is open, which
    // is dropped after it.
    if (painter && painter->isActive())
        painter->end();
    if (file)
        file->Cancel();
    Close();
}

// Users go before what they use: the painter draws on the PDF writer or the printer, and the PDF
// writer writes into the file. The setup is kept, so the same context can start another document.
void PrinterDevice::Close()
{
    painter.reset();
    pdf.reset();
    printer.reset();
    file.reset();
    pageOpen = false;
    pages = 0;
    jobError = ERROR_SUCCESS;
}

// ---- CDC ----

BOOL CDC::CreateDC(LPCWSTR, LPCWSTR device, LPCWSTR, const DEVMODE* devMode)
{
    if (m_state->kind != DCState::Kind::None)
        return FALSE;
    // Resolved into a local first, so that an unknown printer name leaves the context without a
    // kind and CreateDC can be tried again.
    PrinterSetup setup;
    if (device == nullptr || !ResolvePrinterSetup(device, devMode, &setup)) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    m_state->kind = DCState::Kind::Printer;
    m_state->printer = std::make_unique<PrinterDevice>();
    m_state->printer->setup = std::move(setup);
    return TRUE;
}

int CDC::GetDeviceCaps(int index) const
{
    // Null for a context that is no printer; the area is then its bounds, the resolution the
    // screen's, and the physical sheet sizes and offsets are 0.
    const PrinterDevice* printer = m_state->printer.get();
    const QRect area = printer ? printer->PaintRect() : m_state->Bounds();
    const QRect sheet = printer ? printer->FullRect() : QRect();
    const int dpi = printer ? printer->setup.dpi : kScreenDpi;
    switch (index) {
    case HORZRES:
        return area.width();
    case VERTRES:
        return area.height();
    case HORZSIZE:
        // Pixels to millimetres, rounded to the nearest: 2480 pixels at 300 dpi give 209.97, which
        // becomes 210.
        return static_cast<int>(area.width() * kMillimetresPerInch / dpi + 0.5);
    case VERTSIZE:
        return static_cast<int>(area.height() * kMillimetresPerInch / dpi + 0.5);
    case LOGPIXELSX:
    case LOGPIXELSY:
        return dpi;
    case PHYSICALWIDTH:
        return sheet.width();
    case PHYSICALHEIGHT:
        return sheet.height();
    case PHYSICALOFFSETX:
        // Drawing starts at the printable area's corner, so this is how far that corner lies in
        // from the sheet's edge.
        return printer ? area.left() - sheet.left() : 0;
    case PHYSICALOFFSETY:
        return printer ? area.top() - sheet.top() : 0;
    default:
        return 0;
    }
}

int CDC::SetMapMode(int mode)
{
    // MM_TEXT is the one mode supported, so it is also the previous mode to return; 0 tells the
    // caller that another mode was refused.
    return mode == MM_TEXT ? MM_TEXT : 0;
}

int CDC::StartDoc(const DOCINFO* info)
{
    PrinterDevice* device = m_state->printer.get();
    if (device == nullptr || device->DocumentOpen())
        return Fail(ERROR_INVALID_PARAMETER);
    const LPCWSTR docName = info != nullptr ? info->lpszDocName : nullptr;
    std::u16string output = info != nullptr && info->lpszOutput != nullptr ? info->lpszOutput : u"";
    // A named output file skips the question and also sends a system queue's document to a PDF.
    // From here on, an empty output means a system queue.
    if (output.empty() && device->setup.pdf && !AskPdfFile(docName, &output))
        return Fail(ERROR_CANCELLED);
    const PrinterSetup& setup = device->setup;
    QPagedPaintDevice* target = nullptr;
    if (!output.empty()) {
        device->file = std::make_unique<PrintFileDevice>();
        const DWORD error = device->file->OpenFile(output);
        if (error != ERROR_SUCCESS) {
            device->Close();
            return Fail(error);
        }
        // The writer borrows the file device, which must outlive it. Resolution and layout are set
        // before the painter begins, because the first sheet takes them from there.
        device->pdf = std::make_unique<QPdfWriter>(device->file.get());
        device->pdf->setResolution(setup.dpi);
        device->pdf->setPageLayout(setup.layout);
        device->pdf->setTitle(QString::fromStdU16String(docName != nullptr ? docName : u""));
        device->pdf->setCreator(QStringLiteral("Tarnwick"));
        target = device->pdf.get();
    } else {
        device->printer = MakeQPrinter(setup);
        device->printer->setDocName(QString::fromStdU16String(docName != nullptr ? docName : u""));
        target = device->printer.get();
    }
    // DocumentOpen is true from this assignment on, so a failed begin has to go through Abort to
    // clear it again.
    device->painter = std::make_unique<QPainter>();
    if (!device->painter->begin(target)) {
        device->Abort();
        return Fail(ERROR_OPEN_FAILED);
    }
    return g_next_job++;
}

int CDC::StartPage()
{
    PrinterDevice* device = m_state->printer.get();
    if (device == nullptr || !device->DocumentOpen())
        return Fail(ERROR_INVALID_PARAMETER);
    if (device->Failure() != ERROR_SUCCESS)
        return device->FailJob(ERROR_WRITE_FAULT);
    // A second StartPage without an EndPage succeeds and stays on the same sheet.
    if (device->pageOpen)
        return 1;
    // The painter began on the first sheet; every later page needs a fresh one.
    QPagedPaintDevice* target =
        device->pdf ? static_cast<QPagedPaintDevice*>(device->pdf.get()) : device->printer.get();
    // The count covers finished pages: it is 0 at the first StartPage and 2 at the third, which
    // therefore asks for a new sheet.
    if (device->pages > 0 && !target->newPage())
        return device->FailJob(ERROR_WRITE_FAULT);
    device->pageOpen = true;
    return 1;
}

int CDC::EndPage()
{
    PrinterDevice* device = m_state->printer.get();
    if (device == nullptr || !device->pageOpen)
        return Fail(ERROR_INVALID_PARAMETER);
    // The page is closed and counted before the check, so a write error caused by its drawing is
    // reported here and the page still does not stay open.
    device->pageOpen = false;
    ++device->pages;
    return device->Failure() == ERROR_SUCCESS ? 1 : device->FailJob(ERROR_WRITE_FAULT);
}

int CDC::EndDoc()
{
    PrinterDevice* device = m_state->printer.get();
    if (device == nullptr || !device->DocumentOpen())
        return Fail(ERROR_INVALID_PARAMETER);
    // Kept in a local because Abort clears the job's recorded error before it can be reported.
    DWORD failure = device->Failure();
    if (failure == ERROR_SUCCESS && !device->painter->end())
        failure = ERROR_WRITE_FAULT;
    if (failure == ERROR_SUCCESS) {
        // Asked again because ending the painter writes the document's tail, which can fail too;
        // the file replaces its target only after that.
        failure = device->Failure();
        if (device->file && failure == ERROR_SUCCESS)
            failure = device->file->Commit();
    }
    if (failure != ERROR_SUCCESS) {
        device->Abort();
        return Fail(failure);
    }
    device->Close();
    return 1;
}

int CDC::AbortDoc()
{
    PrinterDevice* device = m_state->printer.get();
    if (device == nullptr || !device->DocumentOpen())
        return Fail(ERROR_INVALID_PARAMETER);
    device->Abort();
    return 1;
}
