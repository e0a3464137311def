// Search, sort, builder and combining operations on datasets. Keys compare three-way: NUMBER
// cells as doubles (never a difference cut to int), other cells by UTF-16 code unit.
#include "oracle/oci_dataset_ops.h"

#include "oracle/oci_env.h"
#include "oracle/oci_message.h"
#include "platform/base/wformat.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Size of the stack buffer a number text is narrowed into; to_number uses at most 1023 characters
// of a cell and keeps the last place for the terminator.
constexpr int kNumberTextMax = 1024;
constexpr size_t kCombineHeapBlock = 65536;

int bad_argument(WCHAR* msg, const WCHAR* operation)
{
    if (msg)
        wfmt_snprintf(msg, OCI_MSG_LEN, u"エラー(%s)\n", operation);
    return ORARC_BAD_ARGUMENT;
}

// Goes by data_type, not define_type: the cells hold text either way, and this only decides
// whether that text is compared by its numeric value.
bool is_number_col(const oci_dataset* ds, int col)
{
    return ds->cols[col].data_type == SQLT_NUM;
}

// A cell text read as a number in the C library's format; anything else reads as 0.
double to_number(const WCHAR* text)
{
    char narrow[kNumberTextMax];
    int n = 0;
    // Stops at the first non-ASCII unit, since number texts are plain ASCII and a cut-down unit
    // could pass for a digit.
    for (; text[n] && text[n] < 0x80 && n < kNumberTextMax - 1; ++n)
        narrow[n] = static_cast<char>(text[n]);
    narrow[n] = 0;
    // strtod takes the longest leading number, so "12.5x" gives 12.5, while an empty text gives 0.
    return std::strtod(narrow, nullptr);
}

