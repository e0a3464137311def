// The connection of the application: the login dialog step, the post-login steps, the
// secondary session and the keyword-completion thread tied to a session, the connection label
// and title, and the logout that undoes it all.
#include "app/connect_info.h"
#include "app/login.h"
#include "app/main_frame.h"
#include "app/pevrane_app.h"
#include "app/script_bridge.h"
#include "controls/common/combo_helpers.h"
#include "controls/common/status_texts.h"
#include "document/view_hints.h"
#include "editor/object_candidates.h"
#include "editor/param_list_cache.h"
#include "editor/table_column_cache.h"
#include "objects/object_bar.h"
#include "objects/object_detail_bar.h"
#include "oracle/connection_state.h"
#include "oracle/dbms_output.h"
#include "oracle/dictionary.h"
#include "oracle/identifier_utils.h"
#include "oracle/main_session.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_env.h"
#include "oracle/oci_result.h"
#include "oracle/oci_select.h"
#include "oracle/oci_session.h"
#include "oracle/oci_sub_session.h"
#include "oracle/session_stats.h"
#include "oracle/sql_str_token.h"
#include "oracle/temp_dataset.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "platform/base/profile_store.h"
#include "platform/base/wformat.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messages.h"
#include "settings/option_data.h"

#include <QCoreApplication>

#include <algorithm>
#include <system_error>

// Carries a connection from login to logout through process-wide globals: the session, the
// connected flag, the user, TNS and password strings and the connect mode. DoLoginDialog fills the
// strings and hands the session to its caller, while SetConnection replaces everything at once.
// InitAfterLogin then identifies the server-side user and loads what depends on it, which includes
// starting a thread that builds completion words on a session of its own. Logout stops that thread
// before it closes the main session, then empties the globals and refreshes the title.
void ForgetCompletionMemory()
{
    ClearTableColumnCache();
    ClearSynonymCache();
    ResetParamHintMemory();
}

namespace {

const WCHAR kConnectSection[] = u"CONNECT_INFO";
const WCHAR kNotConnected[] = u"未接続";
constexpr int kConnectMessageUnits = 4096 / 2;
constexpr int kTransactionIdUnits = 1000;
// The size in bytes counts the terminator: (1000 + 1) * 2 = 2002, which matches the 1001-unit
// array that CanLogout passes.
constexpr int kTransactionIdBytes = (kTransactionIdUnits + 1) * 2;

HWND MainWndHandle()
{
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->m_hWnd : nullptr;
}

// Shows the completion build's text in the main window's status bar, on the UI thread.
void ShowKeywordStatus(const CString& status)
{
    // The call is queued, so the completion thread does not wait for the UI thread. A blocking
    // call could deadlock with StopKeywordCompletionThread, which holds its caller in join until
    // the thread ends. The text is captured by value because the thread's own string is gone by
    // the time this runs.
    QMetaObject::invokeMethod(
        qApp,
        [status]() {
            // The message carries only a pointer, so the text is kept in a global that outlives
            // this call.
            g_keyword_status_text = status;
            if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr)
                main->SendMessage(WM_SET_STATUS_TEXT,
                                  reinterpret_cast<WPARAM>(g_keyword_status_text.GetString()), 0);
        },
        Qt::QueuedConnection);
}

} // namespace

