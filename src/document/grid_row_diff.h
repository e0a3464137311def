// The row diff of two result grids: an edit script of whole rows between any two grid models
// (by the sequence comparison of Wu, Manber, Myers and Miller, its memory bounded by restarting
// the search after a number of path points), and the context-diff listing the script turns
// into. Needs only row and column counts and cell texts. Any thread that may read both grids.
#pragma once

#include "platform/base/win_types.h"

#include <cstdint>
#include <string>
#include <vector>

class CGridData;

inline constexpr int GRID_DIFF_ADD = 0;    // the row exists only in the second grid
inline constexpr int GRID_DIFF_DELETE = 1; // the row exists only in the first grid
inline constexpr int GRID_DIFF_COMMON = 2; // the row exists in both

// One step of the edit script. For a row of one grid only, the other index is the position
// reached in the other grid (its row count once that grid is passed).
struct GridDiffEdit {
    int32_t kind;
    int32_t row1;
    int32_t row2;
};

// The edit script from first to second; changes receives the number of edits that are not
// GRID_DIFF_COMMON.
std::vector<GridDiffEdit> grid_row_diff(CGridData* first, CGridData* second, int* changes);

// The cells of row, in column order, separated by TAB and followed by "\n".
void append_grid_row(std::u16string* text, CGridData* grid, int row);

// The hunks of the script: "*** title1", "--- title2", then per hunk its range lines and rows
// with up to three rows of context around the changes.
std::u16string format_grid_diff(const std::vector<GridDiffEdit>& edits, CGridData* first,
                                const WCHAR* title1, CGridData* second, const WCHAR* title2);
