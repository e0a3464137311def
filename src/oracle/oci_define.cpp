// Describe, define sizes, the fetch array and defines of a query under both call sets.
#include "oracle/oci_define.h"
#include "oracle/oci_api.h"
#include "oracle/oci_env.h"
#include "oracle/oci_error.h"
#include "oracle/oci_message.h"
#include "oracle/oci_object_api.h"
#include "oracle/oci_result.h"
#include "oracle/oci_trace.h"
#include "platform/base/code_page.h"
#include "platform/base/wformat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Used when the describe reports precision 0. With scale 0 the slot is then 133 bytes under OCI8
// and 41 under OCI7.
constexpr int kOci8NumberPrecision = 130;
constexpr int kOci7NumberPrecision = 38;
constexpr int kEmptyVarcharSize = 2001;
constexpr int kRowidSize = 24;
constexpr int kDateSize = 32;
constexpr int kLongRawSize = 2000;
// The longest text of a floating value: a fixed-point one of the smallest normal values runs to
// about sixty characters, and a cut one would read as another number.
constexpr int kBinaryFloatSize = 64;
constexpr int kBinaryDoubleSize = 64;
constexpr int kBlobDispSize = 48;
constexpr int kBfileDispSize = 512;
constexpr int kRefDispSize = 300;
constexpr int kTimestampSize = 48;
constexpr int kNameBytes = 60;
// Longest name accepted from odescr; its buffer has one zeroed byte more, so the name stays
// terminated.
constexpr int kOci7NameBytes = 59;
// The cda code that ends the describe loop of oci7_desc_cursor normally.
constexpr int kNoMoreColumns = 1007;
// Bound on the bytes of one array fetch; oci_fetch_rows lowers the row count to keep to it, but
// not below one row.
constexpr int64_t kMaxFetchBytes = 4194304;
// Arrays under half this size may be enlarged by oci_fetch_rows.
constexpr int64_t kEnlargeBytes = 524288;
constexpr int64_t kMaxBufferBytes = std::numeric_limits<int32_t>::max();

// Keeps column arrays on 8-byte boundaries: 49 becomes 56 and 48 stays.
int64_t round8(int64_t n)
{
    return (n + 7) / 8 * 8;
}

// A negative scale adds trailing zeros, and a scale above the precision adds leading ones after
// the point. Precision 10 with scale 2 gives 13, 5 with -2 gives 10, and 2 with 5 gives 8.
int number_size(int precision, int scale, int default_precision)
{
    int q = precision ? precision : default_precision;
    if (scale < 0)
        return q + 3 - scale;
    return q < scale ? scale + 3 : q + 3;
}

// The per-column pointer arrays and descriptors, in one zeroed allocation.
bool alloc_col_arrays(oci_cursor* cursor, int count)
{
    // The pointer arrays come first and the descriptors last, so each part starts aligned for
    // pointers. col_bufs is the base address of the whole allocation, and the other four point
    // into it. A count of zero still asks for one byte, so null means failure.
    size_t n = static_cast<size_t>(count);
    size_t size = n * (sizeof(char*) + sizeof(sb2*) + 2 * sizeof(ub2*)) + n * sizeof(oci_col_info);
    char* block = static_cast<char*>(std::calloc(1, size ? size : 1));
    if (!block)
        return false;
    cursor->col_bufs = reinterpret_cast<char**>(block);
    cursor->col_inds = reinterpret_cast<sb2**>(cursor->col_bufs + n);
    cursor->col_rlens = reinterpret_cast<ub2**>(cursor->col_inds + n);
    cursor->col_rcodes = reinterpret_cast<ub2**>(cursor->col_rlens + n);
    cursor->cols = reinterpret_cast<oci_col_info*>(cursor->col_rcodes + n);
    return true;
}

