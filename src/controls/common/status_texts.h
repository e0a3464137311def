// The texts the main frame shows in its status bar, set by the views, the document and the
// connection code, and WM_SET_STATUS_TEXT, by which any thread puts a text into the message
// pane. The globals are written and read on the UI thread only.
#pragma once

#include "platform/base/cstring.h"

// wParam: a NUL-terminated UTF-16 text that its poster keeps alive until the frame handled it;
// lParam 0.
inline constexpr UINT WM_SET_STATUS_TEXT = 0x9000;

extern CString g_session_status_text;     // the connection label
extern CString g_file_format_status_text; // kanji code and line end of the active document
extern CString g_grid_calc_status_text;   // the grid selection's calculation
// The caret position shown, both counted from 1.
extern int g_caret_row;
extern int g_caret_col;
