// CWinApp: the one application object, its templates, command line, file commands, profile
// calls, idle updates and the run of the program.
#include "platform/ui/win_app.h"

#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/base/profile_store.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/frame_messages.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/recent_file_list.h"
#include "platform/ui/resources.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <algorithm>

#include <algorithm>

namespace {

// Keeps the application pointer and drives the program from start to exit code. Run calls
// InitInstance, then the toolkit's event loop if there is a main window, then ExitInstance; during
// the loop an event filter turns input into idle requests, which a single-shot timer carries out
// through OnIdle. New, open, recent-file and command-line requests meet in OpenDocumentFile, which
// uses the first template added, so a template must be there before any of them can succeed.
CWinApp* g_app = nullptr;

} // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + kRecentFileListMax - 1, OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp* AfxGetApp()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}

void CCommandLineInfo::ParseParam(LPCWSTR param, BOOL flag, BOOL)
{
    // Options are ignored here, and a later file name replaces an earlier one: after "a.txt
    // b.txt", m_strFileName is b.txt.
    if (flag || param == nullptr)
        return;
    m_strFileName = param;
    m_nShellCommand = FileOpen;
}

// The object constructed last becomes the one AfxGetApp returns; the destructor clears the pointer
// only if it still refers to that object.
CWinApp::CWinApp(LPCWSTR appName) : m_pszAppName(appName ? appName : u"")
{
    g_app = this;
}

void CWinApp::LoadStdProfileSettings(UINT maxMru)
{
    if (maxMru == 0)
        return;
    // A larger request is cut to kRecentFileListMax, because the message map reserves just that
    // many command ids from ID_FILE_MRU_FILE1 on.
    m_pRecentFileList = std::make_unique<CRecentFileList>(
        ID_FILE_MRU_FILE1, u"Recent File List",
        static_cast<int>(std::min<UINT>(maxMru, kRecentFileListMax)));
    m_pRecentFileList->ReadList();
}

void CWinApp::AddToRecentFileList(LPCWSTR path)
{
    if (m_pRecentFileList == nullptr)
        return;
    m_pRecentFileList->Add(path);
    // Stored at once, so that a program that does not end cleanly keeps it too.
    m_pRecentFileList->WriteList();
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* ui)
{
    if (m_pRecentFileList == nullptr) {
        ui->Enable(FALSE);
        return;
    }
    m_pRecentFileList->UpdateMenu(ui);
}

void CWinApp::OnOpenRecentFile(UINT id)
{
    if (m_pRecentFileList == nullptr)
        return;
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    // The command range covers a full list, but the list may be shorter: ID_FILE_MRU_FILE1 + 2
    // gives index 2, which needs at least three entries.
    if (index >= m_pRecentFileList->GetCount())
        return;
    // A copy of the entry, so the path stays valid if the list changes while the document opens.
    const CString path = (*m_pRecentFileList)[index];
    if (OpenDocumentFile(path) == nullptr) {
        m_pRecentFileList->Remove(index);
        m_pRecentFileList->WriteList();
    }
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

BOOL CWinApp::OnIdle(LONG count)
{
    // Later passes skip the update, and so does a main window that is not a frame or has no window
    // handle yet.
    if (count == 0)
        if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd); frame && frame->m_hWnd)
            frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    return FALSE;
}

void CWinApp::RequestIdle(int delayMs)
{
    if (QApplication::instance() == nullptr)
        return;
    // Made on first use, when the toolkit's application exists. The callback captures this, which
    // is sound because the timer is a member and goes with the object.
    if (!m_idleTimer) {
        m_idleTimer = std::make_unique<QTimer>();
        m_idleTimer->setSingleShot(true);
        QObject::connect(m_idleTimer.get(), &QTimer::timeout, [this] {
            // Passes 0, 1, 2 and so on without returning to the event loop, so an override that
            // keeps answering TRUE blocks input.
            for (LONG count = 0; OnIdle(count); ++count) {
            }
        });
    }
    // A pending request is only ever moved forward: with 50 ms left, a request for 200 ms changes
    // nothing, while one for 0 ms restarts the timer at 0.
    if (!m_idleTimer->isActive() || m_idleTimer->remainingTime() > delayMs)
        m_idleTimer->start(delayMs);
}

