// The running program under a person's mouse and keys, through the toolkit's own events: a
// click makes its pane the active one and the next key acts there; a modal dialog keeps the
// main window's keys from the documents below it; a click on the tool bar leaves the keys where
// they were; the find dialog takes what is typed at once; the bind editor under a run is not
// covered by the execution dialog; a click into a dialog's box gives it the keys; a dialog's
// mnemonics press its buttons and move to its controls; closing by the menu or by a script runs
// the exit steps once; a Ctrl let go under a dialog is not held after it; the result pane
// switched from the grid takes the keys along; the execution dialog's button takes Enter and
// Space, and the editor has the keys again when the run ends; closing the last document empties
// the status bar's document panes.
#include "document/pevrane_doc.h"

#include "desktop_keys.h"
#include "running_app_fixture.h"

#include "app/child_frame.h"
#include "app/login.h"
#include "app/main_frame.h"
#include "app/pevrane_app.h"
#include "app/script_bridge.h"
#include "controls/search/replace_dlg.h"
#include "controls/search/search_dlg_parts.h"
#include "document/grid_view.h"
#include "document/tab_bar.h"
#include "document/view_hints.h"
#include "editor/sql_edit_view.h"
#include "oracle/connection_state.h"
#include "platform/base/key_state.h"
#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/base/utf8.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/first_view.h"
#include "platform/ui/frame_messages.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/wnd_impl.h"
#include "settings/option_data.h"
#include "support/modal_deadline.h"
#include "support/modal_recorder.h"
#include "support/pump_events.h"
#include "support/u16.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

std::string TextOf(const CEditData& text)
{
    return to_utf8(text.GetAllText().GetString());
}

void ClickAt(CWnd* wnd, QPoint where)
{
    QTest::mouseClick(wnd->GetClientWidget(), Qt::LeftButton, {}, where);
}

class DesktopInputTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartLoggedIn();
        m_frame = ShowFrame();
        m_doc = ActiveDoc();
        ASSERT_NE(m_doc, nullptr);
        m_editor = FirstViewOf<CSQLEditView>(m_doc);
        ASSERT_NE(m_editor, nullptr);
        ClickAt(&m_editor->m_edit, QPoint(5, 5));
        ASSERT_TRUE(PumpEventsUntil([this] { return HasKeys(&m_editor->m_edit); }));
    }

    CView* ActiveView() const { return m_frame->GetActiveFrame()->GetActiveView(); }

    CMainFrame* m_frame = nullptr;
    CPevraneDoc* m_doc = nullptr;
    CSQLEditView* m_editor = nullptr;
};

TEST_F(DesktopInputTest, ClickMakesItsPaneActiveAndTheNextKeyActsThere)
{
    RunInEditor(u"select ename from emp where empno = 7839");
    Activate(m_frame->GetWidget());
    CGridView* grid = ActiveGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(PumpEventsUntil([&] { return grid->m_grid.IsWindowVisible() != FALSE; }));
    ClickAt(&m_editor->m_edit, QPoint(5, 5));
    const std::string sql = TextOf(m_doc->m_sqlText);

    // Into a grid cell: the grid view is the active one, Delete touches no SQL.
    ClickAt(&grid->m_grid, QPoint(60, 30));
    EXPECT_EQ(ActiveView(), grid);
    EXPECT_TRUE(HasKeys(&grid->m_grid));
    PressKey(Qt::Key_Delete);
    EXPECT_EQ(TextOf(m_doc->m_sqlText), sql);

    // A right click there, then back into the editor: its own editing keys act on it.
    {
        WhenShown menu([] { return QApplication::activePopupWidget(); },
                       [](QWidget* popup) { popup->close(); });
        QTest::mouseClick(grid->m_grid.GetClientWidget(), Qt::RightButton, {}, QPoint(60, 30));
    }
    Activate(m_frame->GetWidget());
    ClickAt(&m_editor->m_edit, QPoint(5, 5));
    EXPECT_EQ(ActiveView(), m_editor);
    PressKey(Qt::Key_End);
    PressKey(Qt::Key_Backspace);
    PressKey(Qt::Key_Home);
    PressKey(Qt::Key_X);
    EXPECT_EQ(TextOf(m_doc->m_sqlText), "x" + sql.substr(0, sql.size() - 1));
}

