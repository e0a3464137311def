// Error texts of the layer: the client's error under either call set into a caller's message
// buffer, positioned as "[row:%d,col:%d] text" for errors inside a statement, with the session's
// last error number and, for ORA-00942, the name found at the error. Same threads as the
// session.
#pragma once

#include "oracle/oci_cursor.h"
#include "oracle/oci_session.h"

// Number of the session's last OCI8 error; its text goes to msg when given.
int oci8_get_error(oci_session* session, WCHAR* msg);
void oci8_get_cursor_error(oci_session* session, oci_cursor* cursor, WCHAR* msg);
void oci_get_error(oci_session* session, WCHAR* msg);
void oci_get_cursor_error(oci_session* session, oci_cursor* cursor, WCHAR* msg);
// Writes "[row:%d,col:%d] %s" for the byte offset into the cursor's statement.
void oci_err_pos_text(const oci_cursor* cursor, int offset, WCHAR* msg, const WCHAR* text);
// Row and column (from 1) of a byte offset into client text.
void oci_err_pos(const char* sql, int offset, int* row, int* col);
