// CGridCtrl input: cursor moves over hidden columns, keys and End mode, keyboard and header
// selections with their repaint areas, and the in-place editor (typing, F2, Esc, a refused
// edit, focus going to a dialog button and back, keys typed in a burst).
#include "grid_ctrl_fixture.h"

#include "controls/edit/edit_ctrl.h"
#include "platform/base/key_state.h"
#include "platform/base/message_box.h"
#include "support/key_burst.h"
#include "support/modal_recorder.h"
#include "support/pump_events.h"

#include <QCoreApplication>
#include <QWindow>

#include <chrono>

namespace {

// The function keys have consecutive codes, so F2 is the one after VK_F1.
constexpr UINT kKeyF2 = VK_F1 + 1;

// Editable cells; a text "bad" is refused with an error text.
class EditableModel : public TestGridModel {
public:
    using TestGridModel::TestGridModel;
    BOOL IsEditable() override { return TRUE; }
    BOOL IsCellEditable(int, int col) override { return col != readOnlyCol; }
    const WCHAR* GetCellFullText(int row, int col) override { return GetCellText(row, col); }
    // Returns 0 when the text is stored and 1 when it is refused. The check comes before the
    // assignment, so a refused text leaves the old value in place. A negative len means that the
    // text ends at its zero.
    int SetCellText(int row, int col, const WCHAR* text, int len) override
    {
        std::u16string value = len < 0 ? std::u16string(text) : std::u16string(text, len);
        if (value == u"bad")
            return 1;
        rows[row][col] = value;
        return 0;
    }
    CString GetErrorText() override { return u"値が不正です"; }
    // No column has the number -1, so every cell is editable until a test sets this.
    int readOnlyCol = -1;
};

class GridInputTest : public GridCtrlTest {
protected:
    // The grid reads the modifiers while it handles the message, so they are set before it and
    // released right after it; a Shift left down would turn the next arrow key into a selection.
    void Key(UINT vk, bool shift = false, bool ctrl = false)
    {
        key_state_set(VK_SHIFT, shift);
        key_state_set(VK_CONTROL, ctrl);
        grid.SendMessage(WM_KEYDOWN, vk, 1);
        key_state_set(VK_SHIFT, false);
        key_state_set(VK_CONTROL, false);
    }
    POINT SelStart() { return grid.GetGridData()->m_selStart; }
    POINT SelEnd() { return grid.GetGridData()->m_selEnd; }
    // Packs a client point as mouse messages carry it: x in the low word, y in the high word.
    LPARAM At(int x, int y) { return MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)); }
    // A client point inside a cell.
    LPARAM CellPoint(int col, int row)
    {
        POINT cell = {col, row};
        RECT r;
        grid.GetCellRect(&cell, &r);
        // Five pixels in from the corner is clear of the border and still inside a row of 19
        // pixels.
        return At(r.left + 5, r.top + 5);
    }
    void Pump()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EditableModel* Editable(int rows, int cols)
    {
        // The editor is visible only inside a visible window.
        parent.ShowWindow(SW_SHOW);
        // The plain model just supplies the generated names and texts for the editable one. Edits
        // go to the copy, and both stay owned by the fixture.
        TestGridModel* plain = Model(rows, cols);
        return Own(std::make_unique<EditableModel>(plain->names, plain->rows));
    }
};

TEST_F(GridInputTest, CursorSkipsHiddenColumnsInTheDirectionOfTheMove)
{
    TestGridModel* model = Model(5, 6);
    // Columns 0, 1 and 3 stay visible, which puts a gap between shown columns and another one at
    // the right end.
    model->SetColVisible(2, FALSE);
    model->SetColVisible(4, FALSE);
    model->SetColVisible(5, FALSE);
    Make(grid, model, kHeaders);
    struct Case {
        POINT from;
        UINT key;
        POINT to;
    };
    const Case kCases[] = {
        {{1, 0}, VK_RIGHT, {3, 0}}, // over the hidden column 2
        {{3, 0}, VK_RIGHT, {3, 0}}, // every column right of it is hidden: stays
        {{3, 1}, VK_LEFT, {1, 1}},
        {{1, 1}, VK_END, {3, 1}}, // the last shown column, though the last ones are hidden
        {{3, 2}, VK_HOME, {0, 2}},
        {{0, 4}, VK_DOWN, {0, 4}}, // clamped at the last row
    };
    for (const Case& c : kCases) {
        POINT from = c.from;
        // Each case sets its own start cell, so the result of one does not carry over to the next.
        grid.SetCursorCell(&from, FALSE, FALSE);
        Key(c.key);
        EXPECT_EQ(Cursor(), c.to) << c.from << " key " << c.key;
    }
}

