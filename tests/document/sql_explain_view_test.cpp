// The result text pane offscreen: appends kept to MAX_MSG_ROW rows (one statement's output
// whole), the separator's width and its line break, clearing, and a double click on an error
// line sending the editor to it.
#include "controls/common/status_texts.h"
#include "controls/search/search_param.h"
#include "document/pevrane_doc.h"
#include "document/sql_explain_view.h"
#include "document/view_hints.h"
#include "platform/base/msg_buf.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/edit.h"
#include "platform/ui/frame_wnd.h"
#include "settings/option_data.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Drives the result text pane through the same hints, window messages and commands the program
// uses, then checks the document's result text, caret and selection. Output hints go through the
// document to the pane, which writes them into the document's text; a separator marks where one
// statement's output ends, and that decides which old rows may be dropped. A second attached view
// stands in for the editor and records the error positions the pane sends out. Row limit, line
// length and search settings are globals, so the tests set what they depend on before sending
// hints.
class ErrorPosRecorder : public CView {
public:
    void OnUpdate(CView*, LPARAM hint, void*) override
    {
        // The position text travels in the global message buffer, not in the hint's object, so it
        // is copied here before the buffer can change.
        if (hint == HINT_SHOW_ERROR_POS)
            m_positions.push_back(to_utf8(g_msg_buf));
    }
    std::vector<std::string> m_positions;
};

class SqlExplainViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        // Tests change these globals, so each one starts from the same limits.
        g_option.MAX_MSG_ROW = 1000;
        g_option.LINE_LEN = 120;
        // The document is a fixture member and must not delete itself when its views detach.
        m_doc.m_bAutoDelete = FALSE;
        ASSERT_TRUE(
            m_parent.Create(nullptr, u"frame", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
        m_doc.AddView(&m_view);
        m_doc.AddView(&m_editor);
        ASSERT_TRUE(m_view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400),
                                  &m_parent, 1));
    }
    std::string Text() { return to_utf8(m_doc.m_resultText.GetAllText().str()); }
    // Callers pass the text of temporary strings, which live only until this call returns, so the
    // pane has to use the text during the dispatch.
    void Hint(LPARAM hint, const char16_t* text = nullptr)
    {
        DispatchViewHint(&m_doc, hint, const_cast<char16_t*>(text));
    }

    // Members are destroyed in reverse order, so both views go before the frame and the document
    // they are attached to.
    CPevraneDoc m_doc;
    CFrameWnd m_parent;
    CSQLExplainView m_view;
    ErrorPosRecorder m_editor;
};

TEST_F(SqlExplainViewTest, AppendsKeepTheLastMaxMsgRowRows)
{
    // All of this is one statement's output, so it grows past the limit of 1000 without losing a
    // row.
    for (int i = 0; i < 1099; ++i)
        Hint(HINT_OUTPUT_APPEND, (u"line " + std::u16string(1, u'a' + i % 26) + u"\n").c_str());
    EXPECT_EQ(m_doc.m_resultText.GetLineCount(), 1100); // the last row is the empty one
    EXPECT_EQ(to_utf8(m_doc.m_resultText.GetLineText(0)), "line a");
    Hint(HINT_OUTPUT_SEPARATOR);
    Hint(HINT_OUTPUT_APPEND, u"last\n");
    // Untrimmed there would be 1102 rows: 1099 lines, the separator, "last" and the empty last
    // row. The oldest 102 went, leaving "last" at 998 and the caret on the empty row 999.
    EXPECT_EQ(m_doc.m_resultText.GetLineCount(), 1000);
    EXPECT_EQ(to_utf8(m_doc.m_resultText.GetLineText(998)), "last");
    EXPECT_EQ(m_doc.m_resultText.GetCaretPos().y, 999);
}

// A statement that writes more than MAX_MSG_ROW rows (get_source ... all of many tables) keeps
// every one of them; the output of the statements before it makes room.
TEST_F(SqlExplainViewTest, OneStatementsOutputIsKeptWholeOnlyEarlierOutputGoes)
{
    g_option.MAX_MSG_ROW = 100;
    for (int i = 0; i < 400; ++i)
        Hint(HINT_OUTPUT_APPEND, u"earlier\n");
    // Four times the limit, yet nothing is dropped while no separator has ended this output.
    EXPECT_EQ(m_doc.m_resultText.GetLineCount(), 401);
    Hint(HINT_OUTPUT_SEPARATOR);
    for (int i = 0; i < 300; ++i)
        Hint(HINT_OUTPUT_APPEND, (u"source " + std::u16string(1, u'a' + i % 26) + u"\n").c_str());
    const int rows = m_doc.m_resultText.GetLineCount();
    EXPECT_LT(rows, 401) << "the earlier output made room";
    // Counted from the end: the empty last row, 300 source rows, then the separator at rows - 302.
    // The row before it must still be an earlier one, so the trim does not remove all the old
    // output.
    EXPECT_EQ(to_utf8(m_doc.m_resultText.GetLineText(rows - 301)), "source a");
    EXPECT_EQ(to_utf8(m_doc.m_resultText.GetLineText(rows - 303)), "earlier");
}