int compare_numbers(double a, double b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The result is brought down to -1, 0 or 1 because compare may return any int, and the sort
// multiplies it by dir.
int compare_texts(const WCHAR* a, const WCHAR* b)
{
    int r = std::u16string_view(a).compare(std::u16string_view(b));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Reads a cell through a row pointer, so the sort can use it on rows that are being moved. An
// inline cell is the text itself; an out-of-line cell holds a pointer, where null reads as "".
const WCHAR* row_text(const oci_dataset* ds, const char* row, int col)
{
    const char* cell = row + ds->col_offsets[col];
    if (!oci_dataset_is_ool(ds, col))
        return reinterpret_cast<const WCHAR*>(cell);
    const WCHAR* text;
    std::memcpy(&text, cell, sizeof text);
    return text ? text : oci_empty_text;
}

// Stores text into a cell of ds: a heap copy for out-of-line cells, else cut to the cell.
bool put_text(oci_dataset* ds, oci_str_heap* heap, char* row, int col, const WCHAR* text)
{
    char* cell = row + ds->col_offsets[col];
    size_t len = std::char_traits<char16_t>::length(text);
    if (oci_dataset_is_ool(ds, col)) {
        // An empty text shares oci_empty_text and takes no heap space, so a null here means that
        // the copy failed.
        const WCHAR* stored = len == 0 ? oci_empty_text : oci_heap_copy(ds, heap, text, len);
        if (!stored)
            return false;
        oci_dataset_set_ptr(cell, stored);
        return true;
    }
    // disp_width counts bytes here: 80 bytes make room for 40 units, that is 39 of text and the
    // terminator. A cell without room for even the terminator is left untouched.
    size_t room = static_cast<size_t>(ds->cols[col].disp_width) / sizeof(WCHAR);
    if (room == 0)
        return true;
    size_t n = std::min(len, room - 1);
    // A cut must not split a surrogate pair. If a 50-unit text is cut to 39 and unit 39 is a high
    // surrogate, only 38 units are kept. A text that fits whole is stored unchanged.
    if (n > 0 && n < len && IS_HIGH_SURROGATE(text[n - 1]))
        --n;
    std::memcpy(cell, text, n * sizeof(WCHAR));
    reinterpret_cast<WCHAR*>(cell)[n] = 0;
    return true;
}

bool has_objects(const oci_dataset* ds)
{
    return ds->lob_col_cnt > 0 || ds->obj_col_cnt > 0;
}

// One block for rows rows of a dataset whose columns are laid out; rows built.
int alloc_single_block(oci_dataset* ds, int rows, WCHAR* msg)
{
    // The count stays 0 until the block exists, so a failed allocation leaves a dataset that
    // claims no rows. With zero rows no block is added, but the row pointers are still built.
    ds->row_cnt = 0;
    if (rows > 0) {
        oci_row_block* tail = nullptr;
        if (!oci_dataset_add_block(ds, &tail, rows, msg))
            return ORARC_NO_MEMORY;
        ds->row_cnt = rows;
    }
    int rc = oci_dataset_build_rows(ds, msg);
    if (rc != ORARC_OK)
        return rc;
    // Gives each out-of-line cell a valid text at once, so a combining operation that runs out of
    // memory halfway leaves "" in the cells it did not reach.
    for (int r = 0; r < ds->row_cnt; ++r)
        for (int c = 0; c < ds->col_cnt; ++c)
            if (oci_dataset_is_ool(ds, c))
                oci_dataset_set_ptr(oci_dataset_cell(ds, r, c), oci_empty_text);
    return ORARC_OK;
}

} // namespace

// Binary search that narrows down to the first of several equal cells. The column must already be
// ascending under the same comparison, which is what oci_sort_dataset_main with dir 1 produces.
int oci_search_dataset(const oci_dataset* ds, int col, const WCHAR* text)
{
    if (!ds->rows || col < 0 || col >= ds->col_cnt)
        return -1;
    const bool number = is_number_col(ds, col);
    // The key is converted once, before the loop; "10" and "10.0" therefore match in a NUMBER
    // column but not in a text column.
    const double key_number = number ? to_number(text) : 0;
    int lo = 0, hi = ds->row_cnt - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        const WCHAR* cell = row_text(ds, ds->rows[mid], col);
        int r = number ? compare_numbers(key_number, to_number(cell)) : compare_texts(text, cell);
        if (r > 0) {
            lo = mid + 1;
        } else if (r < 0) {
            hi = mid - 1;
        } else {
            // Everything below lo is smaller than the key, so a match at lo is the first one.
            // Otherwise the match stays in range as the new hi. With equal cells at 2, 3 and 4 of
            // 0..6, mid goes 3, then 1 (smaller, lo becomes 2), then 2, which is returned.
            if (mid == lo)
                return mid;
            hi = mid;
        }
    }
    return -1;
}

void oci_sort_dataset_main(oci_dataset* ds, char** rows, int col, int dir, int first, int last)
{
    // Both ends are inclusive, so an empty dataset arrives as first 0 and last -1 and returns
    // here, as does a single row.
    if (!rows || first >= last || col < 0 || col >= ds->col_cnt)
        return;
    char** begin = rows + first;
    char** end = rows + last + 1;
    try {
        if (is_number_col(ds, col)) {
            // Each cell is read as a number once, not once per comparison.
            std::vector<std::pair<double, char*>> keyed;
            keyed.reserve(static_cast<size_t>(end - begin));
            for (char** p = begin; p != end; ++p)
                keyed.emplace_back(to_number(row_text(ds, *p, col)), *p);
            // The sort is stable and dir only flips the sign of the comparison, so rows with equal
            // keys keep their previous order in both directions.
            std::stable_sort(keyed.begin(), keyed.end(), [dir](const auto& a, const auto& b) {
                return dir * compare_numbers(a.first, b.first) < 0;
            });
            // The row pointers are written back only after the sort of the keyed copy has
            // finished; running out of memory while the keys are gathered leaves them as they
            // were.
            for (size_t i = 0; i < keyed.size(); ++i)
                begin[i] = keyed[i].second;
        } else {
            std::stable_sort(begin, end, [ds, col, dir](const char* a, const char* b) {
                return dir * compare_texts(row_text(ds, a, col), row_text(ds, b, col)) < 0;
            });
        }
    } catch (const std::bad_alloc&) {
        // Without memory for the keys the rows keep their order.
    }
}