TEST_F(GridInputTest, KeysMoveAndExtendAsTheTableSays)
{
    TestGridModel* model = Model(100, 8);
    Make(grid, model, kHeaders | GS_MULTISELECT);
    // Shift+Right and Shift+Down extend the selection from the cell where the cursor stood, so (0,
    // 0) stays its start and the end follows the cursor to (1, 1).
    Key(VK_RIGHT, true);
    Key(VK_DOWN, true);
    EXPECT_EQ(Cursor(), (POINT{1, 1}));
    EXPECT_EQ(SelStart(), (POINT{0, 0}));
    EXPECT_EQ(SelEnd(), (POINT{1, 1}));
    EXPECT_GT(parent.Count(WM_GRID_SELCLEARED), 0);

    Key(VK_TAB, true);
    EXPECT_EQ(Cursor(), (POINT{0, 1}));
    EXPECT_FALSE(grid.HasSelection()) << "Shift+Tab leaves no selection";
    Key(VK_RETURN, true);
    EXPECT_EQ(Cursor(), (POINT{0, 0}));
    EXPECT_FALSE(grid.HasSelection()) << "Shift+Enter leaves no selection";

    // Page Down moves by the number of visible rows. From row 0 that is the first row below the
    // window, so scrolling by one row is enough to show it.
    Key(VK_NEXT);
    EXPECT_EQ(Cursor().y, grid.m_visibleRows);
    EXPECT_EQ(grid.GetScrollPosEx(SB_VERT), 1) << "the cursor row is scrolled into view";
    Key(VK_END, false, true);
    EXPECT_EQ(Cursor(), (POINT{7, 99}));
    Key(VK_HOME, false, true);
    EXPECT_EQ(Cursor(), (POINT{0, 0}));
    Key(VK_DOWN, false, true);
    EXPECT_EQ(Cursor(), (POINT{0, 0})) << "Ctrl+Down scrolls without moving";
    EXPECT_EQ(grid.GetScrollPosEx(SB_VERT), 1);
}

TEST_F(GridInputTest, EndModeJumpsToTheEdges)
{
    TestGridModel* model = Model(30, 6);
    Make(grid, model, kHeaders | GS_ENDMODE);
    POINT start = {2, 10};
    grid.SetCursorCell(&start, FALSE, FALSE);
    // End by itself moves nothing here and just arms the mode; the next arrow key then jumps to
    // the edge in its direction.
    Key(VK_END);
    EXPECT_TRUE(grid.m_endMode);
    Key(VK_RIGHT);
    EXPECT_EQ(Cursor(), (POINT{5, 10}));
    EXPECT_FALSE(grid.m_endMode) << "another key ends the mode";
    // The mode is over, so this is a plain move to the right, and at the last of six columns it
    // stays where it is.
    Key(VK_RIGHT);
    EXPECT_EQ(Cursor(), (POINT{5, 10}));
    Key(VK_END);
    Key(VK_UP);
    EXPECT_EQ(Cursor(), (POINT{5, 0}));
    // Keys pressed with Alt arrive as WM_SYSKEYDOWN. This one goes to the last row of the current
    // column without arming the mode first.
    grid.SendMessage(WM_SYSKEYDOWN, VK_END, 0);
    EXPECT_EQ(Cursor(), (POINT{5, 29})) << "Alt+End";
}

