// The row order behind CGridData::SortRows: each key cell is read once, the keys are ordered
// aside, and the data reaches that order through SwapRows alone, so a subclass still decides
// what a swap does. Esc held down stops the work before any row has moved.
// UI thread only: it reads the data's cells and pumps input to see Esc.
#pragma once

#include <vector>

class CGridData;

// The sorted order of the data's rows (order[i] is the row that belongs at place i), comparing
// as CGridData's comb sort compares; rows of equal keys keep their order. False when Esc
// stopped the work.
bool grid_sorted_row_order(CGridData& data, const int* keyCols, const int* orders, int keyCount,
                           std::vector<int>& order);

// Moves the rows into the given order with at most one SwapRows per row.
void grid_apply_row_order(CGridData& data, const std::vector<int>& order);
