// The main frame's key dialogs: the key assignment and the shortcut SQL list, each on a copy of
// the frame's key-assignment table that comes back, is saved and applied only after OK.
#include "app/accelerator_dlg.h"
#include "app/main_frame.h"
#include "document/shortcut_sql_list.h"
#include "editor/shortcut_sql_list_dlg.h"
#include "platform/base/message_box.h"

void CMainFrame::ApplyAccelTable(const CAccelTable& table)
{
    m_accelTable.Copy(table);
    // The keys work from now on either way; the user learns they will be gone after a restart.
    if (!m_accelTable.Save())
        MessageBox(m_hWnd, u"データ保存でエラーが発生しました", u"Error", MB_OK | MB_ICONERROR);
    BuildAccelerators();
}

void CMainFrame::OnKeyAssign()
{
    CAcceleratorDlg dialog;
    dialog.m_accelTable.Copy(m_accelTable);
    if (dialog.DoModal() != IDOK)
        return;
    ApplyAccelTable(dialog.m_accelTable);
}

void CMainFrame::OnShortcutSqlSettings()
{
    CShortCutSqlListDlg dialog;
    dialog.m_accelTable.Copy(m_accelTable);
    if (dialog.DoModal() != IDOK)
        return;
    ApplyAccelTable(dialog.m_accelTable);
    g_shortcut_sql_list.Load();
}
