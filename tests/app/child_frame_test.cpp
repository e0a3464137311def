// The document window: its panes, the lower row switching between result text and grid, the
// row heights, the focus commands, the hints its views hear, new windows' places and the
// cascade's sizes.
#include "frame_fixture.h"

#include "document/view_hints.h"
#include "platform/ui/command_ids.h"
#include "settings/option_data.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Drives a child window by commands or direct calls and reads the result back from its splitters,
// the active view and the hints its views recorded. SetUp opens one document, maximises its window
// and sets the default row heights, so a test starts from a known split. The outer splitter holds
// two rows, the editor above and either the text view or the grid's own splitter below. The pane
// helpers look their view up at each call, because the lower row changes its occupant while a test
// runs.
class ChildFrameTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        m_doc = NewDocument();
        m_child = ChildOf(m_doc);
        m_child->MDIMaximize();
        // The maximised size has to be in force before the heights are set, since
        // SetRowHeights(-1) takes the editor's share from the client height.
        QCoreApplication::processEvents();
        m_child->SetRowHeights(-1);
    }

    int Row(int row) const
    {
        int current = 0, minimum = 0;
        m_child->m_wndSplitter.GetRowInfo(row, current, minimum);
        return current;
    }
    CView* Active() const { return m_child->GetActiveView(); }
    CView* Editor() const { return Pane<CView>(m_child->m_wndEditorSplitter); }
    CView* Grid() const { return Pane<CView>(m_child->m_wndGridSplitter); }
    // Gives the view in the nested splitter's first cell, or null when that cell holds something
    // other than a T.
    template <class T> static T* Pane(const CSplitterWnd& splitter)
    {
        return dynamic_cast<T*>(splitter.GetPane(0, 0));
    }
    // The window in the lower row.
    CWnd* Lower() const { return m_child->m_wndSplitter.GetPane(1, 0); }

    CTestSqlDoc* m_doc = nullptr;
    CChildFrame* m_child = nullptr;
};

TEST_F(ChildFrameTest, PanesAreTheEditorAboveAndTheResultTextBelow)
{
    EXPECT_NE(dynamic_cast<CTestEditorView*>(Editor()), nullptr);
    EXPECT_NE(dynamic_cast<CTestGridView*>(Grid()), nullptr);
    EXPECT_EQ(Lower(), m_child->m_pResultTextView);
    EXPECT_NE(dynamic_cast<CTestTextView*>(m_child->m_pResultTextView), nullptr);
    EXPECT_FALSE(m_child->m_wndGridSplitter.IsWindowVisible());
}

TEST_F(ChildFrameTest, EditorRowTakesTheConfiguredShare)
{
    CRect client;
    m_child->GetClientRect(&client);
    // In a client only a pixel or so high, both shares would round to 0 and the comparisons below
    // would prove nothing.
    ASSERT_GT(client.Height(), 100);
    // Integer division drops the fraction: a client 333 pixels high gives 333 * 60 / 100 = 199.
    EXPECT_EQ(Row(0), client.Height() * 60 / 100);
    g_option.EDITOR_HEIGHT_RATE = 30;
    m_child->SetRowHeights(-1);
    // The option is global, so it goes back to 60 at once; the row keeps its 30 percent until
    // heights are set again.
    g_option.EDITOR_HEIGHT_RATE = 60;
    EXPECT_EQ(Row(0), client.Height() * 30 / 100);
    // A value other than -1 is taken as the height in pixels, whatever the configured share.
    m_child->SetRowHeights(120);
    EXPECT_EQ(Row(0), 120);
}

