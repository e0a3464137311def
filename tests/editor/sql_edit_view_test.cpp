// The SQL editor view offscreen, split into two panes over one document: insertions only in
// the pane focused last (one undo step), the error-position jump and its parse, go to line,
// the ruler of the top pane, tabs pasted as spaces, the joining of inserted names and the line
// jump dialog, and renaming by the tab-naming command.
#include "document/pevrane_doc.h"
#include "document/view_hints.h"
#include "editor/line_jump_dlg.h"
#include "editor/sql_edit_view.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/splitter_wnd.h"
#include "settings/option_data.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts two editor views over one document and checks what each does with hints, messages and
// dialogs. Text, caret and undo list belong to the document's m_sqlText, so an edit made through
// either pane shows in Text(). Hint sends a request by way of the document, whose m_focusedPane
// decides which pane carries out an insertion; messages that concern one view go straight to
// Pane(row). SetUp resets the global options that the tests change.
class SqlEditViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        g_option.TAB_AS_SPACE = 0;
        g_option.SHOW_COL_NUM = 0;
        g_option.PASTE_OBJECT_NAME_LINE_SIZE = 0;
        // The document is a member of the fixture, so it must not delete itself when its last view
        // closes, as an MFC document otherwise does.
        m_doc.m_bAutoDelete = FALSE;
        ASSERT_TRUE(
            m_parent.Create(nullptr, u"frame", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
        ASSERT_TRUE(m_splitter.CreateStatic(&m_parent, 2, 1));
        CCreateContext context;
        // Both panes are created with the same context, which is how they come to share m_doc.
        context.m_pCurrentDoc = &m_doc;
        for (int row = 0; row < 2; ++row)
            ASSERT_TRUE(
                m_splitter.CreateView(row, 0, RUNTIME_CLASS(CSQLEditView), {600, 200}, &context));
    }
    CSQLEditView* Pane(int row) { return static_cast<CSQLEditView*>(m_splitter.GetPane(row, 0)); }
    std::string Text() { return to_utf8(m_doc.m_sqlText.GetAllText().GetString()); }
    void SetText(const char16_t* text, int row, int col)
    {
        m_doc.m_sqlText.SetText(text);
        m_doc.m_sqlText.SetCaretPos(row, col);
        Pane(0)->m_edit.UpdateWrapRows(TRUE, 0, 0); // the rows are shared by both panes
    }
    void Hint(LPARAM hint, const char16_t* text)
    {
        // The cast only fits a literal to the dispatcher's non-const parameter; a handler that
        // wrote through the pointer would be changing a string literal, which is undefined
        // behaviour.
        DispatchViewHint(&m_doc, hint, const_cast<char16_t*>(text));
    }

    CPevraneDoc m_doc;
    CWnd m_parent;
    CSplitterWnd m_splitter;
};

TEST_F(SqlEditViewTest, StatementIsInsertedOnceInTheLastFocusedPaneAsOneUndoStep)
{
    SetText(u"abcde", 0, 5);
    // Pane 1 is made the last focused one; if both panes answered the hint, the statement would
    // stand in the text twice.
    m_doc.m_focusedPane = 1;
    Hint(HINT_INSERT_STATEMENT, u"select 1 from dual");
    EXPECT_EQ(Text(), "abcde\r\nselect 1 from dual");
    // One Undo has to take back the line break put before the statement together with the
    // statement.
    m_doc.m_sqlText.Undo();
    EXPECT_EQ(Text(), "abcde");
    EXPECT_FALSE(Pane(0)->IsFocusedPane());
    Hint(HINT_EDITOR_SPLIT, nullptr);
    EXPECT_EQ(m_doc.m_focusedPane, 0);
    EXPECT_TRUE(Pane(0)->IsFocusedPane());
}

TEST_F(SqlEditViewTest, RenamingKeepsTheModifiedMark)
{
    m_doc.SetModifiedFlag(TRUE);
    Hint(HINT_SET_TITLE, u"report");
    EXPECT_EQ(to_utf8(m_doc.GetTitle().GetString()), "report *");
}

