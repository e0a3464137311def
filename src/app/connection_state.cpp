// The connection state of the main session.
#include "app/connection_state.h"

int g_connected = 0;
CString g_tns;
int g_longops_enabled = 0;
int g_conn_custom_color = 0;
COLORREF g_conn_text_bg_color = 0xFFFFFF;
COLORREF g_conn_grid_bg_color = 0xFFFFFF;
