// The running program swept as a person drives it: in one place the focus can be, each command
// a person is offered there is sent by its key, its menu item, its toolbar button or its
// context-menu item, on the demo database with two documents (one with a statement, its result
// text and its grid, one empty); whatever dialog it opens is closed with Esc (through the modal
// seam, or by real key presses for the dialogs that run their own loop). After each command the
// program must live, no dialog may be left open, and a document's text may change only by a
// command that edits it. Each shard runs inside the program's own message loop and ends it by
// File → アプリケーションの終了: the program must end and its exit steps must have run. Shards
// keep each test short under the sanitizers.
#include "document/pevrane_doc.h"

#include "focus_places.h"
#include "frame_fixture.h"
#include "running_app_fixture.h"

#include "app/app_resources.h"
#include "app/main_frame.h"
#include "controls/common/file_tab_ctrl.h"
#include "document/sql_explain_view.h"
#include "document/tab_bar.h"
#include "editor/sql_edit_view.h"
#include "objects/object_bar.h"
#include "oracle/connection_state.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/base/profile_store.h"
#include "platform/ui/accel_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/first_view.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_queue.h"
#include "settings/option_data.h"
#include "support/edit_text.h"
#include "support/u16.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Commands the sweep leaves out, each with its reason.
struct NotSwept {
    UINT id;
    const char* reason;
};
const NotSwept kNotSwept[] = {
    {ID_APP_EXIT, "it ends the program: every shard ends with it"},
    {ID_NEW_WINDOW, "it starts a second copy of the program, here the test program itself"},
};

// Commands that change the text of the document they act on.
const UINT kEditingCommands[] = {
    ID_EDIT_CUT,
    ID_EDIT_PASTE,
    ID_EDIT_UNDO,
    ID_EDIT_REDO,
    ID_EDIT_DELETE,
    ID_EDIT_BACKSPACE,
    ID_INDENT,
    ID_UNINDENT,
    ID_TO_LOWER_CASE,
    ID_TO_UPPER_CASE,
    ID_REVERSE_LINES,
    ID_SORT_LINES_ASCENDING,
    ID_SORT_LINES_DESCENDING,
    ID_INSERT_COMMENT,
    ID_REMOVE_COMMENT,
    ID_JOIN_LINES,
    ID_TEXT_TO_C,
    ID_TEXT_TO_C_UNICODE,
    ID_TEXT_TO_JAVA,
    ID_TEXT_TO_PERL,
    ID_TEXT_TO_HTML,
    ID_TEXT_FROM_C,
    ID_TEXT_FROM_JAVA,
    ID_TEXT_FROM_PERL,
    ID_TEXT_FROM_HTML,
    ID_TEXT_TO_VB,
    ID_TEXT_FROM_VB,
    ID_TEXT_TO_PERL_DBI,
    ID_TEXT_TO_PLSQL,
    ID_TEXT_FROM_PLSQL,
    ID_TO_FULL_WIDTH,
    ID_TO_HALF_WIDTH,
    ID_TO_FULL_WIDTH_KANA,
    ID_TO_FULL_WIDTH_ALNUM,
    ID_TO_HALF_WIDTH_KANA,
    ID_TO_HALF_WIDTH_ALNUM,
    ID_SPACES_TO_TABS,
    ID_TABS_TO_SPACES,
    ID_FORMAT_SQL,
    ID_CODE_ASSIST,
    ID_MAKE_SELECT,
    ID_MAKE_INSERT,
    ID_MAKE_UPDATE,
    ID_GRID_MAKE_INSERT,
    ID_GRID_MAKE_UPDATE,
    ID_GRID_MAKE_DELETE,
    ID_PASTE_LINE_BELOW,
    ID_PASTE_LINE_ABOVE,
    ID_INSERT_FILE,
};

bool Edits(UINT id)
{
    return std::find(std::begin(kEditingCommands), std::end(kEditingCommands), id) !=
           std::end(kEditingCommands);
}

bool Swept(UINT id)
{
    return std::none_of(std::begin(kNotSwept), std::end(kNotSwept),
                        [id](const NotSwept& left) { return left.id == id; });
}