TEST_F(DesktopInputTest, ModalDialogKeepsTheFrameKeysFromTheDocument)
{
    m_doc->m_sqlText.SetText(u"select 1 from dual");
    m_doc->m_sqlText.SetCaretPos(0, 0);
    const std::string sql = TextOf(m_doc->m_sqlText);
    bool pressed = false;
    WhenShown saveAs(ModalTitled(), [&](QWidget* dialog) {
        PressKey(Qt::Key_A, Qt::ControlModifier);
        PressKey(Qt::Key_R, Qt::ControlModifier);
        PressKey(Qt::Key_F4, Qt::ControlModifier);
        PressKey(Qt::Key_V, Qt::ControlModifier);
        pressed = true;
        dialog->close();
    });
    {
        ModalDeadline deadline;
        m_frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
    }
    ASSERT_TRUE(pressed);
    EXPECT_EQ(ActiveDoc(), m_doc) << "still open";
    EXPECT_EQ(TextOf(m_doc->m_sqlText), sql);
    EXPECT_FALSE(m_editor->m_edit.HasSelection()) << "no select-all";
    EXPECT_EQ(m_doc->GetActiveGridData()->GetRowCount(), 0) << "nothing ran";
}

TEST_F(DesktopInputTest, ACtrlLetGoUnderADialogIsNotHeldAfterIt)
{
    // Ctrl+O's Ctrl, still down when the open dialog comes up, is let go while the dialog blocks
    // the main window: the toolkit drops that release, so only the next key can tell.
    key_state_set(VK_CONTROL, true);
    WhenShown open(ModalTitled(), [&](QWidget* dialog) {
        QTest::keyRelease(m_frame->GetWidget()->windowHandle(), Qt::Key_Control);
        dialog->close();
    });
    {
        ModalDeadline deadline;
        m_frame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    }
    ASSERT_NE(GetKeyState(VK_CONTROL) & 0x8000, 0) << "the release reached the program";
    Activate(m_frame->GetWidget());
    ASSERT_TRUE(HasKeys(&m_editor->m_edit));
    {
        ModalDeadline deadline;
        PressKey(Qt::Key_S);
    }
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    EXPECT_EQ(TextOf(m_doc->m_sqlText), "s") << "typed, not Ctrl+S";
}

TEST_F(DesktopInputTest, ToolBarClickLeavesTheKeysInTheActiveView)
{
    m_doc->m_sqlText.SetText(u"select 1 from dual");
    CToolBar& bar = m_frame->m_wndToolBar;
    QAction* execute = bar.GetButtonAction(bar.CommandToIndex(ID_SQL_EXECUTE));
    ASSERT_NE(execute, nullptr);
    QWidget* button = bar.GetWidget()->findChild<QToolBar*>()->widgetForAction(execute);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(PumpEventsUntil([this] { return m_doc->IsRunning() == 0; }));
    Activate(m_frame->GetWidget());
    EXPECT_TRUE(HasKeys(&m_editor->m_edit));
    PressKey(Qt::Key_Z);
    EXPECT_EQ(m_doc->m_sqlText.GetLineText(0)[0], u'z');

    // The run's end, with no key or click after it, enables the button again.
    ASSERT_TRUE(PumpEventsUntil([&] { return execute->isEnabled(); }));
}

TEST_F(DesktopInputTest, FindDialogTakesWhatIsTypedAtOnce)
{
    QString typed;
    WhenShown find(ModalTitled(), [&](QWidget* dialog) {
        QTest::keyClicks(static_cast<QWidget*>(nullptr), "dual");
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            edit != nullptr && dialog->isAncestorOf(edit))
            typed = edit->text();
        PressKey(Qt::Key_Escape);
    });
    {
        ModalDeadline deadline;
        PressKey(Qt::Key_F, Qt::ControlModifier);
    }
    EXPECT_EQ(typed.toStdString(), "dual");
}

TEST_F(DesktopInputTest, BindEditorUnderARunIsNotCoveredAndTheRunEnds)
{
    g_option.CHECK_BIND_PARAMS = 1;
    bool covered = true;
    bool editorTookKeys = false;
    WhenShown bindEditor(ModalTitled(u"バインド変数の編集"), [&](QWidget* editor) {
        // The execution dialog's half second passes at once while the editor is open.
        CWnd* running = RunningDialog();
        ASSERT_NE(running, nullptr);
        running->SetTimer(1, 1);
        PumpEventsUntil([] { return false; }, std::chrono::milliseconds(50));
        covered =
            running->IsWindowVisible() != FALSE || QApplication::activeModalWidget() != editor;
        editorTookKeys = editor->isAncestorOf(QApplication::focusWidget());
        PressKey(Qt::Key_Escape);
    });
    {
        ModalDeadline deadline;
        RunInEditor(u"select :abc v from dual");
    }
    EXPECT_FALSE(covered);
    EXPECT_TRUE(editorTookKeys);
    EXPECT_EQ(m_doc->IsRunning(), 0);
}

