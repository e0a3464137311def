// Keys the X server sends to a window that a modal dialog has covered since, before the window
// manager gives the dialog the keyboard (keys typed in one burst with the key that opened it):
// the toolkit hands a key to the window that has the keyboard and drops it there. Such keys are
// held as they came and sent back through the X server in their order once the dialog has the
// keyboard, where the toolkit reads them as the dialog's. So are keys typed into a window that
// has gone or hidden since (a question answered by an earlier key of the burst): they go to the
// window that takes the keys next. UI thread only.
#pragma once

// Installs the hold when the application runs on an X server. Idempotent.
void InstallX11HeldKeys();
