// The messages of every search command: a pattern that does not compile, and a search that the
// engine gave up on (too complex, or cancelled), which is never reported as "not found".
// UI thread only for the message boxes; SearchStopText from any thread.
#pragma once

#include "platform/base/win_types.h"

void ShowBadPattern(HWND owner);
// code: RX_TOO_COMPLEX or RX_CANCELLED.
const WCHAR* SearchStopText(int code);
void ReportSearchStop(HWND owner, int code);