// The execution dialog, once it shows, has the keys on its button: Enter and Space press it and
// ask before cancelling. When the run ends the editor that had the keys has them again.
TEST_F(DesktopInputTest, RunningDialogsButtonTakesItsKeysAndTheEditorGetsThemBack)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Space");
        ASSERT_TRUE(HasKeys(&m_editor->m_edit));
        ModalRecorder answers(IDOK);
        bool buttonHadKeys = false;
        size_t askedByKey = 0;
        QTimer::singleShot(0, [&] {
            CWnd* running = RunningDialog();
            ASSERT_NE(running, nullptr);
            // The half second before it shows passes at once.
            running->SetTimer(1, 1);
            ASSERT_TRUE(PumpEventsUntil([running] { return running->IsWindowVisible() != FALSE; }));
            Activate(running->GetWidget());
            buttonHadKeys = HasKeys(running->GetDlgItem(IDCANCEL));
            QWidget* keys = QApplication::focusWidget();
            QTest::keyClick(keys != nullptr ? keys : running->GetWidget(), key);
            askedByKey = answers.requests().size();
            // A key that pressed nothing leaves the run to the button.
            if (askedByKey == 0)
                running->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        {
            ModalDeadline deadline;
            RunInEditor(u"select ocilite_sleep(30) from dual");
        }
        EXPECT_TRUE(buttonHadKeys);
        ASSERT_EQ(askedByKey, 1u);
        EXPECT_EQ(to_utf8(answers.requests()[0].text), "キャンセルしますか？");
        EXPECT_EQ(m_doc->IsRunning(), 0);
        // The cancelled query shows no rows.
        CGridData* result = m_doc->GetActiveGridData();
        EXPECT_EQ(result != nullptr ? result->GetRowCount() : 0, 0);
        // The main window's activation comes back through the window system's events.
        EXPECT_TRUE(PumpEventsUntil([this] { return HasKeys(&m_editor->m_edit); }));
        m_doc->m_sqlText.SetCaretPos(0, 0);
        PressKey(Qt::Key_X);
        EXPECT_EQ(TextOf(m_doc->m_sqlText).substr(0, 7), "xselect");
    }
}

// The status bar's file format and caret describe the active document: closing the last one
// by its key empties them, and a new document shows its own.
TEST_F(DesktopInputTest, ClosingTheLastDocumentClearsItsStatusPanes)
{
    CStatusBar& status = m_frame->m_wndStatusBar;
    const int format = status.CommandToIndex(ID_INDICATOR_FILE_FORMAT);
    const int caret = status.CommandToIndex(ID_INDICATOR_CARET);
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_B})
        PressKey(key);
    m_app->OnIdle(0);
    EXPECT_EQ(to_utf8(status.GetPaneText(caret).GetString()), " 2 行，2 列");
    const std::string documentFormat = to_utf8(status.GetPaneText(format).GetString());
    EXPECT_FALSE(documentFormat.empty());

    {
        ModalRecorder dontSave(IDNO);
        PressKey(Qt::Key_F4, Qt::ControlModifier);
    }
    ASSERT_EQ(m_frame->MDIGetActive(), nullptr);
    m_app->OnIdle(0);
    EXPECT_EQ(to_utf8(status.GetPaneText(format).GetString()), "");
    EXPECT_EQ(to_utf8(status.GetPaneText(caret).GetString()), "");

    m_frame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    m_app->OnIdle(0);
    EXPECT_EQ(to_utf8(status.GetPaneText(format).GetString()), documentFormat);
    EXPECT_EQ(to_utf8(status.GetPaneText(caret).GetString()), " 1 行，1 列");
}

