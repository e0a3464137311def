// ShowGrepDlg: the grep command, which the application and the SQL editor view (with its
// selection) call. UI thread only.
#pragma once

#include "platform/base/win_types.h"

// Shows the grep dialog centred over the main window, with text (when not empty) in its search
// box and the SQL log folder for its "SQL履歴" button.
void ShowGrepDlg(const WCHAR* text);
