// The framework through a small MDI application: command routing, update handlers in menus,
// toolbar and status bar, accelerators rebuilt at run time, documents with two views, MDI
// activation, the window list and cascading, docking-bar state, splitter sizes and the wheel
// splitter, and menu keys typed while the program is busy.
#include "sample_app.h"

#include "controls/common/active_view.h"
#include "platform/base/key_state.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/frame_messages.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/modal_block.h"
#include "platform/ui/scroll_bar.h"
#include "support/modal_recorder.h"
#include "support/profile_sandbox.h"
#include "support/pump_events.h"
#include "support/qt_app.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        key_state_clear();
        Trail().clear();
        m_app = std::make_unique<CSampleApp>();
        ASSERT_TRUE(m_app->InitInstance());
        m_frame = m_app->MainFrame();
    }

    void TearDown() override
    {
        if (m_app->m_pMainWnd != nullptr)
            m_app->m_pMainWnd->DestroyWindow();
        m_app.reset();
        key_state_clear();
    }

    CSampleDoc* NewDocument() { return static_cast<CSampleDoc*>(m_app->OpenDocumentFile(nullptr)); }

    static CSampleView* ViewOf(CDocument* doc, size_t index = 0)
    {
        return static_cast<CSampleView*>(doc->GetViews().at(index));
    }

    static CSampleChildFrame* ChildOf(CDocument* doc)
    {
        return static_cast<CSampleChildFrame*>(ViewOf(doc)->GetParentFrame());
    }

    // The menu-bar popup whose title is text, opened as a person would open it.
    QMenu* OpenMenu(const QString& title)
    {
        auto* bar = m_frame->GetWidget()->findChild<QMenuBar*>();
        for (QAction* action : bar->actions())
            if (action->text() == title && action->menu() != nullptr) {
                emit action->menu()->aboutToShow();
                return action->menu();
            }
        return nullptr;
    }

    static QAction* Item(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    void Command(UINT id) { m_frame->SendMessage(WM_COMMAND, id, 0); }

    std::unique_ptr<CSampleApp> m_app;
    CSampleMainFrame* m_frame = nullptr;
};

TEST_F(FrameworkTest, CommandsFollowTheRoutingOrder)
{
    // View, document, child frame, main frame, application: the first that handles it wins.
    struct Case {
        UINT id;
        const char* handler;
    };
    const Case kWithDocument[] = {{ID_ROUTE_ALL, "view:all"},
                                  {ID_ROUTE_DOC, "doc:doc"},
                                  {ID_ROUTE_CHILD, "child:child"},
                                  {ID_ROUTE_MAIN, "main:main"},
                                  {ID_ROUTE_APP, "app:app"}};
    NewDocument();
    for (const Case& c : kWithDocument) {
        Trail().clear();
        Command(c.id);
        EXPECT_EQ(Trail(), std::vector<std::string>{c.handler}) << c.id;
    }
    m_app->CloseAllDocuments(FALSE);
    Trail().clear();
    Command(ID_ROUTE_ALL);
    Command(ID_ROUTE_DOC);
    EXPECT_EQ(Trail(), (std::vector<std::string>{"main:all", "main:doc"}));
}

TEST_F(FrameworkTest, UpdateHandlersDecideMenuItemsToolbarButtonsAndPanes)
{
    CSampleDoc* doc = NewDocument();
    doc->m_locked = true;
    QMenu* sample = OpenMenu("サンプル(&S)");
    ASSERT_NE(sample, nullptr);
    EXPECT_FALSE(Item(sample, "ロック中は不可")->isEnabled());
    EXPECT_TRUE(Item(sample, "すべて")->isEnabled());
    EXPECT_FALSE(Item(sample, "誰も処理しない")->isEnabled()) << "no handler anywhere";
    m_app->OnIdle(0);
    QAction* lockedButton =
        m_frame->m_toolBar.GetButtonAction(m_frame->m_toolBar.CommandToIndex(ID_LOCKED));
    EXPECT_FALSE(lockedButton->isEnabled());
    // A disabled command does not run, from a menu, a button or an accelerator.
    Command(ID_LOCKED);
    lockedButton->trigger();
    EXPECT_TRUE(Trail().empty());

    doc->m_locked = false;
    sample = OpenMenu("サンプル(&S)");
    EXPECT_TRUE(Item(sample, "ロック中は不可")->isEnabled());
    m_app->OnIdle(0);
    EXPECT_TRUE(lockedButton->isEnabled());
    lockedButton->trigger();
    EXPECT_EQ(Trail(), std::vector<std::string>{"doc:locked"});

    // A range handler and radio marks; the status pane follows its handler on idle.
    Command(ID_MARK_LAST);
    QMenu* marks = Item(OpenMenu("サンプル(&S)"), "マーク")->menu();
    emit marks->aboutToShow();
    EXPECT_FALSE(Item(marks, "丸")->isChecked());
    EXPECT_TRUE(Item(marks, "四角")->isChecked());
    m_app->OnIdle(0);
    CStatusBar& status = m_frame->m_statusBar;
    EXPECT_EQ(status.GetPaneText(status.CommandToIndex(ID_INDICATOR_MARK)), CString(u"四角"));
}

