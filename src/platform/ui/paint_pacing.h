// Paint pacing: while a worker floods the windows with changes (a running script's results),
// each window that takes part paints at most once per display frame; what is invalidated in
// between waits for the frame's end and is painted then. A window takes part only when what it
// paints stays valid while the worker runs (not one that reads the worker's data). The execution
// dialog paces its run; when the last pacing ends, every window that waits is painted at once.
// UI thread only.
#pragma once

class CWnd;
struct WndImpl;

void BeginPaintPacing();
void EndPaintPacing();
// wnd (created) takes part in pacing from now on.
void PacePaints(CWnd* wnd);

// Whether a window's WM_PAINT must wait for its next frame while pacing; when it must, its
// repaint is scheduled for then.
bool HoldPaintForFrame(WndImpl& impl);
