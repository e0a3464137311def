// OpenHelpDocument: opens a document of the program's own doc folder with the desktop's
// handler for its type. UI thread only.
#pragma once

#include "platform/base/win_types.h"

// Opens "<program folder>doc/<name>"; a missing file (or a folder) shows "ファイルが見つかりません"
// and opens nothing.
void OpenHelpDocument(LPCWSTR name);
