// The application object's start-up and shut-down: InitInstance with the start-up worker,
// AutoLogin, ExitInstance, and the document services other parts call.
#include "app/pevrane_app.h"

// The documents' and views' headers come before the frames', which bring in Qt's "slots".
#include "document/grid_view.h"
#include "document/object_source_generator.h"
#include "document/pevrane_doc.h"
#include "document/shortcut_sql_list.h"
#include "document/sql_explain_view.h"
#include "document/sql_history.h"
#include "document/sql_logger.h"
#include "document/tab_bar.h"
#include "editor/sql_edit_view.h"
#include "objects/ddl_batch.h"
#include "objects/ddl_generator.h"
#include "objects/object_bar.h"
#include "objects/object_detail_bar.h"

#include "app/app_resources.h"
#include "app/child_frame.h"
#include "app/command_line_password.h"
#include "app/first_paint_probe.h"
#include "app/grep_dlg.h"
#include "app/main_frame.h"
#include "app/option_store.h"
#include "app/oracle_client_settings.h"
#include "app/program_icon.h"
#include "app/script_bridge.h"
#include "app/settings_store.h"
#include "app/startup_login.h"
#include "controls/common/status_texts.h"
#include "document/clob_dialog.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_env.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_result.h"
#include "oracle/oci_session.h"
#include "oracle/sql_message.h"
#include "oracle/sql_str_token.h"
#include "platform/base/file_utils.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "platform/base/profile_store.h"
#include "platform/base/utf8.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/cursor.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/paint_on_screen.h"
#include "platform/ui/recent_file_list.h"
#include "settings/option_data.h"

#include <QTimer>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

// Starts the program, logs in and takes everything down again. InitInstance loads the options,
// then the Oracle library, and starts a -USER= login before the main window is built; once the
// window exists, a worker thread prepares keywords, history, log and shortcuts. Results pass
// through globals such as g_session, g_connected and g_sql_history, so the worker is joined, and
// the login settled, before the command line's document opens. ExitInstance releases these in
// turn, the library after the logout.
CFont g_dock_bar_font;

namespace {

const WCHAR kUserOption[] = u"-USER=";
const WCHAR kRunSqlOption[] = u"-RUNSQL=";
const WCHAR kOciLangOption[] = u"-OCI_LANG=";
const WCHAR kFontOption[] = u"-FONT=";
const WCHAR kNoInitObjectListOption[] = u"-NO_INIT_OBJECT_LIST";
const WCHAR kDefaultTitle[] = u"Tarnwick1";
// Test hook: the grid of the active document is written to this file whenever it changes.
const char kGridDumpVariable[] = "TARNWICK_GRID_DUMP";

constexpr DWORD kMainFrameStyle = 0x00CF8000; // overlapped window, title from the document
constexpr int kPathUnits = 4096;
// How long start-up waits for the window system to show the main window before it goes on.
constexpr int kFirstPaintWaitMs = 2000;

// The start-up worker: interpreter, message table, keywords, history, log, key assignments,
// shortcut SQL.
void StartupThreadProc(CMainFrame* frame)
{
    const CString folder = GetAppFolder();
    scm_app_init(frame);
    SqlMessageCreator::InitMessage(folder + u"data/messages.txt");
    bool loaded = false;
    if (!g_option.SQL_KEYWORD_FILE.IsEmpty()) {
        g_sql_token.freeKeywords();
        loaded = g_sql_token.initDefaultKeyword(g_option.SQL_KEYWORD_FILE) == 0;
    }
    // Reached with no custom file set or after one failed to load. The table is emptied first, as
    // a partly read file could leave its words mixed in with the bundled list.
    if (!loaded) {
        g_sql_token.freeKeywords();
        g_sql_token.initDefaultKeyword(folder + u"data/keywords.txt");
    }
    g_sql_history = std::make_unique<CSqlHistory>(g_sql_history_max);
    g_sql_logger = std::make_unique<CSqlLogger>(g_option.SQL_LOG_UNIQ_FILE);
    g_sql_logger->SetLogDir(g_option.SQL_LOG_DIR);
    frame->m_accelTable.Load();
    frame->BuildAccelerators();
    g_shortcut_sql_list.Load();
}

} // namespace

CPevraneApp* GetPevraneApp()
{
    return dynamic_cast<CPevraneApp*>(AfxGetApp());
}

