// SwapListRows: how the application's list editors move an entry up or down a list view.
// UI thread only.
#pragma once

class CListCtrl;

// Swaps the texts of rows a and b in every column, then selects and focuses row b and scrolls
// it into view. Nothing happens when either row is outside the list. Item values, images and
// the state of row a stay as they were.
void SwapListRows(CListCtrl* list, int a, int b);
