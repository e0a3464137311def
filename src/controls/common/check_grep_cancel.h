// CheckGrepCancel: how the grep workers (files, stored source) ask their cancel dialog whether
// the user wants to stop. Called on the worker thread; the dialog answers on the UI thread.
#pragma once

#include "platform/base/win_types.h"

#include <chrono>

class ProgressSink;

// Units a grep message buffer holds (the grep dialog's buffer), terminator included.
inline constexpr int kGrepMessageSize = 1024;

// How long the worker sleeps between two looks while the cancel question is open.
inline constexpr std::chrono::milliseconds kGrepPausePoll{500};

// 0 at once without a dialog. Otherwise asks the dialog's state, sleeping pausePoll and asking
// again while the cancel question is open; 1 when the user cancelled, after writing
// "中断されました\n" into message (when given, kGrepMessageSize units), else 0.
int CheckGrepCancel(ProgressSink* dialog, WCHAR* message,
                    std::chrono::milliseconds pausePoll = kGrepPausePoll);