TEST_F(SqlExplainViewTest, SeparatorIsAtMostEightyDashesOnALineOfItsOwn)
{
    Hint(HINT_OUTPUT_APPEND, u"done\n");
    Hint(HINT_OUTPUT_SEPARATOR);
    // Changed between two separators to show that the width is read each time: 120 is capped at
    // 80, while 40 is used as it is.
    g_option.LINE_LEN = 40;
    Hint(HINT_OUTPUT_APPEND, u"no line end");
    Hint(HINT_OUTPUT_SEPARATOR);
    // "done" already ended its row, so no blank row comes before the dashes; the unfinished row
    // gets a line end first.
    EXPECT_EQ(Text(), "done\r\n" + std::string(80, '-') + "\r\nno line end\r\n" +
                          std::string(40, '-') + "\r\n");
    Hint(HINT_OUTPUT_CLEAR);
    EXPECT_EQ(m_doc.m_resultText.IsEmpty(), 1);
}

// Appends of many rows, separators after whole and part rows, a CR LF text and the hints a
// drain passes through, so that the text is trimmed inside held runs and between them.
std::vector<std::pair<LPARAM, std::u16string>> MixedOutput()
{
    std::vector<std::pair<LPARAM, std::u16string>> hints;
    // A fixed seed gives the same 600 hints on every run, so a failure can be repeated.
    unsigned seed = 7;
    for (int i = 0; i < 600; ++i) {
        // Unsigned arithmetic wraps by definition, so the overflow is intended. The first step
        // turns 7 into 3429651764, which gives pick 4 and 6 rows; since i is 0, the CR LF text is
        // sent instead of those rows.
        seed = seed * 1103515245 + 12345;
        const unsigned pick = (seed >> 16) % 8;
        std::u16string text;
        // Between 0 and 16 rows, taken from higher bits than pick; with no rows the append carries
        // an empty text.
        for (unsigned row = 0; row < (seed >> 20) % 17; ++row)
            text += u"r" + std::u16string(1, u'a' + static_cast<char16_t>(i % 26)) + u"\n";
        if (pick == 0)
            hints.emplace_back(HINT_OUTPUT_SEPARATOR, u"");
        else if (pick == 1)
            hints.emplace_back(HINT_OUTPUT_BEGIN, u"");
        else if (pick == 2)
            hints.emplace_back(HINT_OUTPUT_APPEND, text + u"part");
        else if (pick == 3)
            hints.emplace_back(HINT_STATUS_TEXT, u"status");
        else if (pick == 4 && i % 50 == 0)
            hints.emplace_back(HINT_OUTPUT_APPEND, u"cr\r\nlf\n");
        else
            hints.emplace_back(HINT_OUTPUT_APPEND, text);
    }
    return hints;
}

// Released every few hints (the earlier text stays, or goes whole inside a run) and held over
// the whole output (the held text itself drops its oldest rows many times over).
TEST_F(SqlExplainViewTest, HeldAppendsLeaveTheTextOfAppendsOneAtATime)
{
    g_option.MAX_MSG_ROW = 100;
    const auto hints = MixedOutput();
    // The unfinished second row makes the first held text join a row that is already in the
    // document.
    Hint(HINT_OUTPUT_APPEND, u"earlier\nrow");
    for (const auto& [hint, text] : hints)
        Hint(hint, text.c_str());
    const std::string direct = Text();
    const POINT directCaret = m_doc.m_resultText.GetCaretPos();
    // The last value is 601, more than the 600 hints, so that round never releases inside the loop
    // and holds everything to the end.
    for (const size_t releaseEvery : {size_t{7}, size_t{293}, hints.size() + 1}) {
        SCOPED_TRACE(releaseEvery);
        Hint(HINT_OUTPUT_CLEAR);
        Hint(HINT_OUTPUT_APPEND, u"earlier\nrow");
        Hint(HINT_OUTPUT_HOLD);
        for (size_t i = 0; i < hints.size(); ++i) {
            Hint(hints[i].first, hints[i].second.c_str());
            if (i % releaseEvery == releaseEvery - 1) {
                Hint(HINT_OUTPUT_RELEASE);
                Hint(HINT_OUTPUT_HOLD);
            } else if (i == 450) {
                // None of the three rounds releases at 450, so each gets a layout change while
                // text is held, which must not lose or reorder any of it.
                Hint(HINT_RELAYOUT);
            }
        }
        // With a release every 7 hints the last one inside the loop comes after hint 594, so 595
        // to 599 are still held here.
        EXPECT_NE(Text(), direct) << "the last appends were not held";
        Hint(HINT_OUTPUT_RELEASE);
        EXPECT_EQ(Text(), direct);
        EXPECT_EQ(m_doc.m_resultText.GetCaretPos().x, directCaret.x);
        EXPECT_EQ(m_doc.m_resultText.GetCaretPos().y, directCaret.y);
        // Trimming may leave more than the limit but must not go below it.
        EXPECT_GE(m_doc.m_resultText.GetLineCount(), 100);
    }
}

