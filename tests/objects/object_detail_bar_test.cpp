// The object detail bar against ocilite: the tabs and lists of a table, a view, an index, a
// synonym, a procedure and a package; the column filter; the widths kept in
// OBJECT_DETAIL_BAR; and the statement builders over the selected columns as a table of cases.
#include "bar_fixture.h"

#include "objects/object_bar.h"
#include "objects/object_detail_bar.h"
#include "oracle/object_queries.h"
#include "platform/base/profile_store.h"
#include "platform/ui/edit.h"
#include "platform/ui/menu.h"
#include "settings/option_data.h"
#include "support/modal_recorder.h"
#include "support/u16.h"

namespace {

using Names = std::vector<std::u16string>;
using Rows = std::vector<std::vector<std::u16string>>;

// Reads the captions from the tab control itself, left to right, so one comparison checks their
// text, order and count. The position of a caption is also the index that ChooseDetailTab takes.
std::vector<std::u16string> TabTexts()
{
    std::vector<std::u16string> texts;
    for (int i = 0; i < g_object_detail_bar.m_tabs.GetItemCount(); ++i)
        texts.push_back(g_object_detail_bar.m_tabs.GetItemText(i));
    return texts;
}

// The value of one property row.
std::u16string Property(const char16_t* name)
{
    // The first cell of a property row is its name and the second its value; the first match wins.
    for (const auto& row : ListRows(g_object_detail_bar.m_list))
        if (row[0] == name)
            return row[1];
    // A marker instead of an empty string keeps an absent property apart from one whose value is
    // empty.
    return u"<none>";
}

} // namespace

// Walks two related tables through the tabs, because each has what the other lacks: ITEMS has the
// two-column index and the foreign key, ORDERS is the table referred to and has the trigger. Tab
// numbers follow the caption order checked first, so 0 is Column, 3 is R_Constraint and 6 is
// Property.
TEST_F(ObjectBarsTest, TableTabsListColumnsIndexesConstraintsTriggersAndProperties)
{
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    ChooseType(u"TABLE");
    // Recording starts before the first selection, so the last check of this test covers every
    // list loaded in between.
    ModalRecorder modal;
    SelectObject(u"ORDERS");
    CObjectDetailBar& bar = g_object_detail_bar;
    EXPECT_EQ(TabTexts(), (Names{u"Column", u"Index", u"Constraint", u"R_Constraint", u"Trigger",
                                 u"Privilege", u"Property"}));
    EXPECT_EQ(bar.m_listKind, DETAIL_LIST_COLUMNS);
    // Whole rows are compared, which fixes the cell order too: name, type, size, nullable, comment
    // and position. A number with a scale shows both parts in the size cell, as in 9,2 for AMOUNT.
    EXPECT_EQ(ListRows(bar.m_list),
              (Rows{{u"ORDER_ID", u"NUMBER", u"6", u"N", u"", u"1"},
                    {u"CUSTOMER", u"VARCHAR2", u"30", u"Y", u"", u"2"},
                    {u"AMOUNT", u"NUMBER", u"9,2", u"Y", u"total in yen", u"3"}}));

    SelectObject(u"ITEMS");
    ChooseDetailTab(1);
    EXPECT_EQ(bar.m_listKind, DETAIL_LIST_INDEXES);
    const Rows indexes = ListRows(bar.m_list);
    // Two rows belong to ITEMS_ORDER_IX, so three means at least one other index is listed as
    // well. The order of the indexes is left open, hence the search below.
    ASSERT_GE(indexes.size(), 3u);
    // The two-column index names itself on its first row only.
    bool found = false;
    // Stops one row early because the body reads row i + 1. Adding to i rather than subtracting
    // from size() keeps the unsigned arithmetic from wrapping on an empty list.
    for (size_t i = 0; i + 1 < indexes.size(); ++i)
        if (indexes[i][0] == u"ITEMS_ORDER_IX") {
            EXPECT_EQ(indexes[i][1], u"ORDER_ID");
            EXPECT_EQ(indexes[i + 1], (std::vector<std::u16string>{u"", u"NAME"}));
            found = true;
        }
    // Without this flag the loop would pass when no row carries the index name.
    EXPECT_TRUE(found);

    ChooseDetailTab(2);
    EXPECT_EQ(bar.m_listKind, DETAIL_LIST_CONSTRAINTS);
    bool reference = false;
    for (const auto& row : ListRows(bar.m_list))
        if (row[1] == u"R") {
            // rfind with position 0 can match only at the start, so this tests for a prefix: the
            // referenced constraint is shown with its owner in front.
            EXPECT_EQ(row[3].rfind(u"SCOTT.", 0), 0u) << to_utf8(row[3]);
            reference = true;
        }
    EXPECT_TRUE(reference);

    // Goes back to the first table while the Constraint tab is open, which sets up the check that
    // the tab survives a change of object.
    SelectObject(u"ORDERS");
    EXPECT_EQ(bar.m_tabs.GetCurSel(), 2); // the same kind keeps its tab
    ChooseDetailTab(3);
    EXPECT_EQ(bar.m_listKind, DETAIL_LIST_REFERENCES);
    // Must stop the test on failure, since the next line reads row 0.
    ASSERT_EQ(bar.m_list.GetItemCount(), 1);
    // The list runs in the opposite direction to the Constraint tab: it names the table whose
    // foreign key points at ORDERS.
    EXPECT_EQ(ListRows(bar.m_list)[0][2], u"ITEMS");

    ChooseDetailTab(4);
    EXPECT_EQ(ListNames(bar.m_list), (Names{u"ORDERS_UPPER"}));
    // The item type follows the open tab, not the type of the object chosen in the object bar,
    // which is still TABLE.
    EXPECT_EQ(bar.GetSelectedItemType(), u"TRIGGER");

    ChooseDetailTab(6);
    EXPECT_EQ(bar.m_listKind, DETAIL_LIST_PROPERTIES);
    EXPECT_EQ(Property(u"TABLE_NAME"), u"ORDERS");
    EXPECT_EQ(Property(u"OWNER"), u"SCOTT");
    EXPECT_TRUE(modal.requests().empty());
}

