// The script bridge in the running program, offscreen against a temporary database: start-up
// scripts, macro runs on the active editor with one undo step, key bindings through the main
// frame's key dispatch, the connect event, output and error boxes, and the builtins that run
// SQL and read the editor and the result grid.
// The document before the frame, which brings in Qt's "slots".
#include "document/pevrane_doc.h"

#include "app/main_frame.h"
#include "app/pevrane_app.h"
#include "app/script_bridge.h"
#include "controls/grid/grid_ctrl.h"
#include "editor/sql_edit_ctrl.h"
#include "objects/object_bar.h"
#include "oracle/connection_state.h"
#include "platform/base/key_state.h"
#include "platform/base/message_box.h"
#include "platform/base/utf8.h"
#include "platform/base/virtual_keys.h"
#include "script/app_bridge.h"
#include "script/app_targets.h"
#include "support/modal_recorder.h"
#include "support/ocilite_db.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Runs the real program in a temporary profile folder with a temporary database. SetUp prepares
// only the surroundings; each test calls Start itself, so that it can first write start-up scripts
// or install a recorder for boxes shown during start-up.
class AppBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        m_sandbox = std::make_unique<ProfileSandbox>();
        m_db = std::make_unique<OciliteDb>(true);
        ASSERT_TRUE(m_db->ok()) << m_db->error();
        // The tool folder lies inside the sandbox, so the sandbox must exist first. The trailing
        // slash matters because file names are appended directly.
        m_toolDir = m_sandbox->folder() + "tool/";
        std::filesystem::create_directories(m_toolDir + "scmlib");
    }
    void TearDown() override
    {
        // The program goes first, while the bridge, database and profile it was started with still
        // exist. It is null if the test ended before Start.
        if (m_app) {
            m_app->ExitInstance();
            if (m_app->m_pMainWnd != nullptr)
                m_app->m_pMainWnd->DestroyWindow();
            m_app.reset();
            DeletePendingObjects();
        }
        SetScriptBridge(nullptr);
        m_db.reset();
        m_sandbox.reset();
    }
    // Start-up scripts are read during Start, so a file meant for that has to be written before
    // it.
    void WriteScmlib(const char* name, const std::string& text) const
    {
        write_file_bytes(m_toolDir + "scmlib/" + name, text);
    }
    // Starts the program logged in, with a bridge in the tool folder.
    void Start()
    {
        // The bridge must be in place before InitInstance, which already runs the start-up script
        // and the connect event.
        SetScriptBridge(MakeScmAppBridge(utf8_to_u16(m_toolDir).c_str(), u"-X"));
        m_app = std::make_unique<CPevraneApp>();
        m_app->SetCommandLine({u"tarnwick", u"-USER=/@TESTDB"});
        ASSERT_TRUE(m_app->InitInstance());
        ASSERT_NE(g_scm.load(), nullptr);
    }
    CSqlEditCtrl* Editor() const { return GetActiveSqlEditCtrl(); }
    std::string StatusText() const
    {
        return to_utf8(m_app->MainFrame()->m_wndStatusBar.GetPaneText(0).GetString());
    }
    // The text of the one box the macro showed, prefixed with its title.
    std::string RunShowingBox(const char16_t* text)
    {
        // The recorder lives for this call only, so earlier boxes are not counted. Any number
        // other than one comes back as text such as "boxes: 0", which makes a failed comparison
        // show what happened.
        ModalRecorder modal(IDOK);
        scm_app_run_string(text);
        if (modal.requests().size() != 1)
            return "boxes: " + std::to_string(modal.requests().size());
        const ModalRequest& box = modal.requests().front();
        return to_utf8(box.title.c_str()) + ": " + to_utf8(box.text.c_str());
    }

    std::unique_ptr<ProfileSandbox> m_sandbox;
    std::unique_ptr<OciliteDb> m_db;
    std::unique_ptr<CPevraneApp> m_app;
    std::string m_toolDir;
};

