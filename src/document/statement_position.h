// Where a point of a statement stands in the editor: the engine and the plan commands need it
// to turn a statement-relative error position into an editor one. Any thread.
#pragma once

#include "platform/base/win_types.h"

// The 0-based row and column of p inside text, a statement whose first character stands at
// column 0 of row; a surrogate pair counts as one column.
void StatementPosition(const WCHAR* text, const WCHAR* p, int row, int* outRow, int* outColumn);