// The wide name is converted from the bytes already stored in col.name, so a name cut there is cut
// in both forms.
void set_name(oci_col_info& col, const std::string& name, int max_bytes)
{
    int room = max_bytes + 1;
    oci_copy_mb_str(col.name, name.c_str(), &room);
    std::u16string w = oci_mb_to_u16(col.name);
    size_t n = std::min<size_t>(w.size(), std::size(col.wname) - 1);
    // If the cut fell inside a surrogate pair, the lone first half is dropped to keep the wide
    // name valid UTF-16.
    if (n > 0 && n < w.size() && IS_HIGH_SURROGATE(w[n - 1]))
        --n;
    std::memcpy(col.wname, w.data(), n * sizeof(WCHAR));
    col.wname[n] = 0;
}

// Fills define_type, buf_size, obj_kind and lob_disp_size; false for an unsupported type.
bool size_column(oci_col_info& col, const oci_session* session, bool oci7)
{
    oci_define_size_in in{};
    in.data_type = col.data_type;
    in.data_size = col.data_size;
    in.precision = col.precision;
    // The OCI7 describe stores the scale through an unsigned 16-bit cast; casting back restores
    // the sign, so 65534 is read as -2.
    in.scale = oci7 ? static_cast<sb2>(col.scale) : col.scale;
    in.oci7 = oci7;
    in.utf8 = g_oci_code_page == static_cast<int>(CP_UTF8);
    in.sjis_server = session && session->sjis_server;
    in.object_support = g_oci_object_support != 0;
    // One load each: a CLOB slot must be as large as the display size it is read with.
    in.long_read_size = g_long_read_buf_size;
    in.clob_read_size = g_clob_read_buf_size;
    // Text is the default: OCI converts the value to a NUL-terminated string. The switch below
    // changes this for types fetched through a locator or an object pointer.
    col.define_type = SQLT_STR;
    col.obj_kind = OCI_OBJ_KIND_PLAIN;
    col.lob_disp_size = 0;
    col.buf_size = oci_define_size(in);
    // Zero is how oci_define_size reports a type that the call set cannot fetch.
    if (col.buf_size <= 0)
        return false;
    switch (col.data_type) {
    case SQLT_NTY:
        col.obj_kind = OCI_OBJ_KIND_OBJECT;
        col.define_type = SQLT_NTY;
        col.lob_disp_size = in.clob_read_size;
        break;
    case SQLT_REF:
        col.obj_kind = OCI_OBJ_KIND_OBJECT;
        col.define_type = SQLT_REF;
        col.lob_disp_size = kRefDispSize;
        break;
    case SQLT_CLOB:
        col.obj_kind = OCI_OBJ_KIND_LOB;
        col.define_type = SQLT_CLOB;
        col.lob_disp_size = in.clob_read_size;
        break;
    case SQLT_BLOB:
        col.obj_kind = OCI_OBJ_KIND_LOB;
        col.define_type = SQLT_BLOB;
        col.lob_disp_size = kBlobDispSize;
        break;
    case SQLT_BFILEE:
        col.obj_kind = OCI_OBJ_KIND_LOB;
        col.define_type = SQLT_BFILEE;
        col.lob_disp_size = kBfileDispSize;
        break;
    default:
        break;
    }
    // In bytes, one WCHAR for each byte of the slot: a buf_size of 11 gives 22. Multibyte text
    // does not grow in characters when converted, so this holds the converted value.
    // oci_dataset_layout compares it with the inline limit.
    col.disp_width = 2 * col.buf_size;
    return true;
}

// Reports the column without stopping the describe; the caller sets the return code. msg may be
// null, and then just the trace is written.
void unsupported(oci_session* session, const oci_col_info& col, WCHAR* msg)
{
    std::u16string name = col.wname;
    oci_trace(session,
              u"\n---\nerror in oci_desc_cursor: \n this datatype is not support. \n colname: %s, "
              u"datatype: %d\n",
              name.c_str(), static_cast<int>(col.data_type));
    if (msg)
        wfmt_snprintf(msg, OCI_MSG_LEN, u"サポートしていないデータ型です(項目名:%s, データ型:%d)\n",
                      name.c_str(), static_cast<int>(col.data_type));
}

// Frees nothing: the arrays and the statement handle stay with the cursor.
int oci8_desc_fail(oci_session* session, oci_cursor* cursor, WCHAR* msg)
{
    oci8_get_cursor_error(session, cursor, msg);
    oci_trace(session, u"\n---\nerror in oci8_desc_cursor:\n");
    return ORARC_OCI_ERROR;
}

