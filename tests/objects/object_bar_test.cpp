// The object list bar against ocilite: owners and types, a type's objects through the filter
// (names and comments), loads stopped by Esc, a failed load, reselection after a reload, the
// pasted name by the options, the column widths kept in OBJECT_BAR, and the context menu.
#include "bar_fixture.h"

#include "objects/object_bar.h"
#include "objects/object_bar_col_widths.h"
#include "objects/object_bar_menu.h"
#include "objects/object_detail_bar.h"
#include "oracle/connection_state.h"
#include "oracle/dictionary.h"
#include "oracle/main_session.h"
#include "oracle/object_queries.h"
#include "oracle/oci_result.h"
#include "platform/base/key_state.h"
#include "platform/base/msg_buf.h"
#include "platform/base/profile_store.h"
#include "platform/base/wformat.h"
#include "platform/ui/edit.h"
#include "platform/ui/menu.h"
#include "settings/option_data.h"
#include "support/modal_recorder.h"
#include "support/u16.h"
#include "support/wait_until.h"

namespace {

using Names = std::vector<std::u16string>;

// Holds the load until the bar asks it to stop (bounded), pressing Esc as a person would.
int LoaderStoppedByEscape(ObjectListThreadParam* param)
{
    // The key is up again before the wait begins, so the bar has to notice a press that is already
    // over, not a key still held.
    key_state_set(VK_ESCAPE, true);
    key_state_set(VK_ESCAPE, false);
    const bool stopped = WaitUntil([param] { return param->cancel.load() == CANCEL_FLAG_CANCEL; });
    // If the wait runs out, the loader reports plain success, so a stop request that never arrived
    // cannot pass for a cancelled load.
    return stopped ? ORARC_CANCELLED : ORARC_OK;
}

int LoaderFailing(ObjectListThreadParam* param)
{
    // The text goes into the parameter's own buffer, bounded by kMsgBufSize, and
    // FailedLoadShowsTheDatabaseMessage expects exactly this text in the message box.
    wfmt_snprintf(param->msg, kMsgBufSize, u"ORA-00942: table or view does not exist");
    return ORARC_OCI_ERROR;
}

// The texts of a menu's items, submenus by their own texts, separators as "-".
Names MenuTexts(HMENU menu)
{
    Names texts;
    for (const MenuItemData& item : *GetMenuItems(menu))
        texts.push_back((item.flags & MF_SEPARATOR) != 0 ? u"-" : item.text);
    return texts;
}

// Gives the flags of the first item with exactly this text. The fallback 0xFFFF includes the
// MF_GRAYED bit, so a check that an item is enabled fails when the item is absent.
UINT FlagsOf(HMENU menu, const std::u16string& text)
{
    for (const MenuItemData& item : *GetMenuItems(menu))
        if (item.text == text)
            return item.flags;
    return 0xFFFF;
}

} // namespace

TEST_F(ObjectBarsTest, OwnerListHoldsEveryUserAndPublicAndTheTypesInTableOrder)
{
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    const Names owners = ComboItems(g_object_bar.m_ownerCombo);
    ASSERT_FALSE(owners.empty());
    EXPECT_EQ(owners.back(), u"PUBLIC");
    EXPECT_NE(std::find(owners.begin(), owners.end(), u"SCOTT"), owners.end());
    EXPECT_EQ(g_object_bar.GetOwner(), u"SCOTT");
    const Names types = ComboItems(g_object_bar.m_typeCombo);
    // Has to stop the test on a mismatch, since the next lines index entries 3 and 17 directly.
    ASSERT_EQ(types.size(), 18u);
    EXPECT_EQ(types[3], u"TABLE|VIEW|SYNONYM");
    EXPECT_EQ(types[17], u"LIBRARY");
    // A second fill keeps the types once.
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"PUBLIC"), 0);
    EXPECT_EQ(g_object_bar.m_typeCombo.GetCount(), 18);
    EXPECT_EQ(g_object_bar.GetOwner(), u"PUBLIC");
}

