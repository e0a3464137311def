// The print command: dialog, print context, and the job's pages on a worker under the common
// cancel dialog, so that a long text shows its progress and can be stopped.
#include "app/print_sql_text.h"

#include "app/print_dlg.h"
#include "controls/common/common_cancel_dlg.h"
#include "controls/edit/edit_print.h"
#include "platform/base/last_error.h"
#include "platform/base/message_box.h"
#include "platform/base/suspended_thread.h"
#include "platform/ui/cursor.h"
#include "settings/option_data.h"
#include "text/edit_data.h"

#include <memory>
#include <string>
#include <system_error>

namespace {

constexpr int kLineModeColumns = 2;
constexpr int kPrintDialogStyle = CANCELDLG_STYLE_CANCEL | CANCELDLG_STYLE_PROGRESS;

// What the worker prints and what it leaves for the UI thread.
struct PrintJob {
    EditPrintContext* context = nullptr;
    CEditData* text = nullptr;
    ProgressSink* dialog = nullptr;
    int result = EDIT_PRINT_FAILED;
    DWORD error = ERROR_SUCCESS; // the worker's last error, for the failure box
};

// The worker reads a copy, never the text a window shows.
void CopyText(const CEditData& from, CEditData& to)
{
    std::u16string all;
    const int rows = from.GetLineCount();
    for (int row = 0; row < rows; ++row) {
        if (row > 0)
            all += u'\n';
        all.append(from.GetLineText(row), static_cast<std::size_t>(from.GetLineLength(row)));
    }
    to.SetText(all);
}

// Prints the pages on a worker under the cancel dialog; false when no thread could be made.
bool PrintPagesUnderDialog(PrintJob& job)
{
    std::unique_ptr<SuspendedThread> thread;
    try {
        thread = std::make_unique<SuspendedThread>([&job] {
            job.result = EditPrintDocument(job.context, job.text, job.dialog);
            job.error = GetLastError();
            job.dialog->Done(job.result);
        });
    } catch (const std::system_error&) {
        return false;
    }
    CCommonCancelDlg dialog;
    dialog.m_dlgTemplate.title = u"印刷";
    dialog.m_style = kPrintDialogStyle;
    dialog.m_workerSlot = &job.dialog;
    dialog.m_workerThread = thread.get();
    dialog.DoModal();
    thread->Join();
    return true;
}

} // namespace

void PrintSqlText(CEditData* text, const WCHAR* title, int lineDigits)
{
    CWaitCursor wait;
    CPrintDlg dlg;
    dlg.m_lineMode = g_option.LINE_MODE;
    dlg.m_lineLen = g_option.LINE_LEN;
    dlg.m_rowNumDigits = lineDigits;
    if (dlg.DoModal() != IDOK || dlg.m_pDC == nullptr)
        return;
    const CString printedTitle = dlg.m_printTitle && title != nullptr ? CString(title) : CString();
    const int wrap = g_option.LINE_MODE == kLineModeColumns ? g_option.LINE_LEN : -1;
    const RECT margins = {dlg.m_spaceLeft, dlg.m_spaceTop, dlg.m_spaceRight, dlg.m_spaceBottom};
    CDC* device = dlg.m_pDC.get();
    EditPrintContext context;
    EditPrintInit(&context, device, printedTitle.GetString(), &margins, dlg.m_printPage,
                  dlg.m_printDate, dlg.m_printRowNum ? lineDigits : 0);
    if (EditPrintSetup(&context, dlg.m_fontFace.GetString(), dlg.m_fontPoint, wrap, text) != 0) {
        ShowLastErrorBox(nullptr);
        return;
    }
    CEditData copy;
    CopyText(*text, copy);
    DOCINFO info;
    info.lpszDocName = title;
    if (device->StartDoc(&info) <= 0) {
        // The person cancelled the choice of the output file: nothing to report.
        if (GetLastError() != ERROR_CANCELLED)
            ShowLastErrorBox(nullptr);
        return;
    }
    PrintJob job;
    job.context = &context;
    job.text = &copy;
    if (!PrintPagesUnderDialog(job)) {
        device->AbortDoc();
        MessageBox(nullptr, u"スレッド作成エラー", u"Error", MB_OK | MB_ICONWARNING);
        return;
    }
    if (job.result == EDIT_PRINT_CANCELLED) {
        MessageBox(nullptr, u"印刷を中止しました", u"印刷", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A job the printer refused is said so, never reported as printed.
    if (job.result != 0) {
        SetLastError(job.error);
        ShowLastErrorBox(nullptr);
        return;
    }
    MessageBox(nullptr, u"印刷しました", u"印刷", MB_OK | MB_ICONINFORMATION);
}