// Expects a prepared statement and fills cursor->cols from it. An unsupported column does not end
// the loop, so the trace names them all, while msg keeps the last one. A failing OCI call returns
// at once.
int oci8_desc_cursor(oci_session* session, oci_cursor* cursor, WCHAR* msg)
{
    OCIError* err = session->errhp;
    // Turns off row prefetching in the client library, as rows are fetched in arrays sized by
    // oci_alloc_define_buf.
    ub4 prefetch = 0;
    g_oci_api.OCIAttrSet(cursor->stmt, OCI_HTYPE_STMT, &prefetch, sizeof prefetch,
                         OCI_ATTR_PREFETCH_ROWS, err);
    // Describe-only mode gets the select list from the server without running the query.
    if (g_oci_api.OCIStmtExecute(session->svchp, cursor->stmt, err, 1, 0, nullptr, nullptr,
                                 OCI_DESCRIBE_ONLY) != OCI_SUCCESS)
        return oci8_desc_fail(session, cursor, msg);
    ub4 count = 0;
    if (g_oci_api.OCIAttrGet(cursor->stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT,
                             err) != OCI_SUCCESS)
        return oci8_desc_fail(session, cursor, msg);
    if (!alloc_col_arrays(cursor, static_cast<int>(count))) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    cursor->col_cnt = static_cast<int>(count);
    int result = ORARC_OK;
    for (ub4 i = 0; i < count; ++i) {
        oci_col_info& col = cursor->cols[i];
        void* param = nullptr;
        // OCI counts select-list positions from 1.
        if (g_oci_api.OCIParamGet(cursor->stmt, OCI_HTYPE_STMT, err, &param, i + 1) != OCI_SUCCESS)
            return oci8_desc_fail(session, cursor, msg);
        // OCIAttrGet writes through an untyped pointer, so each variable must have exactly the
        // width of its attribute. A wider one would be set in part, and a narrower one would be
        // overrun.
        ub2 size = 0, type = 0;
        OraText* name = nullptr;
        ub4 name_len = 0;
        ub1 nullable = 0;
        sb2 precision = 0;
        sb1 scale = 0;
        if (g_oci_api.OCIAttrGet(param, OCI_DTYPE_PARAM, &size, nullptr, OCI_ATTR_DATA_SIZE, err) !=
                OCI_SUCCESS ||
            g_oci_api.OCIAttrGet(param, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, err) !=
                OCI_SUCCESS ||
            g_oci_api.OCIAttrGet(param, OCI_DTYPE_PARAM, &name, &name_len, OCI_ATTR_NAME, err) !=
                OCI_SUCCESS ||
            g_oci_api.OCIAttrGet(param, OCI_DTYPE_PARAM, &nullable, nullptr, OCI_ATTR_IS_NULL,
                                 err) != OCI_SUCCESS ||
            g_oci_api.OCIAttrGet(param, OCI_DTYPE_PARAM, &precision, nullptr, OCI_ATTR_PRECISION,
                                 err) != OCI_SUCCESS ||
            g_oci_api.OCIAttrGet(param, OCI_DTYPE_PARAM, &scale, nullptr, OCI_ATTR_SCALE, err) !=
                OCI_SUCCESS)
            return oci8_desc_fail(session, cursor, msg);
        col.data_size = size;
        col.data_type = type;
        col.nullable = nullable ? 1 : 0;
        col.precision = precision;
        col.scale = static_cast<ub1>(scale);
        // The name comes with a length, which is used here instead of relying on a terminator.
        set_name(col, name ? std::string(reinterpret_cast<char*>(name), name_len) : std::string(),
                 kNameBytes - 1);
        // The form exists for character data only. It stays 0 for the other types, as the array is
        // zeroed, and oci8_define_by_pos skips it when 0.
        if (type == SQLT_CHR || type == SQLT_AFC || type == SQLT_CLOB) {
            ub1 form = 0;
            if (g_oci_api.OCIAttrGet(param, OCI_DTYPE_PARAM, &form, nullptr, OCI_ATTR_CHARSET_FORM,
                                     err) != OCI_SUCCESS)
                return oci8_desc_fail(session, cursor, msg);
            col.charset_form = form;
        }
        if (!size_column(col, session, false)) {
            unsupported(session, col, msg);
            result = ORARC_UNSUPPORTED_TYPE;
            continue;
        }
        // The type descriptor is needed later by the object define. Session duration keeps it
        // valid beyond this call, and the header alone is loaded.
        if (type == SQLT_NTY) {
            OCIRef* ref = nullptr;
            if (g_oci_api.OCIAttrGet(param, OCI_DTYPE_PARAM, &ref, nullptr, OCI_ATTR_REF_TDO,
                                     err) != OCI_SUCCESS ||
                oci_type_by_ref()(g_oci_env, err, ref, OCI_DURATION_SESSION, OCI_TYPEGET_HEADER,
                                  &col.type_desc) != OCI_SUCCESS)
                return oci8_desc_fail(session, cursor, msg);
        }
        if (col.obj_kind == OCI_OBJ_KIND_LOB)
            ++cursor->lob_col_cnt;
        else if (col.obj_kind == OCI_OBJ_KIND_OBJECT)
            ++cursor->obj_col_cnt;
    }
    if (result == ORARC_OK && (g_oci_avoid_ora3113 || g_oci_old_server)) {
        // The executed statement must not be the described one.
        g_oci_api.OCIHandleFree(cursor->stmt, OCI_HTYPE_STMT);
        // If the allocation below fails, the cursor must not keep the handle just freed.
        cursor->stmt = nullptr;
        // The column data was copied into cursor->cols, so it outlives the old handle; the new one
        // needs the same SQL prepared again.
        if (g_oci_api.OCIHandleAlloc(g_oci_env, reinterpret_cast<void**>(&cursor->stmt),
                                     OCI_HTYPE_STMT, 0, nullptr) != OCI_SUCCESS ||
            g_oci_api.OCIStmtPrepare(cursor->stmt, err,
                                     reinterpret_cast<const OraText*>(cursor->sql),
                                     static_cast<ub4>(std::strlen(cursor->sql)), OCI_NTV_SYNTAX,
                                     OCI_DEFAULT) != OCI_SUCCESS)
            return oci8_desc_fail(session, cursor, msg);
    }
    return result;
}

