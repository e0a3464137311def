/*
 * Checks SwapListRows on a created list control: the texts change places in every column, the item
 * data stays with its position, and focus and view go to the target row. Each test starts from the
 * fixture's twenty rows, with row 3 selected and focused and the first row on top.
 */
#include "controls/common/list_row_swap.h"

#include "platform/ui/list_ctrl.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ListRowSwapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ASSERT_TRUE(parent.Create(nullptr, u"", 0, CRect(0, 0, 300, 60), nullptr, 0));
        ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(0, 0, 300, 60), &parent, 5));
        list.InsertColumn(0, u"name");
        list.InsertColumn(1, u"value");
        // Row i reads "row" plus the letter i places after a and carries 100 + i, so row 3 is
        // "rowd" with 103 and row 15 is "rowp" with 115.
        for (int i = 0; i < 20; ++i) {
            const std::u16string name = u"row" + std::u16string(1, char16_t(u'a' + i));
            list.InsertItem(i, name.c_str());
            list.SetItemText(i, 1, (name + u"!").c_str());
            list.SetItemData(i, static_cast<UINT_PTR>(100 + i));
        }
        list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    CWnd parent;
    CListCtrl list;
};

TEST_F(ListRowSwapTest, SwapsTextsInEveryColumnAndSelectsTheTarget)
{
    SwapListRows(&list, 3, 15);
    EXPECT_EQ(list.GetItemText(3, 0), u"rowp");
    EXPECT_EQ(list.GetItemText(3, 1), u"rowp!");
    EXPECT_EQ(list.GetItemText(15, 0), u"rowd");
    EXPECT_EQ(list.GetItemText(15, 1), u"rowd!");
    // The data did not travel with the texts: position 3 still holds 103.
    EXPECT_EQ(list.GetItemData(3), 103u);
    EXPECT_EQ(list.GetItemData(15), 115u);
    EXPECT_EQ(list.GetItemState(15, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    // The source row stays selected; only the focus leaves it.
    EXPECT_EQ(list.GetItemState(3, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(list.GetItemState(3, LVIS_FOCUSED), 0u);
    // Sixteen rows do not fit in 60 pixels, so row 15 is in view only if the list scrolled.
    EXPECT_GT(list.GetTopIndex(), 0);
    EXPECT_LE(list.GetTopIndex(), 15);
}

TEST_F(ListRowSwapTest, RowOutsideTheListChangesNothing)
{
    // 20 is one past the last row and is tried on either side. The rounds share one list, so a
    // change made by one would still show in the next.
    for (auto [a, b] : {std::pair{3, 20}, std::pair{20, 3}, std::pair{-1, 2}}) {
        SwapListRows(&list, a, b);
        EXPECT_EQ(list.GetItemText(3, 0), u"rowd");
        EXPECT_EQ(list.GetItemText(2, 0), u"rowc");
        EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED), 0u);
        EXPECT_EQ(list.GetTopIndex(), 0);
    }
}

} // namespace
