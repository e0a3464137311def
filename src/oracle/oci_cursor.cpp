// Cursor records: prepare, binds, close and the texts of fetched cells.
#include "oracle/oci_cursor.h"

#include "oracle/oci_api.h"
#include "oracle/oci_env.h"
#include "oracle/oci_error.h"
#include "oracle/oci_message.h"
#include "oracle/oci_result.h"
#include "oracle/oci_trace.h"
#include "platform/base/code_page.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int kOci7AlreadyClosed = 1001;
constexpr int kTextBufStep = 1024;
constexpr UINT kLocaleCodePage = 932;
constexpr ub1 kNationalForm = SQLCS_NCHAR;

// A bind record with its name and an optional string value after it; null when out of memory.
oci_bind_rec* new_bind_rec(oci_cursor* cursor, const std::string& name, const std::string* value)
{
    // Header, name and value share one block, so a single free releases them. For the name ":id"
    // and the value "ab" the size is the header plus 4 plus 3 bytes, both terminators counted.
    size_t size = sizeof(oci_bind_rec) + name.size() + 1 + (value ? value->size() + 1 : 0);
    auto* rec = static_cast<oci_bind_rec*>(std::calloc(1, size));
    if (!rec)
        return nullptr;
    char* text = reinterpret_cast<char*>(rec + 1);
    std::memcpy(text, name.c_str(), name.size() + 1);
    rec->name = text;
    if (value) {
        char* v = text + name.size() + 1;
        std::memcpy(v, value->c_str(), value->size() + 1);
        rec->value = v;
    }
    // The record joins the cursor's list before the client sees it, so oci_close_cursor frees it
    // even when the bind call that follows fails.
    rec->next = cursor->binds;
    cursor->binds = rec;
    return rec;
}

// Whether a character of the text has no form in the locale's code page.
bool needs_national_form(const WCHAR* value)
{
    // With no output buffer the call only measures. It is made for used_default, which turns TRUE
    // once a character had to be replaced by the default one.
    BOOL used_default = FALSE;
    WideCharToMultiByte(kLocaleCodePage, 0, value, -1, nullptr, 0, nullptr, &used_default);
    return used_default != FALSE;
}

} // namespace

bool oci_use_oci7(const oci_session* session)
{
    // Without the OCI8 set every session goes through OCI7. With it, only a session in oci7_mode
    // does, and a null session counts as OCI8.
    return !g_oci8_available || (session && session->oci7_mode);
}

// Releases nothing, so it is for a new record or one whose resources are already freed; on a live
// cursor it would lose them.
void oci_init_cursor(oci_cursor* cursor)
{
    std::memset(static_cast<void*>(cursor), 0, sizeof *cursor);
}

