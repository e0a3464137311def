// The compile errors of a stored PL/SQL unit whose CREATE failed with them, listed in the
// result text at editor rows and columns, with the editor sent to the first real one. Runs on
// the execution worker (the main session is free between statements).
#pragma once

#include "document/exec_worker_link.h"

// p: the CREATE statement from its first token, which stands at the 0-based editor row and
// column; rowCount: the rows of the text it came from. An error that maps past the text is
// listed but never jumped to. Prints nothing when the errors cannot be read.
void ShowCompileErrors(ExecWorkerLink* link, const WCHAR* p, int row, int column, int rowCount);