// Ctrl+F4 on the last document, then Ctrl+N: the new window opens as the closed one was shown,
// maximised or not, and takes the keys.
TEST_F(DesktopInputTest, NewDocumentAfterTheLastClosedOpensAsThatOneWasShown)
{
    for (const bool maximized : {true, false, true}) {
        SCOPED_TRACE(maximized ? "maximised" : "restored");
        auto* child = dynamic_cast<CMDIChildWnd*>(m_frame->GetActiveFrame());
        ASSERT_NE(child, nullptr);
        if (maximized)
            child->MDIMaximize();
        else
            child->MDIRestore();
        {
            ModalRecorder dontSave(IDNO);
            PressKey(Qt::Key_F4, Qt::ControlModifier);
        }
        ASSERT_EQ(m_frame->MDIGetActive(), nullptr);
        // With no document the main window itself takes the keys.
        QWidget* keys = QApplication::focusWidget();
        QTest::keyClick(keys != nullptr ? keys : m_frame->GetWidget()->window(), Qt::Key_N,
                        Qt::ControlModifier);
        BOOL shownMaximized = FALSE;
        ASSERT_NE(m_frame->MDIGetActive(&shownMaximized), nullptr);
        EXPECT_EQ(shownMaximized != FALSE, maximized);
        CSQLEditView* editor = FirstViewOf<CSQLEditView>(ActiveDoc());
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(PumpEventsUntil([editor] { return HasKeys(&editor->m_edit); }));
        PressKey(Qt::Key_Q);
        EXPECT_EQ(TextOf(ActiveDoc()->m_sqlText), "q");
    }
}

TEST_F(DesktopInputTest, ClickIntoADialogsBoxGivesItTheKeys)
{
    std::string user;
    std::string tns;
    WhenShown login(ModalTitled(), [&](QWidget* shown) {
        auto* dialog = dynamic_cast<CDialog*>(WndFromWidget(shown));
        ASSERT_NE(dialog, nullptr);
        auto* box = dynamic_cast<CEdit*>(dialog->GetDlgItem(IDC_LOGIN_TNS));
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->GetEditorWidget(), Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), "demo");
        user = to_utf8(dialog->GetDlgItemText(IDC_LOGIN_USER));
        tns = to_utf8(dialog->GetDlgItemText(IDC_LOGIN_TNS));
        PressKey(Qt::Key_Escape);
    });
    {
        ModalDeadline deadline;
        m_frame->SendMessage(WM_COMMAND, ID_CHANGE_CONNECTION, 0);
    }
    EXPECT_EQ(tns, "demo");
    EXPECT_EQ(user, "");
}

TEST_F(DesktopInputTest, SaveQuestionOfAGroupCloseAnswersItsMnemonics)
{
    const std::filesystem::path file = std::filesystem::path(m_sandbox->folder()) / "kept.sql";
    const struct {
        const char* keys;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> press;
        bool closed;
        bool saved;
    } kCases[] = {
        {"Alt+N", {{Qt::Key_N, Qt::AltModifier}}, true, false},
        {"N on a button", {{Qt::Key_N, {}}}, true, false},
        {"Alt+Y", {{Qt::Key_Y, Qt::AltModifier}}, true, true},
        {"Tab, then Y", {{Qt::Key_Tab, {}}, {Qt::Key_Y, {}}}, true, true},
        {"an unmarked letter, then Esc", {{Qt::Key_Q, {}}, {Qt::Key_Escape, {}}}, false, false},
    };
    for (const auto& c : kCases) {
        std::filesystem::remove(file);
        CPevraneDoc* modified = ActiveDoc();
        modified->m_sqlText.SetText(u"select 2 from dual");
        modified->SetPathName(file.u16string().c_str());
        ASSERT_TRUE(modified->m_sqlText.IsModified());
        m_frame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
        CPevraneDoc* other = ActiveDoc();
        ASSERT_NE(other, modified);
        bool asked = false;
        WhenShown question(ModalTitled(kAppTitle), [&](QWidget*) {
            asked = true;
            for (const auto& [key, modifiers] : c.press)
                PressKey(key, modifiers);
        });
        {
            ModalDeadline deadline;
            m_frame->SendMessage(WM_COMMAND, ID_TAB_CLOSE_OTHERS, 0);
        }
        ASSERT_TRUE(asked) << c.keys;
        EXPECT_EQ(g_tab_bar.FindDocTab(modified) < 0, c.closed) << c.keys;
        EXPECT_EQ(std::filesystem::exists(file), c.saved) << c.keys;
        if (!c.closed) {
            modified->m_sqlText.SetUnmodified();
            m_frame->SendMessage(WM_COMMAND, ID_TAB_CLOSE_OTHERS, 0);
        }
        ASSERT_EQ(g_tab_bar.GetTabCount(), 1) << c.keys;
    }
}

