/*
 * Drives the editor control with synthetic key, character, IME, timer and focus messages and
 * checks the text, caret, selection and parent notices that follow. SendMessage returns after the
 * control has handled the message, so a check can come right after the keystroke. Modifier keys
 * are read from a key state outside the control, which has to be set before a message and cleared
 * after it, or it would leak into the next one. A small tokenizer supplies the brackets,
 * delimiters and completion words, and is attached to the data before a test loads its text.
 */
#include "edit_ctrl_fixture.h"

#include "platform/base/key_state.h"
#include "platform/ui/caret.h"
#include "platform/ui/messages.h"
#include "text/str_token.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Parentheses as brackets and a three-word completion table starting with "SE".
class KeyToken : public CStrToken {
public:
    KeyToken()
    {
        m_bracket[u')'] = 1;
        m_bracket[u'('] = 2;
        for (WCHAR c : std::u16string(u" (),;\t"))
            m_delimiter[c] = 1;
        // The loop over the string does not reach its terminator, so NUL is made a delimiter
        // separately.
        m_delimiter[0] = 1;
        m_close_brackets = u")";
    }
    // Returns the index of the word after or before `index` among those that start with the
    // prefix, or -1 when there is none. An index of -1 starts a new round from the first or last
    // match. For "SE" all three words match: forwards gives 0, 1, 2 and then -1, and backwards
    // from 0 gives -1. The comparison is case-sensitive.
    int completeKeyword(const WCHAR* prefix, int index, WCHAR* out, int outSize,
                        int direction) override
    {
        const std::vector<std::u16string> words = {u"SELECT", u"SESSION", u"SET"};
        std::u16string p(prefix);
        std::vector<int> hits;
        for (int i = 0; i < static_cast<int>(words.size()); ++i)
            if (words[i].compare(0, p.size(), p) == 0)
                hits.push_back(i);
        auto at = std::find(hits.begin(), hits.end(), index);
        int next;
        if (index == -1)
            next = hits.empty() ? -1 : (direction > 0 ? hits.front() : hits.back());
        else if (direction > 0)
            next = at == hits.end() || at + 1 == hits.end() ? -1 : *(at + 1);
        else
            next = at == hits.begin() || at == hits.end() ? -1 : *(at - 1);
        // The terminator is copied too, so "SELECT" needs room for 7 units; with less, `out` stays
        // as it was but the index is still returned.
        if (next >= 0 && static_cast<int>(words[next].size()) < outSize)
            std::copy_n(words[next].c_str(), words[next].size() + 1, out);
        return next;
    }
};

class KeyTest : public EditCtrlTest {
protected:
    void SetUp() override
    {
        // The key state outlives a single test, so it is cleared here as well as in TearDown.
        EditCtrlTest::SetUp();
        key_state_clear();
        data.m_strToken = &token;
    }
    void TearDown() override { key_state_clear(); }
    void Key(UINT vk, bool shift = false, bool ctrl = false)
    {
        key_state_set(VK_SHIFT, shift);
        key_state_set(VK_CONTROL, ctrl);
        edit.SendMessage(WM_KEYDOWN, vk, 0);
        key_state_clear();
    }
    void Type(const std::u16string& text, bool ctrl = false)
    {
        key_state_set(VK_CONTROL, ctrl);
        for (char16_t c : text)
            edit.SendMessage(WM_CHAR, c, 0);
        key_state_clear();
    }
    KeyToken token;
};

} // namespace

TEST_F(KeyTest, TabIndentsSelectedRowsAndShiftTabUnindents)
{
    Make(u"a\nb\nc\nd\ne");
    // SetSelection takes column and row pairs, so this runs from the start of row 2 to the end of
    // row 4, and the tab goes in front of all three rows.
    edit.SetSelection(0, 2, 1, 4, FALSE);
    Type(u"\t");
    EXPECT_EQ(AllText(data), u"a\nb\n\tc\n\td\n\te");
    key_state_set(VK_SHIFT, true);
    edit.SendMessage(WM_CHAR, u'\t', 0);
    key_state_clear();
    EXPECT_EQ(AllText(data), u"a\nb\nc\nd\ne");

    // A selection inside one row is not indented but replaced: "a" becomes a tab.
    edit.SetSelection(0, 0, 1, 0, FALSE);
    Type(u"\t");
    EXPECT_EQ(AllText(data), u"\t\nb\nc\nd\ne");
}

