// The main frame: keys through the accelerator tables and script bindings, shortcut texts in
// menus, the status panes and message text, window placement, the default docking layout, the
// grid calculation menu and the main-window notices the pop-ups rely on.
#include "frame_fixture.h"

#include "app/app_resources.h"
#include "controls/common/status_texts.h"
#include "document/close_all_state.h"
#include "document/view_hints.h"
#include "platform/base/key_state.h"
#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/frame_messages.h"
#include "platform/ui/main_frame_hook.h"
#include "platform/ui/work_area.h"
#include "settings/option_data.h"
#include "support/modal_recorder.h"
#include "support/u16.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

#include <string>

namespace {

// Presses a key with the key-state table holding the modifiers, as a person would.
void Press(CWnd* target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The modifiers go both into the table and into the event, so code that reads either one sees
    // the same keys held. sendEvent returns after the key is handled, which is why the table can
    // be cleared right after it.
    key_state_set(VK_CONTROL, modifiers & Qt::ControlModifier);
    key_state_set(VK_SHIFT, modifiers & Qt::ShiftModifier);
    key_state_set(VK_MENU, modifiers & Qt::AltModifier);
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target->GetClientWidget(), &event);
    key_state_clear();
}

// Commands of the keys the editing-key test assigns.
constexpr WORD kCmdLeft = 40001;
constexpr WORD kCmdCtrlTab = 40002;
constexpr WORD kCmdTab = 40003;
constexpr WORD kCmdEscape = 40004;

