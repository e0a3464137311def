// The minimum and maximum size a person may drag a top-level window (or a docking bar) to (what
// the platform asks a window for with WM_GETMINMAXINFO), set once by the window that knows them. Sizes are window
// pixels; a zero maximum width or height leaves that side unbounded. UI thread only.
#pragma once

#include "platform/ui/geometry.h"

class CWnd;

void SetWindowTrackSize(CWnd* wnd, CSize minSize, CSize maxSize);