TEST_F(SqlEditViewTest, ErrorPositionParseRefusesIncompleteAndOverflowingNumbers)
{
    struct Case {
        const char16_t* message;
        bool ok;
        int row, col;
    } const cases[] = {
        {u"ORA-00904 [row:3,col:8] invalid", true, 3, 8},
        {u"[row:-1,col:2]", true, -1, 2},
        {u"[row:3,col:8", false, 0, 0},
        {u"[row:3]", false, 0, 0},
        {u"[row:99999999999,col:1]", false, 0, 0},
        {u"[row:x,col:1]", false, 0, 0},
    };
    // The position may stand anywhere in the message and may be negative. Refused are a missing
    // closing bracket, a missing column, letters, and 99999999999, which does not fit in a 32-bit
    // int.
    for (const Case& c : cases) {
        int row = 0;
        int col = 0;
        EXPECT_EQ(ParseErrorPosition(c.message, &row, &col), c.ok) << to_utf8(c.message);
        // The numbers are compared only after a successful parse, so the test does not fix what a
        // refused message leaves in row and col.
        if (c.ok) {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(col, c.col);
        }
    }
}

TEST_F(SqlEditViewTest, ErrorPositionSelectsTheWordThere)
{
    SetText(u"select\nfrom\nwhere x = bad_col and y", 0, 0);
    // The hint carries no text: the message reaches the view through g_msg_buf, which therefore
    // has to be filled first. Its numbers count from 1, so row 3, column 11 is row 2, index 10,
    // the "b" of bad_col.
    wfmt_snprintf(g_msg_buf, kMsgBufSize, u"ORA-00904 [row:3,col:11]");
    Hint(HINT_SHOW_ERROR_POS, nullptr);
    EXPECT_EQ(to_utf8(m_doc.m_sqlText.GetSelectedString().GetString()), "bad_col");
    m_doc.m_sqlText.SetCaretPos(0, 2);
    Pane(0)->m_edit.ClearSelection(FALSE);
    // With counting from 1, row 0 names no row, so the caret must stay at column 2 where it was
    // just put.
    wfmt_snprintf(g_msg_buf, kMsgBufSize, u"[row:0,col:1]");
    Hint(HINT_SHOW_ERROR_POS, nullptr);
    EXPECT_EQ(m_doc.m_sqlText.GetCaretPos().x, 2);
}

TEST_F(SqlEditViewTest, GotoLineBeyondTheTextSelectsTheLastRow)
{
    SetText(u"one\ntwo\nthree", 0, 1);
    // The row in this message counts from 0, so 1 selects "two" together with its line break; the
    // last row has no line break to select.
    Pane(0)->SendMessage(WM_GOTO_LINE, 1, 0);
    EXPECT_EQ(to_utf8(m_doc.m_sqlText.GetSelectedString().GetString()), "two\r\n");
    Pane(0)->SendMessage(WM_GOTO_LINE, 40, 0);
    EXPECT_EQ(to_utf8(m_doc.m_sqlText.GetSelectedString().GetString()), "three");
}

TEST_F(SqlEditViewTest, RulerOnlyInTheTopPaneAndTabsPastedAsSpaces)
{
    g_option.SHOW_COL_NUM = 1;
    Hint(HINT_APPLY_SETTINGS, nullptr);
    EXPECT_NE(Pane(0)->m_edit.m_options & EOPT_RULER, 0u);
    EXPECT_EQ(Pane(1)->m_edit.m_options & EOPT_RULER, 0u);
    g_option.TAB_AS_SPACE = 1;
    g_option.TABSTOP = 8;
    Hint(HINT_APPLY_SETTINGS, nullptr);
    SetText(u"", 0, 0);
    // The "a" takes column 0 and three spaces follow, so "b" lands in column 4 even with TABSTOP
    // at 8.
    Pane(0)->PasteText(u"a\tb");
    EXPECT_EQ(Text(), "a   b");
    EXPECT_EQ(to_utf8(Pane(0)->m_edit.m_noColorQuote == u'"' ? u"q" : u"-"), "q");
}

TEST_F(SqlEditViewTest, NamesJoinWhatStandsBeforeTheCaret)
{
    SetText(u"select emp", 0, 7);
    Hint(HINT_INSERT_NAMES, u"NAME");
    EXPECT_EQ(Text(), "select emp"); // the caret stands before a word
    SetText(u"select ename", 0, 12);
    Hint(HINT_INSERT_NAMES, u"SAL");
    EXPECT_EQ(Text(), "select ename, SAL");
    SetText(u"select ", 0, 7);
    Hint(HINT_INSERT_NAMES, u"SAL");
    EXPECT_EQ(Text(), "select SAL");
    // The "e." already typed is not repeated when the inserted name begins with it.
    SetText(u"select e.", 0, 9);
    Hint(HINT_INSERT_NAMES, u"e.SAL");
    EXPECT_EQ(Text(), "select e.SAL");
    // "select " and fifteen letters make a row of 22 characters, over the limit of 21, so the
    // comma stays on that row and the name goes to the next one behind a tab.
    g_option.PASTE_OBJECT_NAME_LINE_SIZE = 21;
    SetText(u"select aaaaaaaaaaaaaaa", 0, 22);
    Hint(HINT_INSERT_NAMES, u"COMMS");
    EXPECT_EQ(Text(), "select aaaaaaaaaaaaaaa,\r\n\tCOMMS");
}

} // namespace

