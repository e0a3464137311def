// SqlExecParam: the record of one run of the execution engine, built by CPevraneDoc::ExecuteSql
// on its stack and handed to the worker; the requests that tool commands leave for after the
// run (RUN_FLAG_*). The worker owns nothing in it. Written by the worker while it runs, read by
// the UI thread after it ended.
#pragma once

#include "oracle/oci_result.h"
#include "platform/base/cstring.h"

class CEditData;
class CPevraneDoc;
class CTextFile;
class ExecWorkerLink;

inline constexpr int RUN_FLAG_APPLY_SETTINGS = 1;
inline constexpr int RUN_FLAG_STOP = 2;
inline constexpr int RUN_FLAG_CLOSE_MAIN = 4;
inline constexpr int RUN_FLAG_CLOSE_OUTPUT = 8;

struct SqlExecParam {
    CPevraneDoc* doc = nullptr;
    // The text whose rows run; null for the document's SQL text.
    CEditData* text = nullptr;
    int firstRow = 0;
    // Rows up to, not including, this one; 0 with firstRow 0 runs the whole text.
    int endRow = 0;
    // The watching dialog's worker side, or a test's recorder.
    ExecWorkerLink* link = nullptr;
    int* ddlFlag = nullptr;
    int flags = 0;
    CTextFile* outputFile = nullptr;
    // When set, queries write their rows to this file (opened at downloadPath) instead of the
    // result dataset.
    CTextFile* download = nullptr;
    CString downloadPath;
    const oci_cancel_flag* cancelFlag = nullptr;
    // Where relative script names resolve: the calling script's folder inside a script file,
    // empty (the current folder) for the document's own run.
    CString scriptFolder;
    // Script files this run is nested in; the document's own run is 0.
    int scriptDepth = 0;
    // 1: each successful statement is followed by its plan and session statistics.
    int autotrace = 0;
};