TEST_F(GridInputTest, HeaderDragsSelectWholeRowsOrColumns)
{
    TestGridModel* model = Model(20, 6);
    Make(grid, model, kHeaders | GS_MULTISELECT);
    POINT cell = {0, 2};
    RECT r;
    grid.GetCellRect(&cell, &r);
    // x = 5 lies in the row header, level with row 2. The drag ends over column 3, but a drag
    // begun in the row header takes just the row from the mouse, so rows 2 to 4 are selected over
    // all six columns.
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(5, r.top + 5));
    grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(5, r.top + 5));
    grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, CellPoint(3, 4));
    grid.SendMessage(WM_LBUTTONUP, 0, CellPoint(3, 4));
    EXPECT_EQ(SelStart(), (POINT{0, 2}));
    EXPECT_EQ(SelEnd(), (POINT{5, 4})) << "rows span every column";
    EXPECT_EQ(grid.GetGridData()->m_mouseSelState, GRID_MOUSE_SEL_NONE);

    grid.GetColExtent(1, &r);
    // The same for the column header: y = 5 is inside it, and the row under the mouse at the end
    // of the drag does not limit the selection.
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(r.left + 5, 5));
    grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(r.left + 5, 5));
    grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, CellPoint(2, 3));
    grid.SendMessage(WM_LBUTTONUP, 0, CellPoint(2, 3));
    EXPECT_EQ(SelStart(), (POINT{1, 0}));
    EXPECT_EQ(SelEnd(), (POINT{2, 19})) << "columns span every row";
    EXPECT_TRUE(grid.IsWholeColumnSelected(2));
    EXPECT_FALSE(grid.IsWholeColumnSelected(3));

    // The point (1, 1) lies in both headers at once, which is the corner.
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(1, 1));
    grid.SendMessage(WM_LBUTTONUP, 0, At(1, 1));
    EXPECT_EQ(SelStart(), (POINT{0, 0})) << "the corner selects all";
    EXPECT_EQ(SelEnd(), (POINT{5, 19}));

    // A click on a cell has to drop the select-all just made and move the cursor there.
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(3, 3));
    grid.SendMessage(WM_LBUTTONUP, 0, CellPoint(3, 3));
    EXPECT_EQ(Cursor(), (POINT{3, 3}));
    EXPECT_FALSE(grid.HasSelection());
}

TEST_F(GridInputTest, NewSelectionsRepaintRowsOrTheWholeWindow)
{
    TestGridModel* model = Model(200, 4);
    Make(grid, model, kHeaders | GS_MULTISELECT, 400, 400);
    // Forgets the invalidation left from the set-up, so that Dirty reports the new selection
    // alone.
    Paint(grid);
    grid.SelectRange(POINT{0, 0}, 0, 0, 1, 3);
    RECT dirty = Dirty(grid);
    // Four rows of 19 pixels plus one pixel for the line: at most 77 pixels below the header.
    EXPECT_LE(dirty.bottom, grid.m_headerHeight + 4 * kGridRowH + 1) << "only the rows 0-3";

    grid.ClearSelection(FALSE);
    Paint(grid);
    // Rows 0 to 60 are 61 rows, over the limit of 50, so the header is expected to be repainted as
    // well.
    grid.SelectRange(POINT{0, 0}, 0, 0, 1, 60);
    dirty = Dirty(grid);
    EXPECT_EQ(dirty.top, 0);
    EXPECT_EQ(dirty.bottom, 400) << "more than 50 rows: everything";
}

TEST_F(GridInputTest, TypingReplacesTheCellAndF2KeepsIt)
{
    EditableModel* model = Editable(4, 3);
    Make(grid, model, kHeaders | GS_F2EDIT);
    POINT cell = {1, 1};
    grid.SetCursorCell(&cell, FALSE, FALSE);
    grid.SendMessage(WM_CHAR, u'z', 1);
    // Right after the message the editor holds the old text, fully selected; the typed character
    // has not replaced it yet. The test therefore sets the "z" itself further down.
    ASSERT_TRUE(grid.IsEditing());
    // The whole text is selected, so the character the editor is given replaces it.
    EXPECT_EQ(std::u16string(grid.m_pEditData->GetAllText().GetString()), u"r1c1");
    EXPECT_TRUE(grid.m_pEdit->HasSelection());
    EXPECT_EQ(grid.m_pEdit->HasSelection(), grid.HasSelection());
    grid.m_pEditData->SetText(u"z");
    // Return stores the text and moves the cursor one row down, so the F2 below opens row 2.
    Key(VK_RETURN);
    EXPECT_FALSE(grid.IsEditing()) << "moving the cursor stores the text";
    EXPECT_EQ(*model->rows[1][1], u"z");
    EXPECT_EQ(Cursor(), (POINT{1, 2}));

    Key(kKeyF2);
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(std::u16string(grid.m_pEditData->GetAllText().GetString()), u"r2c1");
    // "r2c1" has four characters, so a caret at the end stands at 4. Nothing may be selected, or
    // the first key typed would wipe out the text.
    EXPECT_EQ(grid.m_pEditData->GetCaretPos().x, 4) << "F2 puts the caret at the end";
    EXPECT_FALSE(grid.m_pEdit->HasSelection());
    grid.EndEdit();
    EXPECT_EQ(*model->rows[2][1], u"r2c1") << "an unchanged text is not stored";

    model->readOnlyCol = 2;
    POINT locked = {2, 0};
    grid.SetCursorCell(&locked, FALSE, FALSE);
    grid.SendMessage(WM_CHAR, u'q', 1);
    EXPECT_FALSE(grid.IsEditing()) << "a read-only cell does not open the editor";
}

