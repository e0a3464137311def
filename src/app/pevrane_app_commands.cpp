// The application's connection commands: change the connection, edit the saved connections,
// log out, refresh the object list.
#include "app/app_commands.h"
#include "app/connect_info_dlg.h"
#include "app/connection_state.h"
#include "app/option_data.h"
#include "app/pevrane_app.h"
#include "oracle/oci_session.h"
#include "platform/base/message_box.h"
#include "platform/ui/command_ids.h"

BEGIN_MESSAGE_MAP(CPevraneApp, CWinApp)
ON_COMMAND(ID_FILE_OPEN, OnOpenFileWithEncoding)
ON_COMMAND(ID_REFRESH_OBJECT_LIST, OnRefreshObjectList)
ON_COMMAND(ID_CHANGE_CONNECTION, OnChangeConnection)
ON_COMMAND(ID_CONNECT_INFO, OnConnectInfo)
ON_COMMAND(ID_LOGOUT, OnLogout)
ON_UPDATE_COMMAND_UI(ID_LOGOUT, OnUpdateConnected)
ON_COMMAND(ID_RUN_MACRO_CLIPBOARD, OnRunMacroClipboard)
ON_COMMAND(ID_RUN_MACRO_FILE, OnRunMacroFile)
END_MESSAGE_MAP()

void CPevraneApp::OnChangeConnection()
{
    if (g_option.CONFIRM_LOGOUT_IN_TRANSACTION == 1 && CanLogout() == 0)
        return;
    oci_session* session = nullptr;
    if (DoLoginDialog(&session, 1, nullptr, nullptr, nullptr) != 0)
        return;
    const CString user = g_user;
    const CString tns = g_tns;
    const CString password = g_password;
    SetConnection(session, user, tns, password, g_connect_mode);
}

void CPevraneApp::OnConnectInfo()
{
    CConnectInfoDlg dlg;
    if (dlg.DoModal() == IDOK)
        UpdateConnectInfo();
}

void CPevraneApp::OnLogout()
{
    if (g_option.CONFIRM_LOGOUT_IN_TRANSACTION == 1 && CanLogout() == 0)
        return;
    Logout();
}

void CPevraneApp::OnRefreshObjectList()
{
    RefreshObjectList();
}

void CPevraneApp::OnUpdateConnected(CCmdUI* ui)
{
    ui->Enable(g_connected == 1);
}