int oci7_desc_fail(oci_session* session, oci_cursor* cursor, WCHAR* msg)
{
    oci_trace(session, u"\n---\nerror in oci_desc_cursor: \n");
    oci_get_cursor_error(session, cursor, msg);
    return ORARC_OCI_ERROR;
}

// odescr describes one position at a time and gives no total, so the arrays are allocated for the
// maximum and the loop runs until the server reports no more columns.
int oci7_desc_cursor(oci_session* session, oci_cursor* cursor, WCHAR* msg)
{
    if (!alloc_col_arrays(cursor, OCI_OCI7_MAX_COLUMNS)) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    int result = ORARC_OK;
    for (int pos = 1;; ++pos) {
        sb4 dbsize = 0, dsize = 0;
        sb2 dbtype = 0, precision = 0, scale = 0, nullok = 0;
        sb1 name[kOci7NameBytes + 1] = {};
        sb4 name_len = kOci7NameBytes;
        sword rc = g_oci_api.odescr(&cursor->cda, pos, &dbsize, &dbtype, name, &name_len, &dsize,
                                    &precision, &scale, &nullok);
        // Both the return value and the cda code are tested; the end of the list is told from a
        // real error by the code.
        if (rc != 0 || cursor->cda.rc != 0) {
            if (cursor->cda.rc == kNoMoreColumns)
                break;
            return oci7_desc_fail(session, cursor, msg);
        }
        // Reaching this position with a successful describe means too many columns, so the largest
        // accepted select list is one short of OCI_OCI7_MAX_COLUMNS.
        if (pos == OCI_OCI7_MAX_COLUMNS) {
            oci_trace(session, u"\n---\nerror in oci_desc_cursor: \n");
            oci_put_msg(msg, u"検索するカラム数が多すぎます\n");
            return ORARC_TOO_MANY_COLUMNS;
        }
        oci_col_info& col = cursor->cols[pos - 1];
        // Raised as the loop goes, so after an error it covers just the columns described so far.
        cursor->col_cnt = pos;
        col.data_size = dbsize;
        col.data_type = static_cast<ub2>(dbtype);
        col.precision = precision;
        col.scale = static_cast<ub2>(scale);
        col.nullable = nullok ? 1 : 0;
        // The length is both input and output of odescr; clamping keeps the string within the
        // buffer whatever came back.
        name_len = std::clamp<sb4>(name_len, 0, kOci7NameBytes);
        set_name(col, std::string(reinterpret_cast<char*>(name), static_cast<size_t>(name_len)),
                 kOci7NameBytes);
        if (!size_column(col, session, true)) {
            unsupported(session, col, msg);
            result = ORARC_UNSUPPORTED_TYPE;
        }
    }
    return result;
}

