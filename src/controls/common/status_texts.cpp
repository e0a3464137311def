// The status-bar texts.
#include "controls/common/status_texts.h"

// The status texts start empty, the caret at row 1, column 1.
CString g_session_status_text;
CString g_file_format_status_text;
CString g_grid_calc_status_text;
int g_caret_row = 1;
int g_caret_col = 1;
