// OpenHelpDocument: opens a document of the program's own doc folder with the desktop's
// handler for its type, or where the desktop has none, as the caller opens it. UI thread only.
#pragma once

#include "platform/base/win_types.h"

#include <functional>

// Opens the file at a path itself; false when it could not.
using HelpFileOpener = std::function<bool(const CString& path)>;

// Opens "<program folder>doc/<name>"; a missing file (or a folder) shows "ファイルが見つかりません"
// and opens nothing. Where the desktop has no program for it, openHere opens it (the program's
// own text documents), and only when that fails too does a message say so.
void OpenHelpDocument(LPCWSTR name, const HelpFileOpener& openHere = {});