TEST_F(ObjectBarsTest, ViewIndexAndSynonymShowTheirColumns)
{
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    CObjectDetailBar& bar = g_object_detail_bar;
    ChooseType(u"VIEW");
    SelectObject(u"BIG_ORDERS");
    EXPECT_EQ(TabTexts(), (Names{u"Column", u"Privilege", u"Property"}));
    EXPECT_EQ(ListNames(bar.m_list), (Names{u"ORDER_ID", u"AMOUNT"}));

    ChooseType(u"INDEX");
    SelectObject(u"ITEMS_ORDER_IX");
    EXPECT_EQ(TabTexts(), (Names{u"Column", u"Property"}));
    // For an index chosen as the object, the column names stand in the first cell. In the Index
    // tab of a table that cell holds the index name and the columns come second.
    EXPECT_EQ(ListNames(bar.m_list), (Names{u"ORDER_ID", u"NAME"}));

    ModalRecorder modal;
    ChooseType(u"SYNONYM");
    SelectObject(u"ORD");
    EXPECT_EQ(TabTexts(), (Names{u"Column", u"Property"}));
    // The list kind is still the column list, whether or not the describe found anything to put in
    // it.
    EXPECT_EQ(bar.m_listKind, DETAIL_LIST_COLUMNS);
    // A describe that fails stays silent.
    EXPECT_TRUE(modal.requests().empty());
}

TEST_F(ObjectBarsTest, RoutinesListTheirArgumentsGroupedByRoutine)
{
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    CObjectDetailBar& bar = g_object_detail_bar;
    ChooseType(u"PROCEDURE");
    SelectObject(u"ADD_ORDER");
    EXPECT_EQ(TabTexts(), (Names{u"Argument", u"Privilege", u"Property"}));
    EXPECT_EQ(bar.m_listKind, DETAIL_LIST_ARGUMENTS);
    const Rows procedure = ListRows(bar.m_list);
    // The checks below index rows 0 and 1, so a wrong count has to end the test here.
    ASSERT_EQ(procedure.size(), 2u);
    EXPECT_EQ(procedure[0][0], u"ADD_ORDER");
    EXPECT_EQ(procedure[0][1], u"P_ID");
    // The routine name stands on the first argument row only; a blank first cell means the row
    // belongs to the routine above it.
    EXPECT_EQ(procedure[1][0], u"");
    EXPECT_EQ(procedure[1][1], u"P_CUSTOMER");

    ChooseType(u"PACKAGE");
    SelectObject(u"SHOP");
    Names shownNames;
    bool returnValue = false;
    for (const auto& row : ListRows(bar.m_list)) {
        // Continuation rows have a blank name and are left out, so the names collected are those
        // that open a group.
        if (!row[0].empty())
            shownNames.push_back(row[0]);
        // A function's result takes a row of its own, with this marker where an argument name
        // would stand. The flag gathers over all rows because its position is not fixed here.
        returnValue = returnValue || row[1] == u"<RETURN VALUE>";
    }
    EXPECT_NE(std::find(shownNames.begin(), shownNames.end(), u"TOTAL"), shownNames.end());
    EXPECT_TRUE(returnValue);

    // The argument filter reads the routine name only.
    g_option.DISP_COLUMN_NAME_FILTER = 1;
    // The option takes effect through the layout, so this has to come before the filter is
    // applied.
    bar.RecalcLayout();
    bar.m_filter.SetWindowText(u"tot");
    bar.ApplyFilter();
    // Lower-case tot has to match TOTAL, so case does not count. Blank names are accepted because
    // the continuation rows of a matching routine may stay with it.
    for (const auto& row : ListRows(bar.m_list))
        EXPECT_TRUE(row[0].empty() || row[0] == u"TOTAL") << to_utf8(row[0]);
}