TEST_F(DesktopInputTest, FindDialogMnemonicsLeaveLettersToItsTextBox)
{
    const struct {
        const char* keys;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> press;
        const char* text;
        bool regex;
        bool matchCase;
    } kCases[] = {
        {"letters type into the box", {{Qt::Key_E, {}}, {Qt::Key_U, {}}}, "eu", false, false},
        {"Alt+E checks regex", {{Qt::Key_E, Qt::AltModifier}}, "", true, false},
        // The check box has the keys then: a plain letter is a mnemonic there.
        {"Alt+E, then U", {{Qt::Key_E, Qt::AltModifier}, {Qt::Key_U, {}}}, "", true, true},
        {"Alt+U twice",
         {{Qt::Key_U, Qt::AltModifier}, {Qt::Key_U, Qt::AltModifier}},
         "",
         false,
         false},
    };
    for (const auto& c : kCases) {
        std::string text;
        bool regex = false;
        bool matchCase = false;
        WhenShown find(ModalTitled(u"検索"), [&](QWidget* shown) {
            auto* dialog = dynamic_cast<CDialog*>(WndFromWidget(shown));
            ASSERT_NE(dialog, nullptr);
            dialog->CheckDlgButton(IDC_USE_REGEX, BST_UNCHECKED);
            dialog->CheckDlgButton(IDC_MATCH_CASE, BST_UNCHECKED);
            dialog->GetDlgItem(IDC_FIND_TEXT)->SetWindowText(u"");
            for (const auto& [key, modifiers] : c.press)
                PressKey(key, modifiers);
            text = to_utf8(dialog->GetDlgItemText(IDC_FIND_TEXT));
            regex = dialog->IsDlgButtonChecked(IDC_USE_REGEX) != 0;
            matchCase = dialog->IsDlgButtonChecked(IDC_MATCH_CASE) != 0;
            PressKey(Qt::Key_Escape);
        });
        {
            // By the frame's command: a key opening it would be held down while it is open.
            ModalDeadline deadline;
            m_frame->SendMessage(WM_COMMAND, ID_EDIT_FIND, 0);
        }
        EXPECT_EQ(text, c.text) << c.keys;
        EXPECT_EQ(regex, c.regex) << c.keys;
        EXPECT_EQ(matchCase, c.matchCase) << c.keys;
        Activate(m_frame->GetWidget());
        ClickAt(&m_editor->m_edit, QPoint(5, 5));
    }
}

