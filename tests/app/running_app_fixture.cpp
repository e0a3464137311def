// The started program shared by the application tests.
#include "document/pevrane_doc.h"

#include "running_app_fixture.h"

#include "desktop_keys.h"

#include "app/main_frame.h"
#include "document/grid_view.h"
#include "document/view_hints.h"
#include "oracle/connection_state.h"
#include "platform/base/message_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/first_view.h"
#include "support/modal_recorder.h"
#include "support/qt_app.h"

// Once per process: Qt's start is paid here, not by whichever test runs first.
void RunningAppTest::SetUpTestSuite()
{
    EnsureTestApplication();
}

void RunningAppTest::SetUp()
{
    EnsureTestApplication();
    m_sandbox = std::make_unique<ProfileSandbox>();
    m_db = std::make_unique<OciliteDb>(true);
    ASSERT_TRUE(m_db->ok()) << m_db->error();
    m_app = std::make_unique<CPevraneApp>();
}

void RunningAppTest::TearDown()
{
    if (m_started)
        m_app->ExitInstance();
    if (m_app->m_pMainWnd != nullptr)
        m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    m_db.reset();
    m_sandbox.reset();
}

void RunningAppTest::Restart()
{
    if (m_started)
        m_app->ExitInstance();
    if (m_app->m_pMainWnd != nullptr)
        m_app->m_pMainWnd->DestroyWindow();
    m_started = false;
    m_app.reset();
    m_app = std::make_unique<CPevraneApp>();
    StartLoggedIn();
}

CMainFrame* RunningAppTest::ShowFrame()
{
    CMainFrame* frame = m_app->MainFrame();
    frame->ShowWindow(SW_SHOW);
    Activate(frame->GetWidget());
    return frame;
}

void RunningAppTest::SetEditorText(CPevraneDoc* doc, const std::u16string& text)
{
    doc->m_sqlText.SetText(text.c_str());
    // As the program does after replacing a document's text: the views lay their lines out
    // again, or they keep the old text's lines until a key moves the caret through them.
    doc->UpdateAllViews(nullptr, HINT_RELAYOUT);
}

void RunningAppTest::RunInEditor(const std::u16string& sql)
{
    CPevraneDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    SetEditorText(doc, sql);
    m_app->MainFrame()->SendMessage(WM_COMMAND, ID_SQL_EXECUTE, 0);
}

CGridView* RunningAppTest::ActiveGrid() const
{
    return FirstViewOf<CGridView>(ActiveDoc());
}

void RunningAppTest::StartLoggedIn()
{
    ModalRecorder quiet(IDOK);
    ASSERT_TRUE(StartWith({u"-USER=/@TESTDB"}));
    ASSERT_EQ(g_connected, 1);
}

BOOL RunningAppTest::StartWith(std::vector<std::u16string> arguments)
{
    arguments.insert(arguments.begin(), u"tarnwick");
    m_app->SetCommandLine(std::move(arguments));
    m_started = true;
    return m_app->InitInstance();
}

CPevraneDoc* RunningAppTest::ActiveDoc() const
{
    auto* frame = m_app->MainFrame();
    return frame != nullptr ? dynamic_cast<CPevraneDoc*>(frame->GetActiveDocument()) : nullptr;
}