TEST_F(ChildFrameTest, ToggleSwitchesTheLowerRowAndTheFocusFollows)
{
    m_child->SetActiveView(m_child->m_pResultTextView);
    auto* text = static_cast<CTestPaneView*>(m_child->m_pResultTextView);
    // Hints heard during SetUp and the activation above must not count as the toggle's.
    text->m_hints.clear();
    m_child->ShowResultPane(RESULT_PANE_TOGGLE);
    EXPECT_EQ(m_child->GetResultPane(), RESULT_PANE_GRID);
    EXPECT_EQ(Lower(), &m_child->m_wndGridSplitter);
    EXPECT_TRUE(m_child->m_wndGridSplitter.IsWindowVisible());
    EXPECT_EQ(Active(), Grid());
    // The text view has just left the lower row and still has to be told of the change.
    EXPECT_TRUE(text->Heard(HINT_RESULT_PANE_CHANGED));

    m_child->ShowResultPane(RESULT_PANE_TOGGLE);
    EXPECT_EQ(Lower(), m_child->m_pResultTextView);
    EXPECT_EQ(Active(), m_child->m_pResultTextView);

    // Asking for the shown pane changes nothing.
    text->m_hints.clear();
    m_child->ShowResultPane(RESULT_PANE_TEXT);
    EXPECT_FALSE(text->Heard(HINT_RESULT_PANE_CHANGED));
}

TEST_F(ChildFrameTest, FocusCommandsMoveBetweenThePanes)
{
    Command(ID_ACTIVATE_RESULT_GRID);
    EXPECT_EQ(Active(), Grid());
    Command(ID_ACTIVATE_EDITOR);
    EXPECT_EQ(Active(), Editor());
    // The switch goes from the editor to whichever pane the lower row shows, here the grid that
    // the first command put there.
    Command(ID_SWITCH_ACTIVE_PANE);
    EXPECT_EQ(Active(), Grid()) << "the shown lower pane";
    Command(ID_SWITCH_ACTIVE_PANE);
    EXPECT_EQ(Active(), Editor());
    // The grid is in the lower row at this point, so the command has to swap the panes as well as
    // move the focus.
    Command(ID_ACTIVATE_RESULT_TEXT);
    EXPECT_EQ(Active(), m_child->m_pResultTextView);
    EXPECT_EQ(m_child->GetResultPane(), RESULT_PANE_TEXT);
}

TEST_F(ChildFrameTest, MaximisingTheEditorAndThenTheGridRestoresTheSplitExactly)
{
    CRect client;
    m_child->GetClientRect(&client);
    const int split = Row(0);
    Command(ID_MAXIMIZE_EDITOR);
    EXPECT_EQ(Row(1), 0);
    EXPECT_EQ(Active(), Editor());
    // The same command a second time undoes the first and brings back the height held before it.
    Command(ID_MAXIMIZE_EDITOR);
    EXPECT_EQ(Row(0), split);

    Command(ID_MAXIMIZE_EDITOR);
    // With the editor already maximised, this height is what undoing the grid's maximising must
    // return to, not the earlier split.
    const int whole = Row(0);
    Command(ID_MAXIMIZE_GRID);
    EXPECT_EQ(Row(0), 0);
    EXPECT_EQ(m_child->GetResultPane(), RESULT_PANE_GRID);
    EXPECT_EQ(Active(), Grid());
    // Undoing goes back one level only: row height and active view return to the maximised editor,
    // though the grid had been active meanwhile.
    Command(ID_MAXIMIZE_GRID);
    EXPECT_EQ(Row(0), whole) << "back to the maximised editor's height";
    EXPECT_EQ(Active(), Editor());

    // Switching to the text pane brings a collapsed lower row back.
    m_child->SetRowHeights(split);
    Command(ID_MAXIMIZE_EDITOR);
    Command(ID_ACTIVATE_RESULT_TEXT);
    // Left collapsed, the lower row would take the focus with nothing to see, so activating its
    // view also restores the split.
    EXPECT_EQ(Row(0), split);
}

TEST_F(ChildFrameTest, ViewsHearFocusAndActivationOfTheirWindow)
{
    auto* editor = static_cast<CTestPaneView*>(Editor());
    editor->m_hints.clear();
    // Opening a document activates its window, which deactivates the first one; that is the change
    // its editor hears.
    CTestSqlDoc* other = NewDocument();
    EXPECT_TRUE(editor->Heard(HINT_CHILD_MDIACTIVATE)) << "deactivated";
    editor->m_hints.clear();
    m_frame->MDIActivate(m_child);
    EXPECT_TRUE(editor->Heard(HINT_CHILD_MDIACTIVATE));
    EXPECT_TRUE(editor->Heard(HINT_CHILD_FOCUSED));
    ASSERT_NE(other, nullptr);
}

