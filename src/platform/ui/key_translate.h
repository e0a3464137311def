// Key translation before dispatch: every key press in the program's windows is first offered
// as WM_KEYDOWN / WM_SYSKEYDOWN to PreTranslateMessage of the focused window and its parents up
// to their top-level window (a frame translates its accelerators there); a window that takes
// it consumes the key. Installed once by the first frame. UI thread only.
#pragma once

#include "platform/ui/wnd.h"

void InstallKeyTranslation();
// Offers msg to target and its parents; TRUE when one consumed it.
BOOL WalkPreTranslateTree(CWnd* target, MSG* msg);