// What Esc gives in a message box: its Cancel, else its only OK; a Yes/No box has no Esc and a
// person picks the answer that changes nothing.
int EscapeAnswer(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDCANCEL;
    }
}

// The action of the menu item that sends id, its pop-ups filled as they are when a person opens
// them; null when the menu holds no such item.
QAction* FindMenuAction(QMenu* shown, HMENU menu, UINT id)
{
    const std::vector<MenuItemData>* items = GetMenuItems(menu);
    const QList<QAction*> actions = shown->actions();
    for (size_t i = 0; items != nullptr && i < items->size() && i < size_t(actions.size()); ++i) {
        const MenuItemData& item = (*items)[i];
        QAction* action = actions[static_cast<qsizetype>(i)];
        if (item.popup != nullptr && action->menu() != nullptr) {
            emit action->menu()->aboutToShow();
            if (QAction* found = FindMenuAction(action->menu(), item.popup, id))
                return found;
        } else if (item.popup == nullptr && !(item.flags & MF_SEPARATOR) && item.id == id) {
            return action;
        }
    }
    return nullptr;
}

std::string SweepLabel(FocusPlace place, UINT id)
{
    return std::string(FocusPlaceName(place)) + ": command " + std::to_string(id);
}

} // namespace

class DesktopSweepTest : public RunningAppTest {
protected:
    void TearDown() override
    {
        SetModalAnswerer(m_previousAnswerer);
        RunningAppTest::TearDown();
    }

    // Runs the program and, in its message loop, sends with the focus at place every offered
    // command whose position in the sorted list is shard modulo shards; then exits through
    // File → アプリケーションの終了 and checks that the exit steps ran.
    void Sweep(FocusPlace place, int shard, int shards)
    {
        RunProgram([this, place, shard, shards] {
            SweepInTheLoop(place, shard, shards);
            ExitThroughTheFileMenu();
        });
        EXPECT_EQ(m_app->m_pMainWnd, nullptr) << "the main window is still there";
        EXPECT_EQ(GetProfileInt(u"APPLICATION", u"GRID_CALC_TYPE", -1), m_calcType)
            << "the settings remembered at exit were not written";
    }

private:
    // The program's own run, from start-up to the end of its message loop, with work done in
    // the loop (which ends it); then the session is logged out.
    void RunProgram(std::function<void()> work)
    {
        m_previousAnswerer = SetModalAnswerer([this](ModalRequest& r) { return Answer(r); });
        m_app->SetCommandLine({u"tarnwick", u"-USER=/@TESTDB"});
        m_started = true;
        StartInTheMessageLoop(std::move(work));
        // Dialogs that run their own loop (the run's cancel dialog, the comment editor) take
        // real keys.
        QTimer escaper;
        QObject::connect(&escaper, &QTimer::timeout, [this] { PressEscOnRunningDialogs(); });
        escaper.start(20);
        m_app->Run();
        m_started = false;
        OpenMessageQueue();
        EXPECT_EQ(g_connected, 0) << "the session was not logged out";
    }

    // Start-up pumps events too; the work waits for the program's own loop.
    static void StartInTheMessageLoop(std::function<void()> work)
    {
        QTimer::singleShot(0, [work] {
            if (QThread::currentThread()->loopLevel() == 1)
                work();
            else
                StartInTheMessageLoop(work);
        });
    }

    enum class Road { Key, Menu, Toolbar, ContextMenu, TabMenu, StatusBarMenu };

    void SweepInTheLoop(FocusPlace place, int shard, int shards)
    {
        ASSERT_EQ(g_connected, 1);
        PrepareDocuments();
        std::vector<UINT> ids;
        for (UINT id : OfferedCommands(place))
            if (Swept(id))
                ids.push_back(id);
        for (size_t i = static_cast<size_t>(shard); i < ids.size();
             i += static_cast<size_t>(shards)) {
            const UINT id = ids[i];
            Restore(place);
            if (HasFatalFailure())
                return;
            Send(place, id);
            HandlePending();
            ASSERT_NE(m_app->m_pMainWnd, nullptr) << SweepLabel(place, id) << " ended the program";
            CloseLeftovers(place, id);
            CheckTexts(place, id);
        }
        Restore(place);
    }

