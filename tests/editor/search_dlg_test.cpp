// The find, replace and filter dialogs played through the modal seam against an owner view.
#include "search_fixture.h"

#include "controls/search/filter_dlg.h"
#include "controls/search/replace_dlg.h"
#include "controls/search/search_commands.h"
#include "controls/search/search_dlg.h"
#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dlg_controls.h"
#include "support/edit_text.h"

namespace {

int Press(UINT id)
{
    return static_cast<int>(id);
}

// The control must exist in the dialog, as the result of GetDlgItem is used without a check.
bool Enabled(CDialog& dlg, UINT id)
{
    return dlg.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE;
}

// The cast gives null when the control is missing or is no combo box, so use it only with ids of
// combo boxes.
CComboBox* ComboOf(CDialog& dlg, UINT id)
{
    return dynamic_cast<CComboBox*>(dlg.GetDlgItem(static_cast<int>(id)));
}

// A control missing from the request reads as "?", which none of the tests expects, so it cannot
// be mistaken for an empty text or an unchecked "0".
std::u16string Field(const ModalRequest& r, UINT id)
{
    auto it = r.fields.find("ctrl" + std::to_string(id));
    return it == r.fields.end() ? u"?" : it->second;
}

} // namespace

// Three steps play one open dialog: each press returns to it with the next step, and the answerer
// cancels it when the steps run out.
TEST_F(SearchTest, FindDialogDrivesTheOwnerAndKeepsTheHistory)
{
    MakeEditor(u"abc\nx abc\nabc");
    g_search_param.find_text = u"abc";
    // Set to 1 so that the "0" in the dialog below can only come from clearing the option.
    g_search_param.match_case = 1;
    CSearchDlg dlg;
    dlg.m_pOwner = &owner;
    Play({
        [&](ModalRequest& r) {
            EXPECT_EQ(r.title, u"検索");
            EXPECT_EQ(Field(r, IDC_FIND_TEXT), u"abc");
            EXPECT_EQ(Field(r, IDC_MATCH_CASE), u"0") << "an empty history clears the options";
            // Writing to the request's fields stands for the user's input, here ticking the box
            // before the press.
            r.fields["ctrl" + std::to_string(IDC_USE_REGEX)] = u"1";
            return Press(IDC_FIND_NEXT);
        },
        [&](ModalRequest&) { return Press(IDC_FIND_NEXT); },
        [&](ModalRequest&) { return Press(IDC_FIND_PREV); },
    });
    dlg.DoModal();
    EXPECT_EQ(owner.messages, (std::vector<UINT>(3, WM_SEARCH_FIND)));
    // The hits run to row 0, then row 1, and the step back returns to row 0.
    EXPECT_EQ(data.m_disp.m_selStart.y, 0) << "next, next, previous";
    EXPECT_EQ(g_search_param.use_regex, 1);
    EXPECT_EQ(g_search_param.direction, -1);
    EXPECT_EQ(GetProfileString(u"SEARCH_TEXT", u"0"), u"abc");
    // The status holds the regex bit alone: the case option was cleared when the dialog opened and
    // so is not stored with the text.
    EXPECT_EQ(GetProfileInt(u"SEARCH_TEXT", u"status_0", -1), HISTORY_BIT_REGEX);
    EXPECT_GE(GetProfileInt(u"SEARCH_DLG", u"DLG_WIDTH", 0), 450) << "the width is kept";
}

TEST_F(SearchTest, FindDialogTakesTextAndOptionsFromTheChosenEntry)
{
    MakeEditor(u"one two");
    // The order of the two calls matters: the later one becomes entry 0, so "one" is shown first
    // and "two" is at index 1.
    save_search_history(kSearchTextSection, u"two", HISTORY_BIT_CASE, SEARCH_HISTORY_MAX, TRUE);
    save_search_history(kSearchTextSection, u"one", HISTORY_BIT_REGEX, SEARCH_HISTORY_MAX, TRUE);
    CSearchDlg dlg;
    dlg.m_pOwner = &owner;
    Play({
        [&](ModalRequest& r) {
            EXPECT_EQ(Field(r, IDC_FIND_TEXT), u"one") << "the newest entry";
            EXPECT_EQ(Field(r, IDC_USE_REGEX), u"1");
            // Choosing an entry brings its own options along: "two" was saved with the case bit
            // only, so the case option goes on and the regex option off.
            ComboOf(dlg, IDC_FIND_TEXT)->ChooseFromList(1);
            return IDCANCEL;
        },
    });
    dlg.DoModal();
    EXPECT_EQ(dlg.m_findText, u"two");
    EXPECT_EQ(dlg.m_matchCase, 1);
    EXPECT_EQ(dlg.m_useRegex, 0);
    // Choosing from the list alone starts no search.
    EXPECT_TRUE(owner.messages.empty());
}

