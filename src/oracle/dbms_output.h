// DBMS_OUTPUT of the main session: enabling it with a buffer size (or unlimited), and reading
// the pending lines in blocks of about 10 KB after each statement. Run on the thread that owns
// g_session (the SQL worker while it runs a request).
#pragma once

#include "platform/base/cstring.h"

// Bytes of output one get_dbms_output call gathers before it stops (plus the line that passed).
inline constexpr int DBMS_OUTPUT_BLOCK_BYTES = 10240;

// Disables, then enables with no limit (unlimited set, where the server takes it) or with size
// bytes; messages into g_msg_buf.
int set_dbms_output(int size, int unlimited);
// The pending lines into text, each followed by LF. *status becomes 1 when the server's
// buffer is empty, 0 when the block filled up (call again). The read block stays prepared on
// the session until a failure, the logout or a change of call set.
int get_dbms_output(CString& text, int* status, WCHAR* msg);

struct oci_session;
// Closes the session's prepared read block, if it has one.
void oci_drop_dbms_reader(oci_session* session);
