// The per-thread message buffer.
#include "platform/base/msg_buf.h"

thread_local WCHAR g_msg_buf[kMsgBufSize];