// Only a successful find next closes the dialog. The first press finds nothing and the second
// succeeds but goes backwards, so both leave it open; the third finds "abc" going forward and
// closes it.
TEST_F(SearchTest, FindDialogClosesOnAFoundNextWhenAsked)
{
    MakeEditor(u"abc");
    g_search_param.find_text = u"zzz";
    CSearchDlg dlg;
    dlg.m_pOwner = &owner;
    dlg.m_closeOnFound = 1;
    Play({
        [&](ModalRequest&) { return Press(IDC_FIND_NEXT); },
        [&](ModalRequest& r) {
            r.fields["ctrl" + std::to_string(IDC_FIND_TEXT)] = u"abc";
            return Press(IDC_FIND_PREV);
        },
        [&](ModalRequest&) { return Press(IDC_FIND_NEXT); },
        [&](ModalRequest&) {
            // Without this step a fourth round would just be cancelled by the answerer and go
            // unnoticed here.
            ADD_FAILURE() << "the dialog stays open after a found next";
            return IDCANCEL;
        },
    });
    dlg.DoModal();
    EXPECT_EQ(owner.messages.size(), 3u);
    EXPECT_EQ(owner.statuses[0], u"見つかりません");
}

TEST_F(SearchTest, FindDialogKeepsItsHeightAndMinimumWidth)
{
    MakeEditor(u"abc");
    CSearchDlg dlg;
    dlg.m_pOwner = &owner;
    Play({
        [&](ModalRequest&) {
            EXPECT_FALSE(Enabled(dlg, IDC_FIND_NEXT)) << "nothing to find yet";
            EXPECT_FALSE(Enabled(dlg, IDC_FIND_PREV));
            // Its minimum: 450, or what its controls need in this font when that is more.
            CRect least;
            dlg.GetWindowRect(&least);
            EXPECT_GE(least.Width(), 450);
            // Both sizes asked for are refused: 100 is under the minimum width, and the height is
            // held at m_height whatever is requested.
            dlg.SetWindowPos(nullptr, 0, 0, 100, 400, SWP_NOMOVE | SWP_NOZORDER);
            CRect window;
            dlg.GetWindowRect(&window);
            EXPECT_EQ(window.Width(), least.Width());
            EXPECT_EQ(window.Height(), dlg.m_height);
            dlg.SetWindowPos(nullptr, 0, 0, 700, dlg.m_height, SWP_NOMOVE | SWP_NOZORDER);
            CRect combo;
            CRect next;
            dlg.GetDlgItem(IDC_FIND_TEXT)->GetWindowRect(&combo);
            dlg.GetDlgItem(IDC_FIND_NEXT)->GetWindowRect(&next);
            // GetWindowRect gives screen coordinates, so both rectangles are converted before they
            // are compared with positions inside the dialog.
            dlg.ScreenToClient(&combo);
            dlg.ScreenToClient(&next);
            // At a width of 700 the button's right edge is at 682. The button keeps to the right
            // margin and the combo box takes up the rest, ending 10 before it.
            EXPECT_EQ(next.right, 700 - 18);
            EXPECT_EQ(combo.right, next.left - 10);
            return IDCANCEL;
        },
    });
    dlg.DoModal();
    EXPECT_EQ(GetProfileInt(u"SEARCH_DLG", u"DLG_WIDTH", 0), 700);
}

// Only the owner's window is destroyed; the object is a member of the fixture and lives on, so its
// message list can still be read. The press must neither send a search nor write the history.
TEST_F(SearchTest, FindDialogOnlyHidesOnceItsOwnerIsGone)
{
    MakeEditor(u"abc");
    g_search_param.find_text = u"abc";
    CSearchDlg dlg;
    dlg.m_pOwner = &owner;
    Play({
        [&](ModalRequest&) {
            owner.DestroyWindow();
            return Press(IDC_FIND_NEXT);
        },
    });
    dlg.DoModal();
    EXPECT_TRUE(owner.messages.empty());
    EXPECT_TRUE(profile_read_section(u"SEARCH_TEXT").empty());
}