    // The first document holds a statement run once (its result text and grid filled) and is
    // modified, so that a close asks first; the second is empty.
    void PrepareDocuments()
    {
        m_withText = ActiveDoc();
        ASSERT_NE(m_withText, nullptr);
        m_text = u"select empno, ename, sal from emp order by empno\n/\nselect 2 from dual";
        RunInEditor(m_text);
        m_withText->SetModifiedFlag(TRUE);
        QGuiApplication::clipboard()->setText(u"pasted"_qs);
        // The object commands act on the object chosen in the object bar.
        ASSERT_EQ(g_object_bar.SelectObjectByName(u"EMP"), 1);
        m_empty = static_cast<CPevraneDoc*>(m_app->OpenDocumentFile(nullptr));
        ASSERT_NE(m_empty, nullptr);
        m_frame = m_app->MainFrame();
    }

    bool Alive(CPevraneDoc* doc) const
    {
        for (const auto& docTemplate : m_app->GetDocTemplates())
            for (CDocument* open : docTemplate->GetDocuments())
                if (open == doc)
                    return true;
        return false;
    }

    // Both documents back as they were, the first one active, the session logged in and the
    // focus at place.
    void Restore(FocusPlace place)
    {
        if (g_connected == 0)
            Reconnect();
        for (const auto& docTemplate : m_app->GetDocTemplates())
            for (CDocument* open : std::vector<CDocument*>(docTemplate->GetDocuments()))
                if (open != m_withText && open != m_empty)
                    open->OnCloseDocument();
        if (!Alive(m_empty))
            m_empty = static_cast<CPevraneDoc*>(m_app->OpenDocumentFile(nullptr));
        if (!Alive(m_withText)) {
            m_withText = static_cast<CPevraneDoc*>(m_app->OpenDocumentFile(nullptr));
            ASSERT_NE(m_withText, nullptr);
            RunInEditor(m_text);
        }
        ASSERT_NE(m_empty, nullptr);
        CSQLEditView* view = FirstViewOf<CSQLEditView>(m_withText);
        m_frame->MDIActivate(view->GetParentFrame());
        CEditCtrl& edit = view->m_edit;
        if (AllText(m_withText->m_sqlText) != m_text) {
            m_withText->m_sqlText.SetText(m_text.c_str());
            edit.RecalcLayout(FALSE);
        }
        // Two rows selected, for the commands that act on a selection.
        edit.SetSelection(0, 0, 1, 1, FALSE);
        if (AllText(m_empty->m_sqlText) != u"")
            m_empty->m_sqlText.SetText(u"");
        m_withText->SetModifiedFlag(TRUE);
        PutFocusOn(m_frame, m_withText, FocusPlace::Editor);
        m_focus = PutFocusOn(m_frame, m_withText, place);
        m_shownText = AllText(m_withText->m_sqlText);
        m_emptyText = AllText(m_empty->m_sqlText);
        HandlePending();
    }

    // The login dialog filled for the operating system's login to the demo database.
    void Reconnect()
    {
        m_reconnecting = true;
        m_frame->SendMessage(WM_COMMAND, ID_CHANGE_CONNECTION, 0);
        m_reconnecting = false;
        ASSERT_EQ(g_connected, 1) << "the login after a logout failed";
    }

    std::vector<Road> RoadsTo(FocusPlace place, UINT id) const
    {
        std::vector<Road> roads;
        for (const ACCEL& entry : g_default_accel_table)
            if (entry.cmd == id && KeyWorksAt(place, entry)) {
                roads.push_back(Road::Key);
                break;
            }
        if (FindMenuBarAction(id) != nullptr)
            roads.push_back(Road::Menu);
        if (m_frame->m_wndToolBar.CommandToIndex(id) >= 0)
            roads.push_back(Road::Toolbar);
        if (ContextMenuCommands(place).count(id) != 0)
            roads.push_back(Road::ContextMenu);
        if (MenuResourceCommands(IDR_TAB_MENU).count(id) != 0)
            roads.push_back(Road::TabMenu);
        if (MenuResourceCommands(IDR_GRID_CALC_MENU).count(id) != 0)
            roads.push_back(Road::StatusBarMenu);
        return roads;
    }

