/*
 * Checks the data side of the grid, mostly without a grid control: column width entries, the
 * places for attached windows, sorting, searching and text measuring. Small tables are built in a
 * TestGridModel, an operation is run on them, and the row order, hit position or width is compared
 * with values worked out by hand. The large sort test instead compares neighbouring rows with a
 * separate comparison function. Searches borrow a compiled pattern that the test owns, and
 * measurements need the width cache to be reset with a fixed-width measurer first. The held-Escape
 * test changes the key state and has to clear it again.
 */
#include "controls/grid/grid_data.h"

#include "grid_test_model.h"
#include "oracle/oci_result.h"
#include "platform/base/key_state.h"
#include "platform/ui/wnd.h"
#include "support/fixed_width_measurer.h"
#include "support/qt_app.h"
#include "support/u16.h"
#include "text/regex/regex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Cell = TestGridModel::Cell;

// Lets a unique_ptr release the pattern through rx_free. The searches get the raw pointer from
// get(), so the Pattern object has to outlive the calls that use it.
struct PatternDeleter {
    void operator()(rx_pattern* p) const { rx_free(p); }
};
using Pattern = std::unique_ptr<rx_pattern, PatternDeleter>;

Pattern Compile(const char16_t* text)
{
    return Pattern(rx_compile(text, 0));
}

class GridDataTest : public ::testing::Test {
protected:
    // Runs after the fixture's members have been constructed, so a model held as a member, as in
    // FindCellTest, already exists when the application is set up.
    void SetUp() override { EnsureTestApplication(); }
};

TEST_F(GridDataTest, PlainDataIsTheDemonstrationTable)
{
    CGridData data;
    EXPECT_EQ(data.GetColCount(), 100);
    EXPECT_EQ(data.GetRowCount(), 1000);
    EXPECT_EQ(to_utf8(data.GetCellText(999, 99)), "data");
    EXPECT_EQ(to_utf8(data.GetCellFullText(3, 4)), "data");
    EXPECT_EQ(to_utf8(data.GetColHeaderText(7)), "test");
    // Row headers count from 1 and are padded on the left to the 6 characters that
    // GetRowHeaderChars reports.
    EXPECT_EQ(to_utf8(data.GetRowHeaderText(0)), "     1");
    EXPECT_EQ(data.GetRowHeaderChars(), 6);
    EXPECT_EQ(data.m_dispData->m_colors[0], 0xFFFFFFu);
    EXPECT_EQ(data.m_dispData->m_colors[16], static_cast<COLORREF>(-1));
    EXPECT_EQ(data.m_dispData->m_tipCreated, 1);
    EXPECT_EQ(data.m_dispData->m_widthCache.m_tabSize, 4);
}

TEST_F(GridDataTest, ColumnWidthsHideKeepAndShow)
{
    CGridData data;
    EXPECT_EQ(data.GetColWidthEntry(5), GRID_DEFAULT_COL_ENTRY);
    EXPECT_EQ(data.InitColWidths(), 100);
    // An entry combines the flag GRID_COL_SHOWN with a width. Setting the width to 0 removes the
    // flag but keeps the previous 100, so that the column can come back at its old size; setting
    // 150 stores the new width and shows it.
    data.SetColWidth(5, 0);
    EXPECT_EQ(data.GetColWidthEntry(5), 100);
    data.SetColWidth(5, 150);
    EXPECT_EQ(data.GetColWidthEntry(5), GRID_COL_SHOWN | 150);

    // An entry of 0 is hidden and has no remembered width, so showing the column falls back to the
    // default entry.
    data.m_colWidths[6] = 0;
    data.SetColVisible(6, TRUE);
    EXPECT_EQ(data.GetColWidthEntry(6), GRID_DEFAULT_COL_ENTRY);

    // The table has columns 0 to 99. Writes to 100 and -1 are ignored, and reading column 100
    // gives the default entry.
    data.SetColWidth(100, 0);
    data.SetColVisible(-1, FALSE);
    EXPECT_EQ(data.GetColWidthEntry(100), GRID_DEFAULT_COL_ENTRY);
}