// Expects a record zeroed by oci_init_cursor. On failure nothing is undone here: whatever was
// obtained stays in the record, and the caller still has to close or delete the cursor.
int oci_cre_cursor(oci_session* session, oci_cursor* cursor, const WCHAR* sql, WCHAR* msg)
{
    if (g_oci_trace == 1)
        oci_trace_title(session, sql);
    std::string text = oci_wide_to_mb(sql);
    cursor->sql = new (std::nothrow) char[text.size() + 1];
    if (!cursor->sql) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    std::memcpy(cursor->sql, text.c_str(), text.size() + 1);
    // Only the pointer is kept and closing does not free it, so the caller's wide text must stay
    // valid for as long as wsql is read. The converted copy in sql belongs to the cursor.
    cursor->wsql = sql;
    if (oci_use_oci7(session)) {
        if (g_oci_api.oopen(&cursor->cda, &session->lda, nullptr, -1, -1, nullptr, -1) != 0) {
            oci_trace(session, u"\n---\nerror in oci_cre_cursor:\n");
            oci_get_cursor_error(session, cursor, msg);
            return ORARC_OCI_ERROR;
        }
        // Set before the parse, so that a statement that fails to parse still gets its oclose.
        cursor->cda_open = 1;
        // A deferred parse is held back until the statement is described or executed, so an error
        // in the SQL can first show up there and not here.
        constexpr sword kDeferred = 1;
        constexpr ub4 kVersion7 = 2;
        if (g_oci_api.oparse(&cursor->cda, reinterpret_cast<const OraText*>(cursor->sql), -1,
                             kDeferred, kVersion7) != 0) {
            oci_trace(session, u"\n---\nerror in oci_cre_cursor:\n");
            oci_get_cursor_error(session, cursor, msg);
            return ORARC_OCI_ERROR;
        }
        return ORARC_OK;
    }
    // The prepare runs only if the handle was allocated. The length passed leaves out the
    // terminator.
    if (g_oci_api.OCIHandleAlloc(g_oci_env, reinterpret_cast<void**>(&cursor->stmt), OCI_HTYPE_STMT,
                                 0, nullptr) != OCI_SUCCESS ||
        g_oci_api.OCIStmtPrepare(
            cursor->stmt, session->errhp, reinterpret_cast<const OraText*>(cursor->sql),
            static_cast<ub4>(text.size()), OCI_NTV_SYNTAX, OCI_DEFAULT) != OCI_SUCCESS) {
        oci8_get_cursor_error(session, cursor, msg);
        oci_trace(session, u"\n---\nerror in oci8_cre_cursor:\n");
        return ORARC_OCI_ERROR;
    }
    cursor->cda.rpc = 0;
    return ORARC_OK;
}