    // Each command goes one road; the roads turn with the commands so that each is taken.
    void Send(FocusPlace place, UINT id)
    {
        const std::vector<Road> roads = RoadsTo(place, id);
        ASSERT_FALSE(roads.empty()) << SweepLabel(place, id) << " is offered by nothing";
        switch (roads[id % roads.size()]) {
        case Road::Key:
            PressKeyOf(place, id);
            return;
        case Road::Menu:
            ChooseMenuItem(id);
            return;
        case Road::Toolbar:
            ClickToolbarButton(id);
            return;
        case Road::ContextMenu:
            RightClickAndChoose(m_focus->GetClientWidget(), QPoint(5, 5), id);
            return;
        case Road::TabMenu: {
            CFileTabCtrl& tabs = *g_tab_bar.m_tabCtrl;
            RECT tab{};
            ASSERT_TRUE(tabs.GetItemRect(tabs.GetCurSel(), &tab));
            RightClickAndChoose(tabs.GetClientWidget(),
                                QPoint((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2), id);
            return;
        }
        case Road::StatusBarMenu:
            RightClickAndChoose(m_frame->m_wndStatusBar.GetWidget(), QPoint(5, 5), id);
            return;
        }
    }

    void PressKeyOf(FocusPlace place, UINT id)
    {
        for (const ACCEL& entry : g_default_accel_table)
            if (entry.cmd == id && KeyWorksAt(place, entry)) {
                QWidget* target = QApplication::focusWidget();
                if (target == nullptr)
                    target = m_focus->GetClientWidget();
                QTest::keyClick(target, QtKeyOf(entry.key), ModifiersOf(entry.fVirt));
                return;
            }
    }

    QAction* FindMenuBarAction(UINT id) const
    {
        auto* bar = m_frame->GetWidget()->findChild<QMenuBar*>();
        CMenu* menu = m_frame->GetMenu();
        const std::vector<MenuItemData>* items = menu ? GetMenuItems(menu->m_hMenu) : nullptr;
        if (bar == nullptr || items == nullptr)
            return nullptr;
        const QList<QAction*> popups = bar->actions();
        size_t shown = 0;
        for (const MenuItemData& item : *items) {
            if (item.popup == nullptr)
                continue;
            if (shown >= size_t(popups.size()))
                break;
            QMenu* popup = popups[static_cast<qsizetype>(shown++)]->menu();
            if (popup == nullptr)
                continue;
            emit popup->aboutToShow();
            if (QAction* found = FindMenuAction(popup, item.popup, id))
                return found;
        }
        return nullptr;
    }

    // A greyed item cannot be chosen: a person sees it greyed and moves on.
    void ChooseMenuItem(UINT id)
    {
        QAction* action = FindMenuBarAction(id);
        if (action != nullptr && action->isEnabled())
            action->trigger();
    }

    void ClickToolbarButton(UINT id)
    {
        CToolBar& bar = m_frame->m_wndToolBar;
        QAction* action = bar.GetButtonAction(bar.CommandToIndex(id));
        auto* toolBar = m_frame->GetWidget()->findChild<QToolBar*>();
        QWidget* button = action && toolBar ? toolBar->widgetForAction(action) : nullptr;
        if (button != nullptr && button->isEnabled())
            QTest::mouseClick(button, Qt::LeftButton);
    }

    // A right click there; the menu that opens picks id.
    void RightClickAndChoose(QWidget* target, QPoint at, UINT id)
    {
        m_contextChoice = id;
        m_menuOpened = false;
        QTest::mouseClick(target, Qt::RightButton, {}, at);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &click);
        m_contextChoice = 0;
        EXPECT_TRUE(m_menuOpened) << "command " << id << ": the right click opened no menu";
    }

