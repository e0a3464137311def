// The document's SQL history command: the log file browser while SQL logging is on, else the
// in-memory history; the chosen text replaces the SQL text as one undo step.
#include "controls/common/editor_font.h"
#include "document/pevrane_doc.h"
#include "document/sql_history.h"
#include "document/sql_log_dlg.h"
#include "document/sql_log_file_dlg.h"
#include "document/view_hints.h"
#include "oracle/connection_state.h"
#include "platform/base/message_box.h"
#include "settings/option_data.h"

void CPevraneDoc::OnSqlHistory()
{
    CFont* font = g_editor_font.IsCreated() ? &g_editor_font : nullptr;
    CString text;
    if (g_option.SQL_LOGGING != 0) {
        CSqlLogFileDlg dialog;
        dialog.m_logDir = g_option.SQL_LOG_DIR;
        dialog.m_date = GetLocalDate();
        dialog.m_font = font;
        dialog.m_label.Format(u"%s@%s", g_user.GetString(), g_tns.GetString());
        if (dialog.DoModal() != IDOK)
            return;
        text = dialog.m_previewText.GetAllText();
    } else {
        CSqlLogDlg dialog;
        dialog.m_history = g_sql_history.get();
        dialog.m_font = font;
        if (dialog.DoModal() != IDOK || dialog.m_history == nullptr || dialog.m_selected < 0 ||
            dialog.m_selected >= dialog.m_history->GetCount())
            return;
        text = dialog.m_history->GetEntry(dialog.m_selected).m_sql;
    }
    m_sqlText.SetText(text.GetString());
    UpdateAllViews(nullptr, HINT_CLEAR_SELECTION);
    UpdateAllViews(nullptr, HINT_RELAYOUT);
}
