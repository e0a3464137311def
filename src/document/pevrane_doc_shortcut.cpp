// The document's shortcut SQL commands: the SQL stored for the command is pasted at the caret
// of the editor, or run on this document (after a question when the item asks for one); the
// document's own SQL text is untouched by a run.
#include "document/pevrane_doc.h"
#include "document/shortcut_sql_list.h"
#include "document/view_hints.h"
#include "oracle/connection_state.h"
#include "oracle/sql_str_token.h"
#include "platform/base/message_box.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"

namespace {

HWND MainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->m_hWnd : nullptr;
}

} // namespace

void CPevraneDoc::OnShortcutSql(UINT id)
{
    // Copies: the list may be reloaded while the run's dialog is up.
    const CShortCutSqlItem item = *g_shortcut_sql_list.Find(static_cast<WORD>(id));
    if (item.m_name.IsEmpty() || item.m_sql.IsEmpty())
        return;
    if (item.m_paste) {
        UpdateAllViews(nullptr, HINT_PASTE_TEXT, const_cast<WCHAR*>(item.m_sql.GetString()));
        return;
    }
    if (g_connected == 0) {
        MessageBox(MainWindow(), u"データベースに接続していません", u"Error",
                   MB_OK | MB_ICONWARNING);
        return;
    }
    if (item.m_confirm) {
        CString question;
        question.Format(u"%sを実行します。\nよろしいですか？", item.m_name);
        if (MessageBox(MainWindow(), question, u"確認", MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
            return;
    }
    CEditData text;
    text.m_strToken = &g_sql_token;
    text.InsertText(item.m_sql.str());
    ExecuteSql(&text, 0, 0);
}