// Returns 0 with the open session in *session, which the caller then owns, or 1 if the dialog is
// cancelled, in which case *session, the globals and the profile stay as they were.
int DoLoginDialog(oci_session** session, int focusFlag, const WCHAR* user, const WCHAR* tns,
                  const WCHAR* password)
{
    CLogin dlg;
    dlg.m_programName = u"Tarnwick";
    dlg.m_tracePath = g_oci_trace_path.c_str();
    dlg.m_changeConnection = focusFlag;
    // One non-null argument is enough to take all three from the caller; the saved user and TNS
    // name are read only when none is given. The connect mode and API choice come from the profile
    // either way.
    if (user != nullptr || tns != nullptr || password != nullptr) {
        dlg.m_user = user;
        dlg.m_tns = tns;
        dlg.m_password = password;
    } else {
        dlg.m_user = GetProfileString(kConnectSection, u"USER-CUR", u"");
        dlg.m_tns = GetProfileString(kConnectSection, u"TNS-CUR", u"");
    }
    dlg.m_connectMode = GetProfileInt(kConnectSection, u"CONNECT_MODE-CUR", CONNECT_MODE_NORMAL);
    dlg.m_useOci7 = GetProfileInt(kConnectSection, u"USE_OCI7_API-CUR", 0);
    if (dlg.DoModal() != IDOK)
        return 1;
    WriteProfileString(kConnectSection, u"USER-CUR", dlg.m_user);
    WriteProfileString(kConnectSection, u"TNS-CUR", dlg.m_tns);
    WriteProfileInt(kConnectSection, u"CONNECT_MODE-CUR", dlg.m_connectMode);
    WriteProfileInt(kConnectSection, u"USE_OCI7_API-CUR", dlg.m_useOci7);
    *session = dlg.m_session;
    // Ownership has moved to the caller, so the dialog lets go of the session before it is
    // destroyed.
    dlg.m_session = nullptr;
    g_user = dlg.m_user;
    g_tns = dlg.m_tns;
    g_password = dlg.m_password;
    g_connect_mode = dlg.m_connectMode;
    return 0;
}

// Returns 1 on success and 0 on failure, the reverse of the login steps around it. The new
// secondary session is not kept here; Logout reaches it through g_sub_session.
int StartAsyncLogoutThread()
{
    if (oci_sub_session_create(g_user, g_password, g_tns, g_oci_trace_path.c_str(), g_connect_mode,
                               g_option.ASYNC_SS_LOGOUT_TIME) == nullptr) {
        MessageBox(nullptr, u"メモリが確保できません", u"Error", MB_ICONWARNING);
        return 0;
    }
    return 1;
}

// Runs on the completion thread with a session of its own, so it never shares the main session's
// calls. The status text reports success or the error; it stays empty when the words were built
// but the closing logout failed, and then nothing is shown.
int KeywordCompletionThreadProc(KeywordLogin login, CString* status)
{
    const WCHAR* types[kCotTypeCount] = {};
    const int typeCount = get_enabled_object_types(types);
    WCHAR msg[kConnectMessageUnits] = {};
    oci_session* session = nullptr;
    int rc =
        oci_login_call_set(&session, login.user.c_str(), login.password.c_str(), login.tns.c_str(),
                           login.tracePath.c_str(), login.mode, login.oci7, msg, nullptr);
    // Overwrites the password in this by-value copy as soon as the login call returns, on success
    // and failure alike.
    std::fill(login.password.begin(), login.password.end(), u'\0');
    status->Empty();
    if (rc == ORARC_OK) {
        rc = g_sql_token.initKeywordForCompletion(
            session, login.owner.c_str(), msg, g_option.TABLE_NAME_COMPLETION,
            g_option.COLUMN_NAME_COMPLETION, g_option.PUBLIC_SYNONYM_COMPLETION, types, typeCount);
        if (rc == ORARC_OK) {
            // The build leaves its summary in msg, and the logout is given the same buffer, so the
            // summary is copied first.
            CString words = msg;
            rc = oci_ora_logout(session, msg);
            session = nullptr;
            if (rc == ORARC_OK)
                status->Format(u"キーワード補完の準備完了 (%s)", words.GetString());
            return rc;
        }
    }
    // Reached when the login or the build failed. The logout gets no message buffer, so the error
    // text in msg survives for the status line.
    if (session != nullptr)
        oci_ora_logout(session, nullptr);
    status->Format(u"Error: キーワード補完データ取得 (%s)", msg);
    return rc;
}

