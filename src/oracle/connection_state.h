// The connection state of the main session: whether it is logged in, the user name and connect
// string the statements ran under (the SQL log records them), the password and mode the second
// sessions log in with, and the texts shown for it. Written by the login and logout on the UI
// thread while no run is active; read by the execution engine's worker. A saved connection may
// carry its own background colours, which the views paint with.
#pragma once

#include "oracle/object_queries.h" // g_user, the login's user name
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

extern int g_connected;
extern CString g_tns;
// The user name as typed at the last login (g_user becomes the server's name for it).
extern CString g_login_user;
// Kept in memory only, for the secondary and completion sessions.
extern CString g_password;
// CONNECT_MODE_NORMAL, CONNECT_MODE_SYSDBA or CONNECT_MODE_SYSOPER.
extern int g_connect_mode;
// 1 from each login until the cancel dialog's long-operation query fails.
extern int g_longops_enabled;
// What the last keyword-completion build said.
extern CString g_keyword_status_text;
// 1 while the connection shows its own colours: the editors' and the grids' backgrounds.
extern int g_conn_custom_color;
extern COLORREF g_conn_text_bg_color;
extern COLORREF g_conn_grid_bg_color;
