// The execution plan of a statement, read through the secondary session so that the main
// session may be busy and its transaction stays untouched. The SQL worker (autotrace) or the
// UI thread calls it; the caller owns the dataset.
#pragma once

#include "oracle/oci_dataset.h"
#include "platform/base/win_types.h"

// The statement id under which the plan rows are written and removed again.
inline constexpr const char16_t* kExplainStatementId = u"tarn_edit";

// 0 with one QueryPlan line per step in ds (indented four blanks a level, the top line with the
// cost), or a code with the text in msg (may be null).
int explain_plan(oci_dataset* ds, const WCHAR* sql, WCHAR* msg);