    // Posted commands and what they post in turn.
    static void HandlePending()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    static std::vector<QWidget*> OpenWindows(QWidget* main)
    {
        std::vector<QWidget*> open;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != main && top->isVisible() && !top->inherits("QMenu"))
                open.push_back(top);
        return open;
    }

    void CloseLeftovers(FocusPlace place, UINT id)
    {
        QWidget* main = m_frame->GetWidget();
        for (QWidget* open : OpenWindows(main)) {
            QWidget* target = open->focusWidget() ? open->focusWidget() : open;
            QTest::keyClick(target, Qt::Key_Escape);
        }
        HandlePending();
        for (QWidget* open : OpenWindows(main)) {
            ADD_FAILURE() << SweepLabel(place, id) << " left \""
                          << open->windowTitle().toStdString() << "\" open after Esc";
            open->hide();
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << SweepLabel(place, id);
    }

    void CheckTexts(FocusPlace place, UINT id)
    {
        if (Alive(m_withText) && !Edits(id)) {
            EXPECT_EQ(to_utf8(AllText(m_withText->m_sqlText)), to_utf8(m_shownText))
                << SweepLabel(place, id) << " changed the text";
        }
        if (Alive(m_empty)) {
            EXPECT_EQ(to_utf8(AllText(m_empty->m_sqlText)), to_utf8(m_emptyText))
                << SweepLabel(place, id) << " changed the other document";
        }
    }

    // A setting remembered at exit changed, then the menu item chosen; the modified document's
    // question is answered "いいえ".
    void ExitThroughTheFileMenu()
    {
        m_calcType = g_option.GRID_CALC_TYPE == 1 ? 2 : 1;
        g_option.GRID_CALC_TYPE = m_calcType;
        m_exiting = true;
        if (QAction* exit = FindMenuBarAction(ID_APP_EXIT))
            exit->trigger();
        HandlePending();
        // Ends the loop of a program that would not exit, so that the test reports it.
        if (m_app->m_pMainWnd != nullptr) {
            ADD_FAILURE() << "File → アプリケーションの終了 left the program running";
            QCoreApplication::exit(0);
        }
    }

    int Answer(ModalRequest& request)
    {
        if (request.kind == "TrackPopupMenu") {
            m_menuOpened = true;
            return static_cast<int>(m_contextChoice);
        }
        if (m_exiting)
            return IDNO;
        if (m_reconnecting && request.kind != "MessageBox") {
            request.fields["ctrl1920"] = u"";
            request.fields["ctrl1922"] = u"";
            request.fields["ctrl1924"] = u"TESTDB";
            return IDOK;
        }
        if (request.kind == "MessageBox")
            return EscapeAnswer(request.type);
        return IDCANCEL;
    }

    void PressEscOnRunningDialogs()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
        QTest::keyClick(target, Qt::Key_Escape);
    }

    CMainFrame* m_frame = nullptr;
    CWnd* m_focus = nullptr;
    CPevraneDoc* m_withText = nullptr;
    CPevraneDoc* m_empty = nullptr;
    std::u16string m_text;
    std::u16string m_shownText;
    std::u16string m_emptyText;
    UINT m_contextChoice = 0;
    int m_calcType = 0;
    bool m_menuOpened = false;
    bool m_reconnecting = false;
    bool m_exiting = false;
    ModalAnswerer m_previousAnswerer;
};

// Shards of each place, each a test of its own (one process each), so that no shard runs long.
constexpr int kSweepShards = 20;

std::string ShardName(const ::testing::TestParamInfo<std::tuple<FocusPlace, int>>& info)
{
    static const char* const kPlaceNames[] = {"Editor", "ResultText", "ResultGrid", "FilterBox"};
    return kPlaceNames[static_cast<int>(std::get<0>(info.param))] +
           std::to_string(std::get<1>(info.param));
}

class EveryCommandSweepTest : public DesktopSweepTest,
                              public ::testing::WithParamInterface<std::tuple<FocusPlace, int>> {};

TEST_P(EveryCommandSweepTest, EveryOfferedCommandLeavesTheProgramWhole)
{
    Sweep(std::get<0>(GetParam()), std::get<1>(GetParam()), kSweepShards);
}

INSTANTIATE_TEST_SUITE_P(
    Shards, EveryCommandSweepTest,
    ::testing::Combine(::testing::ValuesIn(kFocusPlaces), ::testing::Range(0, kSweepShards)),
    ShardName);