void oci_sort_dataset(oci_dataset* ds, const WCHAR* name)
{
    int col = oci_get_col_index(ds->cols, ds->col_cnt, name);
    if (col >= 0)
        oci_sort_dataset_main(ds, ds->rows, col, 1, 0, ds->row_cnt - 1);
}

// The columns are laid out by hand rather than by oci_dataset_layout: each cell is one pointer to
// a text of any length. *builder is set only on success and is null after any failure.
int oci_create_dataset(oci_dataset* ds, const WCHAR* const* names, int rows_per_block, int col_cnt,
                       oci_dataset_builder** builder, WCHAR* msg)
{
    *builder = nullptr;
    if (rows_per_block <= 0 || col_cnt < 0)
        return bad_argument(msg, u"oci_create_dataset");
    auto* b = new (std::nothrow)
        oci_dataset_builder{-1, rows_per_block, nullptr, {nullptr, 0, OCI_BUILDER_HEAP_BLOCK}};
    if (!b) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    int rc = oci_dataset_alloc_cols(ds, col_cnt, msg);
    if (rc != ORARC_OK) {
        delete b;
        return rc;
    }
    constexpr int kPtr = static_cast<int>(sizeof(WCHAR*));
    for (int c = 0; c < col_cnt; ++c) {
        oci_col_info& col = ds->cols[c];
        if (names) {
            // A name longer than the field is cut to leave room for the terminator, and the
            // multibyte name is then made from the cut wide name, so both describe the same text.
            std::u16string_view wname(names[c]);
            size_t n = std::min(wname.size(), std::size(col.wname) - 1);
            wname.copy(col.wname, n);
            col.wname[n] = 0;
            int room = static_cast<int>(sizeof col.name);
            oci_copy_mb_str(col.name, oci_wide_to_mb(col.wname).c_str(), &room);
            col.define_type = SQLT_STR;
            col.obj_kind = OCI_OBJ_KIND_PLAIN;
            col.disp_width = 80;
        }
        ds->col_offsets[c] = c * kPtr;
        // One bit per column marks it as out of line: column 10 is bit 2 of byte 1. put_text and
        // row_text rely on this bit to treat the cell as a pointer.
        ds->ool_bitmap[c / 8] |= static_cast<BYTE>(1u << (c % 8));
    }
    ds->row_size = col_cnt * kPtr;
    ds->lob_col_cnt = ds->obj_col_cnt = 0;
    *builder = b;
    return ORARC_OK;
}

int oci_add_row(oci_dataset* ds, oci_dataset_builder* builder, WCHAR* msg)
{
    int row = builder->last_row + 1;
    int index = row % builder->rows_per_block;
    // A new block starts whenever the index wraps to 0: with 100 rows per block, row 200 opens the
    // third one. builder->block then refers to that block, which oci_set_data writes into.
    if (index == 0 && !oci_dataset_add_block(ds, &builder->block, builder->rows_per_block, msg))
        return ORARC_NO_MEMORY;
    // Advanced only once the row has a place, so after a failed block allocation the builder still
    // stands on the previous row.
    builder->last_row = row;
    char* data = builder->block->data + static_cast<size_t>(index) * ds->row_size;
    for (int c = 0; c < ds->col_cnt; ++c)
        oci_dataset_set_ptr(data + ds->col_offsets[c], oci_empty_text);
    return ORARC_OK;
}

int oci_set_data(oci_dataset* ds, oci_dataset_builder* builder, int col, const WCHAR* text,
                 WCHAR* msg)
{
    // last_row is -1 until oci_add_row has succeeded once, and without a row there is no block to
    // write to.
    if (builder->last_row < 0 || col < 0 || col >= ds->col_cnt)
        return bad_argument(msg, u"oci_set_data");
    int index = builder->last_row % builder->rows_per_block;
    char* data = builder->block->data + static_cast<size_t>(index) * ds->row_size;
    if (!put_text(ds, &builder->heap, data, col, text ? text : oci_empty_text)) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    return ORARC_OK;
}