// Runs the key once while the command is enabled, then again while it is greyed; the count of 1
// from the first press must not move.
TEST_F(FrameTest, CtrlRRunsTheExecuteCommandWhileItCanRun)
{
    CTestSqlDoc* doc = NewDocument();
    CView* editor = doc->GetViews().at(0);
    m_frame->SetAccelMode(ACCEL_MODE_FULL);
    Press(editor, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(doc->m_executed, 1);

    doc->m_canRun = false;
    QMenu* sql = OpenMenu(u"SQL(&S)");
    ASSERT_NE(sql, nullptr);
    EXPECT_EQ(ItemText(sql, u"実行"), u"実行\tCtrl+R");
    bool greyed = false;
    // The whole text, shortcut included, is compared, so that some other greyed item of the menu
    // cannot satisfy the check.
    for (QAction* action : sql->actions())
        greyed = greyed ||
                 (action->text() == QString::fromUtf16(u"実行\tCtrl+R") && !action->isEnabled());
    EXPECT_TRUE(greyed);
    Press(editor, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(doc->m_executed, 1) << "a greyed command does not run from its key";
}

// Changes the key table in memory and rebuilds the accelerators; the menu is then fetched again,
// because the texts are checked as they stand on opening.
TEST_F(FrameTest, MenuShortcutTextsFollowTheKeyAssignments)
{
    NewDocument();
    QMenu* file = OpenMenu(u"ファイル(&F)");
    EXPECT_EQ(ItemText(file, u"開く(&O)"), u"開く(&O)...\tCtrl+O");

    // A second key for a command joins the first one: the item then lists both, in the order
    // "Ctrl+O, Ctrl+Shift+O".
    m_frame->m_accelTable.Add(ID_FILE_OPEN, 'O', kAccelBaseVirt | FCONTROL | FSHIFT);
    m_frame->m_accelTable.RemoveCommand(ID_FILE_NEW);
    m_frame->BuildAccelerators();
    file = OpenMenu(u"ファイル(&F)");
    EXPECT_EQ(ItemText(file, u"開く(&O)"), u"開く(&O)...\tCtrl+O, Ctrl+Shift+O");
    EXPECT_EQ(ItemText(file, u"新規作成(&N)"), u"新規作成(&N)") << "a key removed loses its text";

    // A user without keys sees no shortcut anywhere.
    m_frame->m_accelTable.RemoveAll();
    m_frame->BuildAccelerators();
    // With no keys assigned there is no edit table, and the escape command takes -1, its value for
    // "none".
    EXPECT_EQ(g_edit_accel, nullptr);
    EXPECT_EQ(g_escape_cmd, -1);
    file = OpenMenu(u"ファイル(&F)");
    EXPECT_EQ(ItemText(file, u"開く(&O)"), u"開く(&O)...");
}

// Builds a table of five keys and looks at how they are shared out: Esc is also kept in
// g_escape_cmd, copy goes into g_edit_accel, and the mode decides which of the four test commands
// are in the frame's own table.
TEST_F(FrameTest, EditingKeysAreCommandsOnlyWhileAnEditorHasTheFocus)
{
    m_frame->m_accelTable.RemoveAll();
    // Each tuple is a virtual key, its extra modifier flag and its command: 0x25 is Left, 0x09 Tab
    // and 0x1B Esc.
    for (const auto& [key, virt, cmd] : {std::tuple<WORD, BYTE, WORD>{0x25, 0, kCmdLeft},
                                         {0x09, FCONTROL, kCmdCtrlTab},
                                         {0x09, 0, kCmdTab},
                                         {0x1B, 0, kCmdEscape},
                                         {'C', FCONTROL, ID_EDIT_COPY}})
        m_frame->m_accelTable.Add(cmd, key, static_cast<BYTE>(kAccelBaseVirt | virt));
    m_frame->BuildAccelerators();
    EXPECT_EQ(g_escape_cmd, kCmdEscape);
    ASSERT_NE(g_edit_accel, nullptr);
    // Without a destination buffer the call copies nothing and returns the number of entries.
    EXPECT_EQ(CopyAcceleratorTable(g_edit_accel, nullptr, 0), 1) << "copy only";

    // Gives the test commands found in the frame's table under a mode. The outer loop goes by
    // command, so the result has a fixed order whatever the order of the table.
    auto commands = [this](int mode) {
        m_frame->SetAccelMode(mode);
        std::vector<WORD> found;
        for (WORD cmd : {kCmdLeft, kCmdCtrlTab, kCmdTab, kCmdEscape}) {
            // The first call gives the count that sizes the buffer, the second fills it. Both come
            // after SetAccelMode, so they read the table of the new mode.
            std::vector<ACCEL> entries(
                static_cast<size_t>(CopyAcceleratorTable(m_frame->m_hAccelTable, nullptr, 0)));
            CopyAcceleratorTable(m_frame->m_hAccelTable, entries.data(),
                                 static_cast<int>(entries.size()));
            for (const ACCEL& entry : entries)
                if (entry.cmd == cmd)
                    found.push_back(cmd);
        }
        return found;
    };
    // Outside an editor plain Left, Tab and Esc are left out, while Ctrl+Tab stays a command in
    // both modes.
    EXPECT_EQ(commands(ACCEL_MODE_NOEDIT), std::vector<WORD>{kCmdCtrlTab});
    EXPECT_EQ(commands(ACCEL_MODE_FULL),
              (std::vector<WORD>{kCmdLeft, kCmdCtrlTab, kCmdTab, kCmdEscape}));
    // A rebuild keeps the mode.
    m_frame->BuildAccelerators();
    // The last call of the lambda left the full mode on, and that is what the rebuild had to
    // preserve.
    EXPECT_EQ(m_frame->GetAccelMode(), ACCEL_MODE_FULL);
}

TEST_F(FrameTest, ScriptBindingTakesTheKeyBeforeTheAccelerators)
{
    CTestSqlDoc* doc = NewDocument();
    std::vector<DWORD> codes;
    // Claims Ctrl+R by returning true and lets other keys pass, but records each code it is
    // offered.
    SetScriptKeyHandler([&codes](DWORD code) {
        codes.push_back(code);
        return code == ACCEL_KEY_CODE(0x52, kAccelBaseVirt | FCONTROL);
    });
    m_frame->SetAccelMode(ACCEL_MODE_FULL);
    Press(doc->GetViews().at(0), Qt::Key_R, Qt::ControlModifier);
    Press(doc->GetViews().at(0), Qt::Key_F4, Qt::ControlModifier | Qt::ShiftModifier);
    // The handler holds a reference to the local codes, so it must be gone before the test ends.
    SetScriptKeyHandler(nullptr);
    EXPECT_EQ(doc->m_executed, 0) << "the binding ran instead of the command";
    // The low word is the virtual key and the high word its flags: 0x000B0052 is R (0x52) with
    // 0x0B, the base flags 0x03 plus FCONTROL 0x08; 0x000F0073 is F4 (0x73) with FSHIFT 0x04
    // added. The second code shows that unclaimed keys are offered as well.
    EXPECT_EQ(codes, (std::vector<DWORD>{0x000B0052, 0x000F0073}));
}

TEST_F(FrameTest, StatusPanesShowTheTextsTheProgramSets)
{
    CStatusBar& status = m_frame->m_wndStatusBar;
    EXPECT_EQ(status.GetCount(), 8);
    EXPECT_EQ(status.GetPaneText(3), CString(u"Oracle sessionの情報"));
    int width = 0;
    UINT id = 0, style = 0;
    status.GetPaneInfo(1, id, style, width);
    EXPECT_EQ(width, 120);

    // The file format, calculation and caret panes describe the active document.
    NewDocument();
    g_session_status_text = u"SCOTT@DEMO";
    g_file_format_status_text = u"SJIS,CR+LF";
    g_grid_calc_status_text = u"合計: 42";
    g_caret_row = 12;
    g_caret_col = 3;
    // The globals set above reach their panes in the idle step, so the texts can be read after
    // this call and not before.
    m_app->OnIdle(0);
    EXPECT_EQ(status.GetPaneText(status.CommandToIndex(ID_INDICATOR_SESSION)), u"SCOTT@DEMO");
    EXPECT_EQ(status.GetPaneText(status.CommandToIndex(ID_INDICATOR_FILE_FORMAT)), u"SJIS,CR+LF");
    EXPECT_EQ(status.GetPaneText(status.CommandToIndex(ID_INDICATOR_GRID_CALC)), u"合計: 42");
    const int caret = status.CommandToIndex(ID_INDICATOR_CARET);
    // Row 12 and column 3 appear as the globals hold them, with nothing added to either.
    EXPECT_EQ(status.GetPaneText(caret), u" 12 行，3 列");
    // A text longer than its pane widens the pane instead of being cut.
    g_file_format_status_text = u"UTF8(no signature), CR+LF(混在)";
    g_caret_row = 127987;
    g_caret_col = 7;
    m_app->OnIdle(0);
    // Each label's minimum width is measured against its text in its own font, so the long file
    // format and the six-digit row must both have widened their panes.
    for (QLabel* pane : status.GetClientWidget()->findChildren<QLabel*>())
        EXPECT_GE(pane->minimumWidth(), pane->fontMetrics().horizontalAdvance(pane->text()))
            << pane->text().toStdString();
    // The caret pane changes only with the caret.
    status.SetPaneText(caret, u"other");
    // Row and column are the same as at the last idle step, so the foreign text survives; a pane
    // rewritten on each idle step would lose it.
    m_app->OnIdle(0);
    EXPECT_EQ(status.GetPaneText(caret), u"other");

    // The text travels as a pointer in wParam and lands in pane 0, the message pane.
    m_frame->SendMessage(WM_SET_STATUS_TEXT, reinterpret_cast<WPARAM>(u"補完リスト作成完了"), 0);
    EXPECT_EQ(status.GetPaneText(0), u"補完リスト作成完了");
    // A document's frame has no bar: its texts go to the main window's.
    ChildOf(NewDocument())->SetMessageText(u"3件置換しました");
    EXPECT_EQ(status.GetPaneText(0), u"3件置換しました");
    // Starts out non-empty, so that the empty result shows that the call cleared it.
    CString idle = u"x";
    m_frame->GetMessageString(AFX_IDS_IDLEMESSAGE, idle);
    EXPECT_TRUE(idle.IsEmpty());

    // The option is read when the indicators are set, which adds a ninth pane at index 8. Turning
    // it off again restores the global and does not take the pane away, as the count of 9 shows.
    g_option.END_KEY_LIKE_EXCEL = 1;
    ASSERT_TRUE(m_frame->SetStatusIndicators());
    g_option.END_KEY_LIKE_EXCEL = 0;
    EXPECT_EQ(status.GetCount(), 9);
    EXPECT_EQ(status.GetItemID(8), ID_INDICATOR_END);
}

TEST_F(FrameTest, GridCalculationKindFromTheStatusBarMenu)
{
    CTestSqlDoc* doc = NewDocument();
    auto* view = static_cast<CTestPaneView*>(doc->GetViews().at(0));
    CRect status;
    m_frame->m_wndStatusBar.GetWindowRect(&status);

    ModalRecorder recorder;
    // The queued answer stands for the item picked in the popup menu.
    recorder.QueueAnswer(static_cast<int>(ID_GRID_CALC_MAX));
    // The position is packed as x and y on the screen, here 5 to the right of the bar's corner and
    // 2 below it.
    m_frame->SendMessage(WM_CONTEXTMENU, 0, MAKELONG(status.left + 5, status.top + 2));
    QCoreApplication::processEvents();
    // Picking the maximum stores kind 2, and the view hears a hint that the kind changed.
    EXPECT_EQ(g_option.GRID_CALC_TYPE, 2);
    EXPECT_TRUE(view->Heard(HINT_GRID_CALC_CHANGED));

    // Outside the status bar nothing opens.
    const size_t asked = recorder.requests().size();
    // 40 above the bar's top edge is outside it, so the number of requests must stay as it was.
    m_frame->SendMessage(WM_CONTEXTMENU, 0, MAKELONG(status.left + 5, status.top - 40));
    EXPECT_EQ(recorder.requests().size(), asked);
    g_option.GRID_CALC_TYPE = 0;
}

TEST_F(FrameTest, PlacementIsKeptInsideTheWorkArea)
{
    // The next main window places itself from the store as this one left it, changed.
    m_frame->DestroyWindow();
    const RECT work = GetWorkAreaAt(POINT{0, 0});
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    // These values are written after the old window is destroyed, since closing stores its own
    // placement and would overwrite them.
    WriteProfileInt(u"WINDOW", u"LEFT", work.left + 50);
    WriteProfileInt(u"WINDOW", u"TOP", work.top + workHeight - 100);
    WriteProfileInt(u"WINDOW", u"WIDTH", workWidth + 1000);
    WriteProfileInt(u"WINDOW", u"HEIGHT", workHeight / 2);
    m_frame = new CMainFrame;
    ASSERT_TRUE(m_frame->LoadFrame(IDR_MAINFRAME));
    m_app->m_pMainWnd = m_frame;
    CRect placed;
    m_frame->GetWindowRect(&placed);
    // The stored width is 1000 more than the work area, so the width is cut to the area and the
    // left offset of 50 is dropped.
    EXPECT_EQ(placed.left, work.left);
    EXPECT_EQ(placed.Width(), workWidth);
    // In a work area 1000 high the stored top is 900 and the height 500, which would end at 1400.
    // The window goes right to the top, at 0, and not just up to 500 where it would fit; its
    // height is kept.
    EXPECT_EQ(placed.top, work.top) << "a window reaching below the work area moves up";
    EXPECT_EQ(placed.Height(), workHeight / 2);
    // While the window is open the store holds a left edge further right than its own, so that
    // another instance started now does not cover it exactly.
    EXPECT_GT(GetProfileInt(u"WINDOW", u"LEFT", -1), placed.left) << "next instance offset";

    m_frame->DestroyWindow();
    // Closing replaces that offset with the window's real left edge. The default of -1 makes a
    // missing value fail here, and likewise for ZOOMED, where 0 must really have been stored.
    EXPECT_EQ(GetProfileInt(u"WINDOW", u"LEFT", -1), placed.left);
    EXPECT_EQ(GetProfileInt(u"WINDOW", u"WIDTH", -1), placed.Width());
    EXPECT_EQ(GetProfileInt(u"WINDOW", u"ZOOMED", -1), 0);
}

TEST_F(FrameTest, FirstStartWritesTheDefaultDockingLayoutOnce)
{
    // The fixture's start has already written these values; a store without them would give the
    // default 0.
    EXPECT_EQ(GetProfileInt(u"BarState-Bar6", u"BarID", 0), 59421);
    EXPECT_EQ(GetProfileInt(u"BarState-SCBar-59427", u"sizeHorzCY", 0), 32);
    // The frame's own layout replaces it at the end of the run and is not overwritten again.
    m_frame->DestroyWindow();
    const int bars = GetProfileInt(u"BarState-Summary", u"Bars", -1);
    EXPECT_NE(bars, -1);
    // A second start on the same store: it finds a saved layout, so the number of bars must remain
    // what the first run left.
    m_app = std::make_unique<CTestFrameApp>();
    ASSERT_TRUE(m_app->InitInstance());
    m_frame = m_app->Frame();
    EXPECT_EQ(GetProfileInt(u"BarState-Summary", u"Bars", -1), bars);
}

TEST_F(FrameTest, PopUpsHearOfClicksAndMovesOfTheMainWindow)
{
    struct Watcher : CMainFrameWatcher {
        int clicks = 0, moves = 0;
        void OnMainFrameClick() override { ++clicks; }
        void OnMainFrameMoved() override { ++moves; }
        void OnMainFrameActivateApp(BOOL) override {}
    } watcher;
    EXPECT_EQ(GetMainFrameWnd(), m_frame);
    MainFrameHookAdd(&watcher);
    CTestSqlDoc* doc = NewDocument();
    // The click goes to the view's inner widget and not to the frame, so the watcher hears of it
    // although a child window receives it.
    QWidget* inside = doc->GetViews().at(0)->GetClientWidget();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(inside, &press);
    m_frame->MoveWindow(20, 30, 700, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(watcher.clicks, 1);
    // One press counts as exactly one click, but a move that also changes the size may be reported
    // more than once.
    EXPECT_GE(watcher.moves, 1);
    // The watcher is a local object, so it has to leave the hook list before it goes out of scope.
    MainFrameHookRemove(&watcher);
}

} // namespace

namespace {

// The modified document makes the close ask a question, and the queued Cancel stops it; the
// close-all state must then be back at none, or a later close would start from a stale one.
TEST_F(FrameTest, CancelledCloseOfTheMainWindowLeavesNoCloseAllState)
{
    CTestSqlDoc* doc = NewDocument();
    doc->SetModifiedFlag(TRUE);
    ModalRecorder recorder;
    recorder.QueueAnswer(IDCANCEL);
    m_frame->SendMessage(WM_CLOSE, 0, 0);
    ASSERT_EQ(m_app->m_pMainWnd, m_frame) << "still open";
    EXPECT_EQ(recorder.requests().size(), 1u);
    EXPECT_EQ(g_close_all_state, CLOSE_ALL_STATE_NONE);
    // With the flag cleared, a later close of the document has no changes to ask about.
    doc->SetModifiedFlag(FALSE);
}

} // namespace