TEST_F(ObjectBarsTest, TypeChoiceLoadsTheOwnersObjectsWithTheirColumns)
{
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    ChooseType(u"TABLE");
    EXPECT_EQ(ListNames(g_object_bar.m_list), (Names{u"ITEMS", u"ORDERS"}));
    ASSERT_EQ(g_object_bar.m_list.GetColumnCount(), 3);
    EXPECT_EQ(ListRows(g_object_bar.m_list)[1][1], u"customer purchases");
    // One entry can stand for several types. Its rows are merged into a single name order, so the
    // view BIG_ORDERS comes ahead of the table ITEMS.
    ChooseType(u"TABLE|VIEW|SYNONYM");
    EXPECT_EQ(ListNames(g_object_bar.m_list), (Names{u"BIG_ORDERS", u"ITEMS", u"ORD", u"ORDERS"}));
    // Under a combined entry the type comes from the selected row. With no selection it falls back
    // to the first part of the entry, here TABLE.
    EXPECT_EQ(g_object_bar.GetSelectedObjectType(), u"TABLE"); // no row selected
    SelectObject(u"BIG_ORDERS");
    EXPECT_EQ(g_object_bar.GetSelectedObjectType(), u"VIEW");
    ChooseType(u"PROCEDURE");
    EXPECT_EQ(ListNames(g_object_bar.m_list), (Names{u"ADD_ORDER"}));
    // The columns are rebuilt for the chosen type: three for tables, four for procedures.
    EXPECT_EQ(g_object_bar.m_list.GetColumnCount(), 4);
}

TEST_F(ObjectBarsTest, FilterMatchesNamesAndCommentsByTheOption)
{
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    ChooseType(u"TABLE");
    struct Case {
        const char16_t* filter;
        int searchComment;
        Names shown;
    };
    // The filter is a regular expression that ignores case and may match anywhere, so ite finds
    // ITEMS and ^or finds ORDERS by its beginning. With comments excluded, pur matches nothing and
    // the list is empty, whereas an invalid pattern hides nothing.
    const Case kCases[] = {
        {u"ite", 1, {u"ITEMS"}},
        {u"pur", 1, {u"ORDERS"}}, // the comment "customer purchases"
        {u"pur", 0, {}},
        {u"^or", 1, {u"ORDERS"}},
        {u"[", 1, {u"ITEMS", u"ORDERS"}}, // not an expression: no filter
        {u"", 1, {u"ITEMS", u"ORDERS"}},
    };
    for (const Case& c : kCases) {
        g_option.FILTER_SEARCH_COMMENT = c.searchComment;
        g_object_bar.m_filter.SetWindowText(c.filter);
        // Sends the notification that typing in the combo box raises, so the filter runs through
        // the bar's own command handling. The option and the text must be set first, because this
        // call does the filtering.
        g_object_bar.SendMessage(WM_COMMAND, MAKELONG(IDC_OBJECT_FILTER, CBN_EDITCHANGE),
                                 reinterpret_cast<LPARAM>(g_object_bar.m_filter.m_hWnd));
        EXPECT_EQ(ListNames(g_object_bar.m_list), c.shown) << to_utf8(c.filter);
    }
}