TEST_F(KeyTest, OverwriteEnterMovesAndTypingAtRowEndJoins)
{
    Make(u"ab\ncd");
    edit.m_overwrite = 1;
    // X replaces the "a", and Enter then moves to the start of the next row without inserting a
    // line break.
    Type(u"X\r");
    EXPECT_EQ(AllText(data), u"Xb\ncd");
    EXPECT_EQ(Caret(), (POINT{0, 1}));
    // SetCaretPos takes the row first, whereas a POINT holds the column first. At the end of "Xb"
    // the typed Z takes the place of the line break, so the two rows join.
    data.SetCaretPos(0, 2);
    Type(u"Z");
    EXPECT_EQ(AllText(data), u"XbZcd");
}

TEST_F(KeyTest, CtrlCharactersAreNeverTypedAndAreCommandsOnlyWithCtrlKeys)
{
    Make(u"abc");
    Type(u"\x01q", true);
    EXPECT_EQ(AllText(data), u"abc");
    EXPECT_FALSE(edit.HasSelection());
    edit.SetOptions(EOPT_CTRLKEYS);
    // Control characters 1, 0x18 and 0x1A are what Ctrl+A, Ctrl+X and Ctrl+Z send: select all, cut
    // and undo.
    Type(u"\x01", true);
    EXPECT_TRUE(edit.HasSelection());
    Type(u"\x18", true);
    EXPECT_EQ(AllText(data), u"");
    Type(u"\x1a", true);
    EXPECT_EQ(AllText(data), u"abc");
}

TEST_F(KeyTest, ReadOnlyIgnoresEditsButMovesTheCaret)
{
    Make(u"abc");
    edit.m_readOnly = 1;
    data.SetCaretPos(0, 1);
    Type(u"x");
    Key(VK_BACK);
    Key(VK_DELETE);
    // The caret goes from 1 to 2, which also shows that Backspace and Delete did not move it.
    Key(VK_RIGHT);
    EXPECT_EQ(AllText(data), u"abc");
    EXPECT_EQ(Caret(), (POINT{2, 0}));
}

TEST_F(KeyTest, NavigationAndDeletionKeys)
{
    Make(u"ab cd\nef");
    data.SetCaretPos(0, 0);
    Key(VK_END);
    EXPECT_EQ(Caret(), (POINT{5, 0}));
    Key(VK_LEFT, false, true);
    EXPECT_EQ(Caret(), (POINT{3, 0}));
    Key(VK_DOWN, true);
    EXPECT_TRUE(edit.HasSelection());
    // With a selection present, Esc removes it; completion is tested separately on text without
    // one.
    Key(VK_ESCAPE);
    EXPECT_FALSE(edit.HasSelection());
    Key(VK_END, false, true);
    EXPECT_EQ(Caret(), (POINT{2, 1}));
    // Backspace takes the "f" at the end of the text, and Delete after Ctrl+Home takes the "a" at
    // its start.
    Key(VK_BACK);
    Key(VK_HOME, false, true);
    Key(VK_DELETE);
    EXPECT_EQ(AllText(data), u"b cd\ne");

    edit.SetOptions(EOPT_NOKEYNAV);
    Key(VK_END);
    EXPECT_EQ(Caret(), (POINT{0, 0}));
}

