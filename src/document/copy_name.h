// The one rule for names written into generated SQL or inserted into the editor: in double
// quotes when COPY_QUOTED_NAME is set or the name needs them, else lower-cased when
// COPY_LOWER_NAME is set and the name is all ASCII.
#pragma once

#include "platform/base/cstring.h"

CString FormatCopyName(const WCHAR* name);