TEST_F(ChildFrameTest, NewWindowTakesThePreviousWindowsEditorHeight)
{
    g_option.EDITOR_HEIGHT_PREV = 1;
    // A height set by hand in the previous window, so that a match shows where the new window got
    // it.
    m_child->SetRowHeights(77);
    CChildFrame* second = ChildOf(NewDocument());
    g_option.EDITOR_HEIGHT_PREV = 0;
    EXPECT_EQ(second->GetEditorHeight(), 77);
}

TEST_F(ChildFrameTest, CascadeKeepsEveryWindowAUsableSize)
{
    NewDocument();
    NewDocument();
    QMdiArea* area = m_child->GetSubWindow()->mdiArea();
    // Noted before the command, since rearranging the windows could change which one is active.
    QMdiSubWindow* active = area->activeSubWindow();
    Command(ID_WINDOW_CASCADE);
    const QRect room = area->viewport()->rect();
    // Starting at -1 lets the first window stand at 0,0 and still pass the strict comparisons.
    QPoint previous(-1, -1);
    for (QMdiSubWindow* window : area->subWindowList(QMdiArea::CreationOrder)) {
        const QRect place = window->geometry();
        // SetUp maximised the first window, so the cascade must also restore windows before
        // placing them.
        EXPECT_FALSE(window->isMaximized());
        EXPECT_GE(place.width(), room.width() / 2);
        EXPECT_GE(place.height(), room.height() / 2);
        EXPECT_TRUE(room.contains(place)) << "inside the area";
        EXPECT_GT(place.left(), previous.x()) << "each one further right";
        EXPECT_GT(place.top(), previous.y()) << "and lower";
        previous = place.topLeft();
    }
    EXPECT_EQ(area->activeSubWindow(), active) << "the active one stays so";
}

// Beside restored windows, a new one opens where Windows puts it: wholly inside the area, a
// title bar lower and further right than the one before, never pushed down to a bare title bar.
TEST_F(ChildFrameTest, NewWindowsOpenInsideTheAreaEachAStepFurther)
{
    // SetUp left the window maximised, and only restored windows have a place of their own to step
    // on from.
    m_child->MDIRestore();
    QCoreApplication::processEvents();
    QMdiArea* area = m_child->GetSubWindow()->mdiArea();
    const QRect room = area->viewport()->rect();
    QPoint previous = m_child->GetSubWindow()->geometry().topLeft();
    for (int i = 0; i < 4; ++i) {
        const QRect place = ChildOf(NewDocument())->GetSubWindow()->geometry();
        EXPECT_GE(place.width(), room.width() / 2) << i;
        EXPECT_GE(place.height(), room.height() / 2) << i;
        EXPECT_TRUE(room.contains(place)) << i << " inside the area";
        EXPECT_GT(place.left(), previous.x()) << i << " further right";
        EXPECT_GT(place.top(), previous.y()) << i << " and lower";
        previous = place.topLeft();
    }
}

TEST_F(ChildFrameTest, NextAndPreviousWindowFollowTheOpeningOrder)
{
    CTestSqlDoc* second = NewDocument();
    CTestSqlDoc* third = NewDocument();
    // The third window is active because it was opened last, so one step forward has to wrap
    // round.
    Command(ID_NEXT_WINDOW);
    EXPECT_EQ(m_frame->MDIGetActive(), m_child) << "after the last comes the first";
    Command(ID_NEXT_WINDOW);
    EXPECT_EQ(m_frame->MDIGetActive(), ChildOf(second));
    Command(ID_PREV_WINDOW);
    // From the second window the first step back reaches the first, and this one wraps round to
    // the third.
    Command(ID_PREV_WINDOW);
    EXPECT_EQ(m_frame->MDIGetActive(), ChildOf(third));
}

} // namespace