CPevraneApp::CPevraneApp() : CWinApp(u"Tarnwick")
{
    g_connected = 0;
    g_session = nullptr;
    SetAppServices(this);
}

CPevraneApp::~CPevraneApp()
{
    m_gridDumpTimer.reset();
    // The worker has to be joined before m_startupThread is destroyed, since destroying a joinable
    // std::thread terminates the program. The services are withdrawn after both threads have been
    // stopped.
    WaitForStartupThread();
    StopKeywordCompletionThread();
    SetAppServices(nullptr);
}

CMainFrame* CPevraneApp::MainFrame() const
{
    return dynamic_cast<CMainFrame*>(m_pMainWnd);
}

bool CPevraneApp::StartStartupThread()
{
    // Looked up on the UI thread and captured by value, so m_pMainWnd must already be set.
    CMainFrame* frame = MainFrame();
    // Cleared before the thread exists; clearing it afterwards could wipe out the flag of a worker
    // that has already finished, and the wait would never end.
    m_startupDone = false;
    try {
        m_startupThread = std::thread([this, frame] {
            StartupThreadProc(frame);
            m_startupDone = true;
        });
    } catch (const std::system_error&) {
        // When no thread can be made, m_startupThread stays unjoinable and later waits return at
        // once.
        return false;
    }
    return true;
}

void CPevraneApp::WaitForStartupThread()
{
    // InitInstance, ExitInstance and the destructor each wait; after the first join the later
    // calls do nothing.
    if (!m_startupThread.joinable())
        return;
    // The start-up scripts may ask the user (a message box, an input box) through the UI thread.
    WaitServingQueuedCalls([this] { return m_startupDone.load(); });
    // The flag is already true, so the join is short. Joining without the wait above would
    // deadlock with a script that is waiting for the UI thread.
    m_startupThread.join();
}

