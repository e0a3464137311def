// The in-memory result table: every result grid, object list and dictionary lookup reads its
// rows from an oci_dataset. Cells are wide text (NULL reads as ""); rows live in blocks of one
// fetch array each, long texts in a string heap, and a row-pointer array gives access by row.
// The record owns its blocks, heap, row pointers, descriptors and LOB locators until
// oci_free_dataset. A dataset belongs to the thread that fills it until the fill returns;
// afterwards any thread may read it while nobody changes it.
#pragma once

#include "oracle/oci_cursor.h"
#include "oracle/oci_result.h"
#include "oracle/oci_session.h"
#include "platform/base/win_types.h"

#include <cstddef>

class ProgressSink;

// Header of a block of rows; the rows follow it in the same allocation.
struct oci_row_block {
    oci_row_block* next;
    char* data;
    int row_cnt;
};

// Header of a string-heap block; the texts follow it in the same allocation.
struct oci_heap_block {
    oci_heap_block* next;
    char* data;
};

// Where the next heap text goes while a dataset is filled or built.
struct oci_str_heap {
    WCHAR* next_free;
    size_t bytes_left;
    size_t block_size;
    // Each new block is twice the last up to this (0: all are block_size), so that a small
    // result takes a small block and a large one soon takes large ones.
    size_t max_block_size = 0;
};

// A large region that a big fill carves its later blocks, heap and row pointers from (see
// oci_dataset_use_regions); what lies in it is freed with the region, not piece by piece.
struct oci_mem_region {
    oci_mem_region* next; // newest first
    size_t size;
    size_t used;
};

struct oci_dataset {
    oci_row_block* blocks; // in row order
    int* col_offsets;      // per column: byte offset of its cell inside a row
    int row_cnt;
    char** rows; // per row: its first byte
    int col_cnt;
    oci_col_info* cols;          // the same allocation holds ool_bitmap and col_offsets
    BYTE* ool_bitmap;            // bit j: column j's cells are pointers to heap texts
    oci_heap_block* heap_blocks; // newest first
    int lob_col_cnt;
    int obj_col_cnt;
    int row_size;
    oci_mem_region* regions; // null until a fill grows large
};

// Plain columns up to this many bytes of wide text are stored in the row itself.
inline constexpr int OCI_INLINE_CELL_MAX = 32;
// Head of an object or REF cell, in front of its text pointer.
inline constexpr int OCI_DATASET_OBJ_HEAD_SIZE = OCI_OBJ_HEAD_SIZE;

// The empty text that NULL and empty out-of-line cells point to; not owned by any dataset.
extern const WCHAR oci_empty_text[1];

oci_dataset* oci_init_dataset(oci_dataset** holder);
// Frees the LOB locators, row blocks, heap, row pointers and descriptors; row_cnt and col_cnt
// keep their values.
void oci_free_dataset(oci_dataset* ds);
void oci_delete_dataset(oci_dataset** holder);

// Fills an empty dataset from a defined query cursor: executes it and fetches every batch,
// reporting to progress (may be null) and stopping between batches when cancel_flag (may be
// null) asks. ORARC_CANCELLED keeps the rows of the complete batches.
int oci_select_dataset(oci_session* session, oci_cursor* cursor, oci_dataset* ds, WCHAR* msg,
                       ProgressSink* progress, const oci_cancel_flag* cancel_flag);

// Between batches: the session's cancel callback, or the flag (waiting while it is
// CANCEL_FLAG_PAUSE); ORARC_CANCELLED with "キャンセルしました\n", else ORARC_OK.
int oci_check_dataset_cancel(oci_session* session, const oci_cancel_flag* flag, WCHAR* msg);

// Text of a cell; row and column must be in range.
const WCHAR* oci_get_data(const oci_dataset* ds, int row, int col);
// "" when the row is out of range or no column has that name.
const WCHAR* oci_get_data_by_name(const oci_dataset* ds, int row, const WCHAR* name);
int oci_is_null_data(const oci_dataset* ds, int row, int col);
int oci_get_disp_size(const oci_dataset* ds, int col);
// The LOB header in front of a LOB cell; null for other columns.
oci_lob_info* oci_get_lob_info(const oci_dataset* ds, int row, int col);

// Storage steps shared by the fill, the builder and the combining operations.
// Allocates cols (with bitmap and offsets) for col_cnt columns, zeroed; ORARC_NO_MEMORY.
int oci_dataset_alloc_cols(oci_dataset* ds, int col_cnt, WCHAR* msg);
// Decides each column's cell kind and offset from cols, and the row size.
void oci_dataset_layout(oci_dataset* ds);
bool oci_dataset_is_ool(const oci_dataset* ds, int col);
// Appends a block of rows (zeroed, LOB locators allocated) after tail; null when out of memory
// (the message is written). A caller that writes every cell of every row before anyone reads
// them may pass zeroed false (honoured only without LOB columns): zeroing a large result's blocks
// costs as much as converting it.
oci_row_block* oci_dataset_add_block(oci_dataset* ds, oci_row_block** tail, int rows, WCHAR* msg,
                                     bool zeroed = true);
// From now on the dataset's new blocks, heap blocks and row pointers come from large regions of
// its own: for a fill that has grown large, whose pages then fault in far fewer times. Without
// such regions from the system nothing changes.
void oci_dataset_use_regions(oci_dataset* ds);
// Builds rows from the blocks for row_cnt rows; ORARC_NO_MEMORY.
int oci_dataset_build_rows(oci_dataset* ds, WCHAR* msg);
// Room for units wide characters in the heap (a new block of heap->block_size, or larger,
// when the rest of the current one is too small); null when out of memory.
WCHAR* oci_heap_reserve(oci_dataset* ds, oci_str_heap* heap, size_t units);
// Marks the first used units of the last reservation as taken.
void oci_heap_commit(oci_str_heap* heap, size_t units);
// Copies text with its terminator into the heap; null when out of memory.
const WCHAR* oci_heap_copy(oci_dataset* ds, oci_str_heap* heap, const WCHAR* text, size_t len);
// The cell's bytes inside a row.
inline char* oci_dataset_cell(const oci_dataset* ds, int row, int col)
{
    return ds->rows[row] + ds->col_offsets[col];
}
// Points an out-of-line cell at text.
void oci_dataset_set_ptr(char* cell, const WCHAR* text);
