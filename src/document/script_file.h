// What the statement loop hands over besides SQL: a script file called with "@" and its
// "&1"-style arguments (a nested statement loop over the file's text), a tool-command line, and
// a tool-command line guarded by the connection it may run on. Execution worker only; output
// goes through the run's ExecWorkerLink.
#pragma once

#include "platform/base/win_types.h"

struct SqlExecParam;

// Deepest nesting of script files; a script that would go deeper fails.
inline constexpr int kMaxScriptDepth = 100;

// A SQL_KIND_SCRIPT or SQL_KIND_COMMAND statement (p: from its first token), by its kind.
int ExecuteToolStatement(SqlExecParam* param, int kind, const WCHAR* p);
// args: the text after the "@". The nested run's result, or 1 when the file cannot be read
// or the nesting is too deep. A relative name resolves against the calling script's folder.
int ExecuteScriptFile(SqlExecParam* param, const WCHAR* args);
// Shows the result pane, runs the line through the interpreter and prints its failure.
int ExecuteToolCommand(SqlExecParam* param, const WCHAR* p);
// "if session = 'user@tns' then command": 0 when the guard does not hold, 1 when malformed,
// else what the guarded command or script returned.
int ExecuteIfSession(SqlExecParam* param, const WCHAR* p);