BOOL CPevraneApp::InitInstance()
{
    InitProfileStore();
    const std::u16string unreadable = profile_unreadable_store();
    if (!unreadable.empty()) {
        CString text;
        text.Format(u"設定ファイル %s を読み込めません。\n"
                    u"このファイルは変更せず、設定は保存されません。",
                    unreadable.c_str());
        AfxMessageBox(text, MB_ICONWARNING);
    }
    // The recent files, client folder, library and fonts set up below depend on g_option, so it is
    // filled first.
    LoadOptions();
    LoadStateOptions();
    LoadEditorFont(GetCommandLineOption(kFontOption));
    LoadDlgBarFont();
    // A stored MAX_MRU of 0 or -5 becomes 1. The limit is applied before the cast, which would
    // turn a negative number into a huge unsigned one.
    LoadStdProfileSettings(static_cast<UINT>(std::clamp(g_option.MAX_MRU, 1, kRecentFileListMax)));
    ApplyOracleClientSettings(g_option);
    if (oci_load_library() != ORARC_OK)
        AfxMessageBox(g_msg_buf, MB_ICONWARNING);
    const WCHAR* ociLang = GetCommandLineOption(kOciLangOption);
    // The switch overrides the option in both directions: -OCI_LANG=UTF8 makes the call even if
    // NLS_UTF8 is 0, and another value prevents it even if NLS_UTF8 is set.
    if (ociLang != nullptr ? std::u16string_view(ociLang) == u"UTF8" : g_option.NLS_UTF8 != 0)
        oci_set_nls_env();
    g_oci_to_wide = g_option.REPLACE_WAVE_DASH != 0 ? oci_mb_to_wide_ex : oci_mb_to_wide;
    // A -USER= login runs on its own thread from here on, so the library, NLS environment and text
    // converter are settled above this line.
    BeginAutoLogin();
    g_option.NO_INIT_OBJECT_LIST = GetCommandLineOption(kNoInitObjectListOption) != nullptr;
    g_editor_font.CreatePointFont(g_option.POINT, g_option.FACENAME);
    g_dock_bar_font.CreatePointFont(g_option.DLG_BAR_POINT, g_option.DLG_BAR_FACENAME);
    g_sql_token.initSqlToken();
    SetObjectSourceGenerator(create_object_source);
    SetObjectSourceBatchMaker(make_ddl_batch);

    RegisterAppResources();
    InstallProgramIcon();
    SetDockingBar(IDW_OBJECT_BAR, &g_object_bar);
    SetDockingBar(IDW_OBJECT_DETAIL_BAR, &g_object_detail_bar);
    SetDockingBar(IDW_TAB_BAR, &g_tab_bar);
    CChildFrame::SetPaneViewClasses(RUNTIME_CLASS(CGridView), RUNTIME_CLASS(CSQLExplainView));
    AddDocTemplate(new CMultiDocTemplate(IDR_SQLTYPE, RUNTIME_CLASS(CPevraneDoc),
                                         RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CSQLEditView)));
    auto* frame = new CMainFrame;
    // A frame that never got a window is deleted here; one that has a window is not.
    if (!frame->LoadFrame(IDR_MAINFRAME, kMainFrameStyle)) {
        if (frame->m_hWnd == nullptr)
            delete frame;
        return FALSE;
    }
    m_pMainWnd = frame;

    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    if (commandLine.m_nShellCommand == CCommandLineInfo::FileOpen) {
        WCHAR exact[kPathUnits];
        if (GetExactPath(commandLine.m_strFileName, exact, kPathUnits))
            commandLine.m_strFileName = exact;
    }
    if (!StartStartupThread()) {
        AfxMessageBox(u"スレッド作成エラー");
        return FALSE;
    }

    if (g_oci_module != nullptr) {
        // AutoLogin returns 0 only when no -USER= login was started, so a person who cancels its
        // dialog is not shown a second one here.
        if (AutoLogin() == 0) {
            if (DoLoginDialog(&g_session, 0, nullptr, nullptr, nullptr) == 0) {
                g_connected = 1;
            } else if (g_option.WHEN_LOGIN_CANCEL_EXIT == 1) {
                // The worker holds a pointer to the main frame, so it is finished before start-up
                // is given up.
                WaitForStartupThread();
                return FALSE;
            }
        }
    }
    if (g_connected == 0)
        ClearConnectInfo();
    // Documents opened below can count on the keywords, history and log that the worker prepares.
    WaitForStartupThread();

    if (!ProcessShellCommand(commandLine))
        return FALSE;
    // The document window is maximised inside a main window that is already shown, where the
    // window system keeps it so.
    frame->ShowWindow(GetProfileInt(u"WINDOW", u"ZOOMED", 0) != 0 ? SW_SHOWMAXIMIZED : SW_SHOW);
    if (auto* child = dynamic_cast<CChildFrame*>(frame->GetActiveFrame())) {
        child->MDIMaximize();
        child->SetRowHeights(-1);
    }
    frame->UpdateWindow();
    // The window shows the connection from its first paint; the rest of the post-login steps
    // fill it in once it is on the screen.
    const bool identified = g_connected == 1 && IdentifyAfterLogin() == 0;
    ArmFirstPaintProbe(frame);
    PaintOnScreenNow(frame, kFirstPaintWaitMs);
    if (g_connected == 1) {
        // A failed identification skips the loading steps but not the -RUNSQL file, which needs
        // only the connection.
        if (identified)
            LoadAfterLogin();
        const WCHAR* runSql = GetCommandLineOption(kRunSqlOption);
        if (g_connected == 1 && runSql != nullptr)
            ExecuteFile(runSql);
    }
    // The folder changes after the command line's file has been opened, so a relative path there
    // is still resolved against the folder the program was started in.
    if (!g_option.INITIAL_DIR.IsEmpty() && DirectoryExists(g_option.INITIAL_DIR)) {
        const int moved = chdir(u16_to_utf8(g_option.INITIAL_DIR.GetString()).c_str());
        static_cast<void>(moved); // a folder that went away meanwhile leaves the current one
    }
    if (const char* dumpPath = getenv(kGridDumpVariable); dumpPath != nullptr && *dumpPath != 0)
        StartGridDump(utf8_to_u16(dumpPath).c_str());
    return TRUE;
}

void CPevraneApp::BeginAutoLogin()
{
    const WCHAR* value = GetCommandLineOption(kUserOption);
    if (value == nullptr)
        return;
    m_startupLogin = std::make_unique<StartupLogin>();
    // A password on the command line can be read by every local user: it may come from the
    // environment instead, and is taken out of the argument list once read.
    m_startupLogin->Start(value);
    ForgetCommandLinePassword(this);
}

