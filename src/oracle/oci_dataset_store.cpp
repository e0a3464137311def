// Storage of oci_dataset: the record, the row layout, row blocks with their LOB locators, the
// string heap, the row-pointer array and access by row and column. Sizes that grow with rows
// times row width are computed in 64 bits.
#include "oracle/oci_dataset.h"

#include "oracle/oci_api.h"
#include "oracle/oci_env.h"
#include "oracle/oci_message.h"
#include "platform/base/large_region.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

// Stands in for a null out-of-line pointer, a row out of range and an unknown column name, so
// callers of the read functions can look at the first character without a null test.
const WCHAR oci_empty_text[1] = {0};

namespace {

// Headers and region pieces are rounded to this, so the data that follows them is aligned for any
// ordinary type.
constexpr size_t kAlign = alignof(std::max_align_t);
constexpr int kPtrSize = static_cast<int>(sizeof(WCHAR*));

// Works for any non-zero step, not just powers of two: 13 rounded to 8 gives (13 + 7) / 8 * 8 =
// 16, and 16 stays 16.
size_t round_up(size_t n, size_t to)
{
    return (n + to - 1) / to * to;
}

// The record sits directly before its cell because oci_dataset_layout leaves exactly
// sizeof(oci_lob_info) bytes there. For a column of another kind the result would point into
// unrelated row data.
oci_lob_info* lob_head(char* cell)
{
    return reinterpret_cast<oci_lob_info*>(cell - sizeof(oci_lob_info));
}

// Allocation and release both take the type from here, since a descriptor must be freed with the
// type it was allocated with.
ub4 lob_descriptor_type(const oci_col_info& col)
{
    return col.define_type == SQLT_BFILEE ? OCI_DTYPE_FILE : OCI_DTYPE_LOB;
}

// Frees the locators of the LOB cells of one block.
void free_block_locators(const oci_dataset* ds, oci_row_block* block)
{
    if (ds->lob_col_cnt == 0 || !ds->cols)
        return;
    for (int c = 0; c < ds->col_cnt; ++c) {
        const oci_col_info& col = ds->cols[c];
        if (col.obj_kind != OCI_OBJ_KIND_LOB)
            continue;
        for (int r = 0; r < block->row_cnt; ++r) {
            char* row = block->data + static_cast<size_t>(r) * static_cast<size_t>(ds->row_size);
            oci_lob_info* head = lob_head(row + ds->col_offsets[c]);
            // A null locator marks a cell not reached yet, so this also works on a block whose
            // locator allocation stopped halfway.
            if (head->locator && g_oci_api.OCIDescriptorFree)
                g_oci_api.OCIDescriptorFree(head->locator, lob_descriptor_type(col));
            head->locator = nullptr;
        }
    }
}

// Size of the first region. While requests are small, the sizes run 2, 4, 8, 16 and then 16 again,
// in units of kLargeRegionAlign.
constexpr size_t kRegionBytes = 2 * kLargeRegionAlign;
// Each new region is twice the last up to this, so that the pages a fill will write next are
// faulted in ahead of it in long runs.
constexpr size_t kMaxRegionBytes = 16 * kLargeRegionAlign;

// bytes from the newest region, or from a new one when it has no room; nullptr when the system
// gives none. Regions are zero-filled and never reused, so what they give is zero.
void* region_alloc(oci_dataset* ds, size_t bytes)
{
    // The region's own record lies at its start, so the first usable byte comes after the rounded
    // header.
    const size_t header = round_up(sizeof(oci_mem_region), kAlign);
    bytes = round_up(bytes, kAlign);
    oci_mem_region* region = ds->regions;
    // Space is sought in the newest region alone; what is left in an older one stays unused until
    // the dataset is freed.
    if (!region || region->size - region->used < bytes) {
        const size_t wanted = region ? std::min(2 * region->size, kMaxRegionBytes) : kRegionBytes;
        // A request above the growth limit still gets a region that holds it, because the larger
        // of the two sizes wins.
        const size_t size = round_up(std::max(header + bytes, wanted), kLargeRegionAlign);
        region = static_cast<oci_mem_region*>(AllocLargeRegion(size));
        if (!region)
            return nullptr;
        // New regions go to the front, so ds->regions is the newest one. The trim in
        // oci_dataset_build_rows depends on this.
        region->next = ds->regions;
        region->size = size;
        region->used = header;
        ds->regions = region;
        // The fill writes the first page at once; the system zeroes the rest meanwhile.
        PrefaultAhead(reinterpret_cast<char*>(region) + kLargeRegionAlign,
                      size - kLargeRegionAlign);
    }
    void* p = reinterpret_cast<char*>(region) + region->used;
    region->used += bytes;
    return p;
}

// Tells region memory from heap memory by address, which lets one dataset hold blocks of both
// kinds.
bool in_region(const oci_dataset* ds, const void* p)
{
    const auto* c = static_cast<const char*>(p);
    for (const oci_mem_region* r = ds->regions; r; r = r->next) {
        const auto* start = reinterpret_cast<const char*>(r);
        if (c >= start && c < start + r->size)
            return true;
    }
    return false;
}

// Memory for a block or the row pointers: from the regions once the dataset uses them.
void* block_alloc(oci_dataset* ds, size_t bytes, bool zeroed)
{
    // When the system gives no region the heap is tried instead. The zeroed flag matters only
    // there, as region memory is zero already.
    if (ds->regions)
        if (void* p = region_alloc(ds, bytes))
            return p;
    return zeroed ? std::calloc(1, bytes) : std::malloc(bytes);
}

// A piece of a region goes back with the whole region, so it is skipped here. This reads the
// region list and must run before the regions are released.
void block_free(const oci_dataset* ds, void* p)
{
    if (p && !in_region(ds, p))
        std::free(p);
}

} // namespace

