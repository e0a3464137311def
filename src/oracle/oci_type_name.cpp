// Type names and size texts of described columns, and table definitions.
#include "oracle/oci_type_name.h"

#include "oracle/oci_define.h"
#include "oracle/oci_env.h"
#include "oracle/oci_error.h"
#include "oracle/oci_message.h"
#include "oracle/oci_object_api.h"
#include "oracle/oci_result.h"
#include "oracle/oci_trace.h"
#include "oracle/sql_name.h"
#include "platform/base/wformat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Both sizes include the terminator. They count bytes in the narrow buffers and characters in the
// wide copies, so callers must provide at least this much.
constexpr int kTypeNameBytes = 100;
constexpr int kSizeBytes = 20;
constexpr int kFloatScale = 129; // the client's -127 read as an unsigned byte

// Cuts text that is too long and terminates the result in either case.
void set(char* out, int size, const char* text)
{
    std::snprintf(out, static_cast<size_t>(size), "%s", text);
}

void set_num(char* out, int value)
{
    std::snprintf(out, kSizeBytes, "%d", value);
}

// Converts from the client's code page, which matters for object type names because they come from
// the database. Here size counts characters, not bytes.
void to_wide(WCHAR* out, int size, const char* text)
{
    std::u16string w = oci_mb_to_u16(text);
    wfmt_snprintf(out, static_cast<size_t>(size), u"%s", w.c_str());
}

// The name of a named type from its descriptor; false when it cannot be described.
bool object_type_name(oci_session* session, const oci_col_info* col, char* type_name, WCHAR* msg)
{
    // The lookup needs OCI8 handles and a type descriptor. Without them it gives up silently,
    // leaving msg untouched, and the caller writes its substitute name.
    if (!session || !g_oci_object_support || !col->type_desc || oci_use_oci7(session))
        return false;
    OCIDescribe* describe = nullptr;
    if (g_oci_api.OCIHandleAlloc(g_oci_env, reinterpret_cast<void**>(&describe), OCI_HTYPE_DESCRIBE,
                                 0, nullptr) != OCI_SUCCESS)
        return false;
    void* param = nullptr;
    OraText* name = nullptr;
    ub4 len = 0;
    // Each step feeds the next: describe the type by its descriptor pointer, take the parameter
    // from the describe handle, then the name from the parameter. The chain stops at the first
    // failure.
    bool ok = oci_describe_any()(session->svchp, session->errhp, col->type_desc, 0, OCI_OTYPE_PTR,
                                 OCI_DEFAULT, OCI_PTYPE_TYPE, describe) == OCI_SUCCESS &&
              g_oci_api.OCIAttrGet(describe, OCI_HTYPE_DESCRIBE, &param, nullptr, OCI_ATTR_PARAM,
                                   session->errhp) == OCI_SUCCESS &&
              g_oci_api.OCIAttrGet(param, OCI_DTYPE_PARAM, &name, &len, OCI_ATTR_NAME,
                                   session->errhp) == OCI_SUCCESS;
    if (ok) {
        // The name comes with a length and need not be zero-terminated, hence the precision. It
        // belongs to the describe handle, so it is copied before that handle is freed.
        std::snprintf(type_name, kTypeNameBytes, "%.*s", static_cast<int>(len),
                      reinterpret_cast<const char*>(name));
    } else {
        oci_trace(session, u"\n---\nerror in oci8_set_dataset_object_main:\n");
        oci8_get_error(session, msg);
    }
    g_oci_api.OCIHandleFree(describe, OCI_HTYPE_DESCRIBE);
    return ok;
}

} // namespace

