// Accelerator tables: keys that become commands. A table is made from ACCEL records (the
// key-assignment table hands its array over as it is), can be destroyed and made again at any
// time, and TranslateAccelerator turns a matching key-down into WM_COMMAND for a window. The
// frames translate every key before the focused window sees it (PreTranslateMessage). Tables
// may be made on any thread (the start-up worker builds them); translation is UI thread only.
#pragma once

#include "platform/ui/wnd.h"

struct HACCEL__;
using HACCEL = HACCEL__*;

inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FNOINVERT = 0x02;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

// The main frame's tables: the full one while an editor control has the focus, the one
// without the editing and navigation keys elsewhere. The views switch them (CFrameWnd).
inline constexpr int ACCEL_MODE_NOEDIT = 0;
inline constexpr int ACCEL_MODE_FULL = 1;

// The command bound to the plain Escape key, -1 when none; the main frame sets it from the key
// assignments, the SQL editor reads it. UI thread only.
extern int g_escape_cmd;

struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};
using LPACCEL = ACCEL*;

// Null when count is not positive or entries is null.
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Copies up to count entries into entries and returns how many were copied; with a null
// entries the table's size.
int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count);
// For WM_KEYDOWN / WM_SYSKEYDOWN: the first entry (virtual keys only) whose key and Shift, Ctrl
// and Alt state match sends WM_COMMAND (command in the low word, 1 in the high word) to hwnd;
// 1 then, else 0. The modifier state is the key-state service's.
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);
// TRUE when TranslateAccelerator would turn msg into a command of table (nothing is sent).
BOOL AcceleratorHasKey(HACCEL table, const MSG* msg);
