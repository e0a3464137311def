// The views' side of the search messages over an editor and a grid: wrap messages, options,
// replace all as one undo step, the filter, and a search the engine gave up on.
#include "search_fixture.h"

#include "controls/common/search_messages.h"
#include "controls/search/search_result.h"
#include "platform/base/key_state.h"
#include "platform/base/virtual_keys.h"
#include "support/edit_text.h"

namespace {

// The nested repeats make a backtracking engine try every way to split a line. In a row of
// LongRows the group can reach the last of the 13 commas in 4096 ways, as each of the 12 before it
// may end a round or not, and no semicolon ever follows.
constexpr const char16_t* kSlowPattern = u"(.*,)*;";

// Gives a first line "x" and 100 rows of 14 fields. There is no semicolon in it, so kSlowPattern
// cannot match and the search would have to try everything.
std::u16string LongRows()
{
    std::u16string text = u"x";
    for (int i = 0; i < 100; ++i)
        text += u"\na,b,c,d,e,f,g,h,i,j,k,l,m,n";
    return text;
}

// Sets only the text and the direction, 1 for forward and -1 for backward; the other options stay
// as the test left them in g_search_param. The result is 0 for a match and something else for
// none.
LRESULT Find(SearchOwnerWnd& owner, const char16_t* text, int direction)
{
    g_search_param.find_text = text;
    g_search_param.direction = direction;
    return owner.SendMessage(WM_SEARCH_FIND);
}

} // namespace