// Turns a column's type code into the name and size shown to the user. It returns 0 for every
// type: an unknown one gets a substitute text instead of an error, and types without a size leave
// size_text empty.
int oci_get_type_name(oci_session* session, const oci_col_info* col, char* type_name,
                      char* size_text, WCHAR* msg)
{
    type_name[0] = size_text[0] = '\0';
    const bool national = col->charset_form == SQLCS_NCHAR;
    switch (col->data_type) {
    case SQLT_CHR:
        set(type_name, kTypeNameBytes, national ? "NVARCHAR2" : "VARCHAR2");
        // National text takes two bytes per character, so a data_size of 40 is shown as 20.
        set_num(size_text, national ? col->data_size / 2 : col->data_size);
        break;
    // Precision 10 with a scale byte of 254 gives 254 - 256 = -2 and prints "10,-2"; scale 2
    // prints "10,2" and scale 0 just "10".
    case SQLT_NUM: {
        // Under OCI8 the scale is the client's byte; a negative scale prints as written.
        int scale = col->scale > 127 ? col->scale - 256 : static_cast<sb2>(col->scale);
        // Precision 126 with scale byte 129 is a FLOAT of size 126. The same scale with precision
        // 0 is a plain NUMBER, so both fields must be tested.
        if (col->precision != 0 && col->scale == kFloatScale) {
            set(type_name, kTypeNameBytes, "FLOAT");
            set_num(size_text, col->precision);
        } else {
            set(type_name, kTypeNameBytes, "NUMBER");
            // A NUMBER declared without a precision has no size to show.
            if (col->precision == 0)
                break;
            if (scale == 0)
                set_num(size_text, col->precision);
            else
                std::snprintf(size_text, kSizeBytes, "%d,%d", col->precision, scale);
        }
        break;
    }
    case SQLT_FLT:
        set(type_name, kTypeNameBytes, "FLOAT");
        set_num(size_text, col->precision);
        break;
    case SQLT_LNG:
        set(type_name, kTypeNameBytes, "LONG");
        set_num(size_text, col->data_size);
        break;
    case SQLT_RID:
    case SQLT_RDD:
        set(type_name, kTypeNameBytes, "ROWID");
        break;
    case SQLT_DAT:
        set(type_name, kTypeNameBytes, "DATE");
        break;
    case SQLT_BIN:
        set(type_name, kTypeNameBytes, "RAW");
        set_num(size_text, col->data_size);
        break;
    case SQLT_LBI:
        set(type_name, kTypeNameBytes, "LONG RAW");
        break;
    case SQLT_AFC:
        set(type_name, kTypeNameBytes, "CHAR");
        set_num(size_text, col->data_size);
        break;
    case SQLT_IBFLOAT:
        set(type_name, kTypeNameBytes, "BINARY_FLOAT");
        break;
    case SQLT_IBDOUBLE:
        set(type_name, kTypeNameBytes, "BINARY_DOUBLE");
        break;
    case SQLT_NTY:
        // If the type cannot be described, the column still gets a name containing its type code,
        // and the function goes on to return 0.
        if (!object_type_name(session, col, type_name, msg))
            std::snprintf(type_name, kTypeNameBytes, "-UNKNOWN TYPE-%d", col->data_type);
        break;
    case SQLT_CLOB:
        set(type_name, kTypeNameBytes, national ? "NCLOB" : "CLOB");
        break;
    case SQLT_BLOB:
        set(type_name, kTypeNameBytes, "BLOB");
        break;
    case SQLT_BFILEE:
        set(type_name, kTypeNameBytes, "BFILE");
        break;
    // The client has two codes for a type of this group, and both lead to the same name; the cases
    // below follow the same pattern.
    case SQLT_TIMESTAMP_INT:
    case SQLT_TIMESTAMP:
        set(type_name, kTypeNameBytes, "TIMESTAMP");
        break;
    case SQLT_TIMESTAMP_TZ_INT:
    case SQLT_TIMESTAMP_TZ:
        set(type_name, kTypeNameBytes, "TIMESTAMP WITH TIME ZONE");
        break;
    case SQLT_INTERVAL_YM_INT:
    case SQLT_INTERVAL_YM:
        set(type_name, kTypeNameBytes, "INTERVAL YEAR(2) TO MONTH");
        break;
    case SQLT_INTERVAL_DS_INT:
    case SQLT_INTERVAL_DS:
        set(type_name, kTypeNameBytes, "INTERVAL DAY(2) TO SECOND(6)");
        break;
    case SQLT_TIMESTAMP_LTZ_INT:
    case SQLT_TIMESTAMP_LTZ:
        set(type_name, kTypeNameBytes, "TIMESTAMP WITH LOCAL TIME ZONE");
        break;
    // The code and size are shown so that an unfamiliar column can still be identified: code 999
    // with 8 bytes gives "-UNKNOWN-999" and "8".
    default:
        std::snprintf(type_name, kTypeNameBytes, "-UNKNOWN-%d", col->data_type);
        set_num(size_text, col->data_size);
        break;
    }
    return 0;
}