int CPevraneApp::AutoLogin()
{
    if (m_startupLogin == nullptr)
        return 0;
    // Moving the login into a local makes this a one-time step: it is destroyed on return, and a
    // second call finds none and returns 0.
    const std::unique_ptr<StartupLogin> login = std::move(m_startupLogin);
    if (g_oci_module != nullptr) {
        int warning = 0;
        if (login->Finish(&g_session, g_msg_buf, &warning) == ORARC_OK) {
            g_connected = 1;
            g_user = login->m_user;
            g_tns = login->m_tns;
            g_password = login->m_password;
            g_connect_mode = CONNECT_MODE_NORMAL;
            if (warning)
                MessageBox(nullptr, g_msg_buf, u"Message", MB_ICONWARNING);
        } else if (DoLoginDialog(&g_session, 0, login->m_user, login->m_tns,
                                 login->m_password) == 0) {
            // Only the flag is set here, as DoLoginDialog has already filled in the session, user,
            // TNS name, password and mode.
            g_connected = 1;
        }
    }
    return 1;
}

void CPevraneApp::ExecuteFile(const WCHAR* path)
{
    if (g_connected == 0 || path == nullptr || *path == 0)
        return;
    CEditData text;
    // For /tmp/a b.sql the text becomes @"/tmp/a b.sql" and a newline.
    CString line = u"@\"";
    line += path;
    line += u"\"\n";
    text.SetText(line.GetString());
    CPevraneDoc* doc = nullptr;
    if (CMainFrame* frame = MainFrame())
        doc = dynamic_cast<CPevraneDoc*>(frame->GetActiveDocument());
    if (doc == nullptr)
        doc = NewDocument(u"");
    if (doc != nullptr)
        doc->ExecuteSql(&text, 0, 0);
}

CPevraneDoc* CPevraneApp::NewDocument(const WCHAR* title)
{
    CWaitCursor wait;
    if (GetDocTemplates().empty())
        return nullptr;
    CDocTemplate* docTemplate = GetDocTemplates().front().get();
    auto* doc = dynamic_cast<CPevraneDoc*>(docTemplate->CreateNewDocument());
    if (doc == nullptr)
        return nullptr;
    doc->OnNewDocument();
    CFrameWnd* frame = docTemplate->CreateNewFrame(doc, nullptr);
    // A document whose frame could not be made is still returned, without a window.
    if (frame != nullptr)
        docTemplate->InitialUpdateFrame(frame, doc, TRUE);
    // Set after the document and frame are initialised, so it replaces a title given during those
    // steps; null and empty both give the default.
    doc->SetTitle(title != nullptr && *title != 0 ? title : kDefaultTitle);
    return doc;
}

void CPevraneApp::UpdateAllDocuments(LPARAM hint, void* object)
{
    // The document list is copied first, so the loop does not walk a list that an update may
    // change.
    for (const auto& docTemplate : GetDocTemplates())
        for (CDocument* doc : std::vector<CDocument*>(docTemplate->GetDocuments()))
            doc->UpdateAllViews(nullptr, hint, object);
}

BOOL CPevraneApp::SaveAllModified()
{
    // A running document refuses the program's end as its own close, before any question.
    for (const auto& docTemplate : GetDocTemplates())
        for (CDocument* doc : docTemplate->GetDocuments())
            if (auto* sqlDoc = dynamic_cast<CPevraneDoc*>(doc); sqlDoc && sqlDoc->IsRunning())
                return FALSE;
    // The transaction question comes before the base class deals with modified documents, and only
    // when the option is 1; a no ends the close at once.
    if (g_option.CONFIRM_LOGOUT_IN_TRANSACTION == 1 && CanLogout() == 0)
        return FALSE;
    return CWinApp::SaveAllModified();
}

int CPevraneApp::ExitInstance()
{
    // The worker creates the history and log, so it must be over before they are released.
    WaitForStartupThread();
    g_sql_history.reset();
    g_sql_logger.reset();
    // The session is ended while the client library is still loaded; oci_free_library has to stay
    // below this call.
    Logout();
    delete_clob_dialog();
    DeleteGrepDlg();
    scm_app_term();
    oci_free_library();
    SaveStateOptions();
    return CWinApp::ExitInstance();
}