TEST_F(SqlEditViewTest, LineJumpDialogMovesTheCaretToTheStartOfTheRowTyped)
{
    struct Case {
        const char16_t* typed;
        int answer;
        int row, col;
    } const cases[] = {
        {u"2", IDOK, 1, 0},
        {u"40", IDOK, 2, 0}, // beyond the text: the last row
        {u"2", IDCANCEL, 0, 2},
    };
    for (const Case& c : cases) {
        SetText(u"one\ntwo\nthree", 0, 2);
        // Gives each round a selection to lose: OK must clear it along with moving the caret,
        // while Cancel must keep both.
        Pane(0)->m_edit.SetSelection(0, 0, 2, 0, FALSE);
        std::vector<std::u16string> opened;
        int round = 0;
        // The answerer captures locals of this pass by reference, so the previous one has to be
        // put back before the pass ends.
        ModalAnswerer previous = SetModalAnswerer([&](ModalRequest& r) {
            opened.push_back(r.fields["ctrl2211"]);
            // The first round presses OK on "0", which stays disabled and so does nothing.
            r.fields["ctrl2211"] = round++ == 0 ? u"0" : c.typed;
            // round was already raised above, so 1 still means the first round; the second gives
            // the case's own answer.
            return round == 1 ? static_cast<int>(IDOK) : c.answer;
        });
        Pane(0)->SendMessage(WM_COMMAND, ID_EDIT_LINE_JUMP, 0);
        SetModalAnswerer(previous);
        // Two entries show that the dialog stayed open after the OK on "0", and that its box held
        // "0" both times.
        EXPECT_EQ(opened, (std::vector<std::u16string>{u"0", u"0"})) << to_utf8(c.typed);
        EXPECT_EQ(m_doc.m_sqlText.GetCaretPos().y, c.row) << to_utf8(c.typed);
        EXPECT_EQ(m_doc.m_sqlText.GetCaretPos().x, c.col) << to_utf8(c.typed);
        EXPECT_EQ(Pane(0)->m_edit.HasSelection(), c.answer != IDOK) << to_utf8(c.typed);
    }
}

// Typing into the line box as a person does: the box empty on the way must not stop the typing
// with a message (which would take the next key), and OK follows the number in the box.
TEST(LineJumpDlgTest, EditsOnTheWayToANumberAreNoError)
{
    EnsureTestApplication();
    CLineJumpDlg dialog;
    std::vector<std::u16string> boxes;
    bool okEnabled = false;
    ModalAnswerer previous = SetModalAnswerer([&](ModalRequest& r) {
        // Message boxes come through the same answerer as the dialog. They are noted and answered
        // here, so an unwanted one shows up in the check at the end.
        if (r.kind == "MessageBox") {
            boxes.push_back(r.text);
            return static_cast<int>(IDOK);
        }
        auto* edit = dynamic_cast<CEdit*>(dialog.GetDlgItem(IDC_LINE_NUMBER));
        if (edit == nullptr)
            return static_cast<int>(IDCANCEL);
        // The box goes through "2", "25", "2", empty and "3", so the empty state is passed on the
        // way to a valid number.
        for (Qt::Key key :
             {Qt::Key_2, Qt::Key_5, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_3}) {
            // Qt's codes for the digit keys equal their character codes, so the key converts
            // straight to its digit; Backspace has a code outside that range and needs its control
            // character spelled out.
            const QString text = key == Qt::Key_Backspace ? QString("\b") : QString(QChar(key));
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QApplication::sendEvent(edit->GetEditorWidget(), &press);
        }
        r.fields["ctrl2211"] = edit->GetWindowText();
        // Read while the dialog is still open, since the button's window is gone once DoModal has
        // returned.
        okEnabled = dialog.m_okButton.IsWindowEnabled() != FALSE;
        return static_cast<int>(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    SetModalAnswerer(previous);
    // The message part runs only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(boxes.empty()) << to_utf8(boxes.front());
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(dialog.m_line, 3);
}
