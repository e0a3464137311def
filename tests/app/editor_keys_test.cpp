// The keys of the running program as a keyboard user meets them: real key presses through the
// main frame in each place the focus can be (SQL editor, result text, result grid, an object
// bar's filter box), the key table following the focus, the program's keys winning over the
// toolkit's own shortcuts, a user's key assignment, and the audit that every command of the
// menus, context menus, toolbar and default keys works in each place that offers it, or is
// greyed there on purpose.
#include "document/pevrane_doc.h"

#include "focus_places.h"
#include "running_app_fixture.h"

#include "app/app_resources.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pevrane_app.h"
#include "document/grid_view.h"
#include "document/sql_explain_view.h"
#include "editor/sql_edit_context_menu.h"
#include "editor/sql_edit_view.h"
#include "objects/object_bar.h"
#include "objects/object_detail_bar.h"
#include "platform/base/key_state.h"
#include "platform/base/utf8.h"
#include "platform/ui/accel.h"
#include "platform/ui/accel_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/edit.h"
#include "platform/ui/first_view.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "support/modal_recorder.h"
#include "support/modal_script.h"
#include "support/u16.h"
#include "text/edit_line.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include <filesystem>
#include <set>
#include <string>

namespace {

// The program's strings are UTF-16, while expected values and failure messages are narrow
// literals, so text is turned into UTF-8 before it is compared or printed.
std::string Utf8(const CString& text)
{
    return to_utf8(text.GetString());
}

// The rows joined by line feeds.
std::string WholeText(const CEditData& text)
{
    std::u16string whole;
    for (int row = 0; row < text.GetLineCount(); ++row) {
        // The feed goes before each row but the first, so a last empty row shows as a trailing
        // feed: the rows "@dir/emp." and "" give "@dir/emp.\n", and an expected text must spell
        // that out.
        if (row > 0)
            whole += u'\n';
        // The row's own length is passed along, so the copy doesn't depend on a terminator after
        // the row's characters.
        whole.append(text.GetLineText(row), static_cast<size_t>(text.GetLineLength(row)));
    }
    return to_utf8(whole);
}

// Gives each test a logged-in program with one document and its two text views. Tests act through
// Press, which takes the way of a real key, or through Command, which skips the keys, and then
// read the document's data directly. The pointers are borrowed from the running program and are
// fetched anew for each test.
class EditorKeysTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        // The base set-up and the login come first, because the main frame and the active document
        // are read from the program they start.
        RunningAppTest::SetUp();
        StartLoggedIn();
        m_frame = m_app->MainFrame();
        // A failed assertion here ends the set-up, and the test body is then skipped, so the tests
        // use these pointers without checking them again.
        ASSERT_NE(m_frame, nullptr);
        m_doc = ActiveDoc();
        ASSERT_NE(m_doc, nullptr);
        m_editor = FirstViewOf<CSQLEditView>(m_doc);
        m_text = FirstViewOf<CSQLExplainView>(m_doc);
        ASSERT_NE(m_editor, nullptr);
        ASSERT_NE(m_text, nullptr);
    }

    // Goes straight to the main frame as a menu choice would, past the key table. It doesn't ask
    // first whether the command is enabled, which lets a test check that a disabled command leaves
    // the text alone.
    void Command(UINT id) { m_frame->SendMessage(WM_COMMAND, id, 0); }

    // Puts the focus where a person would click; the window that has it.
    CWnd* FocusOn(FocusPlace place) { return PutFocusOn(m_frame, m_doc, place); }

    // A key press as the toolkit delivers it: first offered as a shortcut, then pressed.
    // Returns whether the program claimed it before the toolkit's shortcuts.
    static bool Press(CWnd* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // The modifiers are given twice, in the emulated key state here and in the Qt events
        // below, so that code reading either source sees the same keys held. Setting only one
        // would make Ctrl+A look like a plain A to half of the readers.
        key_state_set(VK_CONTROL, modifiers & Qt::ControlModifier);
        key_state_set(VK_SHIFT, modifiers & Qt::ShiftModifier);
        key_state_set(VK_MENU, modifiers & Qt::AltModifier);
        // The widget is taken before anything is sent, so both events reach the same window even
        // if handling the first one moves the focus.
        QWidget* widget = target->GetClientWidget();
        QKeyEvent shortcut(QEvent::ShortcutOverride, key, modifiers);
        // Marked as ignored beforehand, so that an accepted event afterwards can only mean that a
        // handler claimed the key.
        shortcut.ignore();
        QApplication::sendEvent(widget, &shortcut);
        // The press is sent whether or not the key was claimed. It carries no text, so this helper
        // suits command and caret keys; tests that type a letter build their own event with the
        // letter as its text.
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(widget, &press);
        // Without this the modifiers would still count as held for the next key or command of the
        // test.
        key_state_clear();
        return shortcut.isAccepted();
    }

    // Takes row before column, while POINT and SetSelection hold x, the column, first: the point
    // {3, 1} is passed as (text, 1, 3). The text goes directly into the document, so the view has
    // to be brought in line: the selection of the old text is dropped and the layout rebuilt
    // before the caret is placed in the new rows and shown.
    void SetEditorText(const char16_t* text, int row, int column)
    {
        m_doc->m_sqlText.SetText(text);
        m_editor->m_edit.ClearSelection(FALSE);
        m_editor->m_edit.RecalcLayout(FALSE);
        m_doc->m_sqlText.SetCaretPos(row, column);
        m_editor->m_edit.UpdateCaret(FALSE, TRUE);
    }

    // What the commands look for before they act: a document either side of this one, the
    // clipboard holding text, an edit to undo and one to redo, rows selected in the editor, a
    // result grid with its cursor on a value, the result text selected, an object chosen in the
    // object bar and a filter text.
    void PrepareWhatEveryCommandNeeds()
    {
        // Opening a document makes another window the active one. The first window is kept and
        // activated again, so that the commands below reach m_doc and its views.
        CMDIChildWnd* mine = m_frame->MDIGetActive();
        m_app->OpenDocumentFile(nullptr);
        m_frame->MDIActivate(mine);
        SetEditorText(u"select ename, sal from emp\n/\nselect 2 from dual", 0, 0);
        // Lives until the method ends, so it also stands ready for dialogs of the commands sent
        // further down, not just for the execution.
        ModalRecorder answers(IDOK);
        Command(ID_SQL_EXECUTE);
        CEditCtrl& edit = m_editor->m_edit;
        FocusOn(FocusPlace::Editor);
        // Two letters are typed and one undo follows, which leaves an edit on either side: "x" can
        // still be undone and "y" redone. The events carry their text because Press would send
        // none.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, u"x"_qs);
        QApplication::sendEvent(edit.GetClientWidget(), &typed);
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, u"y"_qs);
        QApplication::sendEvent(edit.GetClientWidget(), &again);
        Command(ID_EDIT_UNDO);
        // Selected only after the typing and the undo, since editing would disturb it. It runs
        // from row 0 to row 2, which also satisfies the commands that need at least two rows, such
        // as sorting.
        edit.SetSelection(0, 0, 4, 2, FALSE);
        m_text->m_edit.SelectAll();
        CGridView* grid = FirstViewOf<CGridView>(m_doc);
        POINT cell{0, 0};
        grid->m_grid.SetCursorCell(&cell, FALSE, FALSE);
        grid->m_grid.SelectAll();
        // The filter text is selected as a whole as well, so that cut, copy and delete have
        // something to act on when the box has the focus.
        g_object_bar.m_filter.m_edit->SetWindowText(u"E");
        g_object_bar.m_filter.m_edit->SetSel(0, -1);
        QGuiApplication::clipboard()->setText(u"pasted"_qs);
        // With tabs in the order of opening, the row is now this document, new, new. Moving this
        // one a step to the right gives new, this, new, so commands for the next and the previous
        // document, and for moving either way, all have a neighbour.
        m_app->OpenDocumentFile(nullptr);
        m_frame->MDIActivate(mine);
        Command(ID_TAB_MOVE_RIGHT);
        // EMP is a table, and the entry for ID_OBJECT_SOURCE_BODY in kGreyedOnPurpose counts on
        // that: choosing a package here would make the audit fail. A failed assertion leaves only
        // this method; the calling test goes on.
        ASSERT_EQ(g_object_bar.SelectObjectByName(u"EMP"), 1);
        g_object_detail_bar.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    }

    CMainFrame* m_frame = nullptr;
    CPevraneDoc* m_doc = nullptr;
    CSQLEditView* m_editor = nullptr;
    CSQLExplainView* m_text = nullptr;
};