// Bytes at the start of a slot before its value. oci_alloc_define_buf adds this to col_bufs and
// slot_of takes it off, so both must use the same figure.
size_t head_size(const oci_col_info& col)
{
    if (col.obj_kind == OCI_OBJ_KIND_LOB)
        return OCI_LOB_HEAD_SIZE;
    if (col.obj_kind == OCI_OBJ_KIND_OBJECT)
        return OCI_OBJ_HEAD_SIZE;
    return 0;
}

// col_bufs points behind the head of the first slot, so the head is subtracted before stepping by
// whole slots. With a head of 16 and a buf_size of 64, row 2 starts at col_bufs - 16 + 128.
char* slot_of(const oci_cursor* cursor, int c, int row)
{
    const oci_col_info& col = cursor->cols[c];
    return cursor->col_bufs[c] - head_size(col) + static_cast<size_t>(row) * col.buf_size;
}

} // namespace

// Returns the bytes of one row's slot, including the terminator for text and the head for LOBs and
// objects, or 0 for an unsupported type. The first switch serves both call sets and the second
// OCI8 alone.
int oci_define_size(const oci_define_size_in& in)
{
    const int n = in.data_size;
    switch (in.data_type) {
    case SQLT_CHR:
    case SQLT_AFC:
        // A character column described with length 0 gives no size to work from, so it gets a
        // fixed slot.
        if (n == 0)
            return kEmptyVarcharSize;
        if (!in.utf8)
            return n + 1;
        // Text may grow when converted to UTF-8. A size of 10 gives 11 bytes without UTF-8, 22
        // with it and 33 from a Shift-JIS server, where a one-byte half-width katakana becomes
        // three bytes.
        if (in.oci7)
            return 2 * (n + 1);
        return (in.sjis_server ? 3 : 2) * (n + 1);
    case SQLT_NUM:
        return number_size(in.precision, in.scale,
                           in.oci7 ? kOci7NumberPrecision : kOci8NumberPrecision);
    case SQLT_FLT:
        // Precision 126 gives 129, and a missing one gives 133. A negative precision gets the
        // smallest slot, 3.
        return in.precision < 0 ? 3 : (in.precision ? in.precision : kOci8NumberPrecision) + 3;
    case SQLT_LNG:
        return in.long_read_size;
    case SQLT_RID:
        return kRowidSize;
    case SQLT_RDD:
        return in.oci7 ? 0 : kRowidSize;
    case SQLT_DAT:
        return kDateSize;
    case SQLT_BIN:
        // Raw data fetched as text is hexadecimal, two digits a byte plus the terminator: 16 bytes
        // need 33.
        return 2 * n + 1;
    case SQLT_TIMESTAMP_INT:
    case SQLT_TIMESTAMP_TZ_INT:
    case SQLT_INTERVAL_YM_INT:
    case SQLT_INTERVAL_DS_INT:
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_TZ:
    case SQLT_INTERVAL_YM:
    case SQLT_INTERVAL_DS:
    case SQLT_TIMESTAMP_LTZ_INT:
    case SQLT_TIMESTAMP_LTZ:
        return kTimestampSize;
    default:
        break;
    }
    // Types below are refused under OCI7, so its cursors hold neither LOB nor object columns, and
    // oci_define_cursor7 can treat every column as plain.
    if (in.oci7)
        return 0;
    switch (in.data_type) {
    case SQLT_LBI:
        return kLongRawSize;
    case SQLT_IBFLOAT:
        return kBinaryFloatSize;
    case SQLT_IBDOUBLE:
        return kBinaryDoubleSize;
    case SQLT_NTY:
    case SQLT_REF:
        // The slot is nothing but the head, which holds pointers; the object itself lives outside
        // the fetch array.
        return in.object_support ? OCI_OBJ_HEAD_SIZE : 0;
    case SQLT_CLOB:
        // Slots start with a pointer-holding header: keep them 8-byte aligned.
        return static_cast<int>(
            round8(OCI_LOB_HEAD_SIZE + static_cast<int64_t>(in.clob_read_size)));
    case SQLT_BLOB:
        return OCI_LOB_HEAD_SIZE + kBlobDispSize;
    case SQLT_BFILEE:
        return OCI_LOB_HEAD_SIZE + kBfileDispSize;
    default:
        return 0;
    }
}

