// Result codes of the Oracle access layer, the cancel-flag values and the connect modes: every
// operation of the layer that can fail returns an ORARC_* code and leaves its text, ending with
// a line feed, in the caller's message buffer. Header-only; any thread.
#pragma once

#include "platform/base/progress_sink.h"

#include <atomic>

inline constexpr int ORARC_OK = 0;
inline constexpr int ORARC_ENV_FAILED = 1;
inline constexpr int ORARC_CANCELLED = 9;
inline constexpr int ORARC_NO_MEMORY = 11;
inline constexpr int ORARC_FILE_OPEN = 12;
inline constexpr int ORARC_OCI_ERROR = 13;
inline constexpr int ORARC_UNSUPPORTED_TYPE = 14;
inline constexpr int ORARC_BAD_ARGUMENT = 21;
inline constexpr int ORARC_PLSQL_COMPILE_ERROR = 23;
inline constexpr int ORARC_BAD_ARG_LIST = 25;
inline constexpr int ORARC_TOO_MANY_COLUMNS = 26;
inline constexpr int ORARC_NOT_LOADED = 30;
inline constexpr int ORARC_CONNECT_TOO_LONG = 33;
inline constexpr int ORARC_NO_ROWS = 40;
inline constexpr int ORARC_NEED_DATA = 41;
// Another thread holds the secondary session's lock (a login under way); try again later.
inline constexpr int ORARC_BUSY = 42;

// The cancel flag of a worker (CANCEL_FLAG_*).
using oci_cancel_flag = std::atomic<int>;

inline constexpr int CONNECT_MODE_NORMAL = 1;
inline constexpr int CONNECT_MODE_SYSDBA = 2;
inline constexpr int CONNECT_MODE_SYSOPER = 4;

// Characters the layer writes at most into a caller's message buffer.
inline constexpr int OCI_MSG_LEN = 1024;
