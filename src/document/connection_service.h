// The connection's login and logout for the execution engine: the tool commands "connect" and
// "disconnect" ask the UI thread (through the cancel dialog) to run these. Each first asks,
// when CONFIRM_LOGOUT_IN_TRANSACTION is on, whether an open transaction may be left; without an
// application object (the engine run headless) only the main session changes. UI thread only;
// msg receives the reason of a refusal or failure (kMsgBufSize units).
#pragma once

#include "platform/base/win_types.h"

// Logs in and adopts the session as the program's connection (the old one is logged out and
// the post-login steps run): 0, or 1 with the reason in msg.
int ConnectionLogin(const WCHAR* user, const WCHAR* password, const WCHAR* tns, int mode,
                    WCHAR* msg);
// Ends the connection: 0, or 1 with the reason in msg.
int ConnectionLogout(WCHAR* msg);
// After DDL: what completion remembers of the dictionary is forgotten (a routine just made
// gets its hint), and with refreshObjectList the object list is read again. Nothing without an
// application object.
void ConnectionAfterDdl(bool refreshObjectList);
