// The application-wide event filter that feeds the key-state table (key_state.h) from every
// key and mouse-button event, and swallows input while the input-only pump runs.
// Installed once by InitWindowLayer; UI thread only.
#pragma once

void InstallKeyStateFilter();