TEST_F(ObjectBarsTest, FilterPassThatCannotFinishShowsEveryRowAndSaysWhy)
{
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    ChooseType(u"TABLE");
    g_option.FILTER_SEARCH_COMMENT = 1;
    // Twenty nested repeats followed by an X give the matcher an exponential number of ways to
    // split a text before it can give up, so the pass hits its limit instead of ending with no
    // match.
    std::u16string backtracking;
    for (int i = 0; i < 20; ++i)
        backtracking += u"(.*)*";
    backtracking += u"X";
    struct Case {
        const char16_t* filter;
        bool escapeDown;
        Names shown;
        const char16_t* status;
    };
    // The order matters: each simple filter follows an abandoned pass and must both narrow the
    // list again and clear the status text. The last case also shows that Esc held down does not
    // disturb a pass that finishes quickly.
    const Case kCases[] = {
        {backtracking.c_str(), false, {u"ITEMS", u"ORDERS"}, u"フィルタが複雑すぎるため、すべて表示しています"},
        {u"ord", false, {u"ORDERS"}, u""},
        {backtracking.c_str(), true, {u"ITEMS", u"ORDERS"}, u"フィルタを中止しました"},
        {u"ite", true, {u"ITEMS"}, u""},
    };
    for (const Case& c : kCases) {
        key_state_set(VK_ESCAPE, c.escapeDown);
        g_object_bar.m_filter.SetWindowText(c.filter);
        g_object_bar.SendMessage(WM_COMMAND, MAKELONG(IDC_OBJECT_FILTER, CBN_EDITCHANGE),
                                 reinterpret_cast<LPARAM>(g_object_bar.m_filter.m_hWnd));
        // Released before the checks, so the key state of one case cannot leak into the next.
        key_state_set(VK_ESCAPE, false);
        EXPECT_EQ(ListNames(g_object_bar.m_list), c.shown) << to_utf8(c.filter);
        EXPECT_EQ(StatusText(), c.status) << to_utf8(c.filter);
    }
}

TEST_F(ObjectBarsTest, NothingLoadsWithoutConnectionOrType)
{
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    EXPECT_EQ(g_object_bar.RefreshObjectList(nullptr), 0); // no type chosen
    ChooseType(u"TABLE");
    // Without a connection the refresh returns before it touches the list, so the two table rows
    // loaded above remain.
    g_connected = 0;
    EXPECT_EQ(g_object_bar.RefreshObjectList(nullptr), 0);
    EXPECT_EQ(g_object_bar.m_list.GetItemCount(), 2); // the rows stay
    g_connected = 1;
}

TEST_F(ObjectBarsTest, EscapeHeldAtTheStartEmptiesTheListAndLoadsNothing)
{
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    ChooseType(u"TABLE");
    // Pressed before the refresh starts, so no load is begun: the call returns 0, where a load
    // stopped midway returns 1. The old rows are cleared all the same.
    key_state_set(VK_ESCAPE, true);
    EXPECT_EQ(g_object_bar.RefreshObjectList(nullptr), 0);
    key_state_set(VK_ESCAPE, false);
    EXPECT_EQ(g_object_bar.m_list.GetItemCount(), 0);
    EXPECT_EQ(StatusText(), u"オブジェクトリストの更新をキャンセルしました");
}

TEST_F(ObjectBarsTest, EscapeDuringTheLoadStopsItWithoutAMessage)
{
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    ChooseType(u"TABLE");
    ModalRecorder modal;
    // Swapped in only after ChooseType, so the first load uses the normal loader and fills the
    // list. The empty list checked below is then the work of the stopped refresh.
    SetObjectListLoader(LoaderStoppedByEscape);
    EXPECT_EQ(g_object_bar.RefreshObjectList(nullptr), 1);
    EXPECT_EQ(g_object_bar.m_list.GetItemCount(), 0);
    EXPECT_EQ(StatusText(), u"オブジェクトリストの更新をキャンセルしました");
    EXPECT_TRUE(modal.requests().empty());
}

TEST_F(ObjectBarsTest, FailedLoadShowsTheDatabaseMessage)
{
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    ChooseType(u"TABLE");
    ModalRecorder modal;
    SetObjectListLoader(LoaderFailing);
    EXPECT_EQ(g_object_bar.RefreshObjectList(nullptr), 1);
    // Exactly one box is expected, and the assertion also guards the reads of element 0 that
    // follow.
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(modal.requests()[0].title, u"Error");
    EXPECT_EQ(modal.requests()[0].text, u"ORA-00942: table or view does not exist");
    EXPECT_EQ(g_object_bar.m_list.GetItemCount(), 0);
    // A failure is reported by the box alone; the status text is kept for cancelled loads.
    EXPECT_EQ(StatusText(), u"");
}

