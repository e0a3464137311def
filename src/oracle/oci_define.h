// Describe and define of a query: column descriptors, the define size of each column type,
// the fetch array and the binding of each column's buffers, under either call set. Same
// threads as the cursor (oci_cursor.h).
#pragma once

#include "oracle/oci_cursor.h"

#include <cstdint>

int oci_desc_cursor(oci_session* session, oci_cursor* cursor, WCHAR* msg);
int oci_alloc_define_buf(oci_cursor* cursor, int rows, int enlarge, WCHAR* msg);
int oci8_define_by_pos(oci_session* session, oci_cursor* cursor, WCHAR* msg);
int oci_define_cursor7(oci_session* session, oci_cursor* cursor, WCHAR* msg);
// Prepare, describe, size and define a query in one call.
int oci_cre_sel_cursor(oci_session* session, oci_cursor* cursor, const WCHAR* sql, int rows,
                       int enlarge, WCHAR* msg);

// Define size of a described column (0: the type is not supported under that call set).
struct oci_define_size_in {
    ub2 data_type;
    int data_size;
    sb2 precision;
    int scale; // as stored in oci_col_info::scale, signed under OCI7
    bool oci7;
    bool utf8;        // g_oci_code_page is 65001
    bool sjis_server; // session's sjis_server
    bool object_support;
    int long_read_size = 0; // g_long_read_buf_size, loaded once per column
    int clob_read_size = 0; // g_clob_read_buf_size, loaded once per column
};
int oci_define_size(const oci_define_size_in& in);
// Rows of the fetch array for a row width and requested rows.
int oci_fetch_rows(int64_t width, int rows, int enlarge, int max_rows);
