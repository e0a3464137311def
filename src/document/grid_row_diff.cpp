// The O(NP) search over whole rows, pass by pass, the edit script it leaves, and the listing.
#include "document/grid_row_diff.h"

#include "controls/grid/grid_data.h"
#include "platform/base/wformat.h"

#include <algorithm>

namespace {

// A pass stops after the round in which it made more path points than this.
constexpr size_t kMaxPathPoints = 2000;
constexpr int kContextEdits = 3;
// A change this many edits after the previous one starts a new hunk.
constexpr int kHunkBreak = 6;

// The end of one run on a diagonal: x rows of A and y rows of B used, counted from the pass's
// origin. prev is the index in points of the run it came from, -1 for the first.
struct GridDiffPoint {
    int prev;
    int x;
    int y;
};

// The two row sequences of the search: A has no more rows than B.
class RowSequences {
public:
    // Swapping makes the starting delta in grid_diff_search zero or more, as its loops need. With
    // equal row counts the grids keep their order.
    RowSequences(CGridData* first, CGridData* second)
        : m_swapped(first->GetRowCount() > second->GetRowCount()), m_a(m_swapped ? second : first),
          m_b(m_swapped ? first : second)
    {
    }

    int RowsA() const { return m_a->GetRowCount(); }
    int RowsB() const { return m_b->GetRowCount(); }

    bool Equal(int rowA, int rowB) const
    {
        // Grids with different column counts have no equal rows, so the script becomes all
        // deletions and additions. A null cell text equals an empty one.
        const int cols = m_a->GetColCount();
        if (cols != m_b->GetColCount())
            return false;
        for (int col = 0; col < cols; ++col) {
            const WCHAR* a = m_a->GetCellText(rowA, col);
            const WCHAR* b = m_b->GetCellText(rowB, col);
            if (std::u16string_view(a != nullptr ? a : u"") !=
                std::u16string_view(b != nullptr ? b : u""))
                return false;
        }
        return true;
    }

    // An edit at (i, j) of the search, told in terms of the first and second grid.
    GridDiffEdit Edit(bool onlyA, bool onlyB, int i, int j) const
    {
        int kind = GRID_DIFF_COMMON;
        if (onlyA)
            kind = m_swapped ? GRID_DIFF_ADD : GRID_DIFF_DELETE;
        else if (onlyB)
            kind = m_swapped ? GRID_DIFF_DELETE : GRID_DIFF_ADD;
        // Undoes the swap. If the first grid has 5 rows and the second 3, B is the first grid: a
        // row only in B is a deletion, and j is its row1.
        return m_swapped ? GridDiffEdit{kind, j, i} : GridDiffEdit{kind, i, j};
    }

private:
    // Declared before m_a and m_b because their initialisers read it.
    bool m_swapped;
    CGridData* m_a;
    CGridData* m_b;
};

// One pass from the origin (i0, j0); appends its part of the script and moves the origin to the
// position it reached. True when the script is complete.
bool grid_diff_search(const RowSequences& rows, int* i0, int* j0, std::vector<GridDiffEdit>* edits,
                      int* changes)
{
    // The rows still to be compared. A pass ends on diagonal delta, having used delta more rows of
    // B than of A, so any later pass starts with delta 0.
    const int m = rows.RowsA() - *i0;
    const int n = rows.RowsB() - *j0;
    const int delta = n - m;
    // Diagonals run from -m to n, with one spare at each end for the k - 1 and k + 1 lookups. For
    // m = 2 and n = 3 they are -3 to 4, stored at 0 to 7: 8 entries.
    const size_t diagonals = static_cast<size_t>(m) + static_cast<size_t>(n) + 3;
    // fp holds the furthest y reached on each diagonal. The -1 makes the first run start at y = -1
    // + 1 = 0, and the -1 in path ends the chain there.
    std::vector<int> fp(diagonals, -1);
    std::vector<int> path(diagonals, -1);
    std::vector<GridDiffPoint> points;
    auto at = [m](int k) { return static_cast<size_t>(k + m + 1); };
    auto snake = [&](int k) {
        // Coming from k - 1 uses a row of B, so y grows by one; coming from k + 1 uses a row of A
        // and leaves y as it is. The further one wins, then equal rows are followed for free.
        const int above = fp[at(k - 1)] + 1;
        const int below = fp[at(k + 1)];
        int y = std::max(above, below);
        const int prev = above > below ? path[at(k - 1)] : path[at(k + 1)];
        int x = y - k;
        while (x < m && y < n && rows.Equal(*i0 + x, *j0 + y)) {
            ++x;
            ++y;
        }
        fp[at(k)] = y;
        points.push_back({prev, x, y});
        path[at(k)] = static_cast<int>(points.size()) - 1;
    };
    // Round p allows p steps away from delta on either side. Both loops work towards delta, which
    // comes last because it needs the fresh values of both neighbours.
    for (int p = 0;; ++p) {
        for (int k = -p; k < delta; ++k)
            snake(k);
        for (int k = delta + p; k > delta; --k)
            snake(k);
        snake(delta);
        // The limit is tested only after a whole round, so a pass may exceed it: with delta 3000,
        // round 0 alone makes 3001 points. A pass cut short keeps the path it has, which later
        // passes do not revise.
        if (fp[at(delta)] >= n || points.size() > kMaxPathPoints)
            break;
    }
    // The links lead from the end back to the origin, so they are collected first and replayed in
    // reverse.
    std::vector<int> chain;
    for (int index = path[at(delta)]; index >= 0; index = points[static_cast<size_t>(index)].prev)
        chain.push_back(index);
    int i = *i0;
    int j = *j0;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const GridDiffPoint& point = points[static_cast<size_t>(*it)];
        const int targetX = *i0 + point.x;
        const int targetY = *j0 + point.y;
        // Steps sideways until the diagonals match, then takes common rows. From (0, 0) to (2, 3)
        // the target diagonal is 1: one row of B only, then two common rows.
        while (i < targetX || j < targetY) {
            const int pointDiagonal = targetY - targetX;
            const int diagonal = j - i;
            const bool onlyB = pointDiagonal > diagonal;
            const bool onlyA = pointDiagonal < diagonal;
            edits->push_back(rows.Edit(onlyA, onlyB, i, j));
            if (onlyA || onlyB)
                ++*changes;
            if (!onlyB)
                ++i;
            if (!onlyA)
                ++j;
        }
    }
    const bool complete = fp[at(delta)] >= n;
    *i0 = i;
    *j0 = j;
    return complete;
}

