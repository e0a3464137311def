// The application's connection commands: change the connection, edit the saved connections,
// log out, refresh the object list; and the about box. The message map also lists the display
// and tool commands of pevrane_app_view_commands.cpp.
#include "app/about_dlg.h"
#include "app/connect_info_dlg.h"
#include "app/pevrane_app.h"
#include "objects/object_bar_menu.h"
#include "objects/object_detail_bar.h"
#include "oracle/connection_state.h"
#include "oracle/oci_session.h"
#include "platform/base/message_box.h"
#include "platform/ui/command_ids.h"
#include "settings/option_data.h"

// Routes the application's menu commands to their methods and implements those that change,
// describe or end the connection. The command entries pick the method to run, and the update
// entries name the one that sets the state of a menu item. Changing the connection and logging out
// both begin with the same transaction question; a new login is then completed in a local session
// before SetConnection replaces the old one.
BEGIN_MESSAGE_MAP(CPevraneApp, CWinApp)
ON_COMMAND(ID_FILE_OPEN, OnOpenFileWithEncoding)
ON_COMMAND(ID_REFRESH_OBJECT_LIST, OnRefreshObjectList)
ON_COMMAND(ID_CHANGE_CONNECTION, OnChangeConnection)
ON_COMMAND(ID_CONNECT_INFO, OnConnectInfo)
ON_COMMAND(ID_LOGOUT, OnLogout)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_UPDATE_COMMAND_UI(ID_LOGOUT, OnUpdateConnected)
ON_UPDATE_COMMAND_UI(ID_LAUNCH_BRELMOOR, OnUpdateConnected)
ON_COMMAND(ID_RUN_MACRO_CLIPBOARD, OnRunMacroClipboard)
ON_COMMAND(ID_RUN_MACRO_FILE, OnRunMacroFile)
ON_COMMAND(ID_EDITOR_FONT, OnEditorFont)
ON_COMMAND(ID_DOCK_BAR_FONT, OnDockBarFont)
// One id per range: the ids between them belong to other commands.
ON_COMMAND_RANGE(ID_LINE_MODE_NONE, ID_LINE_MODE_NONE, OnLineMode)
ON_COMMAND_RANGE(ID_LINE_MODE_RIGHT_EDGE, ID_LINE_MODE_RIGHT_EDGE, OnLineMode)
ON_COMMAND_RANGE(ID_LINE_MODE_COLUMN, ID_LINE_MODE_COLUMN, OnLineMode)
ON_UPDATE_COMMAND_UI(ID_LINE_MODE_NONE, OnUpdateLineMode)
ON_UPDATE_COMMAND_UI(ID_LINE_MODE_RIGHT_EDGE, OnUpdateLineMode)
ON_UPDATE_COMMAND_UI(ID_LINE_MODE_COLUMN, OnUpdateLineMode)
ON_COMMAND(ID_TOGGLE_ROW_NUMBERS, OnToggleRowNumbers)
ON_COMMAND(ID_TOGGLE_COL_NUMBERS, OnToggleColNumbers)
ON_COMMAND(ID_OPEN_LOG_FILE, OnOpenLogFile)
ON_COMMAND(ID_OPEN_CURRENT_LOG_FILE, OnOpenCurrentLogFile)
ON_COMMAND(ID_HELP_COMMAND_LIST, OnHelpCommandList)
ON_COMMAND(ID_HELP_REGEXP, OnHelpRegexp)
ON_COMMAND(ID_NEW_WINDOW, OnNewWindow)
ON_COMMAND(ID_OPTIONS, OnOptions)
ON_COMMAND(ID_OBJECT_SOURCE, OnObjectSource)
ON_UPDATE_COMMAND_UI(ID_OBJECT_SOURCE, OnUpdateObjectSource)
ON_COMMAND(ID_OBJECT_SOURCE_BODY, OnObjectBodySource)
ON_UPDATE_COMMAND_UI(ID_OBJECT_SOURCE_BODY, OnUpdateObjectBodySource)
ON_COMMAND(ID_DETAIL_OBJECT_SOURCE, OnDetailObjectSource)
ON_UPDATE_COMMAND_UI(ID_DETAIL_OBJECT_SOURCE, OnUpdateDetailObjectSource)
ON_COMMAND(ID_OBJECT_EDIT_COMMENT, OnEditComment)
ON_UPDATE_COMMAND_UI(ID_OBJECT_EDIT_COMMENT, OnUpdateEditComment)
ON_COMMAND(ID_OBJECT_DATA_EXPORT, OnDataExport)
ON_UPDATE_COMMAND_UI(ID_OBJECT_DATA_EXPORT, OnUpdateDataExport)
ON_COMMAND(ID_GREP, OnGrep)
ON_COMMAND(ID_SQL_LIBRARY, OnSqlLibrary)
END_MESSAGE_MAP()

void CPevraneApp::OnChangeConnection()
{
    // CanLogout is asked only when the option is 1. The question comes before the login dialog, so
    // a refusal leaves the session and the connection globals untouched.
    if (g_option.CONFIRM_LOGOUT_IN_TRANSACTION == 1 && CanLogout() == 0)
        return;
    // The new session is kept apart from g_session, so the present connection remains if the
    // dialog is cancelled.
    oci_session* session = nullptr;
    if (DoLoginDialog(&session, 1, nullptr, nullptr, nullptr) != 0)
        return;
    // SetConnection takes these by reference and logs the old session out first, so copies are
    // passed in case that logout changes the globals.
    const CString user = g_user;
    const CString tns = g_tns;
    const CString password = g_password;
    SetConnection(session, user, tns, password, g_connect_mode);
}

void CPevraneApp::OnConnectInfo()
{
    CConnectInfoDlg dlg;
    // The label, colours and title are refreshed only after OK.
    if (dlg.DoModal() == IDOK)
        UpdateConnectInfo();
}

void CPevraneApp::OnLogout()
{
    // A no to the transaction question keeps the connection; with the option off, the logout goes
    // ahead unasked.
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
    // Serves both ID_LOGOUT and ID_LAUNCH_BRELMOOR, which are enabled only while g_connected is
    // exactly 1.
    ui->Enable(g_connected == 1);
}

void CPevraneApp::OnAppAbout()
{
    CAboutDlg dlg;
    dlg.DoModal();
}