// Counts a single private message and passes everything on to the base class, so ordinary window
// messages do not disturb the count.
class CountingWnd : public CWnd {
public:
    int received = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 7)
            ++received;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(GridDataTest, FourWindowPlacesAndNotification)
{
    CGridData data;
    CountingWnd wnds[5];
    for (auto& w : wnds)
        ASSERT_TRUE(w.CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(data.AttachWindow(wnds[i]), i);
    // AttachWindow returns the place taken, 0 to 3, and 4 when none is free. DetachWindow gives
    // the same 4 for a window that was never attached.
    EXPECT_EQ(data.AttachWindow(wnds[4]), 4);
    EXPECT_EQ(data.DetachWindow(wnds[4]), 4);

    // The window passed first is the sender and is left out, while the other attached windows
    // receive the message.
    data.SendToViews(wnds[1], WM_USER + 7, 0, 0);
    EXPECT_EQ(wnds[0].received, 1);
    EXPECT_EQ(wnds[1].received, 0);
    EXPECT_EQ(wnds[3].received, 1);
    // Giving up place 2 leaves a gap that the next window fills, so the remaining windows keep
    // their places.
    EXPECT_EQ(data.DetachWindow(wnds[2]), 2);
    EXPECT_EQ(data.AttachWindow(wnds[4]), 2);
}

TEST_F(GridDataTest, NumericSortPutsNullsLastAscendingAndFirstDescending)
{
    TestGridModel model({u"N"},
                        {{u"10"}, {std::nullopt}, {u" 2.5"}, {u"-3"}, {std::nullopt}, {u"100"}});
    model.types = {GRID_CELL_NUMBER};
    const int key = 0;
    int order = 1;
    model.SortRows(&key, &order, 1);
    // The values are compared as numbers, so " 2.5" sorts by its value in spite of the leading
    // blank. NULL ranks above any number, and since the order -1 reverses the whole comparison,
    // the NULLs move to the front.
    EXPECT_EQ(model.Column(0),
              (std::vector<std::u16string>{u"-3", u" 2.5", u"10", u"100", u"(null)", u"(null)"}));
    order = -1;
    model.SortRows(&key, &order, 1);
    EXPECT_EQ(model.Column(0),
              (std::vector<std::u16string>{u"(null)", u"(null)", u"100", u"10", u" 2.5", u"-3"}));
}

TEST_F(GridDataTest, TextSortByCodeUnitsWithSecondKeyAndNoSwapOfEqualRows)
{
    TestGridModel model(
        {u"A", u"B"}, {{u"b", u"2"}, {u"a", u"9"}, {u"b", u"1"}, {u"B", u"5"}, {u"\uFF41", u"0"}});
    const int keys[] = {0, 1};
    const int orders[] = {1, -1};
    model.SortRows(keys, orders, 2);
    // By code units "B" (0x42) comes before "a" (0x61) and "b" (0x62), and U+FF41 comes last. The
    // two "b" rows tie on the first key, so the descending second key puts "2" before "1".
    EXPECT_EQ(model.Column(0), (std::vector<std::u16string>{u"B", u"a", u"b", u"b", u"\uFF41"}));
    EXPECT_EQ(model.Column(1), (std::vector<std::u16string>{u"5", u"9", u"2", u"1", u"0"}));

    TestGridModel same({u"A"}, {{u"x"}, {u"x"}, {u"x"}, {u"x"}});
    // The key count of 1 makes the sort read just the first entry of both arrays, which matters
    // because this model has a single column.
    same.SortRows(keys, orders, 1);
    EXPECT_EQ(same.swaps, 0);
}

std::u16string Digits(int n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// The documented order: numbers by value with NULL after every value, texts by code units.
int ExpectedCompare(const TestGridModel& m, int a, int b, int col)
{
    const auto& x = m.rows[a][col];
    const auto& y = m.rows[b][col];
    // In a text column a NULL counts as an empty string, so the two tie. In a number column a NULL
    // ranks after any value, and two NULLs are equal.
    if (m.types[col] != GRID_CELL_NUMBER)
        return std::u16string_view(x.value_or(u"")).compare(y.value_or(u"")) < 0   ? -1
               : std::u16string_view(x.value_or(u"")).compare(y.value_or(u"")) > 0 ? 1
                                                                                  : 0;
    if (!x || !y)
        return !x && !y ? 0 : (!x ? 1 : -1);
    const double vx = GridTextToDouble(x->c_str());
    const double vy = GridTextToDouble(y->c_str());
    return vx < vy ? -1 : (vx > vy ? 1 : 0);
}

TEST_F(GridDataTest, SortOrdersEveryKeyKindStablyWithFewSwaps)
{
    // Both lists contain deliberate ties between different cells: " 2.5" and "2.50" have the same
    // value, and the empty text equals NULL as a text. Such ties show whether the sort is stable.
    const Cell numbers[] = {u"10", u" 2.5", u"-3", std::nullopt, u"1e2", u"", u"0", u"2.50"};
    const Cell texts[] = {u"b", u"B", u"a", u"\uFF41", u"", u"ab", u"b ", std::nullopt};
    struct Keys { std::vector<int> cols; std::vector<int> orders; };
    const Keys kCases[] = {{{0}, {1}}, {{0}, {-1}}, {{1}, {1}}, {{1}, {-1}},
                           {{0, 1}, {1, -1}}, {{1, 0}, {-1, 1}}, {{2, 0}, {1, 1}}};
    for (const Keys& keys : kCases) {
        std::vector<std::vector<Cell>> cells;
        // The fixed seed gives the same table on each run, and the unsigned arithmetic wraps
        // around by definition. Column G repeats three letters to produce large groups, and column
        // ID records the original row number.
        unsigned seed = 7;
        for (int id = 0; id < 300; ++id) {
            seed = seed * 1103515245u + 12345u;
            cells.push_back({numbers[(seed >> 8) % 8], texts[(seed >> 16) % 8],
                             Cell(std::u16string(1, static_cast<char16_t>(u'a' + id % 3))),
                             Cell(Digits(id))});
        }
        TestGridModel model({u"N", u"T", u"G", u"ID"}, cells);
        model.types = {GRID_CELL_NUMBER, GRID_CELL_TEXT, GRID_CELL_TEXT, GRID_CELL_TEXT};
        model.SortRows(keys.cols.data(), keys.orders.data(), static_cast<int>(keys.cols.size()));
        // Any order of 300 rows can be reached with at most 299 swaps, so a higher count would
        // mean that rows are moved more than once to find their places.
        EXPECT_LT(model.swaps, 300);
        std::vector<bool> seen(300);
        // Ticking off the IDs proves that no row was lost or duplicated while the rows were
        // swapped.
        for (int r = 0; r < 300; ++r)
            seen[std::stoi(to_utf8(model.rows[r][3]->c_str()))] = true;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 300);
        for (int r = 0; r + 1 < 300; ++r) {
            int e = 0;
            // The first key that differs decides, and multiplying by the order turns the result
            // round for descending keys. Neighbouring rows must then never compare as greater.
            for (size_t k = 0; k < keys.cols.size() && e == 0; ++k)
                e = keys.orders[k] * ExpectedCompare(model, r, r + 1, keys.cols[k]);
            ASSERT_LE(e, 0) << "row " << r << " keys " << keys.cols[0];
            if (e == 0) {
                // With equal keys the original row numbers must still rise, for descending orders
                // as well; a stable sort may not reverse ties.
                ASSERT_LT(std::stoi(to_utf8(model.rows[r][3]->c_str())),
                          std::stoi(to_utf8(model.rows[r + 1][3]->c_str())))
                    << "equal keys changed places at row " << r;
            }
        }
    }
}

TEST_F(GridDataTest, EscapeHeldLeavesEveryRowInPlace)
{
    std::vector<std::vector<Cell>> cells;
    // The values run from 200000 down to 1, so an ascending sort has to move rows; zero swaps can
    // then only mean that it was cancelled before moving any.
    for (int id = 0; id < 200000; ++id)
        cells.push_back({Cell(Digits(200000 - id))});
    TestGridModel model({u"N"}, cells);
    model.types = {GRID_CELL_NUMBER};
    const int key = 0;
    const int order = 1;
    key_state_set(VK_ESCAPE, true);
    model.SortRows(&key, &order, 1);
    // The key state has to be cleared before the second sort, or that one would be cancelled too.
    key_state_clear();
    EXPECT_EQ(model.swaps, 0);
    EXPECT_EQ(to_utf8(model.rows[0][0]->c_str()), "200000");
    model.SortRows(&key, &order, 1);
    EXPECT_EQ(to_utf8(model.rows[0][0]->c_str()), "1");
}

class FindCellTest : public GridDataTest {
protected:
    // 3 rows x 2 columns; "hit" in the cells named by the test.
    TestGridModel model{{u"C0", u"C1"}, {{u"a", u"b"}, {u"c", u"d"}, {u"e", u"f"}}};
};

TEST_F(FindCellTest, ForwardFromLastCellWrapsToFirst)
{
    model.rows[0][0] = u"hit";
    Pattern rx = Compile(u"hit");
    POINT hit{-1, -1};
    int wrapped = -1;
    // The start is column 1, row 2, the last cell. The search goes on at the first cell and sets
    // wrapped to 1.
    ASSERT_EQ(model.FindCell(1, 2, &hit, 1, 0, &wrapped, 0, FALSE, rx.get()), 1);
    EXPECT_EQ(hit.x, 0);
    EXPECT_EQ(hit.y, 0);
    EXPECT_EQ(wrapped, 1);
    // The pattern keeps the end of its last match: "hit" starts at 0, so the end is 3.
    EXPECT_EQ(rx->last_match_end.col, 3);
}

TEST_F(FindCellTest, StartCellIsFoundLastInBothDirections)
{
    model.rows[1][0] = u"hit";
    Pattern rx = Compile(u"hit");
    POINT hit{-1, -1};
    int wrapped = 0;
    // The start cell is looked at after the others, so its own hit is reached only by going right
    // round, and wrapped is 1 in both directions.
    ASSERT_EQ(model.FindCell(0, 1, &hit, 1, 0, &wrapped, 0, FALSE, rx.get()), 1);
    EXPECT_EQ(wrapped, 1);
    ASSERT_EQ(model.FindCell(0, 1, &hit, -1, 0, &wrapped, 0, FALSE, rx.get()), 1);
    EXPECT_EQ(wrapped, 1);

    // With a second hit at column 1, row 2, the forward search from column 0, row 1 gets there
    // before the end of the table. The backward search passes row 0 first and has to wrap to reach
    // the same cell.
    model.rows[2][1] = u"hit";
    ASSERT_EQ(model.FindCell(0, 1, &hit, 1, 0, &wrapped, 0, FALSE, rx.get()), 1);
    EXPECT_EQ(hit.x, 1);
    EXPECT_EQ(hit.y, 2);
    EXPECT_EQ(wrapped, 0);
    ASSERT_EQ(model.FindCell(0, 1, &hit, -1, 0, &wrapped, 0, FALSE, rx.get()), 1);
    EXPECT_EQ(hit.y, 2);
    EXPECT_EQ(wrapped, 1);
}

TEST_F(FindCellTest, InSelectionSkipsOutsideAndNeedsAMultiCellSelection)
{
    model.rows[0][0] = u"hit";
    model.rows[2][1] = u"hit";
    Pattern rx = Compile(u"hit");
    POINT hit{-1, -1};
    EXPECT_EQ(model.FindCell(0, 0, &hit, 1, 0, nullptr, 0, TRUE, rx.get()), 0);
    // A selection of one cell is treated like none at all: the search finds nothing instead of
    // falling back to the whole table.
    model.m_selStart = {1, 1};
    model.m_selEnd = {1, 1};
    EXPECT_EQ(model.FindCell(0, 0, &hit, 1, 0, nullptr, 0, TRUE, rx.get()), 0);
    // The corners (1, 1) and (0, 2) are not in ascending order, yet they span columns 0 to 1 and
    // rows 1 to 2. The hit at (0, 0) lies outside and is skipped.
    model.m_selEnd = {0, 2};
    ASSERT_EQ(model.FindCell(0, 0, &hit, 1, 0, nullptr, 0, TRUE, rx.get()), 1);
    EXPECT_EQ(hit.x, 1);
    EXPECT_EQ(hit.y, 2);
    // Row 4 does not exist in a table of three rows, so the search returns 0 although there are
    // hits.
    EXPECT_EQ(model.FindCell(0, 4, &hit, 1, 0, nullptr, 0, FALSE, rx.get()), 0);
}

TEST_F(FindCellTest, ColumnNameSearchSkipsStartUnlessIncluded)
{
    TestGridModel named({u"EMPNO", u"ENAME", u"JOB", u"EMP_ID"}, {});
    Pattern rx = Compile(u"EMP");
    int out = -1;
    // Starting at column 0 without including it, the search passes ENAME and JOB and finds EMP_ID
    // at 3. With the start included, EMPNO itself is the hit.
    ASSERT_EQ(named.FindColName(0, &out, 1, 1, nullptr, FALSE, rx.get()), 1);
    EXPECT_EQ(out, 3);
    ASSERT_EQ(named.FindColName(0, &out, 1, 1, nullptr, TRUE, rx.get()), 1);
    EXPECT_EQ(out, 0);
    ASSERT_EQ(named.FindColName(3, &out, -1, 1, nullptr, FALSE, rx.get()), 1);
    EXPECT_EQ(out, 0);
    Pattern job = Compile(u"JOB");
    // Unlike the cell search, this one does not come back to its start column at the end, so a
    // name that matches only there is not found in either direction.
    EXPECT_EQ(named.FindColName(2, &out, 1, 1, nullptr, FALSE, job.get()), 0);
    EXPECT_EQ(named.FindColName(2, &out, -1, 1, nullptr, FALSE, job.get()), 0);
}

TEST_F(GridDataTest, MeasureTextCountsPairsLineBreaksAndLimit)
{
    CGridData data;
    FixedWidthMeasurer measurer(8);
    CCharWidthCache& cache = data.m_dispData->m_widthCache;
    ASSERT_EQ(cache.Reset(&measurer), 0);
    cache.m_spacing = 1;
    struct Case {
        const char16_t* text;
        int limit;
        int expected;
    };
    // A narrow character takes 8 + 1 = 9 pixels, so "abc" gives 27. A wide one takes twice that,
    // and the surrogate pair counts as one wide character, not two. A line break does not restart
    // the count: "ab\ncd" gives 34. "abcdef" would need 54 and is cut to its limit of 20.
    const Case kCases[] = {
        {u"abc", 1000, 27},         {u"\u3042", 1000, 18}, {u"\U00020B9F", 1000, 18},
        {u"ab\ncd", 1000, 18 + 16}, {u"abcdef", 20, 20},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(data.MeasureText(c.text, c.limit, &measurer), c.expected) << to_utf8(c.text);
    const char16_t* text = u"abcdef";
    // The optional last argument ends the text early: two characters give 2 * 9 = 18.
    EXPECT_EQ(data.MeasureText(text, 1000, &measurer, text + 2), 18);
}

TEST_F(GridDataTest, WidestColumnTextTrimsBlanksAndStopsOnCancel)
{
    TestGridModel model({u"A"}, {{u"ab   "}, {u"abc"}, {u"a  \nxyz"}});
    FixedWidthMeasurer measurer(10);
    ASSERT_EQ(model.m_dispData->m_widthCache.Reset(&measurer), 0);
    EXPECT_EQ(model.GetColMaxTextWidth(0, 1000, &measurer, nullptr), 50);
    EXPECT_EQ(model.GetColMaxTextWidthTrim(0, 1000, &measurer, nullptr), 50);
    // With the multi-line text gone, "abc" is the widest trimmed text at 30. Untrimmed, "ab   "
    // still counts its three trailing blanks and would give 50, which the limit of 40 then cuts
    // off.
    model.rows[2][0] = u"a";
    EXPECT_EQ(model.GetColMaxTextWidthTrim(0, 1000, &measurer, nullptr), 30);
    EXPECT_EQ(model.GetColMaxTextWidth(0, 40, &measurer, nullptr), 40);

    std::atomic<int> cancel{CANCEL_FLAG_CANCEL};
    // A cancelled measurement returns 0 and not the widest text found so far, so the caller must
    // not take it for a width.
    EXPECT_EQ(model.GetColMaxTextWidth(0, 1000, &measurer, &cancel), 0);
}

} // namespace
