// The object list's column widths, one row of widths for each kind of list the bar shows, kept
// in the section OBJECT_BAR (keys COL_WIDTH_<kind>_<column>). The option block loads them at
// start-up and saves them with the options; the object bar reads and updates the table.
// UI thread only.
#pragma once

inline constexpr int kObjectListKinds = 18;
inline constexpr int kObjectListColumns = 10;
// A width the store does not hold.
inline constexpr int kNoColumnWidth = -1;

extern int g_object_bar_col_widths[kObjectListKinds][kObjectListColumns];

// Every width, kNoColumnWidth where the store has none.
void LoadObjectBarColumnWidths();
// The widths that are set; the others stay out of the store.
void SaveObjectBarColumnWidths();