TEST_F(FrameworkTest, MenuPromptShowsInTheMessagePaneAndIdleTextAfterwards)
{
    NewDocument();
    CMenu* menu = m_frame->GetMenu();
    m_frame->SendMessage(WM_MENUSELECT, ID_ROUTE_ALL, reinterpret_cast<LPARAM>(menu->m_hMenu));
    EXPECT_EQ(m_frame->m_statusBar.GetPaneText(0), CString(u"すべてに届くコマンド"));
    m_frame->SendMessage(WM_MENUSELECT, MAKELONG(0, MF_MENU_CLOSED), 0);
    EXPECT_EQ(m_frame->m_statusBar.GetPaneText(0), CString(u""));
}

TEST_F(FrameworkTest, AcceleratorTableRebuiltAtRunTimeTakesEffect)
{
    CSampleDoc* doc = NewDocument();
    CSampleView* view = ViewOf(doc);
    auto press = [view](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(view->GetClientWidget(), &event);
    };
    key_state_set(VK_CONTROL, true);
    m_frame->BuildAccelerators({ACCEL{FVIRTKEY | FCONTROL, 'K', ID_ROUTE_DOC}});
    press(Qt::Key_K, Qt::ControlModifier);
    m_frame->BuildAccelerators({ACCEL{FVIRTKEY | FCONTROL, 'K', ID_ROUTE_APP}});
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(Trail(), (std::vector<std::string>{"doc:doc", "app:app"}));
    EXPECT_EQ(view->m_keyDowns, 0) << "a translated key never reaches the focused window";

    // Without Ctrl the key is the window's own; a disabled command's key does nothing.
    key_state_set(VK_CONTROL, false);
    press(Qt::Key_K, Qt::NoModifier);
    EXPECT_EQ(view->m_keyDowns, 1);
    key_state_set(VK_CONTROL, true);
    doc->m_locked = true;
    m_frame->BuildAccelerators({ACCEL{FVIRTKEY | FCONTROL, 'L', ID_LOCKED}});
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(Trail().size(), 2u);
}

TEST_F(FrameworkTest, DocumentWithTwoViewsGetsHintsInBoth)
{
    CSampleDoc* doc = NewDocument();
    CSampleChildFrame* child = ChildOf(doc);
    ASSERT_TRUE(child->m_splitter.SplitRow(100));
    ASSERT_EQ(doc->GetViews().size(), 2u);
    CSampleView* top = ViewOf(doc, 0);
    CSampleView* bottom = ViewOf(doc, 1);
    EXPECT_EQ(top->m_initialUpdates, 1);
    EXPECT_EQ(bottom->m_initialUpdates, 1);
    top->m_hints.clear();
    bottom->m_hints.clear();

    doc->UpdateAllViews(nullptr, kHintText, const_cast<char16_t*>(u"abc"));
    doc->UpdateAllViews(top, kHintText, const_cast<char16_t*>(u"def"));
    ASSERT_EQ(top->m_hints.size(), 1u);
    EXPECT_EQ(top->m_hints[0].text, u"abc");
    ASSERT_EQ(bottom->m_hints.size(), 2u);
    EXPECT_EQ(bottom->m_hints[0].text, u"abc");
    EXPECT_EQ(bottom->m_hints[1].text, u"def");
}