// Only the focus moves here and no key is pressed, so the mode has to change with the focus
// itself. The editor stands first and last to show that the full table comes back after a place
// without the editing keys. The read-only result text has the full table too; its editing commands
// are held back by their enable state instead.
TEST_F(EditorKeysTest, KeyTableFollowsTheFocus)
{
    const struct {
        FocusPlace focus;
        int mode;
    } kCases[] = {{FocusPlace::Editor, ACCEL_MODE_FULL},
                  {FocusPlace::ResultGrid, ACCEL_MODE_NOEDIT},
                  {FocusPlace::ResultText, ACCEL_MODE_FULL},
                  {FocusPlace::FilterBox, ACCEL_MODE_NOEDIT},
                  {FocusPlace::Editor, ACCEL_MODE_FULL}};
    for (const auto& c : kCases) {
        FocusOn(c.focus);
        EXPECT_EQ(m_frame->GetAccelMode(), c.mode) << FocusPlaceName(c.focus);
    }
}

TEST_F(EditorKeysTest, DefaultKeysEditAndMoveInTheSqlEditor)
{
    // Points are {column, row}, both from zero, and columns count characters: after Tab the caret
    // is at column 1, however wide the tab is drawn.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        POINT from;
        const char16_t* text; // after the key
        POINT caret;
        // A null pointer asks only for a selection over several rows, as for Ctrl+A, which selects
        // everything yet leaves the caret at {0, 1}.
        const char* selected;
    };
    // The rows have 12, 8 and 15 characters, which gives the expected columns: Ctrl+End stops at
    // {15, 2}, and Backspace at {0, 1} joins row 1 to row 0 and leaves the caret at 12, where the
    // rows met.
    const char16_t* kText = u"select ename\nfrom emp\nwhere sal > 100";
    // Selected text has its rows joined by "\r\n", as Shift+Down shows, while WholeText uses "\n"
    // alone. Page Down reaches the last row because all three fit on one page, and Ctrl+Shift+U
    // without a selection changes the caret's whole row.
    const Case kCases[] = {
        {Qt::Key_Right, {}, {0, 0}, kText, {1, 0}, ""},
        {Qt::Key_Left, {}, {3, 1}, kText, {2, 1}, ""},
        {Qt::Key_Down, {}, {2, 0}, kText, {2, 1}, ""},
        {Qt::Key_Up, {}, {2, 1}, kText, {2, 0}, ""},
        {Qt::Key_End, {}, {0, 1}, kText, {8, 1}, ""},
        {Qt::Key_Home, {}, {4, 1}, kText, {0, 1}, ""},
        {Qt::Key_End, Qt::ControlModifier, {0, 0}, kText, {15, 2}, ""},
        {Qt::Key_Home, Qt::ControlModifier, {3, 2}, kText, {0, 0}, ""},
        {Qt::Key_Right, Qt::ControlModifier, {0, 0}, kText, {7, 0}, ""},
        {Qt::Key_PageDown, {}, {0, 0}, kText, {0, 2}, ""},
        {Qt::Key_PageUp, {}, {0, 2}, kText, {0, 0}, ""},
        {Qt::Key_Right, Qt::ShiftModifier, {0, 0}, kText, {1, 0}, "s"},
        {Qt::Key_End, Qt::ShiftModifier, {5, 1}, kText, {8, 1}, "emp"},
        {Qt::Key_Down, Qt::ShiftModifier, {0, 0}, kText, {0, 1}, "select ename\r\n"},
        {Qt::Key_Backspace, {}, {3, 1}, u"select ename\nfrm emp\nwhere sal > 100", {2, 1}, ""},
        {Qt::Key_Backspace, {}, {0, 1}, u"select enamefrom emp\nwhere sal > 100", {12, 0}, ""},
        {Qt::Key_Delete, {}, {0, 1}, u"select ename\nrom emp\nwhere sal > 100", {0, 1}, ""},
        {Qt::Key_A, Qt::ControlModifier, {0, 1}, kText, {0, 1}, nullptr},
        {Qt::Key_U,
         Qt::ControlModifier | Qt::ShiftModifier,
         {2, 1},
         u"select ename\nFROM EMP\nwhere sal > 100",
         {2, 1},
         ""},
        {Qt::Key_Tab, {}, {0, 1}, u"select ename\n\tfrom emp\nwhere sal > 100", {1, 1}, ""},
    };
    CWnd* edit = FocusOn(FocusPlace::Editor);
    for (const Case& c : kCases) {
        // The text, caret and selection are set anew for each case, so a case doesn't build on the
        // one before it and the order of the table is free.
        SetEditorText(kText, c.from.y, c.from.x);
        Press(edit, c.key, c.modifiers);
        // Shown as numbers: the Qt key code, a plus sign and the modifier bits.
        const std::string label = std::to_string(c.key) + "+" + std::to_string(c.modifiers.toInt());
        EXPECT_EQ(WholeText(m_doc->m_sqlText), to_utf8(std::u16string(c.text))) << label;
        const POINT caret = m_doc->m_sqlText.GetCaretPos();
        EXPECT_EQ(caret.x, c.caret.x) << label;
        EXPECT_EQ(caret.y, c.caret.y) << label;
        if (c.selected != nullptr)
            EXPECT_EQ(Utf8(m_editor->m_edit.GetSelectedString()), c.selected) << label;
        else
            EXPECT_TRUE(m_editor->m_edit.IsMultiLineSelection()) << label;
    }
}

