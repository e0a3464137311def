// Filling a dataset from a defined query cursor: executes it, converts every fetched batch
// into a row block and the string heap, reports progress and honours the cancel flag between
// batches.
#include "oracle/oci_api.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_env.h"
#include "oracle/oci_error.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_lob.h"
#include "oracle/oci_message.h"
#include "oracle/oci_object_text.h"
#include "oracle/oci_trace.h"
#include "platform/base/progress_sink.h"
#include "platform/base/wformat.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t kSmallFetch = 21;
// A dictionary query's few short texts fit; LONG columns would ask megabytes of every query.
constexpr size_t kFirstHeapBlock = 65536;
constexpr int64_t kMinObjectHeapBlock = 2097152;
// Rows beyond this many bytes make a result a large one, whose further blocks come from large
// regions of the dataset's own.
constexpr int64_t kLargeFillBytes = 1 << 20;

// The largest heap block, from the widest texts a batch can bring.
size_t heap_block_size(const oci_dataset* ds, int rows_per_fetch)
{
    int64_t s = 0;
    for (int c = 0; c < ds->col_cnt; ++c) {
        const oci_col_info& col = ds->cols[c];
        if (col.obj_kind == OCI_OBJ_KIND_OBJECT)
            s += col.lob_disp_size;
        else if (oci_dataset_is_ool(ds, c))
            s += col.disp_width;
    }
    int64_t rows = rows_per_fetch;
    int64_t size = rows < kSmallFetch ? rows * s : rows * s / 4;
    const int long_read_size = g_long_read_buf_size;
    if (size < long_read_size)
        size = 10 * static_cast<int64_t>(long_read_size);
    if (ds->obj_col_cnt > 0 && size < kMinObjectHeapBlock)
        size = kMinObjectHeapBlock;
    return static_cast<size_t>(size);
}

struct batch {
    oci_session* session;
    oci_cursor* cursor;
    oci_dataset* ds;
    oci_str_heap* heap;
    oci_row_block* block;
    WCHAR* msg;
    std::vector<char>* scratch; // object texts, allocated at the first object cell
};

char* block_cell(const batch& b, int row, int col)
{
    return b.block->data + static_cast<size_t>(row) * static_cast<size_t>(b.ds->row_size) +
           b.ds->col_offsets[col];
}

// Eight client bytes as eight wide units at dst, each byte in its own unit (little-endian).
void widen_word(uint64_t word, WCHAR* dst)
{
    auto spread = [](uint64_t half) {
        half = (half | (half << 16)) & 0x0000FFFF0000FFFFULL;
        return (half | (half << 8)) & 0x00FF00FF00FF00FFULL;
    };
    const uint64_t low = spread(word & 0xFFFFFFFFULL);
    const uint64_t high = spread(word >> 32);
    std::memcpy(dst, &low, sizeof low);
    std::memcpy(dst + 4, &high, sizeof high);
}

// A terminated client text of fewer than room bytes as wide text into dst (room units), when it
// is all ASCII: every client character set the layer speaks (UTF-8, CP932) maps those to
// themselves, so most cells skip the converter. One pass, eight bytes at a time. Returns the
// units written with the terminator, or 0 for any other text (dst then holds nothing of use).
int widen_ascii_cell(const char* src, WCHAR* dst, size_t room)
{
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    constexpr size_t kWord = sizeof(uint64_t);
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + kWord <= room; i += kWord) {
            uint64_t word;
            std::memcpy(&word, src + i, kWord);
            widen_word(word, dst + i);
            // The lowest byte flagged is the first terminator; flags above it may be false.
            const uint64_t zero = (word - kOnes) & ~word & kHighs;
            const uint64_t high = word & kHighs;
            if ((zero | high) == 0)
                continue;
            const int terminator = zero != 0 ? std::countr_zero(zero) / 8 : 8;
            const int nonAscii = high != 0 ? std::countr_zero(high) / 8 : 8;
            if (nonAscii < terminator)
                return 0;
            return static_cast<int>(i) + terminator + 1;
        }
    }
    for (; i < room; ++i) {
        const auto c = static_cast<unsigned char>(src[i]);
        if (c == 0) {
            dst[i] = 0;
            return static_cast<int>(i + 1);
        }
        if (c & 0x80)
            return 0;
        dst[i] = c;
    }
    return 0;
}

// The n bytes of src, when they are all ASCII, and a terminator into dst (n + 1 units); the
// units written, or 0.
int widen_ascii_whole(const char* src, size_t n, WCHAR* dst)
{
    for (size_t i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(src[i]) & 0x80)
            return 0;
        dst[i] = static_cast<unsigned char>(src[i]);
    }
    dst[n] = 0;
    return static_cast<int>(n + 1);
}

