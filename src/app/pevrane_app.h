// CPevraneApp: the application object. It starts the program (settings, the Oracle client,
// fonts, the document template, the main frame, the start-up worker, the login, the command
// line's file and SQL), keeps the connection with everything tied to it (the post-login steps,
// the secondary session, the keyword-completion thread, the connection label and title, the
// logout), answers the application-wide commands and ends the program in order. It serves the
// layers below as their CAppServices for its whole life. One instance
// per program (GetPevraneApp); UI thread only, except that the start-up worker and the
// keyword-completion thread run beside it as their comments say.
#pragma once

#include "controls/common/editor_font.h"
#include "controls/common/help_document.h"
#include "document/app_services.h"
#include "platform/base/cstring.h"
#include "platform/ui/command_line_option.h"
#include "platform/ui/font.h"
#include "platform/ui/win_app.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class CMainFrame;
class CPevraneDoc;
class StartupLogin;
class QTimer;
struct oci_session;

// The docking bars' font, made at start-up beside the editor font.
extern CFont g_dock_bar_font;

// What completion remembers of the dictionary (columns, synonyms, parameter hints and the
// routines known to have none) belongs to one connection and one state of its objects.
void ForgetCompletionMemory();

class CPevraneApp : public CWinApp, public CAppServices {
public:
    CPevraneApp();
    ~CPevraneApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // Refused while the connection has an open transaction the person keeps
    // (CONFIRM_LOGOUT_IN_TRANSACTION).
    BOOL SaveAllModified() override;

    // Logs in with "-USER=" (password also from TARNWICK_PASSWORD): 0 when the switch is absent,
    // else 1 whatever the outcome (a failed login opens the dialog pre-filled). The login itself
    // was started by BeginAutoLogin, on a thread of its own.
    int AutoLogin();
    // Runs "@path" in the active document (a new one without), when connected.
    void ExecuteFile(const WCHAR* path);
    // A new SQL document titled title (default "Tarnwick1"), shown in its frame.
    CPevraneDoc* NewDocument(const WCHAR* title) override;
    void UpdateAllDocuments(LPARAM hint, void* object);
    // Opens an existing file as a log document, which reads but never runs its statements;
    // a missing path or a folder does nothing.
    void OpenLogFileDocument(const WCHAR* path);
    // Brings the first document holding the object's source to the front, else opens one:
    // TRUE when a document shows it.
    BOOL ActivateDocument(const WCHAR* type, const WCHAR* owner, const WCHAR* name);
    // The rows of owner's table name as INSERT statements in a new document named after type
    // and name, with the WHERE clause and name form asked first (pevrane_app_export.cpp).
    // Returns 0 in every case; errors are shown.
    int ExportTableData(const WCHAR* owner, const WCHAR* name, const WCHAR* type);