// Chooses the rows per fetch, at least 1. Width 1000 with 10000 rows exceeds the limit and becomes
// 4194304 / 1000 = 4194. Width 100 with 100 rows and enlarge set becomes 400, as 524288 / 10000 =
// 52 is clamped to 4. A width of 0 skips both steps.
int oci_fetch_rows(int64_t width, int rows, int enlarge, int max_rows)
{
    int64_t r = std::max(rows, 1);
    if (width > 0) {
        if (r > 1 && width * r > kMaxFetchBytes)
            r = std::max<int64_t>(kMaxFetchBytes / width, 1);
        // The doubled test means the quotient is at least 2 here, so the array grows without
        // passing kEnlargeBytes: width 1000 with 200 rows doubles to 400.
        if (enlarge && 2 * width * r < kEnlargeBytes)
            r *= std::clamp<int64_t>(kEnlargeBytes / (width * r), 2, 4);
    }
    // Applied last, so the configured maximum also limits an enlarged array.
    r = std::min<int64_t>(r, std::max(max_rows, 1));
    return static_cast<int>(r);
}

// Both branches fill the same cursor fields, so the steps after this can read them without knowing
// which call set described the query.
int oci_desc_cursor(oci_session* session, oci_cursor* cursor, WCHAR* msg)
{
    return oci_use_oci7(session) ? oci7_desc_cursor(session, cursor, msg)
                                 : oci8_desc_cursor(session, cursor, msg);
}