TEST_F(AppBridgeTest, MacroEditsTheActiveEditorAsOneUndoStep)
{
    Start();
    ASSERT_NE(Editor(), nullptr);
    // Two separate pastes in one run must collapse into the one Undo below.
    scm_app_run_string(u"(editor-paste-string \"select 1\") (editor-paste-string \" from dual\")");
    EXPECT_EQ(to_utf8(Editor()->m_pData->GetAllText().GetString()), "select 1 from dual");
    EXPECT_TRUE(GetActiveSqlDoc()->IsModified());
    EXPECT_EQ(StatusText(), "") << "the running text goes away with the run";
    Editor()->Undo();
    EXPECT_EQ(to_utf8(Editor()->m_pData->GetAllText().GetString()), "");
}

// data_export makes its new document the active one while the macro runs; the first editor's
// undo step must still end with the run.
TEST_F(AppBridgeTest, MacroThatActivatesAnotherDocumentStillEndsItsUndoStep)
{
    Start();
    // Keeps the first editor, because Editor() follows the active document and returns another one
    // after the export.
    CSqlEditCtrl* first = Editor();
    ASSERT_NE(first, nullptr);
    {
        ModalRecorder modal(IDOK);
        scm_app_run_string(u"(editor-paste-string \"a\") (exec-sql-stmt \"!data_export dept\")");
    }
    ASSERT_NE(Editor(), first) << "the export's document is active now";
    ASSERT_EQ(to_utf8(first->m_pData->GetAllText().GetString()), "a");
    // The character goes straight to the first editor, although it is no longer the active one.
    first->SendMessage(WM_CHAR, u'b', 0);
    ASSERT_EQ(to_utf8(first->m_pData->GetAllText().GetString()), "ab");
    first->Undo();
    // If the macro's undo group were still open, the "b" would have joined it and this one Undo
    // would have emptied the text.
    EXPECT_EQ(to_utf8(first->m_pData->GetAllText().GetString()), "a")
        << "typing after the macro is a step of its own";
    first->Undo();
    EXPECT_EQ(to_utf8(first->m_pData->GetAllText().GetString()), "");
}

