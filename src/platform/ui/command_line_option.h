// GetCommandLineOption: the program's own command-line switches, read by the application at
// start-up and by the sibling program's launch. UI thread only.
#pragma once

#include "platform/base/win_types.h"

// The text after name in the first program argument (from index 1) that starts with name;
// arguments not starting with "-" or "/" are skipped. Null when none matches.
const WCHAR* GetCommandLineOption(const WCHAR* name);