int oci_complete_dataset(oci_dataset* ds, oci_dataset_builder** builder, WCHAR* msg)
{
    // last_row must be read before the builder goes; a builder that never got a row gives a count
    // of 0. The builder is freed even when building the row pointers then fails, so the caller has
    // nothing left to release.
    ds->row_cnt = (*builder)->last_row + 1;
    oci_free_builder(builder);
    return oci_dataset_build_rows(ds, msg);
}

void oci_free_builder(oci_dataset_builder** builder)
{
    delete *builder;
    *builder = nullptr;
}

// Sorts source in place by TABLE_NAME so that each empty comment costs one binary search. Comments
// already present in target are kept, and rows without a partner stay empty.
int oci_overwrite_dataset(oci_dataset* target, oci_dataset* source, WCHAR* msg)
{
    const WCHAR* kOp = u"oci_overwrite_dataset";
    int t_name = oci_get_col_index(target->cols, target->col_cnt, u"TABLE_NAME");
    int t_comments = oci_get_col_index(target->cols, target->col_cnt, u"COMMENTS");
    int s_name = oci_get_col_index(source->cols, source->col_cnt, u"TABLE_NAME");
    int s_comments = oci_get_col_index(source->cols, source->col_cnt, u"COMMENTS");
    // COMMENTS must be out of line in target, because an inline cell would cut the incoming text
    // to its width. The check comes before the sort, so refused arguments leave source in its old
    // order.
    if (t_name < 0 || t_comments < 0 || s_name < 0 || s_comments < 0 ||
        !oci_dataset_is_ool(target, t_comments))
        return bad_argument(msg, kOp);
    oci_sort_dataset_main(source, source->rows, s_name, 1, 0, source->row_cnt - 1);
    oci_str_heap heap{nullptr, 0, OCI_OVERWRITE_HEAP_BLOCK};
    for (int r = 0; r < target->row_cnt; ++r) {
        if (!oci_is_null_data(target, r, t_comments))
            continue;
        int found = oci_search_dataset(source, s_name, oci_get_data(target, r, t_name));
        if (found < 0)
            continue;
        if (!put_text(target, &heap, target->rows[r], t_comments,
                      oci_get_data(source, found, s_comments))) {
            oci_put_no_memory(msg);
            return ORARC_NO_MEMORY;
        }
    }
    return ORARC_OK;
}

// Leaves left in its order and sorts right in place by the key. If right has several rows with one
// key, the stable sort makes the earliest of them the partner.
int oci_join_dataset(oci_dataset* out, const oci_dataset* left, oci_dataset* right,
                     const WCHAR* key, const WCHAR* const* names, int count, WCHAR* msg)
{
    const WCHAR* kOp = u"oci_join_dataset";
    int left_key = oci_get_col_index(left->cols, left->col_cnt, key);
    int right_key = oci_get_col_index(right->cols, right->col_cnt, key);
    // put_text carries only texts, so datasets with LOB or object columns are refused.
    if (has_objects(left) || has_objects(right) || left_key < 0 || right_key < 0 || count < 0)
        return bad_argument(msg, kOp);
    oci_sort_dataset_main(right, right->rows, right_key, 1, 0, right->row_cnt - 1);
    int rc = oci_dataset_alloc_cols(out, count, msg);
    if (rc != ORARC_OK)
        return rc;
    std::vector<int> from_left(static_cast<size_t>(count)), from_right(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        from_left[c] = oci_get_col_index(left->cols, left->col_cnt, names[c]);
        from_right[c] = oci_get_col_index(right->cols, right->col_cnt, names[c]);
        // A name found on both sides is taken from left; one found on neither side fails the whole
        // join.
        if (from_left[c] >= 0)
            out->cols[c] = left->cols[from_left[c]];
        else if (from_right[c] >= 0)
            out->cols[c] = right->cols[from_right[c]];
        else
            return bad_argument(msg, kOp);
    }
    out->lob_col_cnt = out->obj_col_cnt = 0;
    oci_dataset_layout(out);
    rc = alloc_single_block(out, left->row_cnt, msg);
    if (rc != ORARC_OK)
        return rc;
    oci_str_heap heap{nullptr, 0, kCombineHeapBlock};
    for (int r = 0; r < left->row_cnt; ++r) {
        int partner = -2; // searched on first need
        for (int c = 0; c < count; ++c) {
            const WCHAR* text = oci_empty_text;
            if (from_left[c] >= 0) {
                text = oci_get_data(left, r, from_left[c]);
            } else {
                // -2 means not searched yet and -1 means searched without a match. A row therefore
                // costs one search however many columns come from right, and none if all come from
                // left.
                if (partner == -2)
                    partner = oci_search_dataset(right, right_key, oci_get_data(left, r, left_key));
                if (partner >= 0)
                    text = oci_get_data(right, partner, from_right[c]);
            }
            if (!put_text(out, &heap, out->rows[r], c, text)) {
                oci_put_no_memory(msg);
                return ORARC_NO_MEMORY;
            }
        }
    }
    return ORARC_OK;
}

