// The tool-command interpreter of script runs: a "!" line, or a DESC, DESCRIBE, CONNECT or
// DISCONNECT line, is echoed into the result text, picked by its first word and handed to its
// command with the rest of the line. Execution worker only; output goes through the run's
// ExecWorkerLink and a failure leaves its text in g_msg_buf.
#pragma once

#include "platform/base/win_types.h"

class CPevraneDoc;
class ExecWorkerLink;
struct SqlExecParam;

// 0 when the command did its work, ORARC_CANCELLED, or a failure's code (1 for the
// interpreter's own failures).
int exec_macro_command(CPevraneDoc* doc, const WCHAR* line, ExecWorkerLink* link,
                       SqlExecParam* param);