// Returns 0 when there is no connection. Identification has to come first, because LoadAfterLogin
// works with the g_user it rewrites; a non-zero result there skips the loading.
int CPevraneApp::InitAfterLogin()
{
    if (g_connected == 0)
        return 0;
    const int rc = IdentifyAfterLogin();
    return rc != 0 ? rc : LoadAfterLogin();
}

int CPevraneApp::IdentifyAfterLogin()
{
    // Names cached under an earlier connection must not be offered for this one.
    ForgetCompletionMemory();
    // From here on the global call set is the one this connection logged in with; the
    // secondary and completion sessions take it from there.
    if (g_session != nullptr)
        g_oci_use_oci7 = g_session->oci7_mode;
    check_server_charset();
    UpdateConnectInfo();
    if (StartAsyncLogoutThread() == 0)
        return 1;
    CWaitCursor wait;
    g_session_sid = GetSessionSid();
    TempDataset ds = make_temp_dataset();
    if (!ds) {
        MessageBox(MainWndHandle(), u"メモリが確保できません", u"Error", MB_ICONWARNING);
        return 1;
    }
    const int rc = oci_select(g_session, ds.get(), u"select user from dual \n", 1, g_msg_buf, u"");
    if (rc != ORARC_OK) {
        MessageBox(MainWndHandle(), g_msg_buf, m_pszAppName, MB_ICONEXCLAMATION);
        return rc;
    }
    // The typed name is saved before g_user is overwritten with the server's answer. For example,
    // a login typed as hr leaves g_login_user as hr and g_user as HR. The completion thread logs
    // in with the first and looks up objects under the second.
    g_login_user = g_user;
    const WCHAR* user = ds->row_cnt > 0 ? oci_get_data_by_name(ds.get(), 0, u"USER") : nullptr;
    g_user = user != nullptr ? user : u"";
    // Repeated because the label shows g_user and the saved connection is looked up by
    // g_login_user, and both have just changed.
    UpdateConnectInfo();
    return 0;
}

// Each failing step returns at once, so the later ones, including the start-up script and the
// connected event, run only on a session that is fully set up.
int CPevraneApp::LoadAfterLogin()
{
    CWaitCursor wait;
    if (const int loaded = g_object_bar.LoadOwnerList(g_user); loaded != 0)
        return loaded;
    if (g_object_bar.m_typeCombo.m_hWnd != nullptr) {
        const int type = FindComboString(&g_object_bar.m_typeCombo, g_option.INIT_OBJECT_LIST_TYPE);
        // A negative index means the configured type is not in the combo, and the current
        // selection stays. Otherwise the change handler is called directly so that the list
        // follows the type chosen in code.
        if (type >= 0) {
            g_object_bar.m_typeCombo.SetCurSel(type);
            g_object_bar.OnSelChangeObjectType();
        }
    }
    ApplySessionNlsSettings();
    if (g_option.DBMS_OUTPUT_ENABLE == 1 &&
        set_dbms_output(g_option.DBMS_OUTPUT_BUF_SIZE, g_option.DBMS_OUTPUT_UNLIMITED) != 0) {
        MessageBox(MainWndHandle(), g_msg_buf, m_pszAppName, MB_ICONEXCLAMATION);
        return 1;
    }
    if (!StartKeywordCompletionThread()) {
        // Unlike the failures above, this one shows no box and only leaves its text in g_msg_buf.
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"スレッド作成エラー");
        return 1;
    }
    g_longops_enabled = 1;
    // The start-up script comes after the NLS and DBMS_OUTPUT settings so that its statements run
    // under them.
    if (g_connected == 1 && !g_option.STARTUP_SQL_FILE.IsEmpty())
        ExecuteFile(g_option.STARTUP_SQL_FILE);
    oci_clear_dict_variant_flags();
    scm_app_run_event(SCM_APP_EVENT_CONNECTED);
    return 0;
}

