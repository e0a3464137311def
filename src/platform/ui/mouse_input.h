// The mouse position on the screen and synthesised button presses, for windows that act on
// where the mouse is rather than on a message (the tip window's hide check, and its pass-through
// of a click to the window under it). UI thread only.
#pragma once

#include "platform/base/win_types.h"

inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSELAST = 0x020E;

inline constexpr DWORD MOUSEEVENTF_LEFTDOWN = 0x0002;
inline constexpr DWORD MOUSEEVENTF_LEFTUP = 0x0004;
inline constexpr DWORD MOUSEEVENTF_RIGHTDOWN = 0x0008;
inline constexpr DWORD MOUSEEVENTF_RIGHTUP = 0x0010;
inline constexpr DWORD MOUSEEVENTF_MIDDLEDOWN = 0x0020;
inline constexpr DWORD MOUSEEVENTF_MIDDLEUP = 0x0040;

// Screen coordinates of the mouse cursor.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

// Queues the button transitions in flags as input at the cursor position: the window under the
// cursor then (after the caller's message returns) receives them as if the user clicked.
// Position and wheel arguments are not supported and must be 0.
void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, UINT_PTR extraInfo);

// The longest time between the clicks of a double click, in milliseconds.
UINT GetDoubleClickTime();
