/*
 * Runs the control's search, replace and matching-row deletion on small texts and checks the
 * answer, the selection and the text left behind. In these cases 0 means a hit or a finished
 * command, and 1 means nothing further found, an empty or invalid pattern, a search given up or
 * one cancelled. Searches start from the caret or selection the previous call left, so the calls
 * inside a test depend on their order. Points are written column first, then row, while
 * SetCaretPos takes the row first. Message boxes are caught by a ModalRecorder that has to exist
 * before the command runs.
 */
#include "edit_ctrl_fixture.h"

#include "platform/base/key_state.h"
#include "support/modal_recorder.h"
#include "text/regex/regex.h"

#include <string>

TEST_F(EditCtrlTest, SearchSelectsHitsWrapsSilentlyAndMarksThem)
{
    Make(u"one two\ntwo one");
    int wrapped = -1;
    // The first flag is off, so case is ignored and "TWO" finds "two" at columns 4 to 7 of row 0.
    EXPECT_EQ(edit.SearchString(u"TWO", 1, FALSE, TRUE, FALSE, &wrapped), 0);
    EXPECT_EQ(SelStart(), (POINT{4, 0}));
    EXPECT_EQ(SelEnd(), (POINT{7, 0}));
    EXPECT_EQ(wrapped, 0);
    EXPECT_TRUE(edit.m_searchCache.m_marksOn);
    rx_pattern* compiled = edit.m_searchCache.m_compiled;

    EXPECT_EQ(edit.SearchString(u"TWO", 1, FALSE, TRUE, FALSE, &wrapped), 0);
    EXPECT_EQ(SelStart(), (POINT{0, 1}));
    // Row 1 has the last hit, so the third call goes round to row 0 without a question and reports
    // it only through wrapped.
    EXPECT_EQ(edit.SearchString(u"TWO", 1, FALSE, TRUE, FALSE, &wrapped), 0);
    EXPECT_EQ(SelStart(), (POINT{4, 0}));
    EXPECT_EQ(wrapped, 1);
    EXPECT_EQ(edit.m_searchCache.m_compiled, compiled) << "same pattern and options compile once";

    CLineAttrEntry* attrs = edit.GetLineAttrs(1);
    ASSERT_NE(attrs, nullptr);
    // Row 1 is "two one": column 0 lies in the hit, column 3 is the space just after it and must
    // stay unmarked.
    EXPECT_TRUE(attrs->m_attrs[0].flags & ATTR_SEARCHHIT);
    EXPECT_FALSE(attrs->m_attrs[3].flags & ATTR_SEARCHHIT);

    // An empty pattern finds nothing but is the way to switch the marks off, and the attributes
    // already set on the rows have to go too. The wrapped pointer may be null.
    EXPECT_EQ(edit.SearchString(u"", 1, FALSE, TRUE, FALSE, nullptr), 1);
    EXPECT_FALSE(edit.m_searchCache.m_marksOn);
    EXPECT_FALSE(edit.GetLineAttrs(1)->m_attrs[0].flags & ATTR_SEARCHHIT);
}

TEST_F(EditCtrlTest, SearchBackwardAndNotFoundWithMessages)
{
    Make(u"ab ab ab");
    // The caret sits behind the last of the 8 characters, so going backward meets the hit at 6
    // first and then, from that selection, the one at 3.
    data.SetCaretPos(0, 8);
    EXPECT_EQ(edit.SearchString(u"ab", -1, TRUE, TRUE, FALSE, nullptr), 0);
    EXPECT_EQ(SelStart(), (POINT{6, 0}));
    EXPECT_EQ(edit.SearchString(u"ab", -1, TRUE, TRUE, FALSE, nullptr), 0);
    EXPECT_EQ(SelStart(), (POINT{3, 0}));

    edit.SetOptions(EOPT_SEARCHMSG);
    ModalRecorder recorder;
    EXPECT_EQ(edit.SearchString(u"zz", 1, TRUE, TRUE, FALSE, nullptr), 1);
    // This single search brings up more than one box; only the last has to be the not-found
    // message.
    ASSERT_GE(recorder.requests().size(), 2u);
    EXPECT_EQ(recorder.requests().back().text, u"見つかりません");
    EXPECT_EQ(recorder.requests().back().title, u"検索");

    // The last flag turns the pattern into a regular expression, and an unclosed group does not
    // compile. The answer is 1 as for a miss, so the text of the box is what tells the two apart.
    EXPECT_EQ(edit.SearchString(u"(", 1, TRUE, TRUE, TRUE, nullptr), 1);
    EXPECT_EQ(recorder.requests().back().text, u"不正な正規表現です");
}

