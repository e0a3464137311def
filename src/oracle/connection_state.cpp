// The connection state of the main session.
#include "oracle/connection_state.h"

#include "oracle/oci_result.h"

// Starting values before any login: disconnected, normal mode, long-operation query off, and white
// backgrounds with custom colours switched off.
int g_connected = 0;
CString g_tns;
CString g_login_user;
CString g_password;
int g_connect_mode = CONNECT_MODE_NORMAL;
int g_longops_enabled = 0;
CString g_keyword_status_text;
int g_conn_custom_color = 0;
COLORREF g_conn_text_bg_color = 0xFFFFFF;
COLORREF g_conn_grid_bg_color = 0xFFFFFF;
