// The application's answers to the layers below it (CAppServices).
#include "app/pevrane_app.h"

#include "app/print_sql_text.h"
#include "app/script_bridge.h"
#include "app/show_grep_dlg.h"

// Passes requests from lower layers on to the object list, printing, the grep dialog and the
// script bridge; after DDL without a list refresh, just the completion memory is dropped.
void CPevraneApp::AfterDdl(bool refreshObjectList)
{
    if (refreshObjectList)
        RefreshObjectList();
    else
        ForgetCompletionMemory();
}

void CPevraneApp::PrintText(CEditData* text, const WCHAR* title, int lineDigits)
{
    PrintSqlText(text, title, lineDigits);
}

void CPevraneApp::ShowGrep(const WCHAR* text)
{
    ShowGrepDlg(text);
}

void CPevraneApp::KeepMacroStatus()
{
    scm_app_keep_status();
}
