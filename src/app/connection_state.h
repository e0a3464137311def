// The connection state of the main session: whether it is logged in, and the user name and
// connect string the statements ran under (the SQL log records them). Written by the login and
// logout on the UI thread while no run is active; read by the execution engine's worker.
#pragma once

#include "oracle/object_queries.h" // g_user, the login's user name
#include "platform/base/cstring.h"

extern int g_connected;
extern CString g_tns;
