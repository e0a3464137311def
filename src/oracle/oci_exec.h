// Execution and fetching: every statement runs through oci_exec_non_block_cursor and every
// batch of rows comes through oci_fetch_sel_cursor. With a cancel flag or the session's cancel
// callback the client call runs non-blocking and is polled with a growing sleep, so that the
// UI thread can cancel or pause the worker. Runs on the calling thread (usually the SQL worker).
#pragma once

#include "oracle/oci_cursor.h"
#include "oracle/oci_result.h"
#include "oracle/oci_session.h"

int oci_exec_non_block_cursor(oci_session* session, oci_cursor* cursor, WCHAR* msg,
                              const oci_cancel_flag* cancel_flag, int fetch, int iters);
int oci_fetch_sel_cursor(oci_session* session, oci_cursor* cursor, WCHAR* msg);
int oci_is_fetch_end(const oci_cursor* cursor);
int oci8_cur_get_row_cnt(oci_session* session, oci_cursor* cursor, int* count, WCHAR* msg);
int oci_exec_sql(oci_session* session, const WCHAR* sql, WCHAR* msg);
// The cancel callback: 1 while Esc is held down.
int oci_esc_key_pressed(int arg);

// The poll loops' next sleep after one of ms milliseconds: +10 ms while below 500.
int oci_next_poll_sleep(int ms);
// Sleeps OCI_PAUSE_SLEEP_MS at a time while the flag says pause; the first other state seen.
int oci_wait_while_paused(const oci_cancel_flag& flag);
inline constexpr int OCI_EXEC_FIRST_SLEEP_MS = 5;
inline constexpr int OCI_FETCH_FIRST_SLEEP_MS = 10;
inline constexpr int OCI_PAUSE_SLEEP_MS = 500;
