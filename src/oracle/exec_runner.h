// The statement runners of the SQL execution engine: a query into the result dataset, a query
// into a download file (CSV, or tab-separated for ".txt"), and any other statement, each on
// g_session with the document's bind variables, cancellable through the worker's flag, leaving
// its result message in g_msg_buf and returning an ORARC_* code. They run on the execution
// worker while the UI thread shows the cancel dialog (the progress sink).
#pragma once

#include "oracle/exec_bind.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_result.h"

#include <atomic>

class CTextFile;
class ProgressSink;

// Rows per fetch of exec_query_to_dataset: FETCH_RECORD_CNT (1 to 1000, default 100), copied in
// by the options like the layer's other settings; atomic because the worker reads it.
extern std::atomic<int> g_fetch_record_cnt;

int exec_query_to_dataset(oci_dataset* ds, const WCHAR* sql, exec_bind_map* binds,
                          ProgressSink* progress, const oci_cancel_flag* cancel_flag,
                          long long* row_cnt);
int exec_non_query(const WCHAR* sql, int* fn_code, int* category, exec_bind_map* binds,
                   const oci_cancel_flag* cancel_flag, long long* row_cnt);
// file is open for writing at path (which decides the separator); the caller closes it. Rows
// written stay in the file when the run fails or is cancelled; a failed write ends the run.
int exec_query_to_file(CTextFile& file, const WCHAR* path, const WCHAR* sql, int header,
                       exec_bind_map* binds, int quote, ProgressSink* progress,
                       const oci_cancel_flag* cancel_flag);
