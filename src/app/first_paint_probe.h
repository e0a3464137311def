// The start-up bench's probe: when TARNWICK_FIRST_PAINT_FD names a pipe the program inherited,
// one byte goes into it once the main window has painted after start-up, and the pipe is
// closed. Without the variable nothing happens. UI thread, once, when start-up shows the main
// window.
#pragma once

class CWnd;

void ArmFirstPaintProbe(CWnd* mainFrame);