int CWinApp::Run()
{
    // ExitInstance runs even after a failed start, but its result is dropped and the exit code is
    // 1.
    if (!InitInstance()) {
        ExitInstance();
        return 1;
    }
    // Idle updates follow input and posted work: a zero timer runs once the queue is empty.
    struct IdleTrigger : QObject {
        CWinApp* app;
        explicit IdleTrigger(CWinApp* owner) : app(owner) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::FocusIn:
            case QEvent::WindowActivate:
                app->RequestIdle();
                break;
            default:
                break;
            }
            // The filter only watches; returning true would keep the event from its receiver.
            return false;
        }
    } trigger(this);
    // Installed on the application, it sees the events of every object on this thread. The trigger
    // lives on Run's stack, so it is removed again before Run returns.
    QApplication::instance()->installEventFilter(&trigger);
    // Gives the first idle update without waiting for input.
    RequestIdle();
    m_inMessageLoop = true;
    // Without a main window the loop is skipped with code 0, so a program can do all its work in
    // InitInstance.
    int code = m_pMainWnd != nullptr ? QApplication::exec() : 0;
    m_inMessageLoop = false;
    QApplication::instance()->removeEventFilter(&trigger);
    // The larger code wins: 0 from the loop and 3 from ExitInstance give 3.
    return std::max(code, ExitInstance());
}

void CWinApp::EndMessageLoop()
{
    // Not quit(): the toolkit's quit asks every window to close once more, the main window
    // included while it is being destroyed. And exit() outside Run would end the next loop too.
    if (m_inMessageLoop)
        QCoreApplication::exit(0);
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    // Takes ownership: the template must come from new, and the caller must not delete it. The
    // order of the calls matters, since documents are opened with the first one.
    m_templates.emplace_back(docTemplate);
}

CDocument* CWinApp::OpenDocumentFile(LPCWSTR path)
{
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(path);
}

BOOL CWinApp::SaveAllModified()
{
    // Stops at the first refusal, so the templates after it are not asked.
    for (const auto& docTemplate : m_templates)
        if (!docTemplate->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession)
{
    for (const auto& docTemplate : m_templates)
        docTemplate->CloseAllDocuments(endSession);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT titleId, DWORD, BOOL openFile, CDocTemplate*)
{
    CString title;
    AfxLoadString(titleId, title);
    ModalRequest request;
    request.kind = "DoPromptFileName";
    request.title = title.str();
    request.fields["path"] = fileName.str();
    request.fields["open"] = openFile ? u"1" : u"0";
    int answer = 0;
    // When the answerer takes the request no file dialog appears, and its answer is final. Any
    // answer but IDOK leaves fileName unchanged.
    if (AskModalAnswerer(request, &answer)) {
        if (answer != IDOK)
            return FALSE;
        fileName = CString(request.fields["path"]);
        return TRUE;
    }
    QString start = ToQString(fileName);
    QString chosen = openFile ? QFileDialog::getOpenFileName(nullptr, ToQString(title), start)
                              : QFileDialog::getSaveFileName(nullptr, ToQString(title), start);
    // The toolkit's dialogs return an empty string on cancel.
    if (chosen.isEmpty())
        return FALSE;
    fileName =
        CString(reinterpret_cast<const WCHAR*>(chosen.utf16()), static_cast<int>(chosen.size()));
    return TRUE;
}

void CWinApp::SetCommandLine(std::vector<std::u16string> arguments)
{
    m_arguments = std::move(arguments);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    // Starts at 1 because argument 0 is the program name.
    for (size_t i = 1; i < m_arguments.size(); ++i) {
        const std::u16string& argument = m_arguments[i];
        // Only "-" starts an option here: "/" starts an absolute path.
        bool flag = !argument.empty() && argument[0] == u'-';
        // For "prog -x a.txt" the calls are ("x", TRUE, last FALSE) and then ("a.txt", FALSE, last
        // TRUE).
        info.ParseParam(flag ? argument.c_str() + 1 : argument.c_str(), flag ? TRUE : FALSE,
                        i + 1 == m_arguments.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    // The command starts out as FileNew, so a run without a file argument opens a new document;
    // FileNothing counts as success.
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        return OpenDocumentFile(nullptr) != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName) != nullptr ? TRUE : FALSE;
    default:
        return TRUE;
    }
}

UINT CWinApp::GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue)
{
    // The leading :: picks the free function; without it this method would call itself, as would
    // the three below.
    return static_cast<UINT>(::GetProfileInt(section, entry, defaultValue));
}

CString CWinApp::GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue)
{
    return ::GetProfileString(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value)
{
    return ::WriteProfileInt(section, entry, value);
}

BOOL CWinApp::WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value)
{
    return ::WriteProfileString(section, entry, value);
}

void CWinApp::OnFileNew()
{
    OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString path;
    if (DoPromptFileName(path, 0, 0, TRUE, nullptr))
        OpenDocumentFile(path);
}

void CWinApp::OnAppExit()
{
    // Asks the main window to close, as its close button does, instead of ending the loop here, so
    // the window's own close handling decides.
    if (m_pMainWnd != nullptr)
        m_pMainWnd->SendMessage(WM_CLOSE, 0, 0);
}
