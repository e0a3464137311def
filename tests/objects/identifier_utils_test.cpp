// Identifiers from user text, quoting, owner.name splitting, the sibling version threshold,
// the enabled completion types and the column sort of report lists.
#include "objects/list_sort.h"
#include "oracle/identifier_utils.h"

#include "platform/ui/list_ctrl.h"
#include "settings/option_data.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <gtest/gtest.h>

namespace {

TEST(IdentifierUtils, NormaliseQuoteAndSplit)
{
    // Unquoted text is trimmed and uppercased, while a complete pair of quotes is removed and the
    // case inside kept. `"Emp` has no closing quote, so it counts as unquoted and becomes `"EMP`
    // with its quote still there, yet a single quote alone yields an empty name.
    const std::pair<const char16_t*, const char16_t*> kNormalised[] = {
        {u"emp", u"EMP"},   {u"\"Emp\"", u"Emp"}, {u"\"Emp", u"\"EMP"},   {u"", u""},
        {u" emp ", u"EMP"}, {u"\"", u""},         {u" \"a b\" ", u"a b"}, {u"表a", u"表A"},
    };
    for (const auto& [text, expected] : kNormalised)
        EXPECT_EQ(normalize_identifier(text), expected) << to_utf8(text);

    struct QuoteCase {
        const char16_t* name;
        int lower;
        const char16_t* expected;
    };
    // Lowercasing applies only to names that can stand without quotes: EMP becomes emp, but Emp is
    // quoted with its case intact, since folding it would name another object. A dot does not
    // force quotes, and a quote inside a name is doubled.
    const QuoteCase kQuoted[] = {
        {u"EMP", 0, u"EMP"},
        {u"EMP", 1, u"emp"},
        {u"Emp", 1, u"\"Emp\""},
        {u"EMP X", 0, u"\"EMP X\""},
        {u"A-B", 1, u"\"A-B\""},
        {u"社員", 1, u"社員"},
        {u"SCOTT.EMP", 1, u"scott.emp"},
        {u"A\"B", 0, u"\"A\"\"B\""},
    };
    for (const QuoteCase& c : kQuoted) {
        CString out;
        quote_identifier(out, c.name, c.lower);
        EXPECT_EQ(out, c.expected) << to_utf8(c.name);
    }

    struct SplitCase {
        const char16_t* text;
        const char16_t* ownerBefore;
        const char16_t* owner;
        const char16_t* name;
    };
    const SplitCase kSplits[] = {
        {u"scott.emp", u"", u"SCOTT", u"EMP"},
        {u"emp", u"hr", u"HR", u"EMP"},
        {u"x.y.z", u"", u"X", u"Y.Z"},
        {u"\"a.b\".c", u"", u"a.b", u"C"},
        {u"scott.\"My.Table\"", u"", u"SCOTT", u"My.Table"},
    };
    for (const SplitCase& c : kSplits) {
        // The owner is both input and output: text without a dot keeps the owner passed in, though
        // normalised, so hr comes back as HR. Otherwise the split falls at the first dot outside
        // quotes, which leaves Y.Z as the name in x.y.z.
        CString owner = c.ownerBefore, name;
        split_owner_name(c.text, owner, name);
        EXPECT_EQ(owner, c.owner) << to_utf8(c.text);
        EXPECT_EQ(name, c.name) << to_utf8(c.text);
    }
}

TEST(IdentifierUtils, SiblingVersionThresholds)
{
    EXPECT_FALSE(sibling_version_reaches(4, 9, 9, 9, 0, 0));
    EXPECT_TRUE(sibling_version_reaches(5, 0, 0, 0, 0, 0));
    EXPECT_TRUE(sibling_version_reaches(6, 0, 0, 0, 0, 0));
    EXPECT_FALSE(sibling_version_reaches(5, 0, 5, 0, 5, 1));
    EXPECT_TRUE(sibling_version_reaches(5, 0, 5, 1, 5, 1));
    EXPECT_TRUE(sibling_version_reaches(5, 1, 0, 0, 5, 1));
    EXPECT_FALSE(check_sibling_version(0, 0)) << "no sibling program here";
}

TEST(IdentifierUtils, EnabledObjectTypesInTableOrder)
{
    const WCHAR* types[kCotTypeCount] = {};
    for (int& on : g_option.COT)
        on = 0;
    EXPECT_EQ(get_enabled_object_types(types), 0);
    EXPECT_EQ(types[0], nullptr);
    // Switched on in reverse, 13 before 1, so that VIEW coming first shows the result follows the
    // table and not the order of setting.
    g_option.COT[13] = 1;
    g_option.COT[1] = 1;
    ASSERT_EQ(get_enabled_object_types(types), 2);
    EXPECT_EQ(CString(types[0]), u"VIEW");
    EXPECT_EQ(CString(types[1]), u"TRIGGER");
    for (int& on : g_option.COT)
        on = 1;
    EXPECT_EQ(get_enabled_object_types(types), kCotTypeCount);
    EXPECT_EQ(CString(types[5]), u"PACKAGE BODY");
}

TEST(ListSort, RightAlignedColumnsSortAsNumbersOthersAsText)
{
    EnsureTestApplication();
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, nullptr, WS_OVERLAPPED, CRect(0, 0, 300, 300), nullptr, 0));
    CListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT, CRect(0, 0, 300, 300), &parent, 1));
    list.InsertColumn(0, u"NAME", LVCFMT_LEFT);
    list.InsertColumn(1, u"SIZE", LVCFMT_RIGHT);
    // As text the sizes would run -3, 10, 9, x. The numeric sort puts 9 before 10 and treats x as
    // zero, which lands it between -3 and 9.
    const char16_t* rows[][2] = {{u"a", u"10"}, {u"B", u"9"}, {u"10", u"-3"}, {u"9", u"x"}};
    for (int r = 0; r < 4; ++r) {
        list.InsertItem(r, rows[r][0]);
        list.SetItemText(r, 1, rows[r][1]);
        list.SetItemData(r, static_cast<UINT_PTR>(r));
    }
    // Joins one column from top to bottom and checks that each row's item data equals its new
    // position, because the sort renumbers the data after moving rows.
    auto column = [&list](int c) {
        std::u16string joined;
        for (int r = 0; r < list.GetItemCount(); ++r) {
            joined += list.GetItemText(r, c);
            joined += u' ';
            EXPECT_EQ(list.GetItemData(r), static_cast<UINT_PTR>(r)) << "values renumbered";
        }
        return joined;
    };
    sort_list_ctrl(&list, 1, 1);
    EXPECT_EQ(column(1), u"-3 x 9 10 ");
    sort_list_ctrl(&list, 1, -1);
    EXPECT_EQ(column(1), u"10 9 x -3 ");
    sort_list_ctrl(&list, 0, 1);
    EXPECT_EQ(column(0), u"10 9 B a ");
    parent.DestroyWindow();
}

} // namespace
