// The shared message buffer: the database layer, the keyword loader, the statement runners and
// file utilities write their message text into it, and the caller that started the operation
// shows it. Each thread has its own buffer, so a worker's message never overwrites the UI
// thread's. Owned by the thread; callers only write within kMsgBufSize characters.
#pragma once

#include "platform/base/win_types.h"

inline constexpr int kMsgBufSize = 4096;

extern thread_local WCHAR g_msg_buf[kMsgBufSize];
