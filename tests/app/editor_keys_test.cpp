// The keys of the running program as a keyboard user meets them: real key presses through the
// main frame in each place the focus can be (SQL editor, result text, result grid, an object
// bar's filter box), the key table following the focus, the program's keys winning over the
// toolkit's own shortcuts, a user's key assignment, and the audit that every command of the
// menus, context menus, toolbar and default keys has a handler somewhere.
#include "document/pevrane_doc.h"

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
#include "platform/base/key_state.h"
#include "platform/base/utf8.h"
#include "platform/ui/accel.h"
#include "platform/ui/accel_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/edit.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "support/modal_recorder.h"
#include "support/modal_script.h"
#include "support/u16.h"
#include "text/edit_line.h"

#include <QApplication>
#include <QKeyEvent>

#include <filesystem>
#include <set>
#include <string>

namespace {

enum class Focus { Editor, ResultText, ResultGrid, FilterBox };
const Focus kFocusStates[] = {Focus::Editor, Focus::ResultText, Focus::ResultGrid,
                              Focus::FilterBox};

const char* FocusName(Focus focus)
{
    switch (focus) {
    case Focus::Editor:
        return "editor";
    case Focus::ResultText:
        return "result text";
    case Focus::ResultGrid:
        return "result grid";
    case Focus::FilterBox:
        return "filter box";
    }
    return "";
}

template <class T> T* FindView(CDocument* doc)
{
    for (CView* view : doc->GetViews())
        if (auto* wanted = dynamic_cast<T*>(view))
            return wanted;
    return nullptr;
}

std::string Utf8(const CString& text)
{
    return to_utf8(text.GetString());
}

// The rows joined by line feeds.
std::string WholeText(const CEditData& text)
{
    std::u16string whole;
    for (int row = 0; row < text.GetLineCount(); ++row) {
        if (row > 0)
            whole += u'\n';
        whole.append(text.GetLineText(row), static_cast<size_t>(text.GetLineLength(row)));
    }
    return to_utf8(whole);
}

class EditorKeysTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartLoggedIn();
        m_frame = m_app->MainFrame();
        ASSERT_NE(m_frame, nullptr);
        m_doc = ActiveDoc();
        ASSERT_NE(m_doc, nullptr);
        m_editor = FindView<CSQLEditView>(m_doc);
        m_text = FindView<CSQLExplainView>(m_doc);
        ASSERT_NE(m_editor, nullptr);
        ASSERT_NE(m_text, nullptr);
    }

    void Command(UINT id) { m_frame->SendMessage(WM_COMMAND, id, 0); }

    // Puts the focus where a person would click; the window that has it.
    CWnd* FocusOn(Focus focus)
    {
        switch (focus) {
        case Focus::Editor:
            Command(ID_ACTIVATE_EDITOR);
            m_editor->m_edit.SetFocus();
            return &m_editor->m_edit;
        case Focus::ResultText:
            Command(ID_ACTIVATE_RESULT_TEXT);
            m_text->m_edit.SetFocus();
            return &m_text->m_edit;
        case Focus::ResultGrid: {
            Command(ID_ACTIVATE_RESULT_GRID);
            CGridView* grid = FindView<CGridView>(m_doc);
            grid->m_grid.SetFocus();
            return &grid->m_grid;
        }
        case Focus::FilterBox:
            g_object_bar.m_filter.m_edit->SetFocus();
            return g_object_bar.m_filter.m_edit;
        }
        return nullptr;
    }

    // A key press as the toolkit delivers it: first offered as a shortcut, then pressed.
    // Returns whether the program claimed it before the toolkit's shortcuts.
    static bool Press(CWnd* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        key_state_set(VK_CONTROL, modifiers & Qt::ControlModifier);
        key_state_set(VK_SHIFT, modifiers & Qt::ShiftModifier);
        key_state_set(VK_MENU, modifiers & Qt::AltModifier);
        QWidget* widget = target->GetClientWidget();
        QKeyEvent shortcut(QEvent::ShortcutOverride, key, modifiers);
        shortcut.ignore();
        QApplication::sendEvent(widget, &shortcut);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(widget, &press);
        key_state_clear();
        return shortcut.isAccepted();
    }

    void SetEditorText(const char16_t* text, int row, int column)
    {
        m_doc->m_sqlText.SetText(text);
        m_editor->m_edit.ClearSelection(FALSE);
        m_editor->m_edit.RecalcLayout(FALSE);
        m_doc->m_sqlText.SetCaretPos(row, column);
        m_editor->m_edit.UpdateCaret(FALSE, TRUE);
    }

    CMainFrame* m_frame = nullptr;
    CPevraneDoc* m_doc = nullptr;
    CSQLEditView* m_editor = nullptr;
    CSQLExplainView* m_text = nullptr;
};

