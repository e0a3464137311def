// The statement loop of the execution engine, which every way of running SQL goes through: it
// cuts the run's rows into statements, runs each on the main session (queries into the
// document's result dataset or a download file, everything else through the statement runner),
// prints each statement, its result line with the elapsed time, or its error block, feeds the
// grid, and records successful statements in the SQL history or the SQL log. It reaches the
// views only through the run's ExecWorkerLink. Runs on the execution worker.
#pragma once

#include "document/sql_exec_param.h"

// The thread procedure: the loop, then the cancel button disabled and the result posted.
int ExecuteSqlThread(SqlExecParam* param);
// The result of the last statement that ran: 0, ORARC_CANCELLED, or a failure's code.
int ExecuteSqlMain(SqlExecParam* param);
// Runs one SQL statement, PL/SQL block or query (p: the statement from its first token).
int ExecuteOneSql(CPevraneDoc* doc, const WCHAR* p, int kind, SqlExecParam* param, int* category,
                  long long* rows, long* elapsedMs);
// Turns a statement-relative "[row:a,col:b]" at the start of g_msg_buf into the editor position
// of a statement whose first token stands at 0-based row and column.
void RebaseErrorPosition(int row, int column);