TEST_F(ObjectBarsTest, ColumnFilterNeedsTheVisibleFilterRow)
{
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    ChooseType(u"TABLE");
    SelectObject(u"ORDERS");
    CObjectDetailBar& bar = g_object_detail_bar;
    g_option.DISP_COLUMN_NAME_FILTER = 1;
    bar.RecalcLayout();
    bar.m_filter.SetWindowText(u"yen"); // a comment
    bar.ApplyFilter();
    // The text yen occurs only in the comment "total in yen", so this shows that the column filter
    // looks beyond the names.
    EXPECT_EQ(ListNames(bar.m_list), (Names{u"AMOUNT"}));
    g_option.DISP_COLUMN_NAME_FILTER = 0;
    bar.RecalcLayout();
    // The filter box still holds yen. With its row hidden the text must be ignored, so all three
    // columns return.
    bar.ApplyFilter();
    EXPECT_EQ(bar.m_list.GetItemCount(), 3);
}

TEST_F(ObjectBarsTest, DetailWidthsAreWrittenPerListKind)
{
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    ChooseType(u"TABLE");
    SelectObject(u"ORDERS");
    // Column 4 of the column list is the comment. The profile key is built from list kind and
    // column, which gives COL_WIDTH_0_4 for this one.
    g_object_detail_bar.m_list.SetColumnWidth(4, 211);
    g_object_detail_bar.SaveColumnWidths();
    // The default of -1 tells a key that was never written from a stored width.
    EXPECT_EQ(GetProfileInt(u"OBJECT_DETAIL_BAR", u"COL_WIDTH_0_4", -1), 211);
    EXPECT_EQ(GetProfileInt(u"OBJECT_DETAIL_BAR", u"COL_WIDTH_0_6", -1), -1); // no such column
    // Written straight to the profile under another list kind, so the value can reach the column
    // table only through the load below.
    WriteProfileInt(u"OBJECT_DETAIL_BAR", u"COL_WIDTH_7_0", 99);
    CObjectDetailBar::LoadColumnWidths();
    EXPECT_EQ(g_detail_columns[7][0].width, 99);
    EXPECT_EQ(g_detail_columns[0][4].width, 211);
}