TEST_F(DesktopInputTest, ReplaceDialogTabMovesOnFromTheFindText)
{
    std::string find;
    std::string replace;
    WhenShown dialogShown(ModalTitled(u"置換"), [&](QWidget* shown) {
        auto* dialog = dynamic_cast<CDialog*>(WndFromWidget(shown));
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(QApplication::focusWidget(), "old");
        PressKey(Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "new");
        PressKey(Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClicks(QApplication::focusWidget(), "er");
        find = to_utf8(dialog->GetDlgItemText(IDC_FIND_TEXT));
        replace = to_utf8(dialog->GetDlgItemText(IDC_REPLACE_TEXT));
        PressKey(Qt::Key_Escape);
    });
    {
        ModalDeadline deadline;
        m_frame->SendMessage(WM_COMMAND, ID_EDIT_REPLACE, 0);
    }
    // Shift+Tab back selects the whole find text, as a tab into a box does.
    EXPECT_EQ(find, "er");
    EXPECT_EQ(replace, "new");
}

// Ctrl+W pressed in the result grid shows the result text and the keys go with it, so the next
// Ctrl+W (pressed there) brings the grid back with the keys.
TEST_F(DesktopInputTest, ResultPaneToggleTakesTheKeysAlong)
{
    RunInEditor(u"select ename from emp where empno = 7839");
    Activate(m_frame->GetWidget());
    CGridView* grid = ActiveGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(PumpEventsUntil([&] { return grid->m_grid.IsWindowVisible() != FALSE; }));
    auto* child = dynamic_cast<CChildFrame*>(m_frame->GetActiveFrame());
    ASSERT_NE(child, nullptr);
    ClickAt(&grid->m_grid, QPoint(60, 30));
    ASSERT_TRUE(HasKeys(&grid->m_grid));

    PressKey(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(child->GetResultPane(), RESULT_PANE_TEXT);
    EXPECT_TRUE(child->m_pResultTextView->GetWidget()->isAncestorOf(QApplication::focusWidget()));
    PressKey(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(child->GetResultPane(), RESULT_PANE_GRID);
    EXPECT_TRUE(HasKeys(&grid->m_grid));
}

// Counts what the exit reaches of the script side: the disconnected event and the interpreter's
// end.
class ExitCountingBridge : public ScriptBridge {
public:
    ExitCountingBridge(std::atomic<int>* disconnected, std::atomic<int>* terms)
        : m_disconnected(disconnected), m_terms(terms)
    {
    }
    bool Init(CWnd*) override { return true; }
    void Term() override { ++*m_terms; }
    int RunEvent(int event) override
    {
        if (event == SCM_APP_EVENT_DISCONNECTED)
            ++*m_disconnected;
        return 0;
    }
    bool RunKey(DWORD) override { return false; }
    void RunString(const WCHAR*) override {}
    void LoadFile(const WCHAR*) override {}
    void KeepStatus() override {}

private:
    std::atomic<int>* m_disconnected;
    std::atomic<int>* m_terms;
};

// The whole program's run from start to exit, closed by one road, then what the exit did.
class ProgramExitTest : public RunningAppTest {
protected:
    void RunUntilClosedBy(const std::function<void()>& close)
    {
        SetScriptBridge(std::make_unique<ExitCountingBridge>(&m_disconnected, &m_terms));
        ModalRecorder answers(IDNO);
        ModalDeadline deadline;
        bool closing = false;
        QTimer started;
        QObject::connect(&started, &QTimer::timeout, [&] {
            // Inside the program's own message loop, once the first document is there.
            if (closing || QThread::currentThread()->loopLevel() != 1 || ActiveDoc() == nullptr)
                return;
            closing = true;
            started.stop();
            g_option.GRID_CALC_TYPE = 3;
            close();
        });
        started.start(1);
        m_app->SetCommandLine({u"tarnwick", u"-USER=/@TESTDB"});
        m_app->Run();
        SetScriptBridge(nullptr);
        ASSERT_TRUE(closing);
    }

    std::atomic<int> m_disconnected{0};
    std::atomic<int> m_terms{0};
};

TEST_F(ProgramExitTest, EveryRoadOutRunsTheExitStepsOnce)
{
    const struct {
        const char* road;
        std::function<void(RunningAppTest*)> close;
    } kRoads[] = {
        {"File menu",
         [](RunningAppTest*) {
             AfxGetMainWnd()->ShowWindow(SW_SHOW);
             Activate(AfxGetMainWnd()->GetWidget());
             auto* bar = AfxGetMainWnd()->GetWidget()->findChild<QMenuBar*>();
             QAction* file = bar->actions().front();
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
             QMenu* menu = file->menu();
             PumpEventsUntil([menu] { return menu->isVisible(); }, std::chrono::seconds(5));
             for (QAction* item : menu->actions())
                 if (item->text().startsWith(QString::fromUtf16(u"アプリケーションの終了")))
                     QTest::mouseClick(menu, Qt::LeftButton, {},
                                       menu->actionGeometry(item).center());
         }},
        {"script",
         [](RunningAppTest*) {
             auto* frame = static_cast<CMainFrame*>(AfxGetMainWnd());
             auto* doc = dynamic_cast<CPevraneDoc*>(frame->GetActiveDocument());
             doc->m_sqlText.SetText(u"!exit_program");
             frame->SendMessage(WM_COMMAND, ID_SQL_EXECUTE, 0);
         }},
    };
    for (const auto& road : kRoads) {
        m_disconnected = 0;
        m_terms = 0;
        m_app = std::make_unique<CPevraneApp>();
        RunUntilClosedBy([&] { road.close(this); });
        EXPECT_EQ(m_app->m_pMainWnd, nullptr) << road.road;
        EXPECT_EQ(g_connected, 0) << road.road;
        EXPECT_EQ(m_disconnected.load(), 1) << road.road;
        EXPECT_EQ(m_terms.load(), 1) << road.road;
        EXPECT_EQ(GetProfileInt(u"APPLICATION", u"GRID_CALC_TYPE", -1), 3) << road.road;
        g_option.GRID_CALC_TYPE = 0;
    }
}

} // namespace
