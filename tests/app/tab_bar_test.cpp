// The document tab bar in the real main frame: tabs follow the documents in opening order,
// move, sort, cycle and close in groups through the main frame's commands, carry the modified
// mark, and stop a group close where the user cancels.
#include "document/pevrane_doc.h"

#include "app/app_resources.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/option_store.h"
#include "document/close_all_state.h"
#include "document/tab_bar.h"
#include "frame_fixture.h"
#include "platform/base/message_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/menu.h"
#include "settings/option_data.h"
#include "support/modal_deadline.h"
#include "support/modal_recorder.h"
#include "support/modal_script.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the real main frame, document template and tab bar with test views in the panes.
// InitInstance returns FALSE when the frame cannot load, and m_pMainWnd is then still null, which
// TearDown checks.
class CTabTestApp : public CWinApp {
public:
    CTabTestApp() : CWinApp(u"Tarnwick") {}
    BOOL InitInstance() override
    {
        LoadOptions();
        LoadStateOptions();
        // Set after both loads, so that no stored value replaces it. The close tests count on a
        // modified document asking before it closes.
        g_option.SAVE_MODIFIED = 1;
        RegisterAppResources();
        CChildFrame::SetPaneViewClasses(RUNTIME_CLASS(CTestGridView), RUNTIME_CLASS(CTestTextView));
        AddDocTemplate(new CMultiDocTemplate(IDR_SQLTYPE, RUNTIME_CLASS(CPevraneDoc),
                                             RUNTIME_CLASS(CChildFrame),
                                             RUNTIME_CLASS(CTestEditorView)));
        // Registered before the frame is created. The bar is a global that outlives this app, so
        // TearDown takes the registration out again.
        SetDockingBar(IDW_TAB_BAR, &g_tab_bar);
        auto* frame = new CMainFrame;
        if (!frame->LoadFrame(IDR_MAINFRAME)) {
            // A frame without a window has nothing else to free it. Once a window exists,
            // destroying that window frees the frame, and a delete here would free it twice.
            if (frame->m_hWnd == nullptr)
                delete frame;
            return FALSE;
        }
        m_pMainWnd = frame;
        frame->MoveWindow(0, 0, 800, 600);
        frame->ShowWindow(SW_SHOW);
        return TRUE;
    }
};

// Gives each test its own profile, app and frame. The tab bar, g_option and g_close_all_state are
// globals shared by the tests, so whatever a test changes in them has to be put back.
class TabBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        // Comes before the app, because InitInstance loads the options from the profile. TearDown
        // releases the two in the opposite order.
        m_sandbox = std::make_unique<ProfileSandbox>();
        m_app = std::make_unique<CTabTestApp>();
        ASSERT_TRUE(m_app->InitInstance());
        m_frame = static_cast<CMainFrame*>(m_app->m_pMainWnd);
    }
    void TearDown() override
    {
        // Answers no to the save questions of documents a test left modified, so that destroying
        // the frame is not held up. It must exist before DestroyWindow.
        ModalRecorder discard(IDNO);
        if (m_app->m_pMainWnd != nullptr)
            m_app->m_pMainWnd->DestroyWindow();
        SetDockingBar(IDW_TAB_BAR, nullptr);
        m_app.reset();
        m_sandbox.reset();
        g_close_all_state = CLOSE_ALL_STATE_NONE;
    }

    // A null path makes a new untitled document, which becomes the active one. The cast holds
    // because the app registers a single template, whose document class is CPevraneDoc.
    CPevraneDoc* Open(const char16_t* title)
    {
        auto* doc = static_cast<CPevraneDoc*>(m_app->OpenDocumentFile(nullptr));
        doc->SetDocTitle(title);
        return doc;
    }

    std::vector<std::string> Captions() const
    {
        std::vector<std::string> captions;
        for (int i = 0; i < g_tab_bar.GetTabCount(); ++i)
            captions.push_back(to_utf8(g_tab_bar.GetTabCaption(i)));
        return captions;
    }

    CDocument* ActiveDoc() const { return m_frame->GetActiveDocument(); }
    std::string Current() const
    {
        return to_utf8(g_tab_bar.GetTabCaption(g_tab_bar.GetCurrentTab()));
    }
    // SendMessage returns after the command has been handled, so callers can check the result on
    // the next line.
    void Command(UINT id) { m_frame->SendMessage(WM_COMMAND, id, 0); }

    std::unique_ptr<ProfileSandbox> m_sandbox;
    std::unique_ptr<CTabTestApp> m_app;
    // Not owned: the frame goes with its window in TearDown.
    CMainFrame* m_frame = nullptr;
};

