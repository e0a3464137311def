// Putting a top-level window on the screen now, as the platform's UpdateWindow does for a window
// just shown: the window system maps it at its own pace, so the UI thread serves every event but
// input until the window is exposed, then paints it and hands the pixels over. Start-up uses it
// to show its main window before the slower steps that follow. UI thread only.
#pragma once

class CWnd;

// Waits at most limitMs for the window of wnd to be exposed, then paints it; input that arrives
// meanwhile stays queued for afterwards.
void PaintOnScreenNow(CWnd* wnd, int limitMs);