TEST_F(FrameworkTest, MdiWindowListAndActivationOrder)
{
    CSampleDoc* docs[] = {NewDocument(), NewDocument(), NewDocument()};
    CMDIChildWnd* children[3];
    for (int i = 0; i < 3; ++i)
        children[i] = ChildOf(docs[i]);
    EXPECT_EQ(m_frame->MDIGetActive(), children[2]);
    EXPECT_EQ(children[0]->GetWindowText(), u"Sample1");
    EXPECT_EQ(m_frame->GetActiveDocument(), docs[2]);
    EXPECT_EQ(GetActiveView(), ViewOf(docs[2]));

    QMenu* windows = OpenMenu("ウィンドウ(&W)");
    ASSERT_NE(windows, nullptr);
    QAction* first = Item(windows, "&1 Sample1");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Item(windows, "&3 Sample3")->isChecked());
    EXPECT_FALSE(first->isChecked());
    int activations = ViewOf(docs[0])->m_activations;
    first->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_frame->MDIGetActive(), children[0]);
    EXPECT_EQ(ViewOf(docs[0])->m_activations, activations + 1);

    // Next window cycles through all of them; closing the active one activates the one behind it.
    m_frame->MDINext();
    EXPECT_EQ(m_frame->MDIGetActive(), children[2]);
    m_frame->MDINext();
    EXPECT_EQ(m_frame->MDIGetActive(), children[1]);
    m_frame->MDINext();
    EXPECT_EQ(m_frame->MDIGetActive(), children[0]);
    children[0]->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(m_frame->MDIGetActive(), children[2]);

    // With no document left the frame's own menu comes back.
    EXPECT_NE(OpenMenu("サンプル(&S)"), nullptr);
    m_app->CloseAllDocuments(FALSE);
    EXPECT_EQ(m_frame->MDIGetActive(), nullptr);
    EXPECT_EQ(GetActiveView(), nullptr);
    EXPECT_EQ(OpenMenu("サンプル(&S)"), nullptr);
    EXPECT_NE(OpenMenu("ファイル(&F)"), nullptr);
}

// Cascading keeps the active window active and puts it in front of the others: a key typed next
// goes to the window the person sees on top.
TEST_F(FrameworkTest, CascadeBringsTheActiveWindowToTheFront)
{
    CSampleDoc* docs[] = {NewDocument(), NewDocument(), NewDocument()};
    m_frame->ShowWindow(SW_SHOW);
    QWidget* frame = m_frame->GetWidget();
    frame->activateWindow();
    ASSERT_TRUE(
        PumpEventsUntil([frame] { return frame->isActiveWindow(); }, std::chrono::seconds(5)));
    m_frame->MDIActivate(ChildOf(docs[0]));
    ASSERT_EQ(m_frame->MDIGetActive(), ChildOf(docs[0]));
    m_frame->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE, 0);
    EXPECT_EQ(m_frame->MDIGetActive(), ChildOf(docs[0]));
    QMdiSubWindow* front = ChildOf(docs[0])->GetSubWindow();
    const QList<QMdiSubWindow*> stack = front->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_FALSE(stack.isEmpty());
    EXPECT_EQ(stack.last(), front);
    for (QMdiSubWindow* other : stack) {
        if (other == front)
            continue;
        EXPECT_GT(front->x(), other->x()) << "the front window is the last of the cascade";
    }
    CSampleView* view = ViewOf(docs[0]);
    const int keys = view->m_keyDowns;
    QTest::keyClick(frame->windowHandle(), Qt::Key_Q);
    EXPECT_EQ(view->m_keyDowns, keys + 1);
}