TEST_F(EditCtrlTest, EmptyRegexHitAdvancesOneCharacter)
{
    Make(u"abc");
    // "x*" matches the empty string at every position of "abc". The first search may take the hit
    // at the caret, but each later one has to step one character on, or it would find the same
    // empty hit forever.
    EXPECT_EQ(edit.SearchString(u"x*", 1, TRUE, TRUE, TRUE, nullptr), 0);
    EXPECT_EQ(Caret(), (POINT{0, 0}));
    EXPECT_EQ(edit.SearchString(u"x*", 1, TRUE, TRUE, TRUE, nullptr), 0);
    EXPECT_EQ(Caret(), (POINT{1, 0}));
    EXPECT_EQ(edit.SearchString(u"x*", 1, TRUE, TRUE, TRUE, nullptr), 0);
    EXPECT_EQ(Caret(), (POINT{2, 0}));
}

TEST_F(EditCtrlTest, ReplaceNextSelectsFirstThenReplaces)
{
    Make(u"cat dog cat");
    int count = -1;
    int wrapped = 0;
    // Nothing is selected yet, so this call only selects the hit at column 0; the same call again
    // replaces it and moves on to the hit at column 8.
    EXPECT_EQ(
        edit.ReplaceNext(u"cat", u"cow", 1, TRUE, TRUE, FALSE, FALSE, FALSE, &count, &wrapped), 0);
    EXPECT_EQ(AllText(data), u"cat dog cat");
    EXPECT_EQ(SelStart(), (POINT{0, 0}));
    EXPECT_EQ(
        edit.ReplaceNext(u"cat", u"cow", 1, TRUE, TRUE, FALSE, FALSE, FALSE, &count, &wrapped), 0);
    EXPECT_EQ(AllText(data), u"cow dog cat");
    EXPECT_EQ(SelStart(), (POINT{8, 0}));
    // The stepwise call writes 0 over the initial -1 although it has just replaced one hit.
    EXPECT_EQ(count, 0);

    // The selected hit is replaced with the template expanded; no further hit answers 1.
    EXPECT_EQ(
        edit.ReplaceNext(u"c(a)t", u"<\\1>", 1, TRUE, TRUE, TRUE, FALSE, FALSE, &count, &wrapped),
        1);
    // The "cat" at column 8, selected by the literal search before, also matches the regex; group
    // 1 holds "a", so the template gives "<a>".
    EXPECT_EQ(AllText(data), u"cow dog <a>");
}

TEST_F(EditCtrlTest, ReplaceAllInSelectionOrWholeText)
{
    Make(u"a1\na2\na3\na4");
    // From column 0 of row 1 to column 2 of row 2, so only a2 and a3 may change and the selection
    // must outlive the replacing.
    edit.SetSelection(0, 1, 2, 2, FALSE);
    int count = 0;
    EXPECT_EQ(edit.ReplaceString(u"a", u"b", TRUE, TRUE, FALSE, TRUE, &count), 0);
    EXPECT_EQ(AllText(data), u"a1\nb2\nb3\na4");
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(edit.HasSelection());

    edit.ClearSelection(TRUE);
    // With the last two flags on, ReplaceNext replaces all hits in one call. Nothing is selected,
    // so rows 0 to 3 all change and the count is 4.
    EXPECT_EQ(edit.ReplaceNext(u"[ab]", u"c", 1, TRUE, TRUE, TRUE, TRUE, TRUE, &count, nullptr), 0);
    EXPECT_EQ(AllText(data), u"c1\nc2\nc3\nc4");
    EXPECT_EQ(count, 4);

    ModalRecorder recorder;
    // A value no command would produce, showing that a pattern that fails to compile leaves the
    // caller's count untouched.
    count = -7;
    EXPECT_EQ(edit.ReplaceString(u"[", u"x", TRUE, TRUE, TRUE, FALSE, &count), 1);
    EXPECT_EQ(count, -7);
    EXPECT_EQ(AllText(data), u"c1\nc2\nc3\nc4");
}

