// The connection state of the main session.
#include "app/connection_state.h"

int g_connected = 0;
CString g_tns;