// The selection covers rows 1 and 2 in full, so only these two are replaced, while rows 0 and 3
// keep their "a". While the range is the selection, searching and replacing one by one are
// disabled.
TEST_F(SearchTest, ReplaceDialogOverSeveralLinesReplacesAllInTheSelection)
{
    MakeEditor(u"a=1\na=2\na=3\na=4");
    Select(0, 1, 3, 2);
    g_search_param.find_text = u"a";
    g_search_param.replace_text = u"bb";
    g_search_param.in_selection = 1;
    CReplaceDlg dlg;
    dlg.m_pOwner = &owner;
    Play({
        [&](ModalRequest& r) {
            EXPECT_EQ(r.title, u"置換");
            EXPECT_EQ(Field(r, IDC_RANGE_SELECTION), u"1");
            EXPECT_TRUE(Enabled(dlg, IDC_REPLACE_ALL));
            for (UINT id : {IDC_FIND_NEXT, IDC_FIND_PREV, IDC_REPLACE})
                EXPECT_FALSE(Enabled(dlg, id)) << id;
            return IDOK;
        },
        [&](ModalRequest&) { return Press(IDC_REPLACE_ALL); },
        [&](ModalRequest&) {
            // Switching the range to the whole text enables the three buttons again.
            dynamic_cast<CButton*>(dlg.GetDlgItem(IDC_RANGE_WHOLE))->Click();
            for (UINT id : {IDC_FIND_NEXT, IDC_FIND_PREV, IDC_REPLACE})
                EXPECT_TRUE(Enabled(dlg, id)) << id;
            return IDCANCEL;
        },
    });
    dlg.DoModal();
    EXPECT_EQ(owner.messages, std::vector<UINT>{WM_SEARCH_REPLACE}) << "OK waits for 置換";
    EXPECT_EQ(Text(), u"a=1\nbb=2\nbb=3\na=4");
    EXPECT_EQ(owner.statuses.back(), u"2件置換しました");
    // A single undo takes back both replacements, so replacing all counts as one change.
    data.Undo();
    EXPECT_EQ(Text(), u"a=1\na=2\na=3\na=4");
    EXPECT_EQ(GetProfileString(u"REPLACE_TEXT", u"0"), u"bb");
}

// in_selection is on, but with m_noSelection set the dialog falls back to the whole text. Find
// next selects the first x, and each OK then replaces one hit and moves on, so two of them turn "x
// y x" into "z y z".
TEST_F(SearchTest, ReplaceDialogWithoutSelectionReplacesOneByOne)
{
    MakeEditor(u"x y x");
    g_search_param.find_text = u"x";
    g_search_param.replace_text = u"z";
    g_search_param.in_selection = 1;
    CReplaceDlg dlg;
    dlg.m_pOwner = &owner;
    dlg.m_noSelection = 1;
    Play({
        [&](ModalRequest& r) {
            EXPECT_FALSE(Enabled(dlg, IDC_RANGE_SELECTION));
            EXPECT_EQ(Field(r, IDC_RANGE_WHOLE), u"1");
            return Press(IDC_FIND_NEXT);
        },
        [&](ModalRequest&) { return IDOK; },
        [&](ModalRequest&) { return IDOK; },
    });
    dlg.DoModal();
    EXPECT_EQ(Text(), u"z y z");
    EXPECT_EQ(GetProfileString(u"REPLACE_TEXT", u"0"), u"z") << "find next records it too";
}

TEST_F(SearchTest, ReplaceDialogRemembersAnEmptyReplacement)
{
    MakeEditor(u"a-b");
    save_search_history(kReplaceTextSection, u"old", 0, SEARCH_HISTORY_MAX, FALSE);
    g_search_param.find_text = u"-";
    // The first round offers "old" from the history and empties the field. The second shows that
    // the empty text is now the newest entry and is offered again.
    for (int round = 0; round < 2; ++round) {
        // A new dialog object for each round, so that nothing is carried over in its members.
        CReplaceDlg dlg;
        dlg.m_pOwner = &owner;
        dlg.m_noSelection = 1;
        Play({
            [&](ModalRequest& r) {
                EXPECT_EQ(Field(r, IDC_REPLACE_TEXT), round == 0 ? u"old" : u"");
                r.fields["ctrl" + std::to_string(IDC_REPLACE_TEXT)] = u"";
                return Press(IDC_REPLACE_ALL);
            },
        });
        dlg.DoModal();
    }
    EXPECT_EQ(Text(), u"ab");
    // The default "none" tells a stored empty text from a missing entry.
    EXPECT_EQ(GetProfileString(u"REPLACE_TEXT", u"0", u"none"), u"");
    // "old" is at index 1 after two rounds, so the empty text was stored once and not twice.
    EXPECT_EQ(GetProfileString(u"REPLACE_TEXT", u"1"), u"old");
}