TEST_F(FrameworkTest, DockingBarHiddenAndRestoredFromSavedState)
{
    ProfileSandbox sandbox;
    CSampleBar& bar = m_frame->m_sampleBar;
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_EQ(bar.GetDockBarId(), AFX_IDW_DOCKBAR_RIGHT);
    Command(ID_VIEW_SAMPLEBAR);
    EXPECT_FALSE(bar.IsVisible());
    Command(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(m_frame->m_toolBar.IsVisible());
    m_frame->SaveBarState(u"BarState");
    CSizingControlBar::GlobalSaveState(m_frame, u"BarState");

    // A new program run: bars as made, then as saved.
    m_frame->DestroyWindow();
    m_app = std::make_unique<CSampleApp>();
    ASSERT_TRUE(m_app->InitInstance());
    m_frame = m_app->MainFrame();
    EXPECT_TRUE(m_frame->m_sampleBar.IsVisible());
    CSizingControlBar::GlobalLoadState(m_frame, u"BarState");
    m_frame->LoadBarState(u"BarState");
    EXPECT_FALSE(m_frame->m_sampleBar.IsVisible());
    EXPECT_FALSE(m_frame->m_toolBar.IsVisible());
    Command(ID_VIEW_SAMPLEBAR);
    EXPECT_TRUE(m_frame->m_sampleBar.IsVisible());
    EXPECT_EQ(m_frame->m_sampleBar.GetDockBarId(), AFX_IDW_DOCKBAR_RIGHT);
}

// A bar left floating comes back at its floating size, and its window shows only after the
// frame's: shown before it, the window manager would stack the bar under the frame. Docked
// again beside another bar, it has its docked height back.
TEST_F(FrameworkTest, FloatingBarComesBackAtItsSizeAfterItsFrame)
{
    ProfileSandbox sandbox;
    CSampleBar& bar = m_frame->m_sampleBar;
    bar.FloatAt(CPoint(60, 70));
    auto* dock = qobject_cast<QDockWidget*>(bar.GetWidget()->parentWidget());
    ASSERT_NE(dock, nullptr);
    dock->resize(230, 310);
    m_frame->SaveBarState(u"BarState");
    CSizingControlBar::GlobalSaveState(m_frame, u"BarState");

    m_frame->DestroyWindow();
    m_app = std::make_unique<CSampleApp>();
    ASSERT_TRUE(m_app->InitInstance());
    m_frame = m_app->MainFrame();
    m_frame->ShowWindow(SW_HIDE);
    CSizingControlBar::GlobalLoadState(m_frame, u"BarState");
    m_frame->LoadBarState(u"BarState");
    CSampleBar& restored = m_frame->m_sampleBar;
    dock = qobject_cast<QDockWidget*>(restored.GetWidget()->parentWidget());
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(restored.IsFloating());
    EXPECT_TRUE(restored.IsVisible());
    EXPECT_TRUE(dock->isHidden());
    EXPECT_EQ(dock->size(), QSize(230, 310));

    // A second bar shares the side it docks back on.
    CSampleBar other;
    ASSERT_TRUE(other.Create(u"Other", m_frame, CSize(120, 80), TRUE, IDW_SAMPLEBAR + 1));
    other.EnableDocking(CBRS_ALIGN_ANY);
    m_frame->DockControlBar(&other, AFX_IDW_DOCKBAR_RIGHT);
    m_frame->ShowWindow(SW_SHOW);
    PumpEventsUntil([dock] { return dock->isVisible(); });
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->size(), QSize(230, 310));

    // Docked back (the title's double click), it has the height it had docked, not none.
    const int dockedHeight = restored.m_szVert.cy;
    ASSERT_GT(dockedHeight, 100);
    dock->setFloating(false);
    PumpEventsUntil([dock, dockedHeight] { return dock->height() >= dockedHeight / 2; },
                    std::chrono::seconds(2));
    EXPECT_GE(dock->height(), dockedHeight / 2);
    EXPECT_EQ(restored.GetDockBarId(), AFX_IDW_DOCKBAR_RIGHT);

    // Floated and hidden again before its frame shows, it stays hidden when the frame shows.
    m_frame->ShowWindow(SW_HIDE);
    restored.FloatAt(CPoint(60, 70));
    EXPECT_TRUE(restored.IsVisible());
    restored.ShowBar(false);
    m_frame->ShowWindow(SW_SHOW);
    QCoreApplication::processEvents();
    EXPECT_FALSE(restored.IsVisible());
    EXPECT_TRUE(dock->isHidden());
}

TEST_F(FrameworkTest, SplitterRowSizesFollowIdealSizes)
{
    CSampleDoc* doc = NewDocument();
    CSampleChildFrame* child = ChildOf(doc);
    child->MDIMaximize();
    QCoreApplication::processEvents();
    CWheelSplitterWnd& splitter = child->m_splitter;
    ASSERT_TRUE(splitter.SplitRow(100));
    int top = 0;
    int bottom = 0;
    int minimum = 0;
    splitter.GetRowInfo(0, top, minimum);
    splitter.GetRowInfo(1, bottom, minimum);
    EXPECT_EQ(top, 100);
    CRect client;
    splitter.GetClientRect(&client);
    int height = client.Height() - GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_EQ(top + bottom + CSplitterWnd::kSplitterBarWidth, height);

    splitter.SetRowInfo(0, 150, 10);
    splitter.RecalcLayout();
    splitter.GetRowInfo(0, top, minimum);
    EXPECT_EQ(minimum, 10);
    splitter.GetRowInfo(1, bottom, minimum);
    EXPECT_EQ(top, 150);
    EXPECT_EQ(top + bottom + CSplitterWnd::kSplitterBarWidth, height);
    // Each row has its own shared vertical bar beside it.
    EXPECT_NE(splitter.GetSharedScrollBar(SB_VERT, 0, 0),
              splitter.GetSharedScrollBar(SB_VERT, 1, 0));
    EXPECT_EQ(ViewOf(doc, 1)->GetScrollBarCtrl(SB_VERT),
              splitter.GetSharedScrollBar(SB_VERT, 1, 0));
}