TEST_F(GridInputTest, EscDropsTheEditReturnStoresItAndBothGiveTheKeysBack)
{
    EditableModel* model = Editable(3, 3);
    Make(grid, model, kHeaders);
    // Escape has to come first: it leaves the cell at "r0c0", so the Return round starts from the
    // same text and cell. In the opposite order Escape would find a cell already changed.
    for (UINT key : {VK_ESCAPE, VK_RETURN}) {
        grid.SetFocus();
        ASSERT_TRUE(grid.BeginEdit(FALSE, 0));
        ASSERT_EQ(CWnd::GetFocus(), grid.m_pEdit);
        // The caret of an edit begun this way is at the end of the text, so the insertion gives
        // "r0c0+".
        grid.m_pEditData->InsertText(u"+");
        grid.SendMessage(WM_GRID_EDITKEY, key, 1);
        EXPECT_FALSE(grid.IsEditing()) << key;
        EXPECT_EQ(CWnd::GetFocus(), &grid) << key;
        EXPECT_EQ(*model->rows[0][0], key == VK_ESCAPE ? u"r0c0" : u"r0c0+") << key;
    }
    // The data-changed notice is looked for after the event loop has run, as it need not have
    // arrived by the time the key is handled.
    Pump();
    EXPECT_GT(parent.Count(WM_GRID_DATACHANGED), 0);
}

TEST_F(GridInputTest, RefusedEditShowsTheErrorAndKeepsTheOldValue)
{
    EditableModel* model = Editable(3, 3);
    Make(grid, model, kHeaders);
    // Records the message box, so its title, text and icon can be checked after EndEdit has
    // returned.
    ModalRecorder modal;
    ASSERT_TRUE(grid.BeginEdit(FALSE, 0));
    grid.m_pEditData->SetText(u"bad");
    EXPECT_FALSE(grid.EndEdit());
    EXPECT_FALSE(grid.IsEditing()) << "the editor closes anyway";
    EXPECT_EQ(*model->rows[0][0], u"r0c0");
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(modal.requests()[0].title, u"Error");
    EXPECT_EQ(modal.requests()[0].text, u"値が不正です");
    EXPECT_TRUE(modal.requests()[0].type & MB_ICONERROR);
}

TEST_F(GridInputTest, EditorLosingFocusToADialogButtonStaysOpen)
{
    EditableModel* model = Editable(3, 3);
    Make(grid, model, kHeaders);
    ASSERT_TRUE(grid.BeginEdit(FALSE, 0));
    CWnd button;
    ASSERT_TRUE(button.Create(nullptr, u"OK", WS_CHILD | WS_VISIBLE, CRect(300, 300, 350, 320),
                              &parent, 7));
    // The first parameter is the window that receives the focus. For a button the edit stays open,
    // and m_restoreEditFocus records that the editor is to get the focus back.
    grid.SendMessage(WM_EDIT_KILLFOCUS, reinterpret_cast<WPARAM>(&button));
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_TRUE(grid.m_restoreEditFocus);
    grid.SendMessage(WM_EDIT_KILLFOCUS, reinterpret_cast<WPARAM>(&grid));
    EXPECT_FALSE(grid.IsEditing()) << "focus going to the grid itself ends the edit";
    EXPECT_FALSE(grid.m_restoreEditFocus);
}

