// The query interface most of the program uses: a query with typed arguments bound to :X0,
// :X1, ... in order, fetched whole into a dataset, and wrappers that return one integer, one
// text or the database time. Type letters: "S" one const WCHAR*, "I" one int* (read when the
// query runs), "A" a const WCHAR* const* array and an int count (one placeholder per element).
// Same threads as the session; the caller owns the dataset it passes.
#pragma once

#include "oracle/oci_dataset.h"
#include "oracle/oci_result.h"
#include "oracle/oci_session.h"

#include <cstdarg>

class ProgressSink;

int oci_select_main(oci_session* session, oci_dataset* ds, const WCHAR* sql, int rows, WCHAR* msg,
                    ProgressSink* progress, const oci_cancel_flag* cancel_flag, const WCHAR* types,
                    va_list args);
int oci_select_ex(oci_session* session, oci_dataset* ds, const WCHAR* sql, int rows, WCHAR* msg,
                  ProgressSink* progress, const oci_cancel_flag* cancel_flag, const WCHAR* types,
                  ...);
int oci_select(oci_session* session, oci_dataset* ds, const WCHAR* sql, int rows, WCHAR* msg,
               const WCHAR* types, ...);
// Exactly one row: *out becomes the leading sign and digits of its first cell (0 when none);
// otherwise ORARC_NO_ROWS and *out is left alone.
int oci_select_int(oci_session* session, const WCHAR* sql, int* out, WCHAR* msg, const WCHAR* types,
                   ...);
// out (size bytes) is emptied first; exactly one row: its first cell, cut to size / 2 - 1
// characters without splitting a surrogate pair.
int oci_select_str(oci_session* session, const WCHAR* sql, WCHAR* out, int size, WCHAR* msg,
                   const WCHAR* types, ...);
// The database time in format, into out of size characters.
int oci_get_sysdate_str(oci_session* session, WCHAR* out, int size, const WCHAR* format,
                        WCHAR* msg);
