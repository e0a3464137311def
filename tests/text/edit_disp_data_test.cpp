/*
 * Checks the view slots, selection state, character widths and row table behind an edit view. The
 * width tests pass a fake measurer with known cell widths and read back what the cache keeps.
 * Reset must run on a cache before its widths are asked for. The row table test makes allocation
 * fail to show that old rows survive.
 */
#include "text/char_width_cache.h"
#include "text/disp_row_table.h"
#include "text/edit_disp_data.h"

#include "support/alloc_failer.h"
#include "support/fixed_width_measurer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

HWND FakeWindow(std::uintptr_t n)
{
    return reinterpret_cast<HWND>(n);
}

} // namespace

TEST(EditDispData, FourViewsFitAndAFifthIsRefused)
{
    CEditDispData disp;
    for (std::uintptr_t i = 1; i <= 4; ++i)
        EXPECT_EQ(disp.AddView(FakeWindow(i)), static_cast<int>(i - 1));
    // Slots 0 to 3 are taken, so the result is kEditMaxViews, which is no valid slot; removing an
    // unknown window answers the same. Window 2 frees slot 1, and the next view added gets that
    // slot.
    EXPECT_EQ(disp.AddView(FakeWindow(5)), kEditMaxViews);
    EXPECT_EQ(disp.RemoveView(FakeWindow(5)), kEditMaxViews);
    EXPECT_EQ(disp.RemoveView(FakeWindow(2)), 1);
    EXPECT_EQ(disp.AddView(FakeWindow(5)), 1);
}

TEST(EditDispData, ResetSelectionKeepsTheAnchorAndAPendingBox)
{
    CEditDispData disp;
    disp.m_anchor = {3, 4};
    disp.m_selStart = {1, 1};
    disp.m_selEnd = {2, 2};
    disp.m_boxSel = 1;
    disp.m_boxPending = 1;
    disp.m_measureDC = std::make_unique<FixedWidthMeasurer>();
    disp.ResetSelection();
    // A y of -1 stands for no selection.
    EXPECT_EQ(disp.m_selStart.y, -1);
    EXPECT_EQ(disp.m_selEnd.y, -1);
    EXPECT_EQ(disp.m_boxSel, 0);
    EXPECT_EQ(disp.m_boxPending, 1);
    EXPECT_EQ(disp.m_anchor.x, 3);
    EXPECT_EQ(disp.m_measureDC, nullptr);
    EXPECT_EQ(disp.m_colors[3], 0xFFFFFFu);
}

TEST(CharWidthCache, PairsAreMeasuredEveryTimeAndLowHalvesAreZero)
{
    FixedWidthMeasurer dc(8);
    CCharWidthCache cache;
    ASSERT_EQ(cache.Reset(&dc), 0);
    // Forgets what Reset itself measured, so the counts below cover just the GetWidth calls.
    dc.measured.clear();
    EXPECT_EQ(cache.GetWidth(&dc, 0x1F600), 16);
    EXPECT_EQ(cache.GetWidth(&dc, 0x1F600), 16);
    EXPECT_EQ(std::count(dc.measured.begin(), dc.measured.end(), 0x1F600u), 2);
    // The pair's full width is reported for the whole code point, so a low half on its own adds
    // nothing.
    EXPECT_EQ(cache.GetWidth(&dc, 0xDC00), 0);
    EXPECT_EQ(cache.GetWidth(&dc, u'b'), 8);
    EXPECT_EQ(cache.GetWidth(&dc, 0x4E00), 16);
    EXPECT_EQ(cache.GetWidth(&dc, 0x4E00), 16);
    EXPECT_EQ(std::count(dc.measured.begin(), dc.measured.end(), 0x4E00u), 1);
}

TEST(CharWidthCache, OddWideWidthsBecomeTwoCellsOnFixedPitchFonts)
{
    struct Case {
        bool fixed_pitch;
        int stored;
    };
    // Wide characters measure 15 here against narrow ones of 8. A fixed-pitch font must give 2 * 8
    // = 16 to keep columns aligned; a proportional one keeps 15.
    const Case kCases[] = {{true, 16}, {false, 15}};
    for (const auto& c : kCases) {
        FixedWidthMeasurer dc(8, true, c.fixed_pitch);
        CCharWidthCache cache;
        ASSERT_EQ(cache.Reset(&dc), 0);
        EXPECT_EQ(cache.m_wideThreshold, 15);
        EXPECT_EQ(cache.GetStoredWidth(0x3042), c.fixed_pitch ? -1 : 15);
        EXPECT_EQ(cache.GetWidth(&dc, 0x3042), c.stored);
        EXPECT_EQ(cache.GetWidth(&dc, 0x4E00), c.stored);
        EXPECT_EQ(cache.m_wideThreshold, 15);
    }
}

TEST(CharWidthCache, MeasuringHandlesTabsSpacingAndMiddles)
{
    FixedWidthMeasurer dc(8);
    CCharWidthCache cache;
    ASSERT_EQ(cache.Reset(&dc), 0);
    cache.m_widths[u'i'] = 5;
    EXPECT_EQ(cache.GetTabStop(), 32);
    EXPECT_EQ(MeasureTextWidth(u"i\t", cache, &dc, -1), 32); // the tab advances 27
    EXPECT_EQ(MeasureTextWidth(u"ab\tc", cache, &dc, 2), 16);
    EXPECT_EQ(MeasureTextWidth(u"aあ\U0001F600", cache, &dc, -1), 40);

    struct Case {
        int x;
        int index;
    };
    // A position belongs to the next character from the middle of a cell on: with 8-wide cells the
    // switches come at 4 and at 8 + 4 = 12. Beyond the text the length is returned.
    const Case kCases[] = {{0, 0}, {3, 0}, {4, 1}, {11, 1}, {12, 2}, {100, 3}};
    for (const auto& c : kCases)
        EXPECT_EQ(CharIndexFromX(u"abc", cache, &dc, c.x), c.index) << c.x;

    // Spacing counts once per cell: 8 + 2 = 10 for the narrow character, 16 + 2 * 2 = 20 for the
    // wide one, and 4 * 10 = 40 for the tab stop.
    cache.m_spacing = 2;
    EXPECT_EQ(MeasureTextWidth(u"aあ", cache, &dc, -1), 10 + 20);
    EXPECT_EQ(cache.GetTabStop(), 40);
}

TEST(DispRowTable, GrowsFromAThousandByDoublingAndKeepsItsRowsOnFailure)
{
    CDispRowTable table;
    table.SetExplicit();
    ASSERT_TRUE(table.Reserve(0));
    EXPECT_EQ(table.GetCapacity(), kDispRowTableFirst);
    table.Set(5, 42);
    // Asking for exactly the current capacity already grows the table, so the capacity must exceed
    // the argument.
    ASSERT_TRUE(table.Reserve(kDispRowTableFirst));
    EXPECT_EQ(table.GetCapacity(), 2 * kDispRowTableFirst);
    {
        AllocFailer fail;
        EXPECT_FALSE(table.Reserve(10 * kDispRowTableFirst));
    }
    EXPECT_EQ(table.GetCapacity(), 2 * kDispRowTableFirst);
    EXPECT_EQ(table.Get(5), 42);
    EXPECT_TRUE(table.Reserve(100));
}