TEST_F(FrameworkTest, WheelSplitterScrollsTheActivePaneAndHintsOnJoinOnly)
{
    CSampleDoc* doc = NewDocument();
    CWheelSplitterWnd& splitter = ChildOf(doc)->m_splitter;
    CScrollBar* topBar = splitter.GetSharedScrollBar(SB_VERT, 0, 0);
    ASSERT_NE(topBar, nullptr);
    topBar->SetScrollRange(0, 500);
    topBar->SetScrollPos(120);

    ASSERT_TRUE(splitter.SplitRow(80));
    CSampleView* top = ViewOf(doc, 0);
    CSampleView* bottom = ViewOf(doc, 1);
    EXPECT_EQ(bottom->GetScrollPos(SB_VERT), 120) << "the new pane starts where the old one stood";
    EXPECT_TRUE(top->m_hints.empty() || top->m_hints.back().hint != kHintSplit);

    // One line step a wheel message, whatever its size, in the active pane.
    splitter.SetActivePane(1, 0);
    for (short delta : {-30, -240, 120})
        splitter.SendMessage(WM_MOUSEWHEEL, MAKELONG(0, static_cast<WORD>(delta)), 0);
    EXPECT_EQ(bottom->m_lineDowns, 2);
    EXPECT_EQ(bottom->m_lineUps, 1);
    EXPECT_EQ(top->m_lineDowns, 0);

    // Only the splitter's own bars scroll its panes.
    CScrollBar foreign;
    ASSERT_TRUE(foreign.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 10, 100), ChildOf(doc), 1));
    splitter.SendMessage(WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(foreign.m_hWnd));
    EXPECT_EQ(top->m_lineDowns, 0);
    splitter.SendMessage(WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(topBar->m_hWnd));
    EXPECT_EQ(top->m_lineDowns, 1);

    top->m_hints.clear();
    splitter.DeleteRow(1);
    ASSERT_EQ(doc->GetViews().size(), 1u);
    ASSERT_EQ(top->m_hints.size(), 1u);
    EXPECT_EQ(top->m_hints[0].hint, kHintSplit);
}

TEST_F(FrameworkTest, ContextMenuChoiceGoesToTheOwnerAsACommand)
{
    CSampleDoc* doc = NewDocument();
    ModalRecorder recorder;
    recorder.QueueAnswer(static_cast<int>(ID_ROUTE_DOC));
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_SAMPLETYPE));
    CMenu* popup = menu.GetSubMenu(1);
    ASSERT_TRUE(popup->TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, m_frame));
    QCoreApplication::processEvents();
    EXPECT_EQ(Trail(), std::vector<std::string>{"doc:doc"});
    // The owner's update handlers ran before the menu showed.
    doc->m_locked = true;
    recorder.QueueAnswer(0);
    EXPECT_FALSE(popup->TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, m_frame));
    EXPECT_EQ(popup->GetMenuState(ID_LOCKED, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
}

// Keys typed while the program is busy (here a modal loop whose dialog is not shown yet, as in
// the first moment of a run) wait, and then go to the menu they opened: Alt+S opens the menu,
// the Down typed after it moves to the second item, and the Return typed once the program
// answers again picks that item.
TEST_F(FrameworkTest, MenuKeysTypedWhileBusyGoToTheMenuTheyOpened)
{
    NewDocument();
    m_frame->ShowWindow(SW_SHOW);
    QWidget* window = m_frame->GetWidget()->window();
    window->activateWindow();
    ASSERT_TRUE(PumpEventsUntil([window] { return window->isActiveWindow(); }));
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    QWidget busy;
    ModalLoopStarted(&busy);
    QTest::keyClick(keys, Qt::Key_S, Qt::AltModifier);
    QTest::keyClick(keys, Qt::Key_Down);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened while busy";
    ModalLoopEnded(&busy);
    QMenu* menu = nullptr;
    PumpEventsUntil(
        [&menu] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr && menu->activeAction() != nullptr &&
                   menu->activeAction()->text() == QStringLiteral("ドキュメント");
        },
        std::chrono::seconds(5));
    ASSERT_NE(menu, nullptr);
    Trail().clear();
    QTest::keyClick(menu, Qt::Key_Return);
    PumpEventsUntil([] { return !Trail().empty(); }, std::chrono::seconds(5));
    EXPECT_EQ(Trail(), std::vector<std::string>{"doc:doc"});
}

} // namespace