TEST_F(SqlExplainViewTest, DoubleClickOnAnErrorLineShowsItsPosition)
{
    Hint(HINT_OUTPUT_APPEND, u"Error\n[row:12,col:7] ORA-00942: table or view does not exist "
                             u"(and a long tail)\nselect 1\n");
    // The last argument is the row. Row 0 has no position, row 2 is the statement text and row 99
    // does not exist, so only the click on row 1 may reach the editor.
    m_view.SendMessage(WM_EDIT_DBLCLK, 0, 0);
    m_view.SendMessage(WM_EDIT_DBLCLK, 0, 2);
    m_view.SendMessage(WM_EDIT_DBLCLK, 0, 99);
    m_view.SendMessage(WM_EDIT_DBLCLK, 0, 1);
    ASSERT_EQ(m_editor.m_positions.size(), 1u);
    EXPECT_EQ(m_editor.m_positions[0],
              "[row:12,col:7] ORA-00942: table or view does not e"); // 50 characters
}

} // namespace

TEST_F(SqlExplainViewTest, FindDialogsMessageSearchesTheResultText)
{
    Hint(HINT_OUTPUT_APPEND, u"ORA-00942: table or view does not exist\n");
    g_search_param.find_text = u"view";
    g_search_param.direction = 1;
    // The search starts at the caret, which the append left at the end of the text.
    m_doc.m_resultText.SetCaretPos(0, 0);
    EXPECT_EQ(m_view.SendMessage(WM_SEARCH_FIND, 0, 0), 0);
    EXPECT_EQ(to_utf8(m_doc.m_resultText.GetSelectedString().GetString()), "view");
    g_search_param.find_text = u"missing";
    // The message answers 0 when the text was found and something else when it was not.
    EXPECT_NE(m_view.SendMessage(WM_SEARCH_FIND, 0, 0), 0);
}

namespace {

// Remembers whether an update handler enabled its command.
class EnableRecorder : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on; }
    // Stays at -1 until a handler calls Enable, so a command nobody updated differs from a
    // disabled one.
    int enabled = -1;
};

TEST_F(SqlExplainViewTest, CaretCommandsMoveAndExtendOverTheResultText)
{
    Hint(HINT_OUTPUT_APPEND, u"alpha beta\n  gamma delta\nlast");
    struct Case {
        POINT from;
        UINT command;
        POINT caret;
        const char* selected;
    };
    // Positions are column first, then row. Selections across rows contain CR LF although the text
    // was appended with LF, and selecting a line takes its line end along.
    const Case kCases[] = {
        {{0, 0}, ID_CHAR_RIGHT, {1, 0}, ""},           // one character right
        {{0, 0}, ID_CHAR_RIGHT_EXTEND, {1, 0}, "a"},   // ... extending
        {{0, 0}, ID_WORD_RIGHT, {6, 0}, ""},           // word right, over the blank
        {{0, 0}, ID_WORD_EDGE_RIGHT, {5, 0}, ""},      // word right, stopping at its end
        {{3, 0}, ID_WORD_RIGHT_EXTEND, {6, 0}, "ha "}, // word right, extending
        {{4, 1}, ID_LINE_START, {2, 1}, ""},           // line start: the first non-blank first
        {{2, 1}, ID_LINE_START, {0, 1}, ""},           // ... then column 0
        {{0, 1}, ID_LINE_END_EXTEND, {13, 1}, "  gamma delta"},
        {{2, 1}, ID_LINE_DOWN, {2, 2}, ""}, // one row down
        {{2, 1}, ID_TEXT_END, {4, 2}, ""},  // text end
        {{2, 1}, ID_TEXT_START_EXTEND, {0, 0}, "alpha beta\r\n  "},
        {{3, 1}, ID_SELECT_LINE, {0, 1}, "  gamma delta\r\n"},
    };
    for (const Case& c : kCases) {
        // Each case starts without the selection and the remembered column of the one before;
        // otherwise an extending or vertical move would depend on the order of the table.
        m_view.m_edit.ClearSelection(FALSE);
        // The row comes first here, the reverse of the order in POINT.
        m_doc.m_resultText.SetCaretPos(c.from.y, c.from.x);
        m_doc.m_resultText.m_colMemory = -1;
        m_view.m_edit.UpdateCaret(FALSE, TRUE);
        EXPECT_TRUE(m_view.OnCmdMsg(c.command, CN_COMMAND, nullptr)) << c.command;
        const POINT caret = m_doc.m_resultText.GetCaretPos();
        EXPECT_EQ(caret.x, c.caret.x) << c.command;
        EXPECT_EQ(caret.y, c.caret.y) << c.command;
        EXPECT_EQ(to_utf8(m_view.m_edit.GetSelectedString().str()), c.selected) << c.command;
    }
}

