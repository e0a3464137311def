// The application's tool commands: the grep dialog and the SQL library, whose chosen file
// opens as a document (a library file is only ever opened, never run).
#include "app/pevrane_app.h"
#include "app/show_grep_dlg.h"
#include "app/sql_library_dlg.h"
#include "controls/common/editor_font.h"
#include "platform/base/message_box.h"
#include "platform/ui/command_ids.h"
#include "settings/option_data.h"

void CPevraneApp::OnGrep()
{
    ShowGrepDlg(u"");
}

void CPevraneApp::OnSqlLibrary()
{
    CSqlLibraryDlg dlg;
    dlg.m_root = g_option.SQL_LIB_DIR.GetString();
    dlg.m_listFont = &g_editor_font;
    if (dlg.DoModal() != IDCANCEL && !dlg.m_resultPath.empty())
        OpenDocumentFile(dlg.m_resultPath.c_str());
}
