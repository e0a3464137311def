// The table data export command: the WHERE clause and name form asked in the data-export
// dialog, the export worker under the cancel dialog, its statements in a new document, and the
// dialog again after an error so that the clause can be corrected.
#include "app/pevrane_app.h"
#include "document/cancel_dlg.h"
#include "document/data_export_dlg.h"
#include "document/pevrane_doc.h"
#include "document/table_export.h"
#include "document/view_hints.h"
#include "objects/object_bar.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "platform/base/suspended_thread.h"
#include "platform/base/wformat.h"
#include "platform/ui/cursor.h"
#include "text/edit_data.h"

#include <system_error>

namespace {

// The result of an export whose worker never ran.
constexpr int kExportNotRun = -1;
const WCHAR kBlanks[] = u" \t\r\n";

void ShowExportError(const WCHAR* text)
{
    MessageBox(nullptr, text, u"Error", MB_OK | MB_ICONWARNING);
}

// The statements of one pass, written aside by the worker while the document's window may
// paint, then put into the document's SQL text. The export's result.
int RunExport(CPevraneDoc* doc, const CString& owner, const CString& name, const CString& where,
              int qualify)
{
    CEditData statements;
    WCHAR message[kMsgBufSize] = {};
    CCancelDlg dialog;
    dialog.m_targetDoc = doc;
    ExportThreadParam param;
    param.session = g_session;
    param.owner = owner;
    param.table = name;
    param.where = where;
    param.qualify = qualify;
    param.output = &statements;
    param.message = message;
    param.window = &dialog;
    param.cancel = &dialog.m_cancelFlag;
    param.result = kExportNotRun;
    try {
        SuspendedThread worker([&param] { export_table_insert_thread(&param); });
        dialog.m_workerThread = &worker;
        dialog.DoModal();
        worker.Join();
    } catch (const std::system_error&) {
        param.result = kExportNotRun;
    }
    if (param.result == kExportNotRun)
        wfmt_snprintf(message, kMsgBufSize, u"スレッド作成エラー");
    PutExportText(&doc->m_sqlText, &statements);
    doc->UpdateModifiedState();
    doc->UpdateAllViews(nullptr, HINT_RELAYOUT, nullptr);
    wfmt_snprintf(g_msg_buf, kMsgBufSize, u"%s", message);
    return param.result;
}

} // namespace

int CPevraneApp::ExportTableData(const WCHAR* owner, const WCHAR* name, const WCHAR* type)
{
    if (g_connected == 0) {
        ShowExportError(u"データベースに接続していません");
        return 0;
    }
    CWaitCursor wait;
    CString where;
    CPevraneDoc* doc = nullptr;
    for (;;) {
        CDataExportDlg dialog;
        dialog.m_where = where;
        if (dialog.DoModal() != IDOK)
            break;
        where = dialog.m_where;
        where.Trim(kBlanks);
        if (doc == nullptr) {
            CString title;
            title.Format(u"EXP_%s_%s", type, name);
            title.Trim();
            title.Replace(u' ', u'_');
            doc = NewDocument(title);
            if (doc == nullptr)
                break;
        }
        const int result = RunExport(doc, owner, name, where, dialog.m_qualify);
        if (result == 0)
            break;
        ShowExportError(g_msg_buf);
        if (result == ORARC_CANCELLED || result == kExportNotRun)
            break;
    }
    return 0;
}

void CPevraneApp::OnDataExport()
{
    CWaitCursor wait;
    const CString owner = g_object_bar.GetOwner();
    const CString name = g_object_bar.GetSelectedObjectName();
    const CString type = g_object_bar.GetSelectedObjectType();
    ExportTableData(owner, name, type);
}

void CPevraneApp::OnUpdateDataExport(CCmdUI* ui)
{
    ui->Enable(g_connected == 1 && !g_object_bar.GetOwner().IsEmpty() &&
               !g_object_bar.GetSelectedObjectName().IsEmpty() &&
               g_object_bar.GetSelectedObjectType() == u"TABLE");
}