TEST_F(ObjectBarsTest, ReloadKeepsTheSelectedObjectOrClearsTheDetailWhenItIsGone)
{
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    ChooseType(u"TABLE");
    SelectObject(u"ORDERS");
    // Selecting a row fills the detail bar. Without this check, the empty detail list expected at
    // the end could pass even if selection never filled it.
    ASSERT_GT(g_object_detail_bar.m_list.GetItemCount(), 0);
    ASSERT_EQ(g_object_bar.Reload(), 0);
    EXPECT_EQ(g_object_bar.GetSelectedObjectName(), u"ORDERS");
    EXPECT_EQ(g_object_bar.GetOwner(), u"SCOTT");

    SelectObject(u"ITEMS");
    // Dropped directly in the database, so the bar still shows and selects ITEMS until Reload
    // reads the list again.
    ASSERT_TRUE(m_db->run_script("SCOTT", "drop table items"));
    ASSERT_EQ(g_object_bar.Reload(), 0);
    EXPECT_EQ(ListNames(g_object_bar.m_list), (Names{u"ORDERS"}));
    EXPECT_EQ(g_object_bar.GetSelectedObjectName(), u"");
    EXPECT_EQ(g_object_detail_bar.m_list.GetItemCount(), 0);
    // Selecting by name returns 1 when the row exists and 0 when it does not.
    EXPECT_EQ(g_object_bar.SelectObjectByName(u"ORDERS"), 1);
    EXPECT_EQ(g_object_bar.SelectObjectByName(u"ITEMS"), 0);
}

TEST_F(ObjectBarsTest, PastedNameFollowsOwnerAndNameOptions)
{
    // The quotes in the statement keep the mixed case, which gives a name that cannot be written
    // without them.
    ASSERT_TRUE(m_db->run_script("SCOTT", "create table \"Mixed\" (id number)"));
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    ChooseType(u"TABLE");
    struct Case {
        const char16_t* user;
        const char16_t* object;
        int lower;
        int quoted;
        const char16_t* pasted;
    };
    // The owner is added only when the connected user is someone else. Lowercasing covers owner
    // and name alike but leaves Mixed quoted as it is, and the quoting option puts quotes around
    // each part separately, even around plain uppercase names.
    const Case kCases[] = {
        {u"SCOTT", u"ORDERS", 0, 0, u"ORDERS"},
        {u"SCOTT", u"ORDERS", 1, 0, u"orders"},
        {u"SCOTT", u"Mixed", 1, 0, u"\"Mixed\""},
        {u"HR", u"ORDERS", 1, 0, u"scott.orders"},
        {u"HR", u"ORDERS", 0, 1, u"\"SCOTT\".\"ORDERS\""},
        {u"HR", u"ORDERS", 0, 0, u"SCOTT.ORDERS"},
    };
    for (const Case& c : kCases) {
        // Changing the user does not reload the list, so it still holds SCOTT's objects and only
        // the comparison of owner and user changes.
        g_user = c.user;
        g_option.COPY_LOWER_NAME = c.lower;
        g_option.COPY_QUOTED_NAME = c.quoted;
        SelectObject(c.object);
        EXPECT_EQ(std::u16string(g_object_bar.GetSelectedQualifiedName().GetString()), c.pasted)
            << to_utf8(c.pasted);
    }
    g_user = u"SCOTT";
}