int oci_merge_dataset(oci_dataset* out, const oci_dataset* a, const oci_dataset* b, WCHAR* msg)
{
    const WCHAR* kOp = u"oci_merge_dataset";
    // Only the number of columns and their define types are compared; the names in the output are
    // those of a.
    if (has_objects(a) || a->col_cnt != b->col_cnt)
        return bad_argument(msg, kOp);
    for (int c = 0; c < a->col_cnt; ++c)
        if (a->cols[c].define_type != b->cols[c].define_type)
            return bad_argument(msg, kOp);
    // Added in 64 bits, as two counts of 2,000,000,000 would overflow an int; a total above
    // INT_MAX is refused because row_cnt is an int.
    int64_t total = static_cast<int64_t>(a->row_cnt) + b->row_cnt;
    if (total > INT_MAX)
        return bad_argument(msg, kOp);
    int rc = oci_dataset_alloc_cols(out, a->col_cnt, msg);
    if (rc != ORARC_OK)
        return rc;
    // Described by a, with cells wide enough for the texts of both.
    for (int c = 0; c < a->col_cnt; ++c) {
        out->cols[c] = a->cols[c];
        out->cols[c].disp_width = std::max(a->cols[c].disp_width, b->cols[c].disp_width);
    }
    out->lob_col_cnt = out->obj_col_cnt = 0;
    oci_dataset_layout(out);
    rc = alloc_single_block(out, static_cast<int>(total), msg);
    if (rc != ORARC_OK)
        return rc;
    oci_str_heap heap{nullptr, 0, kCombineHeapBlock};
    int r = 0;
    // r runs on across both inputs: if a has 3 rows, the first row of b lands in output row 3.
    for (const oci_dataset* in : {a, b}) {
        for (int k = 0; k < in->row_cnt; ++k, ++r) {
            for (int c = 0; c < in->col_cnt; ++c) {
                if (!put_text(out, &heap, out->rows[r], c, oci_get_data(in, k, c))) {
                    oci_put_no_memory(msg);
                    return ORARC_NO_MEMORY;
                }
            }
        }
    }
    return ORARC_OK;
}

// No row data moves: description, offset and out-of-line bit change places together, so each index
// finds the other's cells. Both arguments must be valid column indices.
void oci_swap_column(oci_dataset* ds, int a, int b)
{
    if (a == b)
        return;
    std::swap(ds->cols[a], ds->cols[b]);
    std::swap(ds->col_offsets[a], ds->col_offsets[b]);
    // Both bits are read before either is written, or the second would be copied from the already
    // changed first. The two columns may share a bitmap byte, so set changes one bit and keeps the
    // rest.
    bool ool_a = oci_dataset_is_ool(ds, a), ool_b = oci_dataset_is_ool(ds, b);
    auto set = [ds](int col, bool on) {
        BYTE bit = static_cast<BYTE>(1u << (col % 8));
        ds->ool_bitmap[col / 8] =
            on ? (ds->ool_bitmap[col / 8] | bit) : (ds->ool_bitmap[col / 8] & ~bit);
    };
    set(a, ool_b);
    set(b, ool_a);
}