TEST_F(EditorKeysTest, KeyTableFollowsTheFocus)
{
    const struct {
        Focus focus;
        int mode;
    } kCases[] = {{Focus::Editor, ACCEL_MODE_FULL},
                  {Focus::ResultGrid, ACCEL_MODE_NOEDIT},
                  {Focus::ResultText, ACCEL_MODE_FULL},
                  {Focus::FilterBox, ACCEL_MODE_NOEDIT},
                  {Focus::Editor, ACCEL_MODE_FULL}};
    for (const auto& c : kCases) {
        FocusOn(c.focus);
        EXPECT_EQ(m_frame->GetAccelMode(), c.mode) << FocusName(c.focus);
    }
}

TEST_F(EditorKeysTest, DefaultKeysEditAndMoveInTheSqlEditor)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        POINT from;
        const char16_t* text; // after the key
        POINT caret;
        const char* selected;
    };
    const char16_t* kText = u"select ename\nfrom emp\nwhere sal > 100";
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
        {Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier, {2, 1},
         u"select ename\nFROM EMP\nwhere sal > 100", {2, 1}, ""},
        {Qt::Key_Tab, {}, {0, 1}, u"select ename\n\tfrom emp\nwhere sal > 100", {1, 1}, ""},
    };
    CWnd* edit = FocusOn(Focus::Editor);
    for (const Case& c : kCases) {
        SetEditorText(kText, c.from.y, c.from.x);
        Press(edit, c.key, c.modifiers);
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
    CWnd* edit = FocusOn(Focus::Editor);
    SetEditorText(u"select 1 from dual\n/\nselect 2 from dual", 2, 3);
    Press(edit, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(m_doc->m_sqlText.GetLineFlags(2, LINE_BOOKMARK));
    m_doc->m_sqlText.SetCaretPos(0, 0);
    Press(edit, Qt::Key_F2);
    EXPECT_EQ(m_doc->m_sqlText.GetCaretPos().y, 2) << "F2 goes to the next bookmark";
    m_doc->m_sqlText.SetCaretPos(0, 0);
    Press(edit, Qt::Key_F2, Qt::ControlModifier);
    m_doc->m_sqlText.SetCaretPos(2, 0);
    Press(edit, Qt::Key_F2);
    EXPECT_EQ(m_doc->m_sqlText.GetCaretPos().y, 0) << "F2 on the last bookmark wraps to the first";
    Press(edit, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(m_doc->m_sqlText.GetCaretPos().y, 2) << "Shift+F2 on the first wraps to the last";
    Press(edit, Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(m_doc->m_sqlText.GetLineFlags(2, LINE_BOOKMARK));

    Press(edit, Qt::Key_B, Qt::ControlModifier);
    Press(edit, Qt::Key_Right, Qt::ShiftModifier);
    Press(edit, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_TRUE(m_doc->m_sqlText.m_disp.m_boxSel) << "Ctrl+B makes the next selection a box";

    SetEditorText(u"select * from EMP e where e.", 0, 28);
    Press(edit, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(m_editor->m_edit.m_popupShown) << "Ctrl+Space lists the alias's columns";
    Press(edit, Qt::Key_Down);
    EXPECT_EQ(m_doc->m_sqlText.GetCaretPos().y, 0) << "Down moves in the list, not the text";
    Press(edit, Qt::Key_Escape);
    EXPECT_FALSE(m_editor->m_edit.m_popupShown);
}

TEST_F(EditorKeysTest, EscapeBoundToKeywordCompletionClosesAContextListAndCompletesAWord)
{
    m_frame->m_accelTable.Add(static_cast<WORD>(ID_COMPLETE_KEYWORD), VK_ESCAPE, kAccelBaseVirt);
    m_frame->BuildAccelerators();
    ASSERT_EQ(g_escape_cmd, static_cast<int>(ID_COMPLETE_KEYWORD));
    CWnd* edit = FocusOn(Focus::Editor);
    SetEditorText(u"select * from DEPT d where d.", 0, 29);
    Press(edit, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(m_editor->m_edit.m_popupShown);
    Press(edit, Qt::Key_Escape);
    EXPECT_FALSE(m_editor->m_edit.m_popupShown) << "a context list closes";
    EXPECT_EQ(WholeText(m_doc->m_sqlText), "select * from DEPT d where d.");

    SetEditorText(u"selec", 0, 5);
    Press(edit, Qt::Key_Escape);
    EXPECT_EQ(WholeText(m_doc->m_sqlText), "SELECT") << "a word steps through the keywords";
}

TEST_F(EditorKeysTest, ResultTextTakesTheCaretKeysAndGivesNoEditing)
{
    CWnd* text = FocusOn(Focus::ResultText);
    m_text->AppendText(u"first line\nsecond line");
    m_doc->m_resultText.SetCaretPos(0, 0);
    m_text->m_edit.UpdateCaret(FALSE, TRUE);
    Press(text, Qt::Key_Down);
    Press(text, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Utf8(m_text->m_edit.GetSelectedString()), "second line");
    Press(text, Qt::Key_Delete);
    Press(text, Qt::Key_Backspace);
    EXPECT_EQ(m_doc->m_resultText.GetLineLength(1), 11) << "the result text is read-only";
}

TEST_F(EditorKeysTest, FilterBoxTakesTheEditingKeysWhereverTheViewIs)
{
    CEdit* filter = g_object_bar.m_filter.m_edit;
    ASSERT_NE(filter, nullptr);
    for (Focus active : {Focus::Editor, Focus::ResultText, Focus::ResultGrid}) {
        FocusOn(active);
        SetEditorText(u"select 1 from dual", 0, 0);
        filter->SetWindowText(u"EMP%");
        CWnd* box = FocusOn(Focus::FilterBox);
        Press(box, Qt::Key_A, Qt::ControlModifier);
        int start = 0;
        int end = 0;
        filter->GetSel(start, end);
        EXPECT_EQ(end - start, 4) << FocusName(active);
        Press(box, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(to_utf8(filter->GetWindowText()), "") << FocusName(active);
        Press(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(to_utf8(filter->GetWindowText()), "EMP%") << FocusName(active);
        EXPECT_EQ(m_doc->m_sqlText.GetLineLength(0), 18) << "the editor is untouched";
    }
}

TEST_F(EditorKeysTest, ProgramKeysWinOverTheToolkitShortcuts)
{
    CWnd* edit = FocusOn(Focus::Editor);
    SetEditorText(u"select 1 from dual", 0, 0);
    const int pane = static_cast<CChildFrame*>(m_frame->MDIGetActive())->GetResultPane();
    EXPECT_TRUE(Press(edit, Qt::Key_W, Qt::ControlModifier)) << "Ctrl+W is the program's";
    EXPECT_NE(static_cast<CChildFrame*>(m_frame->MDIGetActive())->GetResultPane(), pane)
        << "Ctrl+W switches the result view and keeps the document";
    EXPECT_EQ(ActiveDoc(), m_doc);
    EXPECT_FALSE(Press(edit, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier))
        << "an unassigned key stays the toolkit's";
}

TEST_F(EditorKeysTest, UserAssignmentRunsInTheEditor)
{
    m_frame->m_accelTable.Add(static_cast<WORD>(ID_SQL_EXECUTE), VK_RETURN,
                              kAccelBaseVirt | FCONTROL);
    m_frame->BuildAccelerators();
    CWnd* edit = FocusOn(Focus::Editor);
    SetEditorText(u"select 'ran' from dual", 0, 22);
    ModalRecorder answers(IDOK);
    Press(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(m_doc->m_sqlText.GetLineCount(), 1) << "no line break was typed";
    EXPECT_GT(m_doc->m_resultText.GetLineCount(), 1) << "the statement ran";
}

// The toolkit key of a virtual key of the default table.
Qt::Key QtKeyOf(WORD vk)
{
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return static_cast<Qt::Key>(vk);
    constexpr WORD kFunctionKeys = 12;
    if (vk >= VK_F1 && vk < VK_F1 + kFunctionKeys)
        return static_cast<Qt::Key>(Qt::Key_F1 + (vk - VK_F1));
    switch (vk) {
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_UP:
        return Qt::Key_Up;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_END:
        return Qt::Key_End;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_SPACE:
        return Qt::Key_Space;
    default:
        return Qt::Key_unknown;
    }
}

Qt::KeyboardModifiers ModifiersOf(BYTE fVirt)
{
    Qt::KeyboardModifiers modifiers;
    if (fVirt & FCONTROL)
        modifiers |= Qt::ControlModifier;
    if (fVirt & FSHIFT)
        modifiers |= Qt::ShiftModifier;
    if (fVirt & FALT)
        modifiers |= Qt::AltModifier;
    return modifiers;
}

// Keys that move or edit inside whatever control has the focus: outside an editor the grid
// and the filter box keep them.
bool BelongsToTheFocusedControl(const ACCEL& entry)
{
    switch (entry.key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_BACK:
    case VK_DELETE:
        return true;
    case VK_TAB:
        return !(entry.fVirt & FCONTROL);
    default:
        return false;
    }
}

TEST_F(EditorKeysTest, EveryDefaultKeyReachesTheTableOfTheFocusedPlace)
{
    for (Focus focus : kFocusStates) {
        CWnd* target = FocusOn(focus);
        const bool editor = focus == Focus::Editor || focus == Focus::ResultText;
        for (const ACCEL& entry : g_default_accel_table) {
            const Qt::Key key = QtKeyOf(entry.key);
            ASSERT_NE(key, Qt::Key_unknown) << entry.key;
            key_state_set(VK_CONTROL, entry.fVirt & FCONTROL);
            key_state_set(VK_SHIFT, entry.fVirt & FSHIFT);
            key_state_set(VK_MENU, entry.fVirt & FALT);
            QKeyEvent shortcut(QEvent::ShortcutOverride, key, ModifiersOf(entry.fVirt));
            shortcut.ignore();
            QApplication::sendEvent(target->GetClientWidget(), &shortcut);
            key_state_clear();
            const bool expected = editor || !BelongsToTheFocusedControl(entry);
            EXPECT_EQ(shortcut.isAccepted(), expected)
                << FocusName(focus) << ": " << Utf8(FormatAccelKey(entry)) << " -> " << entry.cmd;
            // In the editor every default key does something or is deliberately greyed there.
            if (focus == Focus::Editor) {
                EXPECT_TRUE(m_frame->OnCmdMsg(entry.cmd, CN_COMMAND, kCmdQueryOnly))
                    << Utf8(FormatAccelKey(entry)) << " -> " << entry.cmd;
            }
        }
    }
}

// The state of a command as its menu item would show it.
class EnableProbe : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        enabled = on;
        m_bEnableChanged = TRUE;
    }
    BOOL enabled = FALSE;
};

TEST_F(EditorKeysTest, BlockCommandsFromTheMenuWithTheirEnableRules)
{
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
    const char16_t* kRows = u"b row\n\na row\nc";
    const Case kCases[] = {
        {"comment three rows", ID_INSERT_COMMENT, kRows, {0, 0}, {2, 2}, true,
         u"--b row\n--\n--a row\nc", true},
        {"comment the caret row", ID_INSERT_COMMENT, kRows, {-1, -1}, {2, 2}, true,
         u"b row\n\n--a row\nc", false},
        {"uncomment the first mark only", ID_REMOVE_COMMENT, u"  -- --x\nplain", {-1, -1}, {0, 0},
         true, u"   --x\nplain", false},
        {"upper case of the caret row only", ID_TO_UPPER_CASE, kRows, {-1, -1}, {1, 2}, true,
         u"b row\n\nA ROW\nc", false},
        {"lower case of the selection", ID_TO_LOWER_CASE, u"ABC DEF", {0, 0}, {3, 0}, true,
         u"abc DEF", false},
        {"full width of the caret row only", ID_TO_FULL_WIDTH_ALNUM, u"ab\ncd", {-1, -1}, {0, 1},
         true, u"ab\nｃｄ", false},
        {"sort needs two rows", ID_SORT_LINES_ASCENDING, kRows, {0, 0}, {3, 0}, false, kRows, true},
        {"sort two rows", ID_SORT_LINES_ASCENDING, kRows, {0, 0}, {5, 2}, true,
         u"\na row\nb row\nc", false},
        {"reverse needs two rows", ID_REVERSE_LINES, kRows, {-1, -1}, {0, 0}, false, kRows,
         false},
        {"join at the last row", ID_JOIN_LINES, kRows, {-1, -1}, {0, 3}, true, kRows, false},
        {"join the caret row", ID_JOIN_LINES, kRows, {-1, -1}, {1, 0}, true,
         u"b row\na row\nc", false},
        {"join inside the selection", ID_JOIN_LINES, kRows, {2, 0}, {1, 2}, true,
         u"b rowa row\nc", true},
    };
    FocusOn(Focus::Editor);
    for (const Case& c : kCases) {
        SetEditorText(c.text, c.caret.y, c.caret.x);
        if (c.anchor.y >= 0)
            m_editor->m_edit.SetSelection(c.anchor.x, c.anchor.y, c.caret.x, c.caret.y, FALSE);
        EnableProbe probe;
        probe.m_nID = c.command;
        m_frame->OnCmdMsg(c.command, CN_UPDATE_COMMAND_UI, &probe);
        EXPECT_EQ(probe.enabled != FALSE, c.enabled) << c.name;
        Command(c.command);
        EXPECT_EQ(WholeText(m_doc->m_sqlText), to_utf8(std::u16string(c.after))) << c.name;
        EXPECT_EQ(m_editor->m_edit.HasSelection() != FALSE, c.selectionStays) << c.name;
    }
}

TEST_F(EditorKeysTest, BookmarkOnEveryStatementMarksItsFirstRow)
{
    FocusOn(Focus::Editor);
    SetEditorText(u"\nselect 1 from dual\n/\n\nbegin\n  null;\nend;\n/\nselect 2 from dual\n/", 0, 0);
    Command(ID_BOOKMARK_EACH_SQL);
    std::vector<int> marked;
    for (int row = 0; row < m_doc->m_sqlText.GetLineCount(); ++row)
        if (m_doc->m_sqlText.GetLineFlags(row, LINE_BOOKMARK))
            marked.push_back(row);
    EXPECT_EQ(marked, (std::vector<int>{1, 4, 8}));

    SetEditorText(u"", 0, 0);
    Command(ID_BOOKMARK_EACH_SQL);
    EXPECT_FALSE(m_doc->m_sqlText.GetLineFlags(0, LINE_BOOKMARK));
}

TEST_F(EditorKeysTest, LastEditPositionReturnsBehindTheLastTyping)
{
    CWnd* edit = FocusOn(Focus::Editor);
    SetEditorText(u"select 1\nfrom dual", 1, 4);
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, u"x"_qs);
    QApplication::sendEvent(edit->GetClientWidget(), &typed);
    ASSERT_EQ(WholeText(m_doc->m_sqlText), "select 1\nfromx dual");
    Press(edit, Qt::Key_Home, Qt::ControlModifier);
    Command(ID_LAST_EDIT_POSITION);
    const POINT caret = m_doc->m_sqlText.GetCaretPos();
    EXPECT_EQ(caret.y, 1);
    EXPECT_EQ(caret.x, 5);
}

TEST_F(EditorKeysTest, GridCommandsFollowTheShownPaneAndTheCursorCell)
{
    FocusOn(Focus::Editor);
    SetEditorText(u"select null empty_value, 'a long value in a cell' text_value from dual", 0, 0);
    ModalRecorder answers(IDOK);
    Command(ID_SQL_EXECUTE);
    CGridView* view = FindView<CGridView>(m_doc);
    ASSERT_NE(view, nullptr);
    CGridData* grid = view->m_grid.GetGridData();
    ASSERT_EQ(grid->GetColCount(), 2);
    auto enabled = [this](UINT id) {
        EnableProbe probe;
        probe.m_nID = id;
        m_frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe);
        return probe.enabled != FALSE;
    };

    FocusOn(Focus::ResultGrid);
    EXPECT_TRUE(enabled(ID_GRID_EQUAL_WIDTHS));
    Command(ID_GRID_FIT_DATA);
    const int fitted = view->m_grid.GetColWidth(1);
    Command(ID_GRID_EQUAL_WIDTHS);
    EXPECT_EQ(view->m_grid.GetColWidth(0), 100);
    EXPECT_EQ(view->m_grid.GetColWidth(1), 100);
    EXPECT_NE(fitted, 100) << "the fit measured the long value";

    grid->m_cursor = {0, 0};
    EXPECT_FALSE(enabled(ID_GRID_DATA_REFERENCE)) << "a NULL cell has nothing to show";
    grid->m_cursor = {1, 0};
    EXPECT_TRUE(enabled(ID_GRID_DATA_REFERENCE));
    EXPECT_FALSE(enabled(ID_GRID_LOB_DOWNLOAD)) << "no LOB column";
    EXPECT_FALSE(enabled(ID_GRID_CLOB_DOWNLOAD));

    FocusOn(Focus::ResultText);
    EXPECT_FALSE(enabled(ID_GRID_FIT)) << "no grid shown";
}

TEST_F(EditorKeysTest, CtrlPPrintsTheTextAndSaysSo)
{
    const std::string folder = m_sandbox->folder();
    const std::u16string pdf = utf8_to_u16(folder + "printed.pdf");
    CWnd* edit = FocusOn(Focus::Editor);
    SetEditorText(u"select 1 from dual", 0, 0);
    m_doc->SetTitle(u"Tarnwick1 *");
    std::u16string savedName;
    ModalScript person({[](ModalRequest& r) {
                            r.fields["ctrl1008"] = u"1"; // the title on the page
                            return IDOK;
                        },
                        [&](ModalRequest& r) {
                            savedName = r.fields["file"];
                            r.fields["file"] = pdf;
                            return IDOK;
                        },
                        [](ModalRequest&) { return IDOK; }});
    Press(edit, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(person.requests().size(), 3u);
    EXPECT_EQ(savedName, u"Tarnwick1 *.pdf");
    EXPECT_EQ(person.requests()[2].text, u"印刷しました");
    EXPECT_GT(std::filesystem::file_size(folder + "printed.pdf"), 0u);
}

// Commands offered without a handler of their own, each with its reason.
struct Exception {
    UINT id;
    const char* reason;
};
const Exception kUnhandled[] = {
    {ID_WINDOW_ARRANGE, "the MDI area arranges no icons: its windows are never minimised"},
};

void CollectMenuIds(CMenu* menu, std::set<UINT>* ids)
{
    for (int i = 0; menu != nullptr && i < menu->GetMenuItemCount(); ++i) {
        if (CMenu* sub = menu->GetSubMenu(i)) {
            CollectMenuIds(sub, ids);
            continue;
        }
        const UINT id = menu->GetMenuItemID(i);
        if (id != 0 && id != static_cast<UINT>(-1))
            ids->insert(id);
    }
}

TEST_F(EditorKeysTest, EveryOfferedCommandHasAHandlerInSomeFocusState)
{
    std::set<UINT> offered;
    RegisterSqlEditContextMenu();
    for (UINT menuId : {static_cast<UINT>(IDR_MAINFRAME), static_cast<UINT>(IDR_SQLTYPE),
                        static_cast<UINT>(IDR_SQL_EDIT_CONTEXT_MENU)}) {
        CMenu menu;
        if (menu.LoadMenu(menuId))
            CollectMenuIds(&menu, &offered);
    }
    std::vector<UINT> buttons;
    ASSERT_TRUE(LoadToolBarResource(IDR_MAINFRAME, &buttons));
    for (const UINT button : buttons)
        if (button != ID_SEPARATOR)
            offered.insert(button);
    for (const ACCEL& entry : g_default_accel_table)
        offered.insert(entry.cmd);
    ASSERT_GT(offered.size(), 100u);

    std::set<UINT> handled;
    for (Focus focus : kFocusStates) {
        FocusOn(focus);
        for (UINT id : offered)
            if (m_frame->OnCmdMsg(id, CN_COMMAND, kCmdQueryOnly))
                handled.insert(id);
    }
    for (const Exception& exception : kUnhandled)
        EXPECT_EQ(handled.count(exception.id), 0u) << exception.id << " is handled now: "
                                                   << exception.reason;
    for (UINT id : offered) {
        if (handled.count(id) != 0)
            continue;
        bool excepted = false;
        for (const Exception& exception : kUnhandled)
            excepted = excepted || exception.id == id;
        EXPECT_TRUE(excepted) << "command " << id << " is offered but nothing handles it";
    }
}

} // namespace