TEST_F(GridInputTest, DoubleClickOnAHeaderReportsTheSelectedColumns)
{
    TestGridModel* model = Model(5, 5);
    Make(grid, model, kHeaders | GS_MULTISELECT);
    RECT r;
    grid.GetColExtent(3, &r);
    grid.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(r.left + 5, 5));
    const RecordedMessage* n = parent.Last(WM_GRID_HEADERDBLCLK);
    ASSERT_NE(n, nullptr);
    // The first parameter is the first column and the second the last. With nothing selected both
    // are the clicked column.
    EXPECT_EQ(n->wParam, 3u);
    EXPECT_EQ(n->lParam, 3);
    // Selects columns 1 to 3 over all five rows. A double click on column 3, inside that block,
    // then has to report the whole block and not the clicked column.
    grid.SelectRange(POINT{1, 0}, 1, 0, 3, 4);
    grid.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(r.left + 5, 5));
    n = parent.Last(WM_GRID_HEADERDBLCLK);
    EXPECT_EQ(n->wParam, 1u);
    EXPECT_EQ(n->lParam, 3);
}

TEST_F(GridInputTest, FocusIsReportedAndDeleteClearsTheCursorCell)
{
    EditableModel* model = Editable(4, 3);
    Make(grid, model, kHeaders);
    POINT cell = {2, 1};
    grid.SetCursorCell(&cell, FALSE, FALSE);
    grid.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &grid);
    EXPECT_TRUE(grid.m_viewFocused);
    EXPECT_EQ(parent.Count(WM_GRID_SETFOCUS), 1);
    const RecordedMessage* moved = parent.Last(WM_GRID_CURSORMOVED);
    // The move is reported as column, then row, matching the POINT {2, 1}; the same cell in the
    // model is rows[1][2].
    EXPECT_EQ(moved->wParam, 2u);
    EXPECT_EQ(moved->lParam, 1);

    Key(VK_DELETE);
    EXPECT_EQ(*model->rows[1][2], u"");
    model->readOnlyCol = 1;
    POINT locked = {1, 1};
    grid.SetCursorCell(&locked, FALSE, FALSE);
    Key(VK_DELETE);
    EXPECT_EQ(*model->rows[1][1], u"r1c1") << "a read-only cell keeps its text";

    // Moving the focus to the parent is what has to produce the single WM_GRID_KILLFOCUS.
    parent.SetFocus();
    EXPECT_EQ(parent.Count(WM_GRID_KILLFOCUS), 1);
}

// Switching the data while the editor is open stores the text into the data it came from.
TEST_F(GridInputTest, ChangingTheDataEndsTheEditOnTheOldData)
{
    EditableModel* first = Editable(3, 3);
    EditableModel* second = Editable(3, 3);
    Make(grid, first, kHeaders);
    ASSERT_TRUE(grid.BeginEdit(FALSE, 0));
    grid.m_pEditData->SetText(u"kept");
    // The edit has to end before the data is exchanged. If it ended afterwards, "kept" would go to
    // cell (0, 0) of the second model.
    grid.SetGridData(second);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(*first->rows[0][0], u"kept");
    EXPECT_EQ(*second->rows[0][0], u"r0c0");
}

} // namespace

// The first character starts the cell editor and is handed on to it; the keys typed right after
// it, with no pause for the program, must not overtake it, nor the Return that ends the edit
// the keys typed into the next cell.
TEST_F(GridInputTest, KeysTypedInABurstReachTheCellsInTheirOrder)
{
    EditableModel* model = Editable(3, 2);
    Make(grid, model, kHeaders);
    QWidget* top = parent.GetWidget();
    top->activateWindow();
    // Key events reach the grid through the active window, and activation takes a while, so the
    // test waits up to five seconds and stops if it does not happen.
    ASSERT_TRUE(PumpEventsUntil([top] { return top->isActiveWindow(); }, std::chrono::seconds(5)));
    QWindow* window = top->windowHandle();
    grid.SetFocus();
    // The whole sequence is sent without waiting in between. The first letter opens the editor
    // while the rest is already on its way, and Return has to close it before the x for the next
    // cell is handled.
    TypeBurst(window, "abcdef");
    PressInBurst(window, Qt::Key_Return);
    TypeBurst(window, "xyz");
    PressInBurst(window, Qt::Key_Return);
    // Each Return moves the cursor down one row, so row 2 means that both edits have ended. A
    // timeout does not stop the test, so the texts below still show how far the keys got.
    EXPECT_TRUE(PumpEventsUntil([&] { return Cursor().y == 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(*model->rows[0][0], u"abcdef");
    EXPECT_EQ(*model->rows[1][0], u"xyz");
    EXPECT_EQ(Cursor(), (POINT{0, 2}));
}
