// The docking layout of a first start: toolbar and tab bar in the top dock, the object bar
// above the detail bar in the right dock, sized for a 1024 x 768 screen. UI thread only.
#pragma once

// Writes the layout under "BarState" when the store has none (BarState-Summary/Bars absent).
void write_default_bar_state();
