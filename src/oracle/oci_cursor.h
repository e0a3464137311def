// Cursors: one statement from its text to its fetch buffers under either call set: the
// records, prepare, binds, close and cell texts. Describe and define are in oci_define.h,
// execution and fetching in oci_exec.h. A cursor belongs to the thread that made it; the record and
// everything it points to are freed by oci_del_cursor.
#pragma once

#include "oracle/oci_abi.h"
#include "oracle/oci_session.h"
#include "platform/base/win_types.h"

struct oci_col_info {
    char name[60];
    WCHAR wname[60];
    ub2 define_type;
    int buf_size;
    sb2 precision;
    ub2 scale; // OCI8: the client's 8-bit scale in the low byte; OCI7: signed
    BYTE nullable;
    ub2 data_type;
    int data_size;
    int disp_width;
    BYTE obj_kind; // 0 plain, 1 LOB, 2 object or REF
    int lob_disp_size;
    OCIType* type_desc;
    BYTE charset_form;
};

inline constexpr BYTE OCI_OBJ_KIND_PLAIN = 0;
inline constexpr BYTE OCI_OBJ_KIND_LOB = 1;
inline constexpr BYTE OCI_OBJ_KIND_OBJECT = 2;

// The header in front of every LOB value in the fetch buffer; its text follows directly.
struct oci_lob_info {
    OCILobLocator* locator;
    ub4 length;
    ub1 charset_form;
    ub1 reserved;
    ub2 charset_id;
    ub1 null_flag;
    ub1 fully_read;
    ub2 lob_type;
};

// Head of each object or REF slot: the object pointer and the indicator pointer.
inline constexpr int OCI_OBJ_HEAD_SIZE = 2 * static_cast<int>(sizeof(void*));
inline constexpr int OCI_LOB_HEAD_SIZE = static_cast<int>(sizeof(oci_lob_info));

struct oci_bind_rec {
    oci_bind_rec* next;
    const char* name;
    void* value;
    // name (and a string value) follow in the same allocation, in the client code page
};

struct oci_cursor {
    Cda_Def cda;
    char* sql;
    const WCHAR* wsql;
    int col_cnt;
    int rows_per_fetch;
    int rows_in_batch;
    int fetch_pos;
    BYTE end_of_fetch;
    char** col_bufs;
    sb2** col_inds;
    ub2** col_rlens;
    ub2** col_rcodes;
    oci_col_info* cols;
    char* fetch_buf;
    oci_bind_rec* binds;
    int warn_code;
    WCHAR* warn_text;
    int text_buf_size; // bytes
    WCHAR* text_buf;
    OCIStmt* stmt;
    int lob_col_cnt;
    int obj_col_cnt;
    // Under OCI7, cursors opened since the statement was prepared: oclose is due.
    BYTE cda_open;
};

inline constexpr int OCI_WARN_TEXT_LEN = 2048;
inline constexpr int OCI_OCI7_MAX_COLUMNS = 1024;
inline constexpr int OCI_BIND_STR_OUT_MAX = 0x7FFF;

void oci_init_cursor(oci_cursor* cursor);
int oci_cre_cursor(oci_session* session, oci_cursor* cursor, const WCHAR* sql, WCHAR* msg);
int oci_bind_cursor(oci_session* session, oci_cursor* cursor, const char* name, void* value,
                    int value_size, int type, sb2* ind, int charset_form, WCHAR* msg);
int oci_bind_int(oci_session* session, oci_cursor* cursor, const WCHAR* name, int* value,
                 WCHAR* msg);
int oci_bind_str(oci_session* session, oci_cursor* cursor, const WCHAR* name, const WCHAR* value,
                 WCHAR* msg);
// The character set form a text value binds with: national where the locale's code page lacks
// one of its characters (UTF-8 client), implicit otherwise.
int oci_str_bind_form(const WCHAR* value);
int oci_bind_str_out(oci_session* session, oci_cursor* cursor, const WCHAR* name, char* buf,
                     sb2* ind, WCHAR* msg);
// Closes and frees a heap cursor (allocated with new); the holder becomes null.
int oci_del_cursor(oci_session* session, oci_cursor** holder, WCHAR* msg);
// Closes a cursor record the caller owns and zeroes it again.
int oci_close_cursor(oci_session* session, oci_cursor* cursor, WCHAR* msg);
const WCHAR* oci_get_fetch_str(oci_cursor* cursor, int col);
int oci_get_col_index(const oci_col_info* cols, int count, const WCHAR* name);

// Whether the session's calls go through the OCI7 set.
bool oci_use_oci7(const oci_session* session);