using Tabs = std::vector<std::string>;

TEST_F(TabBarTest, TabsFollowOpeningOrderAndTheActiveDocument)
{
    CPevraneDoc* a = Open(u"A");
    Open(u"B");
    CPevraneDoc* c = Open(u"C");
    EXPECT_EQ(Captions(), (Tabs{"A", "B", "C"}));
    EXPECT_EQ(ActiveDoc(), c);
    // The 1 reports success and is not the index, which is 0 here.
    EXPECT_EQ(g_tab_bar.ActivateDocTab(0), 1);
    EXPECT_EQ(ActiveDoc(), a);
    EXPECT_EQ(Current(), "A");
    // Cycling wraps at both ends: previous from tab 0 goes to tab 2, and next from tab 2 goes back
    // to tab 0.
    Command(ID_PREV_WINDOW);
    EXPECT_EQ(ActiveDoc(), c);
    Command(ID_NEXT_WINDOW);
    EXPECT_EQ(ActiveDoc(), a);
}

TEST_F(TabBarTest, MoveCommandsReorderAndKeepTheMovedDocumentActive)
{
    Open(u"A");
    Open(u"B");
    CPevraneDoc* c = Open(u"C");
    Command(ID_TAB_MOVE_LEFT);
    EXPECT_EQ(Captions(), (Tabs{"A", "C", "B"}));
    Command(ID_TAB_MOVE_FIRST);
    EXPECT_EQ(Captions(), (Tabs{"C", "A", "B"}));
    EXPECT_EQ(ActiveDoc(), c);
    Command(ID_TAB_MOVE_RIGHT);
    EXPECT_EQ(Captions(), (Tabs{"A", "C", "B"}));
    Command(ID_TAB_MOVE_LAST);
    EXPECT_EQ(Captions(), (Tabs{"A", "B", "C"}));
    EXPECT_EQ(ActiveDoc(), c);
    // The frame's active document and the bar's current tab are read separately, since a move
    // could leave them disagreeing.
    EXPECT_EQ(Current(), "C");
    // An index at the tab count appends.
    g_tab_bar.MoveTab(0, g_tab_bar.GetTabCount());
    EXPECT_EQ(Captions(), (Tabs{"B", "C", "A"}));
}

// The state the Window menu shows for its tab-move item, as the menu opens.
bool TabMoveMenuGrayed(CFrameWnd* frame)
{
    CMenu* bar = frame->GetMenu();
    for (int i = 0; bar != nullptr && i < bar->GetMenuItemCount(); ++i) {
        // Null for a bar item without a popup; the inner loop's condition then skips it.
        CMenu* window = bar->GetSubMenu(i);
        for (int j = 0; window != nullptr && j < window->GetMenuItemCount(); ++j) {
            CString text;
            window->GetMenuString(static_cast<UINT>(j), text, MF_BYPOSITION);
            if (text != u"タブの移動")
                continue;
            // Sent as an opening menu sends it, so that the frame updates the item states before
            // they are read. The low word of the last argument is the popup's position, and the
            // high word 0 says it is not the system menu.
            frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window->m_hMenu),
                               MAKELONG(static_cast<WORD>(i), 0));
            return (window->GetMenuState(static_cast<UINT>(j), MF_BYPOSITION) & MF_GRAYED) != 0;
        }
    }
    ADD_FAILURE() << "no tab-move item in the frame's menu";
    // ADD_FAILURE does not end the function, so a value is still needed; the test has failed by
    // then whatever it is.
    return true;
}

TEST_F(TabBarTest, TabMoveMenuStaysUsableWhileAnyMoveCanRun)
{
    Open(u"A");
    // With a single tab there is nowhere to move it.
    EXPECT_TRUE(TabMoveMenuGrayed(m_frame));
    Open(u"B");
    Open(u"C");
    EXPECT_FALSE(TabMoveMenuGrayed(m_frame));
    // On the first tab only the moves to the right can run, and they must stay reachable.
    Command(ID_TAB_MOVE_FIRST);
    ASSERT_EQ(Captions(), (Tabs{"C", "A", "B"}));
    EXPECT_FALSE(TabMoveMenuGrayed(m_frame));
}