TEST_F(AppBridgeTest, EditorBuiltinsReadAndChangeTheText)
{
    Start();
    // The literal is split because c is a hex digit and would otherwise be read as part of the
    // escape before it. Row 0 has 8 units: the emoji takes columns 5 and 6, the last c is at 7,
    // and column 8 is the line end.
    scm_app_run_string(u"(editor-paste-string \"abc a\xD83D\xDE00"
                       u"c\nxyz\")");
    // The cases share one editor and depend on their order. The searches show 1 for a miss and 0
    // for a hit: "A.C" is found only when case is ignored, which selects "abc". Replacing B then
    // gives "a_c", and [a-c] matches a, c, a and c, hence 4 and the final text. The cons wrappers
    // make an empty string or a line feed visible in the box.
    const struct {
        const char16_t* expression;
        const char* shown;
    } kCases[] = {
        {u"(editor-get-row-string 1)", "xyz"},
        {u"(cons (editor-get-row-string 2) 0)", "( . 0)"},
        {u"(cons (editor-get-row-col-char 0 5) 0)", "(\xF0\x9F\x98\x80 . 0)"},
        {u"(eof-object? (editor-get-row-col-char 1 3))", "#t"},
        {u"(eof-object? (editor-get-row-col-char 9 9))", "#t"},
        {u"(cons (editor-get-row-col-char 0 8) 1)", "(\n . 1)"},
        {u"(editor-replace-selected-string \"a\" \"Z\")", "0"},
        {u"(editor-search-string \"A.C\")", "1"},
        {u"(editor-search-string-ci \"A.C\")", "0"},
        {u"(editor-get-selected-string)", "abc"},
        {u"(editor-replace-selected-string-ci \"B\" \"_\")", "1"},
        {u"(editor-replace-string \"[a-c]\" \"-\")", "4"},
        {u"(editor-get-all-string)", "-_- -\xF0\x9F\x98\x80-\r\nxyz"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(RunShowingBox((u"(app-msg-box " + std::u16string(c.expression) + u")").c_str()),
                  std::string("scheme: ") + c.shown)
            << to_utf8(c.expression);
}

TEST_F(AppBridgeTest, KeyBindingRunsThroughTheMainFrameKeyDispatch)
{
    Start();
    // Binding the same key again must replace the first procedure, not add to it, so the list
    // below has one entry and only "second" is pasted.
    scm_app_run_string(
        u"(app-set-key \"Ctrl+F1\" (lambda () (editor-paste-string \"first\")))"
        u"(app-set-key \"Ctrl+F1\" (lambda () (editor-paste-string \"second\")) \"x\")");
    EXPECT_EQ(
        RunShowingBox(u"(app-msg-box (length (app-get-all-keys)) (car (car (app-get-all-keys))))"),
        "scheme: 1 Ctrl+F1");
    // Ctrl is set in the key state table as well as in the event, so code that reads either of
    // them sees it held. It is cleared right after the event to keep later steps unaffected.
    key_state_set(VK_CONTROL, true);
    QKeyEvent event(QEvent::KeyPress, Qt::Key_F1, Qt::ControlModifier);
    QApplication::sendEvent(Editor()->GetClientWidget(), &event);
    key_state_clear();
    EXPECT_EQ(to_utf8(Editor()->m_pData->GetAllText().GetString()), "second");
}

TEST_F(AppBridgeTest, StartUpScriptSetsTheConnectEventAndShowsItsErrors)
{
    // The unknown name in the fourth expression stops the script there. What came before it stays
    // in force, including the connect handler, while the definition of never is not reached.
    WriteScmlib("init.scm", "(define connected-as \"\")\n"
                            "(app-set-event-handler \"on-connected\"\n"
                            "  (lambda () (set! connected-as (app-get-session-info))))\n"
                            "(undefined-thing)\n"
                            "(define never 1)\n");
    // The error box appears inside Start, so the recorder has to exist before it.
    ModalRecorder modal(IDOK);
    Start();
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(to_utf8(modal.requests()[0].title.c_str()), "scheme error");
    EXPECT_NE(to_utf8(modal.requests()[0].text.c_str()).find("Error:"), std::string::npos);
    const std::string expected = "scheme: " + to_utf8(g_user.GetString()) + "@TESTDB";
    // The variable began as an empty string, so the session text proves that the handler ran at
    // login and that start-up definitions remain visible to later macros.
    EXPECT_EQ(RunShowingBox(u"(app-msg-box connected-as)"), expected);
    EXPECT_EQ(RunShowingBox(u"(app-msg-box (symbol-bound? 'never))"), "scheme: #f");
}

TEST_F(AppBridgeTest, RunsReportOutputErrorsAndKeptStatusTexts)
{
    Start();
    EXPECT_EQ(RunShowingBox(u"(display \"hello\")"), "scheme output: hello");
    // A failing run shows just the error box; the output written before the error gets no box of
    // its own.
    EXPECT_EQ(RunShowingBox(u"(display \"lost\") (car 1)"),
              "scheme error: Error: car: pair required: 1 \n");
    // The accepted name is "on-connected", as in the start-up test, so this near miss must be
    // refused.
    EXPECT_EQ(RunShowingBox(u"(app-set-event-handler \"on-connect\" (lambda () 1))"),
              "scheme error: Error: on-connect is invalid event name \n");
    // A key needs a procedure written in the script; the builtin car is refused.
    EXPECT_EQ(RunShowingBox(u"(app-set-key \"F2\" car)"),
              "scheme error: Error: app-set-key: closure required: #<subr car> \n");
    // Only the low 8 bits of a colour part count: 300 becomes 44, and 44 + 0 * 256 + 1 * 65536 =
    // 65580. The lone parenthesis checks that string contents do not upset the reading of the
    // expression.
    EXPECT_EQ(RunShowingBox(u"(app-msg-box \"a(b\" (rgb 300 0 1))"), "scheme: a(b 65580");
    EXPECT_EQ(RunShowingBox(u"(define x 1)"), "boxes: 0");
    // The parts are joined with a space, and a text set by the macro outlives the run, unlike the
    // running text.
    scm_app_run_string(u"(app-status-bar-msg \"Rows:\" 12)");
    EXPECT_EQ(StatusText(), "Rows: 12");
}

TEST_F(AppBridgeTest, MacroFileDefinitionsStayInsideTheirRun)
{
    Start();
    // The quotes in the file name check that the path reaches the loader whole, even if it passes
    // through script text on the way.
    const std::string path = m_sandbox->folder() + "with \"quote\".scm";
    write_file_bytes(path, "(define from-file 7) (display from-file)");
    ModalRecorder modal(IDOK);
    scm_app_load_file(utf8_to_u16(path).c_str());
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(to_utf8(modal.requests()[0].text.c_str()), "7");
    // This is a new run, and the name defined by the file must be gone again.
    EXPECT_EQ(RunShowingBox(u"(app-msg-box (symbol-bound? 'from-file))"), "scheme: #f");
}

TEST_F(AppBridgeTest, ExecSqlStmtRunsThroughTheDocumentAndTheGridReadsTheResult)
{
    Start();
    ModalRecorder modal(IDOK);
    scm_app_run_string(u"(exec-sql-stmt \"select deptno, dname from dept order by deptno\")");
    // Rows and columns count from 0, so the 4 by 2 result accepts rows 0 to 3 and columns 0 to 1,
    // and row 4 or column 2 gives #f. An area reaching to 9 is refused and selects nothing, while
    // one given from its far corner is kept in the order given, as (2 1 0 0).
    const struct {
        const char16_t* expression;
        const char* shown;
    } kCases[] = {
        {u"(grid-get-row-cnt) (grid-get-col-cnt) (grid-get-column-name 1)", "4 2 DNAME"},
        {u"(grid-get-column-name 2) (grid-set-row-col 4 0)", "#f #f"},
        {u"(grid-set-row-col 3 1) (grid-get-cur-row) (grid-get-cur-col)", "#t 3 1"},
        {u"(grid-get-cell-string 0 1) (grid-get-cell-string 0 2)", "ACCOUNTING #f"},
        {u"(grid-set-select-area 0 0 9 1) (grid-get-selected-area)", "#f #f"},
        {u"(grid-set-select-area 2 1 0 0) (grid-get-selected-area)", "#t (2 1 0 0)"},
    };
    // Checked before the cases, whose boxes are meant to appear; the query itself must show none.
    EXPECT_TRUE(modal.requests().empty());
    EXPECT_NE(StatusText(), "") << "the run's message stays after the macro";
    for (const auto& c : kCases)
        EXPECT_EQ(RunShowingBox((u"(app-msg-box " + std::u16string(c.expression) + u")").c_str()),
                  std::string("scheme: ") + c.shown)
            << to_utf8(c.expression);
}

TEST_F(AppBridgeTest, ObjectListBuiltinsChooseTheOwnerTheTypeAndAnObject)
{
    Start();
    // Lowers only the letters A to Z, so the owner lookup is tried with a spelling that differs
    // from the stored user name in case alone.
    std::u16string lowerUser = g_user.str();
    for (char16_t& c : lowerUser)
        c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    // Held in a variable of its own because the table keeps just a pointer into it, which must
    // stay valid through the loop.
    const std::u16string byLowerCase = u"(app-select-object-list-owner \"" + lowerUser + u"\")";
    // Order matters: the type ends as TABLE and the owner as the current user before EMP is looked
    // up, since the object is searched in the list those two choose.
    const struct {
        const char16_t* expression;
        const char* shown;
    } kCases[] = {
        {u"(app-select-object-list-owner \"NO_SUCH_USER\")", "#f"},
        {u"(app-select-object-list-type \"NO SUCH TYPE\")", "#f"},
        {u"(app-select-object-list-type \"VIEW\")", "#t"},
        {u"(app-select-object-list-type \"TABLE\")", "#t"},
        {byLowerCase.c_str(), "#t"},
        {u"(app-select-object-list-object \"EMP\")", "#t"},
        {u"(app-select-object-list-object \"NO_SUCH_TABLE\")", "#f"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(RunShowingBox((u"(app-msg-box " + std::u16string(c.expression) + u")").c_str()),
                  std::string("scheme: ") + c.shown)
            << to_utf8(c.expression);
    // The owner is back in its stored spelling despite the lower case request, and the failed
    // lookup at the end has left both choices as they were.
    EXPECT_EQ(g_object_bar.GetOwner(), g_user);
    EXPECT_EQ(g_object_bar.GetObjectType(), u"TABLE");
}

} // namespace