// Binds addresses, not contents: value and ind must stay in place until the statement has
// executed. Under OCI7 charset_form has no effect.
int oci_bind_cursor(oci_session* session, oci_cursor* cursor, const char* name, void* value,
                    int value_size, int type, sb2* ind, int charset_form, WCHAR* msg)
{
    if (oci_use_oci7(session)) {
        if (g_oci_api.obndra(&cursor->cda, reinterpret_cast<const OraText*>(name), -1,
                             static_cast<ub1*>(value), value_size, type, -1, ind, nullptr, nullptr,
                             0, nullptr, nullptr, -1, -1) != 0) {
            oci_trace(session, u"\n---\nerror in oci_bind_cursor: \n");
            oci_get_cursor_error(session, cursor, msg);
            return ORARC_OCI_ERROR;
        }
        return ORARC_OK;
    }
    OCIBind* bind = nullptr;
    sword rc = g_oci_api.OCIBindByName(
        cursor->stmt, &bind, session->errhp, reinterpret_cast<const OraText*>(name),
        static_cast<sb4>(std::strlen(name)), value, value_size, static_cast<ub2>(type), ind,
        nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    // The form is an attribute of the bind handle, so it can be set only after OCIBindByName has
    // produced one. In other cases the client's default form stands. A failure of either call ends
    // in the same error branch below.
    if (rc == OCI_SUCCESS && type == SQLT_STR && g_oci_code_page == static_cast<int>(CP_UTF8) &&
        charset_form == kNationalForm) {
        ub1 form = kNationalForm;
        rc = g_oci_api.OCIAttrSet(bind, OCI_HTYPE_BIND, &form, 0, OCI_ATTR_CHARSET_FORM,
                                  session->errhp);
    }
    if (rc != OCI_SUCCESS) {
        oci8_get_cursor_error(session, cursor, msg);
        oci_trace(session, u"\n---\nerror in oci8_bind_cursor:\n");
        return ORARC_OCI_ERROR;
    }
    return ORARC_OK;
}

// Bind records name the placeholder only: values never reach the trace.
int oci_bind_int(oci_session* session, oci_cursor* cursor, const WCHAR* name, int* value,
                 WCHAR* msg)
{
    if (g_oci_trace == 1)
        oci_trace(session, u"bind: %s\n", name);
    oci_bind_rec* rec = new_bind_rec(cursor, oci_wide_to_mb(name), nullptr);
    if (!rec) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    // The record points at the caller's int and holds no copy, so the number sent is the one
    // stored there at execution.
    rec->value = value;
    return oci_bind_cursor(session, cursor, rec->name, value, sizeof(int), SQLT_INT, nullptr,
                           SQLCS_IMPLICIT, msg);
}

int oci_bind_str(oci_session* session, oci_cursor* cursor, const WCHAR* name, const WCHAR* value,
                 WCHAR* msg)
{
    if (g_oci_trace == 1)
        oci_trace(session, u"bind: %s\n", name);
    std::string v = oci_wide_to_mb(value);
    oci_bind_rec* rec = new_bind_rec(cursor, oci_wide_to_mb(name), &v);
    if (!rec) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    // The copy inside the record is bound, so the caller's text may go away after this call. The
    // size counts the terminator that SQLT_STR relies on; an empty text binds 1 byte.
    return oci_bind_cursor(session, cursor, rec->name, rec->value, static_cast<int>(v.size() + 1),
                           SQLT_STR, nullptr, oci_str_bind_form(value), msg);
}

int oci_str_bind_form(const WCHAR* value)
{
    // The page is tested only for a UTF-8 client and a non-null value. A Hangul syllable, absent
    // from page 932, gives the national form; a text of common kanji stays implicit.
    return g_oci_code_page == static_cast<int>(CP_UTF8) && value && needs_national_form(value)
               ? SQLCS_NCHAR
               : SQLCS_IMPLICIT;
}

// The caller's buf must hold OCI_BIND_STR_OUT_MAX (32767) bytes, since that is the size the client
// is told, and must outlive the execution along with ind.
int oci_bind_str_out(oci_session* session, oci_cursor* cursor, const WCHAR* name, char* buf,
                     sb2* ind, WCHAR* msg)
{
    oci_bind_rec* rec = new_bind_rec(cursor, oci_wide_to_mb(name), nullptr);
    if (!rec) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    rec->value = buf;
    return oci_bind_cursor(session, cursor, rec->name, buf, OCI_BIND_STR_OUT_MAX, SQLT_STR, ind,
                           SQLCS_NCHAR, msg);
}

int oci_close_cursor(oci_session* session, oci_cursor* cursor, WCHAR* msg)
{
    int rc = ORARC_OK;
    // Only a cursor opened through OCI7 has cda_open set. Error 1001 means that the server no
    // longer knows the cursor, which counts as closed. A real failure is reported in rc, but the
    // freeing below goes on regardless.
    if (cursor->cda_open && g_oci_api.oclose(&cursor->cda) != 0 &&
        cursor->cda.rc != kOci7AlreadyClosed) {
        oci_trace(session, u"\n---\nerror in oci_del_cursor:\n");
        oci_get_cursor_error(session, cursor, msg);
        rc = ORARC_OCI_ERROR;
    }
    // The locators are reachable only through the fetch buffer, so they have to be released before
    // it is freed.
    if (cursor->fetch_buf && cursor->lob_col_cnt > 0) {
        for (int c = 0; c < cursor->col_cnt; ++c) {
            const oci_col_info& col = cursor->cols[c];
            if (col.obj_kind != OCI_OBJ_KIND_LOB)
                continue;
            // col_bufs points at the first value, just past its header; stepping back gives the
            // start of slot 0. Slots are buf_size apart, header included.
            char* first = cursor->col_bufs[c] - OCI_LOB_HEAD_SIZE;
            // Runs over the whole array and not just the rows last fetched, because each slot may
            // own a locator; slots without one are skipped.
            for (int r = 0; r < cursor->rows_per_fetch; ++r) {
                auto* head =
                    reinterpret_cast<oci_lob_info*>(first + static_cast<size_t>(r) * col.buf_size);
                // A descriptor must be freed as the type it was allocated with, and BFILE columns
                // use the file type.
                if (head->locator)
                    g_oci_api.OCIDescriptorFree(head->locator, col.define_type == SQLT_BFILEE
                                                                   ? OCI_DTYPE_FILE
                                                                   : OCI_DTYPE_LOB);
            }
        }
    }
    if (cursor->stmt)
        g_oci_api.OCIHandleFree(cursor->stmt, OCI_HTYPE_STMT);
    for (oci_bind_rec* b = cursor->binds; b;) {
        oci_bind_rec* next = b->next;
        std::free(b);
        b = next;
    }
    std::free(cursor->fetch_buf);
    std::free(cursor->col_bufs);
    delete[] cursor->sql;
    delete[] cursor->warn_text;
    std::free(cursor->text_buf);
    // With the pointers and cda_open cleared, closing the same record again does nothing.
    oci_init_cursor(cursor);
    return rc;
}

int oci_del_cursor(oci_session* session, oci_cursor** holder, WCHAR* msg)
{
    if (!holder || !*holder)
        return ORARC_OK;
    // The record is deleted and the holder cleared even if the close reports an error; rc and msg
    // are what remains of it.
    int rc = oci_close_cursor(session, *holder, msg);
    delete *holder;
    *holder = nullptr;
    return rc;
}

// Returns the cell at fetch_pos, never null. The text sits in the cursor's one text_buf, so the
// next call or the close may overwrite or free it; copy it to keep it.
const WCHAR* oci_get_fetch_str(oci_cursor* cursor, int col)
{
    static const WCHAR kEmpty[] = u"";
    const oci_col_info& info = cursor->cols[col];
    int row = cursor->fetch_pos;
    // Object values are rendered from their pointers, not read as text here.
    if (info.obj_kind == OCI_OBJ_KIND_OBJECT || cursor->col_inds[col][row] == -1)
        return kEmpty;
    size_t head = info.obj_kind == OCI_OBJ_KIND_LOB ? OCI_LOB_HEAD_SIZE : 0;
    // For a LOB in row 3 the slot starts at col_bufs[col] minus the header size plus 3 * buf_size,
    // and the value follows the header.
    char* slot = cursor->col_bufs[col] - head + static_cast<size_t>(row) * info.buf_size;
    // The client terminates the value; the last byte of the slot makes sure of it.
    slot[info.buf_size - 1] = '\0';
    const char* value = slot + head;
    // The first pass only measures. Zero or less covers both an empty value and a failed
    // conversion, and either reads as "".
    int needed = g_oci_to_wide(value, nullptr, 0);
    if (needed <= 0)
        return kEmpty;
    int64_t bytes = 2 * static_cast<int64_t>(needed);
    if (bytes > cursor->text_buf_size) {
        // Rounds up past the need to a multiple of 1024: 600 units need 1200 bytes and get 2048,
        // and exactly 1024 bytes also get 2048. The buffer never shrinks, so later cells mostly
        // reuse it.
        int64_t size = (bytes / kTextBufStep + 1) * kTextBufStep;
        void* grown = std::realloc(cursor->text_buf, static_cast<size_t>(size));
        if (!grown) {
            // A failed realloc leaves the old block allocated. It is dropped and the size zeroed,
            // so that the next call starts from an empty buffer.
            std::free(cursor->text_buf);
            cursor->text_buf = nullptr;
            cursor->text_buf_size = 0;
            return kEmpty;
        }
        cursor->text_buf = static_cast<WCHAR*>(grown);
        cursor->text_buf_size = static_cast<int>(size);
    }
    // The size is kept in bytes, while the converter takes its capacity in wide characters.
    if (g_oci_to_wide(value, cursor->text_buf, cursor->text_buf_size / 2) <= 0)
        return kEmpty;
    return cursor->text_buf;
}

int oci_get_col_index(const oci_col_info* cols, int count, const WCHAR* name)
{
    // The comparison is exact, case included. With duplicate column names the first one wins, and
    // name must not be null.
    for (int i = 0; i < count; ++i)
        if (std::u16string_view(cols[i].wname) == name)
            return i;
    return -1;
}
