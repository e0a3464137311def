// The print command: dialog, print context, job.
#include "app/print_sql_text.h"

#include "app/print_dlg.h"
#include "controls/edit/edit_print.h"
#include "platform/base/message_box.h"
#include "platform/ui/cursor.h"
#include "settings/option_data.h"

namespace {

constexpr int kLineModeColumns = 2;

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
    DOCINFO info;
    info.lpszDocName = title;
    bool printed = device->StartDoc(&info) > 0;
    if (printed) {
        printed = EditPrintPages(&context, text) == 0;
        device->SelectObject(context.oldFont);
        printed = device->EndDoc() > 0 && printed;
    }
    // A job the printer refused is said so, never reported as printed.
    if (!printed) {
        ShowLastErrorBox(nullptr);
        return;
    }
    MessageBox(nullptr, u"印刷しました", u"印刷", MB_OK | MB_ICONINFORMATION);
}