// A client text of fewer than room bytes into a wide cell of room units.
int cell_to_wide(const char* src, WCHAR* dst, int room)
{
    if (int written = widen_ascii_cell(src, dst, static_cast<size_t>(room)))
        return written;
    return g_oci_to_wide(src, dst, room);
}

// Converts a client text of at most max_bytes bytes into the heap.
const WCHAR* heap_text(const batch& b, const char* src, size_t max_bytes)
{
    if (src[0] == 0)
        return oci_empty_text;
    // Room for the longest text the column holds: the heap's blocks are large, and the one pass
    // over an ASCII text needs no length first.
    WCHAR* dst = oci_heap_reserve(b.ds, b.heap, max_bytes + 1);
    if (!dst)
        return nullptr;
    int written = widen_ascii_cell(src, dst, max_bytes);
    if (written == 0) {
        // Other text, or one that fills max_bytes: the converter, or the bytes widened whole.
        const size_t n = strnlen(src, max_bytes);
        written = n == max_bytes ? widen_ascii_whole(src, n, dst) : 0;
        if (written == 0)
            written = g_oci_to_wide(src, dst, static_cast<int>(n + 1));
    }
    if (written <= 1)
        return oci_empty_text;
    oci_heap_commit(b.heap, static_cast<size_t>(written));
    return dst;
}

int oci_set_dataset_column(const batch& b, int col, int rows)
{
    const oci_col_info& info = b.cursor->cols[col];
    const char* values = b.cursor->col_bufs[col];
    const sb2* inds = b.cursor->col_inds[col];
    const size_t size = static_cast<size_t>(info.buf_size);
    const bool ool = oci_dataset_is_ool(b.ds, col);
    for (int r = 0; r < rows; ++r) {
        char* cell = block_cell(b, r, col);
        const char* src = values + static_cast<size_t>(r) * size;
        if (!ool) {
            auto* dst = reinterpret_cast<WCHAR*>(cell);
            if (inds[r] == -1 || cell_to_wide(src, dst, info.buf_size) <= 0)
                dst[0] = 0;
            continue;
        }
        const WCHAR* text = inds[r] == -1 ? oci_empty_text : heap_text(b, src, size);
        if (!text) {
            oci_put_no_memory(b.msg);
            return ORARC_NO_MEMORY;
        }
        oci_dataset_set_ptr(cell, text);
    }
    return ORARC_OK;
}

int oci8_set_dataset_object(const batch& b, int col, int rows)
{
    const oci_col_info& info = b.cursor->cols[col];
    oci_session* s = b.session;
    for (int r = 0; r < rows; ++r) {
        char* cell = block_cell(b, r, col);
        auto* dst = reinterpret_cast<oci_lob_info*>(cell - sizeof(oci_lob_info));
        const char* text = b.cursor->col_bufs[col] + static_cast<size_t>(r) * info.buf_size;
        auto* src = reinterpret_cast<const oci_lob_info*>(text - OCI_LOB_HEAD_SIZE);
        if (!src->null_flag && src->locator) {
            boolean temporary = 0;
            sword rc = g_oci_api.OCILobIsTemporary(g_oci_env, s->errhp, src->locator, &temporary);
            if (rc == OCI_SUCCESS)
                rc = temporary
                         ? g_oci_api.OCILobLocatorAssign(s->svchp, s->errhp, src->locator,
                                                         &dst->locator)
                         : g_oci_api.OCILobAssign(g_oci_env, s->errhp, src->locator, &dst->locator);
            if (rc != OCI_SUCCESS) {
                oci_trace(s, u"\n---\nerror in oci8_set_dataset_object:\n");
                oci8_get_error(s, b.msg);
                return ORARC_OCI_ERROR;
            }
        }
        const WCHAR* copied =
            heap_text(b, text, static_cast<size_t>(info.buf_size - OCI_LOB_HEAD_SIZE));
        if (!copied) {
            oci_put_no_memory(b.msg);
            return ORARC_NO_MEMORY;
        }
        oci_dataset_set_ptr(cell, copied);
        dst->length = src->length;
        dst->charset_form = src->charset_form;
        dst->charset_id = src->charset_id;
        dst->null_flag = src->null_flag;
        dst->lob_type = src->lob_type;
        dst->fully_read = src->fully_read;
    }
    return ORARC_OK;
}

// Object and REF cells: NULL reads as "", anything else as its text (oci_object_text.h),
// made in the fill's scratch buffer and copied into the heap.
int oci8_set_dataset_object_text(const batch& b, int col, int rows)
{
    for (int r = 0; r < rows; ++r) {
        char* cell = block_cell(b, r, col);
        oci_dataset_set_ptr(cell, oci_empty_text);
        if (b.scratch->empty())
            b.scratch->resize(OCI_OBJECT_TEXT_BYTES);
        if (int rc = oci_object_cell_text(b.session, b.cursor, col, r, b.scratch->data(), b.msg);
            rc != ORARC_OK)
            return rc;
        const WCHAR* text = heap_text(b, b.scratch->data(), OCI_OBJECT_TEXT_BYTES);
        if (!text) {
            oci_put_no_memory(b.msg);
            return ORARC_NO_MEMORY;
        }
        oci_dataset_set_ptr(cell, text);
    }
    return ORARC_OK;
}

