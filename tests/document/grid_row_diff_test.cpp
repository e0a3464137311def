// The row diff of two result grids: the listing of small cases, the edit script's shape over
// grids of different sizes and column counts, and a long script that crosses the search's
// restarts and still turns the first grid into the second.
#include "document/grid_row_diff.h"

#include "controls/grid/grid_data.h"
#include "platform/base/utf8.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A grid of plain texts, one string per row split at ",".
class TextGrid : public CGridData {
public:
    TextGrid(std::initializer_list<const char*> rows, int cols = 1) : m_cols(cols)
    {
        for (const char* row : rows)
            Add(row);
    }
    void Add(const std::string& row)
    {
        std::vector<std::u16string> cells;
        size_t start = 0;
        for (int col = 0; col < m_cols; ++col) {
            const size_t comma = row.find(',', start);
            cells.push_back(utf8_to_u16(row.substr(start, comma - start)));
            start = comma == std::string::npos ? row.size() : comma + 1;
        }
        m_rows.push_back(std::move(cells));
    }
    int GetColCount() override { return m_cols; }
    int GetRowCount() override { return static_cast<int>(m_rows.size()); }
    const WCHAR* GetCellText(int row, int col) override
    {
        return m_rows[static_cast<size_t>(row)][static_cast<size_t>(col)].c_str();
    }

private:
    int m_cols;
    std::vector<std::vector<std::u16string>> m_rows;
};

std::string Listing(TextGrid& first, TextGrid& second)
{
    int changes = 0;
    const std::vector<GridDiffEdit> edits = grid_row_diff(&first, &second, &changes);
    if (changes == 0)
        return "";
    return to_utf8(format_grid_diff(edits, &first, u"one", &second, u"two"));
}

TEST(GridRowDiffTest, ListingsOfSmallResults)
{
    struct Case {
        TextGrid first;
        TextGrid second;
        std::string listing;
    };
    Case cases[] = {
        {{"a", "b"}, {"a", "b"}, ""},
        {{"a", "b"}, {"a", "b", "c"}, "*** one\n--- two\n*** 1,2\n--- 1,3\n  a\n  b\n+ c\n"},
        {{"x", "a"}, {"a"}, "*** one\n--- two\n*** 1,2\n- x\n  a\n--- 1,1\n"},
        {{}, {"a"}, "*** one\n--- two\n*** 1,0\n--- 1,1\n+ a\n"},
        {{"A"}, {"a"}, "*** one\n--- two\n*** 1,1\n- A\n--- 1,1\n+ a\n"},
        // Blanks count.
        {{"a"}, {"a "}, "*** one\n--- two\n*** 1,1\n- a\n--- 1,1\n+ a \n"},
        // One change in the middle: three rows of context on each side.
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"},
         {"1", "2", "3", "4", "X", "6", "7", "8", "9", "10", "11"},
         "*** one\n--- two\n*** 2,8\n  2\n  3\n  4\n- 5\n  6\n  7\n  8\n"
         "--- 2,8\n  2\n  3\n  4\n+ X\n  6\n  7\n  8\n"},
        // At the end of the script the trailing context is all that is left, up to five rows.
        {{"1", "2", "3", "4", "5", "6", "7"},
         {"1", "2", "3", "4", "5", "6", "x"},
         "*** one\n--- two\n*** 4,7\n  4\n  5\n  6\n- 7\n--- 4,7\n  4\n  5\n  6\n+ x\n"},
        {{"x", "1", "2", "3", "4", "5"},
         {"1", "2", "3", "4", "5"},
         "*** one\n--- two\n*** 1,6\n- x\n  1\n  2\n  3\n  4\n  5\n--- 1,5\n"},
        // Four common rows between two changes keep them in one hunk.
        {{"a", "1", "2", "3", "4", "b"},
         {"A", "1", "2", "3", "4", "B"},
         "*** one\n--- two\n*** 1,6\n- a\n  1\n  2\n  3\n  4\n- b\n"
         "--- 1,6\n+ A\n  1\n  2\n  3\n  4\n+ B\n"},
        // Five make two hunks whose context shares the middle row.
        {{"a", "1", "2", "3", "4", "5", "b"},
         {"A", "1", "2", "3", "4", "5", "B"},
         "*** one\n--- two\n*** 1,4\n- a\n  1\n  2\n  3\n--- 1,4\n+ A\n  1\n  2\n  3\n"
         "*** 4,7\n  3\n  4\n  5\n- b\n--- 4,7\n  3\n  4\n  5\n+ B\n"},
    };
    for (Case& c : cases)
        EXPECT_EQ(Listing(c.first, c.second), c.listing) << c.listing;
}