TEST_F(TabBarTest, SortOrdersByCaptionUpperCaseFirst)
{
    Open(u"B");
    Open(u"a");
    CPevraneDoc* upper = Open(u"A");
    Command(ID_TAB_SORT);
    // Plain character order: A is 0x41, B 0x42 and a 0x61. A sort that ignored case would put a
    // before B.
    EXPECT_EQ(Captions(), (Tabs{"A", "B", "a"}));
    EXPECT_EQ(Current(), "A");
    EXPECT_EQ(ActiveDoc(), upper);
}

TEST_F(TabBarTest, CloseLeftAndRightCloseOnlyThoseTabs)
{
    for (const char16_t* title : {u"1", u"2", u"3", u"4", u"5"})
        Open(title);
    // Index 2 is tab 3, with two tabs on either side. Closing the left ones later shifts it to
    // index 0, and it must stay current.
    g_tab_bar.ActivateDocTab(2);
    Command(ID_TAB_CLOSE_RIGHT);
    EXPECT_EQ(Captions(), (Tabs{"1", "2", "3"}));
    EXPECT_EQ(Current(), "3");
    Command(ID_TAB_CLOSE_LEFT);
    EXPECT_EQ(Captions(), (Tabs{"3"}));
    EXPECT_EQ(Current(), "3");
    EXPECT_EQ(g_close_all_state, CLOSE_ALL_STATE_NONE);
}

TEST_F(TabBarTest, CancelInAGroupCloseStopsThereAndReturnsToTheCurrentTab)
{
    Open(u"1");
    CPevraneDoc* modified = Open(u"2");
    Open(u"3");
    CPevraneDoc* current = Open(u"4");
    modified->m_sqlText.InsertText(u"select 1 from dual;");
    // Brings the tab's mark in line with the text; the tests call it after each direct edit.
    modified->UpdateModifiedState();
    EXPECT_EQ(Captions(), (Tabs{"1", "2 *", "3", "4"}));
    g_tab_bar.ActivateDocTab(3);
    ModalRecorder recorder(IDCANCEL);
    ModalDeadline deadline;
    Command(ID_TAB_CLOSE_OTHERS);
    // Tab 1 is unmodified and closes unasked, tab 2 asks, and the cancel keeps tab 3 from being
    // reached. It is an ASSERT because the next line reads the first request.
    ASSERT_EQ(recorder.requests().size(), 1u);
    EXPECT_EQ(recorder.requests()[0].kind, "Dialog");
    EXPECT_EQ(Captions(), (Tabs{"2 *", "3", "4"}));
    EXPECT_EQ(ActiveDoc(), current);
    EXPECT_EQ(g_close_all_state, CLOSE_ALL_STATE_NONE);
}

// Close all asks from the active document, then leftwards (the first tab hands on to the next);
// a cancelled question leaves that document and those not reached yet open.
TEST_F(TabBarTest, CloseAllStartsAtTheActiveDocumentAndStopsAtACancel)
{
    // active is a zero-based tab index; asked holds titles without the mark, left holds captions
    // with it.
    struct Case {
        int active;
        std::vector<int> answers; // to the questions, in the order asked
        std::vector<std::string> asked;
        Tabs left;
    };
    // In the first row, index 2 is document 3: the questions go left through 2 and 1, then to 4,
    // the only one remaining. In the last row, 1 closes, 2 is asked next and the cancel keeps 2, 3
    // and 4.
    const Case kCases[] = {
        {2, {IDNO, IDNO, IDNO, IDNO}, {"3", "2", "1", "4"}, {}},
        {2, {IDCANCEL}, {"3"}, {"1 *", "2 *", "3 *", "4 *"}},
        {3, {IDNO, IDCANCEL}, {"4", "3"}, {"1 *", "2 *", "3 *"}},
        {0, {IDNO, IDCANCEL}, {"1", "2"}, {"2 *", "3 *", "4 *"}},
    };
    for (const Case& c : kCases) {
        for (const char16_t* title : {u"1", u"2", u"3", u"4"}) {
            CPevraneDoc* doc = Open(title);
            doc->m_sqlText.InsertText(u"select 1 from dual;");
            doc->UpdateModifiedState();
        }
        g_tab_bar.ActivateDocTab(c.active);
        std::vector<std::string> asked;
        std::vector<ModalScript::Step> steps;
        for (int answer : c.answers)
            steps.push_back([&asked, answer, this](ModalRequest&) {
                // The document being asked about is the current tab at that moment, so its caption
                // records the order of the questions.
                asked.push_back(to_utf8(g_tab_bar.GetTabCaption(g_tab_bar.GetCurrentTab())));
                return answer;
            });
        ModalScript script(steps);
        ModalDeadline deadline;
        Command(ID_FILE_CLOSE_ALL);
        // Cuts the mark off, "3 *" becoming "3". This works because the titles are one character
        // long.
        for (std::string& caption : asked)
            caption = caption.substr(0, 1);
        EXPECT_EQ(asked, c.asked) << c.active;
        EXPECT_EQ(Captions(), c.left) << c.active;
        EXPECT_EQ(g_close_all_state, CLOSE_ALL_STATE_NONE);
        // Closes what a cancel left open, answering no. The next case opens its four documents
        // anew, and leftovers would shift its indexes.
        ModalRecorder discard(IDNO);
        Command(ID_FILE_CLOSE_ALL);
        ASSERT_EQ(g_tab_bar.GetTabCount(), 0);
    }
}