// Zeroed memory is a valid empty dataset: null lists and zero counts are what the other functions
// test for. On failure the holder receives null too.
oci_dataset* oci_init_dataset(oci_dataset** holder)
{
    auto* ds = static_cast<oci_dataset*>(std::calloc(1, sizeof(oci_dataset)));
    if (holder)
        *holder = ds;
    return ds;
}

// The order matters: locators are found through the blocks and the column array, and block_free
// needs the region list. So locators go first, then blocks, then regions, then columns. The record
// itself stays allocated; oci_delete_dataset frees it.
void oci_free_dataset(oci_dataset* ds)
{
    if (!ds)
        return;
    for (oci_row_block* b = ds->blocks; b;) {
        oci_row_block* next = b->next;
        free_block_locators(ds, b);
        block_free(ds, b);
        b = next;
    }
    ds->blocks = nullptr;
    for (oci_heap_block* h = ds->heap_blocks; h;) {
        oci_heap_block* next = h->next;
        block_free(ds, h);
        h = next;
    }
    ds->heap_blocks = nullptr;
    block_free(ds, ds->rows);
    ds->rows = nullptr;
    for (oci_mem_region* r = ds->regions; r;) {
        // The link is inside the region being released, so it is read first.
        oci_mem_region* next = r->next;
        FreeLargeRegion(r, r->size);
        r = next;
    }
    ds->regions = nullptr;
    std::free(ds->cols);
    ds->cols = nullptr;
    // The bitmap and the offsets are parts of the cols allocation, so they are cleared and not
    // freed.
    ds->ool_bitmap = nullptr;
    ds->col_offsets = nullptr;
}

void oci_delete_dataset(oci_dataset** holder)
{
    if (!holder || !*holder)
        return;
    oci_free_dataset(*holder);
    std::free(*holder);
    *holder = nullptr;
}

// One allocation holds the columns, the offsets and the bitmap, in that order, and cols is its
// base address. Ten columns need (10 + 7) / 8 = 2 bitmap bytes. The extra byte keeps the request
// non-zero for zero columns, so a null result means failure.
int oci_dataset_alloc_cols(oci_dataset* ds, int col_cnt, WCHAR* msg)
{
    size_t n = static_cast<size_t>(col_cnt > 0 ? col_cnt : 0);
    size_t cols_bytes = round_up(n * sizeof(oci_col_info), alignof(int));
    size_t offsets_bytes = n * sizeof(int);
    size_t bitmap_bytes = (n + 7) / 8;
    auto* mem = static_cast<char*>(std::calloc(1, cols_bytes + offsets_bytes + bitmap_bytes + 1));
    if (!mem) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    ds->cols = reinterpret_cast<oci_col_info*>(mem);
    ds->col_offsets = reinterpret_cast<int*>(mem + cols_bytes);
    ds->ool_bitmap = reinterpret_cast<BYTE*>(mem + cols_bytes + offsets_bytes);
    ds->col_cnt = col_cnt;
    return ORARC_OK;
}

// Column 10 is bit 2 of byte 1. The column number is not checked.
bool oci_dataset_is_ool(const oci_dataset* ds, int col)
{
    return (ds->ool_bitmap[col / 8] >> (col % 8)) & 1;
}