// The thread must not be joinable on entry, since assigning to a joinable std::thread ends the
// process. Logout and RefreshObjectList therefore stop the old one first.
bool CPevraneApp::StartKeywordCompletionThread()
{
    // The thread works from this snapshot and not from the globals, which Logout empties.
    KeywordLogin login;
    // The name as entered logs in (an external login has none); the server's name owns the
    // objects the words come from.
    login.user = g_login_user.GetString();
    login.owner = g_user.GetString();
    login.password = g_password.GetString();
    login.tns = g_tns.GetString();
    login.tracePath = g_oci_trace_path;
    login.mode = g_connect_mode;
    login.oci7 = g_session != nullptr ? g_session->oci7_mode : g_oci_use_oci7;
    try {
        m_keywordThread = std::thread([login]() {
            CString status;
            KeywordCompletionThreadProc(login, &status);
            if (!status.IsEmpty())
                ShowKeywordStatus(status);
        });
    } catch (const std::system_error&) {
        // std::thread throws system_error when no thread can be started.
        return false;
    }
    return true;
}

void CPevraneApp::StopKeywordCompletionThread()
{
    // A thread that has finished but was not joined still counts as joinable, so this also
    // collects one that ended by itself.
    if (!m_keywordThread.joinable())
        return;
    // The thread's statements poll this flag between their non-blocking calls and break their
    // own session when it is set, so a query stuck on the server does not hold the wait.
    g_completion_cancel = CANCEL_FLAG_CANCEL;
    m_keywordThread.join();
    // Reset only after the join: earlier, the running thread could miss the request; left set, it
    // would cancel the next build.
    g_completion_cancel = CANCEL_FLAG_RUN;
}

// Parts outside the two conditions run even without a connection, so SetConnection also fires the
// disconnected event before a first login.
void CPevraneApp::Logout()
{
    StopKeywordCompletionThread();
    if (g_sub_session != nullptr) {
        oci_sub_session* sub = g_sub_session;
        oci_sub_session_stop(sub);
        oci_sub_session_free(sub);
    }
    g_longops_enabled = 0;
    if (g_connected == 1) {
        oci_session* session = g_session;
        // The global is cleared before the session is closed, so code that reads g_session does
        // not find one halfway through its logout.
        g_session = nullptr;
        if (session != nullptr)
            oci_ora_logout(session, g_msg_buf);
        g_connected = 0;
    }
    g_object_bar.ClearAfterLogout();
    g_object_detail_bar.DeleteAllRows();
    g_user.Empty();
    g_tns.Empty();
    g_password.Empty();
    UpdateConnectInfo();
    // Cleared before the documents are told to apply settings, so that they drop the colors of the
    // old connection.
    g_conn_custom_color = 0;
    UpdateAllDocuments(HINT_APPLY_SETTINGS, nullptr);
    scm_app_run_event(SCM_APP_EVENT_DISCONNECTED);
}

// Takes over an already open session. The strings are references that are read after Logout has
// emptied g_user, g_tns and g_password, so callers must not pass those globals themselves.
void CPevraneApp::SetConnection(oci_session* session, const CString& user, const CString& tns,
                                const CString& password, int mode)
{
    Logout();
    g_session = session;
    g_connected = 1;
    g_user = user;
    g_tns = tns;
    g_password = password;
    g_connect_mode = mode;
    InitAfterLogin();
}