// Lays out one buffer: the value arrays column by column, then the indicators of all columns, then
// the lengths, then the return codes. Needs the sizes from oci_desc_cursor and must run before the
// defines, which hand these addresses to OCI.
int oci_alloc_define_buf(oci_cursor* cursor, int rows, int enlarge, WCHAR* msg)
{
    int64_t width = 0;
    for (int c = 0; c < cursor->col_cnt; ++c)
        width += cursor->cols[c].buf_size;
    int r = oci_fetch_rows(width, rows, enlarge, g_max_fetch_records);
    cursor->rows_per_fetch = r;
    // rows_per_fetch is set even without columns, but no buffer is made.
    if (cursor->col_cnt == 0)
        return ORARC_OK;
    int64_t values = 0;
    // Rounded for each column in the same way as in the loop below; the two must agree, or the
    // last column would run into the short arrays.
    for (int c = 0; c < cursor->col_cnt; ++c)
        values += round8(static_cast<int64_t>(cursor->cols[c].buf_size) * r);
    // Three arrays of two-byte entries: 5 columns and 100 rows take 3 * 5 * 100 * 2 = 3000 bytes.
    int64_t arrays = 3 * static_cast<int64_t>(cursor->col_cnt) * r * 2;
    if (values + arrays > kMaxBufferBytes) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    // A fetch writes every value it returns, NUL included, before anything reads it: only the
    // indicators, lengths and codes and the heads of LOB and object slots start zeroed. Zeroing
    // the whole array cost more than the dictionary queries that allocate it.
    char* buf = static_cast<char*>(std::malloc(static_cast<size_t>(values + arrays)));
    if (!buf) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    // The cursor holds the buffer from here on, also when a locator allocation below fails and the
    // function returns early.
    cursor->fetch_buf = buf;
    int64_t off = 0;
    char* shorts = buf + values;
    std::memset(shorts, 0, static_cast<size_t>(arrays));
    const size_t stride = static_cast<size_t>(r) * 2;
    const size_t n = static_cast<size_t>(cursor->col_cnt);
    for (int c = 0; c < cursor->col_cnt; ++c) {
        const oci_col_info& col = cursor->cols[c];
        const int64_t bytes = round8(static_cast<int64_t>(col.buf_size) * r);
        if (head_size(col) != 0)
            std::memset(buf + off, 0, static_cast<size_t>(bytes));
        // Points at the first value, past any head; slot_of goes back from here to the slot's
        // start.
        cursor->col_bufs[c] = buf + off + head_size(col);
        off += bytes;
        cursor->col_inds[c] = reinterpret_cast<sb2*>(shorts + c * stride);
        // With 5 columns and 100 rows the stride is 200, so the lengths of column 2 start at (5 +
        // 2) * 200 = 1400 bytes into this part.
        cursor->col_rlens[c] = reinterpret_cast<ub2*>(shorts + (n + c) * stride);
        cursor->col_rcodes[c] = reinterpret_cast<ub2*>(shorts + (2 * n + c) * stride);
    }
    // A separate pass, so that the LOB slots of every column are zeroed before the first locator
    // is allocated. After a failure the slots not reached hold null locators.
    for (int c = 0; c < cursor->col_cnt; ++c) {
        const oci_col_info& col = cursor->cols[c];
        if (col.obj_kind != OCI_OBJ_KIND_LOB)
            continue;
        ub4 type = col.define_type == SQLT_BFILEE ? OCI_DTYPE_FILE : OCI_DTYPE_LOB;
        for (int row = 0; row < r; ++row) {
            auto* head = reinterpret_cast<oci_lob_info*>(slot_of(cursor, c, row));
            if (g_oci_api.OCIDescriptorAlloc(g_oci_env, reinterpret_cast<void**>(&head->locator),
                                             type, 0, nullptr) != OCI_SUCCESS) {
                head->locator = nullptr;
                oci_put_no_memory(msg);
                return ORARC_NO_MEMORY;
            }
        }
    }
    return ORARC_OK;
}

