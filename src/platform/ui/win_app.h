// CWinApp: the application object. One exists per program (AfxGetApp); it keeps the main
// window, the document templates, the command line, and runs the program: InitInstance, the
// message loop with OnIdle after the queue runs dry, ExitInstance. Commands reach it last,
// after the view, document and frames. The profile calls go to the store its two profile
// members name. UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/cmd_target.h"

#include <memory>
#include <vector>

class CCmdUI;
class CDocTemplate;
class CRecentFileList;
class CDocument;
class CWnd;
class QTimer;

// The platform's view of the command line: a file to open, or nothing.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FileNothing } m_nShellCommand = FileNew;
    CString m_strFileName;
    // Called for each argument after the program name; flag: it began with "-" (taken off).
    virtual void ParseParam(LPCWSTR param, BOOL flag, BOOL last);
    virtual ~CCommandLineInfo() = default;
};

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCWSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Idle work after the queue ran dry; count rises while more is wanted. The default updates
    // the main frame's control bars (count 0) and asks for no more.
    virtual BOOL OnIdle(LONG count);
    // InitInstance, the message loop, ExitInstance; the exit code.
    virtual int Run();

    void AddDocTemplate(CDocTemplate* docTemplate);
    const std::vector<std::unique_ptr<CDocTemplate>>& GetDocTemplates() const
    {
        return m_templates;
    }
    // With the first template: a new document or the one read from path.
    virtual CDocument* OpenDocumentFile(LPCWSTR path);
    // Asks every template's modified documents; FALSE when one refused.
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL endSession);
    // Asks a person for a file name (open or save); FALSE when cancelled. A test's modal
    // answerer answers ("DoPromptFileName", the name comes back in the field "path").
    virtual BOOL DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openFile,
                                  CDocTemplate* docTemplate);

    // Splits the program's arguments into info; ProcessShellCommand carries it out.
    void ParseCommandLine(CCommandLineInfo& info);
    BOOL ProcessShellCommand(CCommandLineInfo& info);
    // The arguments the program was started with, program name first.
    void SetCommandLine(std::vector<std::u16string> arguments);
    const std::vector<std::u16string>& GetArguments() const { return m_arguments; }

    UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue);
    CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr);
    BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
    BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value);

    // Reads the recent-file list of maxMru files (1 to 16) from the profile store.
    void LoadStdProfileSettings(UINT maxMru);
    // Puts path first in the recent-file list and stores the list; nothing without one.
    virtual void AddToRecentFileList(LPCWSTR path);

    // Schedules OnIdle after the events now queued have run, or after delayMs at the latest.
    void RequestIdle(int delayMs = 0);
    // Ends Run's message loop and the loops running inside it; nothing outside Run.
    void EndMessageLoop();

    CWnd* m_pMainWnd = nullptr;
    CString m_pszAppName;
    CString m_pszProfileName;

protected:
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    void OnUpdateRecentFileMenu(CCmdUI* ui);
    // Opens the file of the chosen item; a file that cannot be opened leaves the list.
    void OnOpenRecentFile(UINT id);

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::vector<std::u16string> m_arguments;
    std::unique_ptr<QTimer> m_idleTimer;
    bool m_inMessageLoop = false;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    DECLARE_MESSAGE_MAP()
};

// The one application object; null before it is constructed.
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
