// Logging the main session in and out on behalf of a running script (the connect and
// disconnect tool commands): the connection state of connection_state.h and g_session change
// together. UI thread, while the script's worker waits for the answer.
#pragma once

#include "platform/base/win_types.h"

// Ends the main session when there is one; 0, or 1 with the reason in msg.
int LogoutMainSession(WCHAR* msg);
// Logs in with mode (CONNECT_MODE_*) and makes the new session the main one; 0, or 1 with the
// client's message in msg, leaving the program disconnected.
int LoginMainSession(const WCHAR* user, const WCHAR* password, const WCHAR* tns, int mode,
                     WCHAR* msg);
