// The test application around the main frame.
#include "frame_fixture.h"

#include "app/app_resources.h"
#include "app/option_store.h"
#include "platform/base/key_state.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/doc_template.h"
#include "settings/option_data.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

// Builds and tears down a small application around the real frame. SetUp makes the settings
// sandbox before the application, because InitInstance reads the options at once, and TearDown
// releases them in reverse. Documents come from the one template registered here, which is what
// makes the fixture's casts valid. The execute command ends in a counter and a switch on the test
// document, so a test can see whether a command arrived and control whether it is enabled.
BEGIN_MESSAGE_MAP(CTestSqlDoc, CDocument)
ON_COMMAND(ID_SQL_EXECUTE, OnExecute)
ON_UPDATE_COMMAND_UI(ID_SQL_EXECUTE, OnUpdateExecute)
END_MESSAGE_MAP()

bool CTestPaneView::Heard(LPARAM hint) const
{
    return std::find(m_hints.begin(), m_hints.end(), hint) != m_hints.end();
}

BOOL CTestFrameApp::InitInstance()
{
    LoadOptions();
    LoadStateOptions();
    RegisterAppResources();
    // The pane classes are set before any document can be opened, since child frames create their
    // panes from them.
    CChildFrame::SetPaneViewClasses(RUNTIME_CLASS(CTestGridView), RUNTIME_CLASS(CTestTextView));
    AddDocTemplate(new CMultiDocTemplate(IDR_SQLTYPE, RUNTIME_CLASS(CTestSqlDoc),
                                         RUNTIME_CLASS(CChildFrame),
                                         RUNTIME_CLASS(CTestEditorView)));
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME)) {
        // A frame that got a window is disposed of when that window is destroyed; only one that
        // never got a window has to be deleted here.
        if (frame->m_hWnd == nullptr)
            delete frame;
        return FALSE;
    }
    m_pMainWnd = frame;
    // The key table has to be loaded before the accelerators are built from it.
    frame->m_accelTable.Load();
    frame->BuildAccelerators();
    frame->MoveWindow(0, 0, 800, 600);
    frame->ShowWindow(SW_SHOW);
    return TRUE;
}

void FrameTest::SetUp()
{
    EnsureTestApplication();
    // Key state outlives a single test, so it is cleared before and after; otherwise a key left
    // down would alter the next test's input.
    key_state_clear();
    m_sandbox = std::make_unique<ProfileSandbox>();
    m_app = std::make_unique<CTestFrameApp>();
    ASSERT_TRUE(m_app->InitInstance());
    m_frame = m_app->Frame();
}

void FrameTest::TearDown()
{
    // TearDown also runs when SetUp failed, and then there may be no main window.
    if (m_app->m_pMainWnd != nullptr)
        m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    m_sandbox.reset();
    key_state_clear();
}

CTestSqlDoc* FrameTest::NewDocument()
{
    return static_cast<CTestSqlDoc*>(m_app->OpenDocumentFile(nullptr));
}

CChildFrame* FrameTest::ChildOf(CDocument* doc)
{
    // Goes through the first view, so the document must have at least one.
    return static_cast<CChildFrame*>(doc->GetViews().at(0)->GetParentFrame());
}

QMenu* FrameTest::OpenMenu(const char16_t* title)
{
    return OpenFrameMenu(m_frame, title);
}

QMenu* OpenFrameMenu(CWnd* frame, const char16_t* title)
{
    auto* bar = frame->GetWidget()->findChild<QMenuBar*>();
    for (QAction* action : bar->actions())
        if (action->text() == QString::fromUtf16(title) && action->menu() != nullptr) {
            emit action->menu()->aboutToShow();
            return action->menu();
        }
    return nullptr;
}

std::u16string FrameTest::ItemText(QMenu* menu, const char16_t* prefix)
{
    const QString start = QString::fromUtf16(prefix);
    for (QAction* action : menu->actions())
        if (action->text().startsWith(start))
            return action->text().toStdU16String();
    return {};
}
