// The application-wide event filter that feeds the key-state table (key_state.h) from every
// key and mouse-button event, and swallows input (and refuses closes) while the input-only pump
// runs.
// Installed by InitWindowLayer; a layer that adds a filter of its own does so through
// InstallFilterBelowKeyState, so that the key-state filter still sees every key first.
// UI thread only.
#pragma once

class QObject;

void InstallKeyStateFilter();
// Makes filter (owned by the application from now on) an application-wide one behind the
// key-state filter.
void InstallFilterBelowKeyState(QObject* filter);