// Returns 1 when the logout may go ahead and 0 when the user declines. It only asks and ends
// nothing itself.
int CPevraneApp::CanLogout()
{
    if (g_connected == 0)
        return 1;
    WCHAR id[kTransactionIdUnits + 1] = {};
    const HWND owner = MainWndHandle();
    // Called without an argument, local_transaction_id returns null when no transaction is active,
    // so an empty id below means there is nothing uncommitted. If the query itself fails, the user
    // decides, so a broken connection can still be left.
    if (oci_select_str(g_session, u"select dbms_transaction.local_transaction_id() from dual", id,
                       kTransactionIdBytes, g_msg_buf, u"") != ORARC_OK) {
        CString text;
        text.Format(u"Error in CPevraneApp::CanLogout() oci_get_local_transaction_id\n%s",
                    g_msg_buf);
        MessageBox(owner, text, u"Error", MB_ICONWARNING);
        return MessageBox(owner,
                          u"トランザクションが実行中か確認できませんでした。\n"
                          u"Oracleからログアウトしてよろしいですか？\n",
                          u"確認", MB_YESNO | MB_ICONQUESTION) == IDYES
                   ? 1
                   : 0;
    }
    if (id[0] == 0)
        return 1;
    return MessageBox(owner,
                      u"実行中のトランザクションがCOMMITされていません。\n"
                      u"Oracleからログアウトしてよろしいですか？\n",
                      u"確認", MB_YESNO | MB_ICONQUESTION) == IDYES
               ? 1
               : 0;
}

void CPevraneApp::RefreshObjectList()
{
    if (g_connected == 0) {
        MessageBox(MainWndHandle(), u"データベースに接続していません", u"Error", MB_ICONWARNING);
        return;
    }
    UpdateAllDocuments(HINT_CLOSE_POPUPS, nullptr);
    CWaitCursor wait;
    g_object_bar.Reload();
    ForgetCompletionMemory();
    // The thread is restarted only if one of these options is on; with all four off, the word list
    // stays as it was.
    if (g_option.TABLE_NAME_COMPLETION || g_option.COLUMN_NAME_COMPLETION ||
        g_option.PUBLIC_SYNONYM_COMPLETION || g_option.ENABLE_PARAM_ASSIST) {
        StopKeywordCompletionThread();
        StartKeywordCompletionThread();
    }
}

void CPevraneApp::UpdateConnectInfo()
{
    if (g_connected == 1) {
        g_session_status_text = g_user + u"@" + g_tns;
        if (g_session != nullptr && g_session->oci7_mode != 0)
            g_session_status_text += u" OCI7";
    } else {
        g_session_status_text = kNotConnected;
    }
    // The label is already up to date at this point, so an early call without a frame window still
    // has an effect.
    CMainFrame* frame = MainFrame();
    if (frame == nullptr || frame->m_hWnd == nullptr)
        return;
    CString notes;
    if (g_connected == 1) {
        CConnectInfoList list;
        list.Load();
        const int oci7 = g_session == nullptr || g_session->oci7_mode != 0 ? 1 : 0;
        // The saved connection holds the user as typed: empty for an operating-system login,
        // whose server-reported user it never names.
        if (const CConnectInfo* info = list.Find(g_login_user, g_tns, oci7, g_connect_mode)) {
            notes = info->m_notes;
            // Both colors are replaced only for a connection with its own colors; otherwise the
            // flag alone is cleared and they keep their last values.
            g_conn_custom_color = info->m_customize != 0 ? 1 : 0;
            if (g_conn_custom_color) {
                g_conn_text_bg_color = static_cast<COLORREF>(info->m_textBgColor);
                g_conn_grid_bg_color = static_cast<COLORREF>(info->m_gridBgColor);
            }
            UpdateAllDocuments(HINT_APPLY_SETTINGS, nullptr);
        }
    }
    CString title;
    // With the notes Test, the user HR and the TNS name ORCL, the title becomes Test(HR@ORCL);
    // without notes it is HR@ORCL.
    if (notes.IsEmpty())
        title = g_session_status_text;
    else
        title.Format(u"%s(%s)", notes.GetString(), g_session_status_text.GetString());
    frame->SetTitle(title);
    frame->OnUpdateFrameTitle(TRUE);
}

// Clears only the strings and the label; the session and the connected flag are left to Logout.
void CPevraneApp::ClearConnectInfo()
{
    g_user.Empty();
    g_tns.Empty();
    g_password.Empty();
    UpdateConnectInfo();
}