// Needs obj_kind and disp_width of the columns, and must run before oci_dataset_add_block, which
// uses the offsets and row size. With 8-byte pointers, an inline cell of 10 bytes followed by a
// plain out-of-line one gives offsets 0 and 16 and a row size of 24.
void oci_dataset_layout(oci_dataset* ds)
{
    int offset = 0;
    bool any_ool = false;
    std::memset(ds->ool_bitmap, 0, static_cast<size_t>(ds->col_cnt + 7) / 8);
    for (int c = 0; c < ds->col_cnt; ++c) {
        const oci_col_info& col = ds->cols[c];
        int head = 0;
        if (col.obj_kind == OCI_OBJ_KIND_LOB)
            head = static_cast<int>(sizeof(oci_lob_info));
        else if (col.obj_kind == OCI_OBJ_KIND_OBJECT)
            head = OCI_DATASET_OBJ_HEAD_SIZE;
        else if (col.disp_width <= OCI_INLINE_CELL_MAX) {
            ds->col_offsets[c] = offset;
            offset += col.disp_width;
            continue;
        }
        // Rounding comes before the head is added, so the head starts on a pointer boundary and
        // ends exactly where the cell begins.
        offset = static_cast<int>(round_up(static_cast<size_t>(offset), kPtrSize)) + head;
        ds->col_offsets[c] = offset;
        offset += kPtrSize;
        ds->ool_bitmap[c / 8] |= static_cast<BYTE>(1u << (c % 8));
        any_ool = true;
    }
    // Rows lie back to back, so the row size must be a multiple of the pointer size to keep the
    // pointers of later rows aligned.
    if (any_ool)
        offset = static_cast<int>(round_up(static_cast<size_t>(offset), kPtrSize));
    ds->row_size = offset;
}

// Appends a block after *tail, or makes it the first when *tail is null. On failure it returns
// null with the list and the tail unchanged.
oci_row_block* oci_dataset_add_block(oci_dataset* ds, oci_row_block** tail, int rows, WCHAR* msg,
                                     bool zeroed)
{
    size_t header = round_up(sizeof(oci_row_block), kAlign);
    size_t bytes = header + static_cast<size_t>(rows) * static_cast<size_t>(ds->row_size);
    // LOB columns force zeroed memory, because the cleanup after a failed locator allocation reads
    // the locators not yet set.
    auto* block =
        static_cast<oci_row_block*>(block_alloc(ds, bytes, zeroed || ds->lob_col_cnt > 0));
    if (!block) {
        oci_put_no_memory(msg);
        return nullptr;
    }
    block->next = nullptr;
    block->data = reinterpret_cast<char*>(block) + header;
    block->row_cnt = rows;
    if (ds->lob_col_cnt > 0) {
        for (int c = 0; c < ds->col_cnt; ++c) {
            const oci_col_info& col = ds->cols[c];
            if (col.obj_kind != OCI_OBJ_KIND_LOB)
                continue;
            for (int r = 0; r < rows; ++r) {
                char* cell =
                    block->data + static_cast<size_t>(r) * ds->row_size + ds->col_offsets[c];
                oci_lob_info* head = lob_head(cell);
                void* loc = nullptr;
                if (g_oci_api.OCIDescriptorAlloc(g_oci_env, &loc, lob_descriptor_type(col), 0,
                                                 nullptr) != OCI_SUCCESS) {
                    // The block is not linked yet, so oci_free_dataset could not find it; its
                    // locators and memory must go here.
                    free_block_locators(ds, block);
                    block_free(ds, block);
                    oci_put_no_memory(msg);
                    return nullptr;
                }
                head->locator = static_cast<OCILobLocator*>(loc);
            }
        }
    }
    if (*tail)
        (*tail)->next = block;
    else
        ds->blocks = block;
    *tail = block;
    return block;
}

// The zero-byte request just creates the first region, and block_alloc then uses regions for later
// blocks. If that fails, the list stays empty and the heap serves on.
void oci_dataset_use_regions(oci_dataset* ds)
{
    if (!ds->regions)
        region_alloc(ds, 0);
}

// Flattens the blocks into one pointer per row for direct access by row number. The caller sets
// row_cnt beforehand: 150 over two blocks of 100 takes 100 and then 50 rows, while 250 is lowered
// to 200.
int oci_dataset_build_rows(oci_dataset* ds, WCHAR* msg)
{
    block_free(ds, ds->rows);
    ds->rows = nullptr;
    if (ds->row_cnt <= 0)
        return ORARC_OK;
    ds->rows = static_cast<char**>(
        block_alloc(ds, static_cast<size_t>(ds->row_cnt) * sizeof(char*), false));
    if (!ds->rows) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    int k = 0;
    for (oci_row_block* b = ds->blocks; b && k < ds->row_cnt; b = b->next)
        for (int r = 0; r < b->row_cnt && k < ds->row_cnt; ++r)
            ds->rows[k++] = b->data + static_cast<size_t>(r) * static_cast<size_t>(ds->row_size);
    ds->row_cnt = k;
    // The rows are the last a fill takes: the pages faulted in ahead that it did not reach go
    // back.
    if (ds->regions)
        TrimLargeRegion(ds->regions, ds->regions->size, ds->regions->used);
    return ORARC_OK;
}