TEST_F(ObjectBarsTest, StatementBuildersFollowTheOptions)
{
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    ChooseType(u"TABLE");
    SelectObject(u"ORDERS");
    CObjectDetailBar& bar = g_object_detail_bar;
    // One row holds the full input of a case: the owner, the copy options and the columns to
    // select. The label is printed when the case fails.
    struct Case {
        const char* what;
        const char16_t* owner;
        int lower;
        int quoted;
        int addTable;
        const char16_t* alias;
        Names columns;
        // A plain function pointer is enough because the lambdas below capture nothing; each
        // receives the bar as its argument.
        CString (*build)(const CObjectDetailBar&);
        const char16_t* expected;
    };
    // The first argument takes all columns instead of the selected ones, the second ends the
    // statement with a semicolon. The selectAll builder reverses both, so its expected text ends
    // without one.
    auto select = [](const CObjectDetailBar& b) { return b.MakeSelectStatement(false, true); };
    auto insert = [](const CObjectDetailBar& b) { return b.MakeInsertStatement(false); };
    auto update = [](const CObjectDetailBar& b) { return b.MakeUpdateStatement(); };
    auto index = [](const CObjectDetailBar& b) { return b.MakeCreateIndexStatement(); };
    auto qualified = [](const CObjectDetailBar& b) { return b.MakeQualifiedObjectName(); };
    auto selectAll = [](const CObjectDetailBar& b) { return b.MakeSelectStatement(true, false); };
    auto insertAll = [](const CObjectDetailBar& b) { return b.MakeInsertStatement(true); };
    auto analyze = [](const CObjectDetailBar& b) {
        return b.MakeAnalyzeStatement(u"compute statistics");
    };
    auto stats = [](const CObjectDetailBar& b) {
        return b.MakeGatherTableStatsStatement(u"FOR ALL COLUMNS SIZE AUTO");
    };
    auto refresh = [](const CObjectDetailBar& b) { return b.MakeSnapshotRefreshStatement(u"F"); };
    const Names both{u"ORDER_ID", u"CUSTOMER"};
    // SCOTT's table goes unqualified and gets tablespace USERS; with HR as owner the same builder
    // writes hr.orders and leaves a placeholder for the tablespace. Quoting covers the table and
    // its columns but not the new index name. An alias replaces the table name as prefix in a
    // select and has no effect on an insert.
    const Case kCases[] = {
        {"select", u"SCOTT", 0, 0, 0, u"", both, select,
         u"select ORDER_ID, CUSTOMER\nfrom ORDERS;\n"},
        {"insert", u"SCOTT", 0, 0, 0, u"", both, insert,
         u"insert into ORDERS\n(ORDER_ID, CUSTOMER)\nvalues('', '');\n"},
        {"update", u"SCOTT", 0, 0, 0, u"", both, update,
         u"update ORDERS\nset ORDER_ID = , \n\tCUSTOMER = \nwhere ;\n"},
        {"index", u"SCOTT", 0, 0, 0, u"", both, index,
         u"create index ORDERS_IDX\n\ton ORDERS(ORDER_ID, CUSTOMER)\n\ttablespace USERS\n"
         u"\t\tstorage(initial 1m next 1m minextents 1 maxextents unlimited);\n"},
        {"select nothing", u"SCOTT", 0, 0, 0, u"", {}, select, u""},
        {"other owner lower", u"HR", 1, 0, 0, u"", both, qualified, u"hr.orders"},
        {"other owner index", u"HR", 1, 0, 0, u"", both, index,
         u"create index hr.orders_idx\n\ton hr.orders(order_id, customer)\n"
         u"\ttablespace <TABLESPACE_NAME>\n"
         u"\t\tstorage(initial 1m next 1m minextents 1 maxextents unlimited);\n"},
        {"quoted", u"HR", 0, 1, 0, u"", both, index,
         u"create index HR.ORDERS_IDX\n\ton \"HR\".\"ORDERS\"(\"ORDER_ID\", \"CUSTOMER\")\n"
         u"\ttablespace <TABLESPACE_NAME>\n"
         u"\t\tstorage(initial 1m next 1m minextents 1 maxextents unlimited);\n"},
        {"table prefix", u"SCOTT", 0, 0, 1, u"", both, select,
         u"select ORDERS.ORDER_ID, ORDERS.CUSTOMER\nfrom ORDERS;\n"},
        {"alias", u"SCOTT", 0, 0, 1, u"o", both, select,
         u"select o.ORDER_ID, o.CUSTOMER\nfrom ORDERS o;\n"},
        {"alias not on insert",
         u"SCOTT",
         0,
         0,
         0,
         u"o",
         {u"AMOUNT"},
         insert,
         u"insert into ORDERS\n(AMOUNT)\nvalues('');\n"},
        {"all columns",
         u"SCOTT",
         0,
         0,
         0,
         u"",
         {},
         selectAll,
         u"select ORDER_ID, CUSTOMER, AMOUNT\nfrom ORDERS\n"},
        {"all columns insert",
         u"SCOTT",
         0,
         0,
         0,
         u"",
         {},
         insertAll,
         u"insert into ORDERS\n(ORDER_ID, CUSTOMER, AMOUNT)\nvalues('', '', '');\n"},
        {"analyze",
         u"SCOTT",
         0,
         0,
         0,
         u"",
         {},
         analyze,
         u"analyze table ORDERS compute statistics;\n"},
        {"table stats",
         u"SCOTT",
         0,
         0,
         0,
         u"",
         {},
         stats,
         u"begin\n\tdbms_stats.gather_table_stats(ownname =>'SCOTT',\n\t\ttabname => 'ORDERS',"
         u"\n\t\tmethod_opt => 'FOR ALL COLUMNS SIZE AUTO',\n\t\tcascade => TRUE);\nend;\n/\n"},
        {"snapshot",
         u"SCOTT",
         0,
         0,
         0,
         u"",
         {},
         refresh,
         u"begin\n\tdbms_snapshot.refresh('ORDERS', 'F');\nend;\n/\n"},
    };
    for (const Case& c : kCases) {
        // The owner is set directly on the bar, so the HR cases need no table in that schema. The
        // list keeps the columns loaded for SCOTT's ORDERS.
        bar.m_owner = c.owner;
        bar.m_name = u"ORDERS";
        // Every option is set on each pass, so no case inherits a value from the one before it.
        g_option.COPY_LOWER_NAME = c.lower;
        g_option.COPY_QUOTED_NAME = c.quoted;
        g_option.ADD_TABLE_NAME = c.addTable;
        // An empty alias starts with its terminating zero, which switches the option off.
        g_option.ADD_ALIAS_NAME = *c.alias != 0 ? 1 : 0;
        g_option.ALIAS_NAME = c.alias;
        // An empty list has to clear the earlier selection: "select nothing" follows four cases
        // with two columns selected and expects no statement.
        SelectRows(bar.m_list, c.columns);
        // Both sides are compared as text; two raw character pointers would be compared by
        // address.
        EXPECT_EQ(std::u16string(c.build(bar).GetString()), c.expected) << c.what;
    }
}