TEST_F(EditCtrlTest, DeleteMatchingLinesInSelectionLeavesOutARowEnteredAtColumnZero)
{
    Make(u"x0\nx1\ny2\nx3\nx4\nx5");
    // The selection ends at column 0 of row 5, so only rows 2 to 4 count: x3 and x4 go, y2 does
    // not match, and x5 stays though it matches.
    edit.SetSelection(0, 2, 0, 5, FALSE);
    int count = 0;
    EXPECT_EQ(edit.DeleteMatchingLines(u"x", TRUE, TRUE, FALSE, TRUE, &count, TRUE), 0);
    EXPECT_EQ(AllText(data), u"x0\nx1\ny2\nx5");
    EXPECT_EQ(count, 2);
    edit.ClearSelection(TRUE);
    // With the last flag off the sense is reversed and rows without a match are deleted, here only
    // y2.
    EXPECT_EQ(edit.DeleteMatchingLines(u"x", TRUE, TRUE, FALSE, FALSE, &count, FALSE), 0);
    EXPECT_EQ(AllText(data), u"x0\nx1\nx5");
    EXPECT_EQ(count, 1);
}

namespace {

// A command over the whole text with a pattern the engine gives up on: its result.
struct GivingUpCommand {
    // Becomes part of the test's name, so it may hold only characters googletest accepts there.
    const char* name;
    int (*run)(TestEditCtrl& edit);
};

const GivingUpCommand kGivingUpCommands[] = {
    // Search takes the window's compiled pattern, where a lower step limit gives up the same way
    // as the default one in a fraction of the time; replace and delete compile their own.
    {"Search",
     [](TestEditCtrl& edit) {
         // Has to name the same pattern and options as the search below, which then reuses this
         // compiled object together with its lowered limit.
         rx_pattern* compiled = edit.m_searchCache.GetPattern(u"(a+)+b", TRUE, TRUE, TRUE);
         // Differs from the 1 the test expects, so a failed compile cannot pass for a search given
         // up.
         if (compiled == nullptr)
             return -1;
         rx_set_limits(compiled, 100000, nullptr, nullptr);
         return edit.SearchString(u"(a+)+b", 1, TRUE, TRUE, TRUE, nullptr);
     }},
    {"Replace",
     [](TestEditCtrl& edit) {
         return edit.ReplaceString(u"(a+)+b", u"z", TRUE, TRUE, TRUE, FALSE, nullptr);
     }},
    {"DeleteMatchingLines",
     [](TestEditCtrl& edit) {
         // The last flag asks for rows without a match to be deleted, so a row wrongly taken as
         // not matching would vanish from the text.
         return edit.DeleteMatchingLines(u"(a+)+b", TRUE, TRUE, TRUE, FALSE, nullptr, FALSE);
     }},
};

// One command per test: each runs the engine to its default limit.
class EditCtrlGivingUpTest : public EditCtrlTest,
                             public testing::WithParamInterface<GivingUpCommand> {};

TEST_P(EditCtrlGivingUpTest, SearchesTheEngineGivesUpOnAreToldNotReportedAsNotFound)
{
    // A run of 5000 "a" with no "b" can be split among the nested repeats in exponentially many
    // ways, and the engine tries them until its limit. The short first row is one it can decide.
    const std::u16string text = u"x\n" + std::u16string(5000, u'a');
    Make(text);
    ModalRecorder recorder;
    EXPECT_EQ(GetParam().run(edit), 1);
    // Exactly one box: the not-found message must not follow.
    ASSERT_EQ(recorder.requests().size(), 1u);
    EXPECT_EQ(recorder.requests()[0].text, u"検索パターンが複雑すぎるため検索できません");
    EXPECT_EQ(AllText(data), text) << "no row the engine could not decide is changed or deleted";
}

INSTANTIATE_TEST_SUITE_P(Commands, EditCtrlGivingUpTest, testing::ValuesIn(kGivingUpCommands),
                         [](const testing::TestParamInfo<GivingUpCommand>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

TEST_F(EditCtrlTest, EscapeCancelsALongSearchAndSaysSo)
{
    std::u16string text = u"x";
    for (int i = 0; i < 100; ++i)
        text += u"\na,b,c,d,e,f,g,h,i,j,k,l,m,n";
    Make(text);
    ModalRecorder recorder;
    key_state_clear();
    // The search runs inside the call, so the key has to be down before it starts. No row contains
    // ";", which leaves the pattern backtracking over the commas long enough for the key to be
    // noticed.
    key_state_set(VK_ESCAPE, true);
    EXPECT_EQ(edit.SearchString(u"(.*,)*;", 1, TRUE, TRUE, TRUE, nullptr), 1);
    // Key state outlives the test. It is cleared before the assertion below, which would leave the
    // function early on failure.
    key_state_clear();
    ASSERT_EQ(recorder.requests().size(), 1u);
    EXPECT_EQ(recorder.requests()[0].text, u"検索を中止しました");
}
