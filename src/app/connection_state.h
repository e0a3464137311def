// The connection state of the main session: whether it is logged in, and the user name and
// connect string the statements ran under (the SQL log records them). Written by the login and
// logout on the UI thread while no run is active; read by the execution engine's worker.
// A saved connection may carry its own background colours, which the views paint with.
#pragma once

#include "oracle/object_queries.h" // g_user, the login's user name
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

extern int g_connected;
extern CString g_tns;
// 1 from each login until the cancel dialog's long-operation query fails.
extern int g_longops_enabled;
// 1 while the connection shows its own colours: the editors' and the grids' backgrounds.
extern int g_conn_custom_color;
extern COLORREF g_conn_text_bg_color;
extern COLORREF g_conn_grid_bg_color;
