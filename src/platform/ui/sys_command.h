// WM_SYSCOMMAND: what the window layer tells a top-level window that the window manager did to
// it. Only the minimise is reported: sent after the window was minimised (wParam SC_MINIMIZE);
// a window that does not want it restores itself. UI thread.
#pragma once

#include "platform/base/win_types.h"

inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT SC_MINIMIZE = 0xF020;