TEST(GridRowDiffTest, RowsCompareByEveryCellAndDifferentColumnCountsShareNoRow)
{
    TextGrid first({"1,a", "2,b"}, 2);
    TextGrid second({"1,a", "2,B"}, 2);
    EXPECT_EQ(Listing(first, second), "*** one\n--- two\n*** 1,2\n  1\ta\n- 2\tb\n--- 1,2\n  1\ta\n"
                                      "+ 2\tB\n");
    TextGrid narrow({"1", "2"}, 1);
    int changes = 0;
    const std::vector<GridDiffEdit> edits = grid_row_diff(&first, &narrow, &changes);
    EXPECT_EQ(changes, 4);
    int deleted = 0;
    int added = 0;
    for (const GridDiffEdit& edit : edits) {
        deleted += edit.kind == GRID_DIFF_DELETE;
        added += edit.kind == GRID_DIFF_ADD;
    }
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(added, 2);
}

// Replays the script: the rows it keeps and adds, in order, are the second grid's rows, the
// rows it keeps and deletes the first grid's, and the indexes run without gaps.
void ExpectScriptRebuildsBoth(TextGrid& first, TextGrid& second, int* changes)
{
    const std::vector<GridDiffEdit> edits = grid_row_diff(&first, &second, changes);
    int row1 = 0;
    int row2 = 0;
    int counted = 0;
    for (const GridDiffEdit& edit : edits) {
        ASSERT_EQ(edit.row1, row1);
        ASSERT_EQ(edit.row2, row2);
        if (edit.kind == GRID_DIFF_COMMON)
            ASSERT_EQ(std::u16string(first.GetCellText(row1, 0)),
                      std::u16string(second.GetCellText(row2, 0)));
        else
            ++counted;
        if (edit.kind != GRID_DIFF_ADD)
            ++row1;
        if (edit.kind != GRID_DIFF_DELETE)
            ++row2;
    }
    EXPECT_EQ(row1, first.GetRowCount());
    EXPECT_EQ(row2, second.GetRowCount());
    EXPECT_EQ(counted, *changes);
}

TEST(GridRowDiffTest, ScriptsRebuildBothGridsAlsoAcrossSearchRestarts)
{
    // Small edits: the shortest script.
    TextGrid first({"a", "b", "c", "d", "e"});
    TextGrid second({"b", "c", "x", "e", "f"});
    int changes = 0;
    ExpectScriptRebuildsBoth(first, second, &changes);
    EXPECT_EQ(changes, 4);
    // The longer grid first: the search runs the other way round.
    ExpectScriptRebuildsBoth(second, first, &changes);
    EXPECT_EQ(changes, 4);

    // Results so different that one pass runs out of path points.
    TextGrid many({});
    TextGrid other({});
    for (int i = 0; i < 3000; ++i) {
        many.Add(std::to_string(i));
        if (i % 3 != 0)
            other.Add(i % 7 == 0 ? "changed" + std::to_string(i) : std::to_string(i));
    }
    ExpectScriptRebuildsBoth(many, other, &changes);
    EXPECT_GT(changes, 1000);
}

} // namespace
