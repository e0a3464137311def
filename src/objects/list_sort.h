// Sorting a report list by a clicked column, shared by the object bars and the dialogs that
// list connections, library entries and grep hits. The rows' values must be their row indexes
// (the fillers set them so, and the sort restores it). UI thread only.
#pragma once

class CListCtrl;

// One sort: the list, the column, the direction (above 0 ascending, else descending).
struct ListSortParam {
    CListCtrl* list = nullptr;
    int column = 0;
    int direction = 1;
};

// Sorts the rows by the column's texts: as decimal integers when the column is right-aligned,
// else ordinally by UTF-16 unit; then sets each row's value to its new index.
void sort_list_ctrl(CListCtrl* list, int column, int direction);