TEST_F(SqlExplainViewTest, EditingCommandsGoToAFocusedFilterBoxElseToTheResultText)
{
    Hint(HINT_OUTPUT_APPEND, u"result");
    CEdit filter;
    ASSERT_TRUE(filter.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &m_parent, 7));
    filter.SetWindowText(u"pattern");
    filter.SetFocus();
    EnableRecorder deleteState;
    // The command is sent to the pane although the filter box is not its child; the focus alone
    // decides where it goes.
    EXPECT_TRUE(m_view.OnCmdMsg(ID_EDIT_DELETE, CN_UPDATE_COMMAND_UI, &deleteState));
    EXPECT_EQ(deleteState.enabled, TRUE);
    m_view.OnCmdMsg(ID_EDIT_SELECT_ALL, CN_COMMAND, nullptr);
    EXPECT_FALSE(m_view.m_edit.HasSelection());
    m_view.OnCmdMsg(ID_EDIT_DELETE, CN_COMMAND, nullptr); // delete
    // Empty only if the select-all before it also went to the box, since delete then removes the
    // whole pattern.
    EXPECT_EQ(to_utf8(filter.GetWindowText()), "");

    m_view.m_edit.SetFocus();
    m_view.OnCmdMsg(ID_EDIT_DELETE, CN_UPDATE_COMMAND_UI, &deleteState);
    // The recorder still held TRUE from the filter box, so this shows that the handler ran again
    // and refused.
    EXPECT_EQ(deleteState.enabled, FALSE);
    m_view.OnCmdMsg(ID_EDIT_SELECT_ALL, CN_COMMAND, nullptr);
    EXPECT_EQ(to_utf8(m_view.m_edit.GetSelectedString().str()), "result");
    // The read-only result text takes no conversions.
    EnableRecorder upperCase;
    // The pane still answers for the command, but only to disable it.
    EXPECT_TRUE(m_view.OnCmdMsg(ID_TO_UPPER_CASE, CN_UPDATE_COMMAND_UI, &upperCase));
    EXPECT_EQ(upperCase.enabled, FALSE);
}

TEST_F(SqlExplainViewTest, SettingsGiveTabStopAndCaretPosition)
{
    g_option.TABSTOP = 8;
    Hint(HINT_APPLY_SETTINGS);
    EXPECT_EQ(m_doc.m_resultText.m_disp.m_widthCache.m_tabSize, 8);
    g_option.TABSTOP = 0;
    Hint(HINT_APPLY_SETTINGS);
    // A tab stop of 0 is not usable as a width and falls back to 4.
    EXPECT_EQ(m_doc.m_resultText.m_disp.m_widthCache.m_tabSize, 4);

    // The status bar shows the caret of the frame's active view only.
    g_caret_col = g_caret_row = 1;
    // Column 4 and row 2 count from 0, while the status bar counts from 1, hence 5 and 3 further
    // down. No view is active yet, so the values must stay.
    m_view.SendMessage(WM_EDIT_CARETMOVED, 4, 2);
    EXPECT_EQ(g_caret_col, 1);
    m_parent.SetActiveView(&m_view, FALSE);
    m_view.SendMessage(WM_EDIT_CARETMOVED, 4, 2);
    EXPECT_EQ(g_caret_col, 5);
    EXPECT_EQ(g_caret_row, 3);
    // The view is destroyed before the frame, so the frame must not keep pointing to it.
    m_parent.SetActiveView(nullptr, FALSE);
}

} // namespace