TEST_F(KeyTest, EscCyclesKeywordsForThePrefixBeforeTheCaret)
{
    Make(u"x SE");
    data.SetCaretPos(0, 4);
    Key(VK_ESCAPE);
    EXPECT_EQ(AllText(data), u"x SELECT");
    Key(VK_ESCAPE);
    EXPECT_EQ(AllText(data), u"x SESSION");
    Key(VK_ESCAPE, true);
    EXPECT_EQ(AllText(data), u"x SELECT");
    // Stepping back from the first candidate gives -1, which puts the typed "SE" back and ends the
    // round.
    Key(VK_ESCAPE, true);
    EXPECT_EQ(AllText(data), u"x SE") << "candidates exhausted: the typed word stays";
    EXPECT_EQ(edit.m_completionIndex, -1);

    data.SetCaretPos(0, 3);
    Key(VK_ESCAPE);
    EXPECT_EQ(AllText(data), u"x SE") << "in the middle of a word nothing happens";
}

TEST_F(KeyTest, ClosingBracketFlashesItsPartner)
{
    Make(u"(a");
    edit.m_caretBlinkTime = 500;
    edit.SetOptions(EOPT_FLASHBRACKET);
    data.SetCaretPos(0, 2);
    Type(u")");
    EXPECT_EQ(data.m_disp.m_flashPos[0], (POINT{0, 0}));
    EXPECT_EQ(data.m_disp.m_flashPos[1], (POINT{2, 0}));
    EXPECT_EQ(Caret(), (POINT{3, 0}));
    // Sending the timer message directly ends the flash without waiting; (-1, -1) means that no
    // bracket is marked.
    edit.SendMessage(WM_TIMER, kEditTimerBracketFlash, 0);
    EXPECT_EQ(data.m_disp.m_flashPos[0], (POINT{-1, -1}));

    data.SetCaretPos(0, 0);
    EXPECT_TRUE(edit.GoToMatchingBracket());
    EXPECT_EQ(Caret(), (POINT{2, 0}));
}

TEST_F(KeyTest, ReconversionOffersOneRowSelectionsOnly)
{
    Make(u"abcd\nef");
    // This selection crosses a line break, so the request is refused with 0.
    edit.SetSelection(1, 0, 1, 1, FALSE);
    EXPECT_EQ(edit.SendMessage(WM_IME_REQUEST, IMR_RECONVERTSTRING, 0), 0);
    edit.SetSelection(1, 0, 3, 0, FALSE);
    LRESULT size = edit.SendMessage(WM_IME_REQUEST, IMR_RECONVERTSTRING, 0);
    // "bc" takes 4 bytes, and the other 34 are the RECONVERTSTRING header of eight DWORDs and a
    // 2-byte terminator.
    EXPECT_EQ(size, 2 * 2 + 34);
    // Filled with 0xFF so that the comparison of the text below fails unless the control writes
    // the terminator itself.
    std::vector<BYTE> buffer(static_cast<std::size_t>(size), 0xFF);
    LRESULT result = edit.SendMessage(WM_IME_REQUEST, IMR_RECONVERTSTRING,
                                      reinterpret_cast<LPARAM>(buffer.data()));
    EXPECT_EQ(result, reinterpret_cast<LRESULT>(buffer.data()));
    DWORD header[8];
    std::memcpy(header, buffer.data(), sizeof header);
    EXPECT_EQ(header[0], 38u);
    EXPECT_EQ(header[2], 2u);
    EXPECT_EQ(header[3], 32u);
    char16_t text[3];
    std::memcpy(text, buffer.data() + 32, sizeof text);
    EXPECT_EQ(std::u16string(text), u"bc");
    // SetSelection leaves the caret at the selection's end, column 3; the request has moved it to
    // the start.
    EXPECT_EQ(Caret(), (POINT{1, 0}));
}

TEST_F(KeyTest, FocusNoticesAndTheBlinkTimeComesBack)
{
    Make(u"abc", 320, 160, EOPT_NOBLINK);
    // Read before the control gets the focus, because EOPT_NOBLINK then replaces the blink time
    // with 86400000 ms, a whole day.
    UINT saved = CEditCtrl::SavedCaretBlinkTime();
    edit.SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_EQ(parent.Count(WM_EDIT_SETFOCUS), 1);
    EXPECT_EQ(GetCaretBlinkTime(), 86400000u);
    edit.SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(parent.Count(WM_EDIT_KILLFOCUS), 1);
    EXPECT_EQ(GetCaretBlinkTime(), saved);
}