TEST_F(ObjectBarsTest, ColumnWidthsAreKeptPerTypeInTheSettings)
{
    // Every slot starts as kNoColumnWidth, the mark for nothing stored. It differs from 0, which
    // is a real width and is applied as such.
    for (auto& slot : g_object_bar_col_widths)
        for (int& width : slot)
            width = kNoColumnWidth;
    g_object_bar_col_widths[0][1] = 0; // a stored 0 stands
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    ChooseType(u"TABLE");
    EXPECT_EQ(g_object_bar.m_list.GetColumnWidth(1), 0);
    g_object_bar.m_list.SetColumnWidth(0, 123);
    ChooseType(u"VIEW"); // the table widths are captured when the columns change
    g_object_bar.m_list.SetColumnWidth(0, 77);
    // Saving also captures the columns now on screen: the 77 set for VIEW has not been through a
    // type change, unlike the 123 for TABLE.
    g_object_bar.SaveColumnWidths();
    EXPECT_EQ(GetProfileInt(u"OBJECT_BAR", u"COL_WIDTH_0_0", -1), 123);
    EXPECT_EQ(GetProfileInt(u"OBJECT_BAR", u"COL_WIDTH_1_0", -1), 77);
    // The keys are numbered by type slot and then column. Slot 5 was never shown, so nothing is
    // written for it and the default of -1 comes back.
    EXPECT_EQ(GetProfileInt(u"OBJECT_BAR", u"COL_WIDTH_5_0", -1), -1);

    // Wiping the widths in memory means the 123 checked at the end can only have come back through
    // the settings.
    for (auto& slot : g_object_bar_col_widths)
        for (int& width : slot)
            width = kNoColumnWidth;
    LoadObjectBarColumnWidths();
    ChooseType(u"TABLE");
    EXPECT_EQ(g_object_bar.m_list.GetColumnWidth(0), 123);
}

TEST_F(ObjectBarsTest, ContextMenuItemsFollowTypeConnectionAndOwner)
{
    CMenu table;
    ASSERT_TRUE(BuildObjectListMenu(&table, u"TABLE", u"SCOTT"));
    EXPECT_EQ(
        MenuTexts(table),
        (Names{u"オブジェクトのソースを取得", u"データエクスポート", u"コメントを編集", u"-",
               u"コピー", u"-", u"Select文作成", u"Insert文作成", u"Delete文作成", u"Analyze文作成",
               u"DBMS_STATS文作成", u"DBMS_SNAPSHOT文作成", u"-", u"Brelmoorを起動"}));
    EXPECT_EQ(FlagsOf(table, u"Analyze文作成") & MF_GRAYED, 0u);
    // Items that do not apply stay in the menu but grayed: for an ordinary table Analyze is
    // offered, the snapshot statement is not.
    EXPECT_NE(FlagsOf(table, u"DBMS_SNAPSHOT文作成") & MF_GRAYED, 0u);

    CMenu otherOwner;
    ASSERT_TRUE(BuildObjectListMenu(&otherOwner, u"VIEW", u"HR"));
    const Names texts = MenuTexts(otherOwner);
    // The launch entry is left out altogether here, whereas data export remains and is only
    // grayed.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), u"Brelmoorを起動"), texts.end());
    EXPECT_NE(FlagsOf(otherOwner, u"データエクスポート") & MF_GRAYED, 0u);
    EXPECT_EQ(FlagsOf(otherOwner, u"コメントを編集") & MF_GRAYED, 0u);

    CMenu package;
    ASSERT_TRUE(BuildObjectListMenu(&package, u"PACKAGE", u"SCOTT"));
    // A package has two sources, so a second entry for the body sits directly after the first.
    EXPECT_EQ(MenuTexts(package)[1], u"オブジェクトのソースを取得(Body)");
    EXPECT_NE(FlagsOf(package, u"Select文作成") & MF_GRAYED, 0u);

    // The connection is read while the menu is being built, so a new menu is needed to see the
    // change. Fetching the source is then grayed, while copying, which needs no database, stays
    // enabled.
    g_connected = 0;
    CMenu offline;
    ASSERT_TRUE(BuildObjectListMenu(&offline, u"TABLE", u"SCOTT"));
    EXPECT_NE(FlagsOf(offline, u"オブジェクトのソースを取得") & MF_GRAYED, 0u);
    EXPECT_EQ(FlagsOf(offline, u"コピー") & MF_GRAYED, 0u);
    g_connected = 1;
}