TEST_F(TabBarTest, ModifiedMarkAndPathCaptions)
{
    CPevraneDoc* doc = Open(u"SQL1");
    doc->m_sqlText.InsertText(u"x");
    doc->UpdateModifiedState();
    EXPECT_EQ(Current(), "SQL1 *");
    // The tab's name leaves out the mark that its caption shows.
    EXPECT_EQ(to_utf8(g_tab_bar.GetCurrentTabName().str()), "SQL1");
    doc->m_sqlText.Undo();
    doc->UpdateModifiedState();
    EXPECT_EQ(Current(), "SQL1");

    g_option.TAB_TITLE_IS_PATH_NAME = 1;
    struct Case {
        const char16_t* path;
        const char* caption;
    };
    // The caption is the last folder and the file name; a file directly under the root has no
    // folder to show.
    const Case kCases[] = {{u"/data/sql/q.sql", "sql/q.sql"}, {u"/q.sql", "q.sql"}};
    for (const Case& c : kCases) {
        doc->SetPathName(c.path);
        EXPECT_EQ(Current(), c.caption);
    }
    doc->m_sqlText.InsertText(u"y");
    doc->UpdateModifiedState();
    EXPECT_EQ(Current(), "q.sql *");
    g_option.TAB_TITLE_IS_PATH_NAME = 0;
}

TEST_F(TabBarTest, DoubleClickOffTheTabsOpensADocumentWhenItsOptionIsOn)
{
    Open(u"A");
    QWidget* tabs = g_tab_bar.m_tabCtrl->GetClientWidget();
    // One short tab leaves the right end of the bar free, so a point 40 pixels from that edge is
    // off the tabs.
    const QPoint empty(tabs->width() - 40, tabs->height() / 2);
    for (int option : {0, 1}) {
        g_option.TAB_CREATE_AT_DBLCLICK = option;
        const int before = g_tab_bar.GetTabCount();
        QTest::mouseDClick(tabs, Qt::LeftButton, {}, empty);
        // The option's value is also the expected growth: 0 adds no tab, 1 adds one.
        EXPECT_EQ(g_tab_bar.GetTabCount(), before + option) << "option " << option;
    }
    // On a tab, the double click stays the tab's.
    const int before = g_tab_bar.GetTabCount();
    // The option is still 1 from the loop, so only the position, 10 pixels in and on the first
    // tab, keeps a document from opening.
    QTest::mouseDClick(tabs, Qt::LeftButton, {}, QPoint(10, tabs->height() / 2));
    EXPECT_EQ(g_tab_bar.GetTabCount(), before);
    g_option.TAB_CREATE_AT_DBLCLICK = 0;
}

TEST_F(TabBarTest, ClosingADocumentRemovesItsTab)
{
    Open(u"A");
    CPevraneDoc* b = Open(u"B");
    Open(u"C");
    g_tab_bar.ActivateDocTab(1);
    // Closing can free the document, so afterwards b serves only as an address to look up and must
    // not be dereferenced.
    b->OnCloseDocument();
    EXPECT_EQ(Captions(), (Tabs{"A", "C"}));
    EXPECT_EQ(g_tab_bar.FindDocTab(b), -1);
    // Index 5 is past the two remaining tabs and gives null.
    EXPECT_EQ(g_tab_bar.GetTabDoc(5), nullptr);
}

} // namespace
