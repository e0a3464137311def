// The grep over the connected user's stored PL/SQL source (USER_SOURCE): reads the source
// object by object on the main session and pastes one line "TYPE : NAME(line): text" per
// matching source line into the grep dialog's result editor. Runs on a worker thread under the
// common cancel dialog, which it tells the object it searches and asks whether to stop.
// Threads: the worker only; windows are reached through their handles and the dialog through
// its ProgressSink side. The record belongs to the caller.
#pragma once

#include "platform/base/win_types.h"

#include <string>

class ProgressSink;
struct oci_session;

// Results besides the database layer's own codes.
inline constexpr int GREP_SOURCE_DONE = 0;
inline constexpr int GREP_SOURCE_CANCELLED = 1;
inline constexpr int GREP_SOURCE_BAD_PATTERN = 2;

struct GrepUserSourceThreadParam {
    oci_session* session = nullptr;
    HWND output = nullptr; // the editor that receives the hit lines
    const WCHAR* search_text = nullptr;
    int match_case = 0;
    int match_width = 0;
    int regex = 0;
    ProgressSink* dialog = nullptr; // written by the dialog before the worker runs
    int hit_count = 0;              // out
    WCHAR* message = nullptr;       // in/out: kGrepMessageSize units
    int result = 0;                 // out
};

// The worker's entry: searches, asks the dialog a last time, tells it the result.
int GrepUserSourceThreadProc(GrepUserSourceThreadParam* param);
// The search itself: GREP_SOURCE_* or a database layer code with its text in message.
int GrepUserSource(GrepUserSourceThreadParam* param);