TEST_F(EditorKeysTest, BookmarksBoxSelectionAndCodeAssistFromTheirKeys)
{
    CWnd* edit = FocusOn(FocusPlace::Editor);
    SetEditorText(u"select 1 from dual\n/\nselect 2 from dual", 2, 3);
    Press(edit, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(m_doc->m_sqlText.GetLineFlags(2, LINE_BOOKMARK));
    // The caret is moved away from the marked row, so that F2 has to travel to get back to row 2.
    m_doc->m_sqlText.SetCaretPos(0, 0);
    Press(edit, Qt::Key_F2);
    EXPECT_EQ(m_doc->m_sqlText.GetCaretPos().y, 2) << "F2 goes to the next bookmark";
    m_doc->m_sqlText.SetCaretPos(0, 0);
    // Adds a second bookmark on row 0. With rows 0 and 2 marked, F2 from row 2 finds nothing below
    // it and must wrap to 0, and Shift+F2 from row 0 must wrap to 2.
    Press(edit, Qt::Key_F2, Qt::ControlModifier);
    m_doc->m_sqlText.SetCaretPos(2, 0);
    Press(edit, Qt::Key_F2);
    EXPECT_EQ(m_doc->m_sqlText.GetCaretPos().y, 0) << "F2 on the last bookmark wraps to the first";
    Press(edit, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(m_doc->m_sqlText.GetCaretPos().y, 2) << "Shift+F2 on the first wraps to the last";
    // Ctrl+Shift+F2 removes the bookmarks; row 2, where the caret stands, is the one looked at.
    Press(edit, Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(m_doc->m_sqlText.GetLineFlags(2, LINE_BOOKMARK));

    // Ctrl+B selects nothing by itself. It changes the kind of the selection that the next two
    // Shift presses make, so the flag is read after them.
    Press(edit, Qt::Key_B, Qt::ControlModifier);
    Press(edit, Qt::Key_Right, Qt::ShiftModifier);
    Press(edit, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_TRUE(m_doc->m_sqlText.m_disp.m_boxSel) << "Ctrl+B makes the next selection a box";

    // Column 28 is the end of the row, right behind "e.". The alias has to lead back to EMP for
    // the list to have columns to show.
    SetEditorText(u"select * from EMP e where e.", 0, 28);
    Press(edit, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(m_editor->m_edit.m_popupShown) << "Ctrl+Space lists the alias's columns";
    Press(edit, Qt::Key_Down);
    EXPECT_EQ(m_doc->m_sqlText.GetCaretPos().y, 0) << "Down moves in the list, not the text";
    Press(edit, Qt::Key_Escape);
    EXPECT_FALSE(m_editor->m_edit.m_popupShown);
}

// Return after a script line's file name ends the line even with a list opened there by its key:
// an item chosen in the list is written first; in a statement Return still takes the item alone.
TEST_F(EditorKeysTest, ReturnEndsAScriptLineWhoseListWasOpenedByHand)
{
    // Each case opens the list at the end of its line. A caret of {0, 1} means that Return broke
    // the line. In the statement the caret stays on row 0 at 33, the 28 characters of the line
    // plus the 5 of EMPNO. The two script lines with an item chosen show both effects of one
    // Return: the item is written, then the line ends.
    const struct {
        const char16_t* line;
        bool choose; // Down before Return
        const char* text;
        POINT caret;
    } kCases[] = {
        {u"@dir/emp.", false, "@dir/emp.\n", {0, 1}},
        {u"@dir/emp.", true, "@dir/emp.EMPNO\n", {0, 1}},
        {u"  @@dir/emp.", true, "  @@dir/emp.EMPNO\n", {0, 1}},
        {u"select * from EMP e where e.", true, "select * from EMP e where e.EMPNO", {33, 0}},
    };
    CWnd* edit = FocusOn(FocusPlace::Editor);
    for (const auto& c : kCases) {
        const std::string label = to_utf8(c.line) + (c.choose ? " Down" : "");
        SetEditorText(c.line, 0, static_cast<int>(std::u16string(c.line).size()));
        Press(edit, Qt::Key_Space, Qt::ControlModifier);
        // Stops the test when no list opened, because Down and Return would then act on the text
        // itself and the checks below would say nothing about the list.
        ASSERT_TRUE(m_editor->m_edit.m_popupShown) << label;
        if (c.choose)
            Press(edit, Qt::Key_Down);
        Press(edit, Qt::Key_Return);
        EXPECT_FALSE(m_editor->m_edit.m_popupShown) << label;
        EXPECT_EQ(WholeText(m_doc->m_sqlText), c.text) << label;
        const POINT caret = m_doc->m_sqlText.GetCaretPos();
        EXPECT_EQ(caret.x, c.caret.x) << label;
        EXPECT_EQ(caret.y, c.caret.y) << label;
    }
}

TEST_F(EditorKeysTest, EscapeBoundToKeywordCompletionClosesAContextListAndCompletesAWord)
{
    // Adding the entry changes only the table. BuildAccelerators has to follow for the key to take
    // effect, and it also notes which command Escape stands for in g_escape_cmd, checked next.
    m_frame->m_accelTable.Add(static_cast<WORD>(ID_COMPLETE_KEYWORD), VK_ESCAPE, kAccelBaseVirt);
    m_frame->BuildAccelerators();
    ASSERT_EQ(g_escape_cmd, static_cast<int>(ID_COMPLETE_KEYWORD));
    CWnd* edit = FocusOn(FocusPlace::Editor);
    SetEditorText(u"select * from DEPT d where d.", 0, 29);
    Press(edit, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(m_editor->m_edit.m_popupShown);
    Press(edit, Qt::Key_Escape);
    EXPECT_FALSE(m_editor->m_edit.m_popupShown) << "a context list closes";
    // The unchanged text shows that this Escape was spent on the list: it closed it and completed
    // no word. Only with no list open, as in the second half, does the same key run the keyword
    // completion and turn "selec" into "SELECT".
    EXPECT_EQ(WholeText(m_doc->m_sqlText), "select * from DEPT d where d.");

    SetEditorText(u"selec", 0, 5);
    Press(edit, Qt::Key_Escape);
    EXPECT_EQ(WholeText(m_doc->m_sqlText), "SELECT") << "a word steps through the keywords";
}

TEST_F(EditorKeysTest, ResultTextTakesTheCaretKeysAndGivesNoEditing)
{
    CWnd* text = FocusOn(FocusPlace::ResultText);
    m_text->AppendText(u"first line\nsecond line");
    // Down must start on row 0 to arrive at the start of row 1, from where Shift+End selects all
    // of "second line".
    m_doc->m_resultText.SetCaretPos(0, 0);
    m_text->m_edit.UpdateCaret(FALSE, TRUE);
    Press(text, Qt::Key_Down);
    Press(text, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Utf8(m_text->m_edit.GetSelectedString()), "second line");
    // Both keys are pressed while the whole row is selected, so an edit that got through would
    // remove the row's text. The 11 characters counted below are those of "second line".
    Press(text, Qt::Key_Delete);
    Press(text, Qt::Key_Backspace);
    EXPECT_EQ(m_doc->m_resultText.GetLineLength(1), 11) << "the result text is read-only";
}

TEST_F(EditorKeysTest, FilterBoxTakesTheEditingKeysWhereverTheViewIs)
{
    CEdit* filter = g_object_bar.m_filter.m_edit;
    ASSERT_NE(filter, nullptr);
    // The box is entered from each view in turn, because the view that was active before must not
    // decide where the editing keys go.
    for (FocusPlace active : {FocusPlace::Editor, FocusPlace::ResultText, FocusPlace::ResultGrid}) {
        FocusOn(active);
        // The editor gets known text too. Had Ctrl+A and Ctrl+X gone to it instead of the box, its
        // row would no longer have the 18 characters checked at the end of the round.
        SetEditorText(u"select 1 from dual", 0, 0);
        filter->SetWindowText(u"EMP%");
        CWnd* box = FocusOn(FocusPlace::FilterBox);
        // The three keys build on each other: Ctrl+A selects the 4 characters of "EMP%", Ctrl+X
        // takes them out, and Ctrl+Z brings them back in one step.
        Press(box, Qt::Key_A, Qt::ControlModifier);
        int start = 0;
        int end = 0;
        filter->GetSel(start, end);
        EXPECT_EQ(end - start, 4) << FocusPlaceName(active);
        Press(box, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(to_utf8(filter->GetWindowText()), "") << FocusPlaceName(active);
        Press(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(to_utf8(filter->GetWindowText()), "EMP%") << FocusPlaceName(active);
        EXPECT_EQ(m_doc->m_sqlText.GetLineLength(0), 18) << "the editor is untouched";
    }
}

TEST_F(EditorKeysTest, ProgramKeysWinOverTheToolkitShortcuts)
{
    CWnd* edit = FocusOn(FocusPlace::Editor);
    SetEditorText(u"select 1 from dual", 0, 0);
    const int pane = static_cast<CChildFrame*>(m_frame->MDIGetActive())->GetResultPane();
    // Ctrl+W is a standard close key in Qt. The program has to claim it while it is still being
    // offered as a shortcut, or the document window could be closed instead.
    EXPECT_TRUE(Press(edit, Qt::Key_W, Qt::ControlModifier)) << "Ctrl+W is the program's";
    // The active window is asked for again rather than remembered, and together with the document
    // check below this shows that the same document is still open after the key.
    EXPECT_NE(static_cast<CChildFrame*>(m_frame->MDIGetActive())->GetResultPane(), pane)
        << "Ctrl+W switches the result view and keeps the document";
    EXPECT_EQ(ActiveDoc(), m_doc);
    EXPECT_FALSE(Press(edit, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier))
        << "an unassigned key stays the toolkit's";
}

TEST_F(EditorKeysTest, UserAssignmentRunsInTheEditor)
{
    // The entry is added to the live table and takes effect once the accelerators are built again.
    // Ctrl is part of the entry, so Return alone keeps its own meaning.
    m_frame->m_accelTable.Add(static_cast<WORD>(ID_SQL_EXECUTE), VK_RETURN,
                              kAccelBaseVirt | FCONTROL);
    m_frame->BuildAccelerators();
    CWnd* edit = FocusOn(FocusPlace::Editor);
    // Column 22 is the end of the statement, where a Return taken as typing would add a second
    // row. The row count below would then be 2.
    SetEditorText(u"select 'ran' from dual", 0, 22);
    ModalRecorder answers(IDOK);
    Press(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(m_doc->m_sqlText.GetLineCount(), 1) << "no line break was typed";
    // The program's own answer to the statement fills more than one row of the result text, which
    // serves as proof that the command ran and wasn't merely swallowed.
    EXPECT_GT(m_doc->m_resultText.GetLineCount(), 1) << "the statement ran";
}

TEST_F(EditorKeysTest, EveryDefaultKeyReachesTheTableOfTheFocusedPlace)
{
    for (FocusPlace focus : kFocusPlaces) {
        CWnd* target = FocusOn(focus);
        for (const ACCEL& entry : g_default_accel_table) {
            const Qt::Key key = QtKeyOf(entry.key);
            // A key with no Qt counterpart could not be sent at all, so a new default key must
            // also be known to QtKeyOf or the test stops here.
            ASSERT_NE(key, Qt::Key_unknown) << entry.key;
            key_state_set(VK_CONTROL, entry.fVirt & FCONTROL);
            key_state_set(VK_SHIFT, entry.fVirt & FSHIFT);
            key_state_set(VK_MENU, entry.fVirt & FALT);
            // Only the offer is sent and no press after it, so the whole table can be tried in
            // each place without running the commands, some of which would change the text or open
            // dialogs.
            QKeyEvent shortcut(QEvent::ShortcutOverride, key, ModifiersOf(entry.fVirt));
            shortcut.ignore();
            QApplication::sendEvent(target->GetClientWidget(), &shortcut);
            key_state_clear();
            // A mismatch fails in both directions: a key that should work and isn't claimed, and
            // one that is claimed in a place where it should be left to the toolkit.
            const bool expected = KeyWorksAt(focus, entry);
            EXPECT_EQ(shortcut.isAccepted(), expected)
                << FocusPlaceName(focus) << ": " << Utf8(FormatAccelKey(entry)) << " -> "
                << entry.cmd;
            // In the editor every default key does something or is deliberately greyed there.
            if (focus == FocusPlace::Editor) {
                // kCmdQueryOnly asks whether a handler exists along the command route without
                // calling it. It says nothing about the enable state, so a command greyed at the
                // moment still passes.
                EXPECT_TRUE(m_frame->OnCmdMsg(entry.cmd, CN_COMMAND, kCmdQueryOnly))
                    << Utf8(FormatAccelKey(entry)) << " -> " << entry.cmd;
            }
        }
    }
}

// The state of a command as its menu item would show it.
class EnableProbe : public CCmdUI {
public:
    // Keeps the answer in a field instead of passing it to a menu item, so a command's state can
    // be read without any menu.
    void Enable(BOOL on) override
    {
        enabled = on;
        // Marks that a handler has given its answer, which the flag in the base class stands for;
        // an override that left it out would hide that from code reading it.
        m_bEnableChanged = TRUE;
    }
    // Starts as disabled, so a command whose update handler doesn't call Enable counts as greyed.
    BOOL enabled = FALSE;
};

TEST_F(EditorKeysTest, BlockCommandsFromTheMenuWithTheirEnableRules)
{
    // The fields follow the run of a case: the text with its selection and caret, the enable state
    // before the command, then the text and selection after it.
    struct Case {
        const char* name;
        UINT command;
        const char16_t* text;
        POINT anchor; // {-1, -1}: no selection
        POINT caret;
        bool enabled;
        const char16_t* after;
        bool selectionStays;
    };
    // Four rows, the second of them empty, which lets the cases show what a command does with a
    // row that has no characters.
    const char16_t* kRows = u"b row\n\na row\nc";
    // A selection that ends at column 0 leaves that row out: from {0, 1} to {0, 2} only row 1
    // changes. Removing a comment takes the two dashes and nothing else, so "  -- --x" keeps two
    // spaces in front and one behind and becomes "   --x". Joining adds no separator: rows 0 to 2
    // give "b rowa row". With no selection it pulls up just the next row, and on the last row it
    // is enabled but changes nothing.
    const Case kCases[] = {
        {"comment three rows",
         ID_INSERT_COMMENT,
         kRows,
         {0, 0},
         {2, 2},
         true,
         u"--b row\n--\n--a row\nc",
         true},
        {"comment the caret row",
         ID_INSERT_COMMENT,
         kRows,
         {-1, -1},
         {2, 2},
         true,
         u"b row\n\n--a row\nc",
         false},
        // An empty row gives no selection to confine the change: the rest of the text stays.
        {"comment the empty caret row",
         ID_INSERT_COMMENT,
         kRows,
         {-1, -1},
         {0, 1},
         true,
         u"b row\n--\na row\nc",
         false},
        {"comment from an empty row to the next row's start",
         ID_INSERT_COMMENT,
         kRows,
         {0, 1},
         {0, 2},
         true,
         u"b row\n--\na row\nc",
         false},
        {"uncomment the empty caret row",
         ID_REMOVE_COMMENT,
         u"--a\n\n--b",
         {-1, -1},
         {0, 1},
         true,
         u"--a\n\n--b",
         false},
        {"unindent the empty caret row",
         ID_UNINDENT,
         u"\ta\n\n\tb",
         {-1, -1},
         {0, 1},
         true,
         u"\ta\n\n\tb",
         false},
        {"indent from an empty row to the next row's start",
         ID_INDENT,
         kRows,
         {0, 1},
         {0, 2},
         true,
         u"b row\n\t\na row\nc",
         false},
        {"uncomment the first mark only",
         ID_REMOVE_COMMENT,
         u"  -- --x\nplain",
         {-1, -1},
         {0, 0},
         true,
         u"   --x\nplain",
         false},
        {"upper case of the caret row only",
         ID_TO_UPPER_CASE,
         kRows,
         {-1, -1},
         {1, 2},
         true,
         u"b row\n\nA ROW\nc",
         false},
        {"lower case of the selection",
         ID_TO_LOWER_CASE,
         u"ABC DEF",
         {0, 0},
         {3, 0},
         true,
         u"abc DEF",
         true},
        {"full width of the caret row only",
         ID_TO_FULL_WIDTH_ALNUM,
         u"ab\ncd",
         {-1, -1},
         {0, 1},
         true,
         u"ab\nｃｄ",
         false},
        {"sort needs two rows", ID_SORT_LINES_ASCENDING, kRows, {0, 0}, {3, 0}, false, kRows, true},
        {"sort two rows",
         ID_SORT_LINES_ASCENDING,
         kRows,
         {0, 0},
         {5, 2},
         true,
         u"\na row\nb row\nc",
         false},
        {"reverse needs two rows", ID_REVERSE_LINES, kRows, {-1, -1}, {0, 0}, false, kRows, false},
        {"join at the last row", ID_JOIN_LINES, kRows, {-1, -1}, {0, 3}, true, kRows, false},
        {"join the caret row",
         ID_JOIN_LINES,
         kRows,
         {-1, -1},
         {1, 0},
         true,
         u"b row\na row\nc",
         false},
        {"join inside the selection",
         ID_JOIN_LINES,
         kRows,
         {2, 0},
         {1, 2},
         true,
         u"b rowa row\nc",
         true},
    };
    FocusOn(FocusPlace::Editor);
    for (const Case& c : kCases) {
        SetEditorText(c.text, c.caret.y, c.caret.x);
        // Cases with the anchor {-1, -1} keep the empty selection that SetEditorText leaves, and
        // the command then works from the caret's row.
        if (c.anchor.y >= 0)
            m_editor->m_edit.SetSelection(c.anchor.x, c.anchor.y, c.caret.x, c.caret.y, FALSE);
        EnableProbe probe;
        probe.m_nID = c.command;
        // The state is asked for before the command runs, because the command may change the very
        // text and selection that decide it.
        m_frame->OnCmdMsg(c.command, CN_UPDATE_COMMAND_UI, &probe);
        EXPECT_EQ(probe.enabled != FALSE, c.enabled) << c.name;
        // Sent for the disabled cases too. Their expected text equals the starting text, so the
        // handler must itself refuse to sort or reverse a single row.
        Command(c.command);
        EXPECT_EQ(WholeText(m_doc->m_sqlText), to_utf8(std::u16string(c.after))) << c.name;
        EXPECT_EQ(m_editor->m_edit.HasSelection() != FALSE, c.selectionStays) << c.name;
    }
}

// The selection stays after a case conversion: the next one works on the same text, not on the
// caret's row alone.
TEST_F(EditorKeysTest, CaseConversionsInARowKeepTheSelection)
{
    FocusOn(FocusPlace::Editor);
    SetEditorText(u"Select Ename\nFrom Emp\nwhere 1 = 1", 1, 4);
    // Selects "Ename" on row 0 and "From" on row 1. "Select" and "Emp" lie outside and must keep
    // their case, which shows that the change stops at the exact columns and doesn't take whole
    // rows.
    m_editor->m_edit.SetSelection(7, 0, 4, 1, FALSE);
    // The second command works on what the first one left, with no new selection between them. If
    // the first dropped the selection, the lower-casing would reach only the caret's row and
    // "ENAME" would stay.
    for (const auto& [command, after] :
         {std::pair{ID_TO_UPPER_CASE, "Select ENAME\nFROM Emp\nwhere 1 = 1"},
          std::pair{ID_TO_LOWER_CASE, "Select ename\nfrom Emp\nwhere 1 = 1"}}) {
        Command(command);
        EXPECT_EQ(WholeText(m_doc->m_sqlText), after);
        // The raw ends are compared, not just the selected string, so a selection with its start
        // and end swapped would be noticed as well.
        const CEditDispData& disp = m_doc->m_sqlText.m_disp;
        EXPECT_EQ(disp.m_selStart.x, 7);
        EXPECT_EQ(disp.m_selStart.y, 0);
        EXPECT_EQ(disp.m_selEnd.x, 4);
        EXPECT_EQ(disp.m_selEnd.y, 1);
        EXPECT_EQ(m_doc->m_sqlText.GetCaretPos().x, 4);
    }
}

TEST_F(EditorKeysTest, BookmarkOnEveryStatementMarksItsFirstRow)
{
    FocusOn(FocusPlace::Editor);
    // The statements start on rows 1, 4 and 8. The empty rows 0 and 3 and the slashes get no mark,
    // and the semicolons on rows 5 and 6 belong to the block begun on row 4, so they start no new
    // statement.
    SetEditorText(u"\nselect 1 from dual\n/\n\nbegin\n  null;\nend;\n/\nselect 2 from dual\n/", 0,
                  0);
    Command(ID_BOOKMARK_EACH_SQL);
    std::vector<int> marked;
    for (int row = 0; row < m_doc->m_sqlText.GetLineCount(); ++row)
        if (m_doc->m_sqlText.GetLineFlags(row, LINE_BOOKMARK))
            marked.push_back(row);
    EXPECT_EQ(marked, (std::vector<int>{1, 4, 8}));

    // With no statement in the text the command has nothing to mark, and the one empty row must
    // stay without a bookmark.
    SetEditorText(u"", 0, 0);
    Command(ID_BOOKMARK_EACH_SQL);
    EXPECT_FALSE(m_doc->m_sqlText.GetLineFlags(0, LINE_BOOKMARK));
}

TEST_F(EditorKeysTest, LastEditPositionReturnsBehindTheLastTyping)
{
    CWnd* edit = FocusOn(FocusPlace::Editor);
    SetEditorText(u"select 1\nfrom dual", 1, 4);
    // Typed through the real key path, because the remembered position comes from editing in the
    // view; SetEditorText puts its text in without typing. The letter goes in at column 4, so the
    // place behind it is column 5.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, u"x"_qs);
    QApplication::sendEvent(edit->GetClientWidget(), &typed);
    ASSERT_EQ(WholeText(m_doc->m_sqlText), "select 1\nfromx dual");
    // Moves the caret to the start of the text first, so that the command has to bring it back and
    // can't pass by leaving it where it was.
    Press(edit, Qt::Key_Home, Qt::ControlModifier);
    Command(ID_LAST_EDIT_POSITION);
    const POINT caret = m_doc->m_sqlText.GetCaretPos();
    EXPECT_EQ(caret.y, 1);
    EXPECT_EQ(caret.x, 5);
}

TEST_F(EditorKeysTest, GridCommandsFollowTheShownPaneAndTheCursorCell)
{
    FocusOn(FocusPlace::Editor);
    // One column is NULL and the other holds a long value, so a single row serves both the cursor
    // checks and the width checks below.
    SetEditorText(u"select null empty_value, 'a long value in a cell' text_value from dual", 0, 0);
    ModalRecorder answers(IDOK);
    Command(ID_SQL_EXECUTE);
    CGridView* view = FirstViewOf<CGridView>(m_doc);
    ASSERT_NE(view, nullptr);
    CGridData* grid = view->m_grid.GetGridData();
    ASSERT_EQ(grid->GetColCount(), 2);
    // Each call uses a fresh probe, so an answer from an earlier command can't be taken for this
    // one's.
    auto enabled = [this](UINT id) {
        EnableProbe probe;
        probe.m_nID = id;
        m_frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe);
        return probe.enabled != FALSE;
    };

    FocusOn(FocusPlace::ResultGrid);
    EXPECT_TRUE(enabled(ID_GRID_EQUAL_WIDTHS));
    Command(ID_GRID_FIT_DATA);
    // The fitted width is read before the equal widths overwrite it. The check that it isn't 100
    // shows that the second command really changed this column and didn't just find it at 100.
    const int fitted = view->m_grid.GetColWidth(1);
    Command(ID_GRID_EQUAL_WIDTHS);
    EXPECT_EQ(view->m_grid.GetColWidth(0), 100);
    EXPECT_EQ(view->m_grid.GetColWidth(1), 100);
    EXPECT_NE(fitted, 100) << "the fit measured the long value";

    // The cursor is {column, row}: {0, 0} is the NULL value and {1, 0} the long text. It is set
    // directly in the grid's data, so only the enable rule is tested here and not the moving of
    // the cursor.
    grid->m_cursor = {0, 0};
    EXPECT_FALSE(enabled(ID_GRID_DATA_REFERENCE)) << "a NULL cell has nothing to show";
    grid->m_cursor = {1, 0};
    EXPECT_TRUE(enabled(ID_GRID_DATA_REFERENCE));
    EXPECT_FALSE(enabled(ID_GRID_LOB_DOWNLOAD)) << "no LOB column";
    EXPECT_FALSE(enabled(ID_GRID_CLOB_DOWNLOAD));

    // The result text and the grid share one pane, so focusing the text hides the grid, and its
    // commands turn grey although the data is still there.
    FocusOn(FocusPlace::ResultText);
    EXPECT_FALSE(enabled(ID_GRID_FIT)) << "no grid shown";
}

TEST_F(EditorKeysTest, CtrlPPrintsTheTextAndSaysSo)
{
    const std::string folder = m_sandbox->folder();
    // Nothing is put between the folder and the file name, so the sandbox folder has to end with a
    // separator.
    const std::u16string pdf = utf8_to_u16(folder + "printed.pdf");
    CWnd* edit = FocusOn(FocusPlace::Editor);
    SetEditorText(u"select 1 from dual", 0, 0);
    m_doc->SetTitle(u"Tarnwick1 *");
    std::u16string savedName;
    // The answers are used in the order the dialogs appear: the print options, the file name, the
    // closing message. The lambdas hold references to savedName and pdf, which are declared
    // earlier and so outlive the script.
    ModalScript person({[](ModalRequest& r) {
                            r.fields["ctrl1008"] = u"1"; // the title on the page
                            return IDOK;
                        },
                        [&](ModalRequest& r) {
                            // The suggested name is read before it is replaced by the path in the
                            // sandbox; the other way round the test would compare its own path.
                            savedName = r.fields["file"];
                            r.fields["file"] = pdf;
                            return IDOK;
                        },
                        [](ModalRequest&) { return IDOK; }});
    Press(edit, Qt::Key_P, Qt::ControlModifier);
    // Stops the test if a dialog was missing or came in addition, which also keeps the index 2
    // below within range.
    ASSERT_EQ(person.requests().size(), 3u);
    // The file is named after the document, not after its modified mark.
    EXPECT_EQ(savedName, u"Tarnwick1.pdf");
    EXPECT_EQ(person.requests()[2].text, u"印刷しました");
    // file_size throws when the file doesn't exist, so a missing file fails the test as much as an
    // empty one.
    EXPECT_GT(std::filesystem::file_size(folder + "printed.pdf"), 0u);
}

// Places where an offered command is greyed on purpose, each with its reason.
constexpr unsigned In(FocusPlace place)
{
    // One bit for each place, taken from the value of the enumerator, so several places fit into
    // one mask. A place added to FocusPlace gets a bit here by itself but not in the masks below.
    return 1u << static_cast<unsigned>(place);
}
constexpr unsigned kInEditor = In(FocusPlace::Editor);
constexpr unsigned kInText = In(FocusPlace::ResultText);
constexpr unsigned kInGrid = In(FocusPlace::ResultGrid);
constexpr unsigned kInFilter = In(FocusPlace::FilterBox);
constexpr unsigned kOffTheGrid = kInEditor | kInText | kInFilter;
constexpr unsigned kEverywhere = kOffTheGrid | kInGrid;

// The range includes both ends and relies on neighbouring command numbers; a single command has
// the same number twice. A command later numbered inside a range is covered by its reason too,
// whether or not that fits.
struct GreyedOnPurpose {
    UINT first;
    UINT last;
    unsigned places;
    const char* reason;
};
// Each entry is a claim the audit checks: where the command is offered in a listed place, it must
// not work there. A place left out claims the opposite. Most editing commands leave out the filter
// box, so they have to work there if they are offered; redo lists it, because the box has only a
// single undo step.
const GreyedOnPurpose kGreyedOnPurpose[] = {
    {ID_COPY_TAB, ID_COPY_IN_CLAUSE, kOffTheGrid, "the copy layouts copy the focused grid's cells"},
    {ID_GRID_SORT, ID_GRID_SORT, kOffTheGrid, "the sort orders the focused grid's rows"},
    {ID_GRID_FIND_COLUMN, ID_GRID_FIND_COLUMN, kOffTheGrid,
     "the column search moves the focused grid's cursor"},
    {ID_GRID_FIT, ID_GRID_FIT, kInText, "the result text takes the grid's place: no grid shows"},
    {ID_GRID_EQUAL_WIDTHS, ID_GRID_EQUAL_WIDTHS, kInText, "no grid shows"},
    {ID_GRID_FIT_DATA, ID_GRID_FIT_DATA_AND_NAMES, kInText, "no grid shows"},
    {ID_SWAP_ROW_COL, ID_SWAP_ROW_COL, kInText, "no grid shows"},
    {ID_INDENT, ID_UNINDENT, kInText | kInGrid,
     "they change the SQL text: the result text is read-only, the grid holds no text"},
    {ID_TO_LOWER_CASE, ID_SORT_LINES_DESCENDING, kInText | kInGrid, "they change the SQL text"},
    {ID_TEXT_TO_C, ID_TEXT_FROM_PLSQL, kInText | kInGrid, "they change the SQL text"},
    {ID_TO_FULL_WIDTH, ID_TO_HALF_WIDTH_ALNUM, kInText | kInGrid, "they change the SQL text"},
    {ID_INSERT_COMMENT, ID_REMOVE_COMMENT, kInText | kInGrid, "they change the SQL text"},
    {ID_SPACES_TO_TABS, ID_TABS_TO_SPACES, kInText | kInGrid, "they change the SQL text"},
    {ID_FORMAT_SQL, ID_FORMAT_SQL, kInText | kInGrid, "it changes the SQL text"},
    {ID_EDIT_FILTER, ID_EDIT_FILTER, kInText | kInGrid, "it changes the SQL text"},
    {ID_EDIT_REPLACE, ID_EDIT_REPLACE, kInText | kInGrid, "it changes the SQL text"},
    {ID_CODE_ASSIST, ID_CODE_ASSIST, kInText | kInGrid, "it types into the SQL text"},
    {ID_SHOW_FUNCTION_PARAMS, ID_SHOW_FUNCTION_PARAMS, kInText | kInGrid,
     "it hints at the SQL text's call"},
    {ID_TOGGLE_OVERWRITE, ID_TOGGLE_OVERWRITE, kInText | kInGrid, "nothing there is typed over"},
    {ID_EDIT_CUT, ID_EDIT_CUT, kInText | kInGrid,
     "only a focused filter box takes it: the result text and the grid are read-only"},
    {ID_EDIT_PASTE, ID_EDIT_PASTE, kInText | kInGrid, "only a focused filter box takes it"},
    {ID_EDIT_DELETE, ID_EDIT_DELETE, kInText | kInGrid, "only a focused filter box takes it"},
    {ID_EDIT_UNDO, ID_EDIT_UNDO, kInText | kInGrid, "only a focused filter box takes it"},
    {ID_EDIT_REDO, ID_EDIT_REDO, kInText | kInGrid | kInFilter,
     "read-only there, and a filter box's edit undoes one step with no redo"},
    {ID_EDIT_BACKSPACE, ID_EDIT_BACKSPACE, kInText, "the result text is read-only"},
    {ID_BOX_SELECT, ID_BOX_SELECT, kInGrid, "a box selection is a text's"},
    {ID_BOOKMARK_TOGGLE, ID_BOOKMARK_EACH_SQL, kInText | kInGrid,
     "bookmarks mark the SQL text's rows"},
    {ID_TOGGLE_BREAKPOINT, ID_TOGGLE_BREAKPOINT, kInText | kInGrid,
     "breakpoints mark the SQL text's rows"},
    {ID_EDIT_LINE_JUMP, ID_EDIT_LINE_JUMP, kInText | kInGrid, "it jumps to a row of the SQL text"},
    {ID_FIND_SELECTION, ID_FIND_SELECTION, kInText | kInGrid,
     "it searches the SQL text for its selected word"},
    {ID_FILE_PRINT, ID_FILE_PRINT, kInText | kInGrid, "it prints the SQL text"},
    {ID_OBJECT_SOURCE_BODY, ID_OBJECT_SOURCE_BODY, kEverywhere,
     "only a package or a type has a body, and the chosen object is a table"},
    {ID_WINDOW_ARRANGE, ID_WINDOW_ARRANGE, kEverywhere,
     "the MDI area arranges no icons: its windows are never minimised"},
};

// The first match wins. An entry whose commands and places are all covered by earlier ones is
// therefore not returned, and the audit then reports it as unused.
const GreyedOnPurpose* GreyedAt(FocusPlace place, UINT id)
{
    for (const GreyedOnPurpose& greyed : kGreyedOnPurpose)
        if ((greyed.places & In(place)) && id >= greyed.first && id <= greyed.last)
            return &greyed;
    return nullptr;
}

// In each place, each command a person is offered there (menu bar, toolbar, the place's context
// menu, the key table in force) is enabled by a handler that does its work, or is greyed on
// purpose; a handler of another place does not count.
TEST_F(EditorKeysTest, EveryOfferedCommandWorksWhereItIsOffered)
{
    PrepareWhatEveryCommandNeeds();
    // Collects the entries that were met, by their address in the table, for the check after the
    // loop.
    std::set<const GreyedOnPurpose*> used;
    for (FocusPlace place : kFocusPlaces) {
        // A person reaches the filter box from the editor.
        FocusOn(FocusPlace::Editor);
        FocusOn(place);
        for (UINT id : OfferedCommands(place)) {
            CCmdUI state;
            state.m_nID = id;
            // TRUE turns a command off when nothing on the route handles it, so the enabled flag
            // doesn't stay at its starting value for an unknown command.
            state.DoUpdate(m_frame, TRUE);
            // Both halves are needed: the query finds a handler even for a greyed command, and the
            // enabled flag adds the state a person would see.
            const bool works = m_frame->OnCmdMsg(id, CN_COMMAND, kCmdQueryOnly) && state.m_bEnabled;
            const GreyedOnPurpose* greyed = GreyedAt(place, id);
            if (greyed != nullptr) {
                used.insert(greyed);
                EXPECT_FALSE(works) << "command " << id << " works in the " << FocusPlaceName(place)
                                    << " now: " << greyed->reason;
            } else {
                EXPECT_TRUE(works) << "command " << id << " is offered in the "
                                   << FocusPlaceName(place) << " but nothing there does it";
            }
        }
    }
    // Keeps the table from going stale: an entry must have been met in at least one of its places.
    // One listing the result text and the grid passes if only one of them offers its commands, or
    // only one command of its range is offered.
    for (const GreyedOnPurpose& greyed : kGreyedOnPurpose)
        EXPECT_EQ(used.count(&greyed), 1u) << "commands " << greyed.first << "-" << greyed.last
                                           << " are offered nowhere listed: " << greyed.reason;
}

} // namespace