int RangeEnd(int row, int rowCount)
{
    // Turns a zero-based row into a one-based line. In a grid already passed the index equals the
    // row count, hence the cap: row 5 of 5 gives 5, not 6.
    return std::min(row + 1, rowCount);
}

void AppendHunkSide(std::u16string* out, const std::vector<GridDiffEdit>& edits, size_t b, size_t d,
                    bool first, CGridData* grid)
{
    // Rows of the other grid only are left out, since their index on this side is just a position.
    const int skipped = first ? GRID_DIFF_ADD : GRID_DIFF_DELETE;
    const int changed = first ? GRID_DIFF_DELETE : GRID_DIFF_ADD;
    for (size_t e = b; e < d; ++e) {
        if (edits[e].kind == skipped)
            continue;
        out->append(edits[e].kind == changed ? (first ? u"- " : u"+ ") : u"  ");
        append_grid_row(out, grid, first ? edits[e].row1 : edits[e].row2);
    }
}

} // namespace

std::vector<GridDiffEdit> grid_row_diff(CGridData* first, CGridData* second, int* changes)
{
    *changes = 0;
    std::vector<GridDiffEdit> edits;
    const RowSequences rows(first, second);
    int i = 0;
    int j = 0;
    // Each pass resumes at the i and j the last one left and appends to the same edits and count.
    // Two empty grids finish in the first pass with an empty script.
    while (!grid_diff_search(rows, &i, &j, &edits, changes)) {
    }
    return edits;
}

void append_grid_row(std::u16string* text, CGridData* grid, int row)
{
    const int cols = grid->GetColCount();
    for (int col = 0; col < cols; ++col) {
        if (col > 0)
            text->push_back(u'\t');
        const WCHAR* cell = grid->GetCellText(row, col);
        text->append(cell != nullptr ? cell : u"");
    }
    text->push_back(u'\n');
}

std::u16string format_grid_diff(const std::vector<GridDiffEdit>& edits, CGridData* first,
                                const WCHAR* title1, CGridData* second, const WCHAR* title2)
{
    std::u16string out = wfmt_format(u"*** %s\n--- %s\n", title1, title2);
    const size_t count = edits.size();
    size_t e = 0;
    while (e < count) {
        if (edits[e].kind == GRID_DIFF_COMMON) {
            ++e;
            continue;
        }
        const size_t b = e >= kContextEdits ? e - kContextEdits : 0;
        int dels = 0;
        int adds = 0;
        int sinceChange = 0;
        size_t s = e;
        // The counter is 1 just after a change. With the last change at edit 10, the loop stops at
        // s = 16; a change at 15 would still have joined this hunk.
        for (; s < count && sinceChange < kHunkBreak; ++s) {
            if (edits[s].kind != GRID_DIFF_COMMON) {
                sinceChange = 0;
                (edits[s].kind == GRID_DIFF_DELETE ? dels : adds)++;
            }
            ++sinceChange;
        }
        // Cuts the trailing common rows to three: for s = 16, d is 14, so the hunk ends with edits
        // 11 to 13. If the script ends first, the hunk runs to its end.
        const size_t d = s >= count ? count : s - (kContextEdits - 1);
        wfmt_append(out, u"%s %d,%d\n", u"***", edits[b].row1 + 1,
                    RangeEnd(edits[d - 1].row1, first->GetRowCount()));
        // A side without changes gets its range line but no rows, as is usual in a context diff.
        if (dels > 0)
            AppendHunkSide(&out, edits, b, d, true, first);
        wfmt_append(out, u"%s %d,%d\n", u"---", edits[b].row2 + 1,
                    RangeEnd(edits[d - 1].row2, second->GetRowCount()));
        if (adds > 0)
            AppendHunkSide(&out, edits, b, d, false, second);
        e = s;
    }
    return out;
}