// Gives OCI the address of the first row's slot and then, through OCIDefineArrayOfStruct, the
// distance to the next row. OCI writes to these addresses at each fetch, so the buffer must stay
// in place until the cursor is done.
int oci8_define_by_pos(oci_session* session, oci_cursor* cursor, WCHAR* msg)
{
    OCIError* err = session->errhp;
    for (int c = 0; c < cursor->col_cnt; ++c) {
        const oci_col_info& col = cursor->cols[c];
        OCIDefine* def = nullptr;
        sword rc;
        if (col.obj_kind == OCI_OBJ_KIND_LOB) {
            auto* head = reinterpret_cast<oci_lob_info*>(slot_of(cursor, c, 0));
            // For a LOB, OCI takes the address of the locator pointer in the slot's head and not a
            // data buffer, so the size is -1 and there is no length array.
            rc = g_oci_api.OCIDefineByPos(cursor->stmt, &def, err, static_cast<ub4>(c + 1),
                                          &head->locator, -1, col.define_type, cursor->col_inds[c],
                                          nullptr, cursor->col_rcodes[c], OCI_DEFAULT);
            // Locators lie one slot apart, while indicators and codes are packed two-byte entries.
            if (rc == OCI_SUCCESS)
                rc = g_oci_api.OCIDefineArrayOfStruct(def, err, static_cast<ub4>(col.buf_size), 2,
                                                      2, 2);
        } else if (col.obj_kind == OCI_OBJ_KIND_OBJECT) {
            // Each slot's head holds the object pointer, then (named types) the indicator's.
            auto** head = reinterpret_cast<void**>(slot_of(cursor, c, 0));
            bool named = col.define_type == SQLT_NTY;
            // A REF's NULL shows in the indicator array; a named type's in its null structure.
            rc = g_oci_api.OCIDefineByPos(cursor->stmt, &def, err, static_cast<ub4>(c + 1), nullptr,
                                          0, col.define_type, named ? nullptr : cursor->col_inds[c],
                                          nullptr, nullptr, OCI_DEFAULT);
            // The define above gave no buffer for an object; this call supplies the address of the
            // object pointer and, for a named type, that of its null structure.
            if (rc == OCI_SUCCESS)
                rc = oci_define_object()(def, err, named ? col.type_desc : nullptr, &head[0],
                                         nullptr, named ? &head[1] : nullptr, nullptr);
            // A named type keeps its indicator pointer in the slot, so that one also steps by
            // buf_size; a REF's indicators are packed sb2 values.
            if (rc == OCI_SUCCESS)
                rc = g_oci_api.OCIDefineArrayOfStruct(
                    def, err, static_cast<ub4>(col.buf_size),
                    named ? static_cast<ub4>(col.buf_size) : static_cast<ub4>(sizeof(sb2)), 0, 0);
        } else {
            rc = g_oci_api.OCIDefineByPos(cursor->stmt, &def, err, static_cast<ub4>(c + 1),
                                          cursor->col_bufs[c], col.buf_size, col.define_type,
                                          cursor->col_inds[c], cursor->col_rlens[c],
                                          cursor->col_rcodes[c], OCI_DEFAULT);
            if (rc == OCI_SUCCESS)
                rc = g_oci_api.OCIDefineArrayOfStruct(def, err, static_cast<ub4>(col.buf_size), 2,
                                                      2, 2);
            // Set on the define handle, which exists only after OCIDefineByPos. It tells OCI which
            // of the database's two character sets the column uses.
            if (rc == OCI_SUCCESS && col.charset_form) {
                ub1 form = col.charset_form;
                rc = g_oci_api.OCIAttrSet(def, OCI_HTYPE_DEFINE, &form, 0, OCI_ATTR_CHARSET_FORM,
                                          err);
            }
        }
        // Each branch stops at its first failing call and leaves the code in rc, so one test
        // serves them all.
        if (rc != OCI_SUCCESS) {
            oci_trace(session, u"\n---\nerror in oci8_define_by_pos:\n");
            oci8_get_cursor_error(session, cursor, msg);
            return ORARC_OCI_ERROR;
        }
    }
    return ORARC_OK;
}

// odefin takes no strides: values are spaced by the buffer length and the short arrays by two
// bytes, which is how oci_alloc_define_buf lays them out.
int oci_define_cursor7(oci_session* session, oci_cursor* cursor, WCHAR* msg)
{
    for (int c = 0; c < cursor->col_cnt; ++c) {
        const oci_col_info& col = cursor->cols[c];
        if (g_oci_api.odefin(&cursor->cda, c + 1, reinterpret_cast<ub1*>(cursor->col_bufs[c]),
                             col.buf_size, col.define_type, -1, cursor->col_inds[c], nullptr, -1,
                             -1, cursor->col_rlens[c], cursor->col_rcodes[c]) != 0) {
            oci_trace(session, u"\n---\nerror in oci_cre_sel_cursor:\n");
            oci_get_cursor_error(session, cursor, msg);
            return ORARC_OCI_ERROR;
        }
    }
    return ORARC_OK;
}

// Runs create, describe, allocate and define in that order, since each step uses what the one
// before left in the cursor. The first failure skips the rest and its code is returned; what was
// built so far stays with the cursor for the caller to release. No rows are fetched here.
int oci_cre_sel_cursor(oci_session* session, oci_cursor* cursor, const WCHAR* sql, int rows,
                       int enlarge, WCHAR* msg)
{
    int rc = oci_cre_cursor(session, cursor, sql, msg);
    if (rc == ORARC_OK)
        rc = oci_desc_cursor(session, cursor, msg);
    if (rc == ORARC_OK)
        rc = oci_alloc_define_buf(cursor, rows, enlarge, msg);
    if (rc == ORARC_OK)
        rc = oci_use_oci7(session) ? oci_define_cursor7(session, cursor, msg)
                                   : oci8_define_by_pos(session, cursor, msg);
    return rc;
}