// Fills the narrow texts from the column description, then derives the wide copies from them.
// cols[index].col must already be filled in, and index must lie within the array.
int oci_set_type_name(oci_session* session, oci_table_def* def, int index, WCHAR* msg)
{
    oci_table_col& c = def->cols[index];
    oci_get_type_name(session, &c.col, c.type_name, c.size_text, msg);
    to_wide(c.wtype_name, kTypeNameBytes, c.type_name);
    to_wide(c.wsize_text, kSizeBytes, c.size_text);
    return ORARC_OK;
}

// Describes the statement's columns without fetching rows. def->cols should be null on entry:
// success overwrites the pointer and failure frees it. On success the caller owns the array.
int oci_get_table_def(oci_session* session, oci_table_def* def, const WCHAR* sql, const WCHAR* name,
                      WCHAR* msg)
{
    oci_cursor cursor;
    oci_init_cursor(&cursor);
    int rc = oci_cre_cursor(session, &cursor, sql, msg);
    if (rc == ORARC_OK) {
        rc = oci_desc_cursor(session, &cursor, msg);
        // A column type that cannot be fetched does not matter here, since only names and sizes
        // are wanted.
        if (rc == ORARC_UNSUPPORTED_TYPE)
            rc = ORARC_OK;
    }
    if (rc == ORARC_OK) {
        // A name of 100 characters or more is not stored in part: def->name then keeps what it
        // held.
        if (name && std::char_traits<char16_t>::length(name) < 100)
            wfmt_snprintf(def->name, 100, u"%s", name);
        def->col_cnt = cursor.col_cnt;
        // At least one element is requested because calloc may return null for a size of zero,
        // which would be mistaken for running out of memory.
        def->cols = static_cast<oci_table_col*>(std::calloc(
            cursor.col_cnt > 0 ? static_cast<size_t>(cursor.col_cnt) : 1, sizeof(oci_table_col)));
        if (!def->cols) {
            if (msg)
                oci_put_no_memory(msg);
            rc = ORARC_NO_MEMORY;
        }
    }
    if (rc == ORARC_OK)
        for (int i = 0; i < cursor.col_cnt; ++i) {
            // The copy comes first because oci_set_type_name reads the description from def, not
            // from the cursor.
            def->cols[i].col = cursor.cols[i];
            oci_set_type_name(session, def, i, msg);
        }
    // The cursor is closed on every path. After an earlier error it gets no message buffer, so the
    // first error's text survives; its own result counts only if all else went well.
    int closed = oci_close_cursor(session, &cursor, rc == ORARC_OK ? msg : nullptr);
    if (rc == ORARC_OK)
        rc = closed;
    // Also reached when only the close failed, so an error never leaves the caller a column array
    // to free.
    if (rc != ORARC_OK) {
        std::free(def->cols);
        def->cols = nullptr;
        def->col_cnt = 0;
    }
    return rc;
}

int oci_get_table_def2(oci_session* session, oci_table_def* def, const WCHAR* name, WCHAR* msg)
{
    // The name goes into the statement's text, so it must be a name and nothing more.
    if (!name || std::char_traits<char16_t>::length(name) > OCI_TABLE_NAME_MAX ||
        !oci_is_object_name(name)) {
        if (msg)
            wfmt_snprintf(msg, OCI_MSG_LEN, u"エラー(%s)\n", u"oci_get_table_def2()");
        return ORARC_BAD_ARGUMENT;
    }
    // A bind variable cannot stand for a table name, so the checked name is put into the text
    // itself.
    std::u16string sql = wfmt_format(u"SELECT A.* FROM %s A", name);
    return oci_get_table_def(session, def, sql.c_str(), name, msg);
}

// Takes the caller's pointer by address to clear it, so a second call does nothing. The record
// must come from new, as it is deleted here, while its array came from calloc and needs free.
void oci_free_table_def(oci_table_def** holder)
{
    if (!holder || !*holder)
        return;
    std::free((*holder)->cols);
    delete *holder;
    *holder = nullptr;
}

// strcmp promises only the sign of its result; this reduces it to exactly -1, 0 or 1. The
// comparison is by bytes, and neither argument may be null.
int oci_compare_str(const char* a, const char* b)
{
    int c = std::strcmp(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