int convert_batch(const batch& b, int rows)
{
    for (int c = 0; c < b.ds->col_cnt; ++c) {
        int rc;
        switch (b.cursor->cols[c].obj_kind) {
        case OCI_OBJ_KIND_LOB:
            rc = oci8_set_dataset_object(b, c, rows);
            break;
        case OCI_OBJ_KIND_OBJECT:
            rc = oci8_set_dataset_object_text(b, c, rows);
            break;
        default:
            rc = oci_set_dataset_column(b, c, rows);
            break;
        }
        if (rc != ORARC_OK)
            return rc;
    }
    return ORARC_OK;
}

} // namespace

int oci_check_dataset_cancel(oci_session* session, const oci_cancel_flag* flag, WCHAR* msg)
{
    bool cancel = false;
    if (session && session->cancel_cb && session->cancel_cb(session->cancel_arg) != 0) {
        cancel = true;
    } else if (flag) {
        cancel = oci_wait_while_paused(*flag) == CANCEL_FLAG_CANCEL;
    }
    if (!cancel)
        return ORARC_OK;
    oci_put_msg(msg, u"キャンセルしました\n");
    return ORARC_CANCELLED;
}

int oci_select_dataset(oci_session* session, oci_cursor* cursor, oci_dataset* ds, WCHAR* msg,
                       ProgressSink* progress, const oci_cancel_flag* cancel_flag)
{
    int rc = oci_dataset_alloc_cols(ds, cursor->col_cnt, msg);
    if (rc != ORARC_OK)
        return rc;
    if (cursor->col_cnt > 0)
        std::memcpy(ds->cols, cursor->cols,
                    static_cast<size_t>(cursor->col_cnt) * sizeof(oci_col_info));
    ds->lob_col_cnt = cursor->lob_col_cnt;
    ds->obj_col_cnt = cursor->obj_col_cnt;
    oci_dataset_layout(ds);
    const size_t largest = heap_block_size(ds, cursor->rows_per_fetch);
    oci_str_heap heap{nullptr, 0, std::min(largest, kFirstHeapBlock), largest};

    if (progress)
        progress->SetText(1, u"データベース検索中");
    rc = oci_exec_non_block_cursor(session, cursor, msg, cancel_flag, 1, 1);
    if (rc == ORARC_OK)
        rc = oci_fetch_lob_text(session, cursor, msg);

    oci_row_block* tail = nullptr;
    int64_t rows = 0;
    std::vector<char> scratch;
    batch b{session, cursor, ds, &heap, nullptr, msg, &scratch};
    // Every plain cell of a batch is written by its conversion; object cells are not always.
    const bool zeroed = ds->obj_col_cnt > 0;
    while (rc == ORARC_OK) {
        if (progress)
            progress->FetchCount(static_cast<long long>(cursor->cda.rpc));
        if (cursor->end_of_fetch)
            break;
        b.block = oci_dataset_add_block(ds, &tail, cursor->rows_per_fetch, msg, zeroed);
        rc = b.block ? convert_batch(b, cursor->rows_per_fetch) : ORARC_NO_MEMORY;
        if (rc != ORARC_OK)
            break;
        rows += cursor->rows_per_fetch;
        if (!ds->regions && rows * ds->row_size >= kLargeFillBytes)
            oci_dataset_use_regions(ds);
        rc = oci_check_dataset_cancel(session, cancel_flag, msg);
        if (rc != ORARC_OK)
            break;
        rc = oci_fetch_sel_cursor(session, cursor, msg);
        if (rc == ORARC_OK)
            rc = oci_fetch_lob_text(session, cursor, msg);
    }
    if (rc == ORARC_OK && cursor->end_of_fetch && cursor->rows_in_batch > 0) {
        b.block = oci_dataset_add_block(ds, &tail, cursor->rows_in_batch, msg, zeroed);
        rc = b.block ? convert_batch(b, cursor->rows_in_batch) : ORARC_NO_MEMORY;
        if (rc == ORARC_OK)
            rows += cursor->rows_in_batch;
    }
    // What was converted stays readable, also after a failure or a cancel.
    ds->row_cnt = static_cast<int>(rows);
    int built = oci_dataset_build_rows(ds, rc == ORARC_OK ? msg : nullptr);
    if (rc != ORARC_OK)
        return rc;
    if (built != ORARC_OK)
        return built;
    return oci_check_dataset_cancel(session, cancel_flag, msg);
}