TEST_F(SearchTest, FilterDialogKeepsOrDeletesAndRemembersTheCondition)
{
    const std::u16string text = u"select 1\nfrom 2\nselect 3";
    struct Case {
        int condition;
        const char16_t* left;
    };
    const Case kCases[] = {{FILTER_KEEP_MATCHING, u"select 1\nselect 3"},
                           {FILTER_DELETE_MATCHING, u"from 2"}};
    // Indexed by the FILTER_ values below, so the order of these texts has to follow those
    // constants.
    const char16_t* kConditions[] = {u"検索結果に一致する行を抽出する",
                                     u"検索結果に一致する行を削除する"};
    MakeEditor(text);
    for (const Case& c : kCases) {
        // The previous case has removed rows, so the text is loaded afresh. The control itself is
        // created only once, before the loop.
        LoadText(data, text);
        // In capitals, to show that the filter ignores case: it still matches "select 1" and
        // "select 3".
        g_search_param.find_text = u"SELECT";
        CFilterDlg dlg;
        dlg.m_pOwner = &owner;
        Play({
            [&](ModalRequest& r) {
                EXPECT_EQ(r.title, u"フィルタ");
                r.fields["ctrl" + std::to_string(IDC_FILTER_CONDITION)] = kConditions[c.condition];
                return Press(IDC_FILTER_RUN);
            },
        });
        dlg.DoModal();
        EXPECT_EQ(Text(), c.left);
        EXPECT_EQ(GetProfileInt(u"FILTER_DLG", u"ACTION", -1), c.condition);
    }
    // A new dialog starts with the condition used last, which is the delete case of the loop
    // above.
    CFilterDlg next;
    next.m_pOwner = &owner;
    Play({
        [&](ModalRequest& r) {
            EXPECT_EQ(Field(r, IDC_FILTER_CONDITION), kConditions[FILTER_DELETE_MATCHING]);
            return Press(IDC_FIND_NEXT);
        },
    });
    next.DoModal();
    EXPECT_EQ(owner.messages.back(), WM_SEARCH_FIND);
    EXPECT_EQ(GetProfileString(u"SEARCH_TEXT", u"0"), u"SELECT");
}

// A selection within one row becomes the text to find, as "two" does, and the range is the whole
// text. A selection over several rows leaves the text to find as it was and becomes the range
// instead.
TEST_F(SearchTest, ReplaceCommandTakesTextAndRangeFromTheSelection)
{
    struct Case {
        // The points hold column and row, so {1, 0} to {2, 1} runs from the first row into the
        // second.
        POINT from, to; // from.y -1: no selection
        const char16_t* findText;
        bool rangeIsSelection;
    };
    const Case kCases[] = {
        {{0, 1}, {3, 1}, u"two", false},
        {{1, 0}, {2, 1}, u"before", true},
        {{-1, -1}, {-1, -1}, u"before", false},
    };
    MakeEditor(u"one\ntwo three");
    for (const Case& c : kCases) {
        // Set again for each case, as the first one puts "two" into the dialog and the others must
        // show "before".
        g_search_param.find_text = u"before";
        data.m_disp.ResetSelection();
        if (c.from.y >= 0)
            Select(c.from.x, c.from.y, c.to.x, c.to.y);
        Play({
            [&](ModalRequest& r) {
                EXPECT_EQ(Field(r, IDC_FIND_TEXT), c.findText);
                EXPECT_EQ(Field(r, IDC_RANGE_SELECTION), c.rangeIsSelection ? u"1" : u"0");
                EXPECT_EQ(r.title, u"置換");
                return IDCANCEL;
            },
        });
        RunReplaceDialog(&owner, &edit);
        // Play empties the list of requests, so this counts the dialogs of the current case alone.
        EXPECT_EQ(requests.size(), 1u);
    }
}