    // The post-login steps; 0 when all ran (or not connected), else the failing step's code.
    // They come in two parts: what the window shows of the connection (its user, name and
    // colours), then the lists, session settings and helpers loaded for it, which start-up
    // runs once the window is on the screen.
    int InitAfterLogin();
    int IdentifyAfterLogin();
    int LoadAfterLogin();
    // Ends the connection and everything tied to it; runs also when not connected.
    void Logout() override;
    // Adopts a session the caller logged in: the old one is logged out first.
    void SetConnection(oci_session* session, const CString& user, const CString& tns,
                       const CString& password, int mode) override;
    // 1 when logging out may go on, 0 when the person said no to an open transaction.
    int CanLogout() override;
    void RefreshObjectList();
    // The services the layers below ask for (pevrane_app_services.cpp).
    void AfterDdl(bool refreshObjectList) override;
    void PrintText(CEditData* text, const WCHAR* title, int lineDigits) override;
    void ShowGrep(const WCHAR* text) override;
    void KeepMacroStatus() override;
    // The connection label, the saved connection's colours and the main window's title.
    void UpdateConnectInfo();
    void ClearConnectInfo();
    void StopKeywordCompletionThread();
    // The main frame made by InitInstance; null before.
    CMainFrame* MainFrame() const;

protected:
    void OnAppAbout();
    // The options sheet (pevrane_app_options.cpp).
    void OnOptions();
    void OnEditorFont();
    void OnDockBarFont();
    void OnLineMode(UINT id);
    void OnUpdateLineMode(CCmdUI* ui);
    void OnToggleRowNumbers();
    void OnToggleColNumbers();
    // Flips a display option, applies it to every document and stores all options.
    void ToggleDisplayOption(int* option);
    void OnOpenLogFile();
    void OnOpenCurrentLogFile();
    void OnHelpCommandList();
    void OnHelpRegexp();
    // Opens a help file as a document of the program's own, with no file of its own.
    HelpFileOpener OwnDocumentOpener();
    // Every file opened but the help, which is no file of the person's.
    void AddToRecentFileList(LPCWSTR path) override;
    void OnNewWindow();
    // The tools (pevrane_app_tools.cpp).
    void OnGrep();
    void OnSqlLibrary();
    void OnChangeConnection();
    void OnConnectInfo();
    void OnLogout();
    void OnOpenFileWithEncoding();
    void OnRefreshObjectList();
    // The clipboard's text or a chosen file as a macro (pevrane_app_macros.cpp).
    void OnRunMacroClipboard();
    void OnRunMacroFile();
    void OnUpdateConnected(CCmdUI* ui);
    // The object commands (pevrane_app_object_commands.cpp).
    void OnObjectSource();
    void OnUpdateObjectSource(CCmdUI* ui);
    void OnObjectBodySource();
    void OnUpdateObjectBodySource(CCmdUI* ui);
    void OnDetailObjectSource();
    void OnUpdateDetailObjectSource(CCmdUI* ui);
    void OnEditComment();
    void OnUpdateEditComment(CCmdUI* ui);
    // The object list's selected table exported (pevrane_app_export.cpp).
    void OnDataExport();
    void OnUpdateDataExport(CCmdUI* ui);

private:
    // Starts the "-USER=" login while the main frame is being made.
    void BeginAutoLogin();
    bool StartStartupThread();
    void WaitForStartupThread();
    bool StartKeywordCompletionThread();
    // The grid dump a test of the running program asks for with TARNWICK_GRID_DUMP.
    void StartGridDump(const CString& path);
    void WriteGridDumpIfChanged();

    std::thread m_startupThread;
    std::atomic<bool> m_startupDone{false};
    bool m_openingHelp = false;
    std::thread m_keywordThread;
    std::unique_ptr<StartupLogin> m_startupLogin;
    CString m_gridDumpPath;
    CString m_lastGridDump;
    std::unique_ptr<QTimer> m_gridDumpTimer;
    DECLARE_MESSAGE_MAP()
};

// The application object when it is a CPevraneApp; null otherwise (tests with their own).
CPevraneApp* GetPevraneApp();

// The login dialog step: 0 after a login with OK (*session holds it, g_user, g_tns, g_password
// and g_connect_mode are set, the last-login keys written), 1 when cancelled (nothing changed).
// Given user, TNS name or password preset the fields; without any the last login's are used.
int DoLoginDialog(oci_session** session, int focusFlag, const WCHAR* user, const WCHAR* tns,
                  const WCHAR* password);
// Sets the session's NLS parameters from the options and reads back what the server made of
// them; failures are not reported. 0.
int ApplySessionNlsSettings();
// Makes the secondary-session manager for the connection; 0 after a reported failure.
int StartAsyncLogoutThread();
// What the keyword-completion thread logs in with: copies taken on the UI thread when it
// starts, so that a later login may change the globals while it works.
struct KeywordLogin {
    std::u16string user;  // as entered at login
    std::u16string owner; // as the server names it
    std::u16string password;
    std::u16string tns;
    std::u16string tracePath;
    int mode = 1;
    int oci7 = 0;
};
// The keyword-completion build on a session of its own; 0 or the failing database code.
// status receives the status-bar text (empty when only the final logout failed).
int KeywordCompletionThreadProc(KeywordLogin login, CString* status);