TEST(SearchResultMessage, TellsWrapAndNotFound)
{
    struct Case {
        int notFound, direction, wrapped;
        const char16_t* text;
    };
    // In the second row both flags are set and "not found" wins: a search that went round the end
    // without a match must not report the wrap.
    const Case kCases[] = {
        {1, 1, 0, u"見つかりません"},
        {1, -1, 1, u"見つかりません"},
        {0, 1, 0, u""},
        {0, 1, 1, u"ファイルの末尾まで検索しました"},
        {0, -1, 1, u"ファイルの先頭まで検索しました"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(std::u16string(search_result_message(c.notFound, c.direction, c.wrapped)),
                  c.text);
}

TEST_F(SearchTest, EditorFindsNextAndPreviousWithWrap)
{
    MakeEditor(u"select a\nfrom b\nselect c");
    EXPECT_EQ(Find(owner, u"select", 1), 0);
    EXPECT_EQ(data.m_disp.m_selStart.y, 0);
    EXPECT_EQ(Find(owner, u"select", 1), 0);
    EXPECT_EQ(data.m_disp.m_selStart.y, 2);
    // An empty status clears the line after a plain match, so an older wrap message cannot linger.
    EXPECT_EQ(owner.statuses.back(), u"");
    EXPECT_EQ(Find(owner, u"select", 1), 0);
    EXPECT_EQ(data.m_disp.m_selStart.y, 0);
    EXPECT_EQ(owner.statuses.back(), u"ファイルの末尾まで検索しました");
    EXPECT_EQ(Find(owner, u"select", -1), 0);
    EXPECT_EQ(data.m_disp.m_selStart.y, 2);
    EXPECT_EQ(owner.statuses.back(), u"ファイルの先頭まで検索しました");
    EXPECT_NE(Find(owner, u"where", 1), 0);
    EXPECT_EQ(owner.statuses.back(), u"見つかりません");
}

TEST_F(SearchTest, EditorHonoursRegexCaseAndWidth)
{
    // The lines differ in width, in letter case and in the number of digits, so each setting below
    // leads to a different line.
    MakeEditor(u"ＳＥＬＥＣＴ 1\nselect 22\nSelect 333");
    g_search_param.use_regex = 1;
    g_search_param.match_case = 0;
    // The pattern wants exactly two digits up to the end of the line, which rules out "1" and
    // "333"; the anchors hold for one line, not for the whole text.
    EXPECT_EQ(Find(owner, u"^select [0-9]{2}$", 1), 0);
    EXPECT_EQ(Selected(), u"select 22");

    g_search_param.use_regex = 0;
    g_search_param.match_case = 1;
    data.SetCaretPos(0, 0);
    EXPECT_EQ(Find(owner, u"Select", 1), 0);
    EXPECT_EQ(data.m_disp.m_selStart.y, 2);

    g_search_param.match_case = 0;
    g_search_param.match_width = 0;
    data.SetCaretPos(0, 0);
    // The selection of the last match is dropped along with the caret position, so the next search
    // really starts at the top.
    data.m_disp.ResetSelection();
    EXPECT_EQ(Find(owner, u"select", 1), 0);
    EXPECT_EQ(Selected(), u"ＳＥＬＥＣＴ") << "width-insensitive finds the full-width word";
    g_search_param.match_width = 1;
    data.SetCaretPos(0, 0);
    data.m_disp.ResetSelection();
    EXPECT_EQ(Find(owner, u"select", 1), 0);
    EXPECT_EQ(data.m_disp.m_selStart.y, 1);
}

TEST_F(SearchTest, GridFindsCellsWithWrap)
{
    // The first search lands on row 2 although row 0 matches too: it starts behind the cell under
    // the cursor. The second has nothing left below and wraps to row 0.
    MakeGrid({{u"SCOTT", u"10"}, {u"KING", u"20"}, {u"scott", u"30"}});
    EXPECT_EQ(Find(owner, u"scott", 1), 0);
    EXPECT_EQ(grid.GetGridData()->m_cursor.y, 2);
    EXPECT_EQ(Find(owner, u"scott", 1), 0);
    EXPECT_EQ(grid.GetGridData()->m_cursor.y, 0);
    EXPECT_EQ(owner.statuses.back(), u"ファイルの末尾まで検索しました");
    g_search_param.use_regex = 1;
    // The anchors apply to the text of a cell. Going backward from the first row wraps to the end,
    // where "30" is the first cell that fits.
    EXPECT_EQ(Find(owner, u"^[0-9]0$", -1), 0);
    EXPECT_EQ(grid.GetGridData()->m_cursor.y, 2);
    EXPECT_NE(Find(owner, u"ADAMS", 1), 0);
    EXPECT_EQ(owner.statuses.back(), u"見つかりません");
}

TEST_F(SearchTest, SearchTheEngineGaveUpOnIsNeverNotFound)
{
    // Esc held down cancels a long search at once.
    const std::u16string cancelled = SearchStopText(RX_CANCELLED);
    MakeEditor(LongRows());
    g_search_param.use_regex = 1;
    // The key state is global and outlives the call, so Esc counts as held for the find, the
    // replace and the filter until key_state_clear().
    key_state_set(VK_ESCAPE, true);
    EXPECT_NE(Find(owner, kSlowPattern, 1), 0);
    EXPECT_EQ(owner.statuses.back(), cancelled);
    ASSERT_FALSE(messageBoxes.empty());
    EXPECT_EQ(messageBoxes.back().text, cancelled);

    // The replace and the filter take the pattern that Find left in g_search_param, so they are
    // cancelled in the same way.
    g_search_param.replace_all = 1;
    g_search_param.replace_text = u"z";
    owner.SendMessage(WM_SEARCH_REPLACE);
    EXPECT_EQ(owner.statuses.back(), cancelled) << "no count of replacements that did not run";
    owner.SendMessage(WM_SEARCH_FILTER);
    EXPECT_EQ(owner.statuses.back(), cancelled);
    key_state_clear();
    // Neither the cancelled replace nor the cancelled filter may have changed a line before it
    // stopped.
    EXPECT_EQ(Text(), LongRows());

    // An open group does not compile. The search fails like one without a match, but the status
    // stays empty rather than claiming that the text was not found.
    EXPECT_NE(Find(owner, u"(", 1), 0);
    EXPECT_EQ(owner.statuses.back(), u"") << "the bad pattern was told in its own box";
    EXPECT_EQ(messageBoxes.back().text, u"不正な正規表現です");
}

TEST_F(SearchTest, GridSearchTheEngineGaveUpOnIsNeverNotFound)
{
    // The cursor starts on the short cell, so the search moves on into the second one, which holds
    // the long text with its line breaks.
    MakeGrid({{u"x"}, {LongRows()}});
    g_search_param.use_regex = 1;
    key_state_set(VK_ESCAPE, true);
    EXPECT_NE(Find(owner, kSlowPattern, 1), 0);
    key_state_clear();
    EXPECT_EQ(owner.statuses.back(), SearchStopText(RX_CANCELLED));
}

TEST_F(SearchTest, ReplaceAllInSelectionIsOneUndoStep)
{
    MakeEditor(u"a=1\na=2\na=3\na=4");
    Select(0, 1, 3, 2);
    g_search_param.find_text = u"a";
    g_search_param.replace_text = u"bb";
    g_search_param.replace_all = 1;
    g_search_param.in_selection = 1;
    owner.SendMessage(WM_SEARCH_REPLACE);
    EXPECT_EQ(Text(), u"a=1\nbb=2\nbb=3\na=4");
    EXPECT_EQ(owner.statuses.back(), u"2件置換しました");
    // A single Undo has to bring back both lines; one step per replacement would leave "bb=2"
    // standing.
    data.Undo();
    EXPECT_EQ(Text(), u"a=1\na=2\na=3\na=4");
}

TEST_F(SearchTest, ReplaceOneSelectsTheNextMatch)
{
    MakeEditor(u"x y x");
    g_search_param.find_text = u"x";
    g_search_param.replace_text = u"z";
    // Replacing works on the match already selected, so the first x has to be found beforehand.
    // The next x is at column 4, and the replacement is as long as the text it replaces, so it is
    // still there.
    Find(owner, u"x", 1);
    owner.SendMessage(WM_SEARCH_REPLACE);
    EXPECT_EQ(Text(), u"z y x");
    EXPECT_EQ(data.m_disp.m_selStart.x, 4);
}

TEST_F(SearchTest, FilterKeepsOrDeletesMatchingLines)
{
    struct Case {
        int direction;
        const char16_t* left;
        const char16_t* status;
    };
    // For the filter the direction means something else: 0 keeps the matching lines and 1 deletes
    // them. Both cases remove two of the four lines, so the status is the same and only the text
    // left tells them apart.
    const Case kCases[] = {
        {0, u"select 1\nselect 3", u"2行削除しました"},
        {1, u"from 2\nwhere 4", u"2行削除しました"},
    };
    for (const Case& c : kCases) {
        // Each case gets its own view, text and control, so no undo step or status carries over.
        // The control is declared last and so destroyed first, before the text it points to and
        // its parent window.
        SearchOwnerWnd view;
        CEditData text;
        CEditCtrl ctrl;
        LoadText(text, u"select 1\nfrom 2\nselect 3\nwhere 4");
        ctrl.m_pData = &text;
        ASSERT_TRUE(view.Create(nullptr, u"v", WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(ctrl.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 300, 200), &view, 1));
        view.edit = &ctrl;
        g_search_param.find_text = u"select";
        g_search_param.direction = c.direction;
        EXPECT_EQ(view.SendMessage(WM_SEARCH_FILTER), 0);
        EXPECT_EQ(AllText(text), c.left);
        EXPECT_EQ(view.statuses.back(), c.status);
        text.Undo();
        EXPECT_EQ(AllText(text), u"select 1\nfrom 2\nselect 3\nwhere 4") << "one undo step";
    }
}
