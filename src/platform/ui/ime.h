// The input-method context of a window, on Qt's input method: the composition strings of the
// WM_IME_* messages, the composition window's place and font, completing or dropping a
// composition, and the open status. A context is the window's own; Get/Release only pair up.
// UI thread only.
#pragma once

#include "platform/ui/font.h"
#include "platform/ui/geometry.h"

struct HIMC__;
using HIMC = HIMC__*;

// ImmNotifyIME
inline constexpr DWORD NI_COMPOSITIONSTR = 0x0015;
inline constexpr DWORD CPS_COMPLETE = 0x0001;
inline constexpr DWORD CPS_CANCEL = 0x0004;
// COMPOSITIONFORM styles
inline constexpr DWORD CFS_DEFAULT = 0x0000;
inline constexpr DWORD CFS_RECT = 0x0001;
inline constexpr DWORD CFS_POINT = 0x0002;

struct COMPOSITIONFORM {
    DWORD dwStyle = CFS_DEFAULT;
    POINT ptCurrentPos = {0, 0};
    RECT rcArea = {0, 0, 0, 0};
};

// Null for a handle of no window.
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
// GCS_COMPSTR and GCS_RESULTSTR: the string's size in bytes, copied into buffer when it is
// large enough; GCS_CURSORPOS: the cursor within the composition. Negative for other indexes.
LONG ImmGetCompositionStringW(HIMC context, DWORD index, LPVOID buffer, DWORD bufferBytes);
// Open while the program opened it or a composition is being typed: Qt reports no more.
BOOL ImmGetOpenStatus(HIMC context);
// Closing drops a pending composition.
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
BOOL ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form);
BOOL ImmSetCompositionFontW(HIMC context, const LOGFONT* font);
