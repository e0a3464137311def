// Reads the keyboard itself from the X server (its key map of keys held down), for the key
// samples of work that keeps the UI thread busy without looking at its input: the keys wait in
// the queue for the windows they were typed into, as on Windows, and the sample still sees
// them. Installed by InitWindowLayer on an X display; elsewhere key_state_sample pumps input.
// UI thread only.
#pragma once

// Installs the reader into key_state when the application runs on an X server.
void InstallX11KeyboardReader();