// Returns room for units characters, terminator included, without using it up: until
// oci_heap_commit, another call that fits returns the same address. On failure the heap is left as
// it was.
WCHAR* oci_heap_reserve(oci_dataset* ds, oci_str_heap* heap, size_t units)
{
    size_t bytes = units * sizeof(WCHAR);
    if (heap->next_free && heap->bytes_left >= bytes)
        return heap->next_free;
    size_t header = round_up(sizeof(oci_heap_block), kAlign);
    size_t size = heap->block_size > bytes ? heap->block_size : bytes;
    auto* block = static_cast<oci_heap_block*>(block_alloc(ds, header + size, false));
    if (!block)
        return nullptr;
    block->data = reinterpret_cast<char*>(block) + header;
    block->next = ds->heap_blocks;
    ds->heap_blocks = block;
    heap->next_free = reinterpret_cast<WCHAR*>(block->data);
    heap->bytes_left = size;
    // Growth affects the next block, not this one: a block_size of 1000 with a maximum of 3000
    // gives blocks of 1000, 2000, 3000.
    if (heap->block_size < heap->max_block_size)
        heap->block_size = std::min(2 * heap->block_size, heap->max_block_size);
    return heap->next_free;
}

// units must not exceed what was reserved, as nothing is checked here; fewer is fine.
void oci_heap_commit(oci_str_heap* heap, size_t units)
{
    heap->next_free += units;
    heap->bytes_left -= units * sizeof(WCHAR);
}

// The source needs no terminator; three characters use four units.
const WCHAR* oci_heap_copy(oci_dataset* ds, oci_str_heap* heap, const WCHAR* text, size_t len)
{
    WCHAR* dst = oci_heap_reserve(ds, heap, len + 1);
    if (!dst)
        return nullptr;
    std::memcpy(dst, text, len * sizeof(WCHAR));
    dst[len] = 0;
    oci_heap_commit(heap, len + 1);
    return dst;
}

// Stores the address and not the text, so the text must live as long as the row. Copying bytes
// avoids any demand on the cell's alignment.
void oci_dataset_set_ptr(char* cell, const WCHAR* text)
{
    std::memcpy(cell, &text, sizeof text);
}

// Needs oci_dataset_build_rows first and a valid row and column. An inline cell is itself the
// text; an out-of-line one holds a pointer to it.
const WCHAR* oci_get_data(const oci_dataset* ds, int row, int col)
{
    const char* cell = ds->rows[row] + ds->col_offsets[col];
    if (!oci_dataset_is_ool(ds, col))
        return reinterpret_cast<const WCHAR*>(cell);
    const WCHAR* text;
    std::memcpy(&text, cell, sizeof text);
    return text ? text : oci_empty_text;
}

// Unlike oci_get_data this checks the row. An unknown name gives the same empty text as a NULL
// value.
const WCHAR* oci_get_data_by_name(const oci_dataset* ds, int row, const WCHAR* name)
{
    if (row < 0 || row >= ds->row_cnt || !ds->rows)
        return oci_empty_text;
    int col = oci_get_col_index(ds->cols, ds->col_cnt, name);
    return col < 0 ? oci_empty_text : oci_get_data(ds, row, col);
}

// Judged by the first character, so an empty string and NULL count as the same.
int oci_is_null_data(const oci_dataset* ds, int row, int col)
{
    return oci_get_data(ds, row, col)[0] == 0 ? 1 : 0;
}

int oci_get_disp_size(const oci_dataset* ds, int col)
{
    const oci_col_info& c = ds->cols[col];
    if (c.define_type == SQLT_CLOB || c.define_type == SQLT_BLOB || c.define_type == SQLT_BFILEE)
        return c.lob_disp_size;
    return c.buf_size;
}

// The result points into the row block and is valid until the dataset is freed. Row and column are
// not checked.
oci_lob_info* oci_get_lob_info(const oci_dataset* ds, int row, int col)
{
    if (ds->cols[col].obj_kind != OCI_OBJ_KIND_LOB)
        return nullptr;
    return lob_head(ds->rows[row] + ds->col_offsets[col]);
}
