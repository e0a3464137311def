// The application-wide event filter that feeds the key-state table (key_state.h) from every
// key and mouse-button event, and swallows input while the input-only pump runs.
// Installed by InitWindowLayer; a layer that adds a filter of its own installs it again after,
// so that it sees every key first. UI thread only.
#pragma once

void InstallKeyStateFilter();
