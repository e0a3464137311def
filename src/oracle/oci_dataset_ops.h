// Operations on datasets besides the fill: binary search and sort on one column, a builder
// that makes a dataset row by row from texts, and the operations that combine datasets (the
// object lists attach comments to names with them). Sorting changes only the row order of the
// dataset it is given; the builder and the combining operations write the dataset passed as
// output, which then owns every text it shows. Same threads as the datasets' owner.
#pragma once

#include "oracle/oci_dataset.h"

struct oci_dataset_builder {
    int last_row; // -1 before the first row
    int rows_per_block;
    oci_row_block* block; // the newest block
    oci_str_heap heap;
};

inline constexpr size_t OCI_BUILDER_HEAP_BLOCK = 32768;
inline constexpr size_t OCI_OVERWRITE_HEAP_BLOCK = 4096;

// First row whose cell equals text in a dataset sorted ascending on col; -1 when none. NUMBER
// columns compare as numbers, others by UTF-16 code unit.
int oci_search_dataset(const oci_dataset* ds, int col, const WCHAR* text);
// Sorts all rows ascending on the named column; nothing when no column has the name.
void oci_sort_dataset(oci_dataset* ds, const WCHAR* name);
// Sorts rows[first..last] on col, ascending (dir 1) or descending (dir -1), in O(n log n).
void oci_sort_dataset_main(oci_dataset* ds, char** rows, int col, int dir, int first, int last);

// Starts a built dataset of col_cnt out-of-line text columns named from names (may be null).
int oci_create_dataset(oci_dataset* ds, const WCHAR* const* names, int rows_per_block, int col_cnt,
                       oci_dataset_builder** builder, WCHAR* msg);
// Appends a row whose cells are all "".
int oci_add_row(oci_dataset* ds, oci_dataset_builder* builder, WCHAR* msg);
// Sets a cell of the newest row.
int oci_set_data(oci_dataset* ds, oci_dataset_builder* builder, int col, const WCHAR* text,
                 WCHAR* msg);
// Completes a built dataset (row count and row pointers) and frees the builder.
int oci_complete_dataset(oci_dataset* ds, oci_dataset_builder** builder, WCHAR* msg);
// Frees a builder whose dataset is abandoned; the dataset still owns what it holds.
void oci_free_builder(oci_dataset_builder** builder);

// Fills empty COMMENTS cells of target from the source row with the same TABLE_NAME.
int oci_overwrite_dataset(oci_dataset* target, oci_dataset* source, WCHAR* msg);
// For every row of left: the named columns from left, else from right's row with the equal
// key ("" when right has none).
int oci_join_dataset(oci_dataset* out, const oci_dataset* left, oci_dataset* right,
                     const WCHAR* key, const WCHAR* const* names, int count, WCHAR* msg);
// The rows of a followed by those of b; both need the same columns.
int oci_merge_dataset(oci_dataset* out, const oci_dataset* a, const oci_dataset* b, WCHAR* msg);
// Column a shows what b showed and the reverse.
void oci_swap_column(oci_dataset* ds, int a, int b);