TEST_F(ObjectBarsTest, ColumnListsWrapAtTheLineSize)
{
    // The table has to exist before the object lists are loaded. Its unquoted Latin names are
    // stored in upper case, while "Mixed" keeps its case because of the quotes.
    ASSERT_TRUE(m_db->run_script(
        "SCOTT", "create table wide (first_long_column_name number, second_long_column_name "
                 "number, third_long_column_name number, \"Mixed\" number, 表名 number)"));
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    ChooseType(u"TABLE");
    SelectObject(u"WIDE");
    CObjectDetailBar& bar = g_object_detail_bar;
    SelectRows(bar.m_list, {u"FIRST_LONG_COLUMN_NAME", u"SECOND_LONG_COLUMN_NAME",
                            u"THIRD_LONG_COLUMN_NAME", u"Mixed", u"表名"});
    g_option.COPY_LOWER_NAME = 1;
    // The first two names with their separators take 22 + 2 + 23 + 2 = 49 characters. The third
    // name brings that to 71, over 70 even without counting "select ", so the break falls before
    // it. The remaining names fit on the second line.
    g_option.PASTE_OBJECT_NAME_LINE_SIZE = 70;
    // Lower-casing skips "Mixed", which stays quoted, since folding its case would name a
    // different column.
    EXPECT_EQ(std::u16string(bar.MakeSelectStatement(false, false).GetString()),
              u"select first_long_column_name, second_long_column_name, "
              u"\n\tthird_long_column_name, \"Mixed\", 表名\nfrom wide\n");
    // The first name alone is longer than 20, yet the expected list is a single line: called with
    // these arguments, MakeColumnList does not wrap.
    g_option.PASTE_OBJECT_NAME_LINE_SIZE = 20;
    EXPECT_EQ(std::u16string(bar.MakeColumnList(0, false, nullptr, false).GetString()),
              u"first_long_column_name, second_long_column_name, third_long_column_name, "
              u"\"Mixed\", 表名");
}

TEST_F(ObjectBarsTest, IndexStatisticsNameOnlyTheNamedIndexRows)
{
    ASSERT_EQ(g_object_bar.LoadOwnerList(u"SCOTT"), 0);
    ChooseType(u"TABLE");
    SelectObject(u"ITEMS");
    ChooseDetailTab(1);
    CObjectDetailBar& bar = g_object_detail_bar;
    SelectRows(bar.m_list, {u""}); // the continuation row only
    // A continuation row carries no index name, so there is nothing to gather and the result is
    // empty rather than a block without calls.
    EXPECT_EQ(std::u16string(bar.MakeGatherIndexStatsStatement().GetString()), u"");
    // Both rows of the index are selected, but the block must contain a single call.
    SelectRows(bar.m_list, {u"ITEMS_ORDER_IX", u""});
    EXPECT_EQ(std::u16string(bar.MakeGatherIndexStatsStatement().GetString()),
              u"begin\n\tdbms_stats.gather_index_stats(ownname =>'SCOTT', indname => "
              u"'ITEMS_ORDER_IX');\nend;\n/\n");
    EXPECT_EQ(bar.GetSelectedItemType(), u"INDEX");
    CMenu menu;
    SelectRows(bar.m_list, {u"ITEMS_ORDER_IX"});
    // The menu is read right after, so a failed build has to end the test.
    ASSERT_TRUE(bar.BuildContextMenu(&menu));
    // The first item is the one that fetches the object's source.
    EXPECT_EQ(GetMenuItems(menu)->front().text, u"オブジェクトのソースを取得");
}
